#include "views/templates/tmplatelistwidget.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMouseEvent>

TmplateListWidget::TmplateListWidget(QWidget* parent) : QListWidget(parent)
{
    // Rows taken out between a press and its drag are never handed on.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_pressed = nullptr; });
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_pressed = nullptr; });
}

// The rows go with the base class, after this part of the list is gone.
TmplateListWidget::~TmplateListWidget() { disconnect(model(), nullptr, this, nullptr); }

bool TmplateListWidget::holds(const QListWidgetItem* item) const
{
    if (!item)
        return false;
    for (int i = 0; i < count(); ++i)
        if (this->item(i) == item)
            return true;
    return false;
}

void TmplateListWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        m_pressed = itemAt(e->position().toPoint());
    QListWidget::mousePressEvent(e);
}

void TmplateListWidget::mouseReleaseEvent(QMouseEvent* e)
{
    m_pressed = nullptr;
    QListWidget::mouseReleaseEvent(e);
}

void TmplateListWidget::resizeEvent(QResizeEvent* e)
{
    QListWidget::resizeEvent(e);
    // Icons wrap to the new width at once, whatever the resize mode.
    if (viewMode() == QListView::IconMode)
        doItemsLayout();
}

void TmplateListWidget::startDrag(Qt::DropActions)
{
    if (m_pressed)
        QCoreApplication::postEvent(this, new ItemDragStartEvent(m_pressed));
}

void TmplateListWidget::dragEnterEvent(QDragEnterEvent* e)
{
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
}

void TmplateListWidget::dragMoveEvent(QDragMoveEvent* e)
{
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
}

void TmplateListWidget::dropEvent(QDropEvent* e)
{
    e->setDropAction(Qt::IgnoreAction);
    e->ignore();
}
