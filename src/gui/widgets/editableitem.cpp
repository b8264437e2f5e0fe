#include "gui/widgets/editableitem.h"

#include "gui/widgets/editableviewcore.h"

KvEditableItemBase::~KvEditableItemBase()
{
    // The view deletes the row widget later; until then it must not call back.
    if (widget_)
        widget_->setEventHandler(nullptr);
}

void KvEditableItemBase::setRowWidget(KvEditableRowWidget* row)
{
    widget_ = row;
    row->setEventHandler(this);
}

QPoint KvEditableItemBase::getHotSpot()
{
    const std::optional<QRect> r = rowRect();
    return r ? kveditable::hotSpot(*r) : QPoint(0, 0);
}

void KvEditableItemBase::updateThumb()
{
    if (const std::optional<QRect> r = rowRect(); r && widget_)
        thumb_ = kveditable::thumbOf(widget_, *r);
}
