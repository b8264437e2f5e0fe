#include <GL/glew.h>

#include "playback/shader/shader.h"

#include "playback/shader/openglshader.h"
#include "playback/shader/shadermng.h"
#include "support/gltest.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {
class Shader : public kvtest::GlTest {
protected:
    void SetUp() override
    {
        kvtest::GlTest::SetUp();
        mng_ = KvShaderMng::GetSelf();
    }
    // A definition of two files in a fresh folder, assembled with the registry's base texts.
    void define(KvShader& s, const QByteArray& vs, const QByteArray& fs, bool writeFragment = true)
    {
        const QString folder = QString::fromStdString(kvtest::makeTempDir("shader"));
        s.vertexSource = folder + "/a.vs";
        s.fragmentSource = folder + "/a.fs";
        write(s.vertexSource, vs);
        if (writeFragment)
            write(s.fragmentSource, fs);
        s.baseVertexText = mng_->baseVertexText();
        s.baseFragmentText = mng_->baseFragmentText();
    }
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    KvShaderMng* mng_ = nullptr;
};

const QByteArray kVertex =
    "#version 120\nvoid main()\n{\n    gl_Position = ftransform();\n    gl_FrontColor = gl_Color;\n}\n";
const QByteArray kFragment = "#version 120\nvoid main()\n{\n    gl_FragColor = gl_Color;\n}\n";
} // namespace

TEST(ShaderText, EveryMainIsRenamedAndTheBaseFollows)
{
    const QString out = KvShader::preCompile(
        "void main() {}\n", "#version 120\n// main entry\nfloat domain;\nvoid main() { domain = 1.0; }\n");
    EXPECT_EQ(out, "#version 120\n// kvMainProc entry\nfloat dokvMainProc;\n"
                   "void kvMainProc() { dokvMainProc = 1.0; }\nvoid main() {}\n");
    EXPECT_EQ(KvShader::loadSource("/no/such/file"), "");
}

TEST_F(Shader, TheDefaultProgramAndAVersion120UserSourceLink)
{
    ASSERT_NE(mng_->GetDefaultProgramObject(), nullptr);
    EXPECT_FALSE(mng_->GetDefaultProgramObject()->hasError());
    EXPECT_NE(mng_->GetDefaultInfo(), nullptr);

    KvShader s;
    define(s, "\xEF\xBB\xBF" + kVertex, kFragment);
    kvtest::LogLines log;
    EXPECT_EQ(s.Load(), 0);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    EXPECT_TRUE(s.programOwnsFragment);
    EXPECT_FALSE(s.programOwnsVertex);
    s.info.paramEnable[2] = true;
    // Building again replaces every object; nothing is deleted twice (ASan).
    EXPECT_EQ(s.Load(), 0);
    s.Clear();
    EXPECT_EQ(s.program, nullptr);
    EXPECT_EQ(s.vertexShader, nullptr);
    EXPECT_EQ(s.fragmentShader, nullptr);
    EXPECT_TRUE(s.info.paramEnable[2]);
    EXPECT_TRUE(s.vertexSource.isEmpty());
}

TEST_F(Shader, ASourceWithoutMainFailsWithOneCompileLine)
{
    KvShader s;
    define(s, kVertex, "#version 120\nvoid shade() { gl_FragColor = gl_Color; }\n");
    kvtest::LogLines log;
    EXPECT_EQ(s.Load(), -1);
    // The base text's main calls a kvMainProc the source does not have; the line names the
    // file, not what the driver says of it.
    const std::string compile = "1:GLSL Compile: cannot compile shader: " + s.fragmentSource.toStdString();
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), compile), 1) << ::testing::PrintToString(log.lines);
    for (const std::string& l : log.lines)
        EXPECT_EQ(l.rfind("1:", 0), 0u) << l;
    s.Clear();
}

TEST_F(Shader, AMissingFragmentFileDoesNotLink)
{
    KvShader s;
    define(s, kVertex, {}, false);
    EXPECT_EQ(s.Load(), -1);
    s.Clear();
}

TEST_F(Shader, AnErrorLeftByEarlierDrawingDoesNotFailAGoodShader)
{
    KvShader s;
    define(s, kVertex, kFragment);
    glEnable(0x1234); // no such capability
    EXPECT_EQ(s.Load(), 0);
    s.Clear();
}

namespace {
// Draws a full-viewport quad with the default program over a 2 x 1 mask texture (left
// and right halves) and reads the result back.
GLuint texture2x1(GLenum unit, const unsigned char (&texels)[8])
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glActiveTexture(GL_TEXTURE0);
    return name;
}

// below, when given, is what lies below (the composite source).
QImage drawOverMask(KVOpenGLProgramObject* program, const unsigned char (&maskTexels)[8],
                    const float (&kvArgs)[16], const float (&colour)[4],
                    const unsigned char (*below)[8] = nullptr)
{
    const GLuint mask = texture2x1(GL_TEXTURE1, maskTexels);
    const GLuint under = below ? texture2x1(GL_TEXTURE2, *below) : 0;

    kvtest::GlCanvas canvas(QSize(64, 32));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(program->Use(), 0);
    const GLhandleARB h = program->handle();
    glUniform1fvARB(glGetUniformLocationARB(h, "kvArgs"), 16, kvArgs);
    const float args[16] = {0.0f};
    glUniform1fvARB(glGetUniformLocationARB(h, "args"), 16, args);
    glUniform1iARB(glGetUniformLocationARB(h, "kvBuf2"), 1);
    glUniform1iARB(glGetUniformLocationARB(h, "kvBuf1"), 2);
    glBegin(GL_QUADS);
    glColor4fv(colour);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glUseProgramObjectARB(0);
    QImage image = canvas.readBack();
    glDeleteTextures(1, &mask);
    if (under)
        glDeleteTextures(1, &under);
    return image;
}
} // namespace

// The use-mask test of the default program: alpha times 1 - value, where the mask pixel
// holds value = g + (r - 0.5) x 20 after snapping each channel to hundredths.
TEST_F(Shader, TheDefaultProgramScalesAlphaByTheMask)
{
    // Left: (0.5, 0.3, 0.5) is value 0.3; right: (0.55, 0.1, 0.5) is 1.1, clamped to 1.
    const unsigned char maskTexels[8] = {128, 77, 128, 255, 141, 26, 128, 255};
    const float alpha = 0.8f;
    const QImage image = drawOverMask(mng_->GetDefaultProgramObject(), maskTexels,
                                      {1.0f, -1.0f, 0.0f}, {1.0f, 0.5f, 0.25f, alpha});

    auto snap = [](int byte) { return std::floor((byte / 255.0 + 0.005) * 100.0) * 0.01; };
    auto expectedAlpha = [&](int r, int g) {
        const double value = std::clamp(snap(g) + (snap(r) - 0.5) * 20.0, 0.0, 1.0);
        return alpha * (1.0 - value) * 255.0;
    };
    const QRgb left = image.pixel(10, 16);
    const QRgb right = image.pixel(50, 16);
    // One step of 8-bit rounding either way.
    EXPECT_NEAR(qAlpha(left), expectedAlpha(128, 77), 1.0);
    EXPECT_NEAR(qAlpha(left), 0.8 * 0.7 * 255.0, 1.0);
    EXPECT_EQ(qAlpha(right), 0);
    EXPECT_EQ(qRed(left), 255);
    EXPECT_NEAR(qGreen(left), 128, 1.0);
}

// Drawing a mask writes the encoded value: the first mask over an empty pixel sets it,
// the next one over a set pixel subtracts, wrapping into red (0.06 down).
TEST_F(Shader, DrawingAMaskEncodesItsAlpha)
{
    // Left: empty; right: (0.5, 0.3, 0.5), a first mask of 0.3.
    const unsigned char maskTexels[8] = {0, 0, 0, 0, 128, 77, 128, 255};
    QImage first = drawOverMask(mng_->GetDefaultProgramObject(), maskTexels,
                                {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.3f});
    const QRgb set = first.pixel(10, 16);
    EXPECT_NEAR(qRed(set), 0.5 * 255, 1.0);
    EXPECT_NEAR(qGreen(set), 0.3 * 255, 1.0);
    EXPECT_NEAR(qBlue(set), 0.5 * 255, 1.0);
    EXPECT_EQ(qAlpha(set), 255);

    QImage second = drawOverMask(mng_->GetDefaultProgramObject(), maskTexels,
                                 {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.5f});
    const QRgb wrapped = second.pixel(50, 16);
    EXPECT_NEAR(qRed(wrapped), 0.44 * 255, 1.0);
    EXPECT_NEAR(qGreen(wrapped), 0.8 * 255, 1.0);
    EXPECT_EQ(qBlue(wrapped), 255);
    EXPECT_EQ(qAlpha(wrapped), 255);
}

// Composite modes blend the colour with what lies below; alpha stays.
TEST_F(Shader, CompositeModesBlendWithWhatLiesBelow)
{
    const unsigned char empty[8] = {};
    // Below: 0.2 grey on the left, 0.8 grey on the right.
    const unsigned char below[8] = {51, 51, 51, 255, 204, 204, 204, 255};
    struct Case {
        float mode;
        double left, right;
    } cases[] = {{1, 0.6, 1.0},  {2, 0.2, 0.0},  {3, 0.08, 0.32}, {4, 1.0, 0.5},
                 {5, 0.52, 0.88}, {6, 0.16, 0.76}, {7, 0.4, 0.4}};
    for (const Case& c : cases) {
        const QImage image = drawOverMask(mng_->GetDefaultProgramObject(), empty,
                                          {0.0f, -1.0f, c.mode}, {0.4f, 0.4f, 0.4f, 0.6f}, &below);
        const QRgb left = image.pixel(10, 16), right = image.pixel(50, 16);
        EXPECT_NEAR(qRed(left), c.left * 255, 1.5) << "mode " << c.mode;
        EXPECT_NEAR(qBlue(right), c.right * 255, 1.5) << "mode " << c.mode;
        EXPECT_NEAR(qAlpha(left), 0.6 * 255, 1.0) << "mode " << c.mode;
    }
}
