/*
 * Provides a plain window that registers itself as the main window widget and runs a task list
 * once. The task list has to be set before the timer started by showFirst fires, otherwise nothing
 * runs and the result stays 0.
 */
#include "editor/shell/standinwindow.h"

#include "editor/shell/taskprocess.h"
#include "editor/widgets/mainwindowhook.h"
#include "editor/widgets/messagedialog.h"
#include "foundation/log/log.h"

#include <QTimer>

KvStandInMainWindow::KvStandInMainWindow()
{
    setWindowTitle(QStringLiteral("Brixol Kelvora 7"));
    resize(1024, 640);
    KvSetMainWindowWidget(this);
    m_messageDialog = new KvMessageDialog(this);
}

KvStandInMainWindow::~KvStandInMainWindow()
{
    delete m_messageDialog;
    if (KvGetMainWindowWidget() == this)
        KvSetMainWindowWidget(nullptr);
}

void KvStandInMainWindow::showFirst()
{
    show();
    QTimer::singleShot(50, this, [this] {
        if (!m_tasks)
            return;
        // Cleared before execute(), so a second timer firing meanwhile finds nothing to run.
        KvTaskProcess* tasks = std::exchange(m_tasks, nullptr);
        m_taskResult = tasks->execute();
        if (m_taskResult != 0)
            KvLog(ERR, "An error occured. return code:%d", m_taskResult);
    });
}
