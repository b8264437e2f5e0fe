/*
 * Turns a definition's two sources into a linked program and takes it down again. Load first
 * unloads, then for each source given reads the text, renames its main, appends the base text,
 * compiles and attaches, and links at the end. Two flags track which shader object the program
 * will delete, and Unload relies on them. There is no destructor that frees the GL objects, so
 * Clear or Unload must run before a definition is deleted.
 */
#include <GL/glew.h>

#include "playback/shader/shader.h"

#include "foundation/files/file.h"
#include "playback/shader/openglshader.h"

#include <QFile>

namespace {
QString baseText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }
} // namespace

QString KvShader::loadSource(const QString& path)
{
    QFile file(path);
    if (!KvFile::openRegularFile(file))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

QString KvShader::preCompile(const QString& base, const QString& source)
{
    QString text = source;
    text.replace(QStringLiteral("main"), QStringLiteral("kvMainProc"));
    return text + base;
}

int KvShader::Load()
{
    Unload();
    // An error left by earlier drawing would fail the link of a good program.
    while (glGetError() != GL_NO_ERROR) {
    }
    program = new KVOpenGLProgramObject();
    auto build = [&](const QString& source, const char* base, bool vertex) {
        QString text = inlineSource ? source : loadSource(source);
        if (!text.isEmpty())
            text = preCompile(baseText(base), text);
        const QString label = inlineSource ? QString() : source;
        KVOpenGLShader* shader = vertex ? static_cast<KVOpenGLShader*>(new KVOpenGLVertexShader(label))
                                        : new KVOpenGLFragmentShader(label);
        shader->AddSourceCode(text.toUtf8().toStdString());
        // The result is not looked at here; Load reports only what Link returns.
        shader->Compile();
        program->Attach(shader);
        // The program owns only the shader attached last, so both flags are rewritten each time.
        // After vertex and then fragment they read false and true, and Unload deletes the vertex
        // shader itself.
        programOwnsVertex = vertex;
        programOwnsFragment = !vertex;
        return shader;
    };
    if (!vertexSource.isEmpty())
        vertexShader = build(vertexSource, baseVertexText, true);
    if (!fragmentSource.isEmpty())
        fragmentShader = build(fragmentSource, baseFragmentText, false);
    return program->Link();
}

void KvShader::Unload()
{
    // This also deletes the shader attached last. The flags keep that one from being deleted
    // twice, so they are read before being reset.
    delete program;
    if (!programOwnsVertex)
        delete vertexShader;
    if (!programOwnsFragment)
        delete fragmentShader;
    program = nullptr;
    vertexShader = nullptr;
    fragmentShader = nullptr;
    programOwnsVertex = false;
    programOwnsFragment = false;
}

void KvShader::Clear()
{
    Unload();
    id.clear();
    name.clear();
    vertexSource.clear();
    fragmentSource.clear();
    baseVertexText = nullptr;
    baseFragmentText = nullptr;
    inlineSource = false;
}
