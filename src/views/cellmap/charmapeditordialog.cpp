/*
 * Shows one font map in a modal window and paints its page images by hand. Open stores the map,
 * fills the list, the page bar and the counters, then blocks in exec until the window closes. The
 * page view is a plain widget whose events pass through eventFilter: drags and wheel turns change
 * the zoom and the scroll offset there, and its paint event runs paintPageImage. Changes to zoom,
 * scroll, filter or selection end in updatePage, which only schedules that paint. The map pointer
 * is read again at each paint, so the map must stay alive while the window is shown.
 */
#include "views/cellmap/charmapeditordialog.h"

#include "foundation/qtsupport/guistring.h"
#include "model/font/charmap.h"
#include "model/font/charmappage.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {
// Percent values. The lower limit also keeps the divisions by the zoom in paintPageImage away from
// zero.
constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 500;
constexpr int kZoomStep = 10;

// Text for the time the form is built; applyTs later replaces the captions, while the signs on the
// zoom buttons stay.
QString formText(const char* text) { return QCoreApplication::translate("CharMapEditorDialog", text); }
QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// Hands the widget back with its own type, so one expression can create, name and store it. The
// names matter: connectSlotsByName pairs each on_ slot with the child whose name it contains.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(formText(text), parent), name);
}

QFrame* verticalLine(QWidget* parent, const char* name)
{
    auto* line = named(new QFrame(parent), name);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* zoomButton(QWidget* parent, const char* name, const char* text)
{
    auto* button = named(new QPushButton(formText(text), parent), name);
    button->setFixedSize(24, 24);
    button->setFlat(true);
    // Enter in a QDialog presses an auto-default button, so without this Enter in the filter field
    // could zoom the page.
    button->setAutoDefault(false);
    return button;
}
} // namespace

CharMapEditorDialog::CharMapEditorDialog(QWidget* parent) : QDialog(parent)
{
    // The widgets must exist before the filter is installed and must carry their names before
    // connectSlotsByName looks them up.
    buildForm();
    m_pageView->installEventFilter(this);
    // The splitter does not let its children collapse, so the 0 gives the list its minimum width,
    // not none.
    m_splitter->setSizes({0, 512});
    QMetaObject::connectSlotsByName(this);
    applyTs();
}

CharMapEditorDialog::~CharMapEditorDialog() = default;

// Widgets are created under a parent and Qt deletes them with the dialog; the members are plain
// pointers into that tree.
void CharMapEditorDialog::buildForm()
{
    setObjectName(QStringLiteral("CharMapEditor"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(640, 640);
    auto* outer = named(new QVBoxLayout(this), "verticalLayout");
    outer->setContentsMargins(8, 8, 8, 8);

    auto* top = named(new QWidget(this), "widgetTop");
    auto* form = named(new QFormLayout(top), "formLayout");
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    form->setContentsMargins(0, 0, 0, 0);
    m_nameCaption = label(top, "labelNameCaption", "name");
    m_name = named(new QLineEdit(top), "lineEditNameValue");
    m_name->setReadOnly(true);
    form->addRow(m_nameCaption, m_name);
    m_filterCaption = label(top, "labelFilterCaption", "filter");
    m_filter = named(new QLineEdit(top), "lineEditFilterValue");
    form->addRow(m_filterCaption, m_filter);
    outer->addWidget(top);

    m_splitter = named(new QSplitter(Qt::Horizontal, this), "splitterCenter");
    m_splitter->setChildrenCollapsible(false);
    auto* listSide = named(new QWidget(m_splitter), "widgetCharList");
    auto* listLayout = named(new QVBoxLayout(listSide), "verticalLayout_2");
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_charListCaption = label(listSide, "labelCharList", "char list");
    m_charListCaption->setAlignment(Qt::AlignCenter);
    m_charList = named(new QListWidget(listSide), "listWidgetCharList");
    // Several characters can be selected together, and paintPageImage outlines each selected one
    // on the current page.
    m_charList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLayout->addWidget(m_charListCaption);
    listLayout->addWidget(m_charList);

    auto* pageSide = named(new QWidget(m_splitter), "widgetPage");
    auto* pageLayout = named(new QVBoxLayout(pageSide), "verticalLayout_3");
    auto* select = named(new QWidget(pageSide), "widgetPageSelect");
    auto* selectLayout = named(new QHBoxLayout(select), "horizontalLayout_3");
    m_pageSelectCaption = label(select, "labelPageSelectCaption", "page");
    m_pageSelectValue = label(select, "labelPageSelectValue", "0/0");
    m_pageSelect = named(new QScrollBar(Qt::Horizontal, select), "horizontalScrollBarPageSelect");
    // This moves the bar's value from 0 to 1, but the slots are connected only after buildForm, so
    // no page choice is triggered.
    m_pageSelect->setRange(1, 1);
    selectLayout->addWidget(m_pageSelectCaption);
    selectLayout->addWidget(m_pageSelectValue);
    selectLayout->addWidget(m_pageSelect);
    auto* operate = named(new QWidget(pageSide), "widgetPageOperate");
    auto* operateLayout = named(new QHBoxLayout(operate), "horizontalLayout_4");
    m_zoomIn = zoomButton(operate, "pushButtonPageZoomIn", "+");
    m_zoomOut = zoomButton(operate, "pushButtonPageZoomOut", "-");
    m_zoomValue = label(operate, "labelZoomValue", "100%");
    operateLayout->addWidget(m_zoomIn);
    operateLayout->addWidget(m_zoomOut);
    operateLayout->addWidget(m_zoomValue);
    operateLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // No subclass is needed for the drawing: the constructor installs the dialog as this widget's
    // event filter.
    m_pageView = named(new QWidget(pageSide), "widgetPageImage");
    m_pageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pageView->setCursor(Qt::SizeAllCursor);
    m_pageView->setFocusPolicy(Qt::WheelFocus);
    pageLayout->addWidget(select);
    pageLayout->addWidget(operate);
    pageLayout->addWidget(m_pageView, 1);
    outer->addWidget(m_splitter, 1);

    auto* bottom = named(new QWidget(this), "widgetBottom");
    auto* bottomLayout = named(new QHBoxLayout(bottom), "horizontalLayout");
    bottomLayout->setSpacing(8);
    bottomLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pagesCaption = label(bottom, "labelPagesCaption", "page");
    m_pagesValue = label(bottom, "labelPagesValue", "0");
    m_charsCaption = label(bottom, "labelCharsCaption", "char");
    m_charsValue = label(bottom, "labelCharsValue", "0");
    m_kerningsCaption = label(bottom, "labelKerningsCaption", "kerning");
    m_kerningsValue = label(bottom, "labelKerningsValue", "0");
    bottomLayout->addWidget(m_pagesCaption);
    bottomLayout->addWidget(m_pagesValue);
    bottomLayout->addWidget(verticalLine(bottom, "line"));
    bottomLayout->addWidget(m_charsCaption);
    bottomLayout->addWidget(m_charsValue);
    bottomLayout->addWidget(verticalLine(bottom, "line_2"));
    bottomLayout->addWidget(m_kerningsCaption);
    bottomLayout->addWidget(m_kerningsValue);
    bottomLayout->addWidget(verticalLine(bottom, "line_3"));
    outer->addWidget(bottom);
}

void CharMapEditorDialog::applyTs()
{
    setWindowTitle(uiText("CharMapEditor_Caption"));
    m_nameCaption->setText(uiText("CharMapEditor_NameCaption"));
    m_filterCaption->setText(uiText("CharMapEditor_FilterCaption"));
    m_charListCaption->setText(uiText("CharMapEditor_CharListCaption"));
    m_pageSelectCaption->setText(uiText("CharMapEditor_PageSelectCaption"));
    m_pagesCaption->setText(uiText("CharMapEditor_PagesCaption"));
    m_charsCaption->setText(uiText("CharMapEditor_CharsCaption"));
    m_kerningsCaption->setText(uiText("CharMapEditor_KerningsCaption"));
}

void CharMapEditorDialog::Open(KvCharMap* map)
{
    // Stored before anything else, because setPageSelectMax below already reads the page image
    // through it. With a null map the widgets keep their former contents and exec is not reached.
    m_charMap = map;
    if (!map)
        return;
    setName(map->getInfo()->getFace());
    QList<QChar> keys;
    map->getChars()->getKeys(keys);
    setChar(keys);
    // The current page, the zoom and the scroll offset are kept from an earlier Open; only the
    // page is fitted to the new map. Page 5 shown before becomes page 3 for a map of three pages.
    setPageSelectMax(map->getPages()->getCount());
    setPageCount(map->getPages()->getCount());
    setCharCount(map->getChars()->getCount());
    setKerningCount(map->getKernings()->getCount());
    m_charList->clearSelection();
    // Everything starts selected, so the first paint outlines all characters of the page.
    m_charList->selectAll();
    exec();
}

void CharMapEditorDialog::setName(const QString& name) { m_name->setText(name); }

void CharMapEditorDialog::setChar(const QList<QChar>& chars)
{
    // Painting is held back while the items are replaced, so the list is redrawn once and not for
    // each added item.
    m_charList->setUpdatesEnabled(false);
    m_charList->clear();
    for (QChar c : chars)
        m_charList->addItem(QString(c));
    m_charList->setUpdatesEnabled(true);
}

void CharMapEditorDialog::setPageSelectMax(int count)
{
    m_pageCount = count;
    // Pages count from 1 for the user, and 0 stands for no page. With count 3 a current page of 0
    // becomes 1; with count 0 both limits are 0 and the label reads 0/0.
    m_firstPage = count > 0 ? 1 : 0;
    m_currentPage = std::max(std::min(m_currentPage, m_pageCount), m_firstPage);
    updatePageSelect();
}

void CharMapEditorDialog::setPageSelectNow(int page)
{
    // The first page is never above the page count, so the result lies within both limits whatever
    // number comes in.
    m_currentPage = std::max(std::min(page, m_pageCount), m_firstPage);
    updatePageSelect();
}

void CharMapEditorDialog::setPageCount(int count) { m_pagesValue->setText(QString::number(count)); }

void CharMapEditorDialog::setCharCount(int count) { m_charsValue->setText(QString::number(count)); }

void CharMapEditorDialog::setKerningCount(int count) { m_kerningsValue->setText(QString::number(count)); }

void CharMapEditorDialog::setZoom(int zoom)
{
    // A step past an end stops there: 500 plus 10 stays 500.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    updateZoom();
}

// Within 20 to 500 a step of 10 up or down is the viewer's zoom in and out.
void CharMapEditorDialog::addZoom(int step) { setZoom(m_zoom + step); }

void CharMapEditorDialog::updateZoom()
{
    m_zoomValue->setText(QString::number(m_zoom) + QLatin1Char('%'));
    updatePage();
}

void CharMapEditorDialog::updatePageSelect()
{
    m_pageSelectValue->setText(QStringLiteral("%1/%2").arg(m_currentPage).arg(m_pageCount));
    {
        // Writing the bar is not a page choice.
        const QSignalBlocker blocker(m_pageSelect);
        // The value is written last, since the bar would clamp it to the old range: page 7 would
        // be cut to 3 if the former map had three pages.
        m_pageSelect->setMaximum(m_pageCount);
        m_pageSelect->setMinimum(m_firstPage);
        m_pageSelect->setValue(m_currentPage);
    }
    // The user's page numbers start at 1 and the table's ids at 0, hence the minus one here and in
    // paintPageImage.
    if (const QImage* image = pageImage(m_currentPage - 1)) {
        m_pageWidth = image->width();
        m_pageHeight = image->height();
        updatePage();
    }
}

// Only asks Qt for a paint event, so several changes in one handler are merged into one repaint.
void CharMapEditorDialog::updatePage() { m_pageView->update(); }

const QImage* CharMapEditorDialog::pageImage(int index) const
{
    if (!m_charMap)
        return nullptr;
    // The page table makes a page for an unknown id: look it up without asking for it.
    const auto& pages = m_charMap->getPages()->pages;
    const auto it = pages.find(index);
    if (it == pages.end() || !it->second)
        return nullptr;
    const KvImage* image = it->second->getImage();
    const KvBitmap* bitmap = image ? image->getBitmap() : nullptr;
    // An empty QImage counts as no image, so callers need to test the pointer only. The image
    // still belongs to the bitmap.
    return bitmap && bitmap->image && !bitmap->image->isNull() ? bitmap->image : nullptr;
}

void CharMapEditorDialog::paintPageImage()
{
    // A painter may be opened on a widget only during that widget's paint event, so call this from
    // there and use updatePage everywhere else.
    QPainter painter(m_pageView);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int w = m_pageView->width();
    const int h = m_pageView->height();
    const int z = m_zoom;
    const int sx = m_scrollOffset.x();
    const int sy = m_scrollOffset.y();
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode replaces the old pixels. In the normal mode, filling with a transparent colour
    // would change nothing. The former mode is put back for the image and the outlines.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, w, h, Qt::transparent);
    painter.setCompositionMode(mode);
    const QImage* image = pageImage(m_currentPage - 1);
    if (!image)
        return;
    // The whole view is the target, and the source is the part of the page behind it. At zoom 200
    // with scroll 100 and a view 400 wide, the source starts at page pixel 50 and is 200 wide.
    painter.drawImage(QRect(0, 0, w, h), *image, QRect(sx * 100 / z, sy * 100 / z, w * 100 / z, h * 100 / z));

    painter.setPen(QPen(Qt::red));
    painter.setBrush(Qt::NoBrush);
    const KvCharMap::Chars* chars = m_charMap->getChars();
    // The whole screen pixels the scroll offset moves the page by.
    const int shiftX = (100 * sx - (100 * sx) % z) / 100;
    // The source rectangle starts at a whole page pixel, so the outlines must move by the same
    // rounded amount. At zoom 150 and scroll 100 the image starts at page pixel 66, which is 99
    // screen pixels: 10000 minus the rest 100, divided by 100. Moving by 100 would put the
    // outlines one pixel off.
    const int shiftY = (100 * sy - (100 * sy) % z) / 100;
    for (const QListWidgetItem* item : m_charList->selectedItems()) {
        // Filtering hides items without deselecting them, so hidden ones are skipped here.
        if (item->isHidden() || item->text().isEmpty())
            continue;
        const QChar c = item->text().front();
        const QRect* src = chars->getSrcRect(c);
        if (!src || chars->getPage(c) + 1 != m_currentPage)
            continue;
        // At zoom 200 and shift 8, a glyph from 10 to 17 gets x = 20 - 8 = 12 and a width of 8 *
        // 200 / 100 = 16. The +1 is there because QRect's right and bottom are the last pixels
        // inside.
        const int x = z * src->left() / 100 - shiftX;
        const int y = z * src->top() / 100 - shiftY;
        const int rw = (src->right() - src->left() + 1) * z / 100;
        const int rh = (src->bottom() - src->top() + 1) * z / 100;
        // Corner pixels (x, y) and (x + rw - 1, y + rh - 1).
        painter.drawRect(x, y, rw - 1, rh - 1);
    }
}

void CharMapEditorDialog::on_lineEditFilterValue_textChanged(const QString& text)
{
    // Keeps only characters that some list item contains. With a, b and c in the list, typing "ax"
    // leaves "a".
    QString accepted;
    for (QChar c : text)
        if (!m_charList->findItems(QString(c), Qt::MatchContains).isEmpty())
            accepted += c;
    if (accepted != text) {
        // The field is set again, and this runs again with the accepted text.
        m_filter->setText(accepted);
        return;
    }
    // An item stays visible when the filter contains its character, so "ab" shows a and b; an
    // empty filter shows all.
    for (int i = 0; i < m_charList->count(); ++i) {
        QListWidgetItem* item = m_charList->item(i);
        item->setHidden(!text.isEmpty() && !text.contains(item->text(), Qt::CaseSensitive));
    }
    updatePage();
}

void CharMapEditorDialog::on_listWidgetCharList_itemSelectionChanged() { updatePage(); }

// No loop arises: updatePageSelect writes the bar with its signals blocked.
void CharMapEditorDialog::on_horizontalScrollBarPageSelect_valueChanged(int value) { setPageSelectNow(value); }

void CharMapEditorDialog::on_pushButtonPageZoomIn_clicked() { addZoom(kZoomStep); }

void CharMapEditorDialog::on_pushButtonPageZoomOut_clicked() { addZoom(-kZoomStep); }

bool CharMapEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A second button pressed during a drag does not move the starting point; releasing
            // any button ends the drag.
            if (!m_dragging) {
                m_dragging = true;
                m_dragStart = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                m_dragStartOffset = m_scrollOffset;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        case QEvent::MouseMove:
            // Pressed at x 300 with offset 0 and moved to x 280, the offset becomes 20, so the
            // view shows the page 20 screen pixels further right. Both positions are global.
            if (m_dragging) {
                // The page follows the pointer; the offset is not limited.
                m_scrollOffset = m_dragStart + m_dragStartOffset -
                                 static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                updatePage();
            }
            break;
        case QEvent::Wheel:
            // Only the sign of the turn counts, so each wheel event is one zoom step however large
            // its angle.
            addZoom(static_cast<QWheelEvent*>(event)->angleDelta().y() >= 0 ? kZoomStep : -kZoomStep);
            break;
        case QEvent::Paint:
            paintPageImage();
            break;
        default:
            break;
        }
    }
    // The event is not swallowed here; the base class decides whether the view handles it as well.
    return QDialog::eventFilter(watched, event);
}
