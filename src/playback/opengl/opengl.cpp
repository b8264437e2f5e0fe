/*
 * Finds out whether the current OpenGL context can do the drawing, and keeps lines, crosses and
 * texts for a debug view. Questions to the driver go through a replaceable query object, so the
 * checks can run on other answers than the driver's. initGlew() reads the driver's strings, loads
 * the entry points unless loadEntryPoints() already has, then checks the extensions and last the
 * shader language, stopping at the first step that fails.
 */
#include <GL/glew.h>

#include "playback/opengl/opengl.h"

#include "foundation/log/log.h"

#include <atomic>
#include <cstdlib>

namespace {
IKvOpenGLQueries g_builtinQueries;
// Null stands for g_builtinQueries, which asks the driver.
std::atomic<IKvOpenGLQueries*> g_queries{nullptr};

// The extensions the drawing code relies on, in the order they are checked, with what
// the user is told when one is missing.
struct RequiredExtension {
    const char* name;
    const char* text;
};
// A row added here makes its extension mandatory: one missing entry makes checkExtension() return
// false, and initGlew() then ends before the shader check.
constexpr RequiredExtension kRequired[] = {
    {"GL_EXT_blend_subtract",
     "GLEW_EXT_blend_subtract is not available. Alpha blend(sub) cannot work."},
    {"GL_ARB_texture_env_combine",
     "GLEW_ARB_texture_env_combine is not available. Parts color may not work correctly."},
    {"GL_ARB_shading_language_100",
     "GLEW_ARB_shading_language_100 is not available. Custom shader cannot work."},
    {"GL_ARB_vertex_program",
     "GLEW_ARB_vertex_program is not available. Custom shader cannot work."},
    {"GL_ARB_fragment_program",
     "GLEW_ARB_fragment_program is not available. Custom shader cannot work."},
    {"GL_ARB_vertex_buffer_object", "GLEW_ARB_vertex_buffer_object is not available. "},
    {"GL_ARB_vertex_shader", "GLEW_ARB_vertex_shader is not available. Cannot draw sprite."},
    {"GL_ARB_fragment_shader",
     "GLEW_ARB_fragment_shader is not available. Cannot draw sprite."},
    {"GL_ARB_texture_non_power_of_two",
     "GLEW_ARB_texture_non_power_of_two is not available. Non power of two texture cannot "
     "be used."},
    {"GL_ARB_texture_rectangle",
     "GLEW_ARB_texture_rectangle is not available. Not square and NPOT texture cannot be "
     "used."},
    {"GL_ARB_draw_buffers", "GLEW_ARB_draw_buffers is not available. "},
    {"GL_ARB_pixel_buffer_object", "GLEW_ARB_pixel_buffer_object is not available. "},
    {"GL_EXT_framebuffer_object",
     "GLEW_EXT_framebuffer_object is not available. Rendering cannot work."},
};

// The same checks for the facade and the free function.
bool shaderReady()
{
    IKvOpenGLQueries& q = KvOpenGLQueries();
    if (!q.hasExtension("GL_ARB_texture_rectangle"))
        return false;
    if (!q.hasExtension("GL_ARB_vertex_shader") || !q.hasExtension("GL_ARB_fragment_shader")) {
        KvLog(ERR, "GLSL not ready");
        return false;
    }
    const char* glsl = q.getString(GL_SHADING_LANGUAGE_VERSION);
    // No version string counts as ready, since the shader extensions were found above.
    if (!glsl)
        return true;
    // atof reads the leading number and ignores the rest: "1.20 vendor text" gives 1.2 and passes,
    // "1.10" gives 1.1 and is refused, and a string that starts with a letter gives 0 and is
    // refused too.
    if (std::atof(glsl) < 1.2) {
        KvLog(ERR, "GLSL ready ... version %s NG.", glsl);
        return false;
    }
    KvLog(INF, "GLSL ready ... version %s OK.", glsl);
    return true;
}

// Drops the front, the oldest entry, once the list is past its limit, so a caller that adds
// something every frame does not use ever more memory.
template <class T>
void appendKept(std::list<T>& list, T value)
{
    constexpr size_t kKept = 1000;
    if (list.size() > kKept)
        list.pop_front();
    list.push_back(std::move(value));
}
} // namespace

// GLEW answers from what glewInit() found, so that has to have run first.
bool IKvOpenGLQueries::hasExtension(const char* name)
{
    return glewIsSupported(name) == GL_TRUE;
}

const char* IKvOpenGLQueries::getString(unsigned name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}

// Returns the object replaced, or null if the built-in one was in use, so a caller can put it back
// later; passing null does the same for the built-in. Ownership does not move: the object must
// live as long as it is set.
IKvOpenGLQueries* KvSetOpenGLQueries(IKvOpenGLQueries* queries)
{
    return g_queries.exchange(queries);
}

IKvOpenGLQueries& KvOpenGLQueries()
{
    IKvOpenGLQueries* q = g_queries.load();
    return q ? *q : g_builtinQueries;
}

KvOpenGL& KvOpenGL::getInstance()
{
    static KvOpenGL instance;
    return instance;
}

namespace {
std::atomic<bool> g_entryPointsLoaded{false};
} // namespace

bool KvOpenGL::loadEntryPoints()
{
    // Makes glewInit() also fetch entry points of extensions the driver does not list; it has to
    // be set before the call.
    glewExperimental = GL_TRUE;
    const bool loaded = glewInit() == GLEW_OK;
    // A failure is stored too, so initGlew() then tries again itself.
    g_entryPointsLoaded.store(loaded);
    return loaded;
}

bool KvOpenGL::initGlew()
{
    KvLog(INF, "GlewInit Start");
    // Works before glewInit() with the built-in queries, because glGetString belongs to the OpenGL
    // 1 core and needs no loading.
    updateInfo();
    glewExperimental = GL_TRUE;
    const GLenum code = g_entryPointsLoaded.load() ? GLEW_OK : glewInit();
    if (code != GLEW_OK) {
        KvLog(INF, "glewInit error %s", reinterpret_cast<const char*>(glewGetErrorString(code)));
        return false;
    }
    KvLog(INF, "OpenGL Ext Check");
    if (!checkExtension())
        return false;
    KvLog(INF, "GlewInit End");
    KvLog(INF, "Shader Check");
    return checkShader();
}

// "2.1 Mesa" gives Version21, "2.0" and "1.4" give Version14, and "1.3" gives VersionBelow14. Text
// without a leading number reads as 0 and also counts as below 1.4; only null is unknown.
int KvOpenGL::versionTypeOf(const char* version)
{
    if (!version)
        return VersionUnknown;
    const float number = static_cast<float>(std::atof(version));
    if (number >= 2.1f)
        return Version21;
    if (number >= 1.4f)
        return Version14;
    return VersionBelow14;
}

void KvOpenGL::updateInfo()
{
    IKvOpenGLQueries& q = KvOpenGLQueries();
    // A string the driver does not give leaves the earlier value in place, and versionType_
    // changes only together with version_.
    if (const char* s = q.getString(GL_VENDOR)) {
        vendor_ = s;
        KvLog(INF, "OpenGL VENDOR: %s", s);
    }
    if (const char* s = q.getString(GL_RENDERER)) {
        renderer_ = s;
        KvLog(INF, "OpenGL RENDERER: %s", s);
    }
    if (const char* s = q.getString(GL_VERSION)) {
        version_ = s;
        KvLog(INF, "OpenGL VERSION: %s", s);
        versionType_ = versionTypeOf(s);
    }
}

bool KvOpenGL::checkExtension()
{
    IKvOpenGLQueries& q = KvOpenGLQueries();
    bool all = true;
    // Goes on after a miss, so the log and unavailableMessage_ name each missing extension, not
    // just the first.
    for (const RequiredExtension& e : kRequired) {
        if (q.hasExtension(e.name))
            continue;
        all = false;
        KvLog(WRN, std::string(e.text));
        unavailableMessage_ += e.text;
        unavailableMessage_ += '\n';
    }
    return all;
}

bool KvOpenGL::checkShader() { return shaderReady(); }

int KvGL_CheckShaderReady() { return shaderReady() ? 0 : -1; }

void OpenGLDebugLogView::SetText(std::string text) { appendKept(texts_, std::move(text)); }

void OpenGLDebugLogView::SetLine(float x1, float y1, float x2, float y2, KvTColor<float> color)
{
    appendKept(lines_, Line{x1, y1, x2, y2, color});
}

void OpenGLDebugLogView::SetCross(float x, float y, KvTColor<float> color)
{
    appendKept(crosses_, Cross{x, y, color});
}

// Drawing does not empty the lists, so entries show again on each call until newer ones push them
// out. The OpenGL calls bypass the state cache: inside a run, forget() has to follow.
void OpenGLDebugLogView::DrawDebugLine()
{
    for (Line& l : lines_) {
        // Written into the kept entry itself. Full alpha makes the blend below replace what is
        // underneath, whatever alpha the caller passed.
        l.color.a = 1.0f;
        glEnable(GL_LINE_STIPPLE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The pattern has one bit set in four, so one pixel in four along the line is drawn.
        glLineStipple(1, 0x1111);
        glLineWidth(2.0f);
        glBegin(GL_LINES);
        glColor4f(l.color.r, l.color.g, l.color.b, l.color.a);
        glVertex2f(l.x1, l.y1);
        glVertex2f(l.x2, l.y2);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
        glDisable(GL_BLEND);
    }
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    for (Cross& c : crosses_) {
        c.color.a = 1.0f;
        render.drawCross(KvVector2(c.x, c.y), 4.0f, c.color, 1);
    }
}

void OpenGLDebugLogView::DrawString(int, int) {}

OpenGLDebugLogView* GetOpenGLDebugView()
{
    static OpenGLDebugLogView view;
    return &view;
}

KvGlResultPrinter::KvGlResultPrinter(const char* file, const char* function)
    : file_(file), function_(function)
{
    (void)glGetError();
}

KvGlResultPrinter::~KvGlResultPrinter()
{
    (void)glGetError();
    (void)glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
}
