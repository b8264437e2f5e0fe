// The notice list in the editor's own dock: its rows after notices arrive, and "Copy" on the
// focused list copying the selected notice through "CopyNotice".
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "foundation/platform/os.h"
#include "gui/widgets/notifierwidget.h"
#include "views/panels/noticelistwidget.h"

#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <string>

TEST(EditorAsMain, TheNoticeDockHoldsTheNoticeListAndCopyOnItCopiesTheSelectedNotice)
{
    ASSERT_NE(gMainFormUnit, nullptr);
    NoticeListWidget* panel = gMainFormUnit->noticeList();
    ASSERT_NE(panel, nullptr);
    QDockWidget* dock = gMainFormUnit->findChild<QDockWidget*>(QStringLiteral("obj_dock8"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->widget(), panel);

    // The notifier fills the list from the log as well; the log's own lines stay out here.
    KvNotifierWidget* notifier = gMainFormUnit->notifier();
    ASSERT_NE(notifier, nullptr);
    EXPECT_EQ(notifier->noticeList(), panel);
    EXPECT_TRUE(notifier->IsLogCaptureEnabled());
    notifier->SetLogCaptureEnable(false);
    notifier->on_Timer_timeout();
    const bool wasVisible = dock->isVisible();
    dock->show();
    panel->AddNotice("info", KvNoticeListWidgetItemWidget::Information, "");
    panel->AddNotice("warn", KvNoticeListWidgetItemWidget::Warning, "");
    panel->AddNotice("A\nB", KvNoticeListWidgetItemWidget::Error, "");
    QApplication::processEvents();
    QListWidget* list = panel->listWidget();
    ASSERT_GE(list->count(), 3);
    EXPECT_EQ(panel->GetHighestLevel(), 2);

    list->clearSelection();
    KvSetOSClipboard("before");
    kvshell::executeCommand(QStringLiteral("CopyNotice"), gMainFormUnit, QString());
    EXPECT_EQ(KvGetOSClipboard(), "");

    list->item(list->count() - 1)->setSelected(true);
    dock->activateWindow();
    list->setFocus();
    QApplication::processEvents();
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    copy.setTimestamp(1);
    QApplication::sendEvent(list, &copy);
    const std::string time = panel->GetLastNotice()->time;
    EXPECT_EQ(KvGetOSClipboard(), time + " A\n" + std::string(time.size() + 1, ' ') + "B\n");

    panel->on_ButtonClear_clicked();
    notifier->SetLogCaptureEnable(true);
    dock->setVisible(wasVisible);
}
