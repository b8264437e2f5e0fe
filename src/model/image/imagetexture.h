#pragma once
// The OpenGL layer's textures as the image objects see them. The layer registers its
// texture manager while it has a context; without a window there is none, and images keep
// only their bitmaps.

#include "foundation/values/point.h"

class KvBgImage;

// One OpenGL texture shared by the image objects of one bitmap name.
class KvImageTexture {
public:
    virtual ~KvImageTexture() = default;
    // The images that use the texture; the upload reads the first one's pixels.
    virtual void addImage(KvBgImage* image) = 0;
    virtual void removeImage(KvBgImage* image) = 0;
    virtual KvPoint2 getTexSize() const = 0;
};

class KvImageTextureManager {
public:
    virtual ~KvImageTextureManager() = default;
    // A texture whose first user is image, queued for the next upload run, after which it
    // calls the image's OnTextureLoadFinished; null when none can be made.
    virtual KvImageTexture* newTexture(KvBgImage* image) = 0;
    // Deletes the texture and its OpenGL name and forgets it.
    virtual void deleteTexture(KvImageTexture* texture) = 0;
};

// Null while no texture manager is registered.
KvImageTextureManager* KvGetImageTextureManager();
KvImageTextureManager* KvSetImageTextureManager(KvImageTextureManager* manager);
