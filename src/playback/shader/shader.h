#pragma once
// One shader definition: its id and name, its two sources, its parameter record and its
// compiled program. An author's source keeps its own main, renamed kvMainProc; the
// program's base text, appended to it, supplies the real main, which runs kvPreProc,
// kvMainProc and kvPostProc, and with them the editor's masking and compositing.
//
//   KvShader s;
//   s.id = "x"; s.vertexSource = "/a/x.vs"; s.fragmentSource = "/a/x.fs";
//   s.baseVertexText = ...; s.baseFragmentText = ...;   // the registry's
//   if (s.Load() == 0) s.program->Use();
//   s.Clear();                                          // before deleting, context current

#include "playback/shader/shaderinfo.h"

#include <QString>

class KVOpenGLShader;
class KVOpenGLProgramObject;

class KvShader {
public:
    KvShader() = default;
    KvShader(const KvShader&) = delete;
    KvShader& operator=(const KvShader&) = delete;

    // Builds anew; 0 linked, -1 failed (the shader objects have logged why).
    int Load();
    // Deletes the program and the shader objects it does not own.
    void Unload();
    // Unload, then forgets the texts; info and isSystem stay.
    void Clear();

    // The file's text; empty when it cannot be read.
    static QString loadSource(const QString& path);
    // Every "main" renamed kvMainProc, then the base text appended.
    static QString preCompile(const QString& base, const QString& source);

    QString id;
    QString name;
    // Paths, or the texts themselves when inlineSource is set.
    QString vertexSource;
    QString fragmentSource;
    bool isSystem = false;
    KVOpenGLShader* vertexShader = nullptr;
    KVOpenGLShader* fragmentShader = nullptr;
    KVOpenGLProgramObject* program = nullptr;
    KvShaderInfo info;
    // NUL-terminated UTF-8, borrowed from the registry.
    const char* baseVertexText = nullptr;
    const char* baseFragmentText = nullptr;
    bool inlineSource = false;
    bool programOwnsVertex = false;
    bool programOwnsFragment = false;
};
