#pragma once
// The image files of a project that are textures of their own, outside any cell map. The
// project keeps one list inside its project file ("ExternalTextures"); the same list can be
// a file of its own ("kvte", root "KelvoraTextureList"). Entries name their image by its
// path relative to the project folder and point at the project's image once resolved.
//
// The list holds its entries by pointer and never deletes them: the undo records that take
// entries out own them afterwards.

#include "model/object/fileobject.h"

#include <cstdint>
#include <string>
#include <vector>

class KvImage;
class KvProject;

class TextureInfo : public KvFileObject {
public:
    // Clean, unlike other new objects.
    TextureInfo();
    ~TextureInfo() override;

    // The image's full path; the absolute path the entry was made with while it has none.
    std::string fullPath() const override;

    // "PathName", "index", "flags".
    bool save(KvXmlOArchive& ar, unsigned version) const;
    // Also names the entry after the file of pathName.
    bool load(KvXmlIArchive& ar, unsigned version);

    // Relative to the project folder.
    std::string pathName;
    // Absolute, as given when the entry was made or resolved; not written.
    std::string fullPathName;
    // The position in the list at the last save.
    int32_t index = -1;
    int32_t flags = 0;
    // The project's image resource; not owned.
    KvImage* image = nullptr;
};

class KvTextureList : public KvFileObject {
public:
    KvTextureList() = default;
    // The entries are not deleted.
    ~KvTextureList() override;

    // Never null: a list that cannot be read comes back empty, missing and clean.
    static KvTextureList* createFromFile(const std::string& path, const KvFileIoOption& option);
    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    // The list's file relative to the project folder.
    std::string projRelPath() const override;
    bool loadFromFile(const std::string& path, const KvFileIoOption& option) override;
    bool serialize_(KvXmlOArchive& ar) override;
    bool deserialize_(KvXmlIArchive& ar) override;

    // "files" with one "value" per entry; numbers the entries from 0 first.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    // Appends the entries of "files"; true also without it.
    bool load(KvXmlIArchive& ar, unsigned version);

    // An entry names the same image file, whatever the extensions.
    bool exists(std::string path) const;
    // A new entry for an absolute image path, not yet in the list.
    TextureInfo* newTextureInfo(const std::string& path, KvImage* image) const;
    bool addTextureInfo(TextureInfo* info);
    // Takes out, without deleting, the first entry with the same pathName as info.
    bool removeTextureInfo(TextureInfo* info);

    // The project that holds the list.
    KvProject* project() const;

    std::vector<TextureInfo*> files;
};
