// The weight brush popup: new brushes take the first free index, the limits of New and
// Delete, edits reaching the caller's record when the popup closes, and the preview.

#include "gui/widgets/colorbutton.h"
#include "gui/widgets/lineedit.h"
#include "views/popups/popupmanualweightbrushsettingdialog.h"

#include "popuptest.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

namespace {

// Derives each brush from its index, so a field shows which brush it came from: index 1 gives the
// name "b1" and radius 21. The current value is a brush index and not a position in the list.
KvManualWeightOption withBrushes(std::initializer_list<int> indices, int current)
{
    KvManualWeightOption option;
    option.paintPower = 0.25f;
    for (int index : indices)
        option.brushParams.push_back({index, "b" + std::to_string(index), 20.0f + index, 0.75f});
    option.currentIndex = current;
    return option;
}

TEST(WeightBrushPopup, NewTakesTheFirstFreeIndexAndStopsAtTheLimit)
{
    // The indices leave a gap at 2, which the new brush must fill instead of taking 4.
    KvManualWeightOption option = withBrushes({0, 1, 3}, 1);
    PopupManualWeightBrushSettingDialog popup;
    popup.setOption(&option);
    EXPECT_EQ(popup.nameEdit()->text(), "b1");
    EXPECT_EQ(popup.radiusSlider()->getValue(), 21);
    EXPECT_EQ(popup.GetUnuseIndex(), 2);
    // Typed but not confirmed in any way: New has to store the fields into the current brush
    // before it switches to the added one.
    popup.nameEdit()->setText("typed");
    popup.newButton()->click();
    const KvManualWeightOption& work = popup.workingCopy();
    ASSERT_EQ(work.brushParams.size(), 4u);
    EXPECT_EQ(work.brushParams[1].name, "typed") << "New keeps what was typed";
    const KvManualWeightOption::BrushParam& added = work.brushParams.back();
    EXPECT_EQ(added.index, 2);
    // The number in the name is the index plus one.
    EXPECT_EQ(added.name, "NewBrush_3");
    EXPECT_EQ(added.radius, 50.0f);
    EXPECT_EQ(added.hardness, 0.5f);
    EXPECT_EQ(work.currentIndex, 2);
    EXPECT_EQ(popup.nameEdit()->text(), "NewBrush_3");
    EXPECT_EQ(option.brushParams.size(), 3u) << "the caller's record waits for the end";

    // Nine brushes are one below the limit, so the tenth disables the button.
    KvManualWeightOption nine = withBrushes({0, 1, 2, 3, 4, 5, 6, 7, 8}, 0);
    PopupManualWeightBrushSettingDialog full;
    full.setOption(&nine);
    EXPECT_TRUE(full.newButton()->isEnabled());
    full.newButton()->click();
    EXPECT_EQ(full.workingCopy().brushParams.size(), 10u);
    EXPECT_FALSE(full.newButton()->isEnabled());
}

TEST(WeightBrushPopup, DeleteSelectsTheFirstRemainingAndKeepsTheLastOne)
{
    // Indices that differ from the positions show that the selection after a delete is the
    // remaining brush's index, 4, and not position 0. With one brush left the button is disabled,
    // so the list cannot become empty through it.
    KvManualWeightOption option = withBrushes({4, 7}, 7);
    PopupManualWeightBrushSettingDialog popup;
    popup.setOption(&option);
    EXPECT_TRUE(popup.deleteButton()->isEnabled());
    popup.deleteButton()->click();
    ASSERT_EQ(popup.workingCopy().brushParams.size(), 1u);
    EXPECT_EQ(popup.workingCopy().currentIndex, 4);
    EXPECT_EQ(popup.nameEdit()->text(), "b4");
    EXPECT_FALSE(popup.deleteButton()->isEnabled());
}

TEST(WeightBrushPopup, ARenameThenAClickOutsideWritesTheRecord)
{
    kvtest::XPointerScope pointer;
    KvManualWeightOption option = withBrushes({0, 1}, 0);
    PopupManualWeightBrushSettingDialog popup;
    popup.setPosition(QPoint(300, 300));
    popup.setOption(&option);
    bool clicked = false;
    // The helper runs the popup, calls the lambda to type the name and then clicks outside. The
    // caller's record is read after it returns, because the popup writes its working copy back on
    // closing. Selecting all first makes the typed text replace "b0".
    EXPECT_EQ(popuptest::execClickingOutside(popup, clicked, [&] {
                  popup.nameEdit()->selectAll();
                  QTest::keyClicks(popup.nameEdit(), "Soft edge");
              }),
              0);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(option.brushParams[0].name, "Soft edge");
    EXPECT_EQ(option.brushParams[1].name, "b1");
    EXPECT_EQ(option.paintPower, 0.25f) << "copied through";
}

TEST(WeightBrushPopup, FinishingWithoutARecordWritesNothing)
{
    PopupManualWeightBrushSettingDialog popup;
    popup.setOption(nullptr);
    popup.done(0); // must not write through a null pointer
    EXPECT_TRUE(popup.workingCopy().brushParams.empty());
}

TEST(WeightBrushPopup, SlidersRepaintThePreviewAndClampTheirValues)
{
    KvManualWeightOption option = withBrushes({0}, 0);
    PopupManualWeightBrushSettingDialog popup;
    popup.setOption(&option);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    const QSize size = popup.preview()->size();
    EXPECT_EQ(size, QSize(96, 96));
    EXPECT_EQ(popup.preview()->hardness(), 0.75);
    // Moves the inner slider, as a user's drag would; its lowest position must reach the preview
    // as hardness 0.
    popup.hardnessSlider()->slider()->setValue(popup.hardnessSlider()->slider()->minimum());
    EXPECT_EQ(popup.preview()->hardness(), 0);
    // 600 is above the slider's upper end and becomes 499. The preview widget keeps its size
    // whatever the radius is.
    popup.radiusSlider()->setValue(600);
    EXPECT_EQ(popup.radiusSlider()->getValue(), 499);
    EXPECT_EQ(popup.preview()->size(), size);
    EXPECT_EQ(popup.preview()->power(), 1);
    popup.hardnessSlider()->setValue(1.5);
    EXPECT_EQ(popup.hardnessSlider()->getValue(), 1);
    EXPECT_EQ(popup.preview()->hardness(), 1);
}

} // namespace

#include "views/popups/popupcanvasimagesettingdialog.h"
#include "views/popups/popupdrawpriosettingdialog.h"
#include "foundation/qtsupport/translations.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTranslator>

namespace {

// The English texts for one test; the translators are emptied and removed afterwards.
struct EnglishTexts {
    EnglishTexts() { loaded = qtliblayer::KvLoadTextTranslations(1); }
    ~EnglishTexts()
    {
        // Both translators are globals that outlive the test. Left installed or filled, they would
        // change the texts that later tests in the same process expect.
        for (QTranslator* t : {&kvTranslator, &kvTranslator_en}) {
            QCoreApplication::removeTranslator(t);
            (void)t->load(QString()); // loading nothing clears it
        }
    }
    bool loaded = false;
};

TEST(PopupFormTexts, FormsShowTheirEnglishTexts)
{
    // Set up before any form is built, so the forms find the translations when they fetch their
    // texts.
    EnglishTexts english;
    ASSERT_TRUE(english.loaded);
    PopupManualWeightBrushSettingDialog brush;
    EXPECT_EQ(brush.windowTitle(), "Edit brush");
    EXPECT_EQ(brush.newButton()->text(), "New");
    EXPECT_EQ(brush.findChild<QLabel*>("TextHardness")->text(), "Hardness");
    PopupDrawPrioSettingDialog prio;
    EXPECT_EQ(prio.findChild<QLabel*>("labelTitle")->text(), "Draw priority setting");
    EXPECT_EQ(prio.findChild<QLabel*>("labelMin")->text(), "Min Prio") << "no entry: the source";
    PopupCanvasImageSettingDialog image;
    EXPECT_FALSE(image.findChild<QLabel*>("Text_BackImage2")->text().startsWith("ID:"));
}

TEST(PopupFormTexts, WithoutTranslationsTheSourceTextsShow)
{
    // Relies on no translator being installed, which holds after the test above because its scope
    // object removes them.
    PopupManualWeightBrushSettingDialog brush;
    EXPECT_EQ(brush.windowTitle(), "ManualWeightBrushSettingCaption");
}

} // namespace
