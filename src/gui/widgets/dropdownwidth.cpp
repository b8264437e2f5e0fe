#include "gui/widgets/dropdownwidth.h"

#include <QAbstractItemView>
#include <QComboBox>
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
    for (int row = 0; row < box->count(); ++row)
        widest = std::max(widest, list->itemDelegate()
                                      ->sizeHint(option, list->model()->index(row, box->modelColumn(), list->rootIndex()))
                                      .width());
    list->setMinimumWidth(widest + 2 * list->frameWidth());
}
