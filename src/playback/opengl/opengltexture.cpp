#include <GL/glew.h>

#include "playback/opengl/opengltexture.h"

#include "playback/opengl/glcurrent.h"
#include "playback/opengl/glstatecache.h"

#include "model/image/bitmapcache.h"

#include "foundation/hooks/hook.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/math/kvmath.h"
#include "foundation/thread/criticalsection.h"
#include "model/image/bitmap.h"
#include "model/project/currentproject.h"
#include "model/settings/projectsettings.h"

#include <QThread>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr int kBusyWaitMs = 10;

KvOpenGLTextureManager* g_manager = nullptr;
std::mutex g_managerMutex;

bool convertToPMA()
{
    KvProjectAccess* project = KvGetCurrentProjectAccess();
    return project && project->settings().convertImageToPMA;
}

void premultiply(uint8_t* texels, size_t count)
{
    for (size_t i = 0; i < count; ++i, texels += 4) {
        const unsigned a = texels[3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            texels[c] = a == 0 ? 0 : static_cast<uint8_t>((texels[c] * a) >> 8);
    }
}

// Keeps itself registered with the hook manager until the run it asked for has happened.
class KvTextureRunHook : public KvHook {
public:
    void Execute() override
    {
        if (!KvOpenGLTextureManager::isRunRequested())
            SetFinished(true);
    }
};

// Keeps the busy flag as it was on entry.
class BusyScope {
public:
    explicit BusyScope(std::atomic<bool>& busy) : busy_(busy), was_(busy.exchange(true)) {}
    ~BusyScope() { busy_.store(was_); }

private:
    std::atomic<bool>& busy_;
    bool was_;
};

class ImageTextureLink : public KvImageTextureManager {
public:
    KvImageTexture* newTexture(KvBgImage* image) override
    {
        return KvOpenGLTextureManager::instance()->newTexture(image);
    }
    void deleteTexture(KvImageTexture* texture) override
    {
        KvOpenGLTextureManager::instance()->deleteTexture(static_cast<KvOpenGLTexture*>(texture));
    }
};
} // namespace

KvOpenGLTexture::~KvOpenGLTexture() = default;

KvBgImage* KvOpenGLTexture::firstImage() const
{
    KV_ASSERT(images_.size() > 0);
    return images_.front();
}

int KvOpenGLTexture::getImgWidth() const { return firstImage()->getWidth(); }

int KvOpenGLTexture::getImgHeight() const { return firstImage()->getHeight(); }

KvPoint2 KvOpenGLTexture::getImgSize() const { return firstImage()->getSize(); }

void KvOpenGLTexture::setImage(KvBgImage* image) { images_.assign(1, image); }

void KvOpenGLTexture::addImage(KvBgImage* image) { images_.push_back(image); }

void KvOpenGLTexture::removeImage(KvBgImage* image)
{
    images_.erase(std::remove(images_.begin(), images_.end(), image), images_.end());
    if (KvOpenGLTextureManager* manager = KvOpenGLTextureManager::existing())
        manager->imageLeft(image, this);
}

bool KvOpenGLTexture::send()
{
    KV_ASSERT_MSG(images_.size() > 0, "%s", "imageList_.size()>0");
    KvBgImage* image = images_.front();
    const KvPoint2 size = image->getSize();
    const uint8_t* bits = image->mapbits();
    const int pitch = image->getpitch();

    // An upload in the middle of the parts' drawing (a text part rendering its text) binds
    // and sets behind the state cache: what is gathered is drawn first, with the state it
    // was gathered under, and the cache trusts nothing afterwards.
    KvGlStateCache& cache = KvGlState();
    const bool inRun = cache.running();
    if (inRun)
        cache.drawPending();
    struct Forget {
        KvGlStateCache& cache;
        bool on;
        ~Forget()
        {
            if (on)
                cache.forget();
        }
    } forget{cache, inRun};
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    const uint8_t* pixels = nullptr;
    if (group_ != 0) {
        // Uploading at the texture size reads texture width x height texels: an image of
        // other sides would be read past its end.
        if (size.x == texSize_.x && size.y == texSize_.y && pitch == size.x * 4)
            pixels = bits;
        else
            KvLog(ERR, "Texture image is not power of two or not packed: %s (%dx%d)",
                  imagePath_.c_str(), size.x, size.y);
    } else if (size.x == texSize_.x && size.y == texSize_.y && pitch == size.x * 4 &&
               !convertToPMA()) {
        // The image is the texture already: no padded copy.
        pixels = bits;
    } else {
        const size_t texRow = static_cast<size_t>(texSize_.x) * 4;
        const size_t bytes = texRow * static_cast<size_t>(texSize_.y);
        // A copy of the same size is filled again rather than made anew: a fresh block of
        // a large texture costs more in page faults than the copy itself.
        if (!padded_ || paddedBytes_ != bytes) {
            padded_.reset();
            padded_.reset(new (std::nothrow) uint8_t[bytes]);
            paddedBytes_ = padded_ ? bytes : 0;
        }
        if (padded_) {
            // Only the padding is cleared: the image's rows are copied over the rest.
            const int rows = std::clamp(size.y, 0, texSize_.y);
            const size_t imageRow = static_cast<size_t>(std::clamp(size.x, 0, texSize_.x)) * 4;
            for (int y = 0; y < rows; ++y) {
                uint8_t* row = padded_.get() + texRow * y;
                std::memcpy(row, bits + static_cast<size_t>(pitch) * y, imageRow);
                std::memset(row + imageRow, 0, texRow - imageRow);
            }
            std::memset(padded_.get() + texRow * rows, 0, texRow * (texSize_.y - rows));
            if (convertToPMA())
                for (int y = 0; y < texSize_.y; ++y)
                    premultiply(padded_.get() + texRow * y, static_cast<size_t>(texSize_.x));
            pixels = padded_.get();
        }
    }
    if (pixels) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_FALSE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFlush();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texSize_.x, texSize_.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
    }
    glDisable(GL_TEXTURE_2D);
    image->unmapbits();
    return true;
}

bool KvOpenGLTexture::load()
{
    send();
    images_.front()->OnTextureLoadFinished();
    return true;
}

KvOpenGLTextureManager* KvOpenGLTextureManager::instance()
{
    std::lock_guard<std::mutex> lock(g_managerMutex);
    if (!g_manager)
        g_manager = new KvOpenGLTextureManager();
    return g_manager;
}

KvOpenGLTextureManager* KvOpenGLTextureManager::existing()
{
    std::lock_guard<std::mutex> lock(g_managerMutex);
    return g_manager;
}

void KvOpenGLTextureManager::destroy()
{
    KvOpenGLTextureManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_managerMutex);
        std::swap(manager, g_manager);
    }
    delete manager;
}

KvOpenGLTextureManager::~KvOpenGLTextureManager()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    // The bitmap cache must not hand the textures deleted here back to a later manager.
    KvBitmapCacheMng::GetSelf().ForgetTextures();
    deleteAllTextures();
    s_runRequested = false;
}

KvOpenGLTexture* KvOpenGLTextureManager::newTexture(KvBgImage* image)
{
    while (busy_.load())
        QThread::msleep(kBusyWaitMs);
    // No KvCriticalSection scope here: its counter is a plain integer, and loader threads
    // call this; the lock below is what guards the registry.
    KV_MUST_EXIST(image);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = registry_.find(image);
    if (found != registry_.end())
        return found->second;
    auto* texture = new KvOpenGLTexture();
    texture->setImagePath(image->GetFullPath());
    texture->setImage(image);
    const int w = image->getWidth(), h = image->getHeight();
    texture->setIsPOT(KvMath::isPow2(w) && KvMath::isPow2(h));
    texture->setTexSize(KvMath::convPow2(w), KvMath::convPow2(h));
    registry_.emplace(image, texture);
    queue_.push_back(texture);
    // The upload happens in the next OpenGL run, which runs only when asked.
    KvHookManager::AskRun();
    return texture;
}

KvOpenGLTexture* KvOpenGLTextureManager::getTexture(KvBgImage* image)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = registry_.find(image);
    return found == registry_.end() ? nullptr : found->second;
}

bool KvOpenGLTextureManager::run()
{
    KvCriticalSection scope;
    // New textures queued while these upload wait for the next run.
    std::vector<KvOpenGLTexture*> queued;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued.swap(queue_);
    }
    for (KvOpenGLTexture* texture : queued)
        send(texture);
    s_runRequested = false;
    return true;
}

bool KvOpenGLTextureManager::send(KvOpenGLTexture* texture)
{
    BusyScope busy(busy_);
    if (texture->glTexName() != KvOpenGLTexture::kNoName)
        return true;
    // An error left by earlier drawing must not count against this name.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->setGlTexName(name);
    if (glGetError() != GL_NO_ERROR)
        KvLog(ERR, "Failed to glGenTextures() for %s", texture->getImagePath().c_str());
    else
        texture->setValid(true);
    texture->load();
    return true;
}

bool KvOpenGLTextureManager::resend(KvOpenGLTexture* texture)
{
    BusyScope busy(busy_);
    return texture->load();
}

void KvOpenGLTextureManager::requestRun()
{
    if (s_runRequested.exchange(true))
        return;
    KvHookManager::ResistFunction(new KvTextureRunHook());
}

bool KvOpenGLTextureManager::deleteTexture_(unsigned name)
{
    // Without a current context (the window's teardown after its OpenGL widget went) no GL
    // call reaches the textures: their names go with the contexts that share them.
    if (!KvIsOpenGLContextCurrent())
        return true;
    if (!glIsTexture(name)) {
        KvLog(ERR, "Failed to glIsTexture() for texName:%d", static_cast<int>(name));
        return false;
    }
    glDeleteTextures(1, &name);
    if (glGetError() != GL_NO_ERROR) {
        KvLog(ERR, "Failed to glDeleteTextures() for texName:%d", static_cast<int>(name));
        return false;
    }
    return true;
}

bool KvOpenGLTextureManager::deleteTexture(KvOpenGLTexture* texture)
{
    KV_MUST_EXIST(texture);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto queued = std::find(queue_.begin(), queue_.end(), texture);
        if (queued != queue_.end())
            queue_.erase(queued);
    }
    bool ok = true;
    const unsigned name = texture->rawGlTexName();
    if (name != KvOpenGLTexture::kNoName && !deleteTexture_(name)) {
        KvLog(ERR, "  failed texture image path:" + texture->getImagePath());
        ok = false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = registry_.begin(); it != registry_.end(); ++it)
            if (it->second == texture) {
                registry_.erase(it);
                break;
            }
    }
    delete texture;
    return ok;
}

void KvOpenGLTextureManager::deleteAllTextures()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
    }
    for (;;) {
        KvOpenGLTexture* first = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (registry_.empty())
                break;
            first = registry_.begin()->second;
        }
        deleteTexture(first);
    }
}

void KvOpenGLTextureManager::deleteTextureByGroup(int group)
{
    std::map<KvBgImage*, KvOpenGLTexture*> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
        copy = registry_;
    }
    for (const auto& [image, texture] : copy)
        if (texture->getGroup() == group)
            deleteTexture(texture);
}

void KvOpenGLTextureManager::invalidate_(bool allGroups, int group)
{
    std::map<KvBgImage*, KvOpenGLTexture*> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.clear();
        copy.swap(registry_);
    }
    for (const auto& [image, texture] : copy)
        if (allGroups || texture->getGroup() == group)
            image->reload(nullptr);
}

void KvOpenGLTextureManager::invalidateAllTextures() { invalidate_(true, 0); }

void KvOpenGLTextureManager::invalidateTextureByGroup(int group) { invalidate_(false, group); }

void KvOpenGLTextureManager::imageLeft(KvBgImage* image, KvOpenGLTexture* texture)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = registry_.find(image);
    if (found == registry_.end() || found->second != texture)
        return;
    registry_.erase(found);
    if (!texture->images().empty())
        registry_.emplace(texture->images().front(), texture);
}

size_t KvOpenGLTextureManager::queuedCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

size_t KvOpenGLTextureManager::registeredCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return registry_.size();
}

KvOpenGLImage::KvOpenGLImage(QImage* image)
{
    auto* held = new KvBitmap();
    held->image = image;
    bitmap = held;
}

bool KvOpenGLImage::reload(const KvFileIoOption*)
{
    // There is no file to read again: the pixels are the caller's image.
    return true;
}

KvOpenGLImage::~KvOpenGLImage()
{
    delete bitmap;
    bitmap = nullptr;
}

KvImageTextureManager* KvOpenGLImageTextureManager()
{
    static ImageTextureLink link;
    return &link;
}
