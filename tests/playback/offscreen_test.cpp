/*
 * Checks offscreen drawing in two forms: numbered frame and texture buffers held by one shared
 * manager, and a capture target that ends as a QImage or a saved picture. The drawing tests for
 * the buffers create them, register a capture, attach, draw, detach, and then read the pixels that
 * were handed over. The capture target goes from Begin through End to its image and needs no
 * index. Scene coordinates have their origin at the picture's centre with y up, while captured
 * rows start at the picture's top, so expected pixels follow from both. GLEW is included first
 * because its header must come before any other that brings in OpenGL.
 */
#include <GL/glew.h>

#include "playback/opengl/glstatecache.h"
#include "playback/opengl/offscreen.h"
#include "playback/opengl/openglfbo.h"
#include "support/gltest.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include "foundation/platform/appfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class Offscreen : public kvtest::GlTest {
protected:
    // The manager is one object shared by all these tests, so slots left behind by one can change
    // the indices another gets. That is why each test deletes the buffers it creates.
    KvOpenGLOffscreenMng& mng() { return *KvOpenGLOffscreenMng::GetSelf(); }
};

// One scene unit covers one pixel in these tests, so corners (-2, -2) and (2, 2) fill 4 x 4 pixels
// around the origin. The colour is meant to arrive unchanged, which is why callers turn texturing
// and blending off first.
void quad(float x0, float y0, float x1, float y1, float r, float g, float b, float a = 1)
{
    glColor4f(r, g, b, a);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

struct Capture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // RGBA of pixel (x, row) where row 0 is the first row handed over.
    std::vector<int> at(int x, int row) const
    {
        // Rows are packed without padding, four bytes to a pixel: in a capture 64 wide, (50, 32)
        // starts at byte (32 * 64 + 50) * 4 = 8392. There is no range check, so x and row must lie
        // inside the capture.
        const unsigned char* p = pixels.data() + (size_t(row) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// Copies the pixels, because the tests read them only after Detach has returned. Storing them as
// unsigned char also makes a full channel read as 255 where a signed char would give -1.
void keep(void* context, const char* pixels, int width, int height)
{
    auto* c = static_cast<Capture*>(context);
    c->width = width;
    c->height = height;
    c->pixels.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
}

// Counts lines and not occurrences: a line that holds the text twice adds 1.
int countWith(const kvtest::LogLines& log, const std::string& text)
{
    int n = 0;
    for (const std::string& line : log.lines)
        n += line.find(text) != std::string::npos;
    return n;
}

std::string joined(const kvtest::LogLines& log)
{
    std::string all;
    for (const std::string& line : log.lines)
        all += line + "\n";
    return all;
}

} // namespace

TEST_F(Offscreen, TextureSidesRunFromSixteenToEightThousand)
{
    struct Case {
        int w, h, tw, th, expectW, expectH;
    };
    // A side is rounded up to a power of two, but not below 16: 300 gives 512, 10 gives 16, and 32
    // stays. A positive texture size takes the place of the bitmap's side, so 100 gives 128, while
    // 0 or -1 falls back on the bitmap, where 20 gives 32.
    for (const Case& c : std::vector<Case>{{300, 200, 0, 0, 512, 256},
                                           {10, 10, 0, 0, 16, 16},
                                           {5000, 100, 0, 0, 8192, 128},
                                           {17, 32, 0, 0, 32, 32},
                                           {20, 20, 100, -1, 128, 32}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const int index = mng().CreateTextureBuffer(c.w, c.h, c.tw, c.th);
        KvVector2 bitmap, texture;
        mng().GetSize(index, &bitmap, &texture);
        EXPECT_EQ(bitmap, KvVector2(float(c.w), float(c.h)));
        EXPECT_EQ(texture, KvVector2(float(c.expectW), float(c.expectH)));
        mng().DeleteTextureBuffer(index);
    }
    // A bad index gives zero sizes and name 0.
    KvVector2 bitmap(1, 1), texture(1, 1);
    // The vectors start at (1, 1), so a zero here must have been written by the call.
    mng().GetSize(-1, &bitmap, &texture);
    EXPECT_EQ(texture, KvVector2(0, 0));
    EXPECT_EQ(mng().GetTextureBufferName(9999), 0);
}

TEST_F(Offscreen, DeletedSlotsAreTakenAgainAndResizingToTheSameTextureKeepsIt)
{
    const int a = mng().CreateFrameBuffer();
    const int b = mng().CreateFrameBuffer();
    EXPECT_EQ(b, a + 1);
    mng().DeleteFrameBuffer(a);
    // A freed slot is used again before a new one is added, so an index kept after its delete can
    // come to mean another buffer.
    EXPECT_EQ(mng().CreateFrameBuffer(), a);
    mng().DeleteFrameBuffer(a);
    mng().DeleteFrameBuffer(b);
    mng().DeleteFrameBuffer(b); // twice: ignored

    const int t = mng().CreateTextureBuffer(300, 200, 0, 0);
    const int name = mng().GetTextureBufferName(t);
    EXPECT_NE(name, 0);
    // 400 x 250 still rounds up to 512 x 256, so the texture and its GL name stay and only the
    // bitmap size changes. Code that holds the name can go on using it after such a resize.
    mng().ResizeTextureBuffer(t, 400, 250, 0, 0);
    KvVector2 bitmap, texture;
    mng().GetSize(t, &bitmap, &texture);
    EXPECT_EQ(bitmap, KvVector2(400, 250));
    EXPECT_EQ(texture, KvVector2(512, 256));
    EXPECT_EQ(mng().GetTextureBufferName(t), name);
    mng().DeleteTextureBuffer(t);
}

TEST_F(Offscreen, TheCaptureGetsTheTextureSizeAndItsRowsFromTheBottomUp)
{
    const int fb = mng().CreateFrameBuffer();
    const int tb = mng().CreateTextureBuffer(300, 200, 0, 0);
    Capture capture;
    mng().SetCaptureEvent(tb, &capture, keep);
    GLint depthBefore = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore);
    mng().Attach(fb, tb, true, KvTColor<unsigned char>(0, 0, 255, 255));
    // A second attach of the texture buffer does nothing: one detach undoes it all.
    mng().textureBuffer(tb)->Attach(true, KvTColor<unsigned char>(0, 0, 0, 0));
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    quad(-2, -2, 2, 2, 1, 0, 0);    // the scene's origin
    quad(-2, 96, 2, 100, 0, 1, 0);  // the picture's top rows
    mng().Detach(fb, tb);
    GLint depthAfter = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthAfter);
    // A projection matrix pushed without its pop would pile up with each attach, and GL guarantees
    // only a very small projection stack.
    EXPECT_EQ(depthAfter, depthBefore);

    ASSERT_EQ(capture.width, 512);
    ASSERT_EQ(capture.height, 256);
    // The picture's 300x200 lie in the first rows handed over, its top first.
    EXPECT_EQ(capture.at(150, 100), (std::vector<int>{255, 0, 0, 255}));
    // The upper quad spans y 96 to 100, and the picture's top is at 100, so it fills rows 0 to 3.
    // Row 198, near the bottom, has to stay blue, which a flipped picture would fail.
    EXPECT_EQ(capture.at(150, 1), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(capture.at(150, 198), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(capture.at(400, 230), (std::vector<int>{0, 0, 255, 255})); // cleared as a whole
    // The event holds a pointer to the local capture, so it is taken off before that object goes
    // out of scope.
    mng().SetCaptureEvent(tb, nullptr, nullptr);
    mng().DeleteTextureBuffer(tb);
    mng().DeleteFrameBuffer(fb);
}

TEST_F(Offscreen, TextureBuffersKeepTheirStencil)
{
    const int fb = mng().CreateFrameBuffer();
    const int tb = mng().CreateTextureBuffer(64, 64, 0, 0);
    Capture capture;
    mng().SetCaptureEvent(tb, &capture, keep);
    // Set up before Attach, so that what is logged while the attachments are made is caught.
    kvtest::LogLines log;
    mng().Attach(fb, tb, true, KvTColor<unsigned char>(0, 0, 0, 0));
    EXPECT_TRUE(mng().textureBuffer(tb)->attachments() & KvOpenGLTextureBuffer::DepthStencil);
    EXPECT_TRUE(mng().textureBuffer(tb)->attachments() & KvOpenGLTextureBuffer::ColourTexture);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With colour writing off, this quad only marks the left half of the stencil with 1. The next
    // one covers the whole buffer but passes only where the stencil is 1, so column 10 turns red
    // and column 50 keeps the clear colour.
    quad(-32, -32, 0, 32, 1, 1, 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    quad(-32, -32, 32, 32, 1, 0, 0);
    glDisable(GL_STENCIL_TEST);
    mng().Detach(fb, tb);
    EXPECT_EQ(capture.at(10, 32), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(capture.at(50, 32), (std::vector<int>{0, 0, 0, 0}));
    // Whatever Mesa refused of the three was said, not used silently.
    const int kept = mng().textureBuffer(tb)->attachments();
    // Two truths are compared: a full set of attachments must go with no "dropped" line, and a
    // reduced set with at least one. The value 7 is the three attachment bits together.
    EXPECT_EQ(countWith(log, "dropped") == 0, kept == 7) << joined(log);
    mng().SetCaptureEvent(tb, nullptr, nullptr);
    mng().DeleteTextureBuffer(tb);
    mng().DeleteFrameBuffer(fb);
}

// Parts gathered while a buffer is attached are drawn into it: before it is detached (and
// captured), and before another buffer is attached, which keeps none of them.
TEST_F(Offscreen, WhatIsGatheredIsDrawnIntoTheBufferAttachedWhenItWasGathered)
{
    const int fb = mng().CreateFrameBuffer();
    const int other = mng().CreateFrameBuffer();
    const int first = mng().CreateTextureBuffer(64, 64, 0, 0);
    const int second = mng().CreateTextureBuffer(64, 64, 0, 0);
    Capture one, two;
    mng().SetCaptureEvent(first, &one, keep);
    mng().SetCaptureEvent(second, &two, keep);
    const KvTColor<unsigned char> clear(0, 0, 0, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // Paints the left half only, so column 10 tells whether the draw arrived and column 50 whether
    // the rest was left alone.
    const KvGlStateCache::PendingDraw red = [] { quad(-32, -32, 0, 32, 1, 0, 0); };
    struct Case {
        bool byAttach; // ended by attaching the second buffer, or by detaching the first
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.byAttach ? "attach" : "detach");
        one.pixels.clear();
        two.pixels.clear();
        {
            KvGlDrawRun run;
            mng().Attach(fb, first, true, clear);
            // The draw is only stored here. If Attach changed buffers before carrying it out, the
            // red would land in the second buffer and the first would stay clear.
            KvGlState().pend(red);
            if (c.byAttach) {
                mng().Attach(other, second, true, clear);
                EXPECT_FALSE(KvGlState().pending());
                mng().Detach(other, second);
            }
            mng().Detach(fb, first);
            EXPECT_FALSE(KvGlState().pending());
        }
        ASSERT_EQ(one.width, 64);
        EXPECT_EQ(one.at(10, 32), (std::vector<int>{255, 0, 0, 255}));
        EXPECT_EQ(one.at(50, 32), (std::vector<int>{0, 0, 0, 0}));
        if (c.byAttach) {
            ASSERT_EQ(two.width, 64);
            EXPECT_EQ(two.at(10, 32), (std::vector<int>{0, 0, 0, 0}));
        }
    }
    mng().SetCaptureEvent(first, nullptr, nullptr);
    mng().SetCaptureEvent(second, nullptr, nullptr);
    mng().DeleteTextureBuffer(first);
    mng().DeleteTextureBuffer(second);
    mng().DeleteFrameBuffer(other);
    mng().DeleteFrameBuffer(fb);
}

// Like quad, but with a depth for each quad and alpha fixed at 1.
void quadAt(float x0, float y0, float x1, float y1, float z, float r, float g, float b)
{
    glColor4f(r, g, b, 1);
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

// Every attachment is kept, with no warning, and the depth is a real one: of two quads over
// a first, the one behind it is hidden and the one before it drawn.
TEST_F(Offscreen, EveryAttachmentIsCompleteAndTheDepthHidesWhatLiesBehind)
{
    const int fb = mng().CreateFrameBuffer();
    // Another buffer through the same frame buffer first, as the views and renderers share it.
    const int other = mng().CreateTextureBuffer(300, 200, 0, 0);
    mng().Attach(fb, other, true, KvTColor<unsigned char>(0, 0, 0, 0));
    mng().Detach(fb, other);
    const int tb = mng().CreateTextureBuffer(64, 64, 0, 0);
    Capture capture;
    mng().SetCaptureEvent(tb, &capture, keep);
    kvtest::LogLines log;
    mng().Attach(fb, tb, true, KvTColor<unsigned char>(0, 0, 0, 0));
    EXPECT_EQ(mng().textureBuffer(tb)->attachments(),
              KvOpenGLTextureBuffer::ColourTexture | KvOpenGLTextureBuffer::DepthTexture |
                  KvOpenGLTextureBuffer::DepthStencil);
    // Asked while the buffer is attached, because the status, like the depth and stencil bits
    // below, is that of the frame buffer bound at the moment.
    EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    EXPECT_EQ(countWith(log, "incomplete"), 0) << joined(log);
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The eye looks down the z axis from +1: a larger z is nearer.
    quadAt(-32, -32, 32, 32, 0, 1, 0, 0);
    // Both of these come after the red quad, so without a depth test each would cover it. The
    // green at z -100 is farther away and fails GL_LESS, which leaves the left half red; the blue
    // at z 100 is nearer and takes the right half.
    quadAt(-32, -32, 0, 32, -100, 0, 1, 0);
    quadAt(0, -32, 32, 32, 100, 0, 0, 1);
    glDisable(GL_DEPTH_TEST);
    mng().Detach(fb, tb);
    EXPECT_EQ(capture.at(10, 32), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(capture.at(50, 32), (std::vector<int>{0, 0, 255, 255}));
    // And the first again, after the second.
    mng().Attach(fb, other, true, KvTColor<unsigned char>(0, 0, 0, 0));
    mng().Detach(fb, other);
    EXPECT_EQ(mng().textureBuffer(other)->attachments(), 7);
    EXPECT_EQ(countWith(log, "incomplete"), 0) << joined(log);
    mng().SetCaptureEvent(tb, nullptr, nullptr);
    mng().DeleteTextureBuffer(tb);
    mng().DeleteTextureBuffer(other);
    mng().DeleteFrameBuffer(fb);
}

TEST_F(Offscreen, TheLookAtHelperIsATranslationTowardsTheEye)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    KvLookAtFromFront(3, -4);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
    // GL stores matrices by column, so the translation sits in elements 12 to 14. The eye is at
    // (3, -4, 1), and the scene moves the opposite way: the point (3, -4, 0) lands on (0, 0, -1),
    // straight ahead.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, 4, -1, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], expected[i]) << i;
}

// ---- capture target

TEST_F(Offscreen, TheCaptureTargetPutsTheSceneOriginAtTheCentreAndItsTopOnTheFirstRow)
{
    GLint viewport[4] = {0, 0, 0, 0};
    // An unusual viewport, so that putting it back in End cannot be confused with one derived from
    // the target's own size.
    glViewport(1, 2, 30, 40);
    KvOpenGLFBO fbo;
    fbo.CreateFrameBuffer(0, 0, 320, 240, 0, 0);
    // The sides are kept as asked; unlike the texture buffers above, this target does not round
    // them up to powers of two.
    EXPECT_EQ(fbo.texWidth, 320);
    EXPECT_EQ(fbo.texHeight, 240);
    fbo.Begin();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    quad(-1, -1, 1, 1, 1, 0, 0);
    // With blending off, the alpha of 0.5 goes into the buffer as it is. The sampling below meets
    // this quad at (160, 0), where alpha must still read 255.
    quad(-1, 118, 1, 120, 0, 1, 0, 0.5f);
    fbo.End();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{1, 2, 30, 40}));
    fbo.CreateTBitmap();
    ASSERT_NE(fbo.image, nullptr);
    const QImage& image = *fbo.image;
    // The origin is the corner where columns 159 and 160 meet rows 119 and 120, so the 2 x 2 quad
    // fills just those four pixels.
    EXPECT_EQ(image.pixel(160, 120), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(159, 119), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(160, 0), qRgba(0, 255, 0, 255));
    // Transparency off: every alpha is 255, whatever was drawn.
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 5)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
    EXPECT_EQ(image.pixel(10, 10), qRgba(128, 128, 128, 255)); // the clear colour
}

TEST_F(Offscreen, TransparentCapturesCanBeUnpremultiplied)
{
    struct Case {
        unsigned char r, g, b, a, er, eg, eb;
    };
    // Each colour becomes value * 255 / alpha, cut to a whole number and held at 255: 64 * 255 /
    // 128 = 127.5 gives 127, and 200 * 255 / 100 = 510 gives 255. With alpha 0 there is nothing to
    // divide by, and the colour stays as it was.
    for (const Case& c : std::vector<Case>{{64, 32, 16, 128, 127, 63, 31},
                                           {200, 10, 10, 100, 255, 25, 25},
                                           {9, 8, 7, 0, 9, 8, 7}}) {
        KvOpenGLFBO fbo;
        // Filled in by hand, with no drawing, since CreateTBitmap works from the size, the flags
        // and the pixel bytes.
        fbo.texWidth = 1;
        fbo.texHeight = 1;
        fbo.transparent = true;
        fbo.unpremultiply = true;
        fbo.pixels = static_cast<unsigned char*>(std::malloc(4));
        const unsigned char bgra[4] = {c.b, c.g, c.r, c.a};
        std::memcpy(fbo.pixels, bgra, 4);
        fbo.CreateTBitmap();
        ASSERT_NE(fbo.image, nullptr);
        const unsigned char* p = fbo.image->constBits();
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{c.eb, c.eg, c.er, c.a}));
    }
}

TEST_F(Offscreen, SaveBitmapWritesBesideTheUserFolderAndReportsTheSave)
{
    // A relative path goes under the user's folder, while one that begins with a drive or a slash
    // is used as it stands.
    EXPECT_EQ(KvOpenGLFBO::savePath("out/frame_0001", ".png"),
              KvGetUserBaseDirectory() + "/out/frame_0001.png");
    EXPECT_EQ(KvOpenGLFBO::savePath("C:/shots/a", ".png"), "C:/shots/a.png");
    // Only a leading drive counts: a folder with a colon in its name stays in the path.
    EXPECT_EQ(KvOpenGLFBO::savePath("x/C:/shots/a", ".png"),
              KvGetUserBaseDirectory() + "/x/C:/shots/a.png");
    EXPECT_EQ(KvOpenGLFBO::savePath("/work/a:b/walk_0007", ".png"), "/work/a:b/walk_0007.png");

    KvOpenGLFBO empty;
    // Nothing was captured, so there is no picture to write and the call reports failure.
    EXPECT_FALSE(empty.SaveBitmap("never", ".png"));

    KvOpenGLFBO fbo;
    fbo.CreateFrameBuffer(0, 0, 8, 4, 0, 0);
    fbo.Begin();
    fbo.End();
    const std::string dir = kvtest::makeTempDir("capture");
    // Called straight after End, with no CreateTBitmap in between. The path is given without its
    // extension, which the second argument adds.
    EXPECT_TRUE(fbo.SaveBitmap(dir + "/frame_0001", ".png"));
    QImage saved(QString::fromStdString(dir + "/frame_0001.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(8, 4));
    EXPECT_EQ(saved.pixel(3, 2), qRgba(128, 128, 128, 255));

    // Created only now, so that just the two failures below are counted. A missing folder is not
    // made on the way, and an extension with no image writer fails too; each logs one line.
    kvtest::LogLines log;
    EXPECT_FALSE(fbo.SaveBitmap(dir + "/missing/folder/f", ".png"));
    EXPECT_FALSE(fbo.SaveBitmap(dir + "/f", ".nowriter"));
    EXPECT_EQ(countWith(log, "could not save"), 2) << joined(log);
}
