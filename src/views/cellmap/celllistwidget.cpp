/*
 * Shows the cells of one cell map as a filterable list of thumbnails and runs the commands offered
 * on them. Rebuild fills the list from the map and the tag filter, one CellListItem per cell, and
 * each entry paints itself from its cell. Clicks go through SetActiveItem and onChangeSelection to
 * the controller; SetCurrentCell and setCellSelection bring a choice back into the list with
 * signals blocked or a flag raised, so that it does not echo. Commands work on the selected
 * entries, the current entry or the project's current cell, and change the model through
 * gModelController. runOperation starts them by name.
 */
#include "views/cellmap/celllistwidget.h"
#include "gui/qtsupport/resourceicon.h"
#include "views/cellmap/cellviews.h"

#include "edit/cellmap/celldialogs.h"
#include "edit/controllers/celledits.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/createpartparams.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/objectundo.h"
#include "edit/undo/projectundo.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/dragpayload.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/flowbox.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupdialog.h"
#include "gui/widgets/popupmenu.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/thumbnaildrawing.h"
#include "gui/widgets/toolbutton.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/bitmap.h"
#include "model/message/messagedisplay.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/anim/partanime.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>
#include <set>
#include <stdexcept>

// The one live panel: the constructor sets it and refuses to make a second, the destructor clears
// it.
celllistWidget* celllistWidget::m_pForm = nullptr;

namespace {

KvProject* project() { return gController.getProject(); }

void enable(const char* name, bool on) { KvGUI::SetCommandEnabled(name, on); }

// Asks a yes/no question with Yes as the default button. Whatever result is not Yes counts as a
// refusal.
bool yes(const char* message)
{
    return KvShowMessageDirect_(message, KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
                                KvMsgDlgBtn_Yes) == KvQueryResult_Yes;
}

// Does nothing with the object; it fills the callback argument of the tag undo creators in
// SelectCellTag and ClearCellTag.
void noChange(KvObject*) {}

QColor qcolor(const KvTColor<unsigned char>& c) { return QColor(c.r, c.g, c.b, c.a); }

// The square of an entry's tool, which shows in the entry's top-left corner under the pointer.
constexpr int kToolSide = 24;

} // namespace

// ---- entries

CellListItem::CellListItem(QListWidget* list) : KvSimpleListWidget::Item(nullptr)
{
    // The entry's own tool, pinned to the top-left corner. A click on it comes back through
    // toolTriggered and applies the cell, and the tag chips are painted to the right of its
    // square.
    tool = getTool(0);
    tool->setFixedPoint(QPoint(0, 0));
    tool->setFixedSize(QSize(kToolSide, kToolSide));
    // A double click opens the cell editor, so it must not start a text edit as well. Renaming
    // begins through beginItemEdit instead, from the rename key or the RenameCell command.
    setEditType(EditOnDoubleClick, false);
    // Dropping before or after an entry reorders the cells, dropping onto it merges them;
    // onDropped tells the cases apart by the highlight.
    setDropType(DropBefore, true);
    setDropType(DropAfter, true);
    setDropType(DropOntoCopy, true);
    setTextLength(128);
    // A negative height leaves the size hint unset. With 64, an entry is 64 by 64 in icon mode and
    // gets the hint (0, 64) in list mode. refreshItemHeight applies the same rule to existing
    // entries, so the two must stay in step.
    const int h = KvOption::getInstance()->cellListViewSettings.itemHeight;
    if (h >= 0)
        setSizeHint(KvOption::getInstance()->cellListViewSettings.viewMode ? QSize(h, h)
                                                                           : QSize(0, h));
    // Set up before it joins the list, so the list lays it out once.
    if (list)
        list->addItem(this);
}

// Ties the entry to a cell and takes over its name; a null cell gives an empty name. Calling it
// again with the same cell re-reads the name, which UpdateCell and onNameChanged rely on.
void CellListItem::setCell(KvCell* c)
{
    cell = c;
    const QString name = c ? QString::fromStdString(c->name()) : QString();
    if (getText()) {
        getText()->setText(name);
        // The name is drawn by drawBackGround.
        getText()->setDisp(QStringLiteral(" "));
    }
}

QString CellListItem::getMimeType() { return KvMimeType::Cell; }

QByteArray CellListItem::getMimeData()
{
    return KvDragPayload::cell(cell, this);
}

// Only the type is tested, not the bytes. Which cells move is read from the list's selection in
// onDropped.
bool CellListItem::isSupportedMimeData(const QString& mime, const QByteArray&)
{
    return mime == KvMimeType::Cell;
}

// The pivot is a fraction of the image size measured from its centre, with y pointing up, while
// the result counts pixels from the top-left corner. For a thumb of 100 by 60, pivot (0, 0) gives
// (50, 30) and pivot (0.5, 0.5) gives (100, 0). It uses the thumb that updateThumb made last.
QPoint CellListItem::getHotSpot()
{
    if (!cell)
        return KvSimpleListWidget::Item::getHotSpot();
    const double w = thumb_.width(), h = thumb_.height();
    return QPoint(static_cast<int>(cell->pivot.x * w + 0.5 * w),
                  static_cast<int>(0.5 * h - cell->pivot.y * h));
}

// Gives the picture as it should be seen, or a null image when there is no cell or no bitmap
// content. It runs at each paint of the entry, including the turn of a rotated cell.
QImage CellListItem::cellImage() const
{
    if (!cell)
        return {};
    KvBitmap* bitmap = cell->updateBitmap();
    if (!bitmap || !bitmap->image || bitmap->image->isNull())
        return {};
    if (!cell->rotated)
        return *bitmap->image;
    // A quarter turn counter-clockwise, which swaps the sides: a 40 by 20 bitmap becomes 20 by 40.
    // Sizes must therefore be taken from the returned image, not from the bitmap.
    return bitmap->image->transformed(QTransform().rotate(-90));
}

QSize CellListItem::fittedSize(const QSize& image, const QSize& entry) const
{
    return KvFitWithin(image, entry);
}

// The thumb is fitted to the entry's rectangle in the list, so an entry that has not joined a list
// keeps the thumb it had.
void CellListItem::updateThumb()
{
    QListWidget* list = listWidget();
    if (!list)
        return;
    const QImage image = cellImage();
    const QSize size = fittedSize(image.size(), list->visualItemRect(this).size());
    thumb_ = KvThumbPixmap(image, size, QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

// Paints in three layers, image, name and tag chips, where a later one covers an earlier one.
// Font, pen, clip and hints are changed on the way, and the save and restore around them keep
// those changes from the caller's painter.
bool CellListItem::drawBackGround(QPainter* painter, const QStyleOptionViewItem& option,
                                  const Item*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    // 1. the image, centred
    const QImage image = cellImage();
    KvDrawCentred(painter, r, image, fittedSize(image.size(), r.size()));
    // 2. the name, outlined, at the bottom right
    QFont bold = painter->font();
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    // The mesh mark is added to the painted text only; the entry's text stays equal to the cell's
    // name, which onNameChanged compares.
    QString text = getText() ? getText()->getText() : QString();
    if (cell && cell->ismesh)
        text += QString::fromStdString(KvGUIStringArgs("CellListIsMesh"));
    // An entry can reach beyond the visible part of the list, so the name is aligned to whichever
    // edge comes first. With an entry ending at 299, a list ending at 280 and a scroll bar 16
    // wide, the limit is 264 and the name ends left of that.
    int right = r.right();
    if (QListWidget* list = listWidget()) {
        int limit = list->contentsRect().right();
        if (list->verticalScrollBar()->isVisible())
            limit -= list->verticalScrollBar()->width();
        right = std::min(right, limit);
    }
    const QFontMetrics metrics(bold);
    const int tw = metrics.horizontalAdvance(text), th = metrics.height();
    // The ratio is cut to a whole number, so 1.5 counts as 1 and the right margin stays 4; at 2 it
    // becomes 8. The bottom margin is not scaled.
    const int ratio = static_cast<int>(painter->device()->devicePixelRatioF());
    const int x = right - tw - 4 * ratio, y = r.bottom() - th - 4;
    // A name wider than the entry starts to the left of it, so the clip cuts off its beginning and
    // keeps its end, where the mesh mark is. The clip stays on for the chips too: rows that run
    // past the bottom of the entry are cut.
    painter->setClipRect(r);
    KvDrawOutlinedText(painter, QRect(x, y, tw, th), text, QColor(0, 0, 0, 0xaa));
    // 3. one chip per tag, flowing from the top-left corner past the tool's square, which
    // would cover the first chip's words under the pointer
    if (cell && !cell->tags().empty()) {
        QFont chipFont = painter->font();
        chipFont.setWeight(QFont::Normal);
        chipFont.setPixelSize(KvOption::getInstance()->intValue("cellList.cellTagFontSize"));
        painter->setFont(chipFont);
        const QFontMetrics chipMetrics(chipFont);
        const int left = r.left() + kToolSide;
        int cx = left, cy = r.top();
        for (const std::string& name : cell->tags()) {
            // Blue with white text serves a tag that the project's list does not hold, so the chip
            // still appears; the log line is then written at each paint.
            QColor chip(0, 0, 0xff), ink(Qt::white);
            if (KvTag* tag = project() ? project()->cellTagNamed(name) : nullptr) {
                chip = qcolor(tag->color);
                ink = qcolor(tag->textColor());
            } else {
                KvLog(WRN, "Not found tag named %s in cell tag list.", name.c_str());
            }
            const QString label = QString::fromStdString(name);
            // The 4 extra pixels are a margin of 2 on each side, which the text rectangle below
            // takes off again.
            const int cw = chipMetrics.horizontalAdvance(label) + 4;
            const int ch = chipMetrics.height() + 4;
            // QRect::right() is the last pixel inside, hence the + 1. In an entry from 0 with
            // width 100 the chips start at 24: one of 50 ends at 74, and a next one of 40 would
            // end at 114, so it moves to a new row. A chip that is first in its row never wraps,
            // since one wider than the entry would only leave an empty row.
            if (cx != left && r.right() + 1 < cx + cw) {
                cx = left;
                cy += ch;
            }
            painter->setPen(chip);
            painter->setBrush(chip);
            painter->drawRoundedRect(QRect(cx, cy, cw, ch), 4, 4);
            painter->setPen(ink);
            painter->drawText(QRect(cx + 2, cy + 2, cw - 4, ch - 4), Qt::AlignLeft | Qt::AlignTop,
                              label);
            cx += cw;
        }
    }
    painter->restore();
    return true;
}

// ---- panel

celllistWidget::celllistWidget(QWidget* parent) : QWidget(parent)
{
    // Other code reaches the panel through the one static pointer, so a second panel is refused
    // before it has built anything.
    if (m_pForm)
        throw std::logic_error("celllistWidget exists already");
    setObjectName(QStringLiteral("celllist"));
    setWindowTitle(QString::fromStdString(KvGUIStringArgs("ObjectList")));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);

    m_tagBar = new QWidget(this);
    m_tagBar->setObjectName(QStringLiteral("TagBarLayout"));
    auto* bar = KvNewBarRow(m_tagBar, QStringLiteral("horizontalLayout"), 4);
    m_tagLabel = new QLabel(QString::fromStdString(KvGUIStringArgs("Tag")), m_tagBar);
    m_tagLabel->setObjectName(QStringLiteral("Tag_Label"));
    bar->addWidget(m_tagLabel);
    m_tagFilter = new QComboBox(m_tagBar);
    m_tagFilter->setObjectName(QStringLiteral("TagFilter_ComboBox"));
    m_tagFilter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bar->addWidget(m_tagFilter);
    auto* toolBar = new QWidget(m_tagBar);
    toolBar->setObjectName(QStringLiteral("ToolBarLayout"));
    auto* toolLayout = KvNewBarRow(toolBar, QStringLiteral("horizontalLayout_3"), 2);
    m_toolBox = new KvFlowBox(toolBar);
    m_toolBox->setObjectName(QStringLiteral("ToolWidgetMiscLayout"));
    toolLayout->addWidget(m_toolBox);
    toolLayout->addStretch(1);
    bar->addWidget(toolBar);
    layout->addWidget(m_tagBar);

    // Several entries can be selected at once, and most commands act on that whole selection
    // rather than on the current entry.
    m_list = KvNewImageListBox(this, QAbstractItemView::ExtendedSelection);
    m_list->setResizeMode(QListView::Adjust);
    layout->addWidget(m_list);
    createToolIcon();
    // Puts in the two fixed rows, no filter and no tags, before the combo's signal is connected.
    // The tags themselves arrive with a later call that passes a list.
    updateTagFilter(nullptr);

    connect(m_list, &KvSimpleListWidget::itemDropped, this, &celllistWidget::on_itemDropped);
    connect(m_list, &KvSimpleListWidget::textChanged, this, &celllistWidget::on_textChanged);
    connect(m_list, &KvSimpleListWidget::toolTriggered, this, &celllistWidget::on_toolTriggered);
    connect(m_tagFilter, &QComboBox::currentIndexChanged, this,
            &celllistWidget::on_TagFilter_ComboBox_currentIndexChanged);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            &celllistWidget::on_ListBox_customContextMenuRequested);
    // Current entry and selection are reported separately. Both handlers are needed, because a
    // Ctrl or Shift click can change the one without the other.
    connect(m_list, &QListWidget::currentItemChanged, this,
            &celllistWidget::on_ListBox_currentItemChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            &celllistWidget::on_ListBox_itemDoubleClicked);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            &celllistWidget::on_ListBox_itemSelectionChanged);

    toolWidget = new KvFloatingToolWidget(m_list);
    toolWidget->setCaption(QString());
    // The buttons in display order; a row with a null command stands for a separator.
    const struct {
        const char* icon;
        const char* command;
        bool checkable;
    } buttons[] = {{":/CellListUI/ToolBar24_06", "SelectCellTag", false},
                   {nullptr, nullptr, false},
                   {":/CellListUI/ToolBar24_03", "SortCellList", false},
                   {nullptr, nullptr, false},
                   {":/LayoutUI/ItemHeightChange", "ClChangeItemHeight", false},
                   {":/CellListUI/ToolBar24_02", "ClChangeViewMode", true}};
    for (const auto& b : buttons) {
        if (!b.command) {
            toolWidget->addSeparator();
            continue;
        }
        KvToolButton* button = toolWidget->addButton();
        button->setIcon(KvResourceIcon(QString::fromLatin1(b.icon)));
        button->setCheckable(b.checkable);
        button->setCommand(QString::fromLatin1(b.command), QStringLiteral("CellList"));
    }
    // Enabled once here, and this panel does not disable them again. Their methods therefore check
    // for themselves that a project, a map or a selection exists.
    for (const char* name : {"DuplicateCell", "SelectUnreferencedCells",
                             "SelectPartsReferringToActiveCell", "SelectCellTag", "ClearCellTag",
                             "OpenCellTagOrganizer"})
        enable(name, true);
    // Sets the check mark of ClChangeViewMode and the layout from the saved option, so the list
    // starts in the mode the user last chose.
    refreshViewMode();
    toolWidget->setExpandTarget(m_toolBox, 1);
    toolWidget->setExpand(true);
    toolWidget->setFixed(true);

    // Keys on the focused list run the global bindings, then the cell list's, aliased by this
    // panel.
    gKeyBindController.addHandler(m_list, QList<QString>{QString(), QStringLiteral("CellList")});
    m_list->installEventFilter(this);

    m_pForm = this;
    setObjectName(QStringLiteral("CellList"));
    shownCellMap = nullptr;
    activeCell = nullptr;
    rebuildPending = false;
}

celllistWidget::~celllistWidget()
{
    // The member is already null while the tool widget is being destroyed.
    delete std::exchange(toolWidget, nullptr);
    if (m_pForm == this)
        m_pForm = nullptr;
}

// Loads the icon once; Rebuild gives the same one to the tool of each entry.
void celllistWidget::createToolIcon()
{
    if (toolIcon.isNull())
        toolIcon = KvResourceIcon(QStringLiteral(":FCI/TreeIcon2"));
}

// Searches the shown entries one by one. The result is null for a cell that the tag filter hides
// or that belongs to another map. The cast, here and in the other loops, relies on the list
// holding nothing but CellListItem entries.
CellListItem* celllistWidget::itemOf(const KvCell* cell) const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* item = static_cast<CellListItem*>(m_list->item(i)); item->cell == cell)
            return item;
    return nullptr;
}

CellListItem* celllistWidget::currentEntry() const
{
    return static_cast<CellListItem*>(m_list->currentItem());
}

// Row 0, or a combo without a current row, lets each cell through. Row 1 needs its text to match
// as well and lets through cells without tags. Row and text are tested together so that a project
// tag which happens to bear the same words, further down, is still looked up as a tag.
bool celllistWidget::passesTagFilter(const KvCell* cell) const
{
    const QString text = m_tagFilter->currentText();
    const int row = m_tagFilter->currentIndex();
    if (row <= 0 && text.isEmpty())
        return true;
    if (row == 1 && text == QString::fromStdString(KvGUIStringArgs("NoTags")))
        return cell->tags().empty();
    return cell->hasTag(text.toStdString());
}

// Empties the list and fills it again from the map. Afterwards no entry is current and activeCell
// is null, so a caller that wants a current cell has to set it again through SetCurrentCell.
void celllistWidget::Rebuild(KvCellMap* map)
{
    // While setCellSelection walks the entries, a rebuild would delete them under its loop.
    if (selectionSyncSuspended)
        return;
    KvProject* p = project();
    bool restoreScroll = false;
    int scroll = 0;
    {
        // Clearing the list would otherwise announce a changed current entry and selection, and
        // the controller would lose its own.
        const QSignalBlocker block(m_list);
        m_list->setEnabled(map != nullptr);
        m_tagBar->setEnabled(map != nullptr);
        // Read before the clear, which resets the bar. The test for restoring it likewise has to
        // come before activeCell and shownCellMap are overwritten.
        scroll = m_list->verticalScrollBar()->value();
        m_list->clear();
        // The scroll position is kept only when the same map is shown again and the active cell is
        // still the project's current one, as after a change of the filter. Another map starts at
        // the top.
        restoreScroll = map && map == shownCellMap && activeCell && p &&
                        activeCell == p->currentCell();
        activeCell = nullptr;
        shownCellMap = map;
        m_list->verticalScrollBar()->setValue(0);
    }
    if (!p) {
        for (const char* name : {"DeleteCell", "AddCellBookmarkFromCurrent", "AddCell",
                                 "SortCellList"})
            enable(name, false);
        return;
    }
    enable("SortCellList", true);
    enable("ListModeToggle", !p->settings().strictVer4);
    if (map) {
        // A second blocker, since the first ended with its scope. Updates are held back too, so
        // the list paints once and not for each added entry.
        const QSignalBlocker block(m_list);
        m_list->setUpdatesEnabled(false);
        std::vector<KvCell*> shown;
        shown.reserve(map->getCellList().size());
        for (KvCell* cell : map->getCellList())
            if (passesTagFilter(cell))
                shown.push_back(cell);
        // The entries first, in the memory the old ones left, then every picture in one run:
        // the entries' small allocations then do not break up the pictures' memory.
        for (KvCell* cell : shown) {
            auto* item = new CellListItem(m_list);
            if (item->getText())
                item->getText()->setFont(font());
            item->setCell(cell);
            item->tool->setIcon(toolIcon);
        }
        for (KvCell* cell : shown)
            cell->updateBitmap();
        m_list->setUpdatesEnabled(true);
    }
    enable("AddCell", true);
    m_list->setEnabled(true);
    m_tagBar->setEnabled(true);
    // These commands need a current cell, and the fresh list has none. SetCurrentCell and
    // SetActiveItem turn them on again.
    for (const char* name : {"DeleteCell", "AddCellBookmarkFromCurrent", "RenameCell",
                             "RenameCellFormat"})
        enable(name, false);
    if (restoreScroll) {
        // The new entries are laid out first, or the bar has no range to keep the value in.
        m_list->doItemsLayout();
        m_list->verticalScrollBar()->setValue(scroll);
    }
    KvAnimation* anime = p->currentAnimation();
    enable("LoToggleSetupMode", anime && !anime->isSetup);
}

// Puts off a rebuild while a setup animation is current. Going from a normal animation to a setup
// one only sets the flag; the next change to a normal animation, or to none, rebuilds once,
// however many setup animations came between.
void celllistWidget::CurrentAnimationChange()
{
    KvProject* p = project();
    if (!p)
        return;
    KvAnimation* anime = p->currentAnimation();
    if (anime && anime->isSetup) {
        rebuildPending = true;
        return;
    }
    if (rebuildPending)
        Rebuild(p->currentCellMap());
    rebuildPending = false;
}

// Runs with signals blocked, so the controller does not hear of it; callers set a new selection or
// current cell themselves.
void celllistWidget::clearSelection()
{
    const QSignalBlocker block(m_list);
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
}

// Makes a cell current in the list without reporting back to the controller. Null disables the
// cell editor. A cell without an entry, such as one hidden by the tag filter, leaves activeCell
// and the commands as they were.
void celllistWidget::SetCurrentCell(KvCell* cell, bool clearSelectionFirst)
{
    if (clearSelectionFirst)
        clearSelection();
    if (!cell) {
        KvGetCellDialogs().setCellEditorEnabled(false);
        activeCell = nullptr;
        return;
    }
    CellListItem* item = itemOf(cell);
    if (!item)
        return;
    activeCell = cell;
    // An entry the user just made current is left alone: scrolling under a click in
    // progress would move its selection onto another entry.
    if (m_list->currentItem() != item) {
        const QSignalBlocker block(m_list);
        // NoUpdate moves only the current entry and keeps a selection of several cells;
        // ClearAndSelect makes the cell the single selected one.
        m_list->setCurrentItem(item, clearSelectionFirst ? QItemSelectionModel::ClearAndSelect
                                                         : QItemSelectionModel::NoUpdate);
        m_list->scrollToItem(item);
    }
    for (const char* name : {"DeleteCell", "AddCellBookmarkFromCurrent", "RenameCell",
                             "RenameCellFormat"})
        enable(name, true);
    // An open editor follows the current cell. EditCell may then ask its question about a bound
    // cell merely because another entry was chosen.
    if (KvGetCellDialogs().cellEditorVisible())
        EditCell();
}

// The way from the list to the controller: the commands are switched, the cell is remembered and
// the controller is told. A null entry only disables the commands and forgets the cell, and the
// controller is not called.
void celllistWidget::SetActiveItem(QListWidgetItem* item, bool clearSelectionFirst)
{
    for (const char* name : {"DeleteCell", "AddCellBookmarkFromCurrent", "RenameCell",
                             "RenameCellFormat"})
        enable(name, item != nullptr);
    if (!item) {
        activeCell = nullptr;
        return;
    }
    activeCell = static_cast<CellListItem*>(item)->cell;
    gController.SetCurrentCell(activeCell, clearSelectionFirst, true, true);
    // A click changes the current entry and the selection together; the view follows both.
    onChangeSelection();
}

// Renews bitmap and name of the entries that show this cell and then repaints once. For a cell
// that is not listed nothing happens, not even the bitmap is renewed.
void celllistWidget::UpdateCell(KvCell* cell, bool)
{
    bool matched = false;
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = static_cast<CellListItem*>(m_list->item(i));
        if (item->cell != cell)
            continue;
        cell->updateBitmap();
        item->setCell(cell);
        matched = true;
    }
    if (matched)
        m_list->viewport()->update();
}

// The cells come in list order, not in the order they were clicked. DuplicateCell,
// RenameCellFormat and the drop depend on that order. Cells hidden by the tag filter have no entry
// and so are never part of it.
std::vector<KvCell*> celllistWidget::selectedCells() const
{
    std::vector<KvCell*> out;
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = static_cast<CellListItem*>(m_list->item(i));
        if (item->isSelected() && item->cell)
            out.push_back(item->cell);
    }
    return out;
}

void celllistWidget::setCellSelection(const std::vector<KvCell*>& cells)
{
    // Each setSelected below raises itemSelectionChanged. The flag makes onChangeSelection ignore
    // these, or the controller would be sent half-finished selections.
    selectionSyncSuspended = true;
    const std::set<KvCell*> wanted(cells.begin(), cells.end());
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = static_cast<CellListItem*>(m_list->item(i));
        // Only entries whose state differs are touched, and cells without an entry are ignored.
        const bool on = wanted.count(item->cell) != 0;
        if (item->isSelected() != on)
            item->setSelected(on);
    }
    selectionSyncSuspended = false;
}

void celllistWidget::onChangeSelection()
{
    if (selectionSyncSuspended)
        return;
    std::vector<KvCell*> cells = selectedCells();
    gController.SetCellSelection(cells);
}

void celllistWidget::on_ListBox_itemSelectionChanged() { onChangeSelection(); }

void celllistWidget::on_ListBox_currentItemChanged(QListWidgetItem* current, QListWidgetItem*)
{
    // Null comes when the list loses its current entry; the active cell is then left alone. False
    // keeps the selection, so that extending it with Ctrl or Shift works.
    if (current)
        SetActiveItem(current, false);
}

void celllistWidget::on_ListBox_itemDoubleClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    // Playback is stopped before the editor opens. The entry is made active first because EditCell
    // works on the project's current cell and the list's current entry.
    if (KvAnimeController* player = KvAnimeController::instance())
        player->stop();
    SetActiveItem(item, false);
    EditCell();
}

void celllistWidget::updateTagFilter(const std::vector<KvTag>* tags)
{
    const QString text = m_tagFilter->currentText();
    const int row = m_tagFilter->currentIndex();
    // The order of the first two rows is fixed, as passesTagFilter tests for row 0 and row 1. With
    // null tags the filter has just these two.
    auto* model = new QStandardItemModel(m_tagFilter);
    model->appendRow(new QStandardItem(QString()));
    model->appendRow(new QStandardItem(QString::fromStdString(KvGUIStringArgs("NoTags"))));
    if (!text.isEmpty() || row > 0)
        Rebuild(shownCellMap);
    if (tags) {
        for (const KvTag& tag : *tags) {
            QPixmap swatch(16, 16);
            swatch.fill(Qt::transparent);
            swatch.fill(qcolor(tag.color));
            model->appendRow(new QStandardItem(QIcon(swatch), QString::fromStdString(tag.name)));
        }
    }
    {
        // The combo deletes the model it owned.
        const QSignalBlocker block(m_tagFilter);
        // With signals blocked the change handler does not run, which is why the style sheet of
        // the former tag is cleared by hand below.
        m_tagFilter->setModel(model);
        m_tagFilter->setCurrentIndex(0);
    }
    m_tagFilter->setStyleSheet(QString());
}

std::string celllistWidget::tagFilter() const { return m_tagFilter->currentText().toStdString(); }
QString celllistWidget::getTagFilterText() const { return m_tagFilter->currentText(); }
int celllistWidget::getTagFilterIndex() const { return m_tagFilter->currentIndex(); }

// A packed map takes no new cells: CreateCell returns at once for it. Without a project or a map
// the answer is false.
bool celllistWidget::isCellmapLocked() const
{
    KvProject* p = project();
    return p && p->currentCellMap() && p->currentCellMap()->isPacked();
}

// Paints the combo in the colours of the chosen tag and fills the list anew. A row that names no
// tag, such as the empty first one, gives an empty sheet and so the normal look.
void celllistWidget::on_TagFilter_ComboBox_currentIndexChanged(int row)
{
    QString sheet;
    if (row >= 0 && project()) {
        const std::string name = m_tagFilter->itemText(row).toStdString();
        for (const KvTag& tag : project()->settings().cellTags) {
            if (tag.name != name)
                continue;
            const KvTColor<unsigned char> ink = tag.textColor();
            // Each channel becomes two hex digits, so (255, 128, 0) is written #ff8000. Alpha is
            // left out.
            sheet = QString::asprintf("QComboBox { background-color: #%02x%02x%02x; color: "
                                      "#%02x%02x%02x }",
                                      tag.color.r, tag.color.g, tag.color.b, ink.r, ink.g, ink.b);
            break;
        }
    }
    m_tagFilter->setStyleSheet(sheet);
    Rebuild(shownCellMap);
}

// Brings check mark, list and entry sizes in line with the option. Icon mode flows left to right
// and wraps; list mode is a single column. Any movement but Static lets entries be dragged, which
// reordering and merging need.
void celllistWidget::refreshViewMode()
{
    const bool icons = KvOption::getInstance()->cellListViewSettings.viewMode;
    KvGUI::SetCommandChecked("ClChangeViewMode", icons);
    m_list->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
    m_list->setFlow(icons ? QListView::LeftToRight : QListView::TopToBottom);
    m_list->setWrapping(icons);
    m_list->setSelectionRectVisible(false);
    m_list->setMovement(QListView::Snap);
    refreshItemHeight();
}

// With a height of -1 the grid size and the hints are invalid sizes, which Qt takes as not set, so
// the entries get their natural size. The layout is redone at once, for use while the height
// slider moves.
void celllistWidget::refreshItemHeight()
{
    const int h = KvOption::getInstance()->cellListViewSettings.itemHeight;
    const bool icons = KvOption::getInstance()->cellListViewSettings.viewMode;
    m_list->setGridSize(icons ? QSize(h, h) : QSize());
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(h < 0 ? QSize() : icons ? QSize(h, h) : QSize(0, h));
    m_list->doItemsLayout();
}

// Translates a key command for this panel. Delete becomes DeleteCell with or without a panel name.
// Cut, Copy and Paste come back empty, as does another command that arrives without a panel name.
// With a panel name, a command such as EditCell passes unchanged.
QString celllistWidget::adjustAlias(const QString& command, const QString& panelName) const
{
    const bool generic = command == QLatin1String("Cut") || command == QLatin1String("Copy") ||
                         command == QLatin1String("Paste") || command == QLatin1String("Delete");
    if (panelName.isEmpty() && !generic)
        return QString();
    if (command == QLatin1String("Delete"))
        return QStringLiteral("DeleteCell");
    if (generic)
        return QString();
    return command;
}

bool celllistWidget::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        // The answer is written into the event itself, where the sender reads it after the event
        // returns.
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

// Alias requests reach the focused list, not this panel, so they are caught here and sent through
// event().
bool celllistWidget::eventFilter(QObject* watched, QEvent* e)
{
    // The list's key bindings ask this panel for its aliases.
    if (watched == m_list && e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType)
        return event(e);
    return QWidget::eventFilter(watched, e);
}

void celllistWidget::keyPressEvent(QKeyEvent* e)
{
    // The rename key is used up here even when there is no current entry to edit.
    if (KvKeyBindController::isNativeRenameKey(static_cast<Qt::Key>(e->key()), e->modifiers())) {
        if (CellListItem* item = currentEntry())
            m_list->beginItemEdit(item);
        return;
    }
    QWidget::keyPressEvent(e);
}

void celllistWidget::showEvent(QShowEvent* e)
{
    KvGUI::SetCommandChecked("ShowObjectList", true);
    QWidget::showEvent(e);
}

void celllistWidget::hideEvent(QHideEvent* e)
{
    KvGUI::SetCommandChecked("ShowObjectList", false);
    QWidget::hideEvent(e);
}

void celllistWidget::on_textChanged(QListWidgetItem* item, const QString& text)
{
    onNameChanged(item, text);
}

// Renames the cell through the model controller, and only when the text really differs, so that
// leaving the edit field unchanged makes no rename.
void celllistWidget::onNameChanged(QListWidgetItem* entry, const QString& text)
{
    auto* item = static_cast<CellListItem*>(entry);
    if (!item || !item->cell)
        return;
    if (text.toStdString() != item->cell->name())
        gModelController.RenameObjectName(item->cell, text.toStdString(), nullptr);
    // The cell's name is what counts. If "b" was typed but the cell is still called "a" after the
    // call, the entry goes back to "a".
    if (item->getText() && item->getText()->getText().toStdString() != item->cell->name())
        item->setCell(item->cell);
}

void celllistWidget::on_toolTriggered(QListWidgetItem* item, int)
{
    if (auto* entry = static_cast<CellListItem*>(item); entry && entry->cell)
        ApplyCell(entry->cell);
}

void celllistWidget::on_itemDropped(const QList<QListWidgetItem*>&, QListWidgetItem*& target,
                                    Qt::DropAction, const QPoint&, Qt::KeyboardModifiers)
{
    // The drop is dealt with completely here. The target is a reference to the sender's pointer,
    // so setting it to null afterwards is seen by the list that sent the signal.
    onDropped(m_list, target);
    target = nullptr;
}

// Moves the selected cells in front of a cell, or merges them into the target when dropped onto
// it. The place is worked out as a cell, not as a row, because rows shift once the model changes.
void celllistWidget::onDropped(QWidget*, QListWidgetItem* entry)
{
    auto* target = static_cast<CellListItem*>(entry);
    if (!target || !target->cell)
        return;
    const KvSimpleRow::HighlightType highlight = target->getHighlightType();
    // Dropping after row 3 gives row 4, before row 3 gives row 3. The search then starts at that
    // row and skips the moved cells, which cannot mark their own place. If only moved cells
    // follow, before stays null.
    const int insertRow = m_list->row(target) + (highlight == KvSimpleRow::HighlightAfter ? 1 : 0);
    const std::vector<KvCell*> moved = selectedCells();
    if (moved.empty())
        return;
    const std::set<KvCell*> movedSet(moved.begin(), moved.end());
    KvCell* before = nullptr;
    for (int i = insertRow; i < m_list->count() && !before; ++i)
        if (KvCell* c = static_cast<CellListItem*>(m_list->item(i))->cell; !movedSet.count(c))
            before = c;
    if (highlight == KvSimpleRow::HighlightOnto) {
        MergeCells(target->cell);
    } else {
        std::list<KvCell*> cells(moved.begin(), moved.end());
        gModelController.MoveCellIndexTo(cells, before, nullptr);
    }
    // Entries are looked up again by cell instead of using the old pointers, since the list may
    // have changed in between. The moved cells serve only for comparing addresses, so cells that a
    // merge removed are not touched.
    CellListItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = static_cast<CellListItem*>(m_list->item(i));
        item->onDragLeave();
        if (movedSet.count(item->cell)) {
            item->setSelected(true);
            if (!first)
                first = item;
        }
    }
    if (first)
        m_list->scrollToItem(first);
}

void celllistWidget::on_ListBox_customContextMenuRequested(const QPoint& pos)
{
    // The menu is for entries; without a current one it does not open.
    if (!m_list->currentItem())
        return;
    KvProject* p = project();
    // Both mesh switches go off first, so that at most one of them is on: the one that fits the
    // active cell.
    enable("DisenabledMeshCell", false);
    enable("EnableMeshCell", false);
    enable("EditMeshCell", false);
    enable("EditCell", true);
    const bool mesh = p && p->supportsFeature("mesh");
    if (activeCell && activeCell->ismesh)
        enable("DisenabledMeshCell", mesh);
    else
        enable("EnableMeshCell", mesh);
    enable("EditMeshCell", mesh);
    const std::vector<KvCell*> cells = selectedCells();
    // True when at least one selected cell is no mesh. AddMaskPartsWithSelectedCells skips mesh
    // cells, so a selection of meshes alone would give it nothing to do.
    bool plain = false;
    for (KvCell* c : cells)
        plain = plain || !c->ismesh;
    KvPart* part = p ? p->currentPart() : nullptr;
    enable("AddMaskPartsWithSelectedCells",
           p && p->supportsFeature("mask") && part && plain &&
               isEnablePartDropFunction(part->parentPart(), KvPartType::mask));
    enable("MergeCells", cells.size() > 1);
    // For a scrolling view the position counts from the viewport, not from the list's outer frame.
    const QPoint global = m_list->viewport()->mapToGlobal(pos);
    ShowCellListContextMenu(float(global.x()), float(global.y()));
}

void celllistWidget::ShowCellListContextMenu(float x, float y)
{
    PopupMenu menu(QStringLiteral("ObjectListContextMenu"), QString(), this);
    // Menu entries in order with their access keys; a null command is a separator.
    const struct {
        const char* command;
        const char* accel;
    } entries[] = {{"EditCell", "E"},
                   {"AddCell", "A"},
                   {"DuplicateCell", "V"},
                   {"DeleteCell", "D"},
                   {nullptr, nullptr},
                   {"AddCellBookmarkFromCurrent", "B"},
                   {nullptr, nullptr},
                   {"AddMaskPartsWithSelectedCells", "M"},
                   {nullptr, nullptr},
                   {"EditMeshCell", "W"},
                   {"DisenabledMeshCell", "F"},
                   {nullptr, nullptr},
                   {"SelectUnreferencedCells", "U"},
                   {"SelectPartsReferringToActiveCell", "P"},
                   {nullptr, nullptr},
                   {"SelectCellTag", "T"},
                   {"ClearCellTag", "C"},
                   {"OpenCellTagOrganizer", "O"},
                   {nullptr, nullptr},
                   {"MergeCells", "R"},
                   {nullptr, nullptr},
                   {"RenameCell", "N"},
                   {"RenameCellFormat", "L"},
                   {nullptr, nullptr},
                   {"SortCellList", "S"}};
    for (const auto& e : entries) {
        if (!e.command) {
            menu.addSeparator();
            continue;
        }
        const QString command = QString::fromLatin1(e.command);
        // The reverse of adjustAlias, which turns Delete into DeleteCell for this panel: the menu
        // passes the general name, under which the key is bound.
        const QString accel =
            command == QLatin1String("DeleteCell") ? QStringLiteral("Delete") : command;
        menu.addAction(command, accel, QStringLiteral("CellList"), QString::fromLatin1(e.accel),
                       false);
    }
    menu.setPosition(QPoint(int(x), int(y)));
    menu.exec(QPoint(int(x), int(y)));
}

// ---- commands

void celllistWidget::EditCell()
{
    // Opens the cell editor on the list's current entry, provided the project has a current cell.
    // A bound cell asks first; any answer but Yes disables the editor rather than leaving it on
    // the cell it showed before.
    KvProject* p = project();
    if (!p || !p->currentCell())
        return;
    CellListItem* item = currentEntry();
    if (!item || !item->cell) {
        KvGetCellDialogs().setCellEditorEnabled(false);
        return;
    }
    if (p->isCellBinded(item->cell) &&
        KvShowMessageDirect_("Message_InfoCellEdit_BindBreakWarning", KvMsgDlgType_Question,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
                             KvMsgDlgBtn_Yes) != KvQueryResult_Yes) {
        KvGetCellDialogs().setCellEditorEnabled(false);
        return;
    }
    KvGetCellDialogs().setCellEditorEnabled(true);
    KvGetCellDialogs().editCell(item->cell);
}

// The new cell takes position and size from the current one, so without a current cell nothing is
// made.
void celllistWidget::AddCell()
{
    KvProject* p = project();
    if (p && p->currentCellMap() && p->currentCell())
        CreateCell(p->currentCell()->pos, p->currentCell()->size, false, false);
}

// Makes a cell from a position and a size. A packed map or a side shorter than 1 is refused
// without a message. If both flags are set, editing wins and no rename is started.
void celllistWidget::CreateCell(const KvPoint2& position, const KvPoint2& size,
                                bool editAfterwards, bool renameAfterwards)
{
    KvProject* p = project();
    if (!p || isCellmapLocked())
        return;
    if (size.x < 1 || size.y < 1)
        return;
    KvCell templ;
    templ.pos = position;
    templ.size = size;
    KvCell* current = p->currentCell();
    // The cell after the current one is the insertion point, which puts the new cell directly
    // behind the current one.
    KvCell* before = current && current->getSrcMap() ? current->getSrcMap()->nextCell(current)
                                                     : nullptr;
    gModelController.CreateCell(&templ, nullptr, before);
    if (editAfterwards)
        EditCell();
    else if (renameAfterwards)
        if (CellListItem* item = currentEntry())
            m_list->beginItemEdit(item);
}

void celllistWidget::DuplicateCell()
{
    KvProject* p = project();
    KvCell* current = p ? p->currentCell() : nullptr;
    const std::vector<KvCell*> cells = selectedCells();
    if (!p || !p->currentCellMap() || !current || cells.empty())
        return;
    std::vector<KvCell*> copies;
    KvCell* currentCopy = nullptr;
    {
        // The copies form one undo step. The scope ends before the selection is changed below.
        KvUndoGroupScope group;
        KvCellMap* map = current->getSrcMap();
        // One insertion point, taken behind the last selected cell, serves all copies and so keeps
        // their order. With A, B, C, D and A, B selected it is C, and the result is A, B, A copy,
        // B copy, C, D.
        KvCell* before = map ? map->nextCell(cells.back()) : nullptr;
        for (KvCell* cell : cells) {
            KvCell* copy = gModelController.CreateCell(cell, nullptr, before);
            if (!copy)
                continue;
            copies.push_back(copy);
            if (cell == current)
                currentCopy = copy;
        }
    }
    setCellSelection(copies);
    if (currentCopy)
        gController.SetCurrentCell(currentCopy, false, true, true);
}

void celllistWidget::DeleteCell()
{
    KvProject* p = project();
    if (!p || !p->currentCellMap())
        return;
    KvUndoGroupScope group;
    // selectedCells returns a list of its own, so deleting entries does not disturb the loop. The
    // question comes only when the check fails, separately for each such cell, and a No spares
    // that cell alone.
    for (KvCell* cell : selectedCells()) {
        const bool allowed = cell->ismesh ? p->chackCellDisenabledMesh(cell) ||
                                                yes("Message_InfoDeleteMeshCell")
                                          : p->chackDeleteUseCell(cell) ||
                                                yes("Message_QueryDeleteUsingCell");
        if (allowed)
            gModelController.DeleteCell(cell, nullptr, nullptr);
    }
}

void celllistWidget::RenameCell()
{
    if (CellListItem* item = currentEntry())
        m_list->beginItemEdit(item);
}

void celllistWidget::RenameCellFormat()
{
    KvProject* p = project();
    const std::vector<KvCell*> cells = selectedCells();
    if (!p || !currentEntry() || cells.empty())
        return;
    // The limits keep each index within 6 digits. For 12 cells at least 2 digits are asked for,
    // and the first index may be at most 999988, so that the last one is 999999.
    KvIndexedNameRequest request;
    if (KvCellMap* map = p->currentCellMap())
        request.baseName = map->name();
    request.count = static_cast<int>(cells.size());
    request.minDigits = static_cast<int>(std::to_string(cells.size()).size());
    request.maxDigits = 6;
    request.minFirstIndex = 0;
    request.maxFirstIndex = 1000000 - request.count;
    // A cancelled dialog, or a number of names that does not match the cells, changes nothing.
    // Names are given out in list order.
    if (!KvGetCellDialogs().askIndexedNames(request) ||
        request.names.size() != cells.size())
        return;
    KvUndoGroupScope group;
    // Each cell becomes the project's current one while it is renamed, so the former one is kept
    // and put back at the end.
    KvCell* kept = p->currentCell();
    for (size_t i = 0; i < cells.size(); ++i) {
        p->setCurrentCell(cells[i]);
        gModelController.RenameObjectName(cells[i], request.names[i], nullptr);
    }
    p->setCurrentCell(kept);
}

// Merges the selected cells into the target, or into the current cell when the target is null, as
// runOperation calls it. The target itself is left out of the cells to be merged.
void celllistWidget::MergeCells(KvCell* target)
{
    KvProject* p = project();
    if (!p || !p->currentCellMap())
        return;
    if (!target)
        target = p->currentCell();
    if (!target)
        return;
    // Unlike DeleteCell, each of the two questions is put at most once. Its answer then holds for
    // the remaining cells of that kind, which are no longer checked.
    bool meshAsked = false, meshYes = true, useAsked = false, useYes = true;
    std::vector<KvCell*> collected;
    for (KvCell* cell : selectedCells()) {
        if (cell == target)
            continue;
        bool allowed;
        if (cell->ismesh) {
            if (meshAsked)
                allowed = meshYes;
            else if (p->chackCellDisenabledMesh(cell))
                allowed = true;
            else {
                meshAsked = true;
                allowed = meshYes = yes("Message_InfoDeleteMeshCell");
            }
        } else {
            if (useAsked)
                allowed = useYes;
            else if (p->chackDeleteUseCell(cell))
                allowed = true;
            else {
                useAsked = true;
                allowed = useYes = yes("Message_QueryDeleteUsingCell");
            }
        }
        if (allowed)
            collected.push_back(cell);
    }
    if (!collected.empty())
        gModelController.MergeCells(target, collected);
}

void celllistWidget::AddMaskPartsWithSelectedCells()
{
    KvProject* p = project();
    KvAnimation* anime = p ? p->currentAnimation() : nullptr;
    const std::vector<KvCell*> cells = selectedCells();
    if (!p || !p->supportsFeature("mask") || !anime || cells.empty())
        return;
    KvUndoGroupScope group;
    // Each new part is placed next to the one made before it, so the parts follow the order of the
    // cells. With current part P and the cells A, mesh B and C, the sequence is P, mask_A, mask_C.
    KvPart* after = p->currentPart();
    std::list<KvPart*> created;
    KvPart* fromCurrent = nullptr;
    for (KvCell* cell : cells) {
        if (cell->ismesh)
            continue;
        KvCreatePartParams params;
        params.name = "mask_" + cell->name();
        params.type = KvPartType::mask;
        // With the placement next, this field holds the neighbour to follow, not a parent to go
        // under.
        params.parent = after;
        params.placement = KvNodeOffset::next;
        params.cell = cell;
        // No part is selected while being created; one selection step after the loop selects them
        // together, inside the same undo group.
        params.select = false;
        KvPart* part = gModelController.CreatePart(params);
        if (!part)
            continue;
        created.push_back(part);
        if (cell == p->currentCell())
            fromCurrent = part;
        after = part;
    }
    if (!created.empty())
        gModelController.performAction_(anime->pack(),
                                         gController.createAddPartsSelectionUndo(created, fromCurrent));
}

void celllistWidget::EditMeshCell()
{
    KvProject* p = project();
    KvCell* cell = p ? p->currentCell() : nullptr;
    if (!p || !p->supportsFeature("mesh") || !p->currentCellMap() || !cell)
        return;
    std::string message;
    // The check can fill in its own reason for refusing; the general message is used only when
    // that text stays empty.
    if (p->chackCellEnableMesh(cell, &message)) {
        KvGetCellDialogs().editMesh(cell);
        return;
    }
    KvShowMessageDirect_(message.empty() ? "Message_InfoCellEnableMesh" : message,
                         KvMsgDlgType_Information, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
}

void celllistWidget::DisenabledMeshCell()
{
    KvProject* p = project();
    if (!p || !p->supportsFeature("mesh") || !p->currentCellMap() || !p->currentCell())
        return;
    KvGlobalUndoGroupScope group;
    // Refused cells are skipped and reported once after the loop, so the other selected cells are
    // still changed.
    bool refused = false;
    for (KvCell* cell : selectedCells()) {
        if (p->chackCellDisenabledMesh(cell)) {
            gModelController.SetCellMeshFlag(cell, false);
            gModelController.UpdateAttibuteWindowsRequest(cell->getSrcMap());
        } else {
            refused = true;
        }
    }
    if (refused)
        KvShowMessageDirect_("Message_InfoCellDisenabledMesh", KvMsgDlgType_Information,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
}

void celllistWidget::SortCellList()
{
    KvProject* p = project();
    if (p && p->currentCellMap())
        gModelController.SortCellList(nullptr, nullptr);
}

void celllistWidget::SelectAllCells() { m_list->selectAll(); }

void celllistWidget::SelectUnreferencedCells()
{
    KvProject* p = project();
    clearSelection();
    // The effect files are searched for each cell without references from parts, and a project
    // that has no effects is spared that search.
    const bool effects = p && !p->effects().empty();
    for (int i = 0; i < m_list->count(); ++i) {
        auto* item = static_cast<CellListItem*>(m_list->item(i));
        if (!item->cell || item->cell->getPartAnimeReferences(nullptr) != 0)
            continue;
        if (effects) {
            std::vector<KvEffectFile*> users;
            gModelController.EnumerateEffectFilesReferTo(&users, item->cell);
            if (!users.empty())
                continue;
        }
        item->setSelected(true);
    }
}

void celllistWidget::SelectPartsReferringToActiveCell()
{
    KvProject* p = project();
    KvCell* cell = p ? p->currentCell() : nullptr;
    if (!cell)
        return;
    KvAnimation* anime = p->currentAnimation();
    // Parts of the current animation and of its setup animation count; uses in other animations
    // are passed over. Without a current animation the list stays empty and the message appears.
    KvAnimation* setup = anime ? anime->getMySetupAnimation() : nullptr;
    std::vector<KvPartAnime*> users;
    cell->getPartAnimeReferences(&users);
    std::list<KvPart*> parts;
    for (KvPartAnime* user : users) {
        KvAnimation* owner = user->animation();
        if (anime && (owner == anime || (setup && owner == setup)) && user->part())
            parts.push_back(user->part());
    }
    if (parts.empty()) {
        KvShowMessageDirect_("Message_InfoNoPartsReferringToActiveCellFound",
                             KvMsgDlgType_Information, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
        return;
    }
    gController.SetPartsSelection(parts, nullptr);
    // The first part found becomes the current one within the new selection.
    gController.SetCurrentPart(parts.front(), -1, false);
}

void celllistWidget::SelectCellTag()
{
    KvProject* p = project();
    if (!p || !p->currentCellMap() || p->currentCellMap()->getCellList().empty())
        return;
    KvCellTagEditParams params;
    params.caption = KvGUIStringArgs("CellTagSelector_Caption");
    params.tags = p->settings().cellTags;
    for (KvCell* cell : selectedCells())
        params.targets.push_back(cell);
    // Opened before the dialog, so that the changes to cells, maps and project made below belong
    // to one undo step. When the dialog is cancelled, nothing is changed.
    KvGlobalUndoGroupScope grouping;
    if (!KvGetCellDialogs().editCellTags(params))
        return;
    // First the target cells get their added, removed and renamed tags. An undo creator that
    // returns null gives nothing to perform.
    for (KvObject* target : params.targets) {
        auto* cell = static_cast<KvCell*>(target);
        if (KvUndoObject* undo = KvObjectUndo::createChangeTagsUndoEx(
                cell, &noChange, &params.addTags, &params.removeTags, &params.renamedTags))
            gModelController.performAction_(cell->getSrcMap(), undo);
    }
    // Deleted and renamed tags concern the whole project, so the cells of all maps are gone
    // through, not just the selected ones. Without this they would keep names that the project's
    // tag list no longer has.
    for (const auto& [path, map] : p->cellMaps()) {
        KvUndoGroupScope group;
        for (KvCell* cell : map->getCellList())
            if (KvUndoObject* undo = KvObjectUndo::createChangeTagsUndoEx(
                    cell, &noChange, nullptr, &params.deletedTags, &params.renamedTags))
                gModelController.performAction_(map, undo);
    }
    if (params.tagListChanged)
        gModelController.performAction_(
            p, KvProjectUndo::createCellTagChangeUndo(p, params.newTags));
}

void celllistWidget::OpenCellTagOrganizer() { SelectCellTag(); }

void celllistWidget::ClearCellTag()
{
    KvGlobalUndoGroupScope grouping;
    KvUndoGroupScope group;
    for (KvCell* cell : selectedCells())
        if (KvUndoObject* undo = KvObjectUndo::createClearTags(cell, &noChange))
            gModelController.performAction_(cell->getSrcMap(), undo);
}

void celllistWidget::MoveToCellTagFilter()
{
    m_tagFilter->setFocus();
    m_tagFilter->showPopup();
}

void celllistWidget::ClearCellTagFilter() {}

void celllistWidget::ApplyCell()
{
    if (CellListItem* item = currentEntry(); item && item->cell)
        ApplyCell(item->cell);
}

void celllistWidget::ApplyCell(KvCell* cell) { changeAttributeCellValueOnTime(cell); }

namespace {
// Writes the slider's value straight into the option while it moves, so the list shows the height
// before it is confirmed.
class ItemHeightHandler : public KvCompositeSlider::EventHandler {
public:
    void onValueChanged(QWidget*, double value) override
    {
        KvOption::getInstance()->cellListViewSettings.itemHeight = static_cast<int>(value);
        gViewController.UpdateCellListItemHeight();
    }
};

void saveOptions()
{
    KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                        KvFileObject::s_defaultFileIoOption, true);
}
} // namespace

void celllistWidget::ShowItemHeightDialog()
{
    int& height = KvOption::getInstance()->cellListViewSettings.itemHeight;
    // Remembered because the handler overwrites this same option during the dialog. The handler is
    // declared before the popup and so outlives it.
    const int kept = height;
    ItemHeightHandler handler;
    PopupSliderDialog popup(this);
    popup.setCaption(QString::fromStdString(KvGUIStringArgs("Item Height")));
    popup.setValueType(KvCompositeSlider::Integer);
    popup.setMin(16);
    popup.setMax(256);
    // Set before the handler is attached, so the starting value is not written back into the
    // option.
    popup.setValue(kept);
    popup.setEventHandler(&handler);
    popup.setPosition(KvPopupPlacement::cursorPosition());
    // A result other than 0 restores the former height. The list is refreshed in both cases, as it
    // may still show the last slider value.
    if (popup.exec() != 0)
        height = kept;
    gViewController.UpdateCellListItemHeight();
    saveOptions();
}

// Flips the option through a reference, then applies it and saves it at once.
void celllistWidget::ChangeViewMode()
{
    bool& mode = KvOption::getInstance()->cellListViewSettings.viewMode;
    mode = !mode;
    refreshViewMode();
    saveOptions();
}

// Runs the command of that name. True means that the name is known, not that the command did
// something, since most commands return quietly when their conditions are not met.
bool celllistWidget::runOperation(const std::string& op)
{
    using Fn = void (celllistWidget::*)();
    // Holds only methods without arguments. ApplyCell has two overloads, so the cast picks the one
    // without arguments, and MergeCells takes a target and is handled apart below.
    static const std::pair<const char*, Fn> table[] = {
        {"EditCell", &celllistWidget::EditCell},
        {"AddCell", &celllistWidget::AddCell},
        {"DuplicateCell", &celllistWidget::DuplicateCell},
        {"DeleteCell", &celllistWidget::DeleteCell},
        {"RenameCell", &celllistWidget::RenameCell},
        {"RenameCellFormat", &celllistWidget::RenameCellFormat},
        {"AddMaskPartsWithSelectedCells", &celllistWidget::AddMaskPartsWithSelectedCells},
        {"EditMeshCell", &celllistWidget::EditMeshCell},
        {"DisenabledMeshCell", &celllistWidget::DisenabledMeshCell},
        {"SortCellList", &celllistWidget::SortCellList},
        {"SelectAllCells", &celllistWidget::SelectAllCells},
        {"SelectUnreferencedCells", &celllistWidget::SelectUnreferencedCells},
        {"SelectPartsReferringToActiveCell", &celllistWidget::SelectPartsReferringToActiveCell},
        {"SelectCellTag", &celllistWidget::SelectCellTag},
        {"ClearCellTag", &celllistWidget::ClearCellTag},
        {"OpenCellTagOrganizer", &celllistWidget::OpenCellTagOrganizer},
        {"MoveToCellTagFilter", &celllistWidget::MoveToCellTagFilter},
        {"ClearCellTagFilter", &celllistWidget::ClearCellTagFilter},
        {"ApplyCell", static_cast<Fn>(&celllistWidget::ApplyCell)},
        {"ShowItemHeightDialog", &celllistWidget::ShowItemHeightDialog},
        {"ChangeViewMode", &celllistWidget::ChangeViewMode},
    };
    if (op == "MergeCells") {
        MergeCells(nullptr);
        return true;
    }
    for (const auto& [name, fn] : table)
        if (op == name) {
            (this->*fn)();
            return true;
        }
    return false;
}
