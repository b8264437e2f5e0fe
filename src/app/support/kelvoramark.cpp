/*
 * Draws a mark over rendered frames through the playback controller's post-draw hook.
 * KvPrepareRenderWaterMark() runs once per rendering run: it drops the previous mark, decides
 * whether a new one is wanted, and sets or clears the hook. For each frame the hook reaches the
 * mark through g_runMark, takes canvas size and pivot from the current animation, and draws one
 * textured quad.
 */
#include "app/support/kelvoramark.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/resourceloader.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"
#include "playback/state/animestate.h"

#include <GL/glew.h>

#include <QImage>

#include <utility>

namespace {

constexpr float kMarkWidth = 85;

int sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The mark of the rendering run; the next run replaces it. Not a static object: its texture
// must not outlive the texture manager at exit.
KvKelvoraMark* g_runMark = nullptr;

void drawRunMark(KvAnimeController* controller, void* renderer)
{
    if (g_runMark)
        g_runMark->draw(controller, renderer);
}

} // namespace

KvKelvoraMark::~KvKelvoraMark() { release(); }

void KvKelvoraMark::load()
{
    // Releasing first lets load() be called again without leaking the earlier image and texture,
    // and leaves texture null so that the check below catches every failure.
    release();
    image = dnlib::KvResourceLoader::getInstance().readImage(QStringLiteral(":/watermark/kvmark"));
    if (image && !image->isNull()) {
        glImage = new KvOpenGLImage(image);
        texture = KvOpenGLTextureManager::instance()->newTexture(glImage);
    }
    if (!texture) {
        KvLog(ERR, "Failed to load kv mark texture.");
        return;
    }
    texture->setGroup(1);
    KvOpenGLTextureManager::instance()->send(texture);
}

void KvKelvoraMark::release()
{
    // Released in reverse order of creation: the texture was made from glImage, and glImage from
    // image. The pointers are reset, so a second call does nothing.
    if (texture)
        KvOpenGLTextureManager::instance()->deleteTexture(texture);
    texture = nullptr;
    delete glImage;
    glImage = nullptr;
    delete image;
    image = nullptr;
}

KvKelvoraMark::Quad KvKelvoraMark::quad(int width, int height, int signX, int signY,
                                        int imageHeight)
{
    Quad q;
    // The pivot sign shifts the origin by half a canvas. With width 800 and signX 0, x0 is 400 - 0
    // - 85 - 4 = 311, so the mark ends at 396, four units inside the right edge at 400. With signX
    // 1, x0 is -89 and the right edge lies at 0.
    q.x0 = static_cast<float>(width / 2) - static_cast<float>(signX) * static_cast<float>(width / 2) -
           kMarkWidth - 4;
    // The gap below the mark is a quarter of its height. For height 600, signY 0 and a 64-pixel
    // image, y0 is 16 - 300 = -284, above a bottom edge at -300.
    q.y0 = static_cast<float>(imageHeight / 4) +
           (-static_cast<float>(signY) * static_cast<float>(height / 2) -
            static_cast<float>(height / 2));
    q.height = static_cast<float>(imageHeight);
    return q;
}

void KvKelvoraMark::draw(KvAnimeController* controller, void*)
{
    KvAnimeState* state = controller ? controller->animeState() : nullptr;
    const KvAnimation* animation = state ? state->animation : nullptr;
    if (!animation)
        return;
    const KvAnimationSettings& s = animation->settings;
    // Only the signs of the pivot count, so 0.25 and 0.5 place the mark alike.
    drawAt(s.canvasSize.x, s.canvasSize.y, sign(s.pivot.x), sign(s.pivot.y));
}

void KvKelvoraMark::drawAt(int width, int height, int signX, int signY)
{
    if (!texture || !image || texture->glTexName() == KvOpenGLTexture::kNoName)
        return;
    const Quad q = quad(width, height, signX, signY, image->height());
    const float tw = static_cast<float>(texture->getTexWidth());
    const float th = static_cast<float>(texture->getTexHeight());
    // The texture may be larger than the image, so only the used fraction is sampled: 85 units of
    // a 128-wide texture give u = 0.664.
    const float v = q.height / th;
    const float u = kMarkWidth / tw;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture->glTexName());
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, v);
    glVertex2f(q.x0, q.y0);
    glTexCoord2f(0, 0);
    glVertex2f(q.x0, q.y0 + q.height);
    glTexCoord2f(u, 0);
    glVertex2f(q.x0 + kMarkWidth, q.y0 + q.height);
    glTexCoord2f(u, v);
    glVertex2f(q.x0 + kMarkWidth, q.y0);
    glEnd();
    // Blending and texturing are switched off again, but the blend function, colour and bound
    // texture stay as set above.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

bool KvPrepareRenderWaterMark(const std::string& format, int width, int height)
{
    KvAnimeController* controller = KvAnimeController::instance();
    const bool wanted = KvOption::getInstance()->strValue("env.other.renderKVWaterMark") == "true" &&
                        width > 85 && height > 64 && format != "PNGs" && format != "AVI" &&
                        format != "AVI2";
    // The pointer is cleared before the old mark is deleted, so the hook cannot reach a destroyed
    // mark.
    delete std::exchange(g_runMark, nullptr);
    if (!wanted) {
        controller->setPostDrawHook(nullptr, nullptr);
        return false;
    }
    g_runMark = new KvKelvoraMark;
    // The texture is uploaded here, so the caller needs a current OpenGL context.
    g_runMark->load();
    controller->setPostDrawHook(&drawRunMark, nullptr);
    return true;
}
