#include "model/font/charmappage.h"

#include "foundation/files/currentfolderscope.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "model/image/heldimage.h"
#include "model/image/image.h"
#include "model/project/currentproject.h"

#include <QFileInfo>

#include <utility>

namespace {
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Page names come from the font file; a copy must stay inside the folder it is made into.
bool staysInside(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return false;
    const QString clean = QDir::cleanPath(name);
    return clean != ".." && !clean.startsWith("../");
}
} // namespace

KvCharMapPage::KvCharMapPage() = default;

KvCharMapPage::~KvCharMapPage() = default;

void KvCharMapPage::setDir(const QDir& d) { dir = d; }

void KvCharMapPage::setFile(const QString& f) { file = f; }

QDir KvCharMapPage::getDir() const { return dir; }

QString KvCharMapPage::getFile() const { return file; }

void KvCharMapPage::setImage(KvImage* newImage, const SizeChangeFunc& onSizeChange,
                             bool removeFromTree)
{
    // A font naming one page twice finds the page's own image: releasing it first could
    // delete it.
    if (newImage && newImage == image)
        return;
    KvReleaseHeldImage(std::exchange(image, nullptr), removeFromTree);
    // An image without a bitmap has no size to compare or take.
    const bool sized = newImage && newImage->getBitmap();
    if (sized && !(size == KvPoint2())) {
        KvPoint2 newSize = newImage->getSize();
        if (!(newSize == size) && onSizeChange)
            onSizeChange(this, size, newSize, nullptr);
    }
    image = newImage;
    if (!image)
        return;
    image->incRef();
    imagePath = image->filePath;
    if (sized)
        size = image->getSize();
}

bool KvCharMapPage::loadImage(KvProjectAccess* proj)
{
    KV_MUST_EXIST(proj);
    // A page without a file would name the font's folder; nothing can be read from a folder.
    const QFileInfo info(dir, file);
    if (file.isEmpty() || info.isDir()) {
        KvLog(WRN, "A page of the font in %s names no image file; the page is skipped.",
              utf8(dir.absolutePath()).c_str());
        return false;
    }
    const std::string path = proj->makeRelPath(utf8(info.absoluteFilePath()), KvBaseDirType::Image);
    if (KvFileObject* known = proj->getResource(path)) {
        auto* shared = dynamic_cast<KvImage*>(known);
        if (!shared) {
            KvLog(WRN, "The font page %s is no image; the page is skipped.", path.c_str());
            return false;
        }
        imagePath = path;
        setImage(shared, nullptr, true);
        return true;
    }

    auto* loaded = new KvImage(path);
    bool ok = false;
    {
        KvCurrentFolderScope folder;
        proj->setCurrentToBaseDir(KvBaseDirType::Image);
        loaded->setLoadBaseSize(size);
        ok = loaded->load();
    }
    // Refused when the path names a file of another kind (the font itself, a cell map).
    if (!proj->addResource(loaded)) {
        delete loaded;
        return false;
    }
    imagePath = path;
    setImage(loaded, nullptr, true);
    return ok;
}

bool KvCharMapPage::saveImage(const QDir& target)
{
    if (file.isEmpty())
        return true;
    if (!staysInside(file)) {
        KvLog(WRN, "Page image %s is not copied: its name leaves the folder of the font.",
              utf8(file).c_str());
        return false;
    }
    const std::string source = utf8(QDir::cleanPath(QFileInfo(dir, file).absoluteFilePath()));
    const std::string destination =
        utf8(QDir::cleanPath(QFileInfo(target, file).absoluteFilePath()));
    if (source == destination)
        return true;
    // A name with folders gets them inside the target folder, as long as that exists.
    const bool folderReady = !target.exists() || KvPath::createDirectoryForFile(destination);
    if (!folderReady || !KvFile::copy(source, destination, false)) {
        KvLog(WRN, "Failed to copy the page image %s to %s: %s", source.c_str(),
              destination.c_str(), KvFile::errorMessage.c_str());
        return false;
    }
    return true;
}

bool KvCharMapPage::reload()
{
    if (image)
        image->reload(nullptr);
    return true;
}

KvImageTexture* KvCharMapPage::getTexture() const
{
    return image ? image->getTexture() : nullptr;
}
