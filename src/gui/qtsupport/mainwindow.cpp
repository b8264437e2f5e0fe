#include "gui/qtsupport/mainwindow.h"

#include "gui/tools/mainwindowstyle.h"

#include <QApplication>
#include <QPointer>

namespace {
// One proxy for every main window. It follows the application's style without owning it
// (a proxy owns a base it is given, and the application's style is not the window's to
// delete), and it lives as long as the application.
QStyle* mainWindowStyle()
{
    static QPointer<KvMainWindowStyle> style;
    if (!style) {
        style = new KvMainWindowStyle(nullptr);
        style->setParent(QCoreApplication::instance());
    }
    return style;
}
} // namespace

KvMainWindow::KvMainWindow(QWidget* parent) : QMainWindow(parent, Qt::WindowFlags())
{
    setStyle(mainWindowStyle());
}
