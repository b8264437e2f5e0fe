/*
 * Loads an image file into a bitmap shared through the bitmap cache and attaches a texture to it.
 * load asks the cache first, decodes the file only when the name is new there, and puts a magenta
 * placeholder in the cache when decoding fails. It then joins the name's texture or asks the
 * manager for one. release undoes both steps and has to come before another load.
 */
#include "model/image/bgimage.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "model/image/bitmap.h"
#include "model/image/bitmapcache.h"
#include "model/image/imagetexture.h"
#include "model/message/message.h"

#include <QThread>

namespace {
constexpr int kPollMs = 10;
constexpr int kPlaceholderSide = 8;
} // namespace

KvBgImage::KvBgImage()
{
    // Unlike other objects an image starts clean: nothing of it is ever saved.
    setDirty_(false);
}

// Virtual calls do not reach a derived class from here, so the qualified name states which release
// runs.
KvBgImage::~KvBgImage() { KvBgImage::release(); }

std::string KvBgImage::getDefaultFileExtension() const { return defaultFileExtension(); }

std::string KvBgImage::getFileFilter() const { return fileFilter(); }

bool KvBgImage::reload(const KvFileIoOption*)
{
    // load overwrites the texture and bitmap pointers without detaching, so the old ones are given
    // back first. A failed load shows in isValid, not in the return value.
    release();
    load();
    return true;
}

bool KvBgImage::load()
{
    missing = true;
    valid = false;
    busy = true;
    const std::string full = GetFullPath();
    bitmapName = CreateBitmapName();

    KvBitmapCacheMng& cache = KvBitmapCacheMng::GetSelf();
    bool result = true;
    if (KvBitmap* cached = cache.GetBitmap(bitmapName)) {
        bitmap = cached;
        const KvBitmapCache* entry = cache.find(bitmapName);
        // A name whose load failed stays failed; its placeholder is shared all the same.
        valid = !entry->failed;
        missing = entry->missing;
        result = valid;
    } else {
        auto* loaded = new KvBitmap();
        std::string error;
        // Anything but a regular file (a FIFO would block the reader) counts as missing.
        if (KvFile::isRegularFile(full)) {
            missing = false;
            loaded->loadFromImageFile(full);
            while (!loaded->isLoadFinished())
                QThread::msleep(kPollMs);
            valid = loaded->isLoaded();
            if (!valid)
                error = loaded->errorText();
        } else {
            error = KvGetMessage_(KvMessageId::ErrorFileNotFound,
                                  KvPath::convertSeparatorToNative(full).c_str());
            missing = true;
            valid = false;
        }
        if (!valid) {
            // The failed bitmap is not in the cache yet, so nobody else can hold it and it may be
            // deleted here.
            delete loaded;
            loaded = new KvBitmap();
            // Each side falls back on its own: a base size of 32 by 0 makes a placeholder of 32 by
            // 8.
            loaded->Create(loadBaseSize.x ? loadBaseSize.x : kPlaceholderSide,
                           loadBaseSize.y ? loadBaseSize.y : kPlaceholderSide);
            loaded->Clear(KvBitmapColor_Magenta);
            result = false;
        }
        bitmap = loaded;
        cache.AddBitmap(bitmapName, loaded);
        // The entry is looked up after AddBitmap has stored it. Its flags tell later images of
        // this name that they share a placeholder, and whether the file was missing or unreadable.
        KvBitmapCache* entry = cache.find(bitmapName);
        entry->failed = !valid;
        entry->missing = missing;
        if (!error.empty())
            KvLog(ERR, error);
    }

    if (!(m_iLoadOption & 1)) {
        if (KvImageTexture* shared = cache.GetTexture(bitmapName)) {
            shared->addImage(this);
            texture = shared;
        } else if (KvImageTextureManager* manager = KvGetImageTextureManager()) {
            if (KvImageTexture* made = manager->newTexture(this)) {
                cache.SetTexture(bitmapName, made);
                texture = made;
                // busy until the upload reports back
                return result;
            }
            // The manager refused a texture: the load reports false, yet the bitmap stays in place
            // and valid keeps its value.
            result = false;
        }
        // Without a texture manager (no window) a good bitmap stays a good load.
    }
    // No upload of this image's own is under way on the paths that get here, so busy is ended
    // directly.
    OnTextureLoadFinished();
    return result;
}

void KvBgImage::OnTextureLoadFinished() { busy = false; }

const uint8_t* KvBgImage::mapbits() { return bitmap->getBites(); }

void KvBgImage::unmapbits() { KV_MUST_EXIST(bitmap); }

int KvBgImage::getpitch()
{
    KV_MUST_EXIST(bitmap);
    return bitmap->getPitch();
}

int KvBgImage::getWidth()
{
    KV_MUST_EXIST(bitmap);
    return bitmap->getWidth();
}

int KvBgImage::getHeight()
{
    KV_MUST_EXIST(bitmap);
    return bitmap->getHeight();
}

KvPoint2 KvBgImage::getSize()
{
    KV_MUST_EXIST(bitmap);
    return KvPoint2(bitmap->getWidth(), bitmap->getHeight());
}

int KvBgImage::getBPP() { return bitmap->getBPP(); }

int KvBgImage::getSourceFileBPP() { return bitmap->getSourceFileBPP(); }

std::string KvBgImage::GetFullPath() const { return filePath; }

void KvBgImage::release()
{
    // The texture is left before the cache entry is given back, because that entry holds the
    // texture as well as the bitmap.
    if (texture)
        texture->removeImage(this);
    texture = nullptr;
    // An empty name means nothing was taken from the cache, which makes a second release harmless.
    // The bitmap belongs to the cache and is only forgotten here, not deleted.
    if (!bitmapName.empty())
        KvBitmapCacheMng::GetSelf().RemoveBitmap(bitmapName);
    bitmap = nullptr;
    bitmapName.clear();
    valid = false;
}

std::string KvBgImage::CreateBitmapName() { return KvPath::getAbsruteFullPath(GetFullPath()); }

bool KvBgImage::isFileTypeValid(const std::string& path) { return KvBitmap::isFileTypeValid(path); }

const std::string& KvBgImage::readableFileFilter() { return KvBitmap::readableFileFilter(); }

std::string KvBgImage::defaultFileExtension() { return KvBitmap::defaultFileExtension(); }

std::string KvBgImage::fileFilter() { return KvBitmap::fileFilter(); }
