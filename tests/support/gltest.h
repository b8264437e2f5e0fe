#pragma once
// OpenGL tests run for real on a hidden context: Qt's xcb platform with GLX under Xvfb and
// Mesa's software renderer (Debian's GLEW is a GLX build). One context serves the whole
// program, so objects that outlive a test (the shader registry) stay valid; it is made
// current by GlTest and lost only when the program ends.

#include <QImage>
#include <QPoint>
#include <QSize>

#include <gtest/gtest.h>

#include <set>
#include <string>

class IKvOpenGLQueries;

namespace kvtest {

// Makes the shared context current (creating it and initialising GLEW on first use).
// False when there is no OpenGL here.
bool makeGlCurrent();
// Leaves this thread without a current context, as the window's teardown does.
void doneGlCurrent();

// Draws into a framebuffer object of the given size with an orthographic projection that
// puts integer coordinates on pixel centres, origin at the centre, y up.
class GlCanvas {
public:
    explicit GlCanvas(QSize size);
    ~GlCanvas();
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;
    // Clears to transparent black.
    void clear();
    // The framebuffer as an RGBA 8888 image, top row first.
    QImage readBack() const;
    // Where the GL coordinates (x, y) of the canvas lie in readBack's image.
    QPoint imagePoint(int x, int y) const;
    bool complete() const;

private:
    QSize size_;
    unsigned fbo_ = 0;
    unsigned colour_ = 0;
};

// The texture's level 0 as an RGBA 8888 image, row 0 first.
QImage readTexture(unsigned name, int width, int height);

// Pretends the listed extensions are missing and, when set, answers other version texts.
class GlAvailability {
public:
    explicit GlAvailability(std::set<std::string> missing);
    ~GlAvailability();
    GlAvailability(const GlAvailability&) = delete;
    GlAvailability& operator=(const GlAvailability&) = delete;
    void setVersion(std::string version) { version_ = std::move(version); }
    void setShadingLanguageVersion(std::string version) { glsl_ = std::move(version); }

private:
    class Queries;
    Queries* queries_;
    IKvOpenGLQueries* previous_;
    std::string version_;
    std::string glsl_;
    std::set<std::string> missing_;
};

// A fixture whose tests need a current context; fails the test when there is none, and
// when the test leaves a GL error behind.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace kvtest
