/*
 * Checks the overlay's controls: where docking and parents put them, which of them get mouse
 * events, how they are linked and deleted, and which pixels they draw. Tests build a tree of
 * controls under a Panel and call ChangeScreenSize once the controls are in place, so that
 * positions are settled before the mouse calls or ExecuteGLThread. Results are read from the
 * events the Panel records, from the controls' own state, or from a canvas read back from GL.
 * Layout, input and tree tests run without the GL fixture; the drawing tests use it.
 */
#include <GL/glew.h>

#include "playback/overlay/openglui.h"

#include "playback/opengl/opengltexture.h"
#include "support/gltest.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace KvOpenGLUI;

namespace {
// Records the events the controls send.
class Panel : public UIManager {
public:
    void EventLisner(Control* control, EventMsg message) override
    {
        // Kept in order of arrival, so tests can check both the sequence and the count.
        events.emplace_back(control, message);
    }
    void Update() override { ++updates; }

    template <class T>
    T* add(float x, float y, float w, float h, Control* parent = nullptr)
    {
        // Not freed here: a control goes with its parent, unless its deletable flag has been
        // cleared.
        auto* c = new T;
        // The arguments are floats but positions and sizes are whole pixels; any fraction is
        // dropped.
        c->SetPosition(static_cast<int>(x), static_cast<int>(y));
        c->SetSize(static_cast<int>(w), static_cast<int>(h));
        (parent ? parent : root)->AddChild(c);
        return c;
    }

    std::vector<std::pair<Control*, EventMsg>> events;
    int updates = 0;
};
} // namespace

TEST(OpenGLUI, DockingRefersToTheScreenAndTheParent)
{
    Panel panel;
    auto* corner = panel.add<Frame>(0, 0, 100, 20);
    corner->dock = Control::DockBottomRight;
    corner->SetOffset(-4, -4);
    auto* top = panel.add<Frame>(30, 50, 10, 10);
    top->dock = Control::DockTop;
    auto* bottom = panel.add<Frame>(30, 50, 10, 10);
    bottom->dock = Control::DockBottom;
    auto* child = panel.add<Button>(5, 6, 10, 10, top);
    auto* docked = panel.add<Button>(5, 6, 10, 10, top);
    docked->dock = Control::DockBottom;
    panel.ChangeScreenSize(800, 600);

    // Across, 800 - 100 - 4 is 696 and docking right takes off one more, giving 695. Down there is
    // no such extra pixel: 600 - 20 - 4 = 576.
    EXPECT_EQ(corner->absolutePosition, KvVector2(695, 576));
    EXPECT_EQ(top->absolutePosition, KvVector2(30, 0));
    EXPECT_EQ(bottom->absolutePosition, KvVector2(30, 590));
    // The parent is docked to (30, 0), so the child's (5, 6) lands at (35, 6).
    EXPECT_EQ(child->absolutePosition, KvVector2(35, 6));
    // A nested control docks to the screen, then moves by its parent.
    EXPECT_EQ(docked->absolutePosition, KvVector2(35, 590));

    // Hidden, the control docks as if it had no size and takes no input.
    corner->visible = false;
    // Positions are worked out again here without a new ChangeScreenSize. With size 0 the corner
    // moves to 800 - 4 - 1 = 795 and 600 - 4 = 596.
    panel.ExecuteMainThread();
    EXPECT_EQ(panel.updates, 1);
    EXPECT_EQ(corner->absolutePosition, KvVector2(795, 596));
    // The point lies just right of and below the hidden control's position, where it would be hit
    // if its 100x20 size still counted.
    EXPECT_FALSE(panel.MouseDown(797, 598));

    // Descendants come before their controls, siblings in order, the root last.
    EXPECT_EQ(panel.hitList, (std::list<Control*>{corner, child, docked, top, bottom, panel.root}));
}

TEST(OpenGLUI, EdgesMissAndTheInnermostControlTakesThePress)
{
    Panel panel;
    auto* frame = panel.add<Frame>(10, 10, 100, 50);
    auto* button = panel.add<Button>(20, 10, 30, 20, frame); // at (30, 20) to (60, 40)
    panel.ChangeScreenSize(800, 600);

    struct Case {
        int x, y;
        Control* taker;
    };
    // The frame runs from (10, 10) to (110, 60), and a point on an edge is outside. So x = 10 and
    // x = 110 miss everything while 11 hits, and points on the button's edges, such as (30, 30)
    // and (45, 20), fall through to the frame behind it.
    for (const Case c : {Case{30, 30, frame}, Case{31, 30, button}, Case{59, 39, button},
                         Case{60, 30, frame}, Case{45, 20, frame}, Case{10, 30, nullptr},
                         Case{11, 11, frame}, Case{110, 30, nullptr}}) {
        panel.events.clear();
        const bool taken = panel.MouseDown(c.x, c.y);
        panel.MouseUp(c.x, c.y); // frames take no release
        EXPECT_EQ(taken, c.taker != nullptr) << c.x << "," << c.y;
        if (c.taker) {
            ASSERT_GE(panel.events.size(), 1u);
            EXPECT_EQ(panel.events[0], std::make_pair(c.taker, EventPress)) << c.x << "," << c.y;
            // A button records the press and the release, a frame just the press.
            EXPECT_EQ(panel.events.size(), c.taker == button ? 2u : 1u);
        } else {
            EXPECT_TRUE(panel.events.empty());
        }
    }
}

TEST(OpenGLUI, AMoveReachesEveryControlUnderThePointer)
{
    Panel panel;
    auto* a = panel.add<Button>(0, 0, 50, 50);
    auto* b = panel.add<Button>(20, 20, 50, 50);
    auto* c = panel.add<Button>(200, 200, 10, 10);
    panel.ChangeScreenSize(800, 600);
    // The point is inside both a, which ends at 50, and b, which starts at 20. Unlike a press, a
    // move does not stop at the first control that takes it; c lies elsewhere and gets no event.
    panel.MouseMove(30, 30);
    EXPECT_EQ(panel.events, (std::vector<std::pair<Control*, EventMsg>>{{a, EventMove}, {b, EventMove}}));
    EXPECT_EQ(a->hoverState, 1);
    EXPECT_EQ(b->hoverState, 1);
    EXPECT_EQ(c->hoverState, 0);
}

TEST(OpenGLUI, ButtonsToggleAndShowThePressOnlyWhileInside)
{
    Panel panel;
    auto* toggle = panel.add<Button>(0, 0, 20, 20);
    toggle->toggleable = true;
    auto* push = panel.add<Button>(100, 0, 20, 20);
    push->pressable = true;
    panel.ChangeScreenSize(800, 600);

    panel.MouseMove(10, 10);
    panel.MouseDown(10, 10);
    panel.MouseUp(10, 10);
    EXPECT_EQ(toggle->toggleState, 1);
    panel.MouseDown(10, 10);
    panel.MouseUp(10, 10);
    EXPECT_EQ(toggle->toggleState, 0);
    EXPECT_EQ(toggle->hoverState, 1); // the hover face shows again
    toggle->SetToggleState(7);
    panel.MouseDown(10, 10);
    // The value 7 is neither toggle state; the press leaves 1, as it does from 0. No release has
    // come yet, so it is the press that toggles.
    EXPECT_EQ(toggle->toggleState, 1);

    // Press, move out while held, move back, move out and release outside.
    panel.events.clear();
    EXPECT_TRUE(panel.MouseDown(110, 10));
    EXPECT_EQ(push->pressState, 1);
    // pressed records that the button is being held, while pressState follows the pointer: it
    // drops to 0 outside and returns to 1 inside, with pressed unchanged.
    EXPECT_TRUE(push->pressed);
    panel.MouseMove(150, 10);
    EXPECT_EQ(push->pressState, 0);
    EXPECT_TRUE(push->pressed);
    panel.MouseMove(105, 5);
    EXPECT_EQ(push->pressState, 1);
    panel.MouseMove(150, 10);
    // Letting go outside clears the hold but must not send EventRelease, so a press can be
    // abandoned by moving away.
    panel.MouseUp(150, 10);
    EXPECT_FALSE(push->pressed);
    EXPECT_EQ(push->pressState, 0);
    for (const auto& [control, message] : panel.events)
        EXPECT_NE(message, EventRelease);
    EXPECT_EQ(panel.events.front(), std::make_pair(static_cast<Control*>(push), EventPress));
}

TEST(OpenGLUI, LabelsKeepAtMost255Characters)
{
    Label label;
    const std::wstring fits(255, L'x');
    label.SetText(fits.c_str());
    EXPECT_EQ(std::wstring(label.Text()), fits);
    const std::wstring longer = std::wstring(300, L'y');
    label.SetText(longer.c_str());
    // Text of 300 characters is cut to its first 255, while exactly 255 are kept whole. A null
    // pointer empties the label and does not leave the old text.
    EXPECT_EQ(std::wstring(label.Text()), std::wstring(255, L'y'));
    label.SetText(nullptr);
    EXPECT_EQ(std::wstring(label.Text()), L"");
}

TEST(OpenGLUI, ControlsLeaveTheirParentsAndTakeTheirChildrenAlong)
{
    // The counter is static and shared by every control made earlier in the process, so ids are
    // compared with its value at the start and not with fixed numbers.
    const uint64_t before = treeitem_uid::m_tree_item_uid;
    Panel panel;
    auto* frame = panel.add<Frame>(0, 0, 10, 10);
    auto* first = panel.add<Button>(0, 0, 1, 1, frame);
    auto* second = panel.add<Button>(0, 0, 1, 1, frame);
    auto* third = panel.add<Label>(0, 0, 1, 1, frame);
    // Ids follow the order of creation: the panel's root is 1 past the start, the frame 2, then
    // the three children 3, 4 and 5.
    EXPECT_EQ(panel.root->uid, before + 1);
    EXPECT_EQ(first->uid, before + 3);
    EXPECT_EQ(third->uid, before + 5);
    EXPECT_EQ(frame->childCount, 3);

    // Deleting a control unlinks it from its siblings and lowers the parent's count. This one is
    // the head of the list and third is its tail, so both ends are tried.
    delete first;
    EXPECT_EQ(frame->firstChild, second);
    EXPECT_EQ(second->previous, nullptr);
    EXPECT_EQ(frame->childCount, 2);
    delete third;
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(frame->childCount, 1);

    // A control that is not deletable survives its parent, unlinked.
    auto* keep = panel.add<Button>(0, 0, 1, 1, frame);
    keep->deletable = false;
    delete frame;
    EXPECT_EQ(keep->parent, nullptr);
    EXPECT_EQ(panel.root->firstChild, nullptr);
    // With no parent left to delete it, the control has to be deleted here.
    delete keep;
}

namespace {
class OpenGLUIDraw : public kvtest::GlTest {};
} // namespace

TEST_F(OpenGLUIDraw, FramesAndFacesDrawInScreenPixels)
{
    // A 16x16 image: its left half red, its right half blue.
    QImage image(16, 16, QImage::Format_RGBA8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, x < 8 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 255));

    Panel panel;
    auto* frame = panel.add<Frame>(4, 4, 40, 20);
    frame->fillColor = KvTColor<float>(0, 1, 0, 1);
    frame->outlineWidth = 0;
    auto* button = panel.add<Button>(10, 40, 16, 16);
    KvLoTexture* record = panel.AddTexture(&image);
    // Adding the same image twice gives the same record, which all the button's faces can then
    // share.
    EXPECT_EQ(panel.AddTexture(&image), record);
    for (glDrawingObject& face : button->faces) {
        face.texture = record;
        // A white tint leaves the texture's own colours unchanged, so the checks can expect pure
        // red and blue.
        face.tint = KvTColor<float>(1, 1, 1, 1);
        face.background = KvTColor<float>(0, 0, 0, 1);
    }
    // The rectangle is x, y, width and height in image pixels: columns 8 to 15 over all 16 rows.
    button->faces[Button::FaceNormal].source = KvTRect<int>(8, 0, 8, 16); // the blue half
    button->faces[Button::FaceHover].source = KvTRect<int>(0, 0, 8, 16);  // the red half
    button->hoverOutlineWidth = 1;
    button->hoverOutlineColor = KvTColor<float>(1, 1, 0, 1);
    panel.ChangeScreenSize(64, 64);

    kvtest::GlCanvas canvas(QSize(64, 64));
    // The first draw also loads the record's texture, in group 1, so deleting the textures of
    // group 0 leaves it alone.
    panel.ExecuteGLThread(64, 64);
    EXPECT_TRUE(record->loaded);
    ASSERT_NE(record->texture, nullptr);
    EXPECT_EQ(record->texture->getGroup(), 1);
    QImage shot = canvas.readBack();
    // The canvas image is top row first, as the screen is: (x, y) is pixel (x, y).
    EXPECT_EQ(shot.pixel(20, 10), qRgba(0, 255, 0, 255));
    EXPECT_EQ(shot.pixel(2, 10), qRgba(0, 0, 0, 0));
    EXPECT_EQ(shot.pixel(18, 48), qRgba(0, 0, 255, 255));

    // Hovering alone switches the button to its hover face, so the same pixel turns from blue to
    // red.
    panel.MouseMove(18, 48);
    canvas.clear();
    panel.ExecuteGLThread(64, 64);
    shot = canvas.readBack();
    EXPECT_EQ(shot.pixel(18, 48), qRgba(255, 0, 0, 255));
    // The hover outline runs along the edge x = 10, between pixel columns 9 and 10.
    EXPECT_TRUE(shot.pixel(9, 48) == qRgba(255, 255, 0, 255) ||
                shot.pixel(10, 48) == qRgba(255, 255, 0, 255));
    // One column further in the face shows again, so the outline is no wider than asked.
    EXPECT_EQ(shot.pixel(11, 48), qRgba(255, 0, 0, 255));

    // A hidden frame draws as an empty rectangle.
    frame->visible = false;
    canvas.clear();
    panel.ExecuteGLThread(64, 64);
    EXPECT_EQ(canvas.readBack().pixel(20, 10), qRgba(0, 0, 0, 0));
    // Drawing may leave these on; turning them off keeps that state from later drawing.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

TEST_F(OpenGLUIDraw, AFrameOfOutlineWidthZeroDrawsNoOutlineAndLeavesNoError)
{
    Panel panel;
    auto* frame = panel.add<Frame>(4, 4, 40, 20);
    frame->fillColor = KvTColor<float>(0, 1, 0, 1);
    frame->outlineColor = KvTColor<float>(1, 0, 0, 1);
    // glLineWidth rejects a width of 0 with an error and keeps the old width, so a zero outline
    // has to be skipped and not passed on to GL.
    frame->outlineWidth = 0;
    panel.ChangeScreenSize(64, 64);

    kvtest::GlCanvas canvas(QSize(64, 64));
    // A wide line is set beforehand, so an outline drawn by mistake with the leftover width would
    // show clearly in red.
    glLineWidth(3);
    // GL may hold several error flags and each call returns and clears one, so they are drained
    // until none is left.
    while (glGetError() != GL_NO_ERROR) {
    }
    panel.ExecuteGLThread(64, 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const QImage shot = canvas.readBack();
    // No red anywhere: neither along the frame's edges nor at the line width left before.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_NE(qRed(shot.pixel(x, y)), 255) << x << ", " << y;
    EXPECT_EQ(shot.pixel(20, 10), qRgba(0, 255, 0, 255));
    glLineWidth(1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

TEST_F(OpenGLUIDraw, LabelsDrawUprightInScreenPixels)
{
    KvOpenGLFont font("");
    font.Rebuild();
    const QImage glyphs = QImage(":LayoutUI/GLFont").convertToFormat(QImage::Format_RGBA8888);
    Panel panel;
    // The label has size 0, which does not keep its text from being drawn.
    auto* label = panel.add<Label>(0, 20, 0, 0);
    label->SetText(L"A");
    label->textColor = KvTColor<float>(1, 1, 1, 1);
    panel.ChangeScreenSize(32, 32);
    kvtest::GlCanvas canvas(QSize(32, 32));
    panel.ExecuteGLThread(32, 32);
    const QImage shot = canvas.readBack();
    // One advance right of (0, 20): the cell spans x 4 to 12 and y 12 to 28, top row first.
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inCell = x >= 4 && x < 12 && y >= 12 && y < 28;
            // The cell of A starts at (8, 32) in the glyph image: canvas pixel (4, 12) is compared
            // with texel (8, 32), and (11, 27) with (15, 47). Rows run the same way in both, so a
            // glyph drawn upside down fails.
            const bool want = inCell && qAlpha(glyphs.pixel(8 + x - 4, 32 + y - 12)) != 0;
            ASSERT_EQ(shot.pixel(x, y), want ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0))
                << x << "," << y;
            lit += want;
        }
    // Had the glyph cell been empty, the loop would pass on a blank canvas; this count rules that
    // out.
    EXPECT_GT(lit, 10);
    EXPECT_FALSE(label->font.flip);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}
