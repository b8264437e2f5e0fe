// Pasting copied keys and removing or moving the keys of a time-line selection, on the frame
// fixture, with the saved file as the judge of undo.

#include "framespack.h"

#include "edit/controllers/editorviewport.h"
#include "model/part/part.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationundo.h"
#include "edit/controllers/pastekeytosetuphandler.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/undoupdater.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/deformattr.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/options/option.h"

#include "support/loglines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace edittest;

namespace {

// Pastes, removes and moves keys on the frame fixture and compares key times, values and handles,
// then the saved text after undo and redo. PasteScope supplies what an edit reads from outside the
// pack: walk as the current animation, the rows shown and the two copy options. RowsPort takes the
// place of the time line and the curve editor and records the selection sent to them.
// KvKeyframeUndo builds the undo objects, gModelController performs them on the pack, and the
// pack's buffer steps through them. The shown rows must be set before a paste is built, since
// building it already settles the destination parts.
float decimalOf(const KvKeyframe* key)
{
    // The cast is unchecked, so this holds only for keys of float kinds such as POSX.
    return static_cast<const KvTAttrValue<float>*>(key->value)->value;
}

// A time line that shows the given rows, keeping the last selections handed to it and to the
// curve editor.
class RowsPort : public KvEditorViewPort, public IModelFrameControl {
public:
    // One object plays both roles, so a test finds all it has to check in one place.
    IModelFrameControl* frameControl() override { return this; }
    void getVisibleItems(std::list<KvAtom*>& out) override { out.assign(rows.begin(), rows.end()); }
    int getCurrentTime() const override { return 0; }
    bool SetFrameControlSelection(const KvFrameControlSelection& s) override
    {
        active = s.activePart;
        // The sets are copied, so they outlast the call, and an unset selection becomes an empty
        // set. A selection of one kind thus wipes what an earlier one of the other kind left here.
        partCells = s.chartPartSelection ? *s.chartPartSelection : std::set<KvFrameControlSelection::PartCell>{};
        attrCells = s.chartAttrSelection ? *s.chartAttrSelection : std::set<KvFrameControlSelection::AttrCell>{};
        range = {s.minTime, s.maxTime};
        return true;
    }
    void curveEditorSetKeySelection(const std::vector<std::tuple<KvPart*, KvAttributeKind, int>>& k) override
    {
        keys = k;
    }
    std::vector<KvPart*> rows;
    KvPart* active = nullptr;
    std::set<KvFrameControlSelection::PartCell> partCells;
    std::set<KvFrameControlSelection::AttrCell> attrCells;
    std::pair<int, int> range;
    std::vector<std::tuple<KvPart*, KvAttributeKind, int>> keys;
};

// The pack with walk current and the given rows shown; the copy options as given.
struct PasteScope {
    // The exchange sets an option and yields its old value in one step. Inside the initializers
    // folded and notFolded mean the parameters; the members of the same names end up holding the
    // previous settings for the destructor.
    PasteScope(FramesPack& p, std::vector<KvPart*> rows, bool folded = true, bool notFolded = false)
        : current(p, p.anime("walk")), folded(std::exchange(view().copyFoldedKeyframes, folded)),
          notFolded(std::exchange(view().copyNotFoldedKeyframes, notFolded))
    {
        // The hook holds the port's address, so rows filled in now are seen by edits built later.
        port.rows = std::move(rows);
    }
    ~PasteScope()
    {
        view().copyFoldedKeyframes = folded;
        view().copyNotFoldedKeyframes = notFolded;
        // Requests still waiting name parts of this pack, so they are dropped while the pack and
        // the port both exist.
        KvUndoBuffer_clearAllRequests();
    }
    // Returns the shared option object itself, not a copy, which is why the scope has to put its
    // changes back.
    static KvFrameControlViewSettings& view()
    {
        return KvOption::getInstance()->frameControlViewSettings;
    }
    CurrentIn current;
    RowsPort port;
    // Declared after port, so it is torn down first and the hook does not outlive the object it
    // points to.
    kvtest::HookScopeOf<&KvSetEditorViewPort> views{&KvSetEditorViewPort, &port};
    bool folded;
    bool notFolded;
};

// A POSX key copy with the value; the list owns it.
KvKeyframe* posxCopy(FramesPack& p, float value)
{
    KvAttrKeyList* list = p.anime("walk")->anime(p.part("body"))->keyframes(KvAttributeKind::POSX);
    // The body's list serves only as a factory here: the key is not entered in it, as the
    // unchanged file text after the tests' undo confirms.
    KvKeyframe* key = list->createKey(KvAttributeKind::POSX, 1);
    static_cast<KvTAttrValue<float>*>(key->value)->value = value;
    // A recognizable end handle, so a test can tell whether a pasted key kept it or took the one
    // of the key it replaced.
    key->curve.endTime = -7;
    key->curve.endValue = 2;
    return key;
}

// Marks a copied frame that held no key; such an entry has a time and a null key.
constexpr auto kEmpty = static_cast<KvAttributeKind>(-1);

// Builds the paste and performs it as one undo step on the pack. Entry times count from the start
// of the copied range, so an entry at 2 pasted at 3 lands on frame 5. With insert the later frames
// of the part move back to make room; without it the range is overwritten.
void paste(FramesPack& p, const KvKeyframeAndTimeList& list, bool insert, const char* part,
           int destTime, KvKeyframeUndo::Handler* handler = nullptr)
{
    gModelController.performAction_(
        p.pack, KvKeyframeUndo::pasteKeyframeUndo(list, insert, p.part(part), destTime, handler));
}

TEST(KeyPaste, AKeyPastedOntoAKeyReplacesItAndKeepsTheHandleTowardsItsRightNeighbour)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("body")});
    KvAttrKeyList* list = p.anime("walk")->anime(p.part("body"))->keyframes(KvAttributeKind::POSX);
    // Copied by value, because the paste replaces the key this curve belongs to.
    const KvCurve rightHandle = list->equalKey(8)->curve;
    const KvCurve leftCurve = list->equalKey(0)->curve;
    KvKeyframeAndTimeList copied;
    KvKeyframe* key = posxCopy(p, 100);
    // The carried handle describes the end of the curve that arrives at this key, and that curve
    // is stored in the left neighbour.
    key->curve.hasPrevEndHandle = true;
    key->curve.prevEndTime = -2;
    key->curve.prevEndValue = 0.5f;
    copied.keys.emplace_back(KvAttributeKind::POSX, key, 0);
    copied.frameLength = 1;

    // Counts the calls to show that the handler runs once for the one key pasted.
    struct Counter : KvKeyframeUndo::Handler {
        void onPasteKey(KvKeyframe*) override { ++seen; }
        int seen = 0;
    } handler;
    paste(p, copied, false, "body", 8, &handler);
    EXPECT_EQ(handler.seen, 1);
    KvKeyframe* pasted = list->equalKey(8);
    EXPECT_EQ(decimalOf(pasted), 100.0f);
    // The curve from 8 to 9 still ends at the same right neighbour, so its end handle comes from
    // the replaced key and not from the copy, which carries -7 and 2.
    EXPECT_EQ(pasted->curve.endTime, rightHandle.endTime);
    EXPECT_EQ(pasted->curve.endValue, rightHandle.endValue);
    EXPECT_FALSE(pasted->curve.hasPrevEndHandle) << "the carried handle is spent on the left key";
    EXPECT_EQ(list->equalKey(5)->curve.endTime, -2.0f) << "the left key takes the carried handle";
    EXPECT_EQ(list->equalKey(5)->curve.endValue, 0.5f);
    EXPECT_EQ(list->equalKey(0)->curve.endTime, leftCurve.endTime) << "only the left neighbour";
    EXPECT_EQ(list->equalKey(0)->curve.endValue, leftCurve.endValue);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, KeysPastedWithTheSetupHandlerHoldWithoutInterpolating)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("body")});
    KvAttrKeyList* list = p.anime("walk")->anime(p.part("body"))->keyframes(KvAttributeKind::POSX);
    KvKeyframeAndTimeList copied;
    KvKeyframe* key = posxCopy(p, 100);
    // Starts as bezier, so the handler's change to none cannot be mistaken for the key's own type.
    key->ipType = KvInterpolationType::bezier;
    copied.keys.emplace_back(KvAttributeKind::POSX, key, 0);
    copied.frameLength = 1;
    PasteKeyToSetupHandler setup;
    // Frame 3 is free, lying between the keys at 0 and 5, so the key found there can only be the
    // pasted one.
    paste(p, copied, false, "body", 3, &setup);
    ASSERT_NE(list->equalKey(3), nullptr);
    EXPECT_EQ(list->equalKey(3)->ipType, KvInterpolationType::none);
    EXPECT_EQ(key->ipType, KvInterpolationType::bezier) << "the copied key is left as it was";
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, AnEmptyCopiedFrameClearsThePartsFrameWhenOverwritingAndAddsNothingWhenInserting)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("arm")});
    KvAnimation* walk = p.anime("walk");
    KvKeyframeAndTimeList copied;
    // One copied frame with nothing in it: the length still counts although there is no key.
    copied.keys.emplace_back(kEmpty, nullptr, 0);
    copied.frameLength = 1;

    paste(p, copied, false, "arm", 5);
    // The empty frame overwrites arm's key at 5, leaving the one at 0.
    EXPECT_EQ(keyTimes(walk->anime(p.part("arm")), KvAttributeKind::CELL), std::vector<int>{0});
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), framesFixture());

    // Inserting one frame at 5 pushes arm's key from 5 to 6 and lengthens walk from 10 frames to
    // 11, but puts no key into the gap.
    paste(p, copied, true, "arm", 5);
    EXPECT_EQ(keyTimes(walk->anime(p.part("arm")), KvAttributeKind::CELL),
              (std::vector<int>{0, 6}));
    EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX),
              (std::vector<int>{0, 5, 8, 9}))
        << "only the pasted part's keys move";
    EXPECT_EQ(walk->settings.frameCount, 11);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, APartWithoutKeysGetsAPartAnimationOnlyWhenAKeyIsAdded)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("bone")});
    KvAnimation* walk = p.anime("walk");
    ASSERT_EQ(walk->anime(p.part("bone")), nullptr);

    KvKeyframeAndTimeList nothing;
    nothing.keys.emplace_back(kEmpty, nullptr, 0);
    nothing.frameLength = 1;
    paste(p, nothing, false, "bone", 3);
    // An overwrite with nothing to add must not leave an empty part animation behind.
    EXPECT_EQ(walk->anime(p.part("bone")), nullptr);

    KvKeyframeAndTimeList copied;
    copied.keys.emplace_back(KvAttributeKind::POSX, posxCopy(p, 4), 0);
    copied.keys.emplace_back(KvAttributeKind::POSX, posxCopy(p, 6), 2);
    copied.frameLength = 3;
    paste(p, copied, false, "bone", 3);
    // The offsets 0 and 2 from destination 3 give frames 3 and 5.
    EXPECT_EQ(keyTimes(walk->anime(p.part("bone")), KvAttributeKind::POSX),
              (std::vector<int>{3, 5}));
    const std::string done = p.saved();
    ASSERT_TRUE(p.buffer()->undo());
    // The part animation came into being with this paste, so undo has to remove it and not just
    // its keys.
    EXPECT_EQ(walk->anime(p.part("bone")), nullptr);
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_EQ(p.saved(), done);
    p.undoAll();
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, ADeformKeyIsFittedToTheMeshThePartShowsOrSkippedWithoutOne)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("skin")});
    KvAnimation* walk = p.anime("walk");
    KvCell* mesh = p.project->cellMaps().at("hero.kvce")->findCellByName("mesh");
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->ismesh);
    const size_t vertices = mesh->meshPointList.size();
    ASSERT_GT(vertices, 0u);

    // Builds a deform key with the given number of vertex offsets. The caller asks for three more
    // than the mesh has, so that fitting has something to cut.
    auto deformCopy = [&](size_t offsets) {
        KvDeformAttr deform;
        deform.verticeChgList.assign(offsets, KvVector2(1, 2));
        return new KvKeyframe(0, new KvTAttrValue<KvDeformAttr>(deform));
    };
    KvKeyframeAndTimeList copied;
    copied.keys.emplace_back(KvAttributeKind::DEFM, deformCopy(vertices + 3), 0);
    copied.frameLength = 1;

    paste(p, copied, false, "skin", 2);
    EXPECT_EQ(walk->anime(p.part("skin")), nullptr) << "no mesh shown: nothing pasted";
    p.undoAll();

    // A cell key at frame 0 still applies at frame 2, so the same paste now finds a mesh to fit
    // to.
    const KvTAttrValue<KvCellAnime> shown{KvCellAnime(mesh)};
    KvPartAnime* skin = KvAnimationUndo::createPartAnime(walk, p.part("skin"), -1);
    KvPartAnimeUndo::addKeyframe(skin, KvAttributeKind::CELL, 0, &shown);
    // Taken after the cell key is added: undoing the paste must lead back to this text and not yet
    // to the fixture's.
    const std::string before = p.saved();
    // Opened just before the paste, so the exact comparison below sees its warning and nothing
    // from the setup.
    kvtest::LogLines log;
    // The same copied list is used a second time, so a paste must leave it intact.
    paste(p, copied, false, "skin", 2);
    const KvKeyframe* pasted = skin->keyframe(KvAttributeKind::DEFM, 2);
    ASSERT_NE(pasted, nullptr);
    // The surplus offsets are dropped, from vertices + 3 down to one for each mesh point.
    EXPECT_EQ(static_cast<const KvTAttrValue<KvDeformAttr>*>(pasted->value)->value.verticeChgList.size(),
              vertices);
    EXPECT_EQ(log.lines, std::vector<std::string>{"2:ID:WarningPastedDeformValueToDifferentMesh"});
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), before);
    p.undoAll();
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, OverwritingDropsEntriesPastTheEndAndInsertingKeepsThem)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("bone")});
    KvAnimation* walk = p.anime("walk");
    KvKeyframeAndTimeList copied;
    copied.keys.emplace_back(KvAttributeKind::POSX, posxCopy(p, 1), 0);
    copied.keys.emplace_back(KvAttributeKind::POSX, posxCopy(p, 2), 2);
    copied.frameLength = 3;

    paste(p, copied, false, "bone", 8);
    // Walk has frames 0 to 9. The first entry lands on 8, but 8 + 2 is 10, past the end, and is
    // dropped.
    EXPECT_EQ(keyTimes(walk->anime(p.part("bone")), KvAttributeKind::POSX), std::vector<int>{8});
    ASSERT_TRUE(p.buffer()->undo());
    paste(p, copied, true, "bone", 8);
    // The insertion first lengthens walk from 10 to 13 frames, so frame 10 now exists and the
    // second key stays.
    EXPECT_EQ(keyTimes(walk->anime(p.part("bone")), KvAttributeKind::POSX),
              (std::vector<int>{8, 10}));
    EXPECT_EQ(walk->settings.frameCount, 13);
    p.undoAll();
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, RowsWhoseDestinationIsNotShownLogTheLineAndPasteNothing)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    // Only arm is shown, so the destination body is absent from the visible rows even though a
    // copy option is on.
    PasteScope paster(p, {p.part("arm")});
    KvKeyframeAndTimeList copied;
    copied.rows = {{KvKeyframeAndTime(KvAttributeKind::POSX, posxCopy(p, 1), 0)}};
    copied.rowSteps = {0};
    copied.frameLength = 1;
    kvtest::LogLines log;
    // The line is logged while the undo object is being built, before anything is performed, so
    // the log is opened ahead of this call.
    auto* undo = KvKeyframeUndo::pasteKeyframeUndo(copied, false, p.part("body"), 2, nullptr);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("Destination part is not found in visible parts list.") !=
               std::string::npos;
    }));
    EXPECT_TRUE(static_cast<KvPasteKeyframeUndo*>(undo)->pastedParts().empty());
    // An undo object without destinations can still be performed; it leaves the pack as it was.
    gModelController.performAction_(p.pack, undo);
    EXPECT_EQ(p.saved(), framesFixture());
}

TEST(KeyPaste, RowsFollowTheShownRowsOrTheTreeAndStopAtTheEnd)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvAnimation* walk = p.anime("walk");
    KvKeyframeAndTimeList copied;
    // The values 50, 51 and 52 tell which copied row reached which part.
    for (int row = 0; row < 3; ++row)
        copied.rows.push_back({KvKeyframeAndTime(KvAttributeKind::POSX, posxCopy(p, 50 + row), 0)});
    // The distance of a row from the one before it: the first is the destination itself, and the
    // others lie one further down each time.
    copied.rowSteps = {0, 1, 1};
    copied.frameLength = 1;
    {
        // Shown rows body and skin: the third row runs past the last one.
        PasteScope paster(p, {p.part("body"), p.part("skin")}, false, false);
        auto* undo = KvKeyframeUndo::pasteKeyframeUndo(copied, false, p.part("body"), 3, nullptr);
        // The parts can be read before the edit is performed. The third row has no shown row left
        // and gets no part.
        EXPECT_EQ(static_cast<KvPasteKeyframeUndo*>(undo)->pastedParts(),
                  (std::vector<KvPart*>{p.part("body"), p.part("skin")}));
        gModelController.performAction_(p.pack, undo);
        EXPECT_EQ(decimalOf(walk->anime(p.part("body"))->keyframe(KvAttributeKind::POSX, 3)), 50.0f);
        EXPECT_EQ(decimalOf(walk->anime(p.part("skin"))->keyframe(KvAttributeKind::POSX, 3)), 51.0f);
        p.undoAll();
        EXPECT_EQ(p.saved(), framesFixture());
    }
    {
        // With a copy option on, the rows follow the tree, hidden parts included.
        PasteScope paster(p, {p.part("body")}, true, false);
        auto* undo = KvKeyframeUndo::pasteKeyframeUndo(copied, false, p.part("body"), 3, nullptr);
        // Arm and bone are not shown, yet they follow body in the tree, so all three rows find a
        // part.
        EXPECT_EQ(static_cast<KvPasteKeyframeUndo*>(undo)->pastedParts(),
                  (std::vector<KvPart*>{p.part("body"), p.part("arm"), p.part("bone")}));
        gModelController.performAction_(p.pack, undo);
        p.undoAll();
        EXPECT_EQ(p.saved(), framesFixture());
    }
}

// After a paste its cells are the time line's selection, the part cells of a paste of rows and
// the attribute cells of one row, spanning the pasted frames, and its keys the curve editor's,
// each once in order.
TEST(KeyPaste, ThePastedCellsAndKeysBecomeTheSelection)
{
    using K = KvAttributeKind;
    using Keys = std::set<std::tuple<KvPart*, K, int>>;
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    KvPart* body = p.part("body");
    KvPart* skin = p.part("skin");
    // The later POSX entry comes first on purpose, so the sorted result does not simply repeat the
    // input order. A POSX copy also serves for POSY because both hold a float.
    const auto row = [&](int offset) {
        return std::vector<KvKeyframeAndTime>{KvKeyframeAndTime(K::POSX, posxCopy(p, 1), offset + 2),
                                              KvKeyframeAndTime(K::POSX, posxCopy(p, 2), offset),
                                              KvKeyframeAndTime(K::POSY, posxCopy(p, 3), offset)};
    };
    {
        KvKeyframeAndTimeList copied;
        copied.rows = {row(0), row(1)};
        copied.rowSteps = {0, 1};
        // The second row starts one frame later and reaches offset 3, so the copied range is four
        // frames long.
        copied.frameLength = 4;
        PasteScope paster(p, {body, skin}, false, false);
        paste(p, copied, false, "body", 3);
        // The paste only files requests for the views; this pass hands the selection to the port.
        KvUndoUpdater().respondChangeRequests();
        EXPECT_EQ(paster.port.active, body);
        // Body has a POSX and a POSY key at frame 3 but a single part cell there. Skin's cells are
        // one frame later, at 3 + 1 and 3 + 3.
        EXPECT_EQ(paster.port.partCells, (std::set<KvFrameControlSelection::PartCell>{
                                             {body, 3}, {body, 5}, {skin, 4}, {skin, 6}}));
        EXPECT_TRUE(paster.port.attrCells.empty());
        EXPECT_EQ(paster.port.range, std::make_pair(3, 6));
        const Keys keys = {{body, K::POSX, 3}, {body, K::POSX, 5}, {body, K::POSY, 3},
                           {skin, K::POSX, 4}, {skin, K::POSX, 6}, {skin, K::POSY, 4}};
        // The set sorts the expected keys and the comparison is between vectors, so a repeated key
        // or a wrong order would show.
        EXPECT_EQ(paster.port.keys, std::vector(keys.begin(), keys.end()));
        p.undoAll();
    }
    {
        KvKeyframeAndTimeList copied;
        // Filling keys instead of rows makes this the paste of one part, which selects attribute
        // cells rather than part cells.
        copied.keys = row(0);
        copied.frameLength = 3;
        PasteScope paster(p, {body, skin}, false, false);
        paste(p, copied, false, "skin", 2);
        KvUndoUpdater().respondChangeRequests();
        EXPECT_EQ(paster.port.active, skin);
        EXPECT_TRUE(paster.port.partCells.empty());
        EXPECT_EQ(paster.port.attrCells,
                  (std::set<KvFrameControlSelection::AttrCell>{{K::POSX, 2}, {K::POSX, 4}, {K::POSY, 2}}));
        EXPECT_EQ(paster.port.range, std::make_pair(2, 4));
        const Keys keys = {{skin, K::POSX, 2}, {skin, K::POSX, 4}, {skin, K::POSY, 2}};
        EXPECT_EQ(paster.port.keys, std::vector(keys.begin(), keys.end()));
        p.undoAll();
    }
    EXPECT_EQ(p.saved(), framesFixture());
}

// Every key of walk, list by list, with its value, type and whole curve, and walk's length:
// what an undo has to give back exactly, handles the file leaves out included.
std::string keysState(FramesPack& p)
{
    const KvAnimation* walk = p.anime("walk");
    std::string out = "frames " + std::to_string(walk->settings.frameCount) + "\n";
    for (const char* name : {"root", "body", "arm", "bone", "skin"}) {
        const KvPartAnime* partAnime = walk->anime(p.part(name));
        // A part without an animation adds no line, so the list of a part animation created by a
        // paste shows up as a difference.
        if (!partAnime)
            continue;
        for (const auto& [kind, list] : partAnime->attrKeyListDic()) {
            out += std::string(name) + " " + KvToString(kind) + ":";
            for (const auto& [time, key] : list->keyframeDic()) {
                // Writes out the numbers of all three handles even when the interpolation type
                // does not use them.
                const KvCurve& c = key->curve;
                out += " " + std::to_string(time) + "=" + (key->value ? key->value->ToString() : "-") +
                       "/" + std::to_string(static_cast<int>(key->ipType));
                for (float f : {c.startTime, c.startValue, c.endTime, c.endValue, c.prevEndTime,
                                c.prevEndValue})
                    out += "," + std::to_string(f);
                out += c.hasPrevEndHandle ? ",carried" : "";
            }
            out += "\n";
        }
    }
    return out;
}

struct PastedKey {
    KvAttributeKind kind;
    int time; // in the copied range
    float value;
    bool bezier;  // with handles of its own
    bool carried; // and a handle for its left neighbour
};

// One paste for the parameterized test: what is shown, where it goes and the keys it brings.
struct PasteShape {
    const char* name;
    // The rows shown; the paste goes to the first one, and row n to the row after row n-1.
    std::vector<const char*> parts;
    int destTime;
    bool insert;
    // One row: a single part's keys; more: rows.
    std::vector<std::vector<PastedKey>> rows;
    int frameLength;
};

constexpr auto X = KvAttributeKind::POSX;
constexpr auto Y = KvAttributeKind::POSY;
constexpr auto R = KvAttributeKind::ROTZ;

// Entry times are added to the destination. The first shape fills frames 1 to 4 between body's
// keys at 0 and 5; the second lands on 1, 2, 5 and 7 and replaces 5; the third lands on 6 to 9 and
// replaces 8 and 9, the last frames of walk.
const PasteShape kPasteShapes[] = {
    {"between the keys of a list", {"body"}, 1, false,
     {{{X, 0, 1, true, false}, {X, 1, 2, false, true}, {X, 2, 3, true, true}, {X, 3, 4, false, false}}}, 4},
    {"around and onto keys", {"body"}, 1, false,
     {{{X, 0, 1, true, true}, {X, 1, 2, true, false}, {X, 4, 5, true, true}, {X, 6, 7, false, true}}}, 7},
    {"up to the end onto the last keys", {"body"}, 6, false,
     {{{X, 0, 1, true, true}, {X, 1, 2, false, false}, {X, 2, 3, true, true}, {X, 3, 4, true, false}}}, 4},
    {"kinds in turn, one into a new list", {"body"}, 2, false,
     {{{X, 0, 1, true, false}, {R, 0, 10, true, true}, {X, 1, 2, false, true}, {R, 1, 20, true, false},
       {R, 4, 30, false, true}}}, 5},
    {"a part without keys", {"bone"}, 0, false,
     {{{X, 0, 1, true, true}, {Y, 1, 2, true, false}, {X, 1, 3, true, true}, {X, 2, 4, false, false},
       {Y, 3, 5, true, true}}}, 4},
    {"inserting frames", {"body"}, 3, true,
     {{{X, 0, 1, true, true}, {X, 1, 2, true, false}, {X, 2, 3, false, true}}}, 3},
    {"rows, one into a new list", {"body", "arm"}, 1, false,
     {{{X, 0, 1, true, true}, {X, 1, 2, false, false}, {X, 3, 3, true, true}},
      {{X, 0, 4, true, false}, {X, 2, 5, true, true}, {X, 5, 6, false, false}}}, 6},
};

class KeyPasteShapes : public ::testing::TestWithParam<PasteShape> {};

TEST_P(KeyPasteShapes, UndoGivesBackTheKeysBeforeAndRedoTheKeysAfterExactly)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    const PasteShape& shape = GetParam();
    std::vector<KvPart*> shown;
    for (const char* name : shape.parts)
        shown.push_back(p.part(name));
    // Both copy options are off, so rows go to the shown parts and not down the tree.
    PasteScope paster(p, shown, false, false);

    KvKeyframeAndTimeList copied;
    for (const std::vector<PastedKey>& row : shape.rows) {
        // A single row goes into keys and several go into rows, which covers both forms of paste.
        // The reference stays good for this round only, as the next emplace_back may move the
        // rows.
        std::vector<KvKeyframeAndTime>& entries =
            shape.rows.size() == 1 ? copied.keys : copied.rows.emplace_back();
        for (const PastedKey& k : row) {
            auto* key = new KvKeyframe(k.time, new KvTAttrValue<float>(k.value));
            key->ipType = k.bezier ? KvInterpolationType::bezier : KvInterpolationType::linear;
            if (k.bezier)
                key->curve = [&] {
                    // The handles are computed from the key's value, so keys with different values
                    // differ in them too and a mix-up shows. A value of 2 gives 2.5, -2, -2.75 and
                    // 4.
                    KvCurve c;
                    c.startTime = 0.5f + k.value;
                    c.startValue = -k.value;
                    c.endTime = -0.75f - k.value;
                    c.endValue = 2 * k.value;
                    return c;
                }();
            // Comes after the curve is assigned, since assigning the whole curve would wipe out
            // the carried handle.
            if (k.carried) {
                key->curve.hasPrevEndHandle = true;
                key->curve.prevEndTime = -1.5f - k.value;
                key->curve.prevEndValue = 0.25f * k.value;
            }
            entries.emplace_back(k.kind, key, k.time);
        }
    }
    if (shape.rows.size() > 1)
        copied.rowSteps.assign(shape.rows.size(), 1);
    copied.frameLength = shape.frameLength;

    // Two records are needed: keysState sees handles that the file leaves out, and the saved text
    // covers the rest of the pack.
    const std::string before = keysState(p), savedBefore = p.saved();
    paste(p, copied, shape.insert, shape.parts.front(), shape.destTime);
    const std::string after = keysState(p), savedAfter = p.saved();
    // Without a real change, the undo checks below would pass for a paste that did nothing.
    ASSERT_NE(after, before);
    // The second round shows that the first undo and redo did not use up or alter what the undo
    // object keeps.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(p.buffer()->undo());
        EXPECT_EQ(keysState(p), before);
        EXPECT_EQ(p.saved(), savedBefore);
        ASSERT_TRUE(p.buffer()->redo());
        EXPECT_EQ(keysState(p), after);
        EXPECT_EQ(p.saved(), savedAfter);
    }
    p.undoAll();
    EXPECT_EQ(p.saved(), framesFixture());
}

INSTANTIATE_TEST_SUITE_P(OnTheFramesFixture, KeyPasteShapes, ::testing::ValuesIn(kPasteShapes),
                         [](const ::testing::TestParamInfo<PasteShape>& info) {
                             std::string name;
                             // GoogleTest does not accept spaces or commas in a parameter's name,
                             // so only letters and digits are kept: "inserting frames" becomes
                             // "insertingframes". The names must still differ after that.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(KeySelectionUndo, RemovingTheChartCellsAttributeCellsOrGivenCellsTakesTheirKeys)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("body"), p.part("arm")});
    KvAnimation* walk = p.anime("walk");
    KvPart* body = p.part("body");
    KvPart* arm = p.part("arm");

    // Part cells name a part and a frame, and removal takes the keys that the part has there.
    KvFrameControlSelection chart;
    chart.AddPartSelection(body, 5);
    chart.AddPartSelection(arm, 5);
    chart.AddPartSelection(body, 9);
    gModelController.performAction_(p.pack,
                                     KvKeyframeUndo::removeKeyframesInSelectionUndo(chart, nullptr));
    // Body loses 5 and 9 out of 0, 5, 8 and 9.
    EXPECT_EQ(keyTimes(walk->anime(body), KvAttributeKind::POSX), (std::vector<int>{0, 8}));
    EXPECT_EQ(keyTimes(walk->anime(arm), KvAttributeKind::CELL), std::vector<int>{0});
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.saved(), framesFixture());

    // Attribute cells hold a kind and a frame but no part, so they apply to the project's current
    // part.
    p.project->setCurrentPart(body);
    KvFrameControlSelection attrs;
    attrs.AddAttrSelection(KvAttributeKind::POSX, 8);
    // There is no key at 7; a cell without one is passed over and does not stop the removal at 8.
    attrs.AddAttrSelection(KvAttributeKind::POSX, 7);
    gModelController.performAction_(p.pack,
                                     KvKeyframeUndo::removeKeyframesInSelectionUndo(attrs, nullptr));
    EXPECT_EQ(keyTimes(walk->anime(body), KvAttributeKind::POSX), (std::vector<int>{0, 5, 9}));
    ASSERT_TRUE(p.buffer()->undo());

    arm->locked = true;
    const std::vector<std::pair<KvPart*, int>> cells{{body, 0}, {arm, 0}};
    // The given cells take the place of the chart's own: body's key at 0 goes, while 5 and 9,
    // still selected in the chart, stay.
    gModelController.performAction_(p.pack,
                                     KvKeyframeUndo::removeKeyframesInSelectionUndo(chart, &cells));
    EXPECT_EQ(keyTimes(walk->anime(body), KvAttributeKind::POSX), (std::vector<int>{5, 8, 9}));
    EXPECT_EQ(keyTimes(walk->anime(arm), KvAttributeKind::CELL), (std::vector<int>{0, 5}))
        << "a locked part keeps its keys";
    ASSERT_TRUE(p.buffer()->undo());
    // The lock was set directly and not through the undo buffer, so it is taken off by hand before
    // the texts are compared.
    arm->locked = false;
    EXPECT_EQ(p.saved(), framesFixture());
}

// A move shifts the selected keys by to minus from. The shift flags make the unselected keys
// before or after them move along, and bodyKeys lists the frames expected at the end.
struct MoveCase {
    const char* name;
    std::vector<int> frames;
    int from;
    int to;
    bool shiftLeft;
    bool shiftRight;
    std::vector<int> bodyKeys;
};

class KeySelectionMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(KeySelectionMoves, MoveTheKeysAndUndoGivesTheFileBack)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("body"), p.part("arm")});
    KvAnimation* walk = p.anime("walk");
    const MoveCase& c = GetParam();
    KvFrameControlSelection chart;
    // Only body's frames are selected, so arm's keys must stay although its row is shown as well.
    for (int frame : c.frames)
        chart.AddPartSelection(p.part("body"), frame);
    gModelController.performAction_(
        p.pack, KvKeyframeUndo::moveKeyframesInSelectionUndo(chart, c.from, c.to, c.shiftLeft,
                                                             c.shiftRight));
    EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX), c.bodyKeys);
    EXPECT_EQ(keyTimes(walk->anime(p.part("arm")), KvAttributeKind::CELL),
              (std::vector<int>{0, 5}));
    EXPECT_EQ(gController.getTime_(), c.to);
    // The time line follows the keys; the frame the animation remembers is no part of the edit.
    const std::string done = p.savedKeys();
    ASSERT_TRUE(p.buffer()->undo());
    // Performing a move changes the current time, so the remembered frame is blanked on both sides
    // of the comparison.
    EXPECT_EQ(p.savedKeys(), withoutRememberedFrames(framesFixture()));
    ASSERT_TRUE(p.buffer()->redo());
    EXPECT_EQ(p.savedKeys(), done);
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.savedKeys(), withoutRememberedFrames(framesFixture()));
}

// Traces from body's keys 0, 5, 8 and 9. Two keys back by 3: 5 and 8 become 2 and 5. Shift right
// by -2: 5, 8 and 9 become 3, 6 and 7. Shift left by +1: 8 replaces 9, while 0 and 5 become 1 and
// 6. Leaving the start by -3: 0 would be at -3 and is deleted, and 5 becomes 2. The last puts 5
// onto 8 and replaces the key there.
const MoveCase kMoves[] = {
    {"TwoKeysBack", {5, 8}, 5, 2, false, false, {0, 2, 5, 9}},
    {"ShiftRightTakesTheLaterKeys", {5}, 5, 3, false, true, {0, 3, 6, 7}},
    {"ShiftLeftTakesTheEarlierKeys", {8}, 8, 9, true, false, {1, 6, 9}},
    {"KeysLeavingTheStartAreDeleted", {0, 5}, 5, 2, false, false, {2, 8, 9}},
    {"AMovedKeyOverwritesAKeyThatStays", {5}, 5, 8, false, false, {0, 8, 9}},
};

// These names are plain letters already, so they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(OnTheFramesFixture, KeySelectionMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeySelectionUndo, AnAttributeSelectionMovesTheCurrentPartsKeysOfItsKinds)
{
    EditScope scope;
    FramesPack p;
    ASSERT_TRUE(p.loaded);
    PasteScope paster(p, {p.part("body")});
    KvAnimation* walk = p.anime("walk");
    // Needed before the move is built, because the attribute selection itself names no part.
    p.project->setCurrentPart(p.part("body"));
    KvFrameControlSelection attrs;
    attrs.AddAttrSelection(KvAttributeKind::POSX, 9);
    // The selection holds its kinds separately from its cells, and AddAttrSelection is followed by
    // setting them here.
    attrs.chartAttrKinds = {static_cast<int>(KvAttributeKind::POSX)};
    gModelController.performAction_(
        p.pack, KvKeyframeUndo::moveKeyframesInSelectionUndo(attrs, 9, 7, false, false));
    // The key at 9 moves back by 2 to frame 7, passing the one at 8, which stays in place.
    EXPECT_EQ(keyTimes(walk->anime(p.part("body")), KvAttributeKind::POSX),
              (std::vector<int>{0, 5, 7, 8}));
    ASSERT_TRUE(p.buffer()->undo());
    EXPECT_EQ(p.savedKeys(), withoutRememberedFrames(framesFixture()));
}

} // namespace
