#pragma once
// Thin wrappers over the ARB shader objects: a shader with its sources, and a program
// that attaches shaders, links and becomes current. A failure sets the error flag and is
// logged once per kind and object; nothing throws. OpenGL thread, context current.
//
//   KVOpenGLVertexShader* vs = new KVOpenGLVertexShader("a.vs");
//   vs->AddSourceCode(text); vs->Compile();
//   ... the same for a fragment shader fs ...
//   KVOpenGLProgramObject program;
//   program.Attach(vs); program.Attach(fs);   // the program deletes fs, the last one
//   if (program.Link() == 0) program.Use();

#include <QString>

#include <set>
#include <string>
#include <vector>

// The error flag and the failure kinds already logged, of one object.
class KvGlFailures {
public:
    // Sets the error and logs the text at the level unless the kind was logged before.
    void fail(int kind, int level, const std::string& text);
    bool any() const { return error_; }
    int kinds() const { return kinds_; }

private:
    bool error_ = false;
    int kinds_ = 0;
};

class KVOpenGLShader {
public:
    // Failure kinds, each logged once.
    enum ErrorKind : int { CreateOrSource = 1, Compilation = 2 };

    KVOpenGLShader(const QString& name, unsigned type);
    virtual ~KVOpenGLShader();
    KVOpenGLShader(const KVOpenGLShader&) = delete;
    KVOpenGLShader& operator=(const KVOpenGLShader&) = delete;

    virtual void AddSourceCode(std::string source);
    // 0 compiled or nothing to compile, -1 failed (with the compiler's log at ERR).
    virtual int Compile();

    unsigned handle() const { return handle_; }
    const QString& name() const { return name_; }
    bool hasError() const { return failures_.any(); }
    int errorKinds() const { return failures_.kinds(); }

private:
    unsigned handle_ = 0;
    QString name_;
    std::vector<std::string> sources_;
    KvGlFailures failures_;
};

class KVOpenGLVertexShader : public KVOpenGLShader {
public:
    explicit KVOpenGLVertexShader(const QString& name);
};

class KVOpenGLFragmentShader : public KVOpenGLShader {
public:
    explicit KVOpenGLFragmentShader(const QString& name);
};

class KVOpenGLProgramObject {
public:
    enum ErrorKind : int { Creation = 1, Attaching = 4, Linking = 8, Using = 16 };

    KVOpenGLProgramObject();
    // Deletes the GL object, then the shader attached last.
    virtual ~KVOpenGLProgramObject();
    KVOpenGLProgramObject(const KVOpenGLProgramObject&) = delete;
    KVOpenGLProgramObject& operator=(const KVOpenGLProgramObject&) = delete;

    // The program takes the shader over, and gives up the one attached before it.
    virtual void Attach(const KVOpenGLShader* shader);
    // 0 linked, -1 failed (with the linker's log at ERR).
    virtual int Link();
    // 0 when the program is current.
    virtual int Use();

    unsigned handle() const { return handle_; }
    bool hasError() const { return failures_.any(); }
    int errorKinds() const { return failures_.kinds(); }
    const KVOpenGLShader* ownedShader() const { return owned_; }

    // The location of a uniform or attribute; -1 when the program has none, and the name is
    // then recorded among the missing ones. Missing names are no error for drawing.
    // Looked up once per name (until the next link).
    int uniformLocation(const char* name);
    int attributeLocation(const char* name);
    const std::set<std::string>& missingNames() const { return missing_; }

    // Uniforms set with the program current, skipped when they hold these values already
    // (only these calls set this program's uniforms). False when the program has no such
    // uniform.
    bool setUniform(const char* name, const float* values, int count);
    bool setSampler(const char* name, int unit);

private:
    struct Location {
        std::string name;
        bool attribute = false;
        int location = -1;
        // The values last set, as floats or as the sampler's unit.
        std::vector<float> values;
        int unit = -1;
    };
    Location& location_(const char* name, bool attribute);

    std::vector<Location> locations_;
    unsigned handle_ = 0;
    KvGlFailures failures_;
    std::set<std::string> missing_;
    const KVOpenGLShader* owned_ = nullptr;
};
