// Key edits over many part animations: interpolation, attributes and positions, and a cell's
// pivot moved while the parts that show it keep their place.

#include "currentpack.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/cellmapundo.h"
#include "edit/undo/undobuffermanager.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace edittest;

namespace {

// Replaces the first from after anchor.
void replaceAfter(std::string& text, const std::string& anchor, const std::string& from,
                  const std::string& to)
{
    // The search for the second string starts at the anchor, so an equal string earlier in the
    // text stays as it is. An ASSERT leaves only this helper: the caller goes on with the text
    // unreplaced, and the test counts as failed.
    const size_t start = text.find(anchor);
    ASSERT_NE(start, std::string::npos) << anchor;
    const size_t at = text.find(from, start);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The value goes in as it stands, without escaping, so it must already be valid inside the
// element.
std::string key(int time, const std::string& value)
{
    return "<key time=\"" + std::to_string(time) + "\"><value>" + value + "</value></key>";
}
std::string attribute(const char* tag, const std::string& keys)
{
    return std::string("<attribute tag=\"") + tag + "\">" + keys + "</attribute>";
}

// In walk the body shows the cell "body" of hero.kvce, turned by 90 degrees and stretched
// twice along x; its child arm shows another cell and has position keys of its own.
std::string pivotFixture(std::string text)
{
    // All three replacements search from this name on, so equal part or cell names that come
    // earlier in the text are not touched.
    const std::string walk = "<name>walk</name>";
    // walk's arm shows the cell "arm" instead of "body".
    replaceAfter(text, walk, "<name>body</name>", "<name>arm</name>");
    // This has to follow the replacement of the arm's cell name: the CELL key inserted here
    // contains the name "body" too, and in the reverse order the search could hit it instead. The
    // searched text includes the line break and the tabs between the elements, so it depends on
    // the exact layout of the fixture.
    replaceAfter(text, walk, "<partName>body</partName>\n\t\t\t\t\t<attributes>",
                 "<partName>body</partName><attributes>" +
                     attribute("CELL", "<key time=\"0\"><value><mapId>0</mapId><name>body</name>"
                                       "</value></key>") +
                     attribute("ROTZ", key(0, "90")) + attribute("SCLX", key(0, "2")));
    // 5 and 7 are the base values of the expectations below, such as 5 - 10 and 7 - 20 for the arm
    // at frame 0.
    replaceAfter(text, walk, "<partName>arm</partName>\n\t\t\t\t\t<attributes>",
                 "<partName>arm</partName><attributes>" + attribute("POSX", key(0, "5")) +
                     attribute("POSY", key(0, "7")));
    return text;
}

struct PivotFixture {
    // ASSERT macros cannot be used in a constructor, so a failed load or lookup is only recorded
    // here. A test has to check cell itself before it uses it.
    PivotFixture() : p(pivotFixture)
    {
        EXPECT_TRUE(p.loaded);
        p.select("walk", nullptr);
        map = p.project->cellMaps().at("hero.kvce");
        cell = map ? map->findCellByName("body") : nullptr;
        EXPECT_NE(cell, nullptr);
        if (!cell)
            return;
        // Pivots are fractions of this size: 0.1 is 10 pixels along x and 0.2 is 10 pixels along
        // y. It is set directly on the cell, without an undo step, so the history is still empty
        // when a test makes its change.
        cell->size = {100, 50};
        // The installed pivot change takes nothing but a vector and so acts on the controller's
        // current cell. Map and cell must both be current before a test changes the pivot.
        gController.SetCurrentCellMap(map, false);
        gController.SetCurrentCell(cell, false, false, false);
    }
    // Reads the key lying exactly on the frame, without interpolation. If the part animation, the
    // list or the key does not exist, the result is -9999, which is far from the expected values
    // and fails the comparison instead of reading through null.
    float value(const char* part, KvAttributeKind kind, int frame) const
    {
        const KvPartAnime* pa = p.pack->anime("walk")->anime(p.part(part));
        const KvAttrKeyList* list = pa ? pa->keyframes(kind) : nullptr;
        const KvKeyframe* k = list ? list->equalKey(frame) : nullptr;
        return k ? decimalOf(k) : -9999.0f;
    }
    // Returns the map as the text it would be saved as, so two states can be compared as a whole.
    std::string savedMap() const
    {
        const std::string out = p.dir + "/out/hero.kvce";
        std::filesystem::create_directories(p.dir + "/out");
        // The map is written to a copy under out. Its own path and dirty flag are put back
        // afterwards, so that taking a snapshot does not change the state a test goes on to look
        // at.
        const std::string path = map->filePath;
        const bool dirty = map->isDirty();
        map->saveToFile(out, KvFileIoOption(false), false);
        map->filePath = path;
        map->setDirty_(dirty);
        return kvtest::readFile(out);
    }

    // Members are built in this order and destroyed in the reverse one: the pack goes first, while
    // the history and the edit scope still exist.
    EditScope scope;
    KvGlobalUndoBuffer history{0};
    CurrentPack p;
    KvCellMap* map = nullptr;
    KvCell* cell = nullptr;
};

// The option pair for the life of the scope.
class PivotOptions {
public:
    // The initializers read the old pair before the body overwrites it. The options belong to one
    // instance shared by the whole process, so a value left behind would change the outcome of
    // later tests.
    PivotOptions(bool adjust, bool evenLocked)
        : m_adjust(KvOption::getInstance()->adjustXYPosAfterCellPivotChange),
          m_locked(KvOption::getInstance()->adjustXYPosEvenIfPartsAreLocked)
    {
        KvOption::getInstance()->adjustXYPosAfterCellPivotChange = adjust;
        KvOption::getInstance()->adjustXYPosEvenIfPartsAreLocked = evenLocked;
    }
    // Runs on an early return from a failed ASSERT too, so a failing test hands on the options it
    // found.
    ~PivotOptions()
    {
        KvOption::getInstance()->adjustXYPosAfterCellPivotChange = m_adjust;
        KvOption::getInstance()->adjustXYPosEvenIfPartsAreLocked = m_locked;
    }
    PivotOptions(const PivotOptions&) = delete;
    PivotOptions& operator=(const PivotOptions&) = delete;

private:
    bool m_adjust, m_locked;
};

TEST(CellPivotChange, PartsShowingTheCellMoveByTheTurnedOffsetAndChildrenStayInOneStep)
{
    PivotOptions options(true, false);
    PivotFixture f;
    ASSERT_NE(f.cell, nullptr);
    // The change writes into two documents, the position keys of the pack and the pivot of the
    // map. Both are recorded here, before it, to be compared after the undo.
    const std::string pack = f.p.saved();
    const std::string map = f.savedMap();

    // (0.1, -0.2) of 100 x 50 pixels: (10, -10); stretched twice along x and turned by 90
    // degrees, (20, -10) becomes (10, 20) in the parent's space.
    gController.ChangeCellPivot(f.cell, KvVector2(0.1f, -0.45f));
    // The new pivot is (0.1, -0.45) and the step is (0.1, -0.2), so the cell starts at (0, -0.25).
    EXPECT_NEAR(f.cell->pivot.x, 0.1f, 1e-6f);
    // The keys at 0 and 10 hold 12.25 and -40.5 and both gain the same 10, so the whole curve is
    // shifted and keeps its shape.
    EXPECT_NEAR(f.value("body", KvAttributeKind::POSX, 0), 12.25f + 10.0f, 1e-3f);
    EXPECT_NEAR(f.value("body", KvAttributeKind::POSX, 10), -40.5f + 10.0f, 1e-3f);
    // The child inherits the turn and the stretch: (-10, 10) becomes (-10, -20).
    EXPECT_NEAR(f.value("arm", KvAttributeKind::POSX, 0), 5.0f - 10.0f, 1e-3f);
    // The child has to undo its parent's move inside the parent's turned space. (-10, 10) is
    // stretched to (-20, 10), and the turn takes (x, y) to (-y, x), which gives (-10, -20).
    EXPECT_NEAR(f.value("arm", KvAttributeKind::POSY, 0), 7.0f - 20.0f, 1e-3f);
    // The edits of map and pack are gathered into one entry of the global history, so a user takes
    // back the pivot and the moved parts together.
    EXPECT_EQ(f.history.undoStack().size(), 1u);

    ASSERT_TRUE(f.history.undo());
    EXPECT_EQ(f.p.saved(), pack);
    EXPECT_EQ(f.savedMap(), map);
    // Nothing is left after the single undo, so no part of the change was recorded as a step of
    // its own.
    EXPECT_FALSE(f.history.isUndoable());
}

TEST(CellPivotChange, TheOptionsDecideWhoMoves)
{
    // body and arm are the expected POSX values at frame 0 after the pivot change.
    struct Case {
        const char* name;
        bool adjust, evenLocked, lockBody;
        float body, arm;
    };
    // Unmoved values are 12.25 and 5; moved ones are 12.25 + 10 and 5 - 10. In "locked" the arm
    // stays as well although it is not locked itself: its shift only makes up for the body's, and
    // the body did not move.
    const std::vector<Case> cases = {
        {"off", false, false, false, 12.25f, 5.0f},
        {"locked", true, false, true, 12.25f, 5.0f},
        {"locked too", true, true, true, 22.25f, -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Options and fixture are made anew for each case, so no case starts from the positions or
        // the history of the one before.
        PivotOptions options(c.adjust, c.evenLocked);
        PivotFixture f;
        ASSERT_NE(f.cell, nullptr);
        f.p.part("body")->locked = c.lockBody;
        gController.ChangeCellPivot(f.cell, KvVector2(0.1f, -0.45f));
        // The pivot changes in all cases; the options decide only about the positions of the
        // parts.
        EXPECT_NEAR(f.cell->pivot.y, -0.45f, 1e-6f);
        EXPECT_NEAR(f.value("body", KvAttributeKind::POSX, 0), c.body, 1e-3f);
        EXPECT_NEAR(f.value("arm", KvAttributeKind::POSX, 0), c.arm, 1e-3f);
        EXPECT_EQ(f.history.undoStack().size(), 1u);
    }
}

TEST(CellPivotChange, ACellOfTheSetupAnimationMovesThePartInTheOtherAnimations)
{
    PivotOptions options(true, false);
    PivotFixture f;
    // The cell "arm" is shown only by the setup animation's arm; walk's arm takes it from
    // there and has position keys of its own.
    KvCell* arm = f.map->findCellByName("arm");
    ASSERT_NE(arm, nullptr);
    arm->size = {100, 50};
    // The fixture left "body" as the current cell, so "arm" has to become current before its pivot
    // is changed.
    gController.SetCurrentCell(arm, false, false, false);
    const KvVector2 pivot(arm->pivot.x + 0.1f, arm->pivot.y);
    gController.ChangeCellPivot(arm, pivot);
    // (10, 0) in arm's space, turned by its parent body's 90 degrees and stretched twice.
    EXPECT_NEAR(f.value("arm", KvAttributeKind::POSX, 0), 5.0f, 1e-3f);
    // (10, 0) is stretched to (20, 0) and turned to (0, 20): POSX keeps its 5 and POSY goes from 7
    // to 27.
    EXPECT_NEAR(f.value("arm", KvAttributeKind::POSY, 0), 7.0f + 20.0f, 1e-3f);
    EXPECT_EQ(f.history.undoStack().size(), 1u);
}

// Scopes nest: the pivots of two cells changed inside one scope are one step, as the cell
// editor changes every selected cell.
TEST(CellPivotChange, TwoCellsChangedInsideOneScopeAreOneStep)
{
    PivotOptions options(true, false);
    PivotFixture f;
    KvCell* arm = f.map->findCellByName("arm");
    ASSERT_NE(arm, nullptr);
    const std::string pack = f.p.saved();
    const std::string map = f.savedMap();
    {
        // Holds back the global entry until the closing brace. Without it the two pivot changes
        // would be two steps.
        const KvGlobalUndoGroupScope step;
        gController.ChangeCellPivot(f.cell, KvVector2(0.1f, -0.45f));
        gController.SetCurrentCell(arm, false, false, false);
        gController.ChangeCellPivot(arm, KvVector2(arm->pivot.x + 0.1f, arm->pivot.y));
        // Checked while the scope is still open: both changes are done, but the history receives
        // its entry only when the scope ends.
        EXPECT_TRUE(f.history.undoStack().empty());
    }
    EXPECT_EQ(f.history.undoStack().size(), 1u);
    ASSERT_TRUE(f.history.undo());
    EXPECT_EQ(f.p.saved(), pack);
    EXPECT_EQ(f.savedMap(), map);
}

// The installed change is the cell edit: one change-info step on the cell's map.
TEST(CellPivotChange, TheInstalledChangeIsTheCellEdit)
{
    PivotFixture f;
    ASSERT_NE(f.cell, nullptr);
    // The setter hands back the hook it replaces. Setting null and putting the old hook back at
    // once is therefore the way to read it, and it leaves the installation as it was.
    const KvController::CellPivotChange installed = KvController::setCellPivotChangeHook(nullptr);
    KvController::setCellPivotChangeHook(installed);
    ASSERT_TRUE(installed) << "the editor's install fills the pivot change";
    const std::string map = f.savedMap();
    // Called directly, without the controller's ChangeCellPivot around it, so that just the cell
    // edit itself is looked at.
    installed(KvVector2(0.25f, 0.75f));
    EXPECT_NEAR(f.cell->pivot.x, 0.25f, 1e-6f);
    EXPECT_NEAR(f.cell->pivot.y, 0.75f, 1e-6f);
    // The step is looked for in the map's own buffer, not in the global history, because its type
    // tells which edit was made.
    KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(f.map);
    ASSERT_NE(buffer, nullptr);
    ASSERT_FALSE(buffer->undoStack().empty());
    EXPECT_NE(dynamic_cast<KvCellChangeInfoUndo*>(buffer->undoStack().back()), nullptr);
    ASSERT_TRUE(buffer->undo());
    EXPECT_EQ(f.savedMap(), map);
}

// An entry for an unchanged pivot would be an undo step without a visible effect.
TEST(CellPivotChange, TheSamePivotAddsNothing)
{
    PivotOptions options(true, false);
    PivotFixture f;
    ASSERT_NE(f.cell, nullptr);
    gController.ChangeCellPivot(f.cell, f.cell->pivot);
    EXPECT_FALSE(f.history.isUndoable());
}

TEST(BatchKeyEdits, AttributesOverListedPartAnimationsTakeBothPredicates)
{
    EditScope scope;
    KvGlobalUndoBuffer history(0);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", nullptr);
    KvPartAnime* body = p.pack->anime("walk")->anime(p.part("body"));
    ASSERT_NE(body, nullptr);
    const std::string before = p.saved();

    // Gets the new key for writing and the old one as const, so a predicate changes a key by
    // editing its replacement. This one sets the interpolation type and leaves the value to the
    // value predicate.
    struct Tag final : KvKeyPredicate {
        void operator()(KvKeyframe* newKey, const KvKeyframe*,
                        const KvChangeAttributeParams&) const override
        {
            newKey->ipType = KvInterpolationType::linear;
        }
    } linear;
    KvChangeAttributeWithPartAnimesParams params;
    params.partAnimes = {body};
    params.attrs = {KvAttributeKind::POSX, KvAttributeKind::POSY};
    // The record keeps only a pointer, so the predicate has to outlive the edit.
    params.keyPredicate = &linear;
    params.valuePredicate = &KvAttrValuePredicate_add;
    // With the adding predicate this is an offset, not the new value: 12.25 becomes 13.75 and
    // -40.5 becomes -39.
    params.value.f = 1.5f;
    {
        // The edit queues its steps; the caller makes them one.
        KvUndoGroupScope group;
        gController.ChangeAttributeWithPartAnimes(params);
    }

    const KvAttrKeyList* list = body->keyframes(KvAttributeKind::POSX);
    ASSERT_NE(list, nullptr);
    EXPECT_NEAR(decimalOf(list->equalKey(0)), 13.75f, 1e-4f);
    EXPECT_NEAR(decimalOf(list->equalKey(10)), -39.0f, 1e-4f);
    EXPECT_EQ(list->equalKey(10)->ipType, KvInterpolationType::linear);
    // The flag is static, so if the edit left it off, later edits in the process would be affected
    // too.
    EXPECT_TRUE(KvModelController::sDoActionNow_);
    EXPECT_EQ(history.undoStack().size(), 1u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(p.saved(), before);
}

// Answers the interpolation selector without a window and keeps what it was asked, so a test can
// check both the offered types and the preselection.
class SelectorPort : public KvEditorViewPort {
public:
    int openInterpolationSelector(const std::vector<KvInterpolationType>& types,
                                  KvInterpolationType preselected) override
    {
        offered = types;
        // The parameter hides the member of the same name, hence the explicit this.
        this->preselected = preselected;
        return answer;
    }
    std::vector<KvInterpolationType> offered;
    KvInterpolationType preselected = KvInterpolationType::invalid;
    // -1 stands for a selector closed without a choice. Other answers are the number of a
    // KvInterpolationType.
    int answer = -1;
};

TEST(BatchKeyEdits, InterpolationTypeOfTheSelectedKeysAndTheSelectorsAnswer)
{
    EditScope scope;
    KvGlobalUndoBuffer history(0);
    SelectorPort port;
    // The port is declared before the hook scope, so the hook is taken back before the port is
    // destroyed.
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    p.project->setCurrentAttribute(KvAttributeKind::POSX);
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {KvAttributeKind::POSX, KvAttributeKind::CELL};
    params.partTarget = ListedParts;
    params.parts = {p.part("body"), p.part("arm")};
    params.timeTarget = ListedTimes;
    // The body's POSX keys lie at 0 and 10, so 7 falls between two keys and the edit has to find
    // the one to its left.
    params.times = {7};

    // A closed selector changes nothing.
    EXPECT_EQ(gController.ChangeInterpolationType(&params, KvInterpolationType::invalid, 1, true),
              KvInterpolationType::invalid);
    // Without a type from the caller the selector opens on linear.
    EXPECT_EQ(port.preselected, KvInterpolationType::linear);
    EXPECT_FALSE(port.offered.empty());
    EXPECT_FALSE(history.isUndoable());
    EXPECT_EQ(gController.ChangeInterpolationType_(&params, KvInterpolationType::invalid, 1),
              KvInterpolationType::invalid);
    EXPECT_FALSE(history.isUndoable());

    // -1 without asking is linear; the key at 0 (left of 7) takes it with default handles.
    EXPECT_EQ(gController.ChangeInterpolationType(&params, KvInterpolationType::invalid, 0.5f,
                                                  false),
              KvInterpolationType::linear);
    // The pointer is used again after the second change below, which relies on the key object
    // staying in place when its type is edited.
    const KvKeyframe* first =
        p.pack->anime("walk")->anime(p.part("body"))->keyframes(KvAttributeKind::POSX)->equalKey(0);
    EXPECT_EQ(first->ipType, KvInterpolationType::linear);
    // The third argument of the call ends up as the easing rate of the key.
    EXPECT_EQ(first->easingRate, 0.5f);
    // Cell keys carry no interpolation.
    const KvKeyframe* cell =
        p.pack->anime("walk")->anime(p.part("arm"))->keyframes(KvAttributeKind::CELL)->equalKey(5);
    EXPECT_EQ(cell->ipType, KvInterpolationType::none);
    EXPECT_EQ(history.undoStack().size(), 1u);

    port.answer = static_cast<int>(KvInterpolationType::hermite);
    // The type passed in is only the preselection when the selector is asked; the answer, hermite,
    // is what the keys receive.
    EXPECT_EQ(gController.ChangeInterpolationType(&params, KvInterpolationType::none, 1, true),
              KvInterpolationType::hermite);
    EXPECT_EQ(port.preselected, KvInterpolationType::none);
    EXPECT_EQ(first->ipType, KvInterpolationType::hermite);
}

// The time line's chart selection, as the default record reads it.
class ChartPort : public KvEditorViewPort, public IModelFrameControl {
public:
    IModelFrameControl* frameControl() override { return this; }
    // A part with two selected frames would be listed twice, as there is one row for each entry of
    // cells.
    void getVisibleItems(std::list<KvAtom*>& rows) override
    {
        rows.clear();
        for (const auto& [part, frame] : cells)
            rows.push_back(part);
    }
    int getCurrentTime() const override { return 0; }
    bool GetFrameControlSelection(KvFrameControlSelection& s) override
    {
        for (const auto& [part, frame] : cells)
            s.AddPartSelection(part, frame);
        return true;
    }
    std::set<KvFrameControlSelection::PartCell> cells;
};

TEST(BatchKeyEdits, WithoutARecordTheSelectedKeysOfEveryInterpolatableKindChange)
{
    EditScope scope;
    KvGlobalUndoBuffer history(0);
    ChartPort port;
    kvtest::HookScope views(&KvSetEditorViewPort, &port);
    CurrentPack p;
    ASSERT_TRUE(p.loaded);
    p.select("walk", "body");
    p.project->setCurrentAttribute(static_cast<KvAttributeKind>(-1));
    // The selected frame holds no key itself: the body's last key before it is at 10.
    port.cells = {{p.part("body"), 12}};
    // With no record given, the parts and frames come from the frame control that the port
    // supplies.
    EXPECT_EQ(gController.ChangeInterpolationType_(nullptr, KvInterpolationType::hermite, 1),
              KvInterpolationType::hermite);
    const KvAttrKeyList* posx =
        p.pack->anime("walk")->anime(p.part("body"))->keyframes(KvAttributeKind::POSX);
    // The key left of frame 12 takes the type; the one before it keeps its own.
    EXPECT_EQ(posx->equalKey(10)->ipType, KvInterpolationType::hermite);
    EXPECT_EQ(posx->equalKey(0)->ipType, KvInterpolationType::bezier);
    EXPECT_EQ(history.undoStack().size(), 1u);
}

} // namespace
