#include "app/preview/toolwindow.h"

#include "foundation/math/kvmath.h"
#include "gui/commands/gui.h"
#include "gui/qtsupport/windowstate.h"
#include "model/options/windowsettings.h"

#include <QWidget>

namespace {
const QString kDefaultLayout = QStringLiteral("default.json");
}

void KvOpenToolWindow(QWidget* window, bool atCursor)
{
    QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
    file->restoreFromJson(kDefaultLayout, window);
    if (atCursor && !window->isVisible()) {
        QRect r(KvGUI::GetCursorPosition(), window->size());
        r = KvMath::adjustInside(r, KvGUI::GetScreenRegion(nullptr));
        window->move(r.topLeft());
    }
    window->show();
    file->saveToJson(kDefaultLayout, -1);
}

void KvCloseToolWindow(QWidget* window)
{
    window->hide();
    QtlWindowStateFile::getInstance()->saveToJson(kDefaultLayout, -1);
}

void KvGetToolWindowSettings(const QWidget* window, bool fullScreen, KvWindowSettings* settings)
{
    if (!settings)
        return;
    settings->size = KvTRect<int>(window->x(), window->y(), window->width(), window->height());
    settings->isVisible = window->isVisible();
    settings->isMaximized = fullScreen;
}

bool KvSetToolWindowSettings(QWidget* window, const KvWindowSettings& settings)
{
    window->move(settings.size.x, settings.size.y);
    window->setVisible(settings.isVisible);
    return settings.isMaximized;
}
