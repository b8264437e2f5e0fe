// The canvas core's mouse and key handlers on the fixture pack's played walk animation: the
// press tests and handles, the drag threshold, the attribute drags with their snapping, locks
// and commits, and the arrow-key runs, each checked in the model's keys and undo history.

#include "canvasmodel.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "gui/commands/gui.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/mesh/meshpart.h"
#include "views/canvas/layoutattributechange.h"
#include "views/canvas/layoutcalc.h"
#include "views/canvas/layoutfunc.h"
#include "views/canvas/layoutruler.h"

#include <gtest/gtest.h>

#include <cmath>

using canvastest::CurrentCore;
using canvastest::ViewSettingsScope;
using canvastest::PlayedPack;
using canvastest::TimeLinePort;
using K = KvAttributeKind;
using namespace LayoutValue;

namespace {

// The values match Qt's modifier flags and key codes, kept as plain unsigned because the core's
// handlers take them so.
constexpr unsigned kShift = 0x02000000, kControl = 0x04000000, kAlt = 0x08000000;
constexpr unsigned kRight = 0x01000014, kLeft = 0x01000012, kShiftKey = 0x01000020;

// Drives the canvas core without a window: tests call its mouse and key handlers directly and read
// the outcome from the keys, the undo stack and the played states. Three layers must be kept
// apart. The model holds the keys, the controller's states are evaluated from it, and the hit-test
// list is built for those states. After an undo or a direct change of keys a test therefore calls
// refresh before it presses again.
class CanvasInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything below needs the loaded pack, so a failure ends the set-up here.
        ASSERT_TRUE(p.pack.loaded);
        // Shown by keys, so that evaluating a state again keeps it shown.
        KvTAttrValue<bool> shown(false);
        for (const char* name : {"root", "body", "arm", "bone", "skin"})
            p.animation->createPartAnime(p.part(name), -1)->addKeyframeNonUndo(K::HIDE, 0, &shown);
        core().Rebuild(p.animation);
        core().setTargetScreeenSize(800, 600);
        // At zoom 100 with the camera at the origin one world unit is one screen pixel, which the
        // distances in most of the tests rely on.
        core().GetCamera().ZoomSetup(100);
        core().GetCamera().setCameraPos(0, 0);
        refresh();
    }
    // The played states anew from the model, every part shown, and the hit-test list.
    void refresh()
    {
        // The order matters: update evaluates the states again and can overwrite the hide flags,
        // so these are cleared after it, and the hit-test list is made last, from the states as
        // they then stand.
        p.controller->update();
        KvAnimeState* played = p.controller->animeState();
        for (int i = 0; i < played->partCount; ++i)
            played->partStateAt(i)->hide = false;
        core().MakeHitTestList();
    }
    LayoutCore& core() { return c.core; }
    LayoutMode& mode() { return core().GetMode(); }
    // Taken before and after a gesture to see how many undo entries it added.
    size_t steps() const { return p.pack.buffer()->undoStack().size(); }
    // The value at frame 0 (NAN without keys of the kind).
    float keyValue(const char* name, K kind) const
    {
        const KvPartAnime* anime = p.animation->anime(p.part(name));
        if (!anime || !anime->hasKeyframe(kind))
            return NAN;
        // NAN sets a missing key apart from a key of value 0. It compares unequal to everything,
        // itself included, so tests ask with std::isnan.
        float v = NAN;
        anime->keyframes(kind)->value(0, &v);
        return v;
    }
    void select(std::initializer_list<const char*> names)
    {
        bool first = true;
        for (const char* name : names) {
            // The second argument is false only on the first pass, so the first name replaces the
            // selection and the later ones add to it.
            core().changePartSelection(p.part(name), !first);
            first = false;
        }
        refresh();
    }
    KvVector2 screenOf(const KvVector2& world)
    {
        // World y points up and screen y points down, so a move of +20 on screen is -20 in the
        // world.
        return core().GetCamera().WorldPosToScreenPos(world.x, world.y);
    }
    KvVector2 screenOfPart(const char* name)
    {
        const KvVector3 w = p.state(name)->layoutPos();
        return screenOf({w.x, w.y});
    }
    // Press, a move that starts the drag, the moves given, and the release at the last one.
    void drag(KvVector2 from, std::initializer_list<KvVector2> moves, unsigned modifiers = 0)
    {
        // The modifiers are the same for press, moves and release. With no moves given, the
        // release lands on the press point.
        core().recvMouseDownEvent(MouseLeft, from.x, from.y, modifiers);
        KvVector2 last = from;
        for (const KvVector2& m : moves) {
            core().recvMouseMoveEvent(m.x, m.y, modifiers);
            last = m;
        }
        core().recvMouseUpEvent(MouseLeft, last.x, last.y, modifiers);
    }
    void key(unsigned code, bool down, unsigned modifiers = 0)
    {
        // The handlers take the code by reference and set it to 0 when they consume the key, so
        // they get a copy.
        unsigned k = code;
        if (down)
            core().recvKeyDownEvent(k, modifiers);
        else
            core().recvKeyUpEvent(k, modifiers);
    }

    PlayedPack p;
    CurrentCore c;
    // Takes the place of the editor's views and holds the list of selected parts in its tree
    // member, which tests read and sometimes fill themselves.
    TimeLinePort port;
    // Declared after port, whose address it holds, so that it is destroyed first.
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> views{&KvSetEditorViewPort, &port};
    ViewSettingsScope settings;
};

} // namespace

TEST_F(CanvasInput, ADragStartsPastFourPixelsAndCommitsTheMoveFromThereAsOneStep)
{
    select({"body"});
    const KvVector2 at = screenOfPart("body");
    // Whole pixels, so that adding 4.0 is exact and falls on the threshold itself. The point lies
    // about two pixels left of the part's position.
    const float x0 = std::floor(at.x) - 2, y0 = std::floor(at.y);
    const float posX = keyValue("body", K::POSX);
    // There is no POSY key at first, so the drag has to create one and undo has to remove it
    // again.
    ASSERT_TRUE(std::isnan(keyValue("body", K::POSY)));
    const size_t before = steps();

    core().recvMouseDownEvent(MouseLeft, x0, y0, 0);
    ASSERT_EQ(mode().getDragState(), OperateMove);
    core().recvMouseMoveEvent(x0 + 4.0f, y0, 0);
    EXPECT_FALSE(core().isDragStarted()) << "4.0 pixels is not yet a drag";
    core().recvMouseMoveEvent(x0 + 4.1f, y0, 0);
    EXPECT_TRUE(core().isDragStarted());
    // The origin is the point where the drag began, x0 + 4.1. The later move to x0 + 34.1
    // therefore counts 30, and the part does not jump by the first four pixels.
    EXPECT_FLOAT_EQ(mode().getDragNow()->getDiffPosX(), 0) << "measured from where it started";
    core().recvMouseMoveEvent(x0 + 34.1f, y0 + 20, 0);
    EXPECT_FLOAT_EQ(mode().getDragNow()->getDiffPosX(), 30);
    EXPECT_FLOAT_EQ(mode().getDragNow()->getDiffPosY(), -20);
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX) << "nothing written while dragging";
    core().recvMouseUpEvent(MouseLeft, x0 + 34.1f, y0 + 20, 0);

    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX + 30);
    // The part had no y value of its own, so the new key holds just the movement.
    EXPECT_FLOAT_EQ(keyValue("body", K::POSY), -20);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(mode().getDragState(), OperateNone);
    ASSERT_TRUE(p.pack.buffer()->undo());
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX);
    EXPECT_TRUE(std::isnan(keyValue("body", K::POSY)));

    // A press that never goes past the threshold writes nothing.
    refresh();
    // The undo brought the history back to the count taken at the start, and a press that moves
    // only 3 pixels must not add to it.
    drag({x0, y0}, {{x0 + 3, y0}});
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX);
    EXPECT_EQ(steps(), before);
}

TEST_F(CanvasInput, ControlClickingTheOnlySelectedPartLeavesNoSelectionAndARightPressKeepsIt)
{
    select({"body"});
    const KvVector2 at = screenOfPart("body");
    const KvVector2 world = core().GetCamera().ScreenPosToWorldPos(at.x, at.y);
    // The part on top at that point need not be body, so the test takes whichever one the hit test
    // returns and makes it the whole selection.
    KvPart* under = core().getPartAtPoint(world, nullptr, 0, nullptr);
    ASSERT_TRUE(under);
    core().changePartSelection(under, false);
    refresh();

    // Right presses anywhere select nothing.
    for (KvVector2 where : {at, KvVector2(5, 5)}) {
        // One press lies on the part and one on a far corner of the canvas. Both must leave the
        // port's list and the core's current part as they are.
        core().recvMouseDownEvent(MouseRight, where.x, where.y, 0);
        core().recvMouseUpEvent(MouseRight, where.x, where.y, 0);
        EXPECT_EQ(port.tree, std::list<KvPart*>{under});
        EXPECT_EQ(core().GetCurrentPart(), under);
    }

    // Control toggles the pressed part. As it was the only one selected, the selection ends empty
    // and no part stays current.
    core().recvMouseDownEvent(MouseLeft, at.x, at.y, kControl);
    core().recvMouseUpEvent(MouseLeft, at.x, at.y, kControl);
    EXPECT_TRUE(port.tree.empty());
    EXPECT_EQ(core().GetCurrentPart(), nullptr);
    EXPECT_TRUE(core().GetSelecter().selectedParts.empty());
}

TEST_F(CanvasInput, AMiddlePressPansOverAPartAndRecordsNothing)
{
    select({"body"});
    const KvVector2 at = screenOfPart("body");
    const size_t before = steps();
    const float posX = keyValue("body", K::POSX);
    // A left press close to this point starts a move of the part; the middle button pans instead,
    // whatever lies below it.
    core().recvMouseDownEvent(MouseMiddle, at.x, at.y, 0);
    EXPECT_EQ(mode().getDragState(), OperateHandScroll);
    // Measured from where the drag started, 5 pixels on.
    core().recvMouseMoveEvent(at.x + 5, at.y, 0);
    core().recvMouseMoveEvent(at.x + 55, at.y + 30, 0);
    core().recvMouseUpEvent(MouseMiddle, at.x + 55, at.y + 30, 0);
    // Counted from the start of the drag, the pointer went 50 right and 30 down. The camera goes
    // the opposite way so that the scene follows the pointer: -50 in x and, with world y upwards,
    // +30 in y.
    EXPECT_EQ(core().GetCamera().getCameraPos(), KvVector2(-50, 30));
    EXPECT_EQ(mode().getDragState(), OperateNone);
    EXPECT_EQ(steps(), before);
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX);
    EXPECT_EQ(port.tree, std::list<KvPart*>{p.part("body")});
}

TEST_F(CanvasInput, GridSnappingTruncatesTowardsZeroAndGuidelinesSnapWithinEightPixels)
{
    settings.settings().snapToGrid = true;
    p.animation->settings.gridSize = 16;
    // 40 / 16 is 2.5, cut to 2, which gives 32, and -40 gives -32 in the same way. Rounding down
    // would have given -48 there.
    for (auto [in, out] : {std::pair{40.0f, 32.0f}, {-40.0f, -32.0f}, {15.9f, 0.0f}})
        EXPECT_FLOAT_EQ(LayoutAttributeChange::GridSnapCheck(in), out) << in;

    // Through a drag: the body at x 12.25 moved by +28 or -52 lands on 32 or -32.
    select({"body"});
    const float posX = keyValue("body", K::POSX);
    ASSERT_FLOAT_EQ(posX, 12.25f);
    const KvVector2 at = screenOfPart("body");
    const float x0 = std::floor(at.x) - 2, y0 = std::floor(at.y);
    // 12.25 + 28 is 40.25 and lands on 32; 12.25 - 52 is -39.75 and lands on -32. It is the
    // resulting position that is snapped, not the distance moved.
    for (auto [by, lands] : {std::pair{28.0f, 32.0f}, {-52.0f, -32.0f}}) {
        refresh();
        // The first 5 pixels only start the drag, so the part moves by exactly the second amount.
        drag({x0, y0}, {{x0 + 5, y0}, {x0 + 5 + by, y0}});
        EXPECT_FLOAT_EQ(keyValue("body", K::POSX), lands) << by;
        ASSERT_TRUE(p.pack.buffer()->undo());
    }
    settings.settings().snapToGrid = false;

    settings.settings().snapToGuideline = true;
    LayoutRuler ruler;
    ruler.AddGuideline(2, 108); // vertical: snaps x
    ruler.AddGuideline(1, 209); // horizontal: snaps y
    LayoutCamera& camera = core().GetCamera();
    // zoom is in percent. v is a world coordinate, read as y when isY is set and as x otherwise.
    struct Row {
        float zoom, v;
        bool isY;
        float expected;
    };
    const Row rows[] = {
        {100, 100, false, 108}, // 8 pixels: snaps
        {100, 200, true, 200},  // 9 pixels: does not
        {100, 201, true, 209},
        {200, 104, false, 108}, // 4 world units are 8 pixels at 200 %
        {200, 103, false, 103},
        {100, 108, true, 108},  // only guidelines of its own direction
    };
    for (const Row& row : rows) {
        // The reach of 8 is measured in screen pixels, so the zoom must be set before each check:
        // a higher zoom shortens the reach in world units.
        camera.ZoomSetup(row.zoom);
        EXPECT_FLOAT_EQ(LayoutAttributeChange::GuidelineSnapCheck(row.v, row.isY, camera, ruler),
                        row.expected)
            << row.zoom << " " << row.v;
    }
    settings.settings().snapToGuideline = false;
    // With the setting off the value comes back as given, although the line at 108 is still there.
    EXPECT_FLOAT_EQ(LayoutAttributeChange::GuidelineSnapCheck(100, false, camera, ruler), 100);
}

TEST_F(CanvasInput, TheRotationHandleTurnsThePartAndShiftKeepsToStepsOfFifteenDegrees)
{
    select({"body"});
    const KvVector3 pivot = p.state("body")->layoutPos();
    ASSERT_FLOAT_EQ(p.state("body")->rotation.z, 0);
    // A point on the circle of the rotation handle, 68 pixels from the part's position. Angles run
    // anticlockwise from the x axis, because world y points up.
    auto around = [&](float degrees) {
        const float r = degrees * 3.14159265f / 180;
        return screenOf({pivot.x + 68 * std::cos(r), pivot.y + 68 * std::sin(r)});
    };
    struct Row {
        unsigned modifiers;
        float expected;
    };
    // Shift cuts the turn to whole steps of 15 degrees: 29.9 becomes 15 and not the nearer 30.
    // Without it the full 29.9 is written.
    for (const Row& row : {Row{kShift, 15.0f}, Row{0, 29.9f}}) {
        refresh();
        int hit = -1;
        const KvVector2 handle = around(0);
        // The handle is found at angle 0 because the part itself has no rotation, as asserted
        // above.
        EXPECT_TRUE(core().HitCheckClassicUI(handle.x, handle.y, &hit));
        EXPECT_EQ(hit, OperateRotate);
        const size_t before = steps();
        // The drag starts 5 degrees on; it turns by the 29.9 degrees after that.
        drag(handle, {around(5), around(20), around(34.9f)}, row.modifiers);
        EXPECT_NEAR(keyValue("body", K::ROTZ), row.expected, 0.01f) << row.modifiers;
        EXPECT_EQ(steps(), before + 1);
        // Without the undo the second row would start from a part already turned, with its handle
        // elsewhere.
        ASSERT_TRUE(p.pack.buffer()->undo());
    }
}

TEST_F(CanvasInput, ACornerHandleDraggedOntoTheCentreScalesToAThousandthAndAnEdgeOneAxis)
{
    select({"arm"});
    KvPartState* ps = p.state("arm");
    const KvVector3 centreWorld = ps->layoutPos();
    // A hit check far off the part finds nothing, but it fills in the handle positions that are
    // read next. Without it they would be those of an earlier check.
    core().HitCheckClassicUI(-1000, -1000, nullptr);
    const KvVector2* handles = mode().getDragStartVertices();
    KvVector2 centre;
    // The first four entries are the corners, so their mean is the centre. The entries after them
    // are edge handles, 5 being the one on the right edge.
    for (int i = 0; i < 4; ++i)
        centre = {centre.x + handles[i].x / 4, centre.y + handles[i].y / 4};
    ASSERT_GT(KvVector2::distance(handles[0], handles[2]), 40.0f) << "a part with a cell";
    (void)centreWorld;
    const float sx = ps->scale.x, sy = ps->scale.y;

    struct Row {
        int handle;
        float x, y;
    };
    // Handle 2 is a corner and scales both axes; handle 5 is an edge and scales x alone. On the
    // centre the factor would be 0, but it stops at 0.001, so the scale does not reach 0.
    for (const Row& row : {Row{2, 0.001f, 0.001f}, Row{5, 0.001f, 1}}) {
        refresh();
        const KvVector2 from = screenOf(handles[row.handle]);
        int hit = -1;
        ASSERT_TRUE(core().HitCheckClassicUI(from.x, from.y, &hit));
        ASSERT_EQ(hit, OperateScaleHandle);
        EXPECT_EQ(mode().getDragVertexNo(), row.handle);
        const KvVector2 to = screenOf(centre);
        // One move both starts the drag and ends it on the centre, and the scale still shrinks
        // fully. So for scaling the pointer's place counts, not the distance moved since the drag
        // began.
        drag(from, {to});
        EXPECT_NEAR(keyValue("arm", K::SCLX), sx * row.x, 1e-5f) << row.handle;
        // The edge drag may leave no SCLY key at all, in which case the scale the part had before
        // still holds.
        const float y = keyValue("arm", K::SCLY);
        EXPECT_NEAR(std::isnan(y) ? sy : y, sy * row.y, 1e-5f) << row.handle;
        ASSERT_TRUE(p.pack.buffer()->undo());
    }
}

TEST_F(CanvasInput, AParentAndItsSelectedChildMoveOnceThroughTheParentsKeysAlone)
{
    select({"body", "arm"});
    ASSERT_EQ(core().GetSelecter().selectedParts.size(), 2u);
    const float bodyX = keyValue("body", K::POSX);
    const KvVector3 armWas = p.state("arm")->layoutPos();
    // The middle of the group box, clear of its edge handles.
    const KvVector2 at = screenOf(core().groupCentre());
    const size_t before = steps();
    drag(at, {{at.x + 5, at.y}, {at.x + 45, at.y}});
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), bodyX + 40);
    // The arm follows the body through the hierarchy. With a key of its own as well it would move
    // twice, by 80 and not by 40.
    EXPECT_TRUE(std::isnan(keyValue("arm", K::POSX))) << "the child is not written";
    EXPECT_EQ(steps(), before + 1);
    refresh();
    EXPECT_FLOAT_EQ(p.state("arm")->layoutPos().x, armWas.x + 40) << "moved once, with its parent";
    EXPECT_EQ(port.tree, (std::list<KvPart*>{p.part("body"), p.part("arm")})) << "still both";
}

TEST_F(CanvasInput, LockedPartsAndNormalPartsUnderTheirLockNeverChange)
{
    // Three separate reasons to refuse a move: the part's own lock, the lock on normal parts and
    // the lock on translation. Each row turns on just one, which shows that the lock works by
    // itself.
    struct Row {
        bool locked, normalPartsLock, transLock;
    };
    for (const Row& row : {Row{true, false, false}, Row{false, true, false}, Row{false, false, true}}) {
        select({"body"});
        const float posX = keyValue("body", K::POSX);
        const KvVector2 at = screenOfPart("body");
        const float x0 = std::floor(at.x) - 2, y0 = std::floor(at.y);
        p.part("body")->locked = row.locked;
        settings.settings().normalPartsLock = row.normalPartsLock;
        settings.settings().transLock = row.transLock;
        core().recvMouseDownEvent(MouseLeft, x0, y0, 0);
        core().recvMouseMoveEvent(x0 + 10, y0, 0);
        core().recvMouseMoveEvent(x0 + 60, y0 + 10, 0);
        // The lock already holds during the drag and not only at the release, so the preview shows
        // no move that would then be dropped.
        EXPECT_FLOAT_EQ(mode().getDragNow()->getDiffPosX(), 0) << "no preview either";
        core().recvMouseUpEvent(MouseLeft, x0 + 60, y0 + 10, 0);
        EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX);
        EXPECT_TRUE(std::isnan(keyValue("body", K::POSY)));
        // The locks are cleared here because they outlast the pass, and the next row must meet its
        // own lock alone.
        p.part("body")->locked = false;
        settings.settings().normalPartsLock = false;
        settings.settings().transLock = false;
    }
}

TEST_F(CanvasInput, ASetupModeBoneDragChangesItsSettingAndUndoRestoresLengthAndRotation)
{
    // In setup mode a drag on a bone changes the length and rotation stored on the part itself, so
    // the test compares those fields and not keys.
    gController.getProject()->setSetupmode(true);
    KvPart* bone = p.part("bone");
    const float length = bone->boneLength, rotation = bone->boneRotation;
    ASSERT_GT(length, 20.0f);
    struct Row {
        float zoom;
        Operate state;
    };
    // The rotation handle stays 68 pixels out at either zoom, while the bone's tip lies at a fixed
    // world distance. Each row uses a zoom at which the hit test finds the handle it wants.
    for (const Row& row : {Row{100, OperateRotate}, Row{200, OperateBoneLength}}) {
        SCOPED_TRACE(row.zoom);
        core().GetCamera().ZoomSetup(row.zoom);
        select({"bone"});
        KvPartState* ps = p.state("bone");
        const float z = row.zoom / 100;
        // The first two matrix entries give the direction of the bone's x axis, along which both
        // the handle and the tip lie.
        const float a = std::atan2(ps->drawMatrix[1], ps->drawMatrix[0]);
        const KvVector3 base = ps->layoutPos();
        // The rotation handle 68 pixels out, or the bone's tip.
        const float reach = row.state == OperateRotate ? 68 / z : length;
        const KvVector2 from = screenOf({base.x + reach * std::cos(a), base.y + reach * std::sin(a)});
        int hit = -1;
        ASSERT_TRUE(core().HitCheckClassicUI(from.x, from.y, &hit));
        ASSERT_EQ(hit, row.state);
        // Half a radian round and squeezed to 0.7 in y, so that the distance from the base can
        // change as well as the angle.
        const KvVector2 side = screenOf({base.x + reach * std::cos(a + 0.5f),
                                          base.y + reach * 0.7f * std::sin(a + 0.5f)});
        const size_t before = steps();
        // The first move only passes the threshold; the second decides the result.
        drag(from, {{from.x + 5, from.y - 5}, side});
        EXPECT_EQ(steps(), before + 1);
        EXPECT_TRUE(bone->boneLength != length || bone->boneRotation != rotation);
        if (row.state == OperateBoneLength)
            EXPECT_NE(bone->boneLength, length);
        else
            EXPECT_NE(bone->boneRotation, rotation);
        // Undo is checked on both fields, since a drag aimed at one of them may also have changed
        // the other.
        ASSERT_TRUE(p.pack.buffer()->undo());
        EXPECT_FLOAT_EQ(bone->boneLength, length);
        EXPECT_FLOAT_EQ(bone->boneRotation, rotation);
    }
    gController.getProject()->setSetupmode(false);
}

TEST_F(CanvasInput, ArrowKeysNudgeAsOneUndoStepPerRunWhicheverKeyGoesUpFirst)
{
    select({"body"});
    const float posX = keyValue("body", K::POSX);

    // Three presses of Right and one release: +3, one step.
    size_t before = steps();
    for (int i = 0; i < 3; ++i) {
        // Set again on every pass, because the handler zeroes it. The presses only add up: the
        // three single units are written together when the key is released.
        unsigned k = kRight;
        core().recvKeyDownEvent(k, 0);
        EXPECT_EQ(k, 0u) << "consumed";
    }
    EXPECT_TRUE(mode().isControlKeyboardNow());
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX) << "nothing written before the release";
    key(kRight, false);
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX + 3);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_FALSE(mode().isControlKeyboardNow());

    // Shift goes up before the arrow: the run of two 8-unit steps left still commits.
    refresh();
    before = steps();
    key(kLeft, true, kShift);
    key(kLeft, true, kShift);
    // Releasing Shift ends the run and writes both steps, 2 x 8 = 16 to the left. The arrow's own
    // release then finds nothing more to write, so there is still only one undo entry.
    key(kShiftKey, false, 0);
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX + 3 - 16);
    key(kLeft, false, 0);
    EXPECT_EQ(steps(), before + 1);

    // Control held: neither consumed nor applied.
    refresh();
    before = steps();
    // The code is left as it was, so the caller can see that the key was not used.
    unsigned k = kRight;
    core().recvKeyDownEvent(k, kControl);
    EXPECT_EQ(k, kRight);
    key(kRight, false, kControl);
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), posX + 3 - 16);
    EXPECT_EQ(steps(), before);

    // With a grid of 16 snapping, Shift steps by the grid.
    settings.settings().snapToGrid = true;
    p.animation->settings.gridSize = 16;
    refresh();
    // The value stands at 12.25 + 3 - 16 = -0.75. A step of one grid width makes 15.25, and
    // cutting that to the grid leaves 0.
    key(kRight, true, kShift);
    key(kRight, false, kShift);
    EXPECT_FLOAT_EQ(keyValue("body", K::POSX), 0) << "-0.75 + 16 snapped";
}

TEST_F(CanvasInput, RotationAndScaleKeysTurnAndGrowButStrictVersionFourProjectsMoveTheRoot)
{
    select({"body"});
    // In rotation mode each press turns by one degree, so two presses and a release write 2.
    core().ChangeKeyControlMode(KeyControlRotation);
    key(kRight, true);
    key(kRight, true);
    key(kRight, false);
    EXPECT_FLOAT_EQ(keyValue("body", K::ROTZ), 2);
    // The release changed the model, so the states are evaluated again before the next run starts
    // from them.
    refresh();
    core().ChangeKeyControlMode(KeyControlScale);
    key(kRight, true);
    key(kRight, false);
    // One press takes the scale from 1 to 1.01.
    EXPECT_NEAR(keyValue("body", K::SCLX), 1.01f, 1e-5f);

    KvProject* project = gController.getProject();
    project->settings().strictVer4 = true;
    select({"root"});
    // With strictVer4 on and the root selected, asking for rotation or scale falls back to
    // translation.
    for (int m : {KeyControlRotation, KeyControlScale}) {
        core().ChangeKeyControlMode(m);
        EXPECT_EQ(mode().getKeyControlMode(), KeyControlTrans) << m;
    }
    // Set on the mode directly, past the check in ChangeKeyControlMode, to show that the key press
    // makes the same correction by itself. The press then starts a move, and the release writes
    // one unit.
    mode().setKeyControlMode(KeyControlScale);
    key(kRight, true);
    EXPECT_EQ(mode().getKeyControlMode(), KeyControlTrans);
    EXPECT_EQ(mode().getKeyControlState(), OperateMoveByKey);
    key(kRight, false);
    EXPECT_FLOAT_EQ(keyValue("root", K::POSX), 1);
    project->settings().strictVer4 = false;
}

TEST_F(CanvasInput, AMeshDeformDragClearsTheDragFlagAndCommitsOnlyWhenAVertexMoved)
{
    select({"skin"});
    KvPartState* ps = p.state("skin");
    ASSERT_TRUE(ps);
    // A three-vertex mesh of the skin's own; the state deletes it.
    ASSERT_EQ(ps->meshPart, nullptr);
    ps->meshPart = new KvMeshPart;
    ps->meshPart->ownerState = ps;
    // Three numbers for each vertex, x, y and z. The offsets below need the same nine entries, all
    // zero at first.
    ps->meshPart->vertices = {0, 0, 0, 10, 0, 0, 0, 10, 0};
    ps->meshPart->offsetWorldVertices.assign(9, 0.0f);
    ps->meshPart->vertexCount = 3;
    LayoutAttributeChange change;
    LayoutPartsSelecter& selecter = core().GetSelecter();
    // No vertex moved: the flag goes, nothing is written.
    change.begin(mode(), core().GetCamera(), selecter, p.part("skin"), OperateDeformStart);
    EXPECT_TRUE(ps->meshPart->isVertexEditing);
    EXPECT_EQ(mode().getDragState(), OperateDeform);
    size_t before = steps();
    change.end(mode(), selecter, core().GetAllow(), p.part("skin"), OperateDeform);
    EXPECT_FALSE(ps->meshPart->isVertexEditing);
    EXPECT_EQ(steps(), before);
    // A vertex moved: one step with the deform key (the played states are made anew).
    change.begin(mode(), core().GetCamera(), selecter, p.part("skin"), OperateDeformStart);
    // Entry 3 is the x of vertex 1. With an offset that is not zero, end has something to write
    // and adds the DEFM key.
    ps->meshPart->offsetWorldVertices[3] = 4;
    change.end(mode(), selecter, core().GetAllow(), p.part("skin"), OperateDeform);
    EXPECT_EQ(steps(), before + 1);
    // Read from the model and not through ps, which may no longer be valid once the states have
    // been made anew.
    const KvPartAnime* anime = p.animation->anime(p.part("skin"));
    ASSERT_TRUE(anime && anime->hasKeyframe(K::DEFM));
}

TEST_F(CanvasInput, TheAspectLockKeyThatThePressNamesKeepsTheAspectWhileHeld)
{
    select({"arm"});
    core().HitCheckClassicUI(-1000, -1000, nullptr);
    const KvVector2* handles = mode().getDragStartVertices();
    KvVector2 centre;
    for (int i = 0; i < 4; ++i)
        centre = {centre.x + handles[i].x / 4, centre.y + handles[i].y / 4};
    const float sx = p.state("arm")->scale.x, sy = p.state("arm")->scale.y;
    // The right edge's handle dragged half way to the centre: X halves.
    const KvVector2 edge = handles[5];
    const KvVector2 half{(edge.x + centre.x) / 2, (edge.y + centre.y) / 2};
    // y is the factor expected for the vertical scale; the horizontal one is halved in every row.
    struct Row {
        bool aspectLockKey;
        unsigned modifiers;
        float y;
    };
    const Row rows[] = {
        {false, 0, 1},         // X alone
        {false, kShift, 0.5f}, // Shift keeps the aspect
        {true, kAlt, 0.5f},    // with "aspectLockKey", Alt does
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.aspectLockKey << " " << row.modifiers);
        settings.settings().aspectLockKey = row.aspectLockKey;
        refresh();
        const KvVector2 from = screenOf(edge);
        core().recvMouseDownEvent(MouseLeft, from.x, from.y, row.modifiers);
        // The setting decides which key keeps the aspect, but each of these presses begins a scale
        // drag.
        EXPECT_EQ(mode().getDragState(), OperateScale);
        const KvVector2 to = screenOf(half);
        core().recvMouseMoveEvent(from.x - 5, from.y, row.modifiers);
        // The edge ends half way to the centre, so x is halved. With the aspect kept y follows
        // with the same 0.5, although the pointer did not move along it.
        core().recvMouseMoveEvent(to.x, to.y, row.modifiers);
        core().recvMouseUpEvent(MouseLeft, to.x, to.y, row.modifiers);
        EXPECT_NEAR(keyValue("arm", K::SCLX), sx * 0.5f, 1e-4f);
        const float y = keyValue("arm", K::SCLY);
        EXPECT_NEAR(std::isnan(y) ? sy : y, sy * row.y, 1e-4f);
        ASSERT_TRUE(p.pack.buffer()->undo());
    }
    // The other key of each setting sizes instead.
    settings.settings().aspectLockKey = true;
    refresh();
    const KvVector2 from = screenOf(edge);
    // With aspectLockKey on, Shift no longer keeps the aspect, and the same press starts a size
    // drag. It is released on the spot.
    core().recvMouseDownEvent(MouseLeft, from.x, from.y, kShift);
    EXPECT_EQ(mode().getDragState(), OperateSize);
    core().recvMouseUpEvent(MouseLeft, from.x, from.y, kShift);
}

TEST_F(CanvasInput, AHandlesCursorFollowsItsDirectionAndAScaleFlip)
{
    // Called first so that the cursors are there when GetUpdateCursor hands one out.
    KvGUI::InitCursors();
    select({"arm"});
    struct Row {
        int handle;
        float scaleX;
        Qt::CursorShape shape;
    };
    // The mirrored row comes last, since its scale key is not removed. Flipping x takes handle 0
    // to the other side, so its diagonal changes from falling to rising.
    const Row rows[] = {
        {0, 1, Qt::SizeFDiagCursor},
        {4, 1, Qt::SizeVerCursor},
        {5, 1, Qt::SizeHorCursor},
        {0, -1, Qt::SizeBDiagCursor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.handle << " " << row.scaleX);
        if (row.scaleX < 0) {
            KvTAttrValue<float> scale(row.scaleX);
            p.animation->createPartAnime(p.part("arm"), -1)->addKeyframeNonUndo(K::SCLX, 0, &scale);
            p.controller->rebuild();
        }
        refresh();
        ASSERT_FLOAT_EQ(p.state("arm")->scale.x, row.scaleX);
        core().HitCheckClassicUI(-1000, -1000, nullptr);
        // Read again on every pass, because the flip moves the handle to another place.
        const KvVector2 s = screenOf(mode().getDragStartVertices()[row.handle]);
        int hit = -1;
        ASSERT_TRUE(core().HitCheckClassicUI(s.x, s.y, &hit));
        EXPECT_EQ(hit, OperateScaleHandle);
        QCursor cursor;
        long custom = -1;
        // The call gets no position and goes by what the hit check found, so that check has to
        // come right before it.
        ASSERT_TRUE(core().GetUpdateCursor(cursor, custom));
        EXPECT_EQ(cursor.shape(), row.shape);
    }
}

TEST_F(CanvasInput, APivotDragMovesThePartButLeavesItsPictureWhereItWas)
{
    // The lock is taken off so that the pivot can be dragged.
    settings.settings().pivotLock = false;
    select({"arm"});
    // The four corners of the part as drawn, taken before and after to show that the picture stays
    // where it is while the position moves.
    auto picture = [&](KvVector2 out[4]) {
        KvPartState* ps = p.state("arm");
        LayoutCalc::CalcPartsVertexLayoutPos(ps->drawMatrix, &ps->vertices[0][0], out);
    };
    KvVector2 before[4], after[4];
    picture(before);
    const KvVector2 at = screenOfPart("arm");
    int hit = -1;
    // The pivot handle lies at the part's own position, so that is where the press goes.
    ASSERT_TRUE(core().HitCheckClassicUI(at.x, at.y, &hit));
    ASSERT_EQ(hit, OperatePivot);
    const KvVector3 was = p.state("arm")->layoutPos();
    const size_t steps0 = steps();
    // Counted from the start of the drag, the pointer goes 20 right and 10 up. Pivot keys are
    // fractions of the cell size: 20 / 32 is 0.625 and 10 / 32 is 0.3125.
    drag(at, {{at.x + 5, at.y}, {at.x + 25, at.y - 10}});
    EXPECT_EQ(steps(), steps0 + 1);
    // 20 and 10 units of a 32 x 32 cell.
    EXPECT_FLOAT_EQ(keyValue("arm", K::PVTX), 0.625f);
    EXPECT_FLOAT_EQ(keyValue("arm", K::PVTY), 0.3125f);
    refresh();
    // The position moves by the same amount as the pivot, which cancels the shift the picture
    // would otherwise show.
    EXPECT_FLOAT_EQ(p.state("arm")->layoutPos().x, was.x + 20);
    EXPECT_FLOAT_EQ(p.state("arm")->layoutPos().y, was.y + 10);
    picture(after);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f) << i;
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f) << i;
    }
}

TEST_F(CanvasInput, APressThatMakesNoBoneLeavesTheExistingChildrenAndTheHistoryAlone)
{
    // Nothing here answers the command that adds the bone.
    gController.getProject()->setSetupmode(true);
    settings.settings().boneCreateMode = true;
    select({"body"});
    KvPart* arm = p.part("arm");
    // A copy from before the press, whose bone fields are compared with the part's afterwards.
    const KvPart armWas(*arm);
    // addBone gives null when no bone was made, so the press below has to cope with that result.
    EXPECT_EQ(LayoutCore::addBone(p.controller->animeState(), p.state("body"), {200, 150}),
              nullptr);
    const size_t before = steps();
    // In this mode a press asks for a new bone. Since none is made, the existing child must not be
    // refitted to it either.
    core().recvMouseDownEvent(MouseLeft, 700, 100, 0);
    core().recvMouseUpEvent(MouseLeft, 700, 100, 0);
    EXPECT_EQ(arm->boneLength, armWas.boneLength);
    EXPECT_EQ(arm->boneRotation, armWas.boneRotation);
    EXPECT_EQ(arm->bonePosition, armWas.bonePosition);
    EXPECT_EQ(steps(), before);
    // The history takes steps again: no group was left open.
    gModelController.ChangeAttribute(K::POSX, 5.0f, true, p.part("body"), -1);
    EXPECT_EQ(steps(), before + 1);
    gController.getProject()->setSetupmode(false);
}

TEST_F(CanvasInput, ControlOnAScaleHandleTransformsTheCornersOnlyWhereTheProjectHasThem)
{
    select({"arm"});
    core().HitCheckClassicUI(-1000, -1000, nullptr);
    const KvVector2 corner = screenOf(mode().getDragStartVertices()[2]);
    KvProject* project = gController.getProject();
    // Corner offsets exist only where the project enables VERT. Asking the project, and not fixing
    // the answer, keeps the test valid for either kind of pack.
    const Operate expected =
        project->isAttributeEnabled(K::VERT) ? OperateVertex : OperateScale;
    core().recvMouseDownEvent(MouseLeft, corner.x, corner.y, kControl);
    EXPECT_EQ(mode().getDragState(), expected);
    core().recvMouseUpEvent(MouseLeft, corner.x, corner.y, kControl);
}

namespace {

// The world point of a part-local point through the state's matrix without local scale.
KvVector2 throughWorld(const KvPartState* ps, const KvVector3& local)
{
    // The matrix is stored by columns: entries 0 and 1 are the x axis, 4 and 5 the y axis, 12 and
    // 13 the translation. Local z is ignored, so the point is taken to lie in the plane.
    const float* m = ps->worldMatrix;
    return {m[0] * local.x + m[4] * local.y + m[12], m[1] * local.x + m[5] * local.y + m[13]};
}

float worldAngle(const KvPartState* ps)
{
    // The direction of the state's x axis in degrees, between -180 and 180.
    return std::atan2(ps->worldMatrix[1], ps->worldMatrix[0]) * 180.0f / 3.14159265f;
}

} // namespace

TEST_F(CanvasInput, AnAltDragPullsTheChainSoThePointHeldReachesThePointerInOneStep)
{
    // Handles keep their size in pixels, so at 400 % they cover a smaller part of the arm and the
    // held point can lie clear of them.
    core().GetCamera().ZoomSetup(400);
    struct Row {
        int depth;
        bool gizmo; // held by the gizmo's centre square: at the arm's own position
        bool bodyTurns;
    };
    // Depth counts the parts that may turn, starting at the arm: at 1 it turns alone, at 2 the
    // body turns too. The gizmo row needs the body, because turning the arm about its own position
    // cannot move that position.
    for (const Row& row : {Row{1, false, false}, Row{2, false, true}, Row{2, true, true}}) {
        SCOPED_TRACE(::testing::Message() << row.depth << " " << row.gizmo);
        mode().setIKDepth(row.depth);
        core().setEditMode(row.gizmo ? GUIModeGizmoSRT : GUIModeClassic);
        select({"arm"});
        const float bodyRot = keyValue("body", K::ROTZ), armX = keyValue("arm", K::POSX);
        KvPartState* ps = p.state("arm");
        // Half way from the centre to a corner: inside, clear of every handle at 400 %.
        core().HitCheckClassicUI(-1000, -1000, nullptr);
        const KvVector2* corners = mode().getDragStartVertices();
        KvVector2 centre;
        for (int i = 0; i < 4; ++i)
            centre = {centre.x + corners[i].x / 4, centre.y + corners[i].y / 4};
        const KvVector3 at = ps->layoutPos();
        const KvVector2 held = row.gizmo ? KvVector2(at.x, at.y)
                                         : KvVector2((centre.x + corners[2].x) / 2,
                                                     (centre.y + corners[2].y) / 2);
        // The held point turned 40 degrees about the arm's pivot, which the arm alone can
        // reach, or its position about the body's.
        const KvVector3 pivot = row.gizmo ? p.state("body")->layoutPos() : at;
        const float r = 40 * 3.14159265f / 180;
        const KvVector2 rel(held.x - pivot.x, held.y - pivot.y);
        // The plane rotation of the offset from the pivot. It keeps the distance, so the target
        // stays within reach of the part that turns.
        const KvVector2 target(pivot.x + rel.x * std::cos(r) - rel.y * std::sin(r),
                               pivot.y + rel.x * std::sin(r) + rel.y * std::cos(r));
        const KvVector2 from = screenOf(held), to = screenOf(target);

        const size_t before = steps();
        core().recvMouseMoveEvent(from.x, from.y, kAlt); // the gizmo marks what it hovers
        core().recvMouseDownEvent(MouseLeft, from.x, from.y, kAlt);
        ASSERT_EQ(mode().getDragState(), OperateIK);
        // Copied out while the drag runs. In the arm's own space the grip stays the same as the
        // arm turns, so the arm's new matrix tells where the held point went.
        const KvVector3 grip = *mode().getIKEffecterPos(); // the held point in the arm's space
        core().recvMouseMoveEvent(from.x + 5, from.y, kAlt);
        core().recvMouseMoveEvent(to.x, to.y, kAlt);
        core().recvMouseUpEvent(MouseLeft, to.x, to.y, kAlt);
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(mode().getDragState(), OperateNone);

        refresh();
        // The states have just been evaluated from the keys, so this measures what was written and
        // not what the preview showed.
        const KvVector2 reached = throughWorld(p.state("arm"), grip);
        EXPECT_LT(KvVector2::distance(reached, target), 1.0f) << "the keys hold the solved pull";
        EXPECT_FALSE(std::isnan(keyValue("arm", K::ROTZ)));
        // No position key before means none after: the pull may not add one.
        EXPECT_EQ(std::isnan(keyValue("arm", K::POSX)), std::isnan(armX));
        if (!std::isnan(armX)) {
            EXPECT_FLOAT_EQ(keyValue("arm", K::POSX), armX) << "a pull turns, it does not move";
        }
        // At depth 2 the body must have a rotation key. At depth 1 it must stay without one if it
        // had none.
        if (row.bodyTurns) {
            EXPECT_FALSE(std::isnan(keyValue("body", K::ROTZ)));
        } else if (std::isnan(bodyRot)) {
            EXPECT_TRUE(std::isnan(keyValue("body", K::ROTZ))) << "beyond the depth";
        }
        ASSERT_TRUE(p.pack.buffer()->undo());
        refresh();
        // One undo takes back the whole chain, so the grip lies on the held point again.
        EXPECT_LT(KvVector2::distance(throughWorld(p.state("arm"), grip), held), 1e-3f);
        EXPECT_EQ(std::isnan(keyValue("body", K::ROTZ)), std::isnan(bodyRot));
    }
    core().setEditMode(GUIModeClassic);
}

TEST_F(CanvasInput, WithoutTheParentalRelationTheChildrenOfATurnedPartKeepTheirWorldRotation)
{
    struct Row {
        bool parental;
        float armTurns; // of the 29.9 degrees the body turns
    };
    // The release turns the children's own keys back.
    KvTAttrValue<float> upright(0.0f);
    p.animation->createPartAnime(p.part("arm"), -1)->addKeyframeNonUndo(K::ROTZ, 0, &upright);
    p.controller->rebuild();
    // armTurns is the share of the body's turn that shows in the arm's world angle: all of it with
    // the relation, none without.
    for (const Row& row : {Row{true, 1}, Row{false, 0}}) {
        SCOPED_TRACE(row.parental);
        mode().SetParentalRelation(row.parental);
        select({"body"});
        const KvVector3 pivot = p.state("body")->layoutPos();
        const float armAngle = worldAngle(p.state("arm"));
        const float armRotation = p.state("arm")->rotation.z;
        const KvVector3 armAt = p.state("arm")->layoutPos();
        const float bodyAngle = worldAngle(p.state("body"));
        // Measured from the body's present angle, so that 0 degrees lies on its rotation handle.
        auto around = [&](float degrees) {
            const float r = (bodyAngle + degrees) * 3.14159265f / 180;
            return screenOf({pivot.x + 68 * std::cos(r), pivot.y + 68 * std::sin(r)});
        };
        const KvVector2 handle = around(0);
        core().recvMouseDownEvent(MouseLeft, handle.x, handle.y, 0);
        ASSERT_EQ(mode().getDragState(), OperateRotate);
        if (!row.parental) {
            // The press stores the children's rotations, from which the later corrections can
            // start.
            EXPECT_FLOAT_EQ(p.state("arm")->savedRotation.z, armRotation) << "kept at the press";
        }
        for (float d : {5.0f, 20.0f, 34.9f}) {
            const KvVector2 s = around(d);
            core().recvMouseMoveEvent(s.x, s.y, 0);
        }
        // The drag began at 5 degrees, so going on to 34.9 leaves 29.9.
        const float turned = mode().getDragNow()->getRotZ() - mode().getDragStart()->getRotZ();
        ASSERT_NEAR(turned, 29.9f, 0.01f);
        // Two frames, the second without the states evaluated again: the same picture.
        for (bool evaluate : {true, false}) {
            // In the second frame only the body is put back, while the arm keeps its corrected
            // rotation. A correction added on top of that would turn the arm twice; one that
            // starts from the saved rotation gives the same angle again.
            if (evaluate)
                p.controller->update();
            else
                p.state("body")->rotation.z -= turned; // only the body's own value anew
            core().previewState(OperateRotate, p.state("body"));
            EXPECT_NEAR(worldAngle(p.state("body")), bodyAngle + turned, 0.01f) << evaluate;
            EXPECT_NEAR(worldAngle(p.state("arm")), armAngle + turned * row.armTurns, 0.01f)
                << evaluate;
            // The child swings round the turned parent either way.
            EXPECT_NEAR(KvVector2::distance({p.state("arm")->layoutPos().x, p.state("arm")->layoutPos().y},
                                            {pivot.x, pivot.y}),
                        KvVector2::distance({armAt.x, armAt.y}, {pivot.x, pivot.y}), 1e-3f);
        }
        const KvVector2 last = around(34.9f);
        const size_t before = steps();
        core().recvMouseUpEvent(MouseLeft, last.x, last.y, 0);
        EXPECT_EQ(steps(), before + 1);
        // The preview is thrown away here, so the angles below come from the keys alone.
        refresh();
        EXPECT_NEAR(worldAngle(p.state("arm")), armAngle + turned * row.armTurns, 0.01f)
            << "the release writes what the preview showed";
        ASSERT_TRUE(p.pack.buffer()->undo());
        refresh();
        EXPECT_NEAR(worldAngle(p.state("arm")), armAngle, 0.01f);
    }
    mode().SetParentalRelation(true);
}

// A move shows the part moved, with its children only under the parental relation; a scale or
// pivot drag moves the children at the release whatever the relation, so they follow it too.
TEST_F(CanvasInput, ThePreviewMovesAPartAndPlacesItsChildrenAsTheReleaseWill)
{
    settings.settings().pivotLock = false;
    const auto planar = [](const KvVector3& v) { return KvVector2(v.x, v.y); };
    // The arm away from the body's pivot, so that a scale moves it.
    KvTAttrValue<float> aside(30.0f);
    p.animation->createPartAnime(p.part("arm"), -1)->addKeyframeNonUndo(K::POSX, 0, &aside);
    p.controller->rebuild();
    for (bool parental : {true, false}) {
        SCOPED_TRACE(parental);
        mode().SetParentalRelation(parental);
        select({"body"});
        p.controller->update();
        KvPartState* body = p.state("body");
        KvPartState* arm = p.state("arm");
        const KvVector2 pivot = planar(body->layoutPos()), armAt = planar(arm->layoutPos());
        ASSERT_GT(KvVector2::distance(armAt, pivot), 1.0f);

        // The drag values are set by hand and previewState is called directly, so no mouse event
        // or handle is involved.
        mode().getDragNow()->setScale(body->scale.x * 2, body->scale.y * 2);
        core().previewState(OperateScale, body);
        // Doubling the body's scale doubles the arm's distance from the pivot, with or without the
        // relation.
        EXPECT_NEAR(KvVector2::distance(planar(arm->layoutPos()), pivot), 2 * KvVector2::distance(armAt, pivot),
                    1e-3f);

        // A preview alters the played states, so they are evaluated again to clear it before the
        // next one.
        p.controller->update();
        // The pivot moves only parts that show a cell: the body shows the arm's for this frame.
        body->cellValue = arm->cellValue;
        ASSERT_TRUE(body->cellValue.cell());
        // The same 10 units serve both the pivot preview and the move preview below.
        mode().getDragNow()->setDiffPos(10, 0);
        core().previewState(OperatePivot, body);
        EXPECT_NEAR(arm->layoutPos().x, armAt.x + 10, 1e-3f);
        EXPECT_NEAR(arm->layoutPos().y, armAt.y, 1e-3f);

        p.controller->update();
        const KvVector2 bodyAt = planar(body->layoutPos());
        core().previewState(OperateMove, body);
        EXPECT_NEAR(body->layoutPos().x, bodyAt.x + 10, 1e-3f) << "move";
        EXPECT_NEAR(arm->layoutPos().x, armAt.x + (parental ? 10 : 0), 1e-3f) << "move";
        p.controller->update();
    }
}

TEST_F(CanvasInput, TheChildHelpersKeepTurnAndPutBackOnlyTheChildrenTheyMayTouch)
{
    KvPartState* body = p.state("body");
    KvPartState* arm = p.state("arm");
    p.part("arm")->locked = true;
    struct Row {
        bool includeLocked;
        float kept, afterTurn, afterRestore;
    };
    const float r = arm->rotation.z;
    // With locked children included, r is stored, turned to r + 10 and put back. Without them
    // nothing happens to the arm: the stored value stays -1 and the rotation stays r + 3.
    const Row rows[] = {{true, r, r + 10, r}, {false, -1, r + 3, r + 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.includeLocked);
        // The -1 marks a saved rotation that no helper has written yet.
        arm->savedRotation = KvVector3(0, 0, -1);
        arm->rotation.z = r;
        if (!row.includeLocked)
            arm->rotation.z = r + 3; // a turn the helpers must not undo
        LayoutFunc::saveTransChild(body, row.includeLocked);
        EXPECT_FLOAT_EQ(arm->savedRotation.z, row.kept);
        LayoutFunc::addRotateChild(body, KvVector3(0, 0, 10), row.includeLocked);
        EXPECT_FLOAT_EQ(arm->rotation.z, row.afterTurn);
        LayoutFunc::restoreRotateChild(body, row.includeLocked);
        EXPECT_FLOAT_EQ(arm->rotation.z, row.afterRestore);
    }
    // Stored by the first row; the second one passed over the locked arm.
    EXPECT_EQ(arm->savedPosition, KvVector3(arm->position)) << "position and scale are kept too";
    p.part("arm")->locked = false;
}

TEST_F(CanvasInput, ADraggedCornerOffsetAndMeshVertexLandOnTheGridAndTheGuidelines)
{
    // The arm's top right corner, moved 20 units right and 20 up.
    select({"arm"});
    KvPartState* ps = p.state("arm");
    for (const KvVector2& o : ps->vertexValue.offsets)
        ASSERT_EQ(o, KvVector2()) << "no corner offsets of its own";
    const float* m = ps->drawMatrix;
    const float* v = ps->vertices[1];
    // Corner 1 in world units: its local position through the draw matrix, with entries 12 and 13
    // as the translation.
    const KvVector2 corner1(m[0] * v[0] + m[4] * v[1] + m[12], m[1] * v[0] + m[5] * v[1] + m[13]);
    // And vertex 1 of a three-vertex mesh of the skin, moved 5 right.
    KvPartState* skin = p.state("skin");
    ASSERT_EQ(skin->meshPart, nullptr);
    const KvVector2 vertex1 = throughWorld(skin, {10, 0, 0});

    // The lines lie 3 and 4 units off the rounded landing point, inside the reach of 8 pixels but
    // not on the spot itself, so a corner that does not snap is told apart from one that does.
    const float lineX = std::round(corner1.x + 20) + 3, lineY = std::round(corner1.y + 20) - 4;
    const float meshLine = std::round(vertex1.x + 5) + 2;
    // If a line lay near 20 itself, snapping the movement could not be told from snapping the
    // corner.
    ASSERT_GT(std::fabs(lineX - 20), 8.0f) << "the movement itself stays clear of the lines";
    ASSERT_GT(std::fabs(lineY + 20), 8.0f);
    struct Row {
        const char* what;
        bool grid, corner;
        float guideX, guideY; // 0: none
    };
    const Row rows[] = {
        {"corner on the grid", true, true, 0, 0},
        {"corner on guidelines", false, true, lineX, lineY},
        {"vertex on the grid", true, false, 0, 0},
        {"vertex on a guideline", false, false, meshLine, 0},
    };
    LayoutAttributeChange change;
    LayoutPartsSelecter& selecter = core().GetSelecter();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        settings.settings().snapToGrid = row.grid;
        p.animation->settings.gridSize = 16;
        // The opposite of the grid setting, so exactly one kind of snapping is on in each row.
        settings.settings().snapToGuideline = !row.grid;
        LayoutRuler ruler;
        if (row.guideX != 0)
            ruler.AddGuideline(2, row.guideX);
        if (row.guideY != 0)
            ruler.AddGuideline(1, row.guideY);
        // The expected landing: the grid line towards zero, or the guideline if there is one, or
        // else the value unchanged. As in the table, 0 means no line.
        auto snapped = [&](float value, float line) {
            return row.grid ? std::trunc(value / 16) * 16 : (line != 0 ? line : value);
        };
        KvVector2 at(0, 0), cursor(0, 0);
        if (row.corner) {
            select({"arm"});
            // Set by hand, since no press has picked a handle.
            mode().setDragVertexNo(1);
            change.begin(mode(), core().GetCamera(), selecter, p.part("arm"), OperateVertex);
            change.proc(mode(), core().GetCamera(), selecter, core().GetAllow(), ruler, nullptr,
                        p.part("arm"), OperateVertex, 20, -20, at, cursor, 20, -20);
            // The offset is in the part's own axes. Only the rotation and scale entries of the
            // matrix apply to it, because an offset is not a place that could be translated.
            const KvVector2 o = mode().getDragNow()->getVertexValue().offsets[1];
            const KvVector2 lands(corner1.x + m[0] * o.x + m[4] * o.y,
                                  corner1.y + m[1] * o.x + m[5] * o.y);
            // On the grid two cuts follow each other: the movement of 20 becomes 16, and then the
            // corner moved by 16 is itself cut to the grid.
            const float moved = row.grid ? 16 : 20; // whole grid steps of the movement first
            EXPECT_NEAR(lands.x, snapped(corner1.x + moved, row.guideX), 1e-3f);
            EXPECT_NEAR(lands.y, snapped(corner1.y + moved, row.guideY), 1e-3f);
            continue;
        }
        select({"skin"});
        skin->meshPart = new KvMeshPart; // the state deletes it
        KvMeshPart* mesh = skin->meshPart;
        mesh->ownerState = skin;
        mesh->vertices = {0, 0, 0, 10, 0, 0, 0, 10, 0};
        mesh->vertexCount = 3;
        mesh->offsetWorldVertices.assign(9, 0.0f);
        // Deforming moves the selected vertices, and the check on vertex 0 relies on this list
        // holding 1 alone.
        selecter.selectedVertices = {1};
        change.begin(mode(), core().GetCamera(), selecter, p.part("skin"), OperateDeformStart);
        change.proc(mode(), core().GetCamera(), selecter, core().GetAllow(), ruler, mesh,
                    p.part("skin"), OperateDeform, 5, 0, at, cursor, 5, 0);
        const KvVector3 off = mesh->getOffsetWorldVertices(1);
        EXPECT_NEAR(vertex1.x + off.x, snapped(vertex1.x + 5, row.guideX), 1e-3f);
        // y was not dragged, yet on the grid it is still cut to a grid line. No horizontal
        // guideline is set in the mesh rows, hence the 0.
        EXPECT_NEAR(vertex1.y + off.y, snapped(vertex1.y, 0), 1e-3f);
        EXPECT_EQ(mesh->getOffsetWorldVertices(0), KvVector3()) << "only the selected vertex";
        // Deleted and cleared here, so that the state does not delete it a second time and a
        // following row gets a mesh with zero offsets.
        delete skin->meshPart;
        skin->meshPart = nullptr;
    }
}

namespace {

// The canvas's port, keeping what the weight window is told about the selected vertices.
struct VertexReportPort : TimeLinePort {
    // Every call is kept, empty lists included, because an empty report is just what the test
    // looks for.
    void weightDialogChangeVertexSelection(const std::vector<int>& vertices) override
    {
        reports.push_back(vertices);
    }
    std::vector<std::vector<int>> reports;
};

} // namespace

TEST_F(CanvasInput, TheWeightWindowHearsThatANewPartOrAnimationLeavesNoVertexSelected)
{
    VertexReportPort reporting;
    // Installed over the fixture's port for this test, so the reports reach the local one.
    kvtest::HookScope<KvEditorViewPort*, KvEditorViewPort*> scope{&KvSetEditorViewPort, &reporting};
    struct Row {
        const char* what;
        bool manualWeight;
        size_t reports;
    };
    // The expected count follows manualWeight: with it off the selection is still cleared, but no
    // report is sent.
    const Row rows[] = {
        {"part, weights on", true, 1},
        {"animation, weights on", true, 1},
        {"part, weights off", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        settings.settings().manualWeight = row.manualWeight;
        reporting.reports.clear();
        // Filled anew on every pass, so that there is a selection to clear.
        core().GetSelecter().selectedVertices = {1, 2};
        // rfind from position 0 asks whether the text begins with "part". The label thus also
        // picks the action, and renaming a row can change which branch runs.
        if (std::string(row.what).rfind("part", 0) == 0)
            core().ChangePart(p.part("arm"));
        else
            core().Rebuild(p.animation);
        EXPECT_TRUE(core().GetSelecter().selectedVertices.empty());
        ASSERT_EQ(reporting.reports.size(), row.reports);
        if (row.reports) {
            EXPECT_TRUE(reporting.reports.front().empty());
        }
    }
}

TEST_F(CanvasInput, ANewCurrentPartTakesTheRotationOfTheSelectionsOneTopPartAsTheGroups)
{
    struct Row {
        const char* what;
        std::list<KvPart*> tree;
        float groupRotation;
    };
    // A top part is one whose parent is not selected too. The body with its arm has a single top,
    // the body, so its 30 is taken; the arm alone gives its own 0; body and bone are two tops, so
    // the result is 0.
    const Row rows[] = {
        {"body and its arm", {p.part("body"), p.part("arm")}, 30},
        {"the arm alone", {p.part("arm")}, 0},
        {"two top parts", {p.part("body"), p.part("bone")}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        refresh();
        // Set after refresh, which evaluates the states again and can overwrite it.
        p.state("body")->rotation.z = 30;
        // 99 is none of the expected results, so a rotation that was not written shows up.
        mode().setGroupRotation(99);
        // The selection is taken from the port's list, so the test fills that list and does not
        // call select.
        port.tree = row.tree;
        core().ChangePart(p.part("arm"));
        EXPECT_FLOAT_EQ(mode().getGroupRotation(), row.groupRotation);
    }
}
