#pragma once
// The one entry point to the editor's OpenGL context: GLEW start-up, the context's
// vendor, renderer and version, the extension and GLSL checks, and the 2D primitive
// renderer the views draw their guides with. GUI thread only, with a context current.
//
//   if (!KvOpenGL::getInstance().initGlew())
//       show(KvOpenGL::getInstance().getUnavailableExtensionMessage());

#include "foundation/values/color.h"
#include "playback/opengl/openglrender.h"

#include <list>
#include <string>

// What the checks ask of the context. The built-in answers come from GLEW and
// glGetString; a test registers its own to pretend an extension or a version.
class IKvOpenGLQueries {
public:
    virtual ~IKvOpenGLQueries() = default;
    // name as "GL_EXT_framebuffer_object".
    virtual bool hasExtension(const char* name);
    // glGetString of GL_VENDOR, GL_RENDERER, GL_VERSION or GL_SHADING_LANGUAGE_VERSION.
    virtual const char* getString(unsigned name);
};

// Returns the previous queries; null brings the built-in answers back.
IKvOpenGLQueries* KvSetOpenGLQueries(IKvOpenGLQueries* queries);
// Never null.
IKvOpenGLQueries& KvOpenGLQueries();

class KvOpenGL {
public:
    // Classes of the context's version number.
    enum VersionType : int { VersionUnknown = 0, VersionBelow14 = 1, Version14 = 2, Version21 = 3 };

    static KvOpenGL& getInstance();

    KvOpenGLRender& getRender() { return render_; }

    // updateInfo, glewInit, the extension check and the shader check; true when all
    // passed. Logs each step.
    bool initGlew();
    // GLEW's look-up of the entry points alone, with a context current on this thread; on
    // GLX they hold for every context, and initGlew uses them instead of looking them up
    // again. True when it succeeded.
    static bool loadEntryPoints();
    void termGlew() {}
    void updateInfo();
    // True when every extension the drawing code needs is there; each missing one adds a
    // line to the message.
    bool checkExtension();
    bool checkShader();
    void updateError() {}

    std::string getUnavailableExtensionMessage() const { return unavailableMessage_; }
    int getVersionType() const { return versionType_; }
    std::string getVendor() const { return vendor_; }
    std::string getRenderer() const { return renderer_; }
    std::string getVersion() const { return version_; }

    // The class of a version text such as "4.5 (Compatibility Profile) Mesa 22.3.6".
    static int versionTypeOf(const char* version);

private:
    KvOpenGL() = default;

    int error_ = 0;
    std::string unavailableMessage_;
    KvOpenGLRender render_;
    int versionType_ = VersionUnknown;
    std::string vendor_;
    std::string renderer_;
    std::string version_;
};

// 0 when GLSL can be used, -1 otherwise; the checks and lines of checkShader.
int KvGL_CheckShaderReady();

// Debug text, lines and crosses that the solvers leave for the canvas to draw. Each list
// keeps the latest 1,001 entries.
class OpenGLDebugLogView {
public:
    struct Line {
        float x1, y1, x2, y2;
        KvTColor<float> color;
    };
    struct Cross {
        float x, y;
        KvTColor<float> color;
    };

    virtual ~OpenGLDebugLogView() = default;

    void SetText(std::string text);
    void SetLine(float x1, float y1, float x2, float y2, KvTColor<float> color);
    void SetCross(float x, float y, KvTColor<float> color);
    void DrawDebugLine();
    // The text lines are collected only.
    void DrawString(int x, int y);

    const std::list<std::string>& texts() const { return texts_; }
    const std::list<Line>& lines() const { return lines_; }
    const std::list<Cross>& crosses() const { return crosses_; }

private:
    std::list<std::string> texts_;
    std::list<Line> lines_;
    std::list<Cross> crosses_;
};

OpenGLDebugLogView* GetOpenGLDebugView();

// Clears the GL error flag when made and reads it again when it ends, reporting nothing.
class KvGlResultPrinter {
public:
    KvGlResultPrinter(const char* file, const char* function);
    virtual ~KvGlResultPrinter();

private:
    const char* file_;
    const char* function_;
};
