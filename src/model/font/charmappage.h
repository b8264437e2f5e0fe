#pragma once
// One page of a bitmap font: the image file as the font names it, the folder the name is
// resolved in, and the project image it stands for. The page holds one reference on that
// image; the image itself belongs to the project.

#include "foundation/values/point.h"
#include "model/object/fileobject.h"

#include <QDir>
#include <QString>

#include <functional>
#include <string>

class KvImage;
class KvImageTexture;
class KvProjectAccess;

class KvCharMapPage : public KvFileObject {
public:
    // Told when a new image is not the size the page knew; the flag pointer may be null.
    using SizeChangeFunc = std::function<void(KvCharMapPage* page, KvPoint2& oldSize,
                                              KvPoint2& newSize, bool* flag)>;

    KvCharMapPage();
    // Keeps the image reference: the image stays in the project.
    ~KvCharMapPage() override;

    void setDir(const QDir& dir);
    void setFile(const QString& file);
    QDir getDir() const;
    QString getFile() const;

    // Lets go of the held image (removing it from its project once nobody holds it) and
    // takes a reference on the new one.
    void setImage(KvImage* image, const SizeChangeFunc& onSizeChange, bool removeFromTree);
    // Finds the page image among the project's images, or loads and registers it. False
    // when it had to be loaded and could not be read.
    bool loadImage(KvProjectAccess* proj);
    // Copies the page image into dir under the same relative name; false when the name
    // would leave dir or the copy failed.
    bool saveImage(const QDir& dir);
    using KvFileObject::reload;
    // Reads the held image again.
    bool reload();

    KvImage* getImage() const { return image; }
    // Null without an image.
    KvImageTexture* getTexture() const;
    const std::string& getImagePath() const { return imagePath; }
    const KvPoint2& getSize() const { return size; }

private:
    QDir dir{QString()};
    QString file;
    std::string imagePath;
    KvPoint2 size;
    KvImage* image = nullptr;
};
