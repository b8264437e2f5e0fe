#pragma once
// One OpenGL texture of one image, and the process-wide manager that registers, queues,
// uploads and deletes them. Images of the project (group 0) upload padded to
// power-of-two sides; the program's own images (group 1) must have such sides already.
//
//   KvOpenGLImage image(&qimage);         // RGBA 8888
//   KvOpenGLTexture* t = KvOpenGLTextureManager::instance()->newTexture(&image);
//   t->setGroup(1);
//   KvOpenGLTextureManager::instance()->send(t);   // with the context current
//   ...
//   KvOpenGLTextureManager::instance()->deleteTexture(t);

#include "foundation/values/point.h"
#include "model/image/bgimage.h"
#include "model/image/imagetexture.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QImage;

class KvOpenGLTexture : public KvImageTexture {
public:
    static constexpr unsigned kNoName = 0xffffffffu;

    KvOpenGLTexture() = default;
    ~KvOpenGLTexture() override;

    // Uploads the first image into the GL name; true.
    bool send();
    // send, then tells the first image that its texture is loaded; true.
    bool load();

    // The GL name when valid, else kNoName.
    unsigned glTexName() const { return valid_ ? glName_ : kNoName; }
    // The name as generated, valid or not.
    unsigned rawGlTexName() const { return glName_; }

    int getGroup() const { return group_; }
    void setGroup(int group) { group_ = group; }
    const std::string& getImagePath() const { return imagePath_; }
    void setImagePath(const std::string& path) { imagePath_ = path; }
    bool isValid() const { return valid_; }
    void setValid(bool valid) { valid_ = valid; }
    void setGlTexName(unsigned name) { glName_ = name; }
    bool isPOT() const { return pot_; }
    void setIsPOT(bool pot) { pot_ = pot; }
    int getTexWidth() const { return texSize_.x; }
    int getTexHeight() const { return texSize_.y; }
    KvPoint2 getTexSize() const override { return texSize_; }
    void setTexSize(int width, int height) { texSize_ = KvPoint2(width, height); }

    int getImgWidth() const;
    int getImgHeight() const;
    KvPoint2 getImgSize() const;

    void setImage(KvBgImage* image);
    void addImage(KvBgImage* image) override;
    // Removes every occurrence.
    void removeImage(KvBgImage* image) override;
    const std::vector<KvBgImage*>& images() const { return images_; }

    // The padded copy of the last group-0 upload, texture width x height x 4 bytes.
    const uint8_t* paddedCopy() const { return padded_.get(); }

private:
    KvBgImage* firstImage() const;

    int group_ = 0;
    std::string imagePath_;
    std::vector<KvBgImage*> images_;
    bool valid_ = false;
    unsigned glName_ = kNoName;
    std::unique_ptr<uint8_t[]> padded_;
    size_t paddedBytes_ = 0;
    bool pot_ = false;
    KvPoint2 texSize_;
};

class KvOpenGLTextureManager {
public:
    static KvOpenGLTextureManager* instance();
    // The manager when it has been made, else null; makes none.
    static KvOpenGLTextureManager* existing();
    // Deletes the manager and its textures; the next instance() makes a new one.
    static void destroy();

    KvOpenGLTextureManager(const KvOpenGLTextureManager&) = delete;
    KvOpenGLTextureManager& operator=(const KvOpenGLTextureManager&) = delete;
    ~KvOpenGLTextureManager();

    // The image's texture, registered and queued when it has none. Any thread; waits while
    // an upload runs.
    KvOpenGLTexture* newTexture(KvBgImage* image);
    KvOpenGLTexture* getTexture(KvBgImage* image);
    // Uploads the queue; GL thread.
    bool run();
    // Uploads one texture that has no GL name yet.
    bool send(KvOpenGLTexture* texture);
    // Uploads again into the existing name.
    bool resend(KvOpenGLTexture* texture);
    // Asks the next paint for one run.
    void requestRun();
    static bool isRunRequested() { return s_runRequested.load(); }

    bool deleteTexture(KvOpenGLTexture* texture);
    bool deleteTexture_(unsigned name);
    void deleteAllTextures();
    void deleteTextureByGroup(int group);
    // Forget the textures and reload their images, which ask for fresh ones.
    void invalidateAllTextures();
    void invalidateTextureByGroup(int group);

    size_t queuedCount();
    size_t registeredCount();

    // An image left the texture: a texture registered under it is registered under the
    // texture's next image, or no longer registered, so that an image made later at the
    // same address never finds it.
    void imageLeft(KvBgImage* image, KvOpenGLTexture* texture);

private:
    KvOpenGLTextureManager() = default;
    void invalidate_(bool allGroups, int group);
    // Registry entries and the queue are shared with loader threads.
    std::mutex mutex_;
    std::map<KvBgImage*, KvOpenGLTexture*> registry_;
    std::vector<KvOpenGLTexture*> queue_;
    std::atomic<bool> busy_{false};

    static inline std::atomic<bool> s_runRequested{false};
};

// An in-memory image (RGBA 8888) as a texture source. The QImage stays the caller's.
class KvOpenGLImage : public KvBgImage {
public:
    explicit KvOpenGLImage(QImage* image);
    ~KvOpenGLImage() override;
    // Keeps the pixels; the owner keeps its texture.
    bool reload(const KvFileIoOption* option) override;
};

// The model's view of the texture manager, filled by the playback install.
KvImageTextureManager* KvOpenGLImageTextureManager();
