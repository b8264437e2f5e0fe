#include "gui/widgets/spinbox.h"

#include <QKeyEvent>

KvSpinBox::KvSpinBox(QWidget* parent) : QSpinBox(parent) {}

void KvSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit returnPressed();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
