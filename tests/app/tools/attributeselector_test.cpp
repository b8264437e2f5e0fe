// The attribute selector with and without presets over the fixture project, under Xvfb.

#include "app/tools/attributeselector.h"
#include "model/project/project.h"

#include "tooldialogtest.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

using tooltest::child;
using K = KvAttributeKind;

class AttributeSelectorTest : public ::testing::Test {
protected:
    // Clears the presets that the loaded project may bring and sets the selected index to -1, so
    // each test starts from presets it has written itself. The check on the pack comes first
    // because settings() dereferences its project; when it fails, the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(pack.loaded);
        settings().attrSelPresetName.fill(std::string());
        settings().attrSelPreset.fill({});
        settings().selectedAttrSelPreset = -1;
    }
    KvProjectSettings& settings() { return pack.project->settings(); }
    // Resets the modified flag, so that a later isDirty() speaks for the dialog and not for the
    // test's own preparation.
    void clean() { pack.project->setDirty_(false); }
    // Runs the selector as its callers do.
    TAttributeSelectorParams run(TAttributeSelectorParams params, bool presets, int preset,
                                 std::function<void(AttributeSelector&)> step)
    {
        // The step is registered before Open, which returns once the step has closed the dialog.
        // Open works on this function's own copy of the parameters, so a caller sees the outcome
        // in the returned value. Open gives true after a cancel as well; whether the choice was
        // confirmed is told by params.accepted.
        AttributeSelector selector;
        selector.SetUsePreset(presets);
        selector.SetSelectedPreset(preset);
        tooltest::whenShown(std::move(step));
        EXPECT_TRUE(selector.Open(&params));
        return params;
    }
    tooltest::EnglishTexts english;
    edittest::CurrentPack pack;
};

// A row's check box carries the number of its kind as object name. The result is null when the
// kind has no row, which some tests rely on.
QCheckBox* box(AttributeSelector& d, K kind)
{
    return d.findChild<QCheckBox*>(QString::number(static_cast<int>(kind)));
}

// Preset buttons are named by index, so a preset and a kind can share a name such as "3". The
// widget type in the search keeps the two apart.
QRadioButton* preset(AttributeSelector& d, int index)
{
    return d.findChild<QRadioButton*>(QString::number(index));
}

// Gives the ticked kinds in the order of the list passed in, not in row order. A kind without a
// row counts as not ticked.
std::vector<K> ticked(AttributeSelector& d, const std::vector<K>& kinds)
{
    std::vector<K> out;
    for (K kind : kinds)
        if (QCheckBox* b = box(d, kind); b && b->isChecked())
            out.push_back(kind);
    return out;
}

void ok(AttributeSelector& d) { child<QPushButton>(d, "Button_OK")->click(); }

TEST_F(AttributeSelectorTest, OkGivesTheTickedKindsAscendingWhateverTheOfferedOrder)
{
    TAttributeSelectorParams params;
    // Offered as ROTZ, POSY, CELL, POSX with ROTZ and CELL ticked. Clicking POSX leaves three
    // ticks, and the result is sorted by kind: CELL, POSX, ROTZ.
    params.kinds = {K::ROTZ, K::POSY, K::CELL, K::POSX};
    params.selectedKinds = {K::ROTZ, K::CELL};
    params = run(params, false, -1, [](AttributeSelector& d) {
        auto* list = child<QListWidget>(d, "attrList");
        ASSERT_EQ(list->count(), 4);
        auto* first = qobject_cast<QCheckBox*>(list->itemWidget(list->item(0)));
        ASSERT_NE(first, nullptr);
        // The first row is ROTZ, so the rows keep the offered order; the sorting applies to the
        // result alone.
        EXPECT_EQ(first->objectName(), QString::number(static_cast<int>(K::ROTZ)));
        EXPECT_FALSE(first->text().isEmpty());
        box(d, K::POSX)->click();
        // Clicking a box also makes its row the current one. POSX was offered fourth, hence row 3.
        EXPECT_EQ(list->currentRow(), 3);
        ok(d);
    });
    EXPECT_TRUE(params.accepted);
    EXPECT_EQ(params.selectedKinds, (std::vector<K>{K::CELL, K::POSX, K::ROTZ}));
}

TEST_F(AttributeSelectorTest, AKindThePlayerDisablesHasARowOnlyWhenDisabledOnesAreIncluded)
{
    // Looks for the first kind the project does not enable. K::invalid doubles as "none found
    // yet": it keeps the loop going, and the check below stops the test if it is still there.
    K disabled = K::invalid;
    for (int kind = 0; kind <= static_cast<int>(K::TCHG) && disabled == K::invalid; ++kind)
        if (!pack.project->isAttributeEnabled(static_cast<K>(kind)))
            disabled = static_cast<K>(kind);
    ASSERT_NE(disabled, K::invalid) << "the fixture's player enables every kind";
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include);
        TAttributeSelectorParams params;
        params.kinds = {K::CELL, disabled};
        // The disabled kind is passed as already selected, so the run without disabled kinds shows
        // that it is dropped from the result and not merely left unticked.
        params.selectedKinds = {K::CELL, disabled};
        params.includeDisabled = include;
        params = run(params, false, -1, [&](AttributeSelector& d) {
            EXPECT_EQ(child<QListWidget>(d, "attrList")->count(), include ? 2 : 1);
            EXPECT_EQ(box(d, disabled) != nullptr, include);
            ok(d);
        });
        const std::vector<K> expected =
            include ? std::vector<K>{K::CELL, disabled} : std::vector<K>{K::CELL};
        EXPECT_EQ(params.selectedKinds, expected);
    }
}

TEST_F(AttributeSelectorTest, WithPresetsOffBothGroupsAreHiddenAndTheProjectIsNotTouched)
{
    clean();
    // A full copy of the settings, taken before the run, to compare names and presets with
    // afterwards.
    const KvProjectSettings before = settings();
    TAttributeSelectorParams params;
    params.kinds = {K::CELL, K::POSX};
    params = run(params, false, -1, [](AttributeSelector& d) {
        EXPECT_FALSE(child<QGroupBox>(d, "PresetGroupBox")->isVisible());
        EXPECT_FALSE(child<QGroupBox>(d, "RenamePreset")->isVisible());
        box(d, K::POSX)->click();
        ok(d);
    });
    EXPECT_EQ(params.selectedKinds, std::vector<K>{K::POSX});
    EXPECT_EQ(settings().attrSelPresetName, before.attrSelPresetName);
    EXPECT_EQ(settings().attrSelPreset, before.attrSelPreset);
    EXPECT_FALSE(pack.project->isDirty());
}

TEST_F(AttributeSelectorTest, MovingBetweenPresetsKeepsEachOnesTicksAndOkStoresTheSelectedOne)
{
    const std::vector<K> kinds = {K::CELL, K::POSX, K::POSY, K::ROTZ};
    // The ticks traced: preset 0 starts as {POSX} and gains CELL, preset 1 shows {POSY, ROTZ},
    // going back to 0 shows {CELL, POSX}, and preset 1 then loses ROTZ. OK therefore returns
    // {POSY} with index 1.
    settings().attrSelPreset[0] = {K::POSX};
    settings().attrSelPreset[1] = {K::POSY, K::ROTZ};
    settings().selectedAttrSelPreset = 0;
    clean();
    TAttributeSelectorParams params;
    params.kinds = kinds;
    // ROTZ is given on purpose although preset 0 lacks it; if the given kinds won over the preset,
    // ROTZ would be ticked.
    params.selectedKinds = {K::ROTZ};
    params = run(params, true, 0, [&](AttributeSelector& d) {
        EXPECT_TRUE(child<QGroupBox>(d, "PresetGroupBox")->isVisible());
        // The selected preset's ticks replace the given ones.
        EXPECT_EQ(ticked(d, kinds), std::vector<K>{K::POSX});
        EXPECT_EQ(preset(d, 0)->text(), QStringLiteral("SettingA"));
        EXPECT_EQ(preset(d, 9)->text(), QStringLiteral("SettingJ"));
        EXPECT_EQ(child<QLineEdit>(d, "PresetNameEdit")->text(), QStringLiteral("SettingA"));
        box(d, K::CELL)->click();
        preset(d, 1)->click();
        EXPECT_EQ(ticked(d, kinds), (std::vector<K>{K::POSY, K::ROTZ}));
        EXPECT_EQ(child<QLineEdit>(d, "PresetNameEdit")->text(), QStringLiteral("SettingB"));
        preset(d, 0)->click();
        EXPECT_EQ(ticked(d, kinds), (std::vector<K>{K::CELL, K::POSX}));
        preset(d, 1)->click();
        box(d, K::ROTZ)->click();
        ok(d);
    });
    EXPECT_EQ(params.selectedKinds, std::vector<K>{K::POSY});
    EXPECT_EQ(settings().selectedAttrSelPreset, 1);
    // Preset 0 was not the selected one at OK, yet its edit is stored too: confirming writes the
    // ticks of the presets that were visited before.
    EXPECT_EQ(settings().attrSelPreset[0], (std::deque<K>{K::CELL, K::POSX}));
    EXPECT_EQ(settings().attrSelPreset[1], std::deque<K>{K::POSY});
    // The first OK stores the default names.
    EXPECT_EQ(settings().attrSelPresetName[0], "SettingA");
    EXPECT_EQ(settings().attrSelPresetName[9], "SettingJ");
    EXPECT_TRUE(pack.project->isDirty());

    // The same choice again changes nothing.
    clean();
    // Preset 1 now holds {POSY} and the names are stored, so this OK finds nothing different and
    // must not mark the project as modified.
    params = run(params, true, 1, [](AttributeSelector& d) { ok(d); });
    EXPECT_TRUE(params.accepted);
    EXPECT_FALSE(pack.project->isDirty());
}

TEST_F(AttributeSelectorTest, CancelEscapeAndCloseLeaveTheProjectUnmodified)
{
    // The three ways out that do not confirm. "Button_Cansel" is the object name the dialog really
    // uses, so the lookup needs this spelling.
    const std::vector<std::function<void(AttributeSelector&)>> closings = {
        [](AttributeSelector& d) { child<QPushButton>(d, "Button_Cansel")->click(); },
        [](AttributeSelector& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](AttributeSelector& d) { d.close(); },
    };
    settings().attrSelPreset[2] = {K::CELL};
    settings().selectedAttrSelPreset = 2;
    for (size_t i = 0; i < closings.size(); ++i) {
        SCOPED_TRACE(i);
        clean();
        // Taken anew in each pass, after clean(), so every way of closing is compared with the
        // state just before it.
        const KvProjectSettings before = settings();
        TAttributeSelectorParams params;
        params.kinds = {K::CELL, K::POSX};
        params = run(params, true, 2, [&](AttributeSelector& d) {
            // Leaves unsaved edits on two presets, 2 and 4, and a moved selection before closing,
            // so there is something in each of them that could leak into the project.
            box(d, K::POSX)->click();
            preset(d, 4)->click();
            box(d, K::CELL)->click();
            closings[i](d);
        });
        EXPECT_FALSE(params.accepted);
        EXPECT_EQ(settings().selectedAttrSelPreset, 2);
        EXPECT_EQ(settings().attrSelPreset, before.attrSelPreset);
        EXPECT_EQ(settings().attrSelPresetName, before.attrSelPresetName);
        EXPECT_FALSE(pack.project->isDirty());
    }
}

TEST_F(AttributeSelectorTest, NamesAreShownAndKeptToTwelveCharacters)
{
    // Thirteen characters, one over the limit, so the button and later the stored name lose the
    // final "r".
    settings().attrSelPresetName[0] = "Thirteen-char";
    settings().selectedAttrSelPreset = 1;
    TAttributeSelectorParams params;
    params.kinds = {K::CELL};
    run(params, true, 1, [](AttributeSelector& d) {
        EXPECT_EQ(preset(d, 0)->text(), QStringLiteral("Thirteen-cha"));
        auto* edit = child<QLineEdit>(d, "PresetNameEdit");
        auto* update = child<QPushButton>(d, "ButtonRenamePreset");
        // Updating with an empty field leaves the button with the default name for index 1,
        // "SettingB", and not with a blank one.
        edit->clear();
        update->click();
        EXPECT_EQ(preset(d, 1)->text(), QStringLiteral("SettingB"));
        // Twenty characters; the first twelve, "Twenty chara", are what the field, the button and
        // the project end up with.
        edit->setText(QStringLiteral("Twenty characters!!!"));
        update->click();
        EXPECT_EQ(edit->text(), QStringLiteral("Twenty chara"));
        EXPECT_EQ(preset(d, 1)->text(), QStringLiteral("Twenty chara"));
        ok(d);
    });
    EXPECT_EQ(settings().attrSelPresetName[1], "Twenty chara");
    // Preset 0 was never renamed here, yet OK stores its shortened name in place of the long one.
    EXPECT_EQ(settings().attrSelPresetName[0], "Thirteen-cha");
}

TEST_F(AttributeSelectorTest, AStoredIndexOutsideThePresetsTicksNoneAndIsKept)
{
    // The preset buttons run from 0 to 9, so 12 matches none of them. With no preset to take ticks
    // from, the given POSX stays ticked and is returned, and OK writes 12 back unchanged along
    // with the default names.
    settings().selectedAttrSelPreset = 12;
    TAttributeSelectorParams params;
    params.kinds = {K::CELL, K::POSX};
    params.selectedKinds = {K::POSX};
    params = run(params, true, 12, [](AttributeSelector& d) {
        for (int i = 0; i < AttributeSelector::kPresetCount; ++i)
            EXPECT_FALSE(preset(d, i)->isChecked()) << i;
        ok(d);
    });
    EXPECT_EQ(params.selectedKinds, std::vector<K>{K::POSX});
    EXPECT_EQ(settings().selectedAttrSelPreset, 12);
    EXPECT_EQ(settings().attrSelPresetName[3], "SettingD");
}

// How much of the button the screen shows as the button draws itself, 0 to 1.
double shownOnScreen(QWidget* button)
{
    // grab() renders the button by itself, whatever may cover it or lie off the screen. Both
    // images are brought to the same format so that their pixels can be compared directly.
    const QImage own = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = button->mapToGlobal(QPoint(0, 0));
    // Window 0 stands for the whole screen, so the rectangle is given in global coordinates.
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), button->width(), button->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    // Images of unequal size count as not shown. This also keeps the loop below from reading
    // outside the screen image.
    if (screen.size() != own.size())
        return 0;
    int same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = screen.pixel(x, y);
            // The comparison is added as 0 or 1. Grey 200 against grey 210 differs by 10 in each
            // channel, 30 in all, and counts as the same; grey 200 against 220 gives 60 and does
            // not.
            same += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 48;
        }
    return double(same) / (own.width() * own.height());
}

TEST_F(AttributeSelectorTest, TheDialogOpensAtTheCursorAndNearTheScreensEdgeLeftAndAboveIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        QPoint cursor;
        bool atCursor;
    };
    // The first cursor has room to its right and below. The second is ten pixels inside the bottom
    // right corner, where a dialog opened at the cursor would run off the screen.
    const Case cases[] = {{QPoint(260, 180), true}, {area.bottomRight() - QPoint(10, 10), false}};
    for (const Case& c : cases) {
        QCursor::setPos(c.cursor);
        // The cursor's move may reach the program late, and the dialog's place depends on it, so
        // the test waits before opening.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == c.cursor; }, 10000));
        TAttributeSelectorParams params;
        params.kinds = {K::CELL, K::POSX, K::POSY, K::ROTZ};
        run(params, false, -1, [&](AttributeSelector& d) {
            if (c.atCursor)
                EXPECT_EQ(d.pos(), c.cursor);
            else
                EXPECT_TRUE(d.x() < c.cursor.x() && d.y() < c.cursor.y()) << d.x() << "," << d.y();
            // The frame geometry includes the window's border and title bar, so these have to fit
            // into the available area too.
            EXPECT_TRUE(area.contains(d.frameGeometry()))
                << d.frameGeometry().x() << "," << d.frameGeometry().y() << " " << d.frameGeometry().width() << "x"
                << d.frameGeometry().height();
            // The OK button at its foot is on the screen as it draws itself.
            auto* button = child<QPushButton>(d, "Button_OK");
            // Painting can lag behind showing, so the button gets up to ten seconds. Nine tenths
            // of its pixels are enough, which leaves room for small drawing differences.
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownOnScreen(button) > 0.9; }, 10000))
                << shownOnScreen(button) << " of the OK button shows at " << c.cursor.x() << "," << c.cursor.y();
            ok(d);
        });
    }
}

} // namespace
