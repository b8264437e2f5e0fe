/*
 * Keeps a list of child widgets and places them row by row, wrapping when the next one would pass
 * the right edge. Changes to the list, the margins or the box's size end in sort, which walks the
 * list with a running position, stores where it stopped in m_cursorX and m_cursorY, and lets
 * updateLimit derive the minimum size from the result. pushWidget keeps the list ordered by a
 * property stored on the widgets themselves, while addWidget appends at the stored cursor.
 */
#include "gui/widgets/flowbox.h"

#include <QVariant>

#include <algorithm>

namespace {
const char* const kOrderProperty = "kvflowboxorder";
}

KvFlowBox::KvFlowBox(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KvFlowBox"));
    resize(128, 64);
    setWindowTitle(QStringLiteral("Form"));
}

// A widget without the property, or with a value that does not convert to an int, counts as order
// 0, so it stands before positive orders and after negative ones.
int KvFlowBox::orderOf(const QWidget* w)
{
    bool ok = false;
    const int order = w->property(kOrderProperty).toInt(&ok);
    return ok ? order : 0;
}

float KvFlowBox::calcOffset(float v) const { return v > 0.0f ? m_inMargin : m_outMargin; }

void KvFlowBox::pushWidget(QWidget* w, int order)
{
    if (!w || m_widgets.contains(w))
        return;
    // Moved again to the box it is in, a widget under a style sheet is polished again for
    // nothing.
    if (w->parentWidget() != this)
        w->setParent(this);
    // The position from its former parent has to go before updateLimit runs, since that reads
    // geometry().bottom() and would raise the minimum height by a stale offset.
    w->setGeometry(QRect(QPoint(0, 0), w->size()));
    w->show();
    // Order 0 leaves an earlier property in place: a widget pushed once with 5 and later with 0
    // still sorts as 5.
    if (order != 0)
        w->setProperty(kOrderProperty, order);
    m_widgets.append(w);
    std::stable_sort(m_widgets.begin(), m_widgets.end(),
                     [](const QWidget* a, const QWidget* b) { return orderOf(a) < orderOf(b); });
    updateLimit();
    sort(w);
}

void KvFlowBox::popWidget(QWidget* w)
{
    const auto at = m_widgets.indexOf(w);
    if (at < 0)
        return;
    // Taken before the removal shifts the indexes; only the widgets from here on have to close the
    // gap.
    QWidget* successor = at + 1 < m_widgets.size() ? m_widgets.at(at + 1) : nullptr;
    m_widgets.removeAll(w);
    updateLimit();
    sort(successor);
}

void KvFlowBox::addWidget(QWidget* w)
{
    if (!w || m_widgets.contains(w))
        return;
    w->setParent(this);
    const float ox = calcOffset(m_cursorX);
    const float oy = calcOffset(m_cursorY);
    w->setGeometry(QRect(QPoint(static_cast<int>(m_cursorX + ox), static_cast<int>(m_cursorY + oy)),
                         w->size()));
    w->show();
    m_cursorX += ox + static_cast<float>(w->width());
    m_widgets.append(w);
    updateLimit();
    sort(nullptr);
}

void KvFlowBox::setInMargin(float margin)
{
    m_inMargin = margin;
    sort(nullptr);
}

void KvFlowBox::setOutMargin(float margin)
{
    m_outMargin = margin;
    sort(nullptr);
}

void KvFlowBox::updateLimit()
{
    float width = 0.0f;
    float bottom = 0.0f;
    for (const QWidget* w : m_widgets) {
        width = std::max(width, static_cast<float>(w->width()));
        bottom = std::max(bottom, static_cast<float>(w->geometry().bottom()));
    }
    const int minW = static_cast<int>(width + 2.0f * m_outMargin);
    const int minH = static_cast<int>(bottom + m_outMargin);
    if (minW > 0)
        setMinimumWidth(minW);
    if (minH > 0)
        setMinimumHeight(minH);
}

void KvFlowBox::sort(QWidget* from)
{
    const QRect contents = contentsRect();
    // With a contents width of 128 starting at 0 and an outer margin of 1 the limit is 126. Two
    // widgets of 60 then land at x 1 and 63 and leave x at 123, so a third starts a new row.
    const float rightLimit = static_cast<float>(
        contents.left() + static_cast<int>(static_cast<float>(contents.width()) - m_outMargin) - 1);
    float x = 0.0f;
    float rowTop = 0.0f;
    float rowHeight = 0.0f;
    // One step of the pass; the widgets before the start are stepped without moving, so a
    // partial pass continues exactly where a whole one would be.
    auto step = [&](QWidget* w, bool place) {
        const float width = static_cast<float>(w->width());
        if (x + width > rightLimit) {
            rowTop += rowHeight + m_inMargin;
            rowHeight = 0.0f;
            x = 0.0f;
        }
        const float ox = x > 0.0f ? m_inMargin : m_outMargin;
        const float oy = rowTop > 0.0f ? m_inMargin : m_outMargin;
        if (place)
            w->setGeometry(QRect(QPoint(static_cast<int>(x + ox), static_cast<int>(rowTop + oy)),
                                 w->size()));
        rowHeight = std::max(rowHeight, static_cast<float>(w->height()));
        x += ox + width;
    };
    qsizetype start = 0;
    if (from) {
        start = m_widgets.indexOf(from);
        if (start < 0)
            return;
        for (qsizetype i = 0; i < start; ++i)
            step(m_widgets.at(i), false);
    } else {
        // A first widget that fits ends this search at once with start at 0, so the pass below
        // covers the whole box.
        for (; start < m_widgets.size(); ++start) {
            QWidget* w = m_widgets.at(start);
            if (x + static_cast<float>(w->width()) <= rightLimit)
                break;
            if (static_cast<float>(w->geometry().right()) > rightLimit) {
                rowTop += rowHeight + m_inMargin;
                rowHeight = 0.0f;
                x = 0.0f;
                break;
            }
            step(w, false);
        }
        if (start >= m_widgets.size())
            return;
    }
    setUpdatesEnabled(false);
    for (qsizetype i = start; i < m_widgets.size(); ++i)
        step(m_widgets.at(i), true);
    setUpdatesEnabled(true);
    m_cursorX = x;
    m_cursorY = rowTop;
    // May raise the minimum size and so resize the box, which comes back here through resizeEvent.
    updateLimit();
}

void KvFlowBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sort(nullptr);
}
