#pragma once
// The OpenGL context of a drawing benchmark: Qt's xcb platform with GLX on a hidden surface,
// GLEW started for the library's calls; and one textured draw of plain client arrays.

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <cstdlib>

// GLEW's header refuses to stand beside Qt's GL header, which these programs need for their
// context; the GL 1.x calls come from the latter, and the library's GL calls go through
// GLEW, started with these two.
extern "C" {
extern unsigned char glewExperimental;
unsigned int glewInit(void);
}

namespace benchgl {

// Made once per program; false when there is no OpenGL here.
inline bool ready(const char* program)
{
    static bool made = [program] {
        ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
        static int argc = 1;
        static char* argv[] = {const_cast<char*>(program), nullptr};
        new QGuiApplication(argc, argv);
        auto* surface = new QOffscreenSurface();
        surface->create();
        auto* context = new QOpenGLContext();
        if (!context->create() || !context->makeCurrent(surface))
            return false;
        glewExperimental = 1;
        return glewInit() == 0;
    }();
    return made;
}

// Texturing and mix blending on, the vertex and texture-coordinate arrays (and the colour
// array when colours is given) set, submit() draws; everything off again after.
template <class Submit>
void drawTextured(unsigned texture, int positionSize, const float* positions, const float* uvs,
                  const float* colours, Submit submit)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colours);
    }
    glVertexPointer(positionSize, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs);
    submit();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

} // namespace benchgl
