/*
 * Lets a tool panel float over its owner or sit expanded in a layout or flow box. The floating
 * place is kept as an anchor, a fraction of the free space per axis; updateRegion measures that
 * space and getPositionFromAnchor turns the fraction into pixels, so the region must be refreshed
 * first. Dragging sets the anchor, double-clicking toggles setExpand, and expanding leaves the
 * anchor alone. Once fixed, the panel ignores drags, anchor moves and toggling.
 */
#include "gui/widgets/floatingtoolwidget.h"

#include "gui/widgets/flowbox.h"
#include "gui/widgets/toolbutton.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>

#include <cmath>

namespace {

// Fraction of a free size: before the start 0, past the end 1 (also when the free size is
// negative, the owner being narrower than the panel); a free size of 0 has only anchor 0.
double fraction(double candidate, double free)
{
    if (candidate < 0.0)
        return 0.0;
    if (candidate > free)
        return 1.0;
    return free > 0.0 ? candidate / free : 0.0;
}

} // namespace

KvFloatingToolWidget::KvFloatingToolWidget(QWidget* owner)
    : QGroupBox(owner), m_owner(owner), m_region(QPoint(0, 0), QPoint(-1, -1))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvFloatingToolWidget"));
    resize(30, 29);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setStyleSheet(QStringLiteral("QGroupBox {\nmargin-top: 8px;\nbackground: transparent;\n}\n"
                                 "QGroupBox::title {\npadding-top: 0px;\n}"));
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setSpacing(0);
    m_grid->setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::ArrowCursor);
    updateRegion();
    setTextColor(TextColorNormal);
}

KvFloatingToolWidget::~KvFloatingToolWidget() { m_items.clear(); }

void KvFloatingToolWidget::setCaption(const QString& caption) { setTitle(caption); }

KvToolButton* KvFloatingToolWidget::addButton()
{
    auto* button = new KvToolButton(this);
    // Buttons and separators share one count, so each takes the next free column of row 0.
    m_grid->addWidget(button, 0, static_cast<int>(m_items.size()));
    m_items.append(button);
    return button;
}

KvToolButton* KvFloatingToolWidget::addButton(const QIcon& icon, const QString& command,
                                              const QString& target, bool checkable)
{
    return addButton(icon, command, command, target, checkable);
}

KvToolButton* KvFloatingToolWidget::addButton(const QIcon& icon, const QString& command,
                                              const QString& accelCommand, const QString& target,
                                              bool checkable)
{
    KvToolButton* button = addButton();
    button->setIcon(icon);
    // Checkable before it is bound, so that it takes the command's current check.
    button->setCheckable(checkable);
    button->setCommand(command, accelCommand, target);
    return button;
}

void KvFloatingToolWidget::addSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    m_grid->addWidget(line, 0, static_cast<int>(m_items.size()));
    m_items.append(line);
}

void KvFloatingToolWidget::setExpandTarget(QLayout* layout)
{
    // One target at a time: setting either kind clears the other. Without a target setExpand(true)
    // does nothing.
    m_targetLayout = layout;
    m_targetBox = nullptr;
    m_order = 0;
}

void KvFloatingToolWidget::setExpandTarget(KvFlowBox* box, int order)
{
    m_targetBox = box;
    m_order = order;
    m_targetLayout = nullptr;
}

void KvFloatingToolWidget::setFixed(bool) { m_fixed = true; }

void KvFloatingToolWidget::setExpand(bool expand)
{
    if (m_fixed)
        return;
    if (expand) {
        if ((!m_targetLayout && !m_targetBox) || m_expanded)
            return;
        m_expanded = true;
        if (m_targetLayout) {
            m_targetLayout->addWidget(this);
            setGeometry(QRect(0, 0, 0, 0));
        } else {
            m_targetBox->pushWidget(this, m_order);
        }
    } else {
        if (!m_owner || !m_expanded)
            return;
        m_expanded = false;
        // A layout drops a widget by itself when it is reparented; the flow box is told
        // explicitly, before the parent changes.
        if (m_targetBox)
            m_targetBox->popWidget(this);
        setParent(m_owner);
        updateRegion();
        getPositionFromAnchor(m_position);
        setGeometry(QRect(m_position, QSize(0, 0)));
    }
    adjustSize();
    // Changing the parent hides a widget, so it has to be shown again.
    show();
    emit expanded(m_expanded);
}

void KvFloatingToolWidget::updateRegion()
{
    if (!m_owner)
        return;
    // setCoords makes right() and bottom() the largest position itself: an owner 200 wide and a
    // panel 30 wide give 170. They are negative when the owner is smaller than the panel.
    m_region.setCoords(0, 0, m_owner->width() - width(), m_owner->height() - height());
}

// The inverse of getPositionFromAnchor, on the region last measured: x 85 in 0 to 170 gives 0.5.
void KvFloatingToolWidget::updateAnchor(const QPoint& p)
{
    auto axis = [](int v, int low, int high) {
        if (v < low)
            return 0.0;
        if (v > high)
            return 1.0;
        // A free size of 0 leaves one position: anchor 0.
        return high == low ? 0.0 : double(v - low) / double(high - low);
    };
    m_anchor.setX(axis(p.x(), m_region.left(), m_region.right()));
    m_anchor.setY(axis(p.y(), m_region.top(), m_region.bottom()));
}

void KvFloatingToolWidget::getPositionFromAnchor(QPoint& p) const
{
    const double left = m_region.left();
    const double top = m_region.top();
    // Truncated toward zero: 170 times 0.25 is 42.5 and gives 42.
    p.setX(static_cast<int>(std::trunc((m_region.right() - left) * m_anchor.x() + left)));
    p.setY(static_cast<int>(std::trunc((m_region.bottom() - top) * m_anchor.y() + top)));
}

void KvFloatingToolWidget::moveToAnchor_()
{
    updateRegion();
    getPositionFromAnchor(m_position);
    move(m_position);
}

void KvFloatingToolWidget::setAnchor(float x, float y)
{
    // Stored even while expanded or fixed, without a range check; an expanded panel takes it up
    // when it collapses.
    m_anchor = QPointF(x, y);
    if (!m_fixed && !m_expanded)
        moveToAnchor_();
}

void KvFloatingToolWidget::adjustPosition()
{
    if (!m_fixed && !m_expanded)
        moveToAnchor_();
}

void KvFloatingToolWidget::setTextColor(TextColor color)
{
    const QColor c = color == TextColorHighlight ? QColor(Qt::cyan) : QColor(135, 135, 135, 255);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, c);
    setPalette(pal);
    // Replaces the whole style sheet, so the margin and padding are repeated here. The colour is
    // written alpha first: the normal grey becomes #ff878787.
    setStyleSheet(QString::asprintf("QGroupBox { margin-top: 8px; background: transparent; } "
                                    "QGroupBox::title { padding-top: 0px; color: "
                                    "#%02x%02x%02x%02x; }",
                                    c.alpha(), c.red(), c.green(), c.blue()));
}

void KvFloatingToolWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_fixed && !m_expanded && !m_dragging) {
        m_dragging = true;
        // The scene position is relative to the window, so it does not shift as the panel moves
        // under the cursor.
        m_pressPoint = event->scenePosition();
        m_pressPosition = QPointF(pos());
        setTextColor(TextColorHighlight);
    }
}

void KvFloatingToolWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPointF d = event->scenePosition() - m_pressPoint + m_pressPosition;
    const double cx = std::trunc(d.x());
    const double cy = std::trunc(d.y());
    updateRegion();
    // The region starts at 0, so right() and bottom() are the free sizes. A press at 100 on a
    // panel at 20, dragged to 130, asks for x 50; going through the clamped anchor keeps a panel
    // that fits inside its owner.
    m_anchor = QPointF(fraction(cx, m_region.right()), fraction(cy, m_region.bottom()));
    getPositionFromAnchor(m_position);
    move(m_position);
}

void KvFloatingToolWidget::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
        return;
    setTextColor(TextColorNormal);
    m_dragging = false;
}

void KvFloatingToolWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    // The release between the two clicks has ended the drag, and the second click starts none
    // because the press handler is not called from here.
    if (!m_dragging)
        setExpand(!m_expanded);
}

void KvFloatingToolWidget::moveEvent(QMoveEvent* event)
{
    QGroupBox::moveEvent(event);
    // During a drag the anchor is set before move(), so listeners get the new value. Moves made by
    // a layout are reported too, with the anchor unchanged.
    emit moved(m_anchor);
}
