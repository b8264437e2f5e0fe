/*
 * Drives the GLSL shader and program wrappers through a live GL context: sources are added to a
 * shader, which is compiled, attached to a program, linked and used. Compile and Link return 0 on
 * success and -1 on failure, and captured log lines pin both the text of a failure and how often
 * it is written. Deletion and link state are asked of GL itself, through saved handles, so they do
 * not rest on what the wrappers report.
 */
#include <GL/glew.h>

#include "playback/shader/openglshader.h"
#include "support/gltest.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

namespace {
class OpenGLShader : public kvtest::GlTest {};

const char* const kVertex = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
const char* const kFragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
} // namespace

TEST_F(OpenGLShader, CompilesWithOrWithoutAByteOrderMark)
{
    // With no source at all, Compile still gives 0 and sets no error.
    KVOpenGLVertexShader empty("empty");
    EXPECT_EQ(empty.Compile(), 0);
    EXPECT_FALSE(empty.hasError());

    KVOpenGLVertexShader plain("plain");
    plain.AddSourceCode(kVertex);
    EXPECT_EQ(plain.Compile(), 0);
    KVOpenGLFragmentShader marked("marked");
    // GLSL allows only white space and comments before #version, so the mark in front must not
    // reach the compiler as text.
    marked.AddSourceCode(std::string("\xEF\xBB\xBF") + kFragment);
    EXPECT_EQ(marked.Compile(), 0);
    // Several sources are one text, in the order added.
    KVOpenGLFragmentShader parts("parts");
    parts.AddSourceCode("#version 120\nvec4 colour() { return vec4(1.0); }\n");
    parts.AddSourceCode("void main() { gl_FragColor = colour(); }\n");
    EXPECT_EQ(parts.Compile(), 0);
}

// A failure says which shader failed, in the information level, without the driver's own log.
TEST_F(OpenGLShader, ACompileFailureIsLoggedOnceAsItsOwnLine)
{
    KVOpenGLFragmentShader broken("broken.fs");
    broken.AddSourceCode("#version 120\nvoid main() { gl_FragColor = nosuchthing; }\n");
    kvtest::LogLines log;
    EXPECT_EQ(broken.Compile(), -1);
    // The second call fails again but adds no log line.
    EXPECT_EQ(broken.Compile(), -1);
    EXPECT_TRUE(broken.hasError());
    EXPECT_EQ(broken.errorKinds(), KVOpenGLShader::Compilation);
    EXPECT_EQ(log.lines, std::vector<std::string>{"1:GLSL Compile: cannot compile shader: broken.fs"});
}

TEST_F(OpenGLShader, TheProgramDeletesOnlyTheShaderAttachedLast)
{
    auto* vs = new KVOpenGLVertexShader("v");
    vs->AddSourceCode(kVertex);
    ASSERT_EQ(vs->Compile(), 0);
    auto* fs = new KVOpenGLFragmentShader("f");
    fs->AddSourceCode(kFragment);
    ASSERT_EQ(fs->Compile(), 0);
    // Saved now, because fs is deleted with the program and cannot be asked afterwards.
    const unsigned fragmentHandle = fs->handle();
    {
        KVOpenGLProgramObject program;
        program.Attach(vs);
        program.Attach(fs);
        EXPECT_EQ(program.ownedShader(), fs);
        EXPECT_EQ(program.Link(), 0);
        EXPECT_EQ(program.Use(), 0);
        // GL keeps a deleted program, and the shaders attached to it, for as long as it is in use.
        // Without this call the fragment shader could still exist at the check below.
        glUseProgramObjectARB(0);
    }
    EXPECT_FALSE(glIsShader(fragmentHandle));
    EXPECT_TRUE(glIsShader(vs->handle()));
    delete vs;
}

TEST_F(OpenGLShader, LinkFailuresAreLoggedOnceAndAPendingErrorFailsTheLink)
{
    // No main anywhere: compiles, does not link.
    auto* fs = new KVOpenGLFragmentShader("f");
    fs->AddSourceCode("#version 120\nvoid kvMainProc() { gl_FragColor = vec4(1.0); }\n");
    ASSERT_EQ(fs->Compile(), 0);
    {
        KVOpenGLProgramObject program;
        program.Attach(fs);
        kvtest::LogLines log;
        EXPECT_EQ(program.Link(), -1);
        EXPECT_EQ(program.Link(), -1);
        EXPECT_EQ(log.lines, std::vector<std::string>{"1:KVOpenGLProgramObject: cannot link shader object\n"});
    }

    auto* good = new KVOpenGLFragmentShader("g");
    good->AddSourceCode(kFragment);
    ASSERT_EQ(good->Compile(), 0);
    KVOpenGLProgramObject program;
    program.Attach(good);
    // The error stays pending until Link, which then returns -1 although this shader has a main.
    glEnable(0x1234); // no such capability
    kvtest::LogLines log;
    EXPECT_EQ(program.Link(), -1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"1:KVOpenGLProgramObject: Link error"});
    // Starts at 1, so the 0 expected below has to come from GL.
    GLint linked = 1;
    glGetObjectParameterivARB(program.handle(), GL_OBJECT_LINK_STATUS_ARB, &linked);
    EXPECT_EQ(linked, 0);
}
