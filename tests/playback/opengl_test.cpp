/*
 * Checks the KvOpenGL start-up path (GLEW initialisation, extension check, version class, shader
 * check) and the debug log view by comparing log lines, messages and pixels. The KvOpenGL tests
 * share the one object getInstance returns, so its message about unavailable extensions and its
 * version carry over from test to test. A test that makes the message grow therefore compares it
 * with text saved beforehand. GlAvailability hides extensions or replaces version strings for the
 * length of a block, and LogLines gathers what is logged, each line led by a level digit and a
 * colon.
 */
#include <GL/glew.h>

#include "playback/opengl/opengl.h"
#include "support/gltest.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
class OpenGL : public kvtest::GlTest {};

bool startsWith(const std::string& s, const std::string& prefix)
{
    // compare cuts the length to what s holds, so a string shorter than the prefix compares
    // unequal instead of throwing.
    return s.compare(0, prefix.size(), prefix) == 0;
}

const char* const kFboText = "GLEW_EXT_framebuffer_object is not available. Rendering cannot work.";
} // namespace

TEST_F(OpenGL, InitGlewUnderXvfbLogsEveryStepInOrderAndFindsEverything)
{
    KvOpenGL& gl = KvOpenGL::getInstance();
    const std::string before = gl.getUnavailableExtensionMessage();
    kvtest::LogLines log;
    ASSERT_TRUE(gl.initGlew());

    std::vector<std::string> lines;
    // Lines of level 0 are dropped, so their number and text may change without upsetting the
    // exact count of eight.
    for (const std::string& l : log.lines)
        if (!startsWith(l, "0:"))
            lines.push_back(l);
    ASSERT_EQ(lines.size(), 8u) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(lines[0], "1:GlewInit Start");
    EXPECT_EQ(lines[1], "1:OpenGL VENDOR: " + gl.getVendor());
    EXPECT_EQ(lines[2], "1:OpenGL RENDERER: " + gl.getRenderer());
    EXPECT_EQ(lines[3], "1:OpenGL VERSION: " + gl.getVersion());
    EXPECT_EQ(lines[4], "1:OpenGL Ext Check");
    EXPECT_EQ(lines[5], "1:GlewInit End");
    EXPECT_EQ(lines[6], "1:Shader Check");
    const std::string glsl =
        reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    EXPECT_EQ(lines[7], "1:GLSL ready ... version " + glsl + " OK.");

    // llvmpipe's compatibility profile is 4.5.
    EXPECT_TRUE(startsWith(gl.getVersion(), "4.5")) << gl.getVersion();
    EXPECT_EQ(gl.getVersionType(), KvOpenGL::Version21);
    EXPECT_NE(gl.getVendor(), "unknown");
    EXPECT_FALSE(gl.getVendor().empty());
    EXPECT_EQ(gl.getUnavailableExtensionMessage(), before);
    EXPECT_EQ(before, "");
}

TEST_F(OpenGL, AMissingFramebufferExtensionIsReportedAndFailsTheStart)
{
    KvOpenGL& gl = KvOpenGL::getInstance();
    const std::string before = gl.getUnavailableExtensionMessage();
    {
        kvtest::GlAvailability only({"GL_EXT_framebuffer_object"});
        kvtest::LogLines log;
        EXPECT_FALSE(gl.initGlew());
        EXPECT_EQ(gl.getUnavailableExtensionMessage(), before + kFboText + "\n");
        const auto warnings = std::count_if(log.lines.begin(), log.lines.end(),
                                            [](const std::string& l) { return startsWith(l, "2:"); });
        EXPECT_EQ(warnings, 1);
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), std::string("2:") + kFboText),
                  log.lines.end());
        // The shader check is not reached.
        EXPECT_EQ(std::find(log.lines.begin(), log.lines.end(), "1:Shader Check"),
                  log.lines.end());
    }
    // Every missing one is reported, in table order, and the message only grows.
    {
        // The two are named here in the opposite order to the expected text, so a match shows that
        // the table decides the order.
        kvtest::GlAvailability two({"GL_ARB_draw_buffers", "GL_EXT_blend_subtract"});
        const std::string start = gl.getUnavailableExtensionMessage();
        EXPECT_FALSE(gl.checkExtension());
        EXPECT_EQ(gl.getUnavailableExtensionMessage(),
                  start +
                      "GLEW_EXT_blend_subtract is not available. Alpha blend(sub) cannot work.\n"
                      "GLEW_ARB_draw_buffers is not available. \n");
    }
    EXPECT_TRUE(gl.checkExtension());
}

TEST_F(OpenGL, VersionTextsFallIntoTheirClasses)
{
    // The numbers sit either side of each boundary: 1.3 gives 1 and 1.4 gives 2, while 2.0.1 still
    // gives 2 and 2.1 gives 3.
    struct Case {
        const char* text;
        int type;
    } cases[] = {{"2.1 NVIDIA 340.1", 3}, {"2.0.1", 2}, {"1.4", 2}, {"1.3", 1},
                 {"4.5 (Compatibility Profile) Mesa", 3}, {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(KvOpenGL::versionTypeOf(c.text), c.type) << c.text;
    EXPECT_EQ(KvOpenGL::versionTypeOf(nullptr), 0);

    KvOpenGL& gl = KvOpenGL::getInstance();
    {
        kvtest::GlAvailability none({});
        none.setVersion("2.0.1");
        gl.updateInfo();
        EXPECT_EQ(gl.getVersion(), "2.0.1");
        EXPECT_EQ(gl.getVersionType(), KvOpenGL::Version14);
    }
    // The override has ended, but the object holds 2.0.1 until updateInfo reads the driver again;
    // without this call the wrong class could reach later tests.
    gl.updateInfo();
    EXPECT_EQ(gl.getVersionType(), KvOpenGL::Version21);
}

TEST_F(OpenGL, ShaderCheckRefusesOldGlslAndMissingTextureRectangles)
{
    KvOpenGL& gl = KvOpenGL::getInstance();
    {
        kvtest::GlAvailability old({});
        old.setShadingLanguageVersion("1.10");
        kvtest::LogLines log;
        EXPECT_FALSE(gl.checkShader());
        EXPECT_EQ(KvGL_CheckShaderReady(), -1);
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.front(), "3:GLSL ready ... version 1.10 NG.");
    }
    {
        kvtest::GlAvailability rect({"GL_ARB_texture_rectangle"});
        kvtest::LogLines log;
        // This refusal is silent: the caller sees only false, with no log line to name the missing
        // extension.
        EXPECT_FALSE(gl.checkShader());
        EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    }
    {
        kvtest::GlAvailability noShaders({"GL_ARB_fragment_shader"});
        kvtest::LogLines log;
        EXPECT_FALSE(gl.checkShader());
        EXPECT_EQ(log.lines, std::vector<std::string>{"3:GLSL not ready"});
    }
    EXPECT_EQ(KvGL_CheckShaderReady(), 0);
}

TEST(OpenGLDebugLogView, KeepsTheLatestThousandAndOneEntries)
{
    OpenGLDebugLogView view;
    // Entries 0 to 1001 make 1002, one more than is kept, so exactly the oldest of each kind,
    // number 0, has to go.
    for (int i = 0; i < 1002; ++i) {
        view.SetText("line " + std::to_string(i));
        view.SetCross(static_cast<float>(i), 0.0f, KvTColor<float>(1, 0, 0, 0.5f));
    }
    EXPECT_EQ(view.texts().size(), 1001u);
    EXPECT_EQ(view.texts().front(), "line 1");
    EXPECT_EQ(view.texts().back(), "line 1001");
    EXPECT_EQ(view.crosses().size(), 1001u);
    EXPECT_EQ(view.crosses().front().x, 1.0f);
    EXPECT_NE(GetOpenGLDebugView(), nullptr);
    EXPECT_EQ(GetOpenGLDebugView(), GetOpenGLDebugView());
}

TEST_F(OpenGL, DebugLinesDrawOpaqueAndDottedWithCrosses)
{
    kvtest::GlCanvas canvas(QSize(64, 64));
    OpenGLDebugLogView view;
    // The alpha of 0.1 given here has become 1 in the stored entry once drawing is done, so the
    // colours read back are exact.
    view.SetLine(-20, 10, 20, 10, KvTColor<float>(1, 0, 0, 0.1f));
    view.SetCross(0, -10, KvTColor<float>(0, 1, 0, 0.2f));
    view.DrawDebugLine();
    EXPECT_EQ(view.lines().front().color.a, 1.0f);
    EXPECT_EQ(view.crosses().front().color.a, 1.0f);
    const QImage image = canvas.readBack();
    int red = 0;
    // Of the 41 columns sampled about ten should be lit; the range 8 to 14 leaves room for how a
    // driver steps a wide stippled line.
    for (int x = -20; x <= 20; ++x)
        if (image.pixel(canvas.imagePoint(x, 10)) == qRgba(255, 0, 0, 255))
            ++red;
    // Width 2 stipple 0x1111: one lit pixel in four along the line, fully opaque.
    EXPECT_GE(red, 8);
    EXPECT_LE(red, 14);
    // The cross is centred on (0, -10): three pixels out is lit on both arms, six pixels out is
    // already clear.
    EXPECT_EQ(image.pixel(canvas.imagePoint(3, -10)), qRgba(0, 255, 0, 255));
    EXPECT_EQ(image.pixel(canvas.imagePoint(0, -13)), qRgba(0, 255, 0, 255));
    EXPECT_EQ(image.pixel(canvas.imagePoint(6, -10)), 0u);
}
