#pragma once
// An image file the editor shows: a read-only file object holding one decoded bitmap and,
// while the OpenGL layer has a texture manager, one texture. Bitmap and texture belong to
// the bitmap cache, so every image object of the same bitmap name shares them.
//
//   KvBgImage image;
//   image.filePath = "/abs/background.png";
//   image.load();           // blocks while the bitmap decodes on its worker
//   image.mapbits(); ...
//   image.release();        // gives the cache entry back

#include "foundation/values/point.h"
#include "model/object/fileobject.h"

#include <cstdint>
#include <string>

class KvBitmap;
class KvImageTexture;

class KvBgImage : public KvFileObject {
public:
    // Bit 0: bitmaps only, no textures (the project optimiser sets it while it loads).
    static inline int m_iLoadOption = 0;
    // The premultiplied-alpha setting KvImage::CreateBitmapName read last.
    static inline bool m_bLoadUsePreMult = false;

    // Released and clean.
    KvBgImage();
    ~KvBgImage() override;

    std::string getDefaultFileExtension() const override;
    std::string getFileFilter() const override;
    bool isReadOnly() const override { return true; }
    // release, then load; always true.
    bool reload(const KvFileIoOption* option) override;

    // Reads the bitmap (or takes the cache's) and finds or makes its texture. True when a
    // bitmap was read and, unless textures are off, none was refused. Expects a released
    // object.
    virtual bool load();
    // The texture has been uploaded.
    virtual void OnTextureLoadFinished();
    virtual const uint8_t* mapbits();
    virtual void unmapbits();
    virtual int getpitch();
    virtual int getWidth();
    virtual int getHeight();
    // The bitmap's size. A copy, read afresh: a font page's loader and the texture upload ask
    // from two threads at once.
    virtual KvPoint2 getSize();
    virtual int getBPP();
    virtual int getSourceFileBPP();
    // The file path as stored.
    virtual std::string GetFullPath() const;
    // Detaches from the texture, gives back the cache entry and forgets the bitmap.
    virtual void release();
    virtual bool isValid() const { return valid; }
    // The cache key: the absolute form of GetFullPath.
    virtual std::string CreateBitmapName();

    bool isBusy() const { return busy; }
    KvBitmap* getBitmap() const { return bitmap; }
    KvImageTexture* getTexture() const { return texture; }
    const std::string& getBitmapName() const { return bitmapName; }
    // The size of the placeholder made when the file cannot be read; 0 means 8.
    void setLoadBaseSize(const KvPoint2& size) { loadBaseSize = size; }
    const KvPoint2& getLoadBaseSize() const { return loadBaseSize; }

    static bool isFileTypeValid(const std::string& path);
    static const std::string& readableFileFilter();
    static std::string defaultFileExtension();
    static std::string fileFilter();

protected:
    std::string bitmapName;
    KvBitmap* bitmap = nullptr;
    KvPoint2 loadBaseSize;
    KvImageTexture* texture = nullptr;
    bool valid = false;
    bool busy = false;
};
