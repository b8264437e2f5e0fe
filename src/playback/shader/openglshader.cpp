#include <GL/glew.h>

#include "playback/shader/openglshader.h"

#include "foundation/log/log.h"

namespace {
// The driver's information log of a shader or program object.
std::string infoLog(GLhandleARB object)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 1)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, text.data());
    text.resize(static_cast<size_t>(written));
    return text;
}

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
    error_ = true;
    if (kinds_ & kind)
        return;
    kinds_ |= kind;
    KvLog(static_cast<KvLogLevel>(level), text);
}

void KVOpenGLShader::AddSourceCode(std::string source) { sources_.push_back(std::move(source)); }

int KVOpenGLShader::Compile()
{
    if (sources_.empty())
        return 0;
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
    glGetObjectParameterivARB(handle_, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (glFailed() || status == 0) {
        failures_.fail(Compilation, ERR,
             "GLSL Compile: cannot compile shader: " + name_.toStdString() + "\n" +
                 infoLog(handle_));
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
    if (glFailed()) {
        failures_.fail(Linking, INF, "KVOpenGLProgramObject: Link error");
        return -1;
    }
    glLinkProgramARB(handle_);
    GLint status = 0;
    glGetObjectParameterivARB(handle_, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (glFailed() || status == 0) {
        failures_.fail(Linking, ERR, "KVOpenGLProgramObject: cannot link shader object\n" + infoLog(handle_));
        return -1;
    }
    return 0;
}

int KVOpenGLProgramObject::Use()
{
    glUseProgramObjectARB(handle_);
    if (glFailed()) {
        failures_.fail(Using, INF, "KVOpenGLProgramObject: glUseProgramObjectARB cannot use object\n");
        return -1;
    }
    return 0;
}

int KVOpenGLProgramObject::uniformLocation(const char* name)
{
    const GLint location = glGetUniformLocationARB(handle_, name);
    if (location < 0)
        missing_.insert(name);
    return location;
}

int KVOpenGLProgramObject::attributeLocation(const char* name)
{
    const GLint location = glGetAttribLocationARB(handle_, name);
    if (location < 0)
        missing_.insert(name);
    return location;
}
