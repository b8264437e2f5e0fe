#include "gui/widgets/mainwindowhook.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget* KvGetMainWindowWidget() { return mainWindow().data(); }

void KvSetMainWindowWidget(QWidget* window) { mainWindow() = window; }
