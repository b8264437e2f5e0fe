// How the curve editor follows the model: the stand-in list of a part without keys, the setup
// animation, rate mode, the frame clamp, the value range and the fits, the check marks of the
// part list and the attribute tree, the zoom steps and the context kept with undo steps.

#include "timelinescene.h"

#include "views/timeline/curveeditergadget.h"

#include "foundation/qtsupport/stringresource.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/coordunit.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/vertexanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "foundation/values/vector.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace timelinetest;
using K = KvAttributeKind;

namespace {

// Checks the curve editor against a live model: a project with a 60-frame animation and two parts,
// to which the panel is bound by Rebuild. Tests write keys straight into the model, so the panel
// learns of them only when a list, part or selection is handed to it afterwards. They then read
// back its lists, ranges, scales and check marks. The scene is declared before the host and the
// host is dropped first, so the panel never outlives the model it points into.
class CurveBinding : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer goes to a fixed place so that hover effects do not depend on where it lay
        // before the test.
        QCursor::setPos(1900, 1000);
        scene.walk->settings.frameCount = 60;
        body = scene.add("body");
        arm = scene.add("arm");
        host = std::make_unique<QWidget>();
        host->resize(1000, 520);
        panel = new CurveEditerGadget(host.get());
        panel->setGeometry(0, 0, 1000, 520);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        panel->Rebuild(&scene.project);
        // The current part is set after Rebuild, when the panel already knows the project.
        scene.project.setCurrentPart(body);
    }
    void TearDown() override { host.reset(); }

    // Adds a key to the walk animation, on the body when no part is given. The value is written
    // only for kinds that hold a decimal; for colour, shader, vertex or cell kinds it is ignored
    // and the caller fills in the value itself.
    KvKeyframe* key(K kind, int frame, float value, KvPart* part = nullptr,
                    KvInterpolationType type = KvInterpolationType::linear)
    {
        KvKeyframe* k = Scene::key(scene.walk, part ? part : body, kind, frame, type);
        // The cast below is valid only for a decimal value, so the stored type is tested first.
        if (k->value->valueType == KvValueType::decimal)
            static_cast<KvTAttrValue<float>*>(k->value)->value = value;
        return k;
    }
    // Gives null both when the part has no animation and when it has no keys of the kind. Some
    // tests rely on that null, others use the list only after adding a key.
    KvAttrKeyList* list(K kind, KvPart* part = nullptr) const
    {
        const KvPartAnime* anime = scene.walk->anime(part ? part : body);
        return anime ? anime->keyframes(kind) : nullptr;
    }
    KvCurveViewport view() const { return panel->viewport(); }
    // Finds the tree row of a kind by the number kept in column 0 under UserRole. The iterator
    // also visits nested rows, so rows below a group are found; null means that the kind has no
    // row.
    QTreeWidgetItem* row(K kind) const
    {
        QTreeWidgetItemIterator it(panel->attributeTree());
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == static_cast<int>(kind))
                return *it;
        return nullptr;
    }

    Scene scene;
    KvPart* body = nullptr;
    KvPart* arm = nullptr;
    std::unique_ptr<QWidget> host;
    CurveEditerGadget* panel = nullptr;
};

TEST_F(CurveBinding, APartWithoutKeysOfTheKindShowsAnEmptyStandInList)
{
    key(K::POSY, 0, 1);
    panel->UpdatePart(body);  // the kind last chosen is POSX
    EXPECT_EQ(panel->GetKeyList(), nullptr) << "the stand-in list is not reported";
    EXPECT_EQ(panel->CurrentAttributeKind(), static_cast<int>(K::POSX));
    EXPECT_EQ(list(K::POSX), nullptr) << "nothing was added to the part";
    EXPECT_TRUE(panel->test());

    // A locked part, or no part, shows nothing.
    body->locked = true;
    panel->UpdatePart(body);
    // The value -1 stands for no current kind.
    EXPECT_EQ(panel->CurrentAttributeKind(), -1);
    body->locked = false;
    panel->UpdatePart(nullptr);
    EXPECT_EQ(panel->CurrentAttributeKind(), -1);
}

TEST_F(CurveBinding, TheSetupAnimationAndRateKindsAndAnAnimationWithoutFrames)
{
    key(K::POSX, 0, 1);
    key(K::PCOL, 0, 0);
    scene.project.setCurrentAnimation(scene.setup);
    // The list is a real one from the walk animation, so the null below comes from the current
    // animation and not from missing keys.
    panel->SetKeyList(list(K::POSX));
    EXPECT_EQ(panel->GetKeyList(), nullptr) << "no list while the setup animation is current";
    scene.project.setCurrentAnimation(scene.walk);

    // A colour list has no single natural value scale, so the panel switches to rate mode with a
    // range of 0 to 1. Going back to POSX below must restore the ordinary limits, not only clear
    // the mode.
    panel->SetKeyList(list(K::PCOL));
    EXPECT_TRUE(panel->isRateMode());
    EXPECT_EQ(panel->minValue(), 0);
    EXPECT_EQ(panel->maxValue(), 1);
    EXPECT_EQ(panel->rateStartLabel(), qtliblayer::qtlStringResource::getTextsString("CE_StartPoint"));
    EXPECT_EQ(panel->rateEndLabel(), qtliblayer::qtlStringResource::getTextsString("CE_EndPoint"));
    panel->SetKeyList(list(K::POSX));
    EXPECT_FALSE(panel->isRateMode());
    EXPECT_EQ(panel->maxValue(), 9999);

    struct Case {
        int frames, asked, kept;
    };
    // The last valid frame is the frame count less one: with 60 frames, 75 becomes 59, -3 becomes
    // 0 and 12 stays. Without frames there is no valid frame at all, so 5 becomes -1.
    for (const Case& c : {Case{0, 5, -1}, Case{60, 75, 59}, Case{60, -3, 0}, Case{60, 12, 12}}) {
        scene.walk->settings.frameCount = c.frames;
        panel->SetKeyList(list(K::POSX));
        panel->SetCurrent(c.asked);
        EXPECT_EQ(panel->GetCurrent(), c.kept) << c.frames << " frames, " << c.asked;
    }
}

TEST_F(CurveBinding, TheValueRangeHasTwentyStepsOfMarginAndOneKeyZoomsToTheWholeLength)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 10, 100);
    key(K::POSX, 20, 50);
    panel->SetKeyList(list(K::POSX));
    EXPECT_EQ(panel->viewMin(), 0);
    EXPECT_EQ(panel->viewMax(), 100);
    // The keys span 0 to 100, and 20 is added at both ends, giving -20 and 120.
    EXPECT_EQ(panel->viewMinMargin(), -20);
    EXPECT_EQ(panel->viewMaxMargin(), 120);

    // A bezier start handle above the keys widens the range.
    KvKeyframe* handled = list(K::POSX)->equalKey(20);
    handled->ipType = KvInterpolationType::bezier;
    // Handle values are offsets from their key. This key is at 50, so the handle ends at 50 + 70 =
    // 120, above the highest key at 100.
    handled->curve.startValue = 70;
    // The list is handed over again because the key was changed behind the panel's back; this
    // makes it work out the range anew.
    panel->SetKeyList(list(K::POSX));
    EXPECT_EQ(panel->viewMax(), 120);

    key(K::POSY, 5, 3);
    panel->Update(list(K::POSY), true, false);
    ASSERT_TRUE(panel->callOperation("ZoomAllKeys", {}));
    // Frames 4 to 60 (the key's frame less one to the animation's end) share the width.
    const int width = panel->scrollBox()->width() - view().leftMargin;
    // A vertical scroll bar takes its width from the graph only while it is visible.
    const int bar = panel->scrollBox()->verticalScrollBar()->isVisible() ? panel->scrollBox()->verticalScrollBar()->width() : 0;
    // 60 - 4 = 56 frames have to fit into the width that is left.
    EXPECT_FLOAT_EQ(panel->scaleX(), static_cast<float>(width - bar) / 56);
    // The view scrolls so that frame 5 lies at the left margin. The position is held at 0, since a
    // scroll bar cannot go below its start.
    EXPECT_EQ(panel->scrollBox()->horizontalScrollBar()->value(),
              std::max(0, static_cast<int>(5 * panel->scaleX() - view().leftMargin)));
}

TEST_F(CurveBinding, TheCurrentPartAndRowAreAlwaysDrawnAndTheShowAndHideCommandsSetCheckMarks)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 0, 0, arm);
    panel->SetPartsSelection({body, arm});
    ASSERT_EQ(panel->partList()->count(), 2);
    EXPECT_FALSE(panel->partList()->isHidden()) << "shown for more than one part";
    panel->Update(list(K::POSX), true, false);
    QTreeWidgetItem* posx = row(K::POSX);
    ASSERT_NE(posx, nullptr);
    EXPECT_EQ(panel->attributeTree()->currentItem(), posx);
    // A partial check marks a row that is drawn because it is current, while a full check marks
    // one that was switched on.
    EXPECT_EQ(posx->checkState(1), Qt::PartiallyChecked) << "made visible by becoming current";
    // One list for each selected part, in the order of the selection.
    EXPECT_EQ(panel->GetVisibleKeyLists(), (std::vector<KvAttrKeyList*>{list(K::POSX), list(K::POSX, arm)}));

    // The panel answers the change at once: the mark is already back at partial on the next line,
    // with no events processed in between.
    posx->setCheckState(1, Qt::Unchecked);
    EXPECT_EQ(posx->checkState(1), Qt::PartiallyChecked) << "the current row stays drawn";

    ASSERT_TRUE(panel->callOperation("HideAllParts", {}));
    QListWidgetItem* current = panel->partList()->currentItem();
    ASSERT_NE(current, nullptr);
    for (int i = 0; i < panel->partList()->count(); ++i) {
        QListWidgetItem* item = panel->partList()->item(i);
        // Hiding all parts still leaves the current one with a partial mark, so there is something
        // to draw.
        EXPECT_EQ(item->checkState(), item == current ? Qt::PartiallyChecked : Qt::Unchecked) << i;
    }
    // The visible lists are read after a fresh update; the arm is now unchecked, so only the
    // body's list remains.
    panel->Update(list(K::POSX), false, true);
    EXPECT_EQ(panel->GetVisibleKeyLists(), (std::vector<KvAttrKeyList*>{list(K::POSX)}));
    ASSERT_TRUE(panel->callOperation("ShowAllParts", {}));
    ASSERT_TRUE(panel->callOperation("ShowAllAttributes", {}));
    // Showing everything gives even the current row a full check. Hiding everything afterwards
    // lowers it to partial instead of clearing it.
    for (int i = 0; i < panel->attributeTree()->topLevelItemCount(); ++i)
        EXPECT_EQ(panel->attributeTree()->topLevelItem(i)->checkState(1), Qt::Checked) << i;
    ASSERT_TRUE(panel->callOperation("HideAllAttributes", {}));
    EXPECT_EQ(posx->checkState(1), Qt::PartiallyChecked);
}

TEST_F(CurveBinding, TheFrameZoomStepsThroughItsTable)
{
    key(K::POSX, 0, 0);
    panel->SetKeyList(list(K::POSX));
    struct Case {
        int direction;
        float expected;
    };
    // From 10: in to 15 and 20; out to 15, 10, 7, 4, and 4 stays.
    for (const Case& c : {Case{+1, 15}, Case{+1, 20}, Case{-1, 15}, Case{-1, 10}, Case{-1, 7}, Case{-1, 4},
                          Case{-1, 4}}) {
        panel->ZoomChangeH(c.direction, false);
        EXPECT_EQ(panel->scaleX(), c.expected);
    }
    // Ten steps are more than the table needs from 4 up to its end, so the surplus ones test that
    // the scale stops at 60.
    for (int i = 0; i < 10; ++i)
        panel->ZoomChangeH(+1, false);
    EXPECT_EQ(panel->scaleX(), 60) << "60 stays";
    // A scale off the table goes to 30 in and 15 out.
    panel->ZoomChangeHV(+1, false);
    const float off = panel->scaleX();
    // The scale must really have left the table, or the next step would test an ordinary table
    // step and not the fallback.
    ASSERT_NE(off, 60);
    panel->ZoomChangeH(+1, false);
    EXPECT_EQ(panel->scaleX(), 30);
    // The scale is 30 here, so another step on both axes takes it off the table again before the
    // step out.
    panel->ZoomChangeHV(-1, false);
    panel->ZoomChangeH(-1, false);
    EXPECT_EQ(panel->scaleX(), 15);

    // The plain zoom steps both axes by the wheel factor.
    const float y = panel->scaleY();
    ASSERT_TRUE(panel->callOperation("ZoomIn", {}));
    // The factor is applied to the scale read just before, so the check does not depend on the
    // zooms made earlier in the test.
    EXPECT_FLOAT_EQ(panel->scaleY(), y * 1.09375f);
    ASSERT_TRUE(panel->callOperation("ZoomOutV", {}));
    EXPECT_LE(panel->scaleY(), y * 1.09375f);
}

TEST_F(CurveBinding, TheContextBringsBackTheKindTheSelectionAndTheParts)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 10, 2);
    key(K::POSX, 10, 2, arm);
    panel->SetPartsSelection({body, arm});
    panel->Update(list(K::POSX), true, false);
    // Selected keys are named by part, kind and frame and not by pointer, so a saved context can
    // find them again after the panel has been reset.
    panel->SetKeySelection({{body, K::POSX, 10}, {arm, K::POSX, 10}});
    ASSERT_EQ(panel->keySelection().size(), 2u);
    panel->SetCurrent(10);
    const CurveEditorContext saved = panel->GetCurrentContext();
    EXPECT_EQ(saved.part, body);
    EXPECT_EQ(saved.attributeKind, static_cast<int>(K::POSX));
    EXPECT_EQ(saved.frame, 10);
    EXPECT_EQ(saved.parts, (std::vector<KvPart*>{body, arm}));

    // The panel is emptied first, so that whatever is there after SetCurrentContext can only have
    // come from the saved context.
    panel->Reset();
    panel->updatePartList(nullptr);
    ASSERT_EQ(panel->partList()->count(), 0);
    panel->SetCurrentContext(saved);
    EXPECT_EQ(panel->GetKeyList(), list(K::POSX));
    EXPECT_EQ(panel->CurrentAttributeKind(), static_cast<int>(K::POSX));
    EXPECT_EQ(panel->keySelection().size(), 2u);
    EXPECT_EQ(panel->partList()->count(), 2);
    EXPECT_EQ(panel->GetCurrentContext().keySelection, saved.keySelection);

    // A frame of -1 drops only the key list from what is brought back; the parts and the selection
    // do not depend on it.
    CurveEditorContext noFrame = saved;
    noFrame.frame = -1;
    panel->Reset();
    panel->updatePartList(nullptr);
    panel->SetCurrentContext(noFrame);
    EXPECT_EQ(panel->GetKeyList(), nullptr) << "no list for a context without a frame";
    EXPECT_EQ(panel->partList()->count(), 2) << "the parts come back";
    EXPECT_EQ(panel->keySelection().size(), 2u) << "and the selection";
}

TEST_F(CurveBinding, AnInvalidatedPartAnimationLeavesTheListAndItsItemCannotBecomeCurrent)
{
    key(K::POSX, 0, 0);
    key(K::POSX, 0, 0, arm);
    panel->SetPartsSelection({body, arm});
    panel->Update(list(K::POSX), true, false);
    KvPartAnime* armAnime = scene.walk->anime(arm);
    panel->InvalidatePartAnimes({armAnime});
    // Items follow the order of the selection, so index 1 is the arm.
    QListWidgetItem* armItem = panel->partList()->item(1);
    EXPECT_EQ(armItem->checkState(), Qt::Unchecked);
    // The panel refuses the invalidated item, so the current item must be another one straight
    // afterwards.
    panel->partList()->setCurrentItem(armItem);
    EXPECT_NE(panel->partList()->currentItem(), armItem);
    // The map of visible lists is rebuilt before it is asked about the arm's list.
    panel->updateVisibleAttrKeyListMap(false);
    EXPECT_FALSE(panel->hasAttrKeyList(list(K::POSX, arm)));
    EXPECT_TRUE(panel->test());

    // The checks report what they find through the hook.
    static int failures = 0;
    failures = 0;
    // The counter is static so that the lambda can use it without a capture. Setting a hook
    // returns the one before it, which is put back at the end so that later tests do not report
    // into this counter.
    const auto previous = CurveEditerGadget::setSelfTestFailureHook([](const char*, const char*, int) { ++failures; });
    EXPECT_TRUE(panel->test());
    EXPECT_EQ(failures, 0);
    CurveEditerGadget::setSelfTestFailureHook(previous);
}

}  // namespace

namespace {

// UV translation of a part whose cell lies on a 256 x 128 image.
class CurveUnits : public CurveBinding {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since it creates the body and the bound panel that the
        // rest uses.
        CurveBinding::SetUp();
        auto* map = new KvCellMap;
        map->filePath = "chara.kvce";
        map->setName("chara");
        // Width and height differ on purpose of the checks below: a mix-up of the two axes would
        // show as a wrong ratio.
        map->pixelSize = KvPoint2(256, 128);
        auto* cell = new KvCell;
        cell->setName("body");
        map->addCell(cell);
        ASSERT_TRUE(scene.project.addResource(map));
        // The key lies at 0.25 and its start handle is 2 frames and 0.5 further on, so the handle
        // ends at frame 2 and value 0.75 in stored units.
        KvKeyframe* u = key(K::UVTX, 0, 0.25f, body, KvInterpolationType::bezier);
        u->curve.startTime = 2;
        u->curve.startValue = 0.5f;
        u->curve.endTime = -2;
        key(K::UVTX, 10, 0.5f);
        key(K::UVTY, 0, 0.5f);
        // This cell key ties the body to the map. The pixel size is reached through it, so without
        // it UV values cannot be turned into pixels.
        scene.walk->anime(body)->addKeyframeNonUndo(
            K::CELL, new KvKeyframe(0, new KvTAttrValue<KvCellAnime>(KvCellAnime(cell))));
    }
    // Hands the list to the panel again. It is called once more after the project's unit changes,
    // so that limits and range are worked out in the new unit, and the event loop runs before the
    // view is read.
    void showUVTX()
    {
        panel->SetPartsSelection({body});
        panel->Update(list(K::UVTX), true, false);
        QApplication::processEvents();
    }
    // The kind must have a list with a key at exactly this frame, since neither lookup is checked
    // for null.
    float shown(K kind, int frame) const { return panel->GetKeyValue(list(kind), list(kind)->equalKey(frame)); }
};

TEST_F(CurveUnits, UVTranslationIsShownInPixelsOfTheCellsMapOnlyWhileTheProjectCountsInPixels)
{
    showUVTX();
    float ratio = 0;
    EXPECT_FALSE(panel->GetUnitRatio(list(K::UVTX), ratio)) << "the project counts in rates";
    EXPECT_FLOAT_EQ(shown(K::UVTX, 0), 0.25f);
    EXPECT_FLOAT_EQ(panel->GetAttributeTraits(static_cast<int>(K::UVTX))->step, KvAttributeConst::get(K::UVTX)->step);

    // The stored values stay as they are; only the way the panel shows them changes.
    scene.project.settings().coordUnit = KvCoordUnit::pix;
    showUVTX();
    ASSERT_TRUE(panel->GetUnitRatio(list(K::UVTX), ratio));
    // U is multiplied by the map's width and V by its height.
    EXPECT_FLOAT_EQ(ratio, 256);
    ASSERT_TRUE(panel->GetUnitRatio(list(K::UVTY), ratio));
    EXPECT_FLOAT_EQ(ratio, 128);
    EXPECT_FALSE(panel->GetUnitRatio(list(K::CELL), ratio));
    // 0.25 x 256 = 64 and 0.5 x 256 = 128 for U, and 0.5 x 128 = 64 for V.
    EXPECT_FLOAT_EQ(shown(K::UVTX, 0), 64);
    EXPECT_FLOAT_EQ(shown(K::UVTX, 10), 128);
    EXPECT_FLOAT_EQ(shown(K::UVTY, 0), 64);
    // The way back divides by the same ratio: 64 / 256 = 0.25.
    EXPECT_FLOAT_EQ(panel->FromUnitValue(list(K::UVTX), 64), 0.25f);
    EXPECT_FLOAT_EQ(panel->FromUnitValue(list(K::POSX), 64), 64) << "other kinds as stored";
    const KvAttributeTraits* traits = panel->GetAttributeTraits(static_cast<int>(K::UVTX));
    ASSERT_NE(traits, nullptr);
    EXPECT_EQ(traits->tag, "UVTX");
    // In pixels the panel gives out traits with a step and limits of their own under the same tag,
    // while in rates the step was the kind's ordinary one.
    EXPECT_FLOAT_EQ(traits->step, 10);
    EXPECT_FLOAT_EQ(traits->minValue, -9999);
    EXPECT_FLOAT_EQ(traits->maxValue, 9999);
    EXPECT_EQ(traits->curveColor, 0xffd00000u);
    EXPECT_EQ(panel->GetAttributeTraits(static_cast<int>(K::UVTY))->curveColor, 0xff00d000u);
    EXPECT_LE(panel->minValue(), -9999);
    EXPECT_GE(panel->maxValue(), 9999);
    // The key is shown at 64 and its handle offset is 0.5 x 256 = 128, so the top of the range is
    // 192.
    EXPECT_NEAR(panel->viewMax(), 64 + 128, 0.01) << "the start handle's end counts in pixels too";

    // The curve runs through the shown values, and the handle lies where its pixels put it.
    KvAttrKeyList* uv = list(K::UVTX);
    const std::vector<QPoint> line = panel->CreateDataLine(panel->CreatePaintDic(uv), uv);
    ASSERT_FALSE(line.empty());
    const KvCurveViewport v = view();
    // The expected points go through the same steps as the view: frame and value to a position,
    // then to a whole pixel.
    EXPECT_EQ(line.front(), QPoint(KvCurvePixel(KvCurveX(v, 0)), KvCurvePixel(KvCurveY(v, 64))));
    const QPoint second(KvCurvePixel(KvCurveX(v, 10)), KvCurvePixel(KvCurveY(v, 128)));
    // The first key is a bezier one, so the line may hold many points in between; the second key's
    // point is searched for and not expected at a fixed index.
    EXPECT_NE(std::find(line.begin(), line.end(), second), line.end());
    KvAttrKeyList* hit = nullptr;
    const KvKeyframe* owner = nullptr;
    bool isStart = false;
    // The handle is hit at frame 0 + 2 and value 64 + 128, in shown pixels and not in stored
    // units.
    EXPECT_TRUE(panel->IsMouseOverHandle(static_cast<float>(KvCurveX(v, 2)), static_cast<float>(KvCurveY(v, 64 + 128)),
                                         hit, owner, isStart));
    EXPECT_TRUE(isStart);
    EXPECT_EQ(owner, uv->equalKey(0));

    // Without a cell map size the values stay as stored.
    static_cast<KvTAttrValue<KvCellAnime>*>(scene.walk->anime(body)->keyframes(K::CELL)->equalKey(0)->value)->value =
        KvCellAnime();
    // The cell key now holds an empty cell, so no map size can be reached. The ratio is refused
    // and the value shows as 0.25 again, although the project still counts in pixels.
    EXPECT_FALSE(panel->GetUnitRatio(uv, ratio));
    EXPECT_FLOAT_EQ(shown(K::UVTX, 0), 0.25f);
}

TEST_F(CurveBinding, ColourShaderAndCornerListsPlotOneNumberOutsideRateMode)
{
    KvKeyframe* whole = key(K::PCOL, 0, 0);
    auto& w = static_cast<KvTAttrValue<KvPartsColorAnime>*>(whole->value)->value;
    // The target decides which rate is plotted. The other rate is set to a different number in
    // both keys, 0.9 here and 0.1 in the second, so reading the wrong one would show.
    w.target = KvColorBlendTarget::whole;
    w.color.rate = 0.4f;
    w.colors[0].rate = 0.9f;
    KvKeyframe* corners = key(K::PCOL, 10, 0);
    auto& c = static_cast<KvTAttrValue<KvPartsColorAnime>*>(corners->value)->value;
    c.target = KvColorBlendTarget::vertex;
    c.color.rate = 0.1f;
    c.colors[0].rate = 0.8f;
    KvKeyframe* shader = key(K::SHDR, 0, 0);
    auto& s = static_cast<KvTAttrValue<KvShaderAnime>*>(shader->value)->value;
    for (int i = 0; i < 8; ++i)
        s.param[i] = static_cast<float>(i);  // mean 3.5
    KvKeyframe* vertex = key(K::VERT, 0, 0);
    auto& o = static_cast<KvTAttrValue<KvVertexAnime>*>(vertex->value)->value;
    // The mean runs over both coordinates of all four corners: 36 / 8 = 4.5.
    o.offsets = {KvVector2(1, 2), KvVector2(3, 4), KvVector2(5, 6), KvVector2(7, 8)};  // mean 4.5
    key(K::POSX, 0, 0);
    key(K::POSX, 20, 10);
    panel->SetPartsSelection({body});
    panel->Update(list(K::POSX), true, false);
    ASSERT_FALSE(panel->isRateMode());
    // Limits wide enough for every number.
    panel->SetCurrentAttributeKind(static_cast<int>(K::POSX), false);
    // POSX stays the current kind, which keeps the panel out of rate mode; the other three are
    // drawn beside it through their check marks.
    row(K::SHDR)->setCheckState(1, Qt::Checked);
    row(K::VERT)->setCheckState(1, Qt::Checked);
    row(K::PCOL)->setCheckState(1, Qt::Checked);
    // The map is rebuilt after the marks are set, before the lists are looked up in it.
    panel->updateVisibleAttrKeyListMap(true);
    const auto shown = [&](K kind, int frame) { return panel->GetKeyValue(list(kind), list(kind)->equalKey(frame)); };
    EXPECT_FLOAT_EQ(shown(K::PCOL, 0), 0.4f) << "the whole colour's rate";
    EXPECT_FLOAT_EQ(shown(K::PCOL, 10), 0.8f) << "the first corner's rate";
    EXPECT_FLOAT_EQ(shown(K::SHDR, 0), 3.5f);
    EXPECT_FLOAT_EQ(shown(K::VERT, 0), 4.5f);
    EXPECT_TRUE(panel->hasAttrKeyList(list(K::PCOL)));
    KvAttrKeyList* colours = list(K::PCOL);
    const std::vector<QPoint> line = panel->CreateDataLine(panel->CreatePaintDic(colours), colours);
    ASSERT_FALSE(line.empty());
    // The line must start at the height of 0.4, the same number that GetKeyValue reports for this
    // key.
    EXPECT_EQ(line.front().y(), KvCurvePixel(KvCurveY(view(), 0.4)));

    // In rate mode the same lists show 0.
    panel->Update(colours, true, false);
    ASSERT_TRUE(panel->isRateMode());
    EXPECT_FLOAT_EQ(shown(K::PCOL, 10), 0);
    EXPECT_FLOAT_EQ(shown(K::SHDR, 0), 0);
}

}  // namespace

namespace {

TEST_F(CurveBinding, UpAndDownInTheTreeStepOverGroupRowsAndOtherKeysAreSwallowed)
{
    key(K::POSX, 0, 0);
    panel->SetPartsSelection({body});
    panel->Update(list(K::POSX), true, false);
    QTreeWidget* tree = panel->attributeTree();
    std::vector<QTreeWidgetItem*> rows;
    // The iterator gives groups and their children in tree order from top to bottom, so neighbours
    // in this vector are neighbours in the tree.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows.push_back(*it);
    const auto kindOf = [](QTreeWidgetItem* r) { return r->data(0, Qt::UserRole).toInt(); };
    // A group row with attribute rows just above and below it.
    size_t g = 0;
    // Zero doubles as "not found", which works because the search starts at 1. The bounds keep
    // both neighbours of a match inside the vector.
    for (size_t i = 1; i + 1 < rows.size() && !g; ++i)
        if (kindOf(rows[i]) < 0 && kindOf(rows[i - 1]) >= 0 && kindOf(rows[i + 1]) >= 0)
            g = i;
    // The rows beside g are used below, so the test has to stop here when no such group exists.
    ASSERT_GT(g, 0u) << "the tree has a group row between attribute rows";
    tree->setFocus();
    // The panel posts the selection instead of making it during the key press, so events must run
    // before the current item is read.
    const auto current = [&] {
        QApplication::processEvents();  // the posted selection
        return tree->currentItem();
    };

    tree->setCurrentItem(rows[g + 1]);
    // One row up from g + 1 is the group itself, which has no kind to show, so the selection goes
    // on to g - 1.
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(current(), rows[g - 1]) << "Up over the group row";
    EXPECT_TRUE(rows[g - 1]->isSelected());
    EXPECT_EQ(panel->CurrentAttributeKind(), kindOf(rows[g - 1]));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(current(), rows[g + 1]) << "Down over the group row";
    EXPECT_EQ(panel->CurrentAttributeKind(), kindOf(rows[g + 1]));

    // Keys other than Up and Down do nothing in the tree.
    for (Qt::Key k : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_P}) {
        QTest::keyClick(tree, k);
        EXPECT_EQ(current(), rows[g + 1]) << k;
    }

    // Up onto a group row at the top with nothing above: the row stays where it was.
    if (kindOf(rows[0]) < 0 && kindOf(rows[1]) >= 0) {
        tree->setCurrentItem(rows[1]);
        QTest::keyClick(tree, Qt::Key_Up);
        EXPECT_EQ(current(), rows[1]);
        EXPECT_TRUE(rows[1]->isSelected());
    }
}

}  // namespace
