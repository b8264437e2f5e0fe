#pragma once
// A bitmap font in the text form of the BMFont tool: the "info" and "common" lines, one
// page image per "page" line, the "char" records and the "kerning" pairs. The editor only
// reads such fonts; saving one elsewhere copies the font file and its page images there.
//
//   KvCharMap* font = KvCharMap::createFromFile("fonts/title.fnt", option);
//   font->getChars()->getSrcRect(u'A');   // null when the font has no 'A'
//   font->getPages()->getImage(0);        // the project image of page 0

#include "model/object/fileobject.h"

#include <QChar>
#include <QDir>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class KvCharMapPage;
class KvImage;
class KvImageTexture;
class KvProjectAccess;
class QIODevice;

class KvCharMap : public KvFileObject {
public:
    class Info {
    public:
        // True when the key is one of "face", "unicode" and "smooth".
        bool set(const QString& key, const QString& value);
        const QString& getFace() const { return face; }
        void clear();

        QString face;
        bool unicode = false;
        bool smooth = false;
    };

    class Common {
    public:
        bool set(const QString& key, const QString& value);
        int32_t getLineHeight() const { return lineHeight; }
        void clear();

        int32_t lineHeight = 0;
        int32_t base = 0;
        int32_t scaleW = 0;
        int32_t scaleH = 0;
        int32_t pages = 0;
    };

    // The page table; every operation by id makes the page when the id is new.
    class Pages {
    public:
        Pages();
        ~Pages();
        Pages(const Pages&) = delete;
        Pages& operator=(const Pages&) = delete;

        // Only "file" is taken.
        bool set(int32_t id, const QString& key, const QString& value);
        void setDir(int32_t id, const QDir& dir);
        bool loadImage(int32_t id, KvProjectAccess* project);
        bool saveImage(int32_t id, const QDir& dir);
        KvImage* getImage(int32_t id);
        KvImageTexture* getTexture(int32_t id);
        bool reload();
        int32_t getCount() const { return static_cast<int32_t>(pages.size()); }
        // Deletes the pages; their images stay registered in the project.
        void clear();

        KvCharMapPage* page(int32_t id);

        std::map<int32_t, std::unique_ptr<KvCharMapPage>> pages;
    };

    class Chars {
    public:
        class Elem {
        public:
            const QRect& getSrcRect() const { return srcRect; }
            const QPoint& getOffset() const { return offset; }
            int32_t getAdvance() const { return advance; }
            int32_t getPage() const { return page; }
            // Move the left (top) edge, keeping the width (height).
            void setSrcX(int32_t v) { srcRect.moveLeft(v); }
            void setSrcY(int32_t v) { srcRect.moveTop(v); }
            // Counted from the left (top) edge.
            void setSrcWidth(int32_t w) { srcRect.setWidth(w); }
            void setSrcHeight(int32_t h) { srcRect.setHeight(h); }
            void setOffsetX(int32_t v) { offset.setX(v); }
            void setOffsetY(int32_t v) { offset.setY(v); }
            void setAdvance(int32_t v) { advance = v; }
            void setPage(int32_t v) { page = v; }

            QRect srcRect;
            QPoint offset;
            int32_t advance = 0;
            int32_t page = 0;
        };

        // Applies one "char" pair to the character id (cut to 16 bits), entering it first.
        bool set(int32_t id, const QString& key, const QString& value);
        bool hasKey(QChar c) const { return elems.count(c) != 0; }
        // Null when the character is absent.
        const QRect* getSrcRect(QChar c) const;
        const QPoint* getOffset(QChar c) const;
        // -1 when the character is absent.
        int32_t getAdvance(QChar c) const;
        int32_t getPage(QChar c) const;
        // Every character in ascending order.
        void getKeys(QList<QChar>& list) const;
        int32_t getCount() const { return static_cast<int32_t>(elems.size()); }
        // The smallest x and y offsets over all characters.
        const QPoint& getOffset() const { return offset; }
        void updateOffset();
        void clear();

        QPoint offset;
        std::map<QChar, Elem> elems;
    };

    // One element per first character; a later pair of the same first character changes it.
    class Kernings {
    public:
        class Elem {
        public:
            void setNext(QChar c) { next = c; }
            void setAmount(int32_t n) { amount = n; }

            QChar next;
            int32_t amount = 0;
        };

        bool set(int32_t first, const QString& key, const QString& value);
        int32_t getCount() const { return static_cast<int32_t>(elems.size()); }
        void clear() { elems.clear(); }

        std::map<QChar, Elem> elems;
    };

    // parent is the owning project, or null; a new map is clean.
    explicit KvCharMap(KvFileObject* parent = nullptr);
    ~KvCharMap() override;
    KvCharMap(const KvCharMap&) = delete;
    KvCharMap& operator=(const KvCharMap&) = delete;

    // Never null: a map that could not be read comes back marked missing and clean.
    static KvCharMap* createFromFile(const std::string& path, const KvFileIoOption& option,
                                     void* reader = nullptr);
    static std::string defaultFileExtension();
    static std::string fileFilter();

    // Relative to the project folder.
    std::string projRelPath() const override;
    bool isReadOnly() const override { return true; }
    // Copies the font file and its page images next to path; false when a copy failed.
    bool saveToFile(const std::string& path, const KvFileIoOption& option,
                    bool markClean) override;
    // False, with nothing changed, when the file does not exist.
    bool loadFromFile(const std::string& path, const KvFileIoOption& option) override;
    // Reads the file again into a scratch map: whether it can still be read. This map
    // stays as it is.
    bool reload(const KvFileIoOption* option) override;
    // Reads a font from the device. False when it cannot be opened, or when page images had
    // to be loaded with no project open.
    bool read(QIODevice* device);
    void clear();

    const QDir& getDir() const { return dir; }
    const QString& getFileName() const { return fileName; }
    Info* getInfo() { return &info; }
    const Info* getInfo() const { return &info; }
    Common* getCommon() { return &common; }
    const Common* getCommon() const { return &common; }
    Pages* getPages() { return &pages; }
    const Pages* getPages() const { return &pages; }
    Chars* getChars() { return &chars; }
    const Chars* getChars() const { return &chars; }
    Kernings* getKernings() { return &kernings; }
    const Kernings* getKernings() const { return &kernings; }
    void clearPages() { pages.clear(); }

private:
    QDir dir{QString()};
    QString fileName;
    Info info;
    Common common;
    Pages pages;
    Chars chars;
    Kernings kernings;
};
