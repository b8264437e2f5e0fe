// The batch tools as their launchers run them: the option panels beside the object selector
// and the cell-map reference changer embedded or on its own, over a project of two packs with
// same-named animations and two cell maps named "hero", under Xvfb.

#include "app/tools/batchtooldialogs.h"
#include "app/tools/batchtoolpanels.h"
#include "app/tools/cellmapreferencechanger.h"
#include "app/tools/objectselector.h"

#include "gui/widgets/integeredit.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/part/model.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/message/messagedisplay.h"

#include "batchtoolfixture.h"
#include "edit/controllers/timelinestub.h"
#include "support/hookscope.h"
#include "support/controltexts.h"
#include "support/qtmessages.h"
#include "support/textsfit.h"
#include "tooldialogtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using tooltest::child;

// The real dialogs; the batch operations are noted unless told to run.
struct Dialogs : KvBatchToolDialogs {
    // Notes the factor as a whole number, so 150 percent becomes "scale 150". Unless runScale is
    // set it reports success without touching an animation.
    bool scaleAnimationLength(const std::vector<KvAnimation*>& animations,
                              KvAnimationLengthScalerParams& params) override
    {
        ops.push_back("scale " + std::to_string(static_cast<int>(params.scale)));
        if (runScale)
            return KvBatchToolDialogs::scaleAnimationLength(animations, params);
        return true;
    }
    // Has no switch to run the real operation: it records the magnification and leaves the
    // animations alone.
    bool resizeAnimationAndBoneParts(KvProject*, const std::vector<KvObject*>&,
                                     const KvVector3& magnification) override
    {
        ops.push_back("resize");
        resized = magnification;
        return true;
    }
    // The pairs and the text are copied, so that a test can still compare them after the tool has
    // closed and its parameters are gone.
    bool changeCellmapReference(const std::vector<KvAnimation*>& animations,
                                const KvCellmapReferenceChangerParams& params) override
    {
        ops.push_back("cellmap");
        referenced = animations;
        pairs = params.pairs;
        text = params.toString();
        if (runCellmap)
            return KvBatchToolDialogs::changeCellmapReference(animations, params);
        return true;
    }
    // The number of animations goes into the note, so one string shows both that the tool ran and
    // how much it was given.
    bool optimizeKey(const std::vector<KvAnimation*>& animations, const KvKeyOptimizerParams&) override
    {
        ops.push_back("optimize " + std::to_string(animations.size()));
        return true;
    }

    bool runScale = false;
    bool runCellmap = false;
    std::vector<std::string> ops;
    KvVector3 resized;
    std::vector<KvAnimation*> referenced;
    std::map<KvCellMap*, KvCellMap*> pairs;
    std::string text;
};

class BatchTools : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fixture.loaded); }
    // These parameters are kept between openings and outlive a test. Without the reset, a ticked
    // box or a factor from one test would show up in the next.
    void TearDown() override
    {
        KvKeptLengthScalerParams() = KvAnimationLengthScalerParams();
        KvKeptResizeMagnification() = KvVector3(1, 1, 1);
        KvKeptKeyOptimizerParams() = KvKeyOptimizerParams();
    }
    KvProject* project() const { return fixture.project.get(); }

    tooltest::EnglishTexts english;
    tooltest::TwoPacks fixture;
    Dialogs dialogs;
    // Declared after dialogs, so it is destroyed first and the hook does not outlast the object it
    // points to.
    kvtest::HookScopeOf<&KvSetToolDialogs> scope{&KvSetToolDialogs, &dialogs};
};

// Runs step on the selector once it shows.
void onShow(std::function<void(ObjectSelector&)> step) { tooltest::whenShown<ObjectSelector>(std::move(step)); }
// For tools that open as a plain dialog and not inside the object selector.
void onShowDialog(std::function<void(QDialog&)> step) { tooltest::whenShown<QDialog>(std::move(step)); }

// Ticking a pack's row selects the animations in it, which the tests see as the count handed to
// the operation.
void tickFirstPack(ObjectSelector& d)
{
    d.findChild<QTreeWidget*>()->topLevelItem(0)->setCheckState(0, Qt::Checked);
}

void ok(ObjectSelector& d) { child<QPushButton>(d, "OkButton")->click(); }
void cancel(ObjectSelector& d) { child<QPushButton>(d, "CancelButton")->click(); }

// Types text into a number field as a user would, replacing what it shows.
void type(QAbstractSpinBox* field, const QString& text)
{
    // With everything selected, the first key replaces the old text. Tab then leaves the field,
    // which makes the spin box take over what was typed.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

TEST_F(BatchTools, TheLengthFieldShows100AtEveryOpeningAndTheIgnoreBoxKeepsItsState)
{
    onShow([](ObjectSelector& d) {
        auto* field = child<KvDecimalEdit>(d, "ScaleFactorSpinBox");
        EXPECT_EQ(field->value(), 100);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Scale Animation Length"));
        type(field, QStringLiteral("150"));
        tickFirstPack(d);
        ok(d);
    });
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, project()));
    EXPECT_EQ(dialogs.ops, std::vector<std::string>{"scale 150"});

    onShow([](ObjectSelector& d) {
        EXPECT_EQ(child<KvDecimalEdit>(d, "ScaleFactorSpinBox")->value(), 100);
        auto* box = child<QCheckBox>(d, "IgnoreAnimesLoseKeyCheckBox");
        EXPECT_FALSE(box->isChecked());
        box->click();
        cancel(d);
    });
    // Opening returns true after Cancel as well, so the result does not tell whether the tool ran;
    // the tests read that from dialogs.ops. The ignore box is kept at once and survives the
    // cancel.
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, project()));
    EXPECT_TRUE(KvKeptLengthScalerParams().ignoreAnimesLoseKey);

    // Whole numbers from 1 to 9999 only.
    onShow([](ObjectSelector& d) {
        EXPECT_TRUE(child<QCheckBox>(d, "IgnoreAnimesLoseKeyCheckBox")->isChecked());
        auto* field = child<KvDecimalEdit>(d, "ScaleFactorSpinBox");
        EXPECT_EQ(field->decimals(), 0);
        // What each typed text must end as. The fifth digit of "12345" is refused because the
        // value would pass 9999, "0" is under the minimum and falls back to the previous 100,
        // "7.5" stays at 7 and does not become 75, and "-3" loses its sign.
        const std::vector<std::pair<QString, double>> cases = {
            {QStringLiteral("12345"), 1234}, {QStringLiteral("0"), 100}, {QStringLiteral("7.5"), 7},
            {QStringLiteral("-3"), 3}, {QStringLiteral("9999"), 9999}, {QStringLiteral("1"), 1}};
        for (const auto& [text, value] : cases) {
            // Starting every case from 100 makes the fallback for "0" recognisable; otherwise it
            // would show the previous case's value.
            field->setValue(100);
            type(field, text);
            EXPECT_EQ(field->value(), value) << text.toStdString();
        }
        cancel(d);
    });
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, project()));
    // Still the one note from the first opening, since the other two were cancelled.
    EXPECT_EQ(dialogs.ops.size(), 1u);
}

TEST_F(BatchTools, AScaleDownThatWouldMergeKeysLeavesTheAnimationAndNamesIt)
{
    std::vector<std::string> notices;
    // Notices are collected in a vector and no box waits for an answer. The earlier handler is
    // kept for restoring.
    const KvFallbackMessageBox previous =
        KvSetFallbackMessageBox([&notices](KvMsgDlgType, const std::string& text, unsigned) {
            notices.push_back(text);
            return KvQueryResult{};
        });
    std::map<KvAnimation*, int> lengths;
    // The frame counts before the run, to show later that the skipped animations did not change.
    for (const auto& [name, animation] : fixture.first->animes())
        lengths[animation] = animation->settings.frameCount;
    dialogs.runScale = true;
    onShow([](ObjectSelector& d) {
        // At 1 percent an animation of 60 frames would shrink to less than a single frame, so keys
        // on different frames would fall together.
        type(child<KvDecimalEdit>(d, "ScaleFactorSpinBox"), QStringLiteral("1"));
        child<QCheckBox>(d, "IgnoreAnimesLoseKeyCheckBox")->setChecked(true);
        tickFirstPack(d);
        ok(d);
    });
    EXPECT_TRUE(OpenAnimationLengthScalerDialog(nullptr, project()));
    // Restored before the checks below: an ASSERT that fails leaves the test at once, and the
    // handler would stay installed with a reference to a vector that no longer exists.
    KvSetFallbackMessageBox(previous);
    const std::vector<KvAnimation*>& skipped = KvKeptLengthScalerParams().ignoredAnimes;
    ASSERT_FALSE(skipped.empty());
    // One notice covers all skipped animations, each listed with its pack, as in "hero.kvae: run".
    ASSERT_EQ(notices.size(), 1u);
    for (KvAnimation* a : skipped) {
        EXPECT_EQ(a->settings.frameCount, lengths[a]) << a->name();
        EXPECT_NE(notices[0].find("hero.kvae: " + a->name()), std::string::npos) << notices[0];
    }
}

TEST_F(BatchTools, TheResizerShowsTheFactorsConfirmedLast)
{
    onShow([](ObjectSelector& d) {
        // Z is typed and X is set by code, so the sign and the three decimals also pass through
        // the keyboard input.
        auto* z = child<KvDecimalEdit>(d, "ZSpinBox");
        for (const char* name : {"XSpinBox", "YSpinBox", "ZSpinBox"}) {
            auto* field = child<KvDecimalEdit>(d, name);
            EXPECT_EQ(field->value(), 1) << name;
            EXPECT_EQ(field->decimals(), 3);
            EXPECT_EQ(field->minimum(), -9999);
            EXPECT_EQ(field->maximum(), 9999);
        }
        child<KvDecimalEdit>(d, "XSpinBox")->setValue(2.5);
        type(z, QStringLiteral("-0.125"));
        ok(d);
    });
    EXPECT_TRUE(OpenAnimeResizeDialog(nullptr, project()));
    EXPECT_EQ(dialogs.ops, std::vector<std::string>{"resize"});
    EXPECT_FLOAT_EQ(dialogs.resized.x, 2.5f);
    EXPECT_FLOAT_EQ(dialogs.resized.y, 1.0f);
    EXPECT_FLOAT_EQ(dialogs.resized.z, -0.125f);

    onShow([](ObjectSelector& d) {
        // An exact comparison works although the factors are kept as floats, because 2.5 and
        // -0.125 have exact binary forms.
        EXPECT_EQ(child<KvDecimalEdit>(d, "XSpinBox")->value(), 2.5);
        EXPECT_EQ(child<KvDecimalEdit>(d, "ZSpinBox")->value(), -0.125);
        // Unlike the length scaler's ignore box, this edit is dropped on Cancel, and the kept Y
        // factor remains 1.
        child<KvDecimalEdit>(d, "YSpinBox")->setValue(7);
        cancel(d);
    });
    EXPECT_TRUE(OpenAnimeResizeDialog(nullptr, project()));
    EXPECT_EQ(dialogs.ops.size(), 1u);
    EXPECT_FLOAT_EQ(KvKeptResizeMagnification().y, 1.0f);
}

TEST_F(BatchTools, TheKeyOptimiserStartsUncheckedAndAllAndClearFollowTheList)
{
    std::vector<int> listed;
    // The list of supported kinds ends at the first invalid entry; what lies before it is what the
    // panel must offer.
    for (KvAttributeKind kind : project()->supportedAttributes_) {
        if (kind == KvAttributeKind::invalid)
            break;
        listed.push_back(static_cast<int>(kind));
    }
    // The step below clicks the box at index 2, so at least three kinds are needed.
    ASSERT_GT(listed.size(), 2u);
    // The kept set has kinds in it before the tool opens. Only so does the empty set inside the
    // step prove that opening clears it.
    ASSERT_FALSE(KvKeptKeyOptimizerParams().attrs.empty());
    onShow([&](ObjectSelector& d) {
        const QList<QCheckBox*> boxes = child<QWidget>(d, "KeyOptimizerAttrList")->findChildren<QCheckBox*>();
        ASSERT_EQ(static_cast<size_t>(boxes.size()), listed.size());
        for (QCheckBox* box : boxes)
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        // A reference to the kept set itself: clicks must show in it immediately, before OK is
        // pressed.
        std::set<KvAttributeKind>& set = KvKeptKeyOptimizerParams().attrs;
        EXPECT_TRUE(set.empty());
        boxes[0]->click();
        boxes[2]->click();
        EXPECT_EQ(set.size(), 2u);
        // The buttons are looked up inside the panel, so a button of the same name elsewhere in
        // the selector cannot be taken by mistake.
        QWidget* panel = child<QWidget>(d, "KeyOptimizer");
        child<QPushButton>(*panel, "ClearButton")->click();
        EXPECT_TRUE(set.empty());
        // One box is already checked when All is pressed, so a button that merely toggled the
        // boxes would leave this kind out.
        boxes[1]->click();
        child<QPushButton>(*panel, "AllButton")->click();
        std::vector<int> held;
        for (KvAttributeKind kind : set)
            held.push_back(static_cast<int>(kind));
        // A std::set runs in ascending order while the player's list has its own, hence the sorted
        // copy.
        std::vector<int> sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(held, sorted);
        child<QPushButton>(*panel, "ClearButton")->click();
        tickFirstPack(d);
        ok(d);
    });
    // Accepted with nothing checked: no key changes.
    EXPECT_TRUE(OpenKeyOptimizerDialog(nullptr, project()));
    // A pack was ticked and OK pressed, but with no kind chosen the operation is not even called.
    EXPECT_TRUE(dialogs.ops.empty());

    onShow([](ObjectSelector& d) {
        child<QWidget>(d, "KeyOptimizerAttrList")->findChildren<QCheckBox*>().at(0)->click();
        tickFirstPack(d);
        ok(d);
    });
    EXPECT_TRUE(OpenKeyOptimizerDialog(nullptr, project()));
    // One kind is enough for the operation to run; it receives the two animations of the first
    // pack.
    EXPECT_EQ(dialogs.ops, std::vector<std::string>{"optimize 2"});
}

TEST_F(BatchTools, APlayerThatEnablesNoKindShowsAnEmptyKeyList)
{
    // With invalid in the first place the list ends before it begins, so the panel has no boxes
    // and All has nothing to add.
    project()->supportedAttributes_.fill(KvAttributeKind::invalid);
    KvKeyOptimizerParams params;
    KeyOptimizer panel;
    panel.init(project(), &params);
    EXPECT_TRUE(child<QWidget>(panel, "KeyOptimizerAttrList")->findChildren<QCheckBox*>().isEmpty());
    child<QPushButton>(panel, "AllButton")->click();
    EXPECT_TRUE(params.attrs.empty());
}

// The rows of the reference changer: source name, the map behind it, the chosen map.
struct RowView {
    QString current;
    KvCellMap* chosen;
};

std::vector<RowView> rowsOf(QWidget& panel)
{
    std::vector<RowView> out;
    QWidget* grid = child<QWidget>(panel, "Grid1Attribute");
    // Only direct children are taken, because an editable combo box has a line edit of its own
    // that would upset the pairing.
    const QList<QLineEdit*> edits = grid->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    const QList<QComboBox*> combos = grid->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
    // Row i joins the i-th line edit with the i-th combo box, so it relies on both being created
    // row by row. The combo box's data holds the address of a cell map as a number; without data
    // the result is null.
    for (int i = 0; i < std::min(edits.size(), combos.size()); ++i)
        out.push_back({edits[i]->text(),
                       reinterpret_cast<KvCellMap*>(combos[i]->currentData().value<quintptr>())});
    return out;
}

// The row whose choice is from now chooses to.
void choose(QWidget& panel, KvCellMap* from, KvCellMap* to)
{
    QWidget* grid = child<QWidget>(panel, "Grid1Attribute");
    const QList<QComboBox*> combos = grid->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
    // The rows are read before any choice is changed, so a row that has just been set cannot match
    // again.
    const std::vector<RowView> rows = rowsOf(panel);
    // Maps are matched by address, since two of them are called "hero" and the visible name would
    // not tell them apart. If the target is not offered, findData gives -1 and the combo box ends
    // up with no choice.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].chosen == from)
            combos[static_cast<int>(i)]->setCurrentIndex(
                combos[static_cast<int>(i)]->findData(QVariant::fromValue(reinterpret_cast<quintptr>(to))));
}

// Each tool's selector reads the catalogue's words for its title and its panel, under the
// program's style sheets, and cuts none of them.
TEST_F(BatchTools, EachToolsSelectorShowsItsTextsWhole)
{
    // Set before a selector opens, because the style sheets affect how much room the texts need.
    kvtest::ProgramStyleScope style;
    ASSERT_TRUE(style.loaded());
    // Each case names the function that opens the tool, the window title, the panel's object name
    // and the text expected of each control.
    const struct {
        bool (*open)(QWidget*, KvProject*);
        const char* title;
        const char* panel;
        kvtest::ControlTexts texts;
    } cases[] = {
        {&OpenAnimationLengthScalerDialog, "Scale Animation Length", "AnimationLengthScale",
         {{"TopLabel", "Specify scale factor to apply each frame count."},
          {"ScaleFactorLabel", "Scale Factor(%)"},
          {"IgnoreAnimesLoseKeyCheckBox", "Ignore animations have overwritten keys when scaled down"},
          {"InfoLabel", "Please note that some keys could be overwritten by backward keys when scaled down."}}},
        {&OpenAnimeResizeDialog, "Resize", "AnimationResizer", {{"TopLabel", "Scale"}}},
        {&OpenKeyOptimizerDialog, "Remove changeless keys", "KeyOptimizer",
         {{"TopLabel", "Target attributes"}, {"AllButton", "Select All"}, {"ClearButton", "Clear Selection"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The checks sit in the step, which would silently not run if no selector appeared. The
        // flag turns that into a failure.
        bool shown = false;
        onShow([&](ObjectSelector& d) {
            shown = true;
            EXPECT_EQ(d.windowTitle().toStdString(), c.title);
            kvtest::expectControlTexts(*child<QWidget>(d, c.panel), c.texts);
            const std::vector<std::string> cut = kvtest::cutTexts(d);
            EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
            cancel(d);
        });
        c.open(nullptr, project());
        EXPECT_TRUE(shown);
    }
    EXPECT_TRUE(dialogs.ops.empty());
}

TEST_F(BatchTools, IdentityPairsAcceptedUnchangedChangeNothingAndEachHeroKeepsItsRow)
{
    KvCellMap* hero = fixture.cellMap("hero.kvce");
    KvCellMap* subHero = fixture.cellMap("sub/hero.kvce");
    KvCellMap* ui = fixture.cellMap("ui.kvce");
    onShow([&](ObjectSelector& d) {
        // Embedded in the selector, the panel hides its own OK button and the selector's button
        // confirms.
        EXPECT_FALSE(child<QPushButton>(d, "pushButtonOK")->isVisible());
        EXPECT_TRUE(child<QCheckBox>(d, "AddCellifDstDoesntHave_CheckBox")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "RemoveInvalidCellRef_CheckBox")->isChecked());
        const std::vector<RowView> rows = rowsOf(*child<QWidget>(d, "CellmapReferenceChanger"));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0].current, QStringLiteral("hero"));
        EXPECT_EQ(rows[1].current, QStringLiteral("hero"));
        EXPECT_EQ(rows[2].current, QStringLiteral("ui"));
        // Either hero may come first, so the two are compared as a set; what counts is that both
        // maps have a row.
        EXPECT_EQ((std::set<KvCellMap*>{rows[0].chosen, rows[1].chosen}), (std::set<KvCellMap*>{hero, subHero}));
        EXPECT_EQ(rows[2].chosen, ui);
        child<QCheckBox>(d, "RemoveInvalidCellRef_CheckBox")->click();
        tickFirstPack(d);
        ok(d);
    });
    EXPECT_TRUE(OpenCellmapReferenceChanger(nullptr, project()));
    EXPECT_EQ(dialogs.ops, std::vector<std::string>{"cellmap"});
    // The operation is called, but rows that still point to their own map are left out of the
    // pairs, so nothing is to be replaced.
    EXPECT_TRUE(dialogs.pairs.empty());
    EXPECT_EQ(dialogs.referenced.size(), fixture.first->animes().size());
    // Adding missing cells is on by default, removing invalid references was clicked on above, and
    // the selector works on whole animations, so the flags read 1, 1, 0.
    EXPECT_EQ(dialogs.text, "addCellIfNotFoundInDstCellmap1removeInvalidCellRefKeys1selectedOnly0");

    // The boxes start over at every run; Cancel changes nothing.
    onShow([](ObjectSelector& d) {
        EXPECT_FALSE(child<QCheckBox>(d, "RemoveInvalidCellRef_CheckBox")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "AddCellifDstDoesntHave_CheckBox")->isChecked());
        // Changes a row and ticks a pack before cancelling, so a cancel that still applied its
        // input would leave a second note.
        child<QWidget>(d, "Grid1Attribute")->findChild<QComboBox*>()->setCurrentIndex(2);
        tickFirstPack(d);
        cancel(d);
    });
    EXPECT_TRUE(OpenCellmapReferenceChanger(nullptr, project()));
    EXPECT_EQ(dialogs.ops.size(), 1u);
}

TEST_F(BatchTools, TheSelectedOnlyDialogMapsOneHeroToTheOtherForTheCurrentAnimation)
{
    KvCellMap* hero = fixture.cellMap("hero.kvce");
    KvCellMap* subHero = fixture.cellMap("sub/hero.kvce");
    KvAnimation* run = fixture.first->anime("run");
    ASSERT_NE(run, nullptr);
    // This dialog has no list to tick; it works on the project's current animation, so one has to
    // be set before opening.
    project()->setCurrentAnimation(run);
    // Starts collecting messages before the tool runs, because the parameters are logged while it
    // does.
    kvtest::QtMessages messages;
    onShowDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Change Referenced Cellmap"));
        auto* panel = child<CellmapReferenceChanger>(d, "CellmapReferenceChanger");
        EXPECT_TRUE(child<QPushButton>(*panel, "pushButtonOK")->isVisible());
        choose(*panel, hero, subHero);
        child<QPushButton>(*panel, "pushButtonOK")->click();
    });
    EXPECT_TRUE(OpenCellmapReferenceChangerDialogSelectedOnly(nullptr, project()));
    EXPECT_EQ(dialogs.referenced, std::vector<KvAnimation*>{run});
    // Three rows were offered, but only the one whose choice differs from its own map is passed
    // on.
    EXPECT_EQ(dialogs.pairs, (std::map<KvCellMap*, KvCellMap*>{{hero, subHero}}));
    EXPECT_EQ(dialogs.text, "addCellIfNotFoundInDstCellmap1removeInvalidCellRefKeys0selectedOnly1");
    const std::vector<std::string> lines = messages.lines();
    // rfind with position 0 matches at the start of the line only, so this looks for a line that
    // begins with the flag's name and also contains "true".
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("addCellIfNotFoundInDstCellmap:", 0) == 0 && l.find("true") != std::string::npos;
    }));

    // The close button answers 0 and leaves the pairs.
    std::map<KvCellMap*, KvCellMap*> pairs = {{hero, hero}, {subHero, subHero}};
    CellmapReferenceChanger panel;
    panel.setCellmapPairsToChange(project(), &pairs);
    onShowDialog([](QDialog& d) {
        d.findChild<QComboBox*>()->setCurrentIndex(2);
        d.close();
    });
    EXPECT_EQ(panel.execAsDialog(nullptr), 0);
    EXPECT_EQ(pairs, (std::map<KvCellMap*, KvCellMap*>{{hero, hero}, {subHero, subHero}}));
    // The panel is a local object. If the dialog remained its parent after the run, the two would
    // compete to destroy it.
    EXPECT_EQ(panel.parentWidget(), nullptr);
}

// Gives the cell that a part shows through its key at a frame. A part, part animation, key list or
// key that does not exist yields null, while the animation itself must not be null. The cast is
// sound because the key comes from the list of CELL keys, whose values are cell references.
KvCell* cellAt(KvAnimation* animation, const char* partName, int frame)
{
    KvPart* part = animation->pack()->model()->findPart(partName);
    const KvPartAnime* partAnime = part ? animation->anime(part) : nullptr;
    const KvAttrKeyList* list = partAnime ? partAnime->keyframes(KvAttributeKind::CELL) : nullptr;
    const KvKeyframe* key = list ? list->equalKey(frame) : nullptr;
    return key ? static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value.cell() : nullptr;
}

// With the time line's part selection, the change re-points only the current animation's
// keys of the chosen map.
TEST_F(BatchTools, TheSelectedOnlyChangeRepointsOnlyTheCurrentAnimationsKeysOfThatMap)
{
    // Supplies the time line that the selected-only change asks for its chosen parts.
    edittest::StubViews views;
    KvCellMap* hero = fixture.cellMap("hero.kvce");
    KvCellMap* subHero = fixture.cellMap("sub/hero.kvce");
    KvCellMap* ui = fixture.cellMap("ui.kvce");
    KvAnimation* run = fixture.first->anime("run");
    KvAnimation* walk = fixture.first->anime("walk");
    // Fixes the starting point: the arm shows a cell of hero at frame 2 and one of ui at frame 7.
    // Without this the comparisons after the run would prove little.
    ASSERT_EQ(cellAt(run, "arm", 2), hero->findCellByName("body"));
    ASSERT_EQ(cellAt(run, "arm", 7), ui->findCellByName("mesh"));
    // The cell used by the other animation, remembered so that a change beyond the current
    // animation is noticed.
    KvCell* walkCell = cellAt(walk, "arm", 0);
    ASSERT_NE(walkCell, nullptr);
    views.timeLine().treeParts = {fixture.first->model()->findPart("arm")};
    project()->setCurrentAnimation(run);
    // This test needs the real operation, since it reads the keys afterwards.
    dialogs.runCellmap = true;
    onShowDialog([&](QDialog& d) {
        auto* panel = child<CellmapReferenceChanger>(d, "CellmapReferenceChanger");
        choose(*panel, hero, subHero);
        child<QPushButton>(*panel, "pushButtonOK")->click();
    });
    EXPECT_TRUE(OpenCellmapReferenceChangerDialogSelectedOnly(nullptr, project()));
    // The key now points to the cell of the same name in the other map. The ui key and the walk
    // animation stay as they were.
    EXPECT_EQ(cellAt(run, "arm", 2), subHero->findCellByName("body"));
    EXPECT_EQ(cellAt(run, "arm", 7), ui->findCellByName("mesh"));
    EXPECT_EQ(cellAt(walk, "arm", 0), walkCell);
}

TEST_F(BatchTools, TheReferenceChangerWithoutCellMapsShowsOnlyTheHeaderRow)
{
    // A project without cell maps, which is handed to the panel directly and is not made the
    // current one.
    KvProject empty(fixture.dir + "/empty", "empty");
    std::map<KvCellMap*, KvCellMap*> pairs;
    CellmapReferenceChanger panel;
    panel.setCellmapPairsToChange(&empty, &pairs);
    QWidget* grid = child<QWidget>(panel, "Grid1Attribute");
    EXPECT_TRUE(grid->findChildren<QComboBox*>().isEmpty());
    const QList<QLabel*> headers = grid->findChildren<QLabel*>();
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers[0]->text(), QStringLiteral("Current"));
    EXPECT_EQ(headers[1]->text(), QStringLiteral("Change To"));
    // With no maps loaded even index 0 has nothing behind it and must give null.
    EXPECT_EQ(panel.cellMapFromIndex(0), nullptr);
    EXPECT_TRUE(panel.close());
    EXPECT_TRUE(pairs.empty());

    // Without a project nothing is built and nothing written.
    CellmapReferenceChanger none;
    none.setCellmapPairsToChange(nullptr, &pairs);
    // The missing layout shows that the grid was not built at all, unlike above, where it has its
    // header row.
    EXPECT_EQ(child<QWidget>(none, "Grid1Attribute")->layout(), nullptr);
}

} // namespace
