/*
 * Gives OpenGL tests a current context, an offscreen framebuffer to draw on, pixels read back as a
 * QImage, and control over the answers to extension and version queries. GlTest::SetUp goes
 * through makeGlCurrent first, since the canvas and readTexture issue GL calls that need a current
 * context. GlAvailability registers its own query object and puts the previous one back at its
 * end, so overlapping ones must end in reverse order.
 */
#include <GL/glew.h>

#include "support/gltest.h"

#include "playback/opengl/opengl.h"

namespace kvtest {
bool makeQtGlCurrent(bool& created);

bool makeGlCurrent()
{
    bool created = false;
    if (!makeQtGlCurrent(created))
        return false;
    // GLEW looks up its entry points through the current context, so this follows makeQtGlCurrent
    // and runs only for the call that created the context.
    if (created) {
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK)
            return false;
    }
    return true;
}

void GlTest::SetUp() { ASSERT_TRUE(makeGlCurrent()) << "no OpenGL context"; }

void GlTest::TearDown()
{
    GLenum error = glGetError();
    EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error left behind";
    // One call may not clear every recorded error; what stayed would fail the next test.
    while (error != GL_NO_ERROR)
        error = glGetError();
}

GlCanvas::GlCanvas(QSize size) : size_(size)
{
    glGenFramebuffersEXT(1, &fbo_);
    glGenRenderbuffersEXT(1, &colour_);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colour_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, size.width(), size.height());
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                 GL_RENDERBUFFER_EXT, colour_);
    glViewport(0, 0, size.width(), size.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The halves are integer divisions: width 4 gives hw 2 and a range of -2.5 to 1.5, so x runs
    // from -2 to 1; width 5 gives -2 to 2.
    const double hw = size.width() / 2, hh = size.height() / 2;
    // Integer coordinates on pixel centres.
    glOrtho(-hw - 0.5, size.width() - hw - 0.5, -hh - 0.5, size.height() - hh - 0.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    clear();
}

GlCanvas::~GlCanvas()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteRenderbuffersEXT(1, &colour_);
    glDeleteFramebuffersEXT(1, &fbo_);
}

bool GlCanvas::complete() const
{
    return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void GlCanvas::clear()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

QImage GlCanvas::readBack() const
{
    QImage image(size_, QImage::Format_RGBA8888);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size_.width(), size_.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL's first row is the bottom one.
    return image.mirrored(false, true);
}

QPoint GlCanvas::imagePoint(int x, int y) const
{
    // In a 4 by 4 canvas (0, 0) lies at (2, 1) and the bottom left (-2, -2) at (0, 3).
    return QPoint(x + size_.width() / 2, size_.height() - 1 - (y + size_.height() / 2));
}

QImage readTexture(unsigned name, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    glBindTexture(GL_TEXTURE_2D, 0);
    return image;
}

class GlAvailability::Queries : public IKvOpenGLQueries {
public:
    explicit Queries(GlAvailability& owner) : owner_(owner) {}
    bool hasExtension(const char* name) override
    {
        return !owner_.missing_.count(name) && IKvOpenGLQueries::hasExtension(name);
    }
    const char* getString(unsigned name) override
    {
        // The pointer returned stays good only until the text is set again or the owner ends.
        if (name == GL_VERSION && !owner_.version_.empty())
            return owner_.version_.c_str();
        if (name == GL_SHADING_LANGUAGE_VERSION && !owner_.glsl_.empty())
            return owner_.glsl_.c_str();
        return IKvOpenGLQueries::getString(name);
    }

private:
    GlAvailability& owner_;
};

GlAvailability::GlAvailability(std::set<std::string> missing)
    : queries_(new Queries(*this)), missing_(std::move(missing))
{
    previous_ = KvSetOpenGLQueries(queries_);
}

GlAvailability::~GlAvailability()
{
    // The slot is restored before the delete, so it never points to a deleted object.
    KvSetOpenGLQueries(previous_);
    delete queries_;
}
} // namespace kvtest
