/*
 * Lays out, measures, hit-tests and paints one row made of checks, a branch mark, an icon, a text
 * and tools. updateRect() asks the view for the row's rectangle and gives the parts theirs;
 * painting, picking and getWidth() run it first, because scrolling or resizing makes the old
 * rectangles stale. widthAt() repeats its arithmetic without rectangles, so the two must change
 * together. The tools are placed, drawn and picked while the row is hovered and not otherwise.
 * paintRow() draws into the view, while paintThumb() draws background, icon and text into a
 * picture kept in thumb_.
 */
#include "gui/widgets/simplerow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>

bool KvSimpleRow::Object::onEnter(const QPoint& pos)
{
    if (hover_ && hoverPos_ == pos)
        return false;
    hover_ = true;
    hoverPos_ = pos;
    return true;
}

bool KvSimpleRow::Object::onLeave()
{
    const bool was = hover_;
    hover_ = false;
    hoverPos_ = QPoint(0, 0);
    return was;
}

QRect KvSimpleRow::Object::calcRect() const
{
    // Fixed values override the laid-out rectangle without changing it. A fixed point counts from
    // the row's corner, so (5, 2) in a row at (0, 40) gives (5, 42).
    QRect r = rect_;
    if (isFixedPoint()) {
        const QPoint origin = parent_ ? parent_->rowRect_.topLeft() : QPoint(0, 0);
        r.moveTopLeft(origin + fixedPoint_);
    }
    if (isFixedSize())
        r.setSize(fixedSize_);
    return r;
}

void KvSimpleRow::Object::setFixedPoint(const QPoint& p)
{
    fixedPoint_ = p;
    // Bit 1 marks a fixed point. A negative coordinate frees the part again, while (0, 0), which
    // is also what QPoint() gives, fixes it to the row's corner.
    fixedFlags_ = (p.x() >= 0 && p.y() >= 0) ? (fixedFlags_ | 1) : (fixedFlags_ & ~1);
}

void KvSimpleRow::Object::setFixedSize(const QSize& s)
{
    fixedSize_ = s;
    // Bit 2 marks a fixed size; QSize() is -1 by -1 and so clears it, leaving bit 1 alone.
    fixedFlags_ = (s.width() >= 0 && s.height() >= 0) ? (fixedFlags_ | 2) : (fixedFlags_ & ~2);
}

QRect KvSimpleRow::Object::innerRect(QPainter* painter, const QStyleOptionViewItem& option)
{
    // Sets the pen as well, so the glyphs and the text drawn after it take the palette's text
    // colour, whatever the part before left behind.
    painter->setPen(option.palette.color(QPalette::WindowText));
    return option.rect.adjusted(0, 0, -1, -1);
}

void KvSimpleRow::Check::draw(QPainter* painter, const QStyleOptionViewItem& option)
{
    if (fillBackground)
        painter->fillRect(option.rect.adjusted(0, 0, -1, -1), backgroundColor);
    const QRect r = innerRect(painter, option);
    if (!icon_.isNull())
        icon_.paint(painter, r, Qt::AlignCenter, QIcon::Normal, checked_ ? QIcon::On : QIcon::Off);
    else
        painter->drawText(r, Qt::AlignCenter, checked_ ? QStringLiteral("☒") : QStringLiteral("☐"));
}

void KvSimpleRow::Icon::draw(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QRect r = innerRect(painter, option);
    if (!icon_.isNull())
        icon_.paint(painter, r, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    else
        painter->drawText(r, Qt::AlignCenter, QStringLiteral("●"));
}

void KvSimpleRow::Text::setFont(const QFont& f)
{
    // Rows of one list mostly take one font: they share the last one made (GUI thread only).
    static QFont made;
    static QString family;
    static int points = -2, weight = -1;
    static bool italic = false, any = false;
    const bool slanted = f.style() != QFont::StyleNormal;
    // These four properties are all that is compared and carried over, with oblique counted as
    // italic. Another one that should reach the row has to be added to both the test and the new
    // font.
    if (!any || f.pointSize() != points || f.weight() != weight || slanted != italic ||
        f.family() != family) {
        family = f.family();
        points = f.pointSize();
        weight = f.weight();
        italic = slanted;
        made = QFont(family, points, weight, italic);
        any = true;
    }
    font_ = made;
}

void KvSimpleRow::Text::draw(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QRect r = innerRect(painter, option);
    painter->setFont(font_);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, getDisp());
}

void KvSimpleRow::Tool::draw(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QRect r = innerRect(painter, option);
    const qreal opacity = painter->opacity();
    painter->setOpacity(isHover() ? 1.0 : 0.75);
    if (!icon_.isNull())
        icon_.paint(painter, r, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    else
        painter->drawText(r, Qt::AlignCenter, QStringLiteral("☀"));
    painter->setOpacity(opacity);
}

void KvSimpleRow::Branch::draw(QPainter* painter, const QStyleOptionViewItem& option)
{
    // A leaf draws nothing, yet updateRect() still keeps the branch square while it is visible, so
    // leaf and parent texts line up.
    if (!getParent() || !getParent()->hasChildRows())
        return;
    const QRect r = innerRect(painter, option);
    const bool expanded = getParent()->isRowExpanded();
    if (!icon_.isNull())
        icon_.paint(painter, r, Qt::AlignCenter, QIcon::Normal, expanded ? QIcon::On : QIcon::Off);
    else
        painter->drawText(r, Qt::AlignCenter, expanded ? QStringLiteral("↓") : QStringLiteral("→"));
}

KvSimpleRow::KvSimpleRow() = default;

KvSimpleRow::~KvSimpleRow()
{
    clearCheck();
    clearTool();
    clearIcon();
    clearText();
}

KvSimpleRow::Check* KvSimpleRow::getCheck(int column)
{
    // check refers to the slot in the container, so assigning it stores the new part. Asking for a
    // column is enough to create its check, which then takes a square in the layout.
    Check*& check = checks_[column];
    if (!check)
        check = new Check(this, column);
    return check;
}

KvSimpleRow::Tool* KvSimpleRow::getTool(int column)
{
    Tool*& tool = tools_[column];
    if (!tool)
        tool = new Tool(this, column);
    return tool;
}

void KvSimpleRow::clearCheck()
{
    qDeleteAll(checks_);
    checks_.clear();
}

void KvSimpleRow::clearTool()
{
    qDeleteAll(tools_);
    tools_.clear();
}

void KvSimpleRow::clearIcon() { icon_ = nullptr; }

void KvSimpleRow::clearText() { text_ = nullptr; }

void KvSimpleRow::setEditable(bool editable)
{
    if (text_)
        text_->setEditable(editable);
}

void KvSimpleRow::setTextLength(int length)
{
    if (text_)
        text_->setTextLength(length);
}

void KvSimpleRow::updateRect()
{
    QRect row = rowVisualRect();
    const int shrink = rowScrollShrink();
    if (shrink > 0)
        row.setRight(row.right() - shrink);
    rowRect_ = row;
    const int h = row.height();
    int x = row.left();
    // Both corners are inclusive, hence the - 1: x 0 and height 20 give 0 to 19, with the next
    // part at 20. A fixed part gets a rectangle but takes no room from those after it.
    auto square = [&](Object* part) {
        part->setRect(QRect(QPoint(x, row.top()), QPoint(x + h - 1, row.bottom())));
        if (!part->isFixed())
            x += h;
    };
    for (Check* check : std::as_const(checks_))
        square(check);
    // The indent follows the checks, so they stay in one column whatever the indent is. Row height
    // 20, one check, indent 10 and an icon put the check at 0, the icon at 30 and the text at 50.
    x += rowIndent();
    if (Branch* branch = rowBranch(); branch && branch->isVisible())
        square(branch);
    if (icon_ && icon_->isVisible())
        square(icon_);
    if (text_ && text_->isVisible())
        text_->setRect(QRect(QPoint(x, row.top()), QPoint(row.right(), row.bottom())));
    if (hover_) {
        int movable = 0;
        for (Tool* tool : std::as_const(tools_))
            movable += !tool->isFixed();
        // Tools are packed to the right: with a right edge of 299, height 20 and two movable
        // tools, they start at 259 and 279. The text keeps its full width, so they lie over its
        // end.
        x = row.right() - movable * h;
        for (Tool* tool : std::as_const(tools_))
            square(tool);
    }
}

namespace {

// Measuring shapes the text, the dearest step of sizing a list; a rebuilt list mostly shows
// texts it measured before. The widths are kept by text for the few fonts last used (a tree's
// bold rows of changed files interleave with its plain ones), bounded, GUI thread only.
int measuredTextWidth(const QFont& font, const QString& text)
{
    struct FontWidths {
        QFont font;
        QHash<QString, int> widths;
        bool used = false;
    };
    constexpr int kFonts = 4;
    constexpr qsizetype kTexts = 32768;
    static std::array<FontWidths, kFonts> recent;
    static int next = 0;
    // Unset properties come from the application's font.
    static QFont applicationFont;
    const QFont current = QGuiApplication::font();
    // Kept widths may rest on properties taken from the old application font, so a changed one
    // empties all the slots. isCopyOf() is tried first as the cheaper test.
    if (!current.isCopyOf(applicationFont) && current != applicationFont) {
        applicationFont = current;
        recent = {};
        next = 0;
    }
    FontWidths* slot = nullptr;
    for (FontWidths& r : recent)
        if (r.used && font.isCopyOf(r.font)) {
            slot = &r;
            break;
        }
    if (!slot)
        for (FontWidths& r : recent)
            if (r.used && font == r.font) {
                slot = &r;
                break;
            }
    if (!slot) {
        // Slots are reused in turn, not by last use: the fifth font replaces the one in slot 0.
        slot = &recent[size_t(next)];
        next = (next + 1) % kFonts;
        *slot = FontWidths{font, {}, true};
    }
    if (auto it = slot->widths.constFind(text); it != slot->widths.constEnd())
        return *it;
    // A full table is emptied at once, which bounds the memory for each font; texts still shown
    // are measured again when next asked for.
    if (slot->widths.size() >= kTexts)
        slot->widths.clear();
    const int width = QFontMetrics(font).boundingRect(text).width();
    slot->widths.insert(text, width);
    return width;
}

} // namespace

int KvSimpleRow::getWidth()
{
    updateRect();
    return widthAt(rowRect_.height(), rowIndent());
}

int KvSimpleRow::widthAt(int h, int indent) const
{
    // The parts laid out square take the row's height, as updateRect gives them; the tools
    // only while hovered.
    int width = 0;
    for (Check* check : std::as_const(checks_))
        width += check->isFixed() ? 0 : h;
    width += indent;
    if (Branch* branch = rowBranch(); branch && branch->isVisible() && !branch->isFixed())
        width += h;
    if (icon_ && icon_->isVisible() && !icon_->isFixed())
        width += h;
    // The 24 added to the text also stands in calcThumbSize(). Height 20, one check, indent 10, an
    // icon and a text of 100 make 20 + 10 + 20 + 124 = 174.
    if (text_ && text_->isVisible() && !text_->isFixed())
        width += measuredTextWidth(text_->getFont(), text_->getDisp()) + 24;
    // Off hover a tool counts with its last rectangle, so one that was laid out before keeps its
    // width in the sum.
    for (Tool* tool : std::as_const(tools_))
        width += tool->isFixed() ? 0 : hover_ ? h : tool->getRect().width();
    return width;
}

KvSimpleRow::Check* KvSimpleRow::pickCheck(const QPoint& p)
{
    updateRect();
    for (Check* check : std::as_const(checks_)) {
        if (check->calcRect().contains(p))
            return check;
    }
    return nullptr;
}

KvSimpleRow::Tool* KvSimpleRow::pickTool(const QPoint& p)
{
    updateRect();
    if (!hover_)
        return nullptr;
    for (Tool* tool : std::as_const(tools_)) {
        if (tool->calcRect().contains(p))
            return tool;
    }
    return nullptr;
}

bool KvSimpleRow::hoverTool(const QPoint& pos)
{
    for (Tool* tool : std::as_const(tools_))
        tool->onLeave();
    // pos counts from the row's corner, while pickTool() wants the view's coordinates. All tools
    // were left first, so at most one is hovered afterwards.
    Tool* tool = pickTool(rowVisualRect().topLeft() + pos);
    return tool ? tool->onEnter(pos) : false;
}

bool KvSimpleRow::enterRow(const QPoint& pos, void* owner)
{
    if (hover_ && hoverPos_ == pos)
        return false;
    // Has to be set before hoverTool(), since pickTool() finds nothing in a row that is not
    // hovered.
    hover_ = true;
    hoverPos_ = pos;
    hoverOwner_ = owner;
    hoverTool(pos);
    return true;
}

bool KvSimpleRow::leaveRow()
{
    const bool was = hover_;
    if (hover_) {
        hover_ = false;
        hoverPos_ = QPoint(0, 0);
        hoverOwner_ = nullptr;
    }
    return was;
}

Qt::DropAction KvSimpleRow::highlightDropAction() const
{
    switch (highlightType_) {
    case HighlightBefore:
    case HighlightAfter:
    case HighlightInto:
        return Qt::MoveAction;
    case HighlightOnto:
        return Qt::CopyAction;
    case HighlightNone:
    default:
        return Qt::IgnoreAction;
    }
}

QSize KvSimpleRow::calcThumbSize() const
{
    const int h = rowRect_.height();
    switch (thumbType_) {
    case ThumbNone:
        return QSize(0, 0);
    case ThumbRow:
        return QSize(rowRect_.width(), h);
    case ThumbContent:
    default: {
        int w = 0;
        if (icon_ && icon_->isVisible() && !icon_->isFixed())
            w += icon_->getRect().width();
        if (text_ && text_->isVisible() && !text_->isFixed())
            w += QFontMetrics(text_->getFont()).boundingRect(text_->getDisp()).width() + 24;
        return QSize(w, h);
    }
    }
}

void KvSimpleRow::drawHighlight(QPainter* painter, const QRect& r)
{
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    switch (highlightType_) {
    case HighlightBefore:
        // In icon mode neighbours sit side by side, so the mark is an upright line at the edge
        // instead of a level one.
        if (rowIconMode())
            painter->drawLine(l, t, l, b);
        else
            painter->drawLine(l, t, rt, t);
        break;
    case HighlightAfter:
        if (rowIconMode())
            painter->drawLine(rt, t, rt, b);
        else
            painter->drawLine(l, b, rt, b);
        break;
    case HighlightOnto:
        painter->drawRect(QRect(QPoint(l, t), QPoint(rt - 1, b - 1)));
        break;
    case HighlightInto:
        painter->drawLine((l + rt) / 2, b, rt, b);
        break;
    case HighlightNone:
    default:
        break;
    }
}

void KvSimpleRow::paintRow(QPainter* painter, QStyleOptionViewItem opt, const QRect& row,
                           bool selected, bool current, bool frame)
{
    updateRect();
    const QPalette::ColorRole fill =
        selected ? QPalette::Light : (hover_ ? QPalette::Midlight : QPalette::Window);
    painter->fillRect(row, opt.palette.color(fill));
    if (current && frame) {
        painter->setPen(QPen(QBrush(opt.palette.color(QPalette::AlternateBase)), 2.0, Qt::DotLine,
                             Qt::SquareCap, Qt::BevelJoin));
        painter->drawRect(row.adjusted(1, 1, -1, -1));
    }
    const QBrush brush = painter->brush();
    opt.rect = row;
    callBackGround(painter, opt);
    painter->setBrush(brush);

    auto drawPart = [&](Object* part) {
        opt.rect = part->calcRect();
        part->draw(painter, opt);
    };
    for (Check* check : std::as_const(checks_))
        drawPart(check);
    if (Branch* branch = rowBranch(); branch && branch->isVisible())
        drawPart(branch);
    if (icon_ && icon_->isVisible())
        drawPart(icon_);
    if (text_ && text_->isVisible())
        drawPart(text_);
    if (hover_) {
        for (Tool* tool : std::as_const(tools_))
            drawPart(tool);
    }

    opt.rect = row;
    callForeGround(painter, opt);
    painter->setBrush(brush);
    painter->setPen(QPen(QBrush(opt.palette.color(QPalette::Highlight)), 4.0, Qt::SolidLine,
                         Qt::SquareCap, Qt::BevelJoin));
    // Drawn last, over the parts. The pen is 4 wide, so insetting the left and top by 2 keeps the
    // line's outer half inside the row.
    drawHighlight(painter, row.adjusted(2, 2, -1, -1));
}

void KvSimpleRow::paintThumb(const QPalette& palette)
{
    // A row out of view keeps the thumb it had.
    if (!rowInView())
        return;
    updateRect();
    const QSize size = calcThumbSize();
    // ThumbNone ends here, and an empty size could not give an image to paint on.
    if (size.isEmpty()) {
        thumb_ = QPixmap();
        return;
    }
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    QStyleOptionViewItem opt;
    opt.palette = palette;
    if (text_)
        painter.setFont(text_->getFont());
    opt.rect = QRect(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1));
    callBackGround(&painter, opt);
    // The picture starts with the icon, without the checks and indent of the row: an icon of 20
    // and a text of 100 make a content thumb 144 wide, with the text from 20.
    int x = 0;
    if (icon_ && icon_->isVisible()) {
        const QRect r = icon_->calcRect();
        opt.rect = QRect(0, 0, r.width(), r.height());
        icon_->draw(&painter, opt);
        x = r.width();
    }
    if (text_ && text_->isVisible()) {
        const QRect r = text_->calcRect();
        opt.rect = QRect(x, 0, r.width(), r.height());
        text_->draw(&painter, opt);
    }
    opt.rect = image.rect();
    callForeGround(&painter, opt);
    painter.end();
    thumb_ = QPixmap::fromImage(image);
}
