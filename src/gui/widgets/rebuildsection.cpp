/*
 * Puts back the update state it found, so in nested sections on one widget just the outermost
 * repaints it.
 */
#include "gui/widgets/rebuildsection.h"

#include <QWidget>

KvRebuildSection::KvRebuildSection(QWidget* w) : widget(w)
{
    if (!widget)
        return;
    wasEnabled = widget->updatesEnabled();
    widget->setUpdatesEnabled(false);
}

KvRebuildSection::~KvRebuildSection()
{
    if (!widget)
        return;
    widget->setUpdatesEnabled(wasEnabled);
    if (wasEnabled)
        widget->update();
}
