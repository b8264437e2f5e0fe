/*
 * Lets the user pick a cell by choosing a cell map on the left and a cell on the right, narrowed
 * by a tag filter. Execute stores the caller's parameter block and runs Init, which fills the
 * filter and then the map list; making a map current fills the cell list through
 * TreeViewTypeChange. The current pick lives in m_cell, which Timer1Timer copies from the current
 * row. A modal run reports its result in Execute after exec returns, a modeless one in FormClose
 * through the caller's handlers. Programmatic list changes run under signal blockers so that they
 * do not move the pick.
 */
#include "views/cellmap/cellreferencedialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "edit/controllers/controller.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/resourceloader.h"
#include "foundation/qtsupport/stringresource.h"
#include "gui/commands/gui.h"
#include "gui/widgets/dragpayload.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/mainwindowhook.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/toolbutton.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/bitmap.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSplitter>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cassert>
#include <cmath>
#include <utility>

CellReferenceDialog* CellReferenceDialog::m_pForm = nullptr;

namespace {

// The map and cell roles hold plain addresses as quintptr. The rows own nothing, so a stored
// address is only good while its map or cell exists.
constexpr int kCellMapRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kCellRole = Qt::UserRole + 2;
const char* const kLayoutFile = "default.json";

QString formText(const char* id)
{
    return qtliblayer::qtlStringResource::getTextsString("CellReferenceDialog", id);
}

// Used both as the text of the filter's second row and for the comparison in passes, so the two
// must come from the same string.
QString noTagsText() { return QString::fromStdString(KvGUIStringArgs("NoTags")); }

// Returns the widget so that naming can wrap its construction. The names matter:
// connectSlotsByName and findChild look the children up by them.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QColor rgba(const KvTColor<unsigned char>& c) { return QColor(c.r, c.g, c.b, c.a); }

} // namespace

// ---- rows

CellRefListItem::CellRefListItem(KvEditableListWidget* list, KvCell* cell)
    : KvEditableListWidgetItem(list), m_cell(cell), m_surface(new QWidget(list))
{
    setName(QString::fromStdString(cell->name()));
    setNameEnable(false);
    setNameMaxLength(256);
    // Clears only the drag flag and keeps the item's other flags.
    setFlags(flags() & ~Qt::ItemIsDragEnabled);
    // The picture area is a plain QWidget, so its painting is caught by eventFilter below instead
    // of a subclass with its own paintEvent.
    m_surface->installEventFilter(this);
    // The name is drawn on the picture: the name's own area stays hidden, and with it anything
    // placed there.
    addLeftWidget(m_surface);
}

QString CellRefListItem::getMimeType() { return KvMimeType::Cell; }

QByteArray CellRefListItem::getMimeData()
{
    return KvDragPayload::cell(m_cell, this);
}

// The painter is confined to the inner block, so it has ended before the event travels on. A plain
// QWidget paints nothing in its own paintEvent, so the drawn row stays.
bool CellRefListItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_surface && event->type() == QEvent::Paint) {
        QPainter painter(m_surface);
        paintRow(painter);
    }
    return QObject::eventFilter(watched, event);
}

// Draws back to front: the picture, the name in the bottom right corner, then the tag labels from
// the top left, so that the texts lie over the picture.
void CellRefListItem::paintRow(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = m_surface->width();
    const int h = m_surface->height();
    const KvBitmap* bitmap = m_cell ? m_cell->updateBitmap() : nullptr;
    // The isNull test also keeps the divisions by the image's width and height below away from
    // zero.
    if (bitmap && bitmap->image && !bitmap->image->isNull()) {
        const QImage& image = *bitmap->image;
        // The largest scale that fits both ways, capped at 1 so that small pictures are not
        // enlarged. A 400x100 image on a 200x100 surface gives min(0.5, 1, 1) = 0.5, so it is
        // drawn 200x50 with its top at (100 - 1 - 50) / 2 = 24.
        const float s = std::min({float(w) / float(image.width()), float(h) / float(image.height()), 1.0f});
        const int dw = static_cast<int>(std::lround(s * float(image.width())));
        const int dh = static_cast<int>(std::lround(s * float(image.height())));
        painter.drawImage(QRect((w - 1 - dw) / 2, (h - 1 - dh) / 2, dw, dh), image, image.rect());
    }

    QString name = getName();
    if (m_cell && m_cell->ismesh)
        name += QString::fromStdString(KvGUIStringArgs("CellListIsMesh"));
    QFont bold = painter.font();
    bold.setWeight(QFont::Bold);
    painter.setFont(bold);
    const QSize text = painter.fontMetrics().size(Qt::TextSingleLine, name);
    // Leaves a margin of 4 pixels at the right and bottom: on a surface 200 wide, a name 60 wide
    // starts at 200 - 1 - 60 - 4 = 135.
    const int x = w - 1 - text.width() - 4;
    const int y = h - 1 - text.height() - 4;
    const QRect box(QPoint(0, 0), text);
    painter.setPen(QColor(0, 0, 0, 170));
    // Four translucent black copies, one pixel off along each diagonal, outline the white name so
    // that it stays readable on a bright picture.
    for (const QPoint& d : {QPoint(-1, -1), QPoint(1, -1), QPoint(1, 1), QPoint(-1, 1)})
        painter.drawText(box.translated(x + d.x(), y + d.y()), Qt::TextSingleLine, name);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(box.translated(x, y), Qt::TextSingleLine, name);

    if (!m_cell)
        return;
    QFont normal = painter.font();
    normal.setWeight(QFont::Normal);
    painter.setFont(normal);
    KvProject* project = gController.getProject();
    int lx = 0, ly = 0, r = 0, v = 0;
    for (const std::string& tagName : m_cell->tags()) {
        QColor back(0, 0, 255);
        QColor fore(255, 255, 255);
        // Without a project, or for a name the project does not know, the label keeps the white on
        // blue set above and a warning is logged at each paint.
        if (const KvTag* tag = project ? project->cellTagNamed(tagName) : nullptr) {
            back = rgba(tag->color);
            fore = rgba(tag->textColor());
        } else {
            KvLog(WRN, "Not found tag named %s in cell tag list.", tagName.c_str());
        }
        const QString label = QString::fromStdString(tagName);
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, label);
        const int lw = size.width() + 4;
        const int lh = size.height() + 4;
        painter.setPen(back);
        painter.setBrush(back);
        painter.drawRoundedRect(QRect(lx, ly, lw, lh), 4, 4, Qt::AbsoluteSize);
        painter.setPen(fore);
        painter.drawText(QRect(lx + 2, ly + 2, size.width(), size.height()), Qt::TextSingleLine,
                         label);
        // Decides where the next label goes, taking it to be as wide as this one. With w = 100 and
        // labels 40 wide, the first gives 0 + 80, which fits, so the second starts at 40; that one
        // gives 40 + 80 = 120, so the third starts a new line.
        if (r + 2 * lw > w) {
            lx = 0;
            v += lh;
            ly = v;
            r = 0;
        } else {
            r += lw;
            lx = r;
        }
    }
}

// ---- window state

CellReferenceDialogState::CellReferenceDialogState(QWidget* window, QSplitter* splitter)
    : QtlWindowState(window), m_splitterWidget(splitter)
{
}

void CellReferenceDialogState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    // The splitter state is binary, so it is stored as hex text to fit a JSON string. Without a
    // splitter, the text last restored is written back unchanged.
    if (m_splitterWidget)
        m_splitter = QString::fromLatin1(m_splitterWidget->saveState().toHex());
    json.insert(QStringLiteral("splitter_state"), m_splitter);
}

void CellReferenceDialogState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    const QJsonValue value = json.value(QStringLiteral("splitter_state"));
    // A layout that has no such entry, or one of another type, leaves the splitter where it is.
    if (!value.isString())
        return;
    m_splitter = value.toString();
    if (m_splitterWidget)
        m_splitterWidget->restoreState(QByteArray::fromHex(m_splitter.toLatin1()));
}

void CellReferenceDialogState::reset()
{
    QtlWindowState::reset();
    // Forgets the stored text only; the splitter itself is not moved here.
    m_splitter.clear();
}

// ---- dialog

CellReferenceDialog::CellReferenceDialog(QWidget* parent) : QDialog(parent)
{
    // Must come first: the lines below use the cell list and look up children by the names given
    // in buildForm.
    buildForm();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_cellList->setSelectedClickEnable(false);
    m_toolPanel = new KvFloatingToolWidget(m_cellList);
    m_toolPanel->setCaption(QString());
    KvToolButton* button = m_toolPanel->addButton();
    button->setIcon(KvResourceIcon(QStringLiteral(":/LayoutUI/ItemHeightChange")));
    button->setCheckable(false);
    button->setCommand(QStringLiteral("ClChangeItemHeight"), QStringLiteral("CellList"));
    m_toolPanel->setExpandTarget(findChild<QHBoxLayout*>(QStringLiteral("ToolWidgetMiscLayout")));
    m_toolPanel->setExpand(true);
    m_toolPanel->setFixed(true);
    if (QIcon* icon = dnlib::KvResourceLoader::getInstance().readIcon(
            QStringLiteral(":/ProjectTreeUI/TreeIcon16_CellMap"))) {
        // The loader hands over a heap-allocated icon, so it is copied into the map and deleted
        // here. If there is none, the lookup in RebuildList yields an empty icon and the rows
        // appear without one.
        m_icons["TreeViewItem1Style3"] = *icon;
        delete icon;
    }
    // Connects the on_<object name>_<signal> slots, so renaming a child in buildForm silently
    // disconnects its slot.
    QMetaObject::connectSlotsByName(this);
    m_pForm = this;
}

CellReferenceDialog::~CellReferenceDialog()
{
    // Cleared only if it still points here, so destroying an older dialog does not drop the
    // pointer to a newer one.
    if (m_pForm == this)
        m_pForm = nullptr;
}

void CellReferenceDialog::buildForm()
{
    setObjectName(QStringLiteral("CellReferenceDialog"));
    resize(480, 480);
    setWindowTitle(formText("CaptionCellReference"));
    auto* outer = named(new QVBoxLayout(this), "verticalLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(4, 4, 4, 4);
    m_splitter = named(new QSplitter(Qt::Horizontal, this), "splitter");
    m_splitter->setChildrenCollapsible(false);
    outer->addWidget(m_splitter);

    m_mapList = named(new QListWidget(m_splitter), "TreeViewType");
    m_mapList->setAlternatingRowColors(true);
    m_mapList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    auto* right = named(new QWidget(m_splitter), "widget");
    QSizePolicy policy = right->sizePolicy();
    // Gives the extra width to the cell side when the dialog grows.
    policy.setHorizontalStretch(1);
    right->setSizePolicy(policy);
    auto* rightBox = named(new QVBoxLayout(right), "verticalLayout_2");
    rightBox->setSpacing(4);
    rightBox->setContentsMargins(0, 0, 0, 0);

    auto* tagBar = named(new QWidget(right), "TagBarLayout");
    auto* tagBox = named(new QHBoxLayout(tagBar), "horizontalLayout");
    tagBox->setSpacing(4);
    tagBox->setContentsMargins(0, 0, 0, 0);
    auto* tagLabel = named(new QLabel(formText("Tag"), tagBar), "Tag_Label");
    tagLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    tagBox->addWidget(tagLabel);
    m_tagFilter = named(new QComboBox(tagBar), "TagFilter_ComboBox");
    m_tagFilter->setEditable(false);
    m_tagFilter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tagBox->addWidget(m_tagFilter);
    rightBox->addWidget(tagBar);

    auto* toolBar = named(new QWidget(right), "ToolBarLayout");
    auto* toolBox = named(new QHBoxLayout(toolBar), "horizontalLayout_3");
    toolBox->setSpacing(2);
    toolBox->setContentsMargins(0, 0, 0, 0);
    // The constructor finds this layout by name as the expand target of the tool panel. It has no
    // parent until addLayout places it under the dialog, which findChild depends on.
    auto* misc = named(new QHBoxLayout, "ToolWidgetMiscLayout");
    misc->setSpacing(0);
    toolBox->addLayout(misc);
    toolBox->addStretch(1);
    rightBox->addWidget(toolBar);

    m_cellList = named(new KvEditableListWidget(right), "ListBox");
    m_cellList->setAlternatingRowColors(true);
    m_cellList->setMovement(QListView::Snap);
    rightBox->addWidget(m_cellList);
}

bool CellReferenceDialog::Execute(CellSelectorParams* params, CellReferenceFormDispType dispType)
{
    // A modeless run can return its result only through a handler, so without one it is refused
    // before the parameters are touched.
    if (!params->modal && !params->handler && !params->methodHandler) {
        KvLog(ERR, "handler or methodHandler must be specified!!");
        assert(false && "handler or methodHandler must be specified!!");
        return true;
    }
    params->resultCell = nullptr;
    params->resultTag.clear();
    // Keeps the pointer, not a copy: for a modeless run the caller's block must stay alive until
    // FormClose has filled it in and called the handlers.
    m_params = params;
    m_cell = params->cell;
    m_dispType = dispType;
    QWidget* parent = params->parent ? params->parent : KvGetMainWindowWidget();
    // The flags are passed again because setParent without them would reset the window flags and
    // turn the dialog into an embedded child widget.
    if (parent != parentWidget())
        setParent(parent, windowFlags());
    // The dialog can be run again, so the choice of the run before must be dropped; only a
    // double-click on a cell row sets it.
    m_chosen = false;
    Init();
    if (params->modal) {
        exec();
        // Closed without a double-click on a cell, the picker hands nothing back: the row it
        // stood on was never chosen.
        params->resultCell = m_chosen ? m_cell : nullptr;
        // A cancelled picker returns the tag it was opened with, not the one the user filtered by
        // meanwhile.
        params->resultTag = m_chosen ? m_tagFilter->currentText().toStdString() : params->tag;
        clearLists();
    } else {
        show();
        m_closing = false;
    }
    return true;
}

void CellReferenceDialog::Init()
{
    // While this is false, TreeViewTypeChange skips its final Timer1Timer call, so filling the
    // lists here does not read the pick back from them.
    m_initialised = false;
    // A selector height of 0 means not set and falls back to the cell list's height: 0 and 48 give
    // rows of 48. A negative result leaves the rows at their default size.
    const int selectorHeight = KvOption::getInstance()->uiLayoutSettings(0).swsCellSelector.itemHeight;
    m_rowHeight = selectorHeight != 0 ? selectorHeight
                                      : KvOption::getInstance()->cellListViewSettings.itemHeight;

    auto* model = new QStandardItemModel(m_tagFilter);
    // The row order is relied on by passes: row 0 is empty and filters nothing, row 1 stands for
    // cells without tags, and the named tags start at row 2.
    model->appendRow(new QStandardItem(QString()));
    model->appendRow(new QStandardItem(noTagsText()));
    if (m_params->tagList)
        for (const KvTag& tag : *m_params->tagList) {
            auto* item = new QStandardItem(QString::fromStdString(tag.name));
            item->setBackground(QBrush(rgba(tag.color)));
            item->setForeground(QBrush(rgba(tag.textColor())));
            model->appendRow(item);
        }
    {
        // Blocked so that changing the model and index does not fill the cell list through the
        // filter's slot; RebuildList below fills it once the filter is set.
        const QSignalBlocker block(m_tagFilter);
        // The box deletes the model of the run before, which it owns.
        m_tagFilter->setModel(model);
        // The box is not editable, so setCurrentText selects a row only if its text matches. Row 0
        // is set first as the fallback for a tag that is not listed.
        m_tagFilter->setCurrentIndex(0);
        m_tagFilter->setCurrentText(QString::fromStdString(m_params->tag));
    }
    RebuildList();

    KvPopupPlacement::placeInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
    m_rect.moveTopLeft(geometry().topLeft());
    m_initialised = true;
}

void CellReferenceDialog::clearLists()
{
    // Both lists are blocked so that emptying them cannot reach the current-row slots and change
    // m_cell.
    const QSignalBlocker a(m_mapList);
    const QSignalBlocker b(m_cellList);
    m_cellList->clear();
    m_mapList->clear();
}

void CellReferenceDialog::RebuildList()
{
    clearLists();
    m_cellMap = nullptr;
    KvProject* project = gController.getProject();
    if (!project)
        return;
    const QIcon icon = m_icons["TreeViewItem1Style3"];
    int remembered = -1;
    for (const auto& [path, map] : project->cellMaps()) {
        auto* row = new QListWidgetItem(icon, QString::fromStdString(path));
        row->setSizeHint(QSize(0, 20));
        row->setData(kKindRole, QStringLiteral("KvCellMap"));
        row->setData(kCellMapRole, QVariant::fromValue(reinterpret_cast<quintptr>(map)));
        row->setToolTip(QString::fromStdString(path));
        {
            const QSignalBlocker block(m_mapList);
            m_mapList->addItem(row);
        }
        // Remembers the row of the map that the passed cell belongs to, so the dialog opens there:
        // with maps A, B, C and a cell from B this is 1. Without a match, row 0 is opened.
        if (m_cell && map && m_cell->getSrcMap() == map)
            remembered = m_mapList->count() - 1;
    }
    if (m_mapList->count() == 0)
        return;
    {
        const QSignalBlocker block(m_mapList);
        // Makes sure no row is current, so that the next setCurrentRow is a real change and emits
        // the signal that fills the cell list. If the row were already current, the cells would
        // not be loaded.
        m_mapList->setCurrentRow(-1);
    }
    m_mapList->setCurrentRow(remembered >= 0 ? remembered : 0);
    m_mapList->scrollToItem(m_mapList->currentItem());
    m_cellList->setFocus();
}

// A cell must pass both the mesh restriction of the run and the tag filter.
bool CellReferenceDialog::passes(const KvCell* cell) const
{
    if (m_dispType == CellReferenceFormDispType::MeshOnly && !cell->ismesh)
        return false;
    const int index = m_tagFilter->currentIndex();
    const QString text = m_tagFilter->currentText();
    if (index <= 0)
        return true;
    // The index is tested along with the text, so a real tag that happens to bear the same name,
    // at row 2 or later, is still matched as a tag.
    if (index == 1 && text == noTagsText())
        return cell->tags().empty();
    return cell->hasTag(text.toStdString());
}

// Refills the cell list both when another map becomes current and when the tag filter changes,
// keeping the picked cell selected if it is still listed.
void CellReferenceDialog::TreeViewTypeChange()
{
    QListWidgetItem* row = m_mapList->currentItem();
    if (!row)
        return;
    if (row->data(kKindRole).toString() == QStringLiteral("KvCellMap")) {
        m_cellMap = reinterpret_cast<KvCellMap*>(row->data(kCellMapRole).value<quintptr>());
        if (m_cellMap) {
            // Covers the clearing, filling and reselecting below, so that none of them reaches
            // Timer1Timer and alters m_cell while it is being compared with the rows.
            const QSignalBlocker block(m_cellList);
            m_cellList->clear();
            CellRefListItem* currentRow = nullptr;
            for (KvCell* cell : m_cellMap->getCellList()) {
                if (!cell || !passes(cell))
                    continue;
                cell->updateBitmap();
                auto* item = new CellRefListItem(m_cellList, cell);
                if (m_rowHeight >= 0)
                    item->setSizeHint(QSize(0, m_rowHeight));
                item->setData(kCellRole, QVariant::fromValue(reinterpret_cast<quintptr>(cell)));
                if (!currentRow && cell == m_cell)
                    currentRow = item;
            }
            if (m_cellList->count() > 0) {
                m_cellList->clearSelection();
                // If the picked cell was filtered out or lies in another map, no row is selected
                // here and m_cell keeps its value.
                if (currentRow) {
                    currentRow->setSelected(true);
                    m_cellList->setCurrentItem(currentRow);
                    m_cellList->scrollToItem(currentRow);
                }
            }
        }
    }
    if (m_initialised)
        Timer1Timer();
}

// Copies the current row's cell into m_cell. With an empty list or no current row the earlier pick
// stays.
void CellReferenceDialog::Timer1Timer()
{
    if (m_cellList->count() == 0)
        return;
    if (auto* row = dynamic_cast<CellRefListItem*>(m_cellList->currentItem()))
        m_cell = row->cell();
}

void CellReferenceDialog::refreshItemHeight()
{
    const int height = KvOption::getInstance()->cellListViewSettings.itemHeight;
    // A negative height sets an invalid size, which hands the row height back to the view's
    // delegate.
    for (int i = 0; i < m_cellList->count(); ++i)
        m_cellList->item(i)->setSizeHint(height >= 0 ? QSize(0, height) : QSize());
}

void CellReferenceDialog::on_TreeViewType_currentItemChanged(QListWidgetItem*, QListWidgetItem*)
{
    // Also reached from RebuildList, whose setCurrentRow loads the first set of cells this way.
    TreeViewTypeChange();
}

void CellReferenceDialog::on_ListBox_currentItemChanged(QListWidgetItem*, QListWidgetItem*)
{
    Timer1Timer();
}

void CellReferenceDialog::on_ListBox_itemDoubleClicked(QListWidgetItem* item)
{
    if (auto* row = dynamic_cast<CellRefListItem*>(item)) {
        m_cell = row->cell();
        // Set before close, since closing ends exec and Execute then reads this flag to decide
        // whether a cell is returned.
        m_chosen = true;
    }
    close();
}

void CellReferenceDialog::on_TagFilter_ComboBox_currentIndexChanged(int) { TreeViewTypeChange(); }

void CellReferenceDialog::showEvent(QShowEvent* event)
{
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new CellReferenceDialogState(this, m_splitter));
    states->restoreFromJson(QString::fromLatin1(kLayoutFile), this);
    // Has to follow the restore, so that m_rect takes up the restored geometry before the minimum
    // size is applied to it.
    recordRect();
    if (m_params && !m_params->modal)
        m_closing = false;
    // Keeps a stored layout from opening too small: 150x480 becomes 200x480.
    m_rect.setWidth(std::max(m_rect.width(), 200));
    m_rect.setHeight(std::max(m_rect.height(), 200));
    setGeometry(m_rect);
    QDialog::showEvent(event);
}

void CellReferenceDialog::recordRect() { m_rect = geometry(); }

void CellReferenceDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    recordRect();
}

void CellReferenceDialog::closeEvent(QCloseEvent* event)
{
    // The layout is written before FormClose empties the lists and calls out to the handlers.
    QtlWindowStateFile::getInstance()->saveToJson(QString::fromLatin1(kLayoutFile), -1);
    FormClose();
    QDialog::closeEvent(event);
}

void CellReferenceDialog::FormClose()
{
    recordRect();
    // A modal run stops here, because Execute collects its result and clears the lists after exec
    // returns.
    if (!m_params || m_params->modal)
        return;
    // Set before the handlers run: if one of them takes the focus away, focusOutEvent must not
    // close the dialog a second time.
    m_closing = true;
    // Unlike a modal run, a modeless one hands back the current pick without needing a
    // double-click, so closing by loss of focus also reports it.
    m_params->resultCell = m_cell;
    m_params->resultTag = m_tagFilter->currentText().toStdString();
    clearLists();
    // If both kinds of handler are set, both are called, this one first, with the results already
    // filled in.
    if (m_params->handler)
        m_params->handler->onCellSelected(m_params);
    if (m_params->methodHandler)
        m_params->methodHandler(m_params);
}

// A modeless picker acts like a popup: when the dialog itself loses the focus it closes, which
// delivers the result through FormClose. Modal runs are left open.
void CellReferenceDialog::focusOutEvent(QFocusEvent* event)
{
    QDialog::focusOutEvent(event);
    if (m_params && !m_params->modal && !m_closing)
        close();
}
