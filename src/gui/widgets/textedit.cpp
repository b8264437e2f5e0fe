#include "gui/widgets/textedit.h"

#include "gui/shell/eventsolver.h"
#include "gui/widgets/editmenu.h"

#include <QHoverEvent>
#include <QMouseEvent>

KvTextEdit::KvTextEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool KvTextEdit::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && KvEventSolver::keyPressTextEdit(event, this) == 1)
        return true;
    return QPlainTextEdit::event(event);
}

void KvTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!KvRunTextEditMenu(this, event))
        QPlainTextEdit::contextMenuEvent(event);
}

namespace {
constexpr int kBorder = 4;
} // namespace

KvTextEditResizable::KvTextEditResizable(QWidget* parent) : KvTextEdit(parent)
{
    setAttribute(Qt::WA_Hover, true);
    setStyleSheet("KvTextEdit { padding: 4px; }");
    m_startGeometry = geometry();
}

void KvTextEditResizable::updateNinePosition(const QPoint& local, int marginX, int marginY)
{
    const int w = width();
    const int h = height();
    const int column = local.x() <= marginX ? 0 : (marginX < w - local.x() ? 1 : 2);
    const int row = local.y() <= marginY ? 0 : (marginY < h - local.y() ? 1 : 2);
    m_region = 3 * row + column;
    static const Qt::CursorShape shapes[9] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
        Qt::SizeHorCursor,   Qt::ArrowCursor,   Qt::SizeHorCursor,
        Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,
    };
    setCursor(shapes[m_region]);
}

QRect KvTextEditResizable::resizedGeometry_(const QPoint& global) const
{
    const QPoint d = global - m_pressPoint;
    QRect g = m_startGeometry;
    const int column = m_region % 3;
    const int row = m_region / 3;
    if (column == 0)
        g.setLeft(g.left() + d.x());
    else if (column == 2)
        g.setRight(g.right() + d.x());
    if (row == 0)
        g.setTop(g.top() + d.y());
    else if (row == 2)
        g.setBottom(g.bottom() + d.y());
    return g;
}

void KvTextEditResizable::beginResize(const QPoint& global)
{
    m_pressPoint = global;
    m_startGeometry = geometry();
    m_resizing = true;
}

void KvTextEditResizable::doResize(const QPoint& global)
{
    if (m_resizing)
        setGeometry(resizedGeometry_(global));
}

void KvTextEditResizable::endResize(const QPoint& global)
{
    if (m_resizing)
        setGeometry(resizedGeometry_(global));
    m_resizing = false;
}

bool KvTextEditResizable::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverMove: {
        auto* hover = static_cast<QHoverEvent*>(event);
        if (m_resizing)
            doResize(hover->globalPosition().toPoint());
        else
            updateNinePosition(hover->position().toPoint(), kBorder, kBorder);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            beginResize(mouse->globalPosition().toPoint());
        event->accept();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            endResize(mouse->globalPosition().toPoint());
        break;
    }
    case QEvent::FocusAboutToChange:
        event->accept();
        return true;
    default:
        break;
    }
    return KvTextEdit::event(event);
}
