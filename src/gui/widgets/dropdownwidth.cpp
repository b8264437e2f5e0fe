/*
 * Measures the entries of a combo box and widens its popup as it is shown.
 * KvFitDropDownToEntries() stores the result as the view's minimum width, which the event filter
 * then reads back to place the popup.
 */
#include "gui/widgets/dropdownwidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QScreen>
#include <QStyleOptionViewItem>

#include <algorithm>

void KvFitDropDownToEntries(QComboBox* box)
{
    QAbstractItemView* list = box ? box->view() : nullptr;
    if (!list || !list->model() || !list->itemDelegate())
        return;
    // Measured with the fonts and paddings its style sheet gives it, every entry asked (the
    // view's own measure looks only at the rows it shows).
    box->ensurePolished();
    list->window()->ensurePolished();
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    int widest = 0;
    // The delegate is asked for each row, so the cost grows with the number of entries at every
    // opening.
    for (int row = 0; row < box->count(); ++row)
        widest = std::max(widest, list->itemDelegate()
                                      ->sizeHint(option, list->model()->index(row, box->modelColumn(), list->rootIndex()))
                                      .width());
    // The frame takes room on both sides: entries of 180 with a frame of 1 need 182.
    list->setMinimumWidth(widest + 2 * list->frameWidth());
}

bool KvDropDownWidener::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's popup class is private, so it can be known only by its class name. The cheap type test
    // comes first because the filter sees every event of the application.
    if (event->type() != QEvent::Show || !watched->inherits("QComboBoxPrivateContainer"))
        return false;
    auto* popup = static_cast<QWidget*>(watched);
    auto* box = qobject_cast<QComboBox*>(popup->parentWidget());
    if (!box || !box->view())
        return false;
    KvFitDropDownToEntries(box);
    const int needed = box->view()->minimumWidth() + (popup->width() - box->view()->width());
    if (popup->width() >= needed)
        return false;
    // Wider to the right, moved left where the screen ends.
    QRect placed(popup->pos(), QSize(needed, popup->height()));
    if (const QScreen* screen = box->screen()) {
        const QRect area = screen->availableGeometry();
        if (placed.right() > area.right())
            placed.moveRight(area.right());
        // Done after the right edge, so the left one wins. On a screen from 0 to 1919, a popup
        // 2000 wide is first moved to -80, then to 0.
        placed.moveLeft(std::max(placed.left(), area.left()));
    }
    popup->setGeometry(placed);
    // The show event is passed on in every case; the filter only adjusts the geometry.
    return false;
}
