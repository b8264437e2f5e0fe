#pragma once
// The texture image of cell maps, bitmap-font pages and text parts: a KvBgImage whose
// relative path lives in the project's image folder, shared by the cell maps of one path
// through its reference count, and loadable with premultiplied alpha.

#include "model/image/bgimage.h"

#include <cstdint>

class KvImage : public KvBgImage {
public:
    explicit KvImage(const std::string& path = {});
    ~KvImage() override;

    // The stored path inside the current project's image folder; an absolute one as it is.
    std::string GetFullPath() const override;
    // The path in the current project's relative form.
    std::string projRelPath() const override;
    // release, load, then the reload hook.
    bool reload(const KvFileIoOption* option) override;
    bool load() override;
    void release() override;
    // The plain name, or with "@BaseImageOnly" when textures are off, else with
    // "@PreBlendAlpha" while the project converts images to premultiplied alpha; each is
    // an entry, and a texture, of its own.
    std::string CreateBitmapName() override;

    // Multiplies the colours of every pixel that is not opaque by its alpha, once.
    void MultipliedAlpha();
    bool isPremultiplied() const { return premultiplied; }
    // Valid, with both sides a power of two from 1 to 65536.
    bool isPowerOfTwo();

private:
    bool premultiplied = false;
};

// value is 2^e for an e from first to last; a last of 0 means 16.
bool KvIsPowerOfTwo(int64_t value, int first, int last);
