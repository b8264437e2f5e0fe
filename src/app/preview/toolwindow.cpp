/*
 * Opens and closes tool windows around the layout file and copies their geometry to and from a
 * settings record. Opening restores first, then places, shows and saves; closing hides and then
 * saves.
 */
#include "app/preview/toolwindow.h"

#include "gui/commands/gui.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/popupplacement.h"
#include "model/options/windowsettings.h"

#include <QWidget>

namespace {
const QString kDefaultLayout = QStringLiteral("default.json");
}

void KvOpenToolWindow(QWidget* window, bool atCursor)
{
    QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
    // This may already show the window, in which case the placement below is skipped and the
    // restored place stays.
    file->restoreFromJson(kDefaultLayout, window);
    // The frame, title bar included, where the window was or at the pointer, on the screen.
    if (!window->isVisible())
        KvPopupPlacement::showInside(window, atCursor ? KvGUI::GetCursorPosition() : window->pos(),
                                     KvGUI::GetScreenRegion(nullptr));
    window->show();
    // Saved after show(), so that the file records the window as open.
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
    // x() and y() include the window frame, while width() and height() do not.
    settings->size = KvTRect<int>(window->x(), window->y(), window->width(), window->height());
    settings->isVisible = window->isVisible();
    settings->isMaximized = fullScreen;
}

bool KvSetToolWindowSettings(QWidget* window, const KvWindowSettings& settings)
{
    // Only the position is applied; the record's width and height are not used.
    window->move(settings.size.x, settings.size.y);
    window->setVisible(settings.isVisible);
    return settings.isMaximized;
}
