/*
 * Holds one set of four margins and shows it twice, as numbers in four fields and as lines painted
 * over a preview. Typing reaches the on_spinBox slots and dragging comes in through an event
 * filter on the preview; both build a candidate set and pass it to setMargin. That method stores
 * and corrects the set, refreshes fields and lines and emits marginChanged. A drag is measured
 * against the margins saved at the press.
 */
#include "views/popups/popupmargindialog.h"

#include "gui/widgets/integeredit.h"

#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Scaling the 2x2 tile to 32x32 gives squares of 16 pixels, which the brush repeats over the whole
// area.
QBrush checkerBrush()
{
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.setPixel(0, 0, qRgb(127, 127, 127));
    tile.setPixel(1, 1, qRgb(127, 127, 127));
    tile.setPixel(1, 0, qRgb(63, 63, 63));
    tile.setPixel(0, 1, qRgb(63, 63, 63));
    return QBrush(QPixmap::fromImage(tile.scaled(32, 32)));
}

QPen markerPen(const QColor& color, Qt::PenStyle style)
{
    return QPen(QBrush(color), 1, style, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

PopupMarginDialog::PopupMarginDialog(QWidget* parent) : PopupDialog(parent)
{
    setObjectName(QStringLiteral("PopupMarginDialog"));
    resize(370, 330);
    setWindowTitle(QString());
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(4);
    grid->setContentsMargins(8, 8, 8, 8);
    const auto field = [this](const char* name) {
        auto* edit = new KvIntegerEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setPrefix(QString());
        edit->setSuffix(QString());
        edit->setMaximum(256);
        return edit;
    };
    m_top = field("spinBoxT");
    m_left = field("spinBoxL");
    m_right = field("spinBoxR");
    m_bottom = field("spinBoxB");
    m_preview = new QWidget(this);
    m_preview->setObjectName(QStringLiteral("widget"));
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_preview->setFixedSize(256, 256);
    grid->addWidget(m_top, 0, 1, Qt::AlignHCenter);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_preview, 1, 1, Qt::AlignCenter);
    grid->addWidget(m_right, 1, 2, Qt::AlignVCenter);
    grid->addWidget(m_bottom, 2, 1, Qt::AlignHCenter);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    // Connects the on_spinBox slots by object name, so the fields must be created and named before
    // this, and a renamed field loses its slot.
    QMetaObject::connectSlotsByName(this);

    // Hover events and mouse tracking report moves with no button held, which mouseMove needs to
    // change the cursor over a marker.
    m_preview->setAttribute(Qt::WA_Hover);
    m_preview->setMouseTracking(true);
    m_preview->installEventFilter(this);
    m_background = checkerBrush();
    m_solidPen = markerPen(QColor(191, 191, 0), Qt::SolidLine);
    m_dashedPen = markerPen(QColor(255, 255, 0), Qt::DashLine);
    updateValue();
    updateMarker();
}

QSize PopupMarginDialog::previewSize() const { return m_preview->size(); }

void PopupMarginDialog::setImage(const QImage& image)
{
    // A deep copy, so later changes to the caller's pixels do not show here. A null image brings
    // the preview back to 256x256.
    m_image = image.copy();
    const QSize size = m_image.isNull() ? QSize(256, 256) : m_image.size();
    m_preview->setMinimumSize(size);
    m_preview->setMaximumSize(size);
    m_preview->resize(size);
    for (KvIntegerEdit* edit : {m_left, m_top, m_right, m_bottom})
        edit->setMinimum(0);
    // One margin alone stops a pixel short of the side, like limit in mouseMove. Two that overlap
    // are settled by adjustMargin.
    m_left->setMaximum(size.width() - 1);
    m_right->setMaximum(size.width() - 1);
    m_top->setMaximum(size.height() - 1);
    m_bottom->setMaximum(size.height() - 1);
    adjustSize();
    setPosition(pos());
    updateMarker();
}

// Takes the excess from both margins in halves. With width 256, left 200 and right 100, d is 44,
// so left becomes 178 and right 256 - 200 + 22 = 78. The second margin is derived from the size
// and not by subtracting d / 2 again, so the sum is exactly the size for an odd d too.
bool PopupMarginDialog::adjustMargin(QMargins& m, const QSize& size) const
{
    const QMargins before = m;
    if (size.width() > 0) {
        const int d = m.left() + m.right() - size.width();
        if (d > 0) {
            const int left = m.left();
            m.setLeft(left - d / 2);
            m.setRight(size.width() - left + d / 2);
        }
    }
    if (size.height() > 0) {
        const int d = m.top() + m.bottom() - size.height();
        if (d > 0) {
            const int top = m.top();
            m.setTop(top - d / 2);
            m.setBottom(size.height() - top + d / 2);
        }
    }
    return m != before;
}

// The one place that writes m_margins. Correction comes before the refresh and the signal, so
// fields, lines and listeners get the corrected set.
void PopupMarginDialog::setMargin(const QMargins& margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    adjustMargin(m_margins, previewSize());
    updateValue();
    updateMarker();
    emit marginChanged(m_margins);
}

// Adds a column of 0, 1 or 2 to a row of 0, 3 or 6, where 1 and 3 mean no line is near. Left and
// top are tested first, so they win where two lines lie close together.
int PopupMarginDialog::pickMarker(const QPoint& p) const
{
    const int w = previewSize().width();
    const int h = previewSize().height();
    // Counted from the last pixel as in paintImage: with w 256 and a right margin of 10 the line
    // is at x 245 and is hit from 244 to 248.
    const int rightLine = w - 1 - m_margins.right();
    const int bottomLine = h - 1 - m_margins.bottom();
    int horizontal = 1;
    if (p.x() >= m_margins.left() - 2 && p.x() <= m_margins.left() + 2)
        horizontal = 0;
    else if (p.x() >= rightLine - 1 && p.x() <= rightLine + 3)
        horizontal = 2;
    int vertical = 3;
    if (p.y() >= m_margins.top() - 2 && p.y() <= m_margins.top() + 2)
        vertical = 0;
    else if (p.y() >= bottomLine - 1 && p.y() <= bottomLine + 3)
        vertical = 6;
    return horizontal + vertical;
}

Qt::CursorShape PopupMarginDialog::markerCursor(int marker)
{
    switch (marker) {
    case 0:
    case 8:
        return Qt::SizeFDiagCursor;
    case 1:
    case 7:
        return Qt::SizeVerCursor;
    case 2:
    case 6:
        return Qt::SizeBDiagCursor;
    case 3:
    case 5:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void PopupMarginDialog::updateValue()
{
    const std::pair<KvIntegerEdit*, int> fields[] = {{m_left, m_margins.left()},
                                                     {m_top, m_margins.top()},
                                                     {m_right, m_margins.right()},
                                                     {m_bottom, m_margins.bottom()}};
    for (const auto& [edit, value] : fields) {
        // With signals on, setValue would run the on_spinBox slots and enter setMargin again from
        // inside. The earlier blocking state is put back, not simply cleared.
        const bool blocked = edit->blockSignals(true);
        edit->setValue(value);
        edit->blockSignals(blocked);
    }
}

void PopupMarginDialog::updateMarker() { m_preview->update(); }

// The marker is chosen once here and kept for the whole drag, even when the pointer leaves the
// line or crosses another.
void PopupMarginDialog::mousePress(const QPoint& p)
{
    m_dragging = true;
    m_pressPoint = p;
    m_pressMargins = m_margins;
    m_marker = pickMarker(p);
    m_preview->setCursor(markerCursor(m_marker));
}

void PopupMarginDialog::mouseRelease(const QPoint& p)
{
    m_dragging = false;
    m_pressPoint = p;
    m_pressMargins = m_margins;
    m_marker = pickMarker(p);
    m_preview->setCursor(markerCursor(m_marker));
}

void PopupMarginDialog::mouseMove(const QPoint& p)
{
    if (!m_dragging) {
        m_preview->setCursor(markerCursor(pickMarker(p)));
        return;
    }
    const int dx = p.x() - m_pressPoint.x();
    const int dy = p.y() - m_pressPoint.y();
    const int w = previewSize().width();
    const int h = previewSize().height();
    const auto limit = [](int v, int size) { return std::clamp(v, 0, std::max(0, size - 1)); };
    // The dragged side is the margin at the press plus the whole distance, so rounding and limits
    // do not add up over many moves. The other sides start from the current set: from left 100 and
    // right 100 in a width of 256, a drag of 100 gives 178 and 78, and dragging back gives 100 and
    // 78.
    QMargins m = m_margins;
    if (m_marker % 3 == 2)
        m.setRight(limit(m_pressMargins.right() - dx, w));
    else if (m_marker % 3 == 0)
        m.setLeft(limit(m_pressMargins.left() + dx, w));
    // A corner such as 8 moves right and bottom together. Marker 4 matches no branch, so setMargin
    // gets an unchanged set and returns.
    if (m_marker <= 2)
        m.setTop(limit(m_pressMargins.top() + dy, h));
    else if (m_marker >= 6)
        m.setBottom(limit(m_pressMargins.bottom() - dy, h));
    setMargin(m);
}

// The left and top lines are not offset by r, so r has to start at 0, 0. The checker shows through
// transparent parts of the image.
void PopupMarginDialog::paintImage(QPainter& painter, const QRect& r)
{
    painter.setBrush(m_background);
    painter.drawRect(r);
    if (!m_image.isNull())
        painter.drawImage(r, m_image, m_image.rect());
    // The solid line goes first, so its darker yellow fills the gaps of the dashes and the marker
    // stays visible on light and dark images.
    for (const QPen& pen : {m_solidPen, m_dashedPen}) {
        painter.setPen(pen);
        const int right = r.right() - m_margins.right();
        const int bottom = r.bottom() - m_margins.bottom();
        painter.drawLine(m_margins.left(), r.top(), m_margins.left(), r.bottom());
        painter.drawLine(right, r.top(), right, r.bottom());
        painter.drawLine(r.left(), m_margins.top(), r.right(), m_margins.top());
        painter.drawLine(r.left(), bottom, r.right(), bottom);
    }
}

bool PopupMarginDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_preview) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton)
                mousePress(e->position().toPoint());
            break;
        }
        case QEvent::MouseButtonRelease:
            mouseRelease(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseMove:
            mouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::HoverMove:
            mouseMove(static_cast<QHoverEvent*>(event)->position().toPoint());
            break;
        case QEvent::Paint: {
            QPainter painter(m_preview);
            paintImage(painter, QRect(0, 0, m_preview->width(), m_preview->height()));
            event->accept();
            // Ends the paint event here, so the preview's own painting does not run.
            return true;
        }
        default:
            break;
        }
    }
    return PopupDialog::eventFilter(watched, event);
}

// The opposite margin may change as well: typing 200 here with right at 100 and a width of 256
// leaves 178 and 78, and setMargin writes both back into the fields.
void PopupMarginDialog::on_spinBoxL_valueChanged(int value)
{
    QMargins m = m_margins;
    m.setLeft(value);
    setMargin(m);
}

void PopupMarginDialog::on_spinBoxT_valueChanged(int value)
{
    QMargins m = m_margins;
    m.setTop(value);
    setMargin(m);
}

void PopupMarginDialog::on_spinBoxR_valueChanged(int value)
{
    QMargins m = m_margins;
    m.setRight(value);
    setMargin(m);
}

void PopupMarginDialog::on_spinBoxB_valueChanged(int value)
{
    QMargins m = m_margins;
    m.setBottom(value);
    setMargin(m);
}
