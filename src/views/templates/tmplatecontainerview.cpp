/*
 * Shows a template library as a list of folders followed by templates, and turns clicks, edits,
 * drags and commands into calls on that library. The library's signals add or remove single rows,
 * while refreshItems() rebuilds the whole list from it. An edit is first staged in its row, then
 * applied by on_listWidget_itemChanged(), which posts an event to rebuild the list if something
 * differed. Events of the list and its viewport pass through eventFilter(), which serves tips,
 * drags and drops. View mode and row heights live in the global options rather than in the panel.
 */
#include "views/templates/tmplatecontainerview.h"
#include "gui/qtsupport/resourceicon.h"

#include "views/templates/tmplateattrsview.h"
#include "views/templates/tmplateeditdialog.h"
#include "views/templates/tmplatelistwidget.h"
#include "views/templates/tmplatepartsview.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/templates/tmplate.h"
#include "edit/templates/tmplatecontainer.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/qtsupport/imagestore.h"
#include "gui/widgets/compositeslider.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/flowbox.h"
#include "gui/widgets/popupdialog.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/referenceedit.h"
#include "gui/widgets/toolbutton.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/mime/mimetype.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

// The panel built last, which KvCallTemplateView() sends its operations to; null when that panel
// is gone.
TmplateContainerView* TmplateContainerView::m_pForm = nullptr;

namespace {

// Returns a reference into the global options, so an assignment through it changes them at once,
// in memory. They reach the file only through saveOptions().
KvTmplateContainerViewSettings& settings()
{
    return KvOption::getInstance()->tmplateContainerViewSettings;
}

void saveOptions()
{
    KvOption::getInstance()->saveToFile(KvOption::defaultFilePath(),
                                        KvFileObject::s_defaultFileIoOption, true);
}

QString tr_(const char* text) { return QCoreApplication::translate("TmplateContainerView", text); }

// Where a window opened at a point of the pointer goes: its lower left corner 8 pixels right
// of and 9 pixels above the point, inside the screen.
void placeAbove(QWidget* window, const QPoint& point, QWidget* over)
{
    // The position depends on the final height, so the window is sized first. For a point at y 500
    // and a frame 200 high the top goes to 500 - 200 - 8 = 292, before the result is fitted into
    // the screen.
    window->adjustSize();
    const int height = KvPopupPlacement::frameOf(window).height();
    KvPopupPlacement::placeInside(window, QPoint(point.x() + 8, point.y() - height - 8),
                                  KvGUI::GetScreenRegion(over));
}

// A title names the file title + ".xml": one that is empty or names a folder of the way up
// would make a nameless hidden file.
bool acceptedTitle(const QString& title)
{
    return !title.isEmpty() && title != QLatin1String(".") && title != QLatin1String("..");
}

// Any answer other than Ok counts as no.
bool confirm(const char* text)
{
    return KvShowMessageText_(KvMsgDlgType_Warning, text, KvMsgDlgBtn_Ok | KvMsgDlgBtn_Cancel,
                              KvMsgDlgBtn_Cancel) == KvQueryResult_Ok;
}

// Applies the slider's value while the popup is still open, so the rows follow the slider. It
// overwrites the option itself, which is why ShowItemHeightDialog() keeps the old height to put
// back.
class ItemHeightHandler : public KvCompositeSlider::EventHandler {
public:
    void onValueChanged(QWidget*, double value) override
    {
        // Must be a reference: the new height is written into the option of the mode in force, and
        // the other mode keeps its own.
        int& height = settings().viewMode ? settings().itemHeightGrid : settings().itemHeightList;
        height = static_cast<int>(value);
        gViewController.UpdateTmplateContainerItemHeight();
    }
};

// Blocks a library's signals for a scope, so that the view does not react to its own work.
class Quiet {
public:
    // blockSignals() returns the earlier state, which the destructor restores. With nested scopes
    // the inner one therefore leaves the signals blocked for the outer one. A null object is
    // allowed and makes both ends do nothing.
    explicit Quiet(QObject* o) : o_(o), was_(o && o->blockSignals(true)) {}
    ~Quiet()
    {
        if (o_)
            o_->blockSignals(was_);
    }

private:
    QObject* o_;
    bool was_;
};

} // namespace

// ---- rows

TmplateContainerView::Item::Item(QListWidget* list) { applyHeight(list); }

// Takes the mode from the list if there is one and from the options otherwise. A height of 32
// gives a hint of 32 by 32 in the grid and 0 by 32 in the list.
void TmplateContainerView::Item::applyHeight(QListWidget* list)
{
    const bool grid = list ? list->viewMode() == QListView::IconMode : settings().viewMode;
    const int h = grid ? settings().itemHeightGrid : settings().itemHeightList;
    // A negative height stands for no fixed size: an invalid hint leaves the size to the item
    // delegate.
    if (h < 0)
        setSizeHint(QSize());
    else
        setSizeHint(grid ? QSize(h, h) : QSize(0, h));
}

// Null is stored but changes neither icon, text nor flags, so a row keeps its old look in that
// case.
void TmplateContainerView::Item::setTmplate(KvTmplate* tmplate)
{
    m_tmplate = tmplate;
    if (!tmplate)
        return;
    KvImageStore* store = KvImageStore::getInstance();
    store->applyIcon(store->fromName(tmplate->getIcon()), this);
    setText(tmplate->getTitle());
    // List items are not editable by default, so renaming in place has to be switched on.
    setFlags(flags() | Qt::ItemIsEditable);
}

void TmplateContainerView::Item::setSub(const QString& name)
{
    m_sub = name;
    if (name.isEmpty())
        return;
    KvImageStore::getInstance()->applyIcon(KvImageStore::Folder, this);
    setText(name);
    // The rows for the current and the parent folder cannot be renamed. The flag is also cleared
    // explicitly, because setSub() can be called again on a row that was editable.
    if (name != QLatin1String(".") && name != QLatin1String(".."))
        setFlags(flags() | Qt::ItemIsEditable);
    else
        setFlags(flags() & ~Qt::ItemIsEditable);
}

// Stages a new title without applying it. The flag is separate from the text so that an edit to an
// empty title still counts as an edit and can be refused, rather than passing for no edit.
void TmplateContainerView::Item::setEdit(const QString& text)
{
    m_edit = text;
    m_hasEdit = true;
}

void TmplateContainerView::Item::setDeco(const QString& text)
{
    m_deco = text;
    m_hasDeco = true;
}

// Hands over the staged title and forgets it, so that a second change signal for the row does not
// apply the same edit twice.
QString TmplateContainerView::Item::takeEdit()
{
    m_hasEdit = false;
    return std::exchange(m_edit, QString());
}

QString TmplateContainerView::Item::takeDeco()
{
    m_hasDeco = false;
    return std::exchange(m_deco, QString());
}

void TmplateContainerView::Item::setData(int role, const QVariant& value)
{
    // The list's in-place editor commits with EditRole, while setText() uses DisplayRole. So what
    // the user typed is staged and what the panel writes itself is not.
    if (role == Qt::EditRole) {
        // Has to come before the base call: that call makes the list emit itemChanged at once, and
        // the handler looks for the staged edit then.
        setEdit(KvTmplateFileTitle(value.toString()));
    }
    QListWidgetItem::setData(role, value);
}

// ---- the panel

TmplateContainerView::TmplateContainerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TmplateContainerView"));
    resize(342, 244);
    setWindowTitle(tr_("template"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* toolBox = new KvFlowBox(this);
    toolBox->setObjectName(QStringLiteral("ToolWidgetMiscLayout"));
    layout->addWidget(toolBox);

    m_list = new TmplateListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setAcceptDrops(true);
    // Double clicks are left out of the edit triggers because they open the template dialog or
    // enter a folder.
    m_list->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_list->setWordWrap(true);
    // Both filters are needed: mouse, tool tip and drag events go to the viewport, others such as
    // the key binding event to the list itself.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);

    m_actionEdit = new QAction(tr_("edit"), this);
    m_actionEdit->setObjectName(QStringLiteral("actionEdit"));
    m_actionDelete = new QAction(tr_("delete"), this);
    m_actionDelete->setObjectName(QStringLiteral("actionDelete"));
    m_list->addAction(m_actionEdit);
    m_list->addAction(m_actionDelete);
    // With this policy the list builds its context menu from the two actions added to it.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(4);
    auto button = [this](const char* name, const QString& text, const char* tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // A click on a button leaves the keyboard focus where it was, for instance in the list.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(tr_(tip));
        return b;
    };
    QPushButton* refresh = button("pushButtonRefresh", QStringLiteral("\U0001F504"), "refresh");
    QPushButton* newFolder = button("pushButtonNewFolder", QStringLiteral("\U0001F4C1"), "new folder");
    m_buttonEdit = button("pushButtonEdit", QStringLiteral("\U0001F6E0"), "edit");
    m_buttonDelete = button("pushButtonDelete", QStringLiteral("\u274C"), "delete");
    buttons->addWidget(refresh, 0, Qt::AlignLeft);
    // The stretch of 1 gives this button's column the spare width, which pushes edit and delete to
    // the right edge.
    buttons->addWidget(newFolder, 1, Qt::AlignLeft);
    buttons->addWidget(m_buttonEdit, 0, Qt::AlignRight);
    buttons->addWidget(m_buttonDelete, 0, Qt::AlignRight);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentItemChanged, this,
            &TmplateContainerView::on_listWidget_currentItemChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            &TmplateContainerView::on_listWidget_itemDoubleClicked);
    connect(m_list, &QListWidget::itemChanged, this, &TmplateContainerView::on_listWidget_itemChanged);
    connect(refresh, &QPushButton::clicked, this, &TmplateContainerView::on_pushButtonRefresh_clicked);
    connect(newFolder, &QPushButton::clicked, this,
            &TmplateContainerView::on_pushButtonNewFolder_clicked);
    connect(m_buttonEdit, &QPushButton::clicked, this,
            &TmplateContainerView::on_pushButtonEdit_clicked);
    connect(m_buttonDelete, &QPushButton::clicked, this,
            &TmplateContainerView::on_pushButtonDelete_clicked);
    connect(m_actionEdit, &QAction::triggered, this, &TmplateContainerView::on_actionEdit_triggered);
    connect(m_actionDelete, &QAction::triggered, this,
            &TmplateContainerView::on_actionDelete_triggered);

    m_toolWidget = new KvFloatingToolWidget(m_list);
    m_toolWidget->setCaption(QString());
    m_toolWidget->addButton(KvResourceIcon(QStringLiteral(":/LayoutUI/ItemHeightChange")),
                            QStringLiteral("TmChangeItemHeight"),
                            QStringLiteral("TmplateContainerView"), false);
    m_toolWidget->addButton(KvResourceIcon(QStringLiteral(":/CellListUI/ToolBar24_02")),
                            QStringLiteral("TmChangeViewMode"),
                            QStringLiteral("TmplateContainerView"), true);
    m_toolWidget->setExpandTarget(toolBox, 0);
    m_toolWidget->setExpand(true);
    m_toolWidget->setFixed(true);

    m_tip = new KvToolTip(this);
    m_tip->setObjectName(QStringLiteral("tmplateToolTip"));
    m_tipParts = new TmplatePartsView(m_tip);
    m_tipAttrs = new TmplateAttrsView(m_tip);

    // The handler is the list, so the event asking for a command's alias arrives there;
    // eventFilter() passes it on to the panel's event().
    gKeyBindController.addHandler(m_list, QString());
    refreshViewMode();
    // No row is current yet, so this disables edit and delete.
    on_listWidget_currentItemChanged(nullptr, nullptr);
    // Registered last, so that operations sent through the pointer meet a panel that is fully
    // built.
    m_pForm = this;
}

TmplateContainerView::~TmplateContainerView()
{
    // Disconnects from the library first, so that none of its signals reaches a panel already
    // being taken apart.
    setContainer(nullptr);
    hideToolTip();
    // The tip hands its view back rather than taking it along.
    m_tip->setWidget(nullptr);
    // The tip is the parent of both views. Deleting it would delete them too, and the explicit
    // deletes below would then free them a second time.
    for (QWidget* view : std::initializer_list<QWidget*>{m_tipParts, m_tipAttrs})
        view->setParent(nullptr);
    delete std::exchange(m_tip, nullptr);
    delete std::exchange(m_tipParts, nullptr);
    delete std::exchange(m_tipAttrs, nullptr);
    // The list is a child and is destroyed later, by the base class, so the filters come off while
    // the panel is still whole.
    m_list->removeEventFilter(this);
    m_list->viewport()->removeEventFilter(this);
    delete std::exchange(m_toolWidget, nullptr);
    // Another panel may have registered itself since; its pointer must stay.
    if (m_pForm == this)
        m_pForm = nullptr;
}

// Swaps the library the panel listens to, but does not touch the rows: they change with the next
// refreshItems(), for example when the panel is shown. Null just disconnects.
void TmplateContainerView::setContainer(KvTmplateContainer* container)
{
    // Drops every connection from the old library to this panel. Setting the same library twice
    // therefore does not make its signals arrive twice.
    if (m_container)
        disconnect(m_container, nullptr, this, nullptr);
    m_container = container;
    if (!container)
        return;
    connect(container, &KvTmplateContainer::cleared, this, &TmplateContainerView::onContainerCleared);
    connect(container, &KvTmplateContainer::appended, this,
            &TmplateContainerView::onContainerAppended);
    connect(container, &KvTmplateContainer::removed, this, &TmplateContainerView::onContainerRemoved);
    connect(container, &KvTmplateContainer::appendedSub, this,
            &TmplateContainerView::onContainerAppendedSub);
    connect(container, &KvTmplateContainer::removedSub, this,
            &TmplateContainerView::onContainerRemovedSub);
}

// Null for an index outside the list and for a row of another class, so callers test the result.
TmplateContainerView::Item* TmplateContainerView::row(int index) const
{
    return dynamic_cast<Item*>(m_list->item(index));
}

void TmplateContainerView::refreshItems()
{
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
        if (m_container) {
            // Folders go in before templates. The slots that insert single rows look for their
            // place on the assumption of this order.
            for (const QString& sub : m_container->getSubs()) {
                // The constructor uses the list only to work out the row height; addItem() is what
                // inserts the row and gives the list ownership.
                auto* item = new Item(m_list);
                item->setSub(sub);
                m_list->addItem(item);
            }
            for (KvTmplate* t : m_container->getTmplates()) {
                auto* item = new Item(m_list);
                item->setTmplate(t);
                m_list->addItem(item);
            }
        }
    }
    // The rows went without a signal: the buttons must not keep the state of a row now gone.
    on_listWidget_currentItemChanged(m_list->currentItem(), nullptr);
}

void TmplateContainerView::refreshViewMode()
{
    const bool grid = settings().viewMode;
    KvGUI::SetCommandChecked("TmChangeViewMode", grid);
    m_list->setViewMode(grid ? QListView::IconMode : QListView::ListMode);
    // These follow setViewMode() because changing the mode can itself alter flow, wrapping and
    // drag and drop.
    m_list->setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    m_list->setWrapping(grid);
    m_list->setSelectionRectVisible(false);
    m_list->setAcceptDrops(true);
    m_list->setDragEnabled(true);
    // Comes last, since it reads the new mode back from the list to choose between the two
    // heights.
    refreshItemHeight();
}

void TmplateContainerView::refreshItemHeight()
{
    const bool grid = m_list->viewMode() == QListView::IconMode;
    const int h = grid ? settings().itemHeightGrid : settings().itemHeightList;
    // An empty size switches the grid off, which is what a negative height asks for.
    m_list->setGridSize(h >= 0 ? QSize(h, h) : QSize());
    for (int i = 0; i < m_list->count(); ++i)
        if (Item* item = row(i))
            item->applyHeight(m_list);
}

// Translates a key binding's command for this panel. Cut, copy and paste become empty, and Delete
// becomes the name that runOperation() knows, whatever the scope. Other commands pass unchanged,
// but only with a scope.
QString TmplateContainerView::adjustAlias(const QString& command, const QString& scope) const
{
    if (command == QLatin1String("Cut") || command == QLatin1String("Copy") ||
        command == QLatin1String("Paste"))
        return QString();
    if (command == QLatin1String("Delete"))
        return QStringLiteral("DeleteTmplate");
    return scope.isEmpty() ? QString() : command;
}

void TmplateContainerView::ChangeViewMode()
{
    // The option is flipped first because refreshViewMode() reads the mode from it.
    settings().viewMode = !settings().viewMode;
    refreshViewMode();
    saveOptions();
}

void TmplateContainerView::ShowItemHeightDialog()
{
    int& height = settings().viewMode ? settings().itemHeightGrid : settings().itemHeightList;
    // The handler overwrites the height while the slider moves, so the value to return to must be
    // taken before the popup opens.
    const int kept = height;
    ItemHeightHandler handler;
    PopupSliderDialog popup(this);
    popup.setCaption(QString::fromStdString(KvGUIStringArgs("Item Height")));
    popup.setValueType(KvCompositeSlider::Integer);
    popup.setMin(16);
    popup.setMax(256);
    popup.setValue(kept);
    popup.setEventHandler(&handler);
    popup.setPosition(KvPopupPlacement::cursorPosition());
    // A result of 0 keeps the chosen height and writes the options to the file. Any other puts the
    // old one back: slid from 32 to 64, the option returns to 32 and nothing is saved.
    if (popup.exec() != 0)
        height = kept;
    else
        saveOptions();
    // Needed on both paths, since after a restored height the rows still have the slider's last
    // size.
    gViewController.UpdateTmplateContainerItemHeight();
}

// Runs one named operation and returns false for a name it does not know, so the caller can tell
// that nothing was done.
bool TmplateContainerView::runOperation(const std::string& operation)
{
    if (operation == "ChangeViewMode")
        ChangeViewMode();
    else if (operation == "ShowItemHeightDialog")
        ShowItemHeightDialog();
    else if (operation == "DeleteTmplate")
        DeleteTmplate();
    else
        return false;
    return true;
}

// ---- the library's signals

void TmplateContainerView::onContainerCleared()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
}

void TmplateContainerView::onContainerAppended(KvTmplate* tmplate)
{
    int at = m_list->count();
    for (int i = 0; i < m_list->count(); ++i) {
        Item* item = row(i);
        // Stops at the first template whose title sorts after the new one; folder rows are passed
        // over. With a and c present, b goes before c, and with no later title the row goes to the
        // end. The comparison is by character code, so B sorts before a.
        if (item && item->getTmplate() && item->getTmplate()->getTitle() > tmplate->getTitle()) {
            at = i;
            break;
        }
    }
    auto* item = new Item(m_list);
    item->setTmplate(tmplate);
    m_list->insertItem(at, item);
    // Making the row current also emits the signal that brings the buttons up to date.
    m_list->setCurrentItem(item);
}

void TmplateContainerView::onContainerRemoved(KvTmplate* tmplate)
{
    // Runs backwards because taking a row moves the later ones up. takeItem() gives ownership back
    // to the caller, hence the delete.
    for (int i = m_list->count() - 1; i >= 0; --i)
        if (Item* item = row(i); item && item->getTmplate() == tmplate)
            delete m_list->takeItem(i);
}

void TmplateContainerView::onContainerAppendedSub(const QString& name)
{
    int at = m_list->count();
    for (int i = 0; i < m_list->count(); ++i) {
        Item* item = row(i);
        // The first template ends the folder block, so a new folder never lands among the
        // templates. With folders a and c, b goes before c and d goes after c.
        if (item && (item->getTmplate() || item->getSub() > name)) {
            at = i;
            break;
        }
    }
    auto* item = new Item(m_list);
    item->setSub(name);
    m_list->insertItem(at, item);
    m_list->setCurrentItem(item);
}

void TmplateContainerView::onContainerRemovedSub(const QString& name)
{
    // Template rows are excluded, so a template that shares the folder's name keeps its row.
    for (int i = m_list->count() - 1; i >= 0; --i)
        if (Item* item = row(i); item && !item->getTmplate() && item->getSub() == name)
            delete m_list->takeItem(i);
}

// ---- rows and buttons

void TmplateContainerView::on_listWidget_currentItemChanged(QListWidgetItem* current,
                                                            QListWidgetItem*)
{
    // Null, for no current row, fails both tests below and disables everything.
    auto* item = dynamic_cast<Item*>(current);
    const bool tmplate = item && item->getTmplate();
    // The rows for the current and the parent folder are not offered for deletion;
    // on_actionDelete_triggered() refuses them as well.
    const bool folder = item && !item->getTmplate() && !item->getSub().isEmpty() &&
                        item->getSub() != QLatin1String(".") &&
                        item->getSub() != QLatin1String("..");
    m_actionEdit->setEnabled(tmplate);
    m_buttonEdit->setEnabled(tmplate);
    m_actionDelete->setEnabled(tmplate || folder);
    m_buttonDelete->setEnabled(tmplate || folder);
}

void TmplateContainerView::reload_()
{
    if (m_container) {
        // Clearing and loading would otherwise report to the panel step by step; the list is
        // rebuilt once afterwards instead.
        Quiet quiet(m_container);
        m_container->clear();
        m_container->loadAll();
    }
    // Also runs without a library, which leaves the list empty.
    refreshItems();
}

void TmplateContainerView::on_listWidget_itemDoubleClicked(QListWidgetItem* current)
{
    auto* item = dynamic_cast<Item*>(current);
    if (!item)
        return;
    if (item->getTmplate()) {
        // Without this flag the list cannot open its in-place editor on the row while the dialog
        // is up.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        on_actionEdit_triggered();
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        return;
    }
    if (!m_container)
        return;
    // Copied, because the row itself is deleted when reload_() rebuilds the list.
    const QString sub = item->getSub();
    // The parent row goes up, a named folder is entered, and the row for the current folder just
    // reloads.
    if (sub == QLatin1String(".."))
        m_container->popSubDir();
    else if (sub != QLatin1String("."))
        m_container->pushSubDir(sub);
    reload_();
}

void TmplateContainerView::on_pushButtonRefresh_clicked() { reload_(); }

void TmplateContainerView::on_pushButtonNewFolder_clicked()
{
    if (!m_container)
        return;
    // No row is added here: one appears through onContainerAppendedSub() once the library reports
    // the folder. An empty name is treated as a failure, like a folder that cannot be created.
    const QString name = m_container->getFreeName(QStringLiteral("new folder"));
    if (name.isEmpty() || !m_container->createSub(name))
        KvLog(WRN, "Templates: no new folder could be made in %s",
              m_container->getDir().toUtf8().constData());
}

void TmplateContainerView::on_actionEdit_triggered()
{
    auto* item = dynamic_cast<Item*>(m_list->currentItem());
    if (!item || !item->getTmplate())
        return;
    KvImageStore* store = KvImageStore::getInstance();
    TmplateEditDialog dialog(this);
    dialog.setTmplate(item->getTmplate());
    placeAbove(&dialog, KvGUI::GetCursorPosition(), this);
    store->setCatalogAttribute(QFlags<SimpleCatalog::Attribute>::fromInt(0x1010));
    // The dialog runs its own event loop, in which the list may be rebuilt and the row deleted.
    // The list must be asked before the pointer is used again.
    if (dialog.exec() != 1 || !m_list->holds(item))
        return;
    // Title and icon are both staged before applyIcon() touches the row. If that emits a change,
    // the handler finds both and applies them in one go, and the test below then finds nothing
    // left.
    item->setEdit(KvTmplateFileTitle(dialog.getTitle()));
    item->setDeco(store->toName(dialog.getIconId()));
    store->applyIcon(dialog.getIconId(), item);
    // An unchanged icon reports no change of the row; the title must still be applied.
    if (item->hasEdit() || item->hasDeco())
        on_listWidget_itemChanged(item);
}

// Applies what a row has staged to the library and its files. Changes with nothing staged, such as
// a new flag or size, return at once.
void TmplateContainerView::on_listWidget_itemChanged(QListWidgetItem* changed)
{
    auto* item = dynamic_cast<Item*>(changed);
    // The row's own block is set while this method writes to the row, so the signals that causes
    // end here instead of recursing.
    if (!item || item->signalsBlocked() || (!item->hasEdit() && !item->hasDeco()) || !m_container)
        return;
    bool any = false;
    if (KvTmplate* t = item->getTmplate()) {
        bool save = false;
        if (item->hasEdit()) {
            const QString edit = item->takeEdit();
            if (edit != t->getTitle()) {
                // Set even if the rename is then refused, so the list is rebuilt in that case too.
                any = true;
                item->blockSignals(true);
                const QString old = t->getTitle();
                // The file is renamed first and the title follows only on success, so the two stay
                // in step. A refused title such as .. never reaches the library.
                if (acceptedTitle(edit) &&
                    m_container->rename(old + QStringLiteral(".xml"), edit + QStringLiteral(".xml"))) {
                    t->setTitle(edit);
                    save = true;
                }
                // Shows the title now in force, which after a refusal is the old one in place of
                // the typed text.
                item->setText(t->getTitle());
                item->takeEdit();
                item->blockSignals(false);
            }
        }
        if (item->hasDeco()) {
            const QString deco = item->takeDeco();
            // An unchanged icon causes no save and no rebuild.
            if (deco != t->getIcon()) {
                any = true;
                item->blockSignals(true);
                t->setIcon(deco);
                item->blockSignals(false);
                save = true;
            }
        }
        // Saves once for both changes, after the title is set: renaming a to b with a new icon
        // writes b.xml, not a.xml.
        if (save)
            m_container->save(t->getTitle() + QStringLiteral(".xml"), t);
    } else if (!item->getSub().isEmpty() && item->hasEdit()) {
        const QString edit = item->takeEdit();
        if (edit != item->getSub()) {
            any = true;
            item->blockSignals(true);
            const QString old = item->getSub();
            // An empty name is refused here without asking the library.
            const bool renamed = !edit.isEmpty() && m_container->renameSub(old, edit);
            // Sets the text again either way, which replaces a refused name in the row with the
            // old one.
            item->setSub(renamed ? edit : old);
            item->takeEdit();
            item->blockSignals(false);
        }
    }
    // Posted rather than done here, because the rebuild deletes all rows, including the one whose
    // change is still being signalled.
    if (any)
        QCoreApplication::postEvent(this, new QEvent(kRebuildEvent));
}

void TmplateContainerView::on_actionDelete_triggered()
{
    auto* item = dynamic_cast<Item*>(m_list->currentItem());
    if (!item || !m_container)
        return;
    if (KvTmplate* t = item->getTmplate()) {
        if (!confirm("You are about to delete the item.\nAre you sure?"))
            return;
        // The file goes first. If it cannot be removed, the template stays in the library and its
        // row stays in the list.
        if (m_container->remove(t->getTitle() + QStringLiteral(".xml")))
            m_container->remove(t);
        return;
    }
    // Kept as a copy, since the row may be deleted when the library reports the folder's removal.
    const QString sub = item->getSub();
    if (sub.isEmpty() || sub == QLatin1String(".") || sub == QLatin1String(".."))
        return;
    if (!confirm("You are about to delete the folder and the items it contains.\nAre you sure?"))
        return;
    // Follows the same order as for a template: the folder leaves the library only after its
    // removal succeeded.
    if (m_container->remove(sub))
        m_container->removeSub(sub);
}

// ---- captures, drags and drops

bool TmplateContainerView::capture_(bool fromTime)
{
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!animation || !m_container)
        return false;
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    const int frame = gController.getTime_();
    // A time range dropped without chart cells is the current part at the current frame.
    if (fromTime && selection.GetSortedChartParts(nullptr).empty() && project->currentPart())
        selection.AddPartSelection(project->currentPart(), frame);
    return KvCaptureIntoLibrary(*m_container, animation, frame, selection) != nullptr;
}

bool TmplateContainerView::onListWidgetDropPart() { return capture_(false); }

bool TmplateContainerView::onListWidgetDropTime() { return capture_(true); }

// Moves a template's file into a folder, then takes the template out of the library shown. If the
// move fails, nothing else changes.
bool TmplateContainerView::onListWidgetDropTmplate(const QString& folder, KvTmplate* tmplate)
{
    if (!m_container || !tmplate ||
        !m_container->moveTo(tmplate->getTitle() + QStringLiteral(".xml"), folder))
        return false;
    // The removal signal would delete the dragged row while its drag is still running. With it
    // blocked, startDrag_() deletes the row once the drag has ended.
    Quiet quiet(m_container);
    m_container->remove(tmplate);
    return true;
}

// Expects a position in viewport coordinates; gives null over an empty area.
TmplateContainerView::Item* TmplateContainerView::rowAt_(const QPointF& pos) const
{
    return dynamic_cast<Item*>(m_list->itemAt(pos.toPoint()));
}

// Returns true on every path, so the list's own drag handling never sees the event.
bool TmplateContainerView::acceptDrag_(QDragMoveEvent* e)
{
    const QMimeData* mime = e->mimeData();
    // Parts and times may be dropped anywhere in the list, since a capture does not depend on the
    // row under the pointer.
    if (mime->hasFormat(KvMimeType::Part) || mime->hasFormat(KvMimeType::Time)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    if (mime->hasFormat(KvMimeType::Tmplate)) {
        Item* item = rowAt_(e->position());
        // Any row with a folder name will do, the parent row included.
        if (item && !item->getTmplate() && !item->getSub().isEmpty()) {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            // The event is accepted without an action: no drop is offered here, but the drag stays
            // with the list. A refused enter event would stop the moves that follow, and a folder
            // further on could not be reached.
            e->setDropAction(Qt::IgnoreAction);
            e->accept();
        }
        return true;
    }
    e->ignore();
    return true;
}

bool TmplateContainerView::drop_(QDropEvent* e)
{
    const QMimeData* mime = e->mimeData();
    if (mime->hasFormat(KvMimeType::Part) || mime->hasFormat(KvMimeType::Time)) {
        if (mime->hasFormat(KvMimeType::Part))
            onListWidgetDropPart();
        else
            onListWidgetDropTime();
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    if (!mime->hasFormat(KvMimeType::Tmplate))
        return false;
    Item* item = rowAt_(e->position());
    // Repeats the test made during the drag, because the row under the pointer at the drop decides
    // the target folder.
    if (!item || item->getTmplate() || item->getSub().isEmpty())
        return false;
    // A payload from another process names no template of this one.
    KvTmplate* tmplate = KvTmplate::fromBytes(mime->data(KvMimeType::Tmplate));
    if (!tmplate || !onListWidgetDropTmplate(item->getSub(), tmplate))
        return false;
    // This action is what exec() returns to startDrag_(), which removes the dragged row on seeing
    // it.
    e->setDropAction(Qt::MoveAction);
    e->accept();
    return true;
}

bool TmplateContainerView::startDrag_(QListWidgetItem* pressed)
{
    auto* item = dynamic_cast<Item*>(pressed);
    // Only template rows that are still in the list can be dragged; for others the event is left
    // to the usual handling.
    if (!item || !m_list->holds(item) || !item->getTmplate())
        return false;
    QByteArray bytes;
    if (!item->getTmplate()->toBytes(bytes))
        return false;
    auto* mime = new QMimeData;
    mime->setData(KvMimeType::Tmplate, bytes);
    // Qt deletes the drag object itself and the drag owns its mime data, so neither is freed here.
    auto* drag = new QDrag(m_list);
    drag->setMimeData(mime);
    // exec() runs an event loop, so the row may be gone by the time it returns. Without the second
    // check it could be deleted twice.
    if (drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) == Qt::MoveAction &&
        m_list->holds(item))
        delete m_list->takeItem(m_list->row(item));
    return true;
}

void TmplateContainerView::showToolTip(const QPoint& globalPos, KvTmplate* tmplate)
{
    // Into the tip first: a view without a parent would open as a window of its own.
    if (tmplate && tmplate->hasPart()) {
        m_tip->setWidget(m_tipParts);
        m_tipParts->setTmplate(tmplate);
    } else if (tmplate && tmplate->hasAttr()) {
        m_tip->setWidget(m_tipAttrs);
        m_tipAttrs->setTmplate(tmplate);
    } else {
        m_tip->setWidget(nullptr);
    }
    // Placed after the view is in, because the position depends on the tip's height.
    placeAbove(m_tip, globalPos, this);
    m_tip->show();
    m_tipShown = true;
    m_tipPos = globalPos;
}

void TmplateContainerView::hideToolTip()
{
    if (m_tip)
        m_tip->hide();
    m_tipShown = false;
}

bool TmplateContainerView::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_list || watched == m_list->viewport()) {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            // The flag spares a hide on every mouse move. The event is not consumed and goes on to
            // the list.
            if (m_tipShown)
                hideToolTip();
            break;
        case QEvent::ToolTip: {
            auto* help = static_cast<QHelpEvent*>(e);
            // The position is relative to the watched widget and rows are looked up in viewport
            // coordinates, so the list's own tool tip events are passed over.
            if (watched == m_list->viewport())
                if (Item* item = rowAt_(help->pos()); item && item->getTmplate())
                    showToolTip(help->globalPos(), item->getTmplate());
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
            return acceptDrag_(static_cast<QDragMoveEvent*>(e));
        case QEvent::Drop:
            return drop_(static_cast<QDropEvent*>(e));
        default:
            break;
        }
        if (e->type() == TmplateListWidget::ItemDragStartEvent::kType)
            return startDrag_(static_cast<TmplateListWidget::ItemDragStartEvent*>(e)->item);
        // Handled by the same code as an event sent to the panel itself.
        if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType)
            return event(e);
    }
    return QWidget::eventFilter(watched, e);
}

bool TmplateContainerView::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        // The answer goes back inside the event: the sender reads the replaced command from it.
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    // The rebuild posted by on_listWidget_itemChanged() arrives here, after that signal has
    // finished.
    if (e->type() == kRebuildEvent)
        refreshItems();
    return QWidget::event(e);
}

void TmplateContainerView::showEvent(QShowEvent* e)
{
    // Fills the list on each showing, which picks up a library set by setContainer() in the
    // meantime.
    refreshItems();
    KvGUI::SetCommandChecked("ShowTmplate", true);
    QWidget::showEvent(e);
}

void TmplateContainerView::hideEvent(QHideEvent* e)
{
    KvGUI::SetCommandChecked("ShowTmplate", false);
    QWidget::hideEvent(e);
}

bool KvCallTemplateView(const std::string& window, const std::string& operation)
{
    // False for another window name, with no panel alive, or for an operation the panel does not
    // know. The pointer is tested before it is used.
    return window == "TmplateContainerView" && TmplateContainerView::m_pForm &&
           TmplateContainerView::m_pForm->runOperation(operation);
}
