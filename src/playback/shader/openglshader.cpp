/*
 * Builds GLSL programs through the ARB object calls and records what went wrong. A shader collects
 * source strings and compiles them together; a program attaches shaders, links, and is then made
 * current through the shared GL state cache. The building steps poll the GL error flag and pass
 * failures to KvGlFailures, so callers learn of them by return code or hasError. Locations and the
 * values last set are kept from one link to the next, which spares repeated GL calls while
 * drawing.
 */
#include <GL/glew.h>

#include "playback/shader/openglshader.h"

#include "foundation/log/log.h"
#include "playback/opengl/glstatecache.h"

#include <algorithm>
#include <cstring>

namespace {
// Reading the error also clears it, so it can be asked about once. An error left by unrelated GL
// calls is charged to whichever step asks next.
bool glFailed() { return glGetError() != GL_NO_ERROR; }
} // namespace

KVOpenGLShader::KVOpenGLShader(const QString& name, unsigned type) : name_(name)
{
    handle_ = glCreateShaderObjectARB(type);
    if (glFailed())
        failures_.fail(CreateOrSource, INF,
             "KVOpenGLShader : cannot create shader object: " + name_.toStdString());
}

KVOpenGLShader::~KVOpenGLShader()
{
    if (handle_)
        glDeleteObjectARB(handle_);
}

void KvGlFailures::fail(int kind, int level, const std::string& text)
{
    // Set before the early return, so a repeated failure still counts though it is not logged
    // again. Kinds are single bits: after Attaching (4) and Linking (8) kinds_ is 12, and a second
    // Linking failure finds its bit set and returns.
    error_ = true;
    if (kinds_ & kind)
        return;
    kinds_ |= kind;
    KvLog(static_cast<KvLogLevel>(level), text);
}

void KVOpenGLShader::AddSourceCode(std::string source) { sources_.push_back(std::move(source)); }

int KVOpenGLShader::Compile()
{
    // Without any source this returns 0 and leaves GL alone. An added empty string does count as a
    // source and is compiled.
    if (sources_.empty())
        return 0;
    // texts will hold raw pointers into these arrays, so they must stay alive and unchanged until
    // glShaderSourceARB has taken the strings over.
    std::vector<QByteArray> copies;
    copies.reserve(sources_.size());
    for (const std::string& source : sources_) {
        std::string_view text(source);
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        // Invalid sequences become replacement characters.
        copies.push_back(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8());
    }
    std::vector<const GLcharARB*> texts;
    std::vector<GLint> lengths;
    for (const QByteArray& copy : copies) {
        texts.push_back(copy.constData());
        // qstrlen stops at the first NUL, so whatever follows one inside a source does not reach
        // the compiler.
        lengths.push_back(static_cast<GLint>(qstrlen(copy.constData())));
    }
    glShaderSourceARB(handle_, static_cast<GLsizei>(texts.size()), texts.data(), lengths.data());
    if (glFailed())
        failures_.fail(CreateOrSource, INF,
             "ShaderObject::ShaderObject(): cannot open file: " + name_.toStdString());
    if (glFailed()) {
        failures_.fail(Compilation, INF, "GLSL Compile : errors ");
        return -1;
    }
    glCompileShaderARB(handle_);
    GLint status = 0;
    // A failed compile raises no GL error, so the status has to be asked for. Starting it at 0
    // makes a query that writes nothing count as a failure.
    glGetObjectParameterivARB(handle_, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (glFailed() || status == 0) {
        failures_.fail(Compilation, INF, "GLSL Compile: cannot compile shader: " + name_.toStdString());
        return -1;
    }
    return 0;
}

KVOpenGLVertexShader::KVOpenGLVertexShader(const QString& name)
    : KVOpenGLShader(name, GL_VERTEX_SHADER_ARB)
{
}

KVOpenGLFragmentShader::KVOpenGLFragmentShader(const QString& name)
    : KVOpenGLShader(name, GL_FRAGMENT_SHADER_ARB)
{
}

KVOpenGLProgramObject::KVOpenGLProgramObject()
{
    handle_ = glCreateProgramObjectARB();
    if (glFailed())
        failures_.fail(Creation, INF, "KVOpenGLProgramObject: cannot create .. glCreateProgramObjectARB ");
}

KVOpenGLProgramObject::~KVOpenGLProgramObject()
{
    if (handle_)
        glDeleteObjectARB(handle_);
    delete owned_;
}

void KVOpenGLProgramObject::Attach(const KVOpenGLShader* shader)
{
    owned_ = shader;
    glAttachObjectARB(handle_, shader->handle());
    if (glFailed())
        failures_.fail(Attaching, INF, "KVOpenGLProgramObject: Attach error cannnot attach shader");
}

int KVOpenGLProgramObject::Link()
{
    // An error still pending from earlier GL calls ends the link here, before glLinkProgramARB
    // runs. KvShader::Load drains such errors before it builds.
    if (glFailed()) {
        failures_.fail(Linking, INF, "KVOpenGLProgramObject: Link error");
        return -1;
    }
    // A new link may place its uniforms and attributes anywhere, with their values reset.
    locations_.clear();
    glLinkProgramARB(handle_);
    GLint status = 0;
    glGetObjectParameterivARB(handle_, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (glFailed() || status == 0) {
        failures_.fail(Linking, INF, "KVOpenGLProgramObject: cannot link shader object\n");
        return -1;
    }
    return 0;
}

int KVOpenGLProgramObject::Use()
{
    KvGlStateCache& gl = KvGlState();
    if (gl.programIs(handle_))
        return 0;
    gl.useProgram(handle_);
    if (glFailed()) {
        // After a failed switch the program just handed to the cache may not be the current one,
        // so the cached state is dropped.
        gl.forget();
        failures_.fail(Using, INF, "KVOpenGLProgramObject: glUseProgramObjectARB cannot use object\n");
        return -1;
    }
    return 0;
}

// Finds the cached entry or asks GL and adds one; a name that GL does not know is cached too, with
// a negative location. Uniforms and attributes are kept apart, as GL numbers them separately. The
// reference points into locations_, so it lasts only until another name is added or the program is
// linked again.
KVOpenGLProgramObject::Location& KVOpenGLProgramObject::location_(const char* name,
                                                                   bool attribute)
{
    for (Location& known : locations_)
        if (known.attribute == attribute && known.name == name)
            return known;
    Location made;
    made.name = name;
    made.attribute = attribute;
    made.location = attribute ? glGetAttribLocationARB(handle_, name)
                              : glGetUniformLocationARB(handle_, name);
    if (made.location < 0)
        missing_.insert(name);
    locations_.push_back(std::move(made));
    return locations_.back();
}

int KVOpenGLProgramObject::uniformLocation(const char* name)
{
    return location_(name, false).location;
}

int KVOpenGLProgramObject::attributeLocation(const char* name)
{
    return location_(name, true).location;
}

bool KVOpenGLProgramObject::setUniform(const char* name, const float* values, int count)
{
    Location& known = location_(name, false);
    if (known.location < 0)
        return false;
    // Values are compared by their bits: an unchanged NaN is skipped, where == would send it each
    // time, and -0.0 after 0.0 is sent.
    if (known.values.size() == size_t(count) && std::equal(values, values + count, known.values.begin(),
                                                           [](float a, float b) {
                                                               return std::memcmp(&a, &b, sizeof a) == 0;
                                                           }))
        return true;
    glUniform1fvARB(known.location, count, values);
    known.values.assign(values, values + count);
    return true;
}

bool KVOpenGLProgramObject::setSampler(const char* name, int unit)
{
    Location& known = location_(name, false);
    if (known.location < 0)
        return false;
    // unit starts at -1, so the first call for unit 0 still reaches GL.
    if (known.unit != unit) {
        glUniform1iARB(known.location, unit);
        known.unit = unit;
    }
    return true;
}
