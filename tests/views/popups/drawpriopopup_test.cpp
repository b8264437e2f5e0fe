// The draw-priority popup: bounds that never cross, the 16-row limit, rows removed and
// reordered together with their option entries, the lock toggle, and rows shown without
// being written back.

#include "views/popups/popupdrawpriosettingdialog.h"
#include "model/options/option.h"

#include "valuetest.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using Ranges = std::vector<KvDrawPrioSettings>;

// The options' ranges for one test; the ones before are put back.
class DrawPrioTest : public ::testing::Test {
protected:
    // The ranges live in the options singleton, which the popup writes directly. Without the copy
    // and its return in TearDown, one test's ranges would reach the next and whatever else reads
    // the options.
    void SetUp() override { saved = options(); }
    void TearDown() override { options() = saved; }
    static Ranges& options() { return KvOption::getInstance()->layoutViewSettings.drawPrio; }
    // The static cast relies on the list holding no other item type. The index must be in range:
    // item() gives null past the end, and the callers dereference the result.
    static DrawPrioSettingListItem* row(PopupDrawPrioSettingDialog& popup, int i)
    {
        return static_cast<DrawPrioSettingListItem*>(popup.list()->item(i));
    }
    // Reduces each range to its begin value. The tests that remove or reorder give every range a
    // different begin, so the numbers identify the entries and show their order.
    static std::vector<int> begins(const Ranges& ranges)
    {
        std::vector<int> out;
        for (const KvDrawPrioSettings& r : ranges)
            out.push_back(r.begin);
        return out;
    }
    // The same reduction taken from the rows. Comparing both lists with one expected list shows
    // that rows and options stayed in step.
    static std::vector<int> rowBegins(PopupDrawPrioSettingDialog& popup)
    {
        std::vector<int> out;
        for (int i = 0; i < popup.list()->count(); ++i)
            out.push_back(row(popup, i)->getSetting().begin);
        return out;
    }
    Ranges saved;
};

TEST_F(DrawPrioTest, RowsShowTheirRangeAndBuildingWritesNothing)
{
    // The fields are enabled, begin and range, and the upper bound is begin + range: 10 and 5 show
    // as 10 to 15. The options are filled before the popup is built because its rows come from
    // them.
    options() = {{true, 10, 5}, {false, -3, 0}};
    PopupDrawPrioSettingDialog popup;
    ASSERT_EQ(popup.list()->count(), 2);
    EXPECT_EQ(row(popup, 0)->getText()->getText(), QString::fromUtf8(" 10 \xEF\xBD\x9E 15 "));
    EXPECT_TRUE(row(popup, 0)->getCheck(0)->isChecked());
    EXPECT_FALSE(row(popup, 1)->getCheck(0)->isChecked());
    EXPECT_EQ(row(popup, 0)->getMimeType(), "drawpriosetting/x-kelvora-7");
    EXPECT_TRUE(row(popup, 0)->isSupportedMimeData("drawpriosetting/x-kelvora-7", "x"));
    EXPECT_FALSE(row(popup, 0)->isSupportedMimeData("text/plain", ""));
    EXPECT_TRUE(options() == Ranges({{true, 10, 5}, {false, -3, 0}}));
    EXPECT_TRUE(popup.getSetting().enabled);
    EXPECT_EQ(popup.dialMin()->getMin(), -9999);
    EXPECT_EQ(popup.dialMax()->getMax(), 9999);

    // The full-width tilde has a glyph in an installed font.
    const QFont cjk = QFontDatabase::font("WenQuanYi Micro Hei", "Regular", 12);
    EXPECT_TRUE(QFontMetrics(cjk).inFont(QChar(0xFF5E)));
}

TEST_F(DrawPrioTest, RaisingTheMinimumPastTheMaximumMovesTheMaximum)
{
    options() = {{true, 0, 15}};
    PopupDrawPrioSettingDialog popup;
    QSignalSpy changed(&popup, &PopupDrawPrioSettingDialog::settingChanged);
    popup.list()->setCurrentRow(0);
    EXPECT_EQ(popup.dialMin()->getValue(), 0);
    EXPECT_EQ(popup.dialMax()->getValue(), 15);
    EXPECT_EQ(changed.count(), 0) << "showing a row is not an edit";

    // 20 lies above the maximum of 15, so the maximum follows to 20 and the stored range becomes
    // 20 - 20 = 0. The options and the row text change at once, without closing the popup.
    popup.dialMin()->setValue(20);
    EXPECT_EQ(popup.dialMax()->getValue(), 20);
    EXPECT_EQ(popup.getSetting().begin, 20);
    EXPECT_EQ(popup.getSetting().range, 0);
    EXPECT_TRUE(options() == Ranges({{true, 20, 0}}));
    EXPECT_EQ(row(popup, 0)->getText()->getText(), QString::fromUtf8(" 20 \xEF\xBD\x9E 20 "));

    // Lowering the maximum below the minimum drags the minimum down.
    popup.dialMax()->setValue(7);
    EXPECT_EQ(popup.dialMin()->getValue(), 7);
    EXPECT_TRUE(options() == Ranges({{true, 7, 0}}));
}

TEST_F(DrawPrioTest, SelectingALockedRowLeavesItLocked)
{
    options() = {{true, 1, 1}, {false, 30, 10}};
    PopupDrawPrioSettingDialog popup;
    popup.list()->setCurrentRow(0);
    // Created after the first row was selected, so it hears just the change to the locked row.
    // That selection loads 30 and 30 + 10 = 40 into the dials, which must not count as an edit or
    // switch the range on.
    QSignalSpy changed(&popup, &PopupDrawPrioSettingDialog::settingChanged);
    popup.list()->setCurrentRow(1);
    EXPECT_EQ(popup.dialMin()->getValue(), 30);
    EXPECT_EQ(popup.dialMax()->getValue(), 40);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(options()[1].enabled);
    EXPECT_FALSE(row(popup, 1)->getSetting().enabled);
}

TEST_F(DrawPrioTest, AddStopsAtTheLimitAndRemovingEnablesItAgain)
{
    // One entry below the limit of 16, so a single click reaches it and disables the button.
    options() = Ranges(15, KvDrawPrioSettings{true, 0, 0});
    PopupDrawPrioSettingDialog popup;
    EXPECT_TRUE(popup.addButton()->isEnabled());
    QSignalSpy changed(&popup, &PopupDrawPrioSettingDialog::settingChanged);
    popup.addButton()->click();
    EXPECT_EQ(popup.list()->count(), 16);
    EXPECT_EQ(options().size(), 16u);
    EXPECT_FALSE(popup.addButton()->isEnabled());
    EXPECT_EQ(changed.count(), 1);
    // Past the limit nothing is added, to the rows or to the options.
    popup.addSetting({true, 1, 1});
    EXPECT_EQ(popup.list()->count(), 16);
    EXPECT_EQ(options().size(), 16u);
    popup.on_pushButtonAdd_clicked(); // the button is disabled; a direct call adds nothing
    EXPECT_EQ(popup.list()->count(), 16);
    EXPECT_EQ(options().size(), 16u);
    EXPECT_EQ(changed.count(), 1);

    // Returns the index it removed, or -1 when there is no such row. Going from 16 to 15 rows
    // makes room again, hence the enabled button.
    EXPECT_EQ(popup.removeSetting(3), 3);
    EXPECT_TRUE(popup.addButton()->isEnabled());
    EXPECT_EQ(popup.removeSetting(99), -1);
}

TEST_F(DrawPrioTest, ARemoveButtonRemovesTheRowAndItsEntryOnce)
{
    options() = {{true, 1, 0}, {true, 2, 0}, {true, 3, 0}};
    PopupDrawPrioSettingDialog popup;
    popup.resize(320, 200);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QSignalSpy changed(&popup, &PopupDrawPrioSettingDialog::settingChanged);
    KvSimpleListWidget* list = popup.list();
    const QRect r = list->visualItemRect(row(popup, 1));
    // Half a row height in from the right edge and vertically centred, which is the middle of a
    // square at the row's right end. For a row 20 pixels high that is 10 pixels from the edge.
    const QPoint tool(r.right() - r.height() / 2, r.center().y());
    // The move without a button comes first, as a real pointer arrives over the row before it
    // presses.
    valuetest::mouse(list->viewport(), QEvent::MouseMove, tool, Qt::NoButton);
    valuetest::mouse(list->viewport(), QEvent::MouseButtonPress, tool);
    valuetest::mouse(list->viewport(), QEvent::MouseButtonRelease, tool);
    // The release leaves the row in place, and the event loop pass below carries out the removal.
    // The row thus still exists while its own click is being handled.
    EXPECT_EQ(list->count(), 3) << "removed after the click";
    QCoreApplication::processEvents();
    EXPECT_EQ(rowBegins(popup), std::vector<int>({1, 3}));
    EXPECT_EQ(begins(options()), std::vector<int>({1, 3}));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DrawPrioTest, DeleteRemovesTheCurrentRowAndEscapeLeavesThePopupOpen)
{
    options() = {{true, 1, 0}, {true, 2, 0}};
    PopupDrawPrioSettingDialog popup;
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    popup.list()->setCurrentRow(0);
    QSignalSpy changed(&popup, &PopupDrawPrioSettingDialog::settingChanged);
    // The key goes to the popup and not to the list, and still removes the list's current row.
    QTest::keyClick(&popup, Qt::Key_Delete);
    EXPECT_EQ(rowBegins(popup), std::vector<int>({2}));
    EXPECT_EQ(begins(options()), std::vector<int>({2}));
    EXPECT_EQ(changed.count(), 1);
    // A plain QDialog closes on Escape, so this has to be checked on its own.
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_TRUE(popup.isVisible());
}

TEST_F(DrawPrioTest, DroppingReordersRowsAndOptionsAndTheLockDisablesARange)
{
    options() = {{true, 1, 0}, {true, 2, 0}, {true, 3, 0}};
    PopupDrawPrioSettingDialog popup;
    QSignalSpy changed(&popup, &PopupDrawPrioSettingDialog::settingChanged);
    // The first row dropped in the lower half of the third one.
    QListWidgetItem* target = row(popup, 2);
    // The target's highlight tells the drop handler on which side to insert. It is set by hand
    // because the signal is emitted directly, with no drag that would set it. Moving the first row
    // after the third turns 1, 2, 3 into 2, 3, 1.
    row(popup, 2)->setHighlightType(KvSimpleRow::HighlightAfter);
    emit popup.list()->itemDropped({row(popup, 0)}, target, Qt::MoveAction, QPoint(),
                                   Qt::NoModifier);
    EXPECT_EQ(rowBegins(popup), std::vector<int>({2, 3, 1}));
    EXPECT_EQ(begins(options()), std::vector<int>({2, 3, 1}));
    EXPECT_EQ(changed.count(), 1);
    // Before the first row.
    target = row(popup, 0);
    row(popup, 0)->setHighlightType(KvSimpleRow::HighlightBefore);
    emit popup.list()->itemDropped({row(popup, 2)}, target, Qt::MoveAction, QPoint(),
                                   Qt::NoModifier);
    // The target with begin 2 was at index 0 and is now at index 1, since the moved row went in
    // before it. Its highlight is cleared there.
    row(popup, 1)->setHighlightType(KvSimpleRow::HighlightNone);
    EXPECT_EQ(rowBegins(popup), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(begins(options()), std::vector<int>({1, 2, 3}));

    // Unchecking box 0 of a row clears the enabled flag of the entry at the same index and leaves
    // its begin at 2 and its neighbours alone.
    emit popup.list()->checkChanged(row(popup, 1), 0, false);
    EXPECT_FALSE(options()[1].enabled);
    EXPECT_EQ(options()[1].begin, 2);
    EXPECT_TRUE(options()[0].enabled);
}

} // namespace

namespace {

TEST_F(DrawPrioTest, GrabOfTheRows)
{
    options() = {{true, 10, 5}, {false, -20, 40}};
    std::unique_ptr<QStyle> style; // outlives the popup that uses it
    PopupDrawPrioSettingDialog popup;
    valuetest::fixLook(&popup, style);
    // The row texts get the popup's font explicitly, so that the picture does not depend on a font
    // of their own.
    for (int i = 0; i < popup.list()->count(); ++i)
        row(popup, i)->getText()->setFont(popup.font());
    popup.list()->setFixedSize(160, 44);
    // The rows draw white text, as on the editor's dark panels.
    QPalette dark = popup.list()->palette();
    dark.setColor(QPalette::Base, QColor(60, 60, 60));
    popup.list()->setPalette(dark);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    // Called once the popup is shown and the list has its final size; the event pass then handles
    // pending layout and paint events before the grab.
    popup.list()->adjustItemWidth();
    QCoreApplication::processEvents();
    valuetest::expectGolden(valuetest::grab(popup.list()), "drawprio_rows");
}

} // namespace
