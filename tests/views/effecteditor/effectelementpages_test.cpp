// The element pages, alone and in the real window: defaults, limits, finished edits turned
// into one undo step each, and what the window writes for them.
#include "effecteditortest.h"

#include "model/effect/effectbehavior.h"
#include "model/effect/effectelements.h"
#include "model/effect/effectmodel.h"
#include "views/effecteditor/effecteditorpages.h"
#include "views/effecteditor/effectelementpages.h"
#include "views/popups/collapsiblebox.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/rangeslider.h"
#include <QAbstractSpinBox>

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <memory>

using eetest::child;
using eetest::runEditor;

namespace {

// Makes a page on its own, with no dialog around it. The result of the lookup is dereferenced
// unchecked, so key has to be one that KvFindElementPageSpec knows.
std::unique_ptr<EffectEditorPageElement> page(const char* key)
{
    return std::make_unique<EffectEditorPageElement>(*KvFindElementPageSpec(key));
}

// Indexes start at 0 but the widget names at 1, so index 5 finds "slider_6". T must be the
// control's real class: for another one child() records a failure and returns null, and the
// callers dereference the result at once.
template <class T> T* control(QWidget* page, int index)
{
    return child<T>(page, ("slider_" + std::to_string(index + 1)).c_str());
}

// Null when the first widget in the box is not an element page. The callers don't test for that,
// so a wrong key ends in a crash and not in a failed expectation.
EffectEditorPageElement* pageIn(EffectEditorDialog& editor, const char* key)
{
    return dynamic_cast<EffectEditorPageElement*>(editor.findCollapsibleBox(key)->getWidget(0));
}

// Asks the current behavior afresh on each call, so it follows the selected emitter and finds the
// new element after an undo has replaced the nodes. A pointer kept from before the undo must not
// be used. The cast is unchecked: E has to match key.
template <class E> E* element(EffectEditorDialog& editor, const char* key)
{
    return static_cast<E*>(editor.currentBehavior()->getModuleDataByName(key));
}

// Every page of the first emitter shown: the pages are taller than their view.
void useEveryElement(eetest::EffectProject& p)
{
    // Call this before the editor is opened, so that the pages are filled with the flags already
    // set. It relies on the root's first child being an emitter node.
    KvEffectBehavior* b = static_cast<KvEffectNode*>(p.file->model().root()->firstChild())->behavior();
    for (KvEffectElementBase* e : b->getModules())
        e->inUse = true;
}

} // namespace

TEST(EffectElementPages, ANewPageShowsItsDefaultsAndEmitsNothing)
{
    eetest::EffectProject p;
    // One pair per control, in control order: left and right end for a range. A plain slider has a
    // single value, so its pair repeats it and only the first number is compared.
    struct Case {
        const char* key;
        std::vector<std::pair<double, double>> values;
    };
    const Case cases[] = {
        {"Basic", {{64, 64}, {20, 20}, {1, 1}, {1, 1}, {30, 30}, {5, 5}, {30, 30}, {0, 0}, {45, 45}}},
        {"Gravity", {{0, 0}, {-3, -3}}},
        {"trans_rotation", {{0, 0}, {75, 75}}},
        {"trans_colorfade", {{25, 75}}},
        {"init_vertexcolor", {{255, 255}, {255, 255}, {255, 255}, {255, 255}}},
        {"InfiniteEmit", {}},
    };
    // The table samples six pages, while the total is pinned here: adding or removing a page spec
    // means changing this number.
    ASSERT_EQ(KvElementPageSpecs().size(), 17u);
    for (const Case& c : cases) {
        auto made = page(c.key);
        QSignalSpy changed(made.get(), &EffectEditorPageElement::changed);
        // Has to stop the test on a mismatch, because the loop below indexes the page's controls
        // by the table's length. "InfiniteEmit" has an empty row, so for it this is the check that
        // the page has no controls.
        ASSERT_EQ(made->spec().controls.size(), c.values.size()) << c.key;
        for (size_t i = 0; i < c.values.size(); ++i) {
            QWidget* w = made->control(static_cast<int>(i));
            // The cast tells the two control kinds apart: a range slider has two ends to compare,
            // and whatever isn't one is taken for a plain slider.
            if (auto* range = qobject_cast<KvCompositeRangeSliderBoxed*>(w)) {
                EXPECT_EQ(range->getLeft(), c.values[i].first) << c.key << i;
                EXPECT_EQ(range->getRight(), c.values[i].second) << c.key << i;
            } else {
                EXPECT_EQ(static_cast<KvCompositeSliderBoxed*>(w)->getValue(), c.values[i].first) << c.key << i;
            }
        }
        EXPECT_EQ(changed.count(), 0) << c.key;
    }
}

TEST(EffectElementPages, ControlsHoldTheirLimitsAndAValueOutsideShowsClampedButStaysInTheElement)
{
    eetest::EffectProject p;
    struct Case {
        const char* key;
        int index;
        double set, shown;
    };
    // The first row is a value that must be accepted unchanged, the others lie beyond a limit and
    // must come back as the limit. Gravity is tried at both ends: 40 gives 30 and -40 gives -30.
    const Case cases[] = {{"OverWriteSeed", 0, 32768, 32768}, {"Gravity", 0, 40, 30},   {"Gravity", 1, -40, -30},
                          {"add_pointgravity", 0, -2000, -1000}, {"add_pointgravity", 2, 150, 100}};
    for (const Case& c : cases) {
        auto made = page(c.key);
        auto* slider = static_cast<KvCompositeSliderBoxed*>(made->control(c.index));
        slider->setValue(c.set);
        EXPECT_EQ(slider->getValue(), c.shown) << c.key << c.index;
    }
    // Declared before the page that is given its address, so it is destroyed after that page.
    ParticleElementGravity gravity;
    gravity.gravity = KvVector2(0, -50);
    auto shown = page("Gravity");
    shown->setElement(&gravity);
    // Fills the controls from the element. The slider can only show -30 for the stored -50, and
    // that clamped value must not travel back: opening a file with an out-of-range value would
    // otherwise change it.
    shown->applyElement();
    EXPECT_EQ(static_cast<KvCompositeSliderBoxed*>(shown->control(1))->getValue(), -30);
    EXPECT_EQ(gravity.gravity.y, -50);
}

TEST(EffectElementPages, ADragOfThePriorityWritesOnlyAtTheReleaseAsOneStepAndStopsThePreview)
{
    eetest::EffectProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        auto* basic = element<ParticleElementBasic>(editor, "Basic");
        QSlider* slider = control<KvCompositeSliderBoxed>(pageIn(editor, "Basic"), 0)->slider();
        EXPECT_TRUE(editor.button("btnPlay")->isChecked());
        // Pressing the slider down makes the following moves a drag. The 16 positions from 65 to
        // 80 must leave both the element and the history alone.
        slider->setSliderDown(true);
        for (int v = 65; v <= 80; ++v)
            slider->setSliderPosition(v);
        EXPECT_EQ(basic->priority, 64);
        EXPECT_EQ(editor.undoCount(), 0);
        // The release is what finishes the edit: the last position, 80, is written and recorded as
        // one step, not 16.
        slider->setSliderDown(false);
        EXPECT_EQ(basic->priority, 80);
        EXPECT_EQ(editor.undoCount(), 1);
        EXPECT_FALSE(editor.button("btnPlay")->isChecked());

        // Enter without a change: nothing recorded, but the preview stops.
        editor.button("btnPlay")->click();
        EXPECT_TRUE(editor.button("btnPlay")->isChecked());
        auto* spin = control<KvCompositeSliderBoxed>(pageIn(editor, "Basic"), 1)->findChild<QAbstractSpinBox*>();
        ASSERT_NE(spin, nullptr);
        QTest::keyClick(spin, Qt::Key_Return);
        EXPECT_EQ(editor.undoCount(), 1);
        EXPECT_FALSE(editor.button("btnPlay")->isChecked());
        editor.Undo();
        // Fetched again and not read through basic, since the undo has put other nodes in place.
        EXPECT_EQ(element<ParticleElementBasic>(editor, "Basic")->priority, 64);
    });
}

TEST(EffectElementPages, RangesWriteBothEndsWithRangeKindOneAndTransitionsTheirField)
{
    eetest::EffectProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        // Control 5 is the speed, which starts at 5 for both ends. Moving to 2.5 and 7.25 shifts
        // both, so this one call records two steps.
        control<KvCompositeRangeSliderBoxed>(pageIn(editor, "Basic"), 5)->setLeftRight(2.5, 7.25);
        auto* basic = element<ParticleElementBasic>(editor, "Basic");
        EXPECT_FLOAT_EQ(basic->speed.value, 2.5f);
        EXPECT_FLOAT_EQ(basic->speed.subvalue, 7.25f);
        EXPECT_EQ(basic->speed.mode, 1);
        control<KvCompositeRangeSliderBoxed>(pageIn(editor, "Basic"), 6)->setLeftRight(12, 40);
        EXPECT_EQ(basic->lifespan.value, 12);
        EXPECT_EQ(basic->lifespan.subvalue, 40);

        // A plain slider adds one step. With two each for speed, lifespan and size, that makes the
        // 7 expected below.
        control<KvCompositeSliderBoxed>(pageIn(editor, "trans_rotation"), 1)->setValue(60);
        EXPECT_FLOAT_EQ(element<ParticleElementRotationTrans>(editor, "trans_rotation")->endLifeTimePer, 60.0f);
        control<KvCompositeRangeSliderBoxed>(pageIn(editor, "init_size"), 1)->setLeftRight(0.5, 2);
        auto* size = element<ParticleElementSize>(editor, "init_size");
        EXPECT_FLOAT_EQ(size->sizeY.value, 0.5f);
        EXPECT_FLOAT_EQ(size->sizeY.subvalue, 2.0f);
        // A range set from the program reports each end that moves as an edit of its own.
        EXPECT_EQ(editor.undoCount(), 7);

        // A handle's drag repaints its sample at once; the element changes at the release.
        // The samples paint opaque, so the red end shows what the alpha end does alike.
        EffectEditorPageElement* colour = pageIn(editor, "init_vertexcolor");
        auto* tint = element<ParticleElementInitColor>(editor, "init_vertexcolor");
        // Leaves the handle pressed and returns its range slider, so the caller can look at the
        // state in mid-drag and then release it. Channels count from 0 for red to 3 for alpha, and
        // only the left handle, the minimum, is moved.
        auto drag = [&](int channel, int to) {
            auto* handles = control<KvCompositeRangeSliderBoxed>(colour, channel)->findChild<KvRangeSlider*>();
            handles->leftHandle()->setSliderDown(true);
            handles->leftHandle()->setSliderPosition(to);
            return handles;
        };
        KvRangeSlider* red = drag(0, 0);
        // All channels start at 255, so with red dragged to 0 the minimum sample is (0, 1, 1). The
        // maximum sample stays white because its handle wasn't touched.
        EXPECT_EQ(child<KvColorSample>(colour, "colorSampleMin")->getColor(), QColor::fromRgbF(0, 1, 1));
        EXPECT_EQ(child<KvColorSample>(colour, "colorSampleMax")->getColor(), QColor::fromRgbF(1, 1, 1));
        EXPECT_EQ(tint->color.value.r, 255);
        red->leftHandle()->setSliderDown(false);
        EXPECT_EQ(tint->color.value.r, 0);
        KvRangeSlider* alpha = drag(3, 128);
        EXPECT_EQ(tint->color.value.a, 255);
        alpha->leftHandle()->setSliderDown(false);
        EXPECT_EQ(tint->color.value.a, 128);
        // The right end keeps its 255: dragging one handle must not carry the other along.
        EXPECT_EQ(tint->color.subvalue.a, 255);
        EXPECT_EQ(tint->color.mode, 1);
    });
}

TEST(EffectElementPages, SelectingAnotherEmitterRefillsThePagesWithoutAStepOrAReload)
{
    eetest::EffectProject p;
    KvEffectNode* second = KvEffectModelController::AddEmmiterNode(p.file->model().root());
    // 99 differs from the default 64 that the first emitter has, so seeing it in the slider proves
    // that the page was refilled.
    static_cast<ParticleElementBasic*>(second->behavior()->getModuleDataByName("Basic"))->priority = 99;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        // The button starts out checked, so the first click stops the preview and the second
        // starts it again.
        editor.button("btnPlay")->click();
        editor.button("btnPlay")->click();
        ASSERT_TRUE(editor.button("btnPlay")->isChecked());
        QSignalSpy changed(pageIn(editor, "Basic"), &EffectEditorPageElement::changed);
        editor.setSelectItem("Emitter_2[Emitter]");
        EXPECT_EQ(control<KvCompositeSliderBoxed>(pageIn(editor, "Basic"), 0)->getValue(), 99);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(editor.undoCount(), 0);
        // A finished edit on a page unchecks this button, so its staying checked shows that the
        // refill wasn't taken for one.
        EXPECT_TRUE(editor.button("btnPlay")->isChecked());
    });
}

TEST(EffectElementPages, TheBlendTypeIsOneStepWithoutAReloadAndTheBackgroundNone)
{
    eetest::EffectProject p;
    // Set before the window opens, so that the later switch to index 1 is a real change. QComboBox
    // sends no change signal for the index it already has.
    static_cast<KvEffectNode*>(p.file->model().root()->firstChild())->behavior()->blendType = 0;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        auto* blend = child<QComboBox>(editor.imagePage(), "ComboBoxBlend");
        EXPECT_EQ(blend->currentIndex(), 0);
        EXPECT_EQ(editor.undoCount(), 0);
        blend->setCurrentIndex(1);
        EXPECT_EQ(editor.currentBehavior()->blendType, 1);
        EXPECT_EQ(editor.undoCount(), 1);
        // Unlike an edit on an element page, a new blend type lets the preview run on.
        EXPECT_TRUE(editor.button("btnPlay")->isChecked());

        auto* background = child<KvColorButton>(&editor, "renderBackground");
        // The slot is called directly, in place of picking a colour in the popup. The model takes
        // the colour at once, but the history stays at the one blend step.
        editor.onColorChanged(background, QColor(10, 20, 30));
        EXPECT_EQ(p.file->model().bgcolor.g, 20);
        EXPECT_EQ(editor.undoCount(), 1);
        // A cancelled popup has put the button back: the effect follows it.
        background->setColor(QColor(0, 0, 0));
        // Leaving the popup reads the colour back from the button, so green goes from 20 to 0 in
        // the model.
        editor.onExitColorDialog(background);
        EXPECT_EQ(p.file->model().bgcolor.g, 0);
        // The blend type is the only recorded step, so a single undo must clear the mark in the
        // title, although the background was changed as well.
        editor.Undo();
        EXPECT_FALSE(editor.windowTitle().startsWith(QStringLiteral("* ")));
    });
    EXPECT_FALSE(p.file->isDirty());
}

TEST(EffectElementPages, TheElementListReportsOnlyCheckChangesOfRowsAlreadyListed)
{
    eetest::EffectProject p;
    EffectEditorPageAttribute list;
    QSignalSpy checks(&list, &EffectEditorPageAttribute::itemCheckStateChanged);
    for (const char* text : {"a", "b", "c"})
        list.addItem(QString::fromLatin1(text));
    // Filling the list is no user change, so adding rows must not be reported.
    EXPECT_EQ(checks.count(), 0);
    list.getItem(1)->setCheckState(Qt::Checked);
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.front().front().toInt(), 1);
    // In Qt the text and the check state are both item data, and QListWidget announces either with
    // the same itemChanged signal. The page has to filter out the ones that leave the check state
    // as it was.
    list.getItem(1)->setText(QStringLiteral("renamed"));
    EXPECT_EQ(checks.count(), 1);
    list.clear();
    list.addItem(QStringLiteral("d"));
    list.getItem(0)->setCheckState(Qt::Checked);
    // One more than before: neither clear() nor adding "d" was reported, and a row listed after a
    // clear reports its check like any other.
    EXPECT_EQ(checks.count(), 2);
}

TEST(EffectElementPages, EditsSavedAndReadBackGiveEqualElements)
{
    eetest::EffectProject p;
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        // A changed check mark goes into the file along with the two value edits below.
        editor.listPage()->getItem(3)->setCheckState(Qt::Checked);
        control<KvCompositeSliderBoxed>(pageIn(editor, "Gravity"), 0)->setValue(12.5);
        control<KvCompositeRangeSliderBoxed>(pageIn(editor, "Basic"), 5)->setLeftRight(1.5, 9);
    });
    // The window is gone by now, so what is saved is what the edits left in the file object
    // itself.
    const std::string path = p.dir + "/saved.kvee";
    ASSERT_TRUE(p.file->saveToFileIndependently(path));
    KvEffectFile again;
    ASSERT_TRUE(again.loadFromFileIndependently(path));
    auto* a = static_cast<KvEffectNode*>(p.file->model().root()->firstChild())->behavior();
    auto* b = static_cast<KvEffectNode*>(again.model().root()->firstChild())->behavior();
    // The loop pairs elements by position, so both lists need the same length first.
    ASSERT_EQ(a->getModules().size(), b->getModules().size());
    for (size_t i = 0; i < a->getModules().size(); ++i)
        EXPECT_TRUE(*a->getModules()[i] == *b->getModules()[i]) << a->getModules()[i]->name();
    // Equality alone would also hold if the edit had reached neither side, so one value is
    // compared with the number that was set.
    EXPECT_FLOAT_EQ(static_cast<ParticleElementGravity*>(b->getModuleDataByName("Gravity"))->gravity.x, 12.5f);
}

TEST(EffectElementPages, UndoOfAValueEditKeepsThePagesScrolledWhereTheyWere)
{
    eetest::EffectProject p;
    useEveryElement(p);
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        QScrollBar* bar = child<QScrollArea>(&editor, "VertScrollBox1")->verticalScrollBar();
        // Gives the layout time to settle, as the scroll bar's maximum depends on the pages' final
        // height.
        QTest::qWait(50);
        // QScrollBar clamps what it is given, so position 200 can only be reached if the maximum
        // is larger.
        ASSERT_GT(bar->maximum(), 200);
        control<KvCompositeSliderBoxed>(pageIn(editor, "Gravity"), 0)->setValue(7);
        ASSERT_EQ(editor.undoCount(), 1);
        // Scrolled after the edit, so that only the undo is left to move the bar.
        bar->setValue(200);
        editor.Undo();
        QTest::qWait(20);
        EXPECT_EQ(bar->value(), 200);
        EXPECT_FLOAT_EQ(element<ParticleElementGravity>(editor, "Gravity")->gravity.x, 0.0f);
    });
}

// An undo replaces the nodes and refills every page: the page with the focus hides for a
// moment, the focus moving on would scroll the pages away from where the user was working,
// and the spin box losing it reports its value while the old elements are already gone.
TEST(EffectElementPages, UndoOfATypedEditKeepsThePagesScrolledWhereTheyWere)
{
    eetest::EffectProject p;
    useEveryElement(p);
    runEditor(p.file, [&](EffectEditorDialog& editor) {
        // A widget gets the keyboard focus only in the active window. Without this the hasFocus()
        // check further down would fail.
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto* area = child<QScrollArea>(&editor, "VertScrollBox1");
        QScrollBar* bar = area->verticalScrollBar();
        QTest::qWait(50);
        ASSERT_GT(bar->maximum(), 400);
        // Halfway down, the bar has room to move either way, so a jump up shows as well as a jump
        // down.
        bar->setValue(bar->maximum() / 2);
        QTest::qWait(20);
        const int scrolled = bar->value();

        // The last page whose first spin box shows whole: the next page's controls are below
        // the view, where the focus goes when this page hides.
        QAbstractSpinBox* spin = nullptr;
        for (const KvElementPageSpec& spec : KvElementPageSpecs()) {
            // Pages without controls, such as "InfiniteEmit", have no control 0 to ask for.
            if (spec.controls.empty())
                continue;
            auto* box = pageIn(editor, spec.key)->control(0)->findChild<QAbstractSpinBox*>();
            // In viewport coordinates 0 is the upper edge of what can be seen. The box shows whole
            // if its top lies below that and its bottom above the viewport's height. Later matches
            // overwrite earlier ones, so the last one wins.
            const QPoint at = box->mapTo(area->viewport(), QPoint(0, 0));
            if (box->isVisible() && at.y() > 0 && at.y() + box->height() < area->viewport()->height())
                spin = box;
        }
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        // With the old text selected, the typed 3 replaces it and isn't added to its digits.
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("3"));
        QTest::keyClick(spin, Qt::Key_Return);
        // These three hold the starting point: the typing was recorded as one step, it didn't
        // scroll the pages, and the focus is still in the box when the undo comes.
        ASSERT_EQ(editor.undoCount(), 1);
        ASSERT_EQ(bar->value(), scrolled);
        ASSERT_TRUE(spin->hasFocus());

        editor.Undo();
        EXPECT_EQ(bar->value(), scrolled);
        // The position is checked at once and again after the event loop has run, because a scroll
        // may also come from events handled later.
        QTest::qWait(50);
        EXPECT_EQ(bar->value(), scrolled);
        // The count includes the undone step, so it stays at 1 after an undo.
        EXPECT_EQ(editor.undoCount(), 1);
    });
}

// A value reported while the window fills its pages is written, but it is no edit of the
// user: no step, no mark on the file, and the preview is neither stopped nor reloaded.
TEST(EffectElementPages, AnEditReportedWhileTheWindowFillsItsPagesWritesTheElementOnly)
{
    eetest::EffectProject p;
    KvEffectBehavior* b = static_cast<KvEffectNode*>(p.file->model().root()->firstChild())->behavior();
    // Must differ from the default 0: QSlider sends valueChanged only when its value really moves,
    // and the handler below hangs on that signal.
    static_cast<ParticleElementGravity*>(b->getModuleDataByName("Gravity"))->gravity.x = 5;
    // Made here and not through runEditor, whose body runs only after the pages are filled. The
    // handler has to be connected between the construction, which creates the pages, and Open,
    // which fills them.
    EffectEditorDialog editor;
    int reported = 0;
    // Filling Gravity moves its first slider; the priority of Basic, filled before it, is
    // reported from there.
    QSlider* gravityX = control<KvCompositeSliderBoxed>(pageIn(editor, "Gravity"), 0)->slider();
    QObject::connect(gravityX, &QSlider::valueChanged, &editor, [&](int) {
        // Reacts only during the fill and only once, so later moves of the slider don't add
        // further edits.
        if (!editor.isPopulating() || reported)
            return;
        // Counted before the value is set, so that a nested call arriving meanwhile returns early.
        ++reported;
        control<KvCompositeSliderBoxed>(pageIn(editor, "Basic"), 0)->setValue(80);
    });
    bool checked = false;
    // Queued before Open because Open doesn't return until the window closes. The timer fires
    // inside its event loop.
    QTimer::singleShot(0, &editor, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        EXPECT_EQ(reported, 1);
        EXPECT_EQ(element<ParticleElementBasic>(editor, "Basic")->priority, 80);
        EXPECT_EQ(control<KvCompositeSliderBoxed>(pageIn(editor, "Basic"), 0)->getValue(), 80);
        // The edit made in the middle of the fill must not upset the page being filled: Gravity
        // keeps its 5.
        EXPECT_FLOAT_EQ(element<ParticleElementGravity>(editor, "Gravity")->gravity.x, 5.0f);
        EXPECT_EQ(editor.undoCount(), 0);
        EXPECT_FALSE(eetest::commandEnabled("EffectEditorUndo"));
        EXPECT_FALSE(editor.windowTitle().startsWith(QStringLiteral("* ")));
        EXPECT_TRUE(editor.button("btnPlay")->isChecked());
        checked = true;
        editor.close();
    });
    editor.Open(p.file);
    // Shows that the timer's body ran to its end. Otherwise the expectations in it could be
    // skipped without a failure.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(p.file->isDirty());
}
