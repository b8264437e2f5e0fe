#include "gui/tools/tooltexts.h"

#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringresource.h"
#include "gui/commands/gui.h"
#include "gui/widgets/popupplacement.h"

#include <QWidget>

namespace kvtools {

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

QString formText(const char* context, const char* id)
{
    const QString text = qtliblayer::qtlStringResource::getTextsString(context, id);
    return text.isEmpty() ? uiText(id) : text;
}

void placeInsideScreen(QWidget* widget, const QPoint& topLeft)
{
    KvPopupPlacement::placeInside(widget, topLeft, KvPopupPlacement::screenRegion());
}

void placeAtCursor(QWidget* widget) { placeInsideScreen(widget, KvGUI::GetCursorPosition()); }

} // namespace kvtools
