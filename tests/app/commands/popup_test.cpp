// The popup base, the slider and dial popups and the context menu: placement inside the
// screen, the result of a click outside, and entries that hand their command on.

#include "gui/commands/command.h"
#include "app/commands/commandprocessor.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupdialog.h"
#include "gui/widgets/popupmenu.h"
#include "gui/widgets/popupplacement.h"
#include "foundation/qtsupport/guistring.h"

#include "support/hookscope.h"
#include "valuetest.h"
#include "xinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// Puts popups through their life and checks what can be seen from outside: where they land on the
// screen, what exec() returns and which commands their entries send on. exec() blocks, so the
// input that ends a popup is queued beforehand with a zero timer, which fires inside the popup's
// own event loop. Commands are caught by RanCommands, which swaps the named handlers for recorders
// while it lives and stores one Command per run. Placement is measured against the same screen
// region that the popups use.
struct Command {
    QWidget* target;
    QString command;
    QString argument;
};

// Keeps the reports in order and with repeats, so a value sent twice would show up as two entries.
struct Heard : KvCompositeSlider::EventHandler {
    std::vector<double> values;
    void onValueChanged(QWidget*, double v) override { values.push_back(v); }
};

TEST(PopupDialog, StaysInsideTheScreenWithOneFreeColumn)
{
    const QRect region = KvPopupPlacement::screenRegion();
    ASSERT_FALSE(region.isEmpty());
    PopupSliderDialog popup;
    EXPECT_EQ(popup.windowType(), Qt::Popup);
    EXPECT_EQ(popup.styleSheet(), PopupDialog::baseStyleSheet());
    popup.setCaption("Grid size");
    const QPoint near(region.right() - 10, region.top() + 100);
    popup.setPosition(near);
    // QRect::right() is the last column inside the rectangle, so right() - 1 leaves one column
    // free. For a region starting at 0 and 1920 wide, right() is 1919 and the popup ends at 1918.
    // The height fits here, so the top stays at the requested point.
    EXPECT_EQ(popup.geometry().right(), region.right() - 1);
    EXPECT_EQ(popup.geometry().top(), near.y());

    // Near the bottom right corner: one free row as well.
    popup.setPosition(region.bottomRight());
    EXPECT_EQ(popup.geometry().right(), region.right() - 1);
    EXPECT_EQ(popup.geometry().bottom(), region.bottom() - 1);

    // Room enough: the corner is the point.
    popup.setPosition(region.topLeft() + QPoint(50, 60));
    EXPECT_EQ(popup.geometry().topLeft(), region.topLeft() + QPoint(50, 60));
}

TEST(PopupDialog, CaptionGrowsThePopupAndValueLeavesItAlone)
{
    PopupSliderDialog popup;
    const QSize before = popup.size();
    popup.setCaption("A rather long caption for the item height");
    EXPECT_GT(popup.width(), before.width());
    const QSize captioned = popup.size();
    popup.setMax(100);
    // Measured after setMax, since a new range may resize the popup. The comparison below then
    // shows the effect of setValue alone.
    const QSize ranged = popup.size();
    popup.setValue(40);
    EXPECT_EQ(popup.size(), ranged);
    EXPECT_EQ(popup.getValue(), 40);
    EXPECT_GE(captioned.width(), before.width());
}

TEST(PopupDialog, ClickOutsideAndEscapeKeepWhatWasApplied)
{
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "click outside");
        PopupSliderDialog popup;
        popup.setMax(100);
        // Set before the handler is attached, so the 10 does not appear among the reported values.
        popup.setValue(10);
        Heard heard;
        popup.setEventHandler(&heard);
        popup.setPosition(KvPopupPlacement::screenRegion().topLeft() + QPoint(1400, 700));
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = popup.isVisible() && QApplication::activePopupWidget() == &popup;
            popup.slider()->setValue(33); // applied at once through the listener
            // Mouse positions are relative to the popup, so (-20, -20) lies above and to the left
            // of its corner, outside it.
            if (escape)
                QTest::keyClick(&popup, Qt::Key_Escape);
            else
                valuetest::mouse(&popup, QEvent::MouseButtonPress, QPoint(-20, -20));
        });
        EXPECT_EQ(popup.exec(), 0);
        EXPECT_TRUE(shown);
        // The 33 is reported once: closing the popup neither takes it back nor sends it a second
        // time, although exec() returns 0.
        EXPECT_EQ(heard.values, std::vector<double>{33});
        EXPECT_FALSE(popup.isVisible());
    }
}

TEST(PopupDialog, RealClickOutsideEndsWithZero)
{
    kvtest::XPointerScope pointer;
    PopupDialDialog popup;
    popup.setMax(100);
    popup.setValue(5);
    const QRect region = KvPopupPlacement::screenRegion();
    popup.setPosition(region.bottomRight() - QPoint(300, 150));
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        // The popup has to be on the screen before its geometry can be used to choose a point 40
        // pixels outside its corner.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        const QPoint outside = popup.geometry().topLeft() - QPoint(40, 40);
        clicked = kvtest::xMovePointer(outside) && kvtest::xClick(1);
        kvtest::xSettle(100);
        // The 7 differs from the 0 expected of exec(), so a popup that had to be closed here fails
        // the test and does not pass by accident.
        if (popup.isVisible()) // never hang the run on a lost click
            popup.done(7);
    });
    EXPECT_EQ(popup.exec(), 0);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(popup.getValue(), 5);
}

TEST(PopupDialog, DialPopupForwardsToItsDial)
{
    PopupDialDialog popup;
    popup.setValueType(KvCompositeDial::Decimal);
    popup.setMin(-1);
    popup.setMax(1);
    popup.setDecimals(1);
    popup.setValue(0.5);
    EXPECT_EQ(popup.getValue(), 0.5);
    // The inner dial counts in whole steps. With one decimal the factor is ten, so 0.5 stands at 5
    // and a step of 0.1 becomes 1.
    EXPECT_EQ(popup.dial()->dial()->value(), 5);
    popup.setStep(0.1);
    EXPECT_EQ(popup.dial()->dial()->singleStep(), 1);
    EXPECT_EQ(popup.dial()->dial()->pageStep(), 10);
}

TEST(PopupMenu, TitleEntriesAndIcons)
{
    PopupMenu menu("NoSuchMenuTitle", "", nullptr);
    EXPECT_EQ(menu.getText(), "NoSuchMenuTitle");
    EXPECT_EQ(menu.title().toStdString(), KvGUIStringArgs("NoSuchMenuTitle"));
    // A title with no text in the string table is shown as "ID:" followed by its name.
    EXPECT_EQ(menu.title(), "ID:NoSuchMenuTitle");
    // Fusion under the menu's own sheet.
    ASSERT_TRUE(menu.findChild<QStyle*>());
    // The style is found among the menu's children, so the menu owns it and deletes it with
    // itself.
    EXPECT_STREQ(menu.findChild<QStyle*>()->metaObject()->className(), "QFusionStyle");
    EXPECT_EQ(menu.styleSheet(), "QMenu::item { padding-left: 6px; }");

    KvMenuAction* check = menu.addAction("ToggleGrid", "Canvas", "", true);
    KvMenuAction* plain = menu.addAction("DeletePart", "Canvas", "", false);
    EXPECT_TRUE(check->isCheckable());
    EXPECT_TRUE(check->icon().isNull());
    EXPECT_FALSE(plain->isCheckable());
    EXPECT_FALSE(plain->icon().isNull());
    // A QIcon can be non-null and still give no pixmap, so a pixmap is asked for as well.
    EXPECT_FALSE(PopupMenu::transparentIcon().pixmap(16, 16).isNull());
    EXPECT_EQ(plain->getCommand(), "DeletePart");
    EXPECT_EQ(plain->getTarget(), "Canvas");
    EXPECT_EQ(plain->property("kvkeybindtarget").toStringList(), QStringList{"Canvas"});
    EXPECT_EQ(menu.createdActions(), (QList<KvMenuAction*>{check, plain}));
    EXPECT_EQ(menu.actions().size(), 2);
    menu.setText("Other", "");
    EXPECT_EQ(menu.getText(), "Other");
}

TEST(PopupMenu, DestroyingTheMenuDeletesItsEntries)
{
    // A QPointer turns null when its object is destroyed, where a raw pointer would be left
    // dangling. The check inside the block proves that it was set before.
    QPointer<KvMenuAction> entry;
    {
        PopupMenu menu("Menu", "", nullptr);
        entry = menu.addAction("DeletePart", "Canvas", "", false);
        ASSERT_TRUE(entry);
    }
    EXPECT_FALSE(entry);
}

// Records the commands that reach the dispatcher under the given names.
class RanCommands {
public:
    // Enables each command first, because a disabled one would not reach its handler, and keeps
    // the handler that setHandler returns. The recorders capture this, so the object must stay in
    // place for as long as they are installed.
    explicit RanCommands(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            gCommandController.getCommand(name)->setEnable(true);
            m_previous.emplace_back(
                name, qtliblayer::KvCommandProcessor::setHandler(name, [this](KvCommandContext& c) {
                    ran.push_back({c.target, c.command, c.argument});
                    return KvCommandResult::completed;
                }));
        }
    }
    // Restores the handlers but not the enabled flags. The names must be distinct: a name listed
    // twice would get its first recorder back last, with a this that is gone.
    ~RanCommands()
    {
        for (auto& [name, handler] : m_previous)
            qtliblayer::KvCommandProcessor::setHandler(name, handler);
    }
    std::vector<Command> ran;

private:
    std::vector<std::pair<QString, KvCommandHandler>> m_previous;
};

TEST(PopupMenu, ClickedEntryRunsItsCommand)
{
    RanCommands commands{"PastePart", "SetLayer", "Save"};
    std::vector<Command>& ran = commands.ran;
    QWidget owner;
    PopupMenu menu("Menu", "", &owner);
    // An entry above the clicked one, so that a click at the wrong height would return a different
    // action.
    menu.addAction("CopyPart", "Canvas", "", false);
    KvMenuAction* paste = menu.addAction("PastePart", "Canvas", "", false);
    const QRect region = KvPopupPlacement::screenRegion();
    menu.setPosition(QPoint(region.right() - 5, region.top() + 40));
    EXPECT_EQ(menu.geometry().right(), region.right() - 1);

    QTimer::singleShot(0, [&] {
        ASSERT_EQ(QApplication::activePopupWidget(), &menu);
        // QMenu triggers an entry on the release, so both events are sent to the centre of the
        // entry, in menu coordinates.
        const QPoint at = menu.actionGeometry(paste).center();
        valuetest::mouse(&menu, QEvent::MouseButtonPress, at);
        valuetest::mouse(&menu, QEvent::MouseButtonRelease, at);
    });
    EXPECT_EQ(menu.exec(), paste);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].command, "PastePart");
    EXPECT_EQ(ran[0].argument, "");
    EXPECT_EQ(ran[0].target, &menu); // the nearest widget above the entry

    // An entry bound with an argument hands it on; one without a command runs nothing.
    KvMenuAction* withArgument = menu.addAction();
    withArgument->set("SetLayer", "3", "Layer 3", "", "Canvas");
    // trigger() fires the entry directly; the menu need not be open for the command to run.
    withArgument->trigger();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].argument, "3");
    EXPECT_EQ(withArgument->text(), "Layer 3");
    EXPECT_FALSE(menu.addAction()->onTrigger(false));
    EXPECT_EQ(ran.size(), 2u);

    // Without a widget above it the target is null.
    KvMenuAction loose;
    loose.setCommand("Save", "", "");
    loose.trigger();
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[2].target, nullptr);
}

TEST(PopupMenu, ADisabledCommandsEntryRunsNothing)
{
    RanCommands commands{"Save"};
    KvMenuAction action;
    action.setCommand("Save", "", "");
    // Has to come after the recorder is built, because its constructor enables the command.
    gCommandController.getCommand("Save")->setEnable(false);
    EXPECT_FALSE(action.onTrigger(false));
    EXPECT_TRUE(commands.ran.empty());
    // The flag sits in the shared controller and RanCommands does not restore it, so a later test
    // would find Save disabled.
    gCommandController.getCommand("Save")->setEnable(true);
    // True appends three dots, here to an empty text; false returns the text unchanged.
    EXPECT_EQ(KvMenuAction::applyContinuous("", true), "...");
    EXPECT_EQ(KvMenuAction::applyContinuous("Open", false), "Open");
    EXPECT_EQ(KvMenuAction::applyAccel("Open", "Ctrl+O"), "Open");
}

} // namespace
