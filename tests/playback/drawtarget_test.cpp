/*
 * Checks what the draw target answers when none is registered, and which buffer each part picks
 * while a state is drawn. KvSetDrawTarget swaps in a recording target and returns the one before;
 * the drawing then calls its attach methods, and the recorded order is compared with the expected
 * one. The drawing tests also change global view options, which they put back at the end.
 */
#include <GL/glew.h>

#include "model/options/option.h"
#include "model/part/partvalueshape.h"
#include "playback/drawtarget.h"

#include "drawtestsupport.h"
#include "statetestsupport.h"
#include "support/gltest.h"

#include <string>
#include <vector>

using statetest::Scene;
using K = KvAttributeKind;

namespace {

// Attaches nothing and just logs the requests in order. The scale differs in x and y so that
// swapped axes would show, and getAlphaBufferScale is left to the interface's own version.
class RecordingTarget : public IKvDrawTarget {
public:
    void attachColorBuffer() override { calls.push_back("colour"); }
    void attachAlphaBuffer() override { calls.push_back("alpha"); }
    unsigned getColorBufferName() const override { return colourName; }
    unsigned getAlphaBufferName() const override { return alphaName; }
    KvVector2 getColorBufferScale() const override { return KvVector2(0.5f, 0.25f); }
    bool IsPreviewMode() const override { return true; }

    std::vector<std::string> calls;
    // Texture names handed to the drawing code. They start at 0, the name the default target gives
    // when there is no buffer.
    unsigned colourName = 0;
    unsigned alphaName = 0;
};

class DrawTargetDraw : public kvtest::GlTest {};

} // namespace

TEST(DrawTarget, WithoutARegisteredTargetThereAreNoBuffers)
{
    // KvDrawTarget() returns a reference even with nothing registered, so callers can attach and
    // ask without testing for a target first.
    IKvDrawTarget& target = KvDrawTarget();
    target.attachColorBuffer();
    target.attachAlphaBuffer();
    EXPECT_EQ(target.getColorBufferName(), 0u);
    EXPECT_EQ(target.getAlphaBufferName(), 0u);
    EXPECT_EQ(target.getColorBufferScale(), KvVector2(1, 1));
    EXPECT_EQ(target.getAlphaBufferScale(), KvVector2(1, 1));
    EXPECT_FALSE(target.IsPreviewMode());

    RecordingTarget recording;
    // The setter returns the target it replaces. Handing that value back restores the earlier
    // state, and the second call returns the recording target in turn.
    IKvDrawTarget* previous = KvSetDrawTarget(&recording);
    EXPECT_EQ(&KvDrawTarget(), &recording);
    EXPECT_TRUE(KvDrawTarget().IsPreviewMode());
    EXPECT_EQ(KvSetDrawTarget(previous), &recording);
    EXPECT_FALSE(KvDrawTarget().IsPreviewMode());
}

TEST_F(DrawTargetDraw, SoftMasksGoToTheAlphaBufferAndShadersSampleTheColourBuffer)
{
    // Declared outside the block below, so the cell still exists while the scene whose keys refer
    // to it is destroyed.
    drawtest::TexturedMap map;
    KvCell* whole = map.cell("whole", KvPoint2(0, 0), KvPoint2(64, 64));
    KvOption* option = KvOption::getInstance();
    const bool disp = option->layoutViewSettings.maskDisp;
    option->layoutViewSettings.maskDisp = true;
    {
        Scene s;
        KvPart* soft = s.add("soft", KvPartType::mask);
        soft->maskParams.isSoftMask = true;
        s.show(soft);
        s.key(s.walk, soft, K::CELL, 0, KvCellAnime(whole));
        KvPart* p = s.add("p");
        s.show(p);
        s.key(s.walk, p, K::CELL, 0, KvCellAnime(whole));
        KvAnimeState& state = s.play();
        state.update();

        RecordingTarget target;
        GLuint names[2];
        // The textures get no pixels: the test needs just two distinct names that it can find
        // again in the GL bindings.
        glGenTextures(2, names);
        target.colourName = names[0];
        target.alphaName = names[1];
        // The target is declared before the scope object that registers it, and so is destroyed
        // after it.
        statetest::SlotScope<IKvDrawTarget> scope(KvSetDrawTarget, &target);
        drawtest::capture(state, 64, 64);
        // Every shown part picks its buffer, the root first; the soft mask before its mask
        // draw and again after it; the part draws into the colour buffer.
        EXPECT_EQ(target.calls,
                  (std::vector<std::string>{"colour", "alpha", "alpha", "colour"}));
        // The flag reflects the part's last pick: the soft mask ended in the alpha buffer, the
        // plain part in the colour buffer.
        EXPECT_TRUE(state.partState(soft)->toAlphaBuffer);
        EXPECT_FALSE(state.partState(p)->toAlphaBuffer);

        // Units 1 and 2 keep the buffers the last part's shader read, with the scale.
        GLint bound = 0;
        // Both queries below answer for the active unit, so unit 1 has to be selected before its
        // binding and texture matrix are read.
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        float matrix[16];
        glGetFloatv(GL_TEXTURE_MATRIX, matrix);
        EXPECT_EQ(GLuint(bound), names[0]);
        // GL matrices are stored by column, so elements 0 and 5 are the x and y scale, 0.5 and
        // 0.25 from the recording target.
        EXPECT_FLOAT_EQ(matrix[0], 0.5f);
        EXPECT_FLOAT_EQ(matrix[5], 0.25f);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE2);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), names[1]);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Unit 0 is the one GL starts with, so code that runs later finds the usual unit active.
        glActiveTexture(GL_TEXTURE0);
        glDeleteTextures(2, names);
    }
    option->layoutViewSettings.maskDisp = disp;
}

TEST_F(DrawTargetDraw, AShapeMaskWritesItsMaskPassIntoTheColourBuffer)
{
    KvOption* option = KvOption::getInstance();
    const bool disp = option->layoutViewSettings.maskDisp;
    const bool outline = option->layoutViewSettings.showOutline;
    option->layoutViewSettings.maskDisp = true;
    option->layoutViewSettings.showOutline = false;
    {
        Scene s;
        KvPart* shape = s.add("shape", KvPartType::shape);
        auto* value = new KvPartValueShape;
        // The part's type stays shape and its value carries the mask mark, which lets the test
        // tell the type apart from the mark.
        value->setMask(true);
        shape->partValue = value;
        shape->maskParams.isSoftMask = true;
        shape->writeMask = true;
        s.show(shape);
        KvAnimeState& state = s.play();
        state.update();

        RecordingTarget target;
        statetest::SlotScope<IKvDrawTarget> scope(KvSetDrawTarget, &target);
        drawtest::capture(state, 64, 64);
        // The root; the shape's mask draw and its own place in the alpha buffer; only a mask
        // part writes its mask pass there, a shape marked as a mask into the colour buffer.
        EXPECT_EQ(target.calls,
                  (std::vector<std::string>{"colour", "alpha", "alpha", "colour"}));
        // The recorded list equals the one in the soft mask test, but there the last "colour" came
        // from another part. Here it is the shape's own mask pass, and the flag shows it: false,
        // although isSoftMask is set.
        EXPECT_FALSE(state.partState(shape)->toAlphaBuffer);
    }
    option->layoutViewSettings.maskDisp = disp;
    option->layoutViewSettings.showOutline = outline;
}
