/*
 * Runs a tool bar of bookmark buttons and folders, the popup lists of the folders, and the drags
 * that create or move entries. An item sits either directly on the bar or in one folder's child
 * list, and its button moves between the bar and that folder's menu accordingly. Clicks and
 * context menus from both places arrive at the same two bar slots. Drags of bar items travel as
 * posted begin and end events, while a drag of a project object becomes a new bookmark of the
 * current object. Changes reach the project by comparing the whole bar with the settings the
 * project holds, which yields one undo step.
 */
#include "app/shell/bookmarkbar.h"
#include "app/shell/bookmarklinks.h"

#include "app/commands/windowcommands.h"
#include "app/shell/mainformunit.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/projectundo.h"
#include "gui/qtsupport/imagestore.h"
#include "gui/widgets/popupmenu.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/mime/mimetype.h"
#include "model/project/project.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kButtonStyle = QStringLiteral("QPushButton{\tpadding: 4px;\tmin-width: 30px;\tmin-height: 30px;}");

constexpr int kFolderCatalogue = 32;
constexpr int kBookmarkCatalogue = 4112;

bool carriesObject(const QMimeData* mime)
{
    // These are the formats kindOfDrop tells apart; a format added here without a case there would
    // be taken for a time.
    for (const QString* type : {&KvMimeType::Animation_Setup, &KvMimeType::Animation,
                                &KvMimeType::Cell, &KvMimeType::Part, &KvMimeType::Time})
        if (mime->hasFormat(*type))
            return true;
    return false;
}

// The kind of the first object the drag carries.
KvBookmarkKind kindOfDrop(const QMimeData* mime)
{
    // The order decides when several formats are present: a drag with both animation and cell data
    // becomes an animation bookmark. Time is the fallback and is not tested, so call this after
    // carriesObject has said yes.
    if (mime->hasFormat(KvMimeType::Animation_Setup) || mime->hasFormat(KvMimeType::Animation))
        return KvBookmarkKind::animation;
    if (mime->hasFormat(KvMimeType::Cell))
        return KvBookmarkKind::cell;
    if (mime->hasFormat(KvMimeType::Part))
        return KvBookmarkKind::part;
    return KvBookmarkKind::time;
}

// Horizontal position within the target's button, as a fraction of its width. The point is in the
// button's own coordinates: x = 30 on a button 40 wide gives 0.75. No target, no widget or a zero
// width gives 0.0, which also avoids a division by zero.
double ratioAcross(const KvToolBarItem* target, const QPoint& point)
{
    const QWidget* w = target ? target->getWidget() : nullptr;
    return w && w->width() > 0 ? double(point.x()) / double(w->width()) : 0.0;
}

} // namespace

// Call this after the bar has been changed, since the new state is read from the live widgets.
void KvMarkProjectModifiedByBookmarks()
{
    KvProject* project = gController.getProject();
    if (!project || !gMainFormUnit)
        return;
    // The project's record follows the bar step by step, so it holds the bar as it was
    // before this change; the change is one undo step from there.
    KvBookmarkBarSettings now;
    KvBookmarkBarToSettings(*gMainFormUnit->bookmarkBar(), &now);
    const KvBookmarkBarSettings& before = project->settings().bookmarkBarSettings;
    // An edit that leaves the bar as it was, such as confirming an unchanged name, adds no undo
    // step.
    if (now == before)
        return;
    gModelController.performAction_(project, KvProjectUndo::createBookmarkBarChangeUndo(project, before, now));
    gViewController.UpdateProject(project);
}

// Fills out with title, hint, link and icon for the current object of the given kind. The result
// says whether that object exists, but out is assigned in each case before that is known, so a
// false result does not mean out was left untouched.
bool KvBookmarkFromCurrent(KvBookmarkKind kind, KvBookmarkOfCurrent* out)
{
    KvProject* p = gController.getProject();
    const KvAnimation* a = p ? p->currentAnimation() : nullptr;
    switch (kind) {
    case KvBookmarkKind::animation:
        *out = {KvBookmark::createCommonTitleFromAnimation(a),
                KvBookmark::createCommonHintFromAnimation(a), KvBookmark::fromAnimation(a),
                KvImageStore::Animation};
        return a;
    case KvBookmarkKind::cell: {
        const KvCell* c = p ? p->currentCell() : nullptr;
        *out = {KvBookmark::createCommonTitleFromCell(c), KvBookmark::createCommonHintFromCell(c),
                KvBookmark::fromCell(c), KvImageStore::Cell};
        return c;
    }
    case KvBookmarkKind::part: {
        const KvPart* part = p ? p->currentPart() : nullptr;
        *out = {KvBookmark::createCommonTitleFromPart(a, part),
                KvBookmark::createCommonHintFromPart(a, part), KvBookmark::fromPart(a, part),
                KvImageStore::Part};
        // A part is addressed through its animation, so both must exist, whereas the cell case
        // does without an animation.
        return a && part;
    }
    case KvBookmarkKind::time: {
        const int frame = gController.getTime_();
        *out = {KvBookmark::createCommonTitleFromTime(a, frame),
                KvBookmark::createCommonHintFromTime(a, frame), KvBookmark::fromTime(a, frame),
                KvImageStore::Time};
        // The frame comes from the controller and is there regardless; what decides is whether an
        // animation is current.
        return a;
    }
    }
    return false;
}

// ---- KvBookmarkBarItem

KvBookmarkBarItem::KvBookmarkBarItem(QWidget* widget, Type type) : KvToolBarItem(widget, type) {}

// The order matters. The item leaves its parent folder first, so that no list keeps a dead
// pointer, then its children forget it. destroyMenu takes the children's buttons out of the popup
// before that is deleted. The child items themselves are not deleted here; forget_ does that for a
// whole folder.
KvBookmarkBarItem::~KvBookmarkBarItem()
{
    removeFromParentFoldItem();
    for (KvBookmarkBarItem* child : std::as_const(m_children))
        child->m_parentFolder = nullptr;
    destroyMenu();
    delete getWidget();
}

void KvBookmarkBarItem::setFolder(bool folder)
{
    // Set before createMenu, which returns at once for an item that is not a folder.
    m_folder = folder;
    if (folder)
        createMenu();
    else
        destroyMenu();
}

void KvBookmarkBarItem::createMenu()
{
    // Safe to repeat: an existing menu is kept, so showFolderMenu can call this each time.
    if (!m_folder || m_menu)
        return;
    m_menu = new KvBookmarkBarMenu;
    // Sent while the menu is still empty, so a listener has to be connected before
    // setFolder(true), as addBookmarkFolderItem does.
    emit menuInitialized(m_menu);
    for (KvBookmarkBarItem* child : std::as_const(m_children))
        m_menu->addWidget(child->getWidget(), nullptr);
}

void KvBookmarkBarItem::destroyMenu()
{
    if (!m_menu)
        return;
    m_menu->close();
    // The buttons are children of the popup in Qt's sense and would be deleted with it.
    // removeWidget clears their parent, so they survive for the items that own them.
    for (KvBookmarkBarItem* child : std::as_const(m_children))
        if (child->getWidget())
            m_menu->removeWidget(child->getWidget());
    delete std::exchange(m_menu, nullptr);
}

// Moves the item into this folder, leaving any previous one first, so it is never in two lists.
// Without a menu only the list grows; createMenu later adds the buttons from it.
void KvBookmarkBarItem::addFoldItem(KvBookmarkBarItem* item)
{
    if (!item || m_children.contains(item))
        return;
    item->removeFromParentFoldItem();
    if (m_menu) {
        m_menu->addWidget(item->getWidget(), nullptr);
        m_menu->hide();
    }
    m_children.append(item);
    item->m_parentFolder = this;
}

void KvBookmarkBarItem::removeFromParentFoldItem()
{
    if (m_parentFolder)
        m_parentFolder->removeFoldItem(this);
}

// Takes the item out without deleting it. Its button ends up without a parent, so the caller
// places the item elsewhere or destroys it.
void KvBookmarkBarItem::removeFoldItem(KvBookmarkBarItem* item)
{
    if (!item || !m_children.contains(item))
        return;
    if (m_menu && item->getWidget()) {
        m_menu->removeWidget(item->getWidget());
        m_menu->hide();
    }
    m_children.removeAll(item);
    item->m_parentFolder = nullptr;
}

// The point is in global coordinates, because the menu is a top-level popup. An empty folder shows
// nothing.
void KvBookmarkBarItem::showFolderMenu(const QPoint& point)
{
    if (!m_folder || m_children.isEmpty())
        return;
    createMenu();
    m_menu->move(point);
    m_menu->show();
}

void KvBookmarkBarItem::hideFolderMenu()
{
    if (m_menu)
        m_menu->hide();
}

// ---- KvBookmarkBarMenu

KvBookmarkBarMenu::KvBookmarkBarMenu(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
}

void KvBookmarkBarMenu::addWidget(QWidget* widget, QWidget* before)
{
    if (!widget)
        return;
    // A null or unknown before gives -1 and appends. m_widgets mirrors the order of the layout, so
    // one index serves both; change them together.
    const qsizetype at = before ? m_widgets.indexOf(before) : -1;
    if (at < 0) {
        m_layout->addWidget(widget);
        m_widgets.append(widget);
    } else {
        m_layout->insertWidget(static_cast<int>(at), widget);
        m_widgets.insert(at, widget);
    }
    widget->show();
    widget->setProperty(KvToolBarItem::PROP_PRESSED, false);
    // The filter sees the button's mouse events before the button does, which is how presses are
    // marked and drags begin.
    widget->installEventFilter(this);
    if (auto* b = qobject_cast<QAbstractButton*>(widget))
        connect(b, &QAbstractButton::clicked, this, &KvBookmarkBarMenu::onClicked);
}

// Undoes addWidget step by step. Leaving the filter or the click connection in place would make
// this menu react to a button that now sits on the bar or in another folder.
void KvBookmarkBarMenu::removeWidget(QWidget* widget)
{
    if (!widget || !m_widgets.contains(widget))
        return;
    m_layout->removeWidget(widget);
    m_widgets.removeAll(widget);
    widget->setParent(nullptr);
    widget->setProperty(KvToolBarItem::PROP_PRESSED, false);
    widget->removeEventFilter(this);
    if (auto* b = qobject_cast<QAbstractButton*>(widget))
        disconnect(b, &QAbstractButton::clicked, this, &KvBookmarkBarMenu::onClicked);
}

// The point is in the menu's coordinates, as the geometry of its child widgets is.
QWidget* KvBookmarkBarMenu::pickWidget(const QPoint& point) const
{
    for (QWidget* w : m_widgets)
        if (w->geometry().contains(point))
            return w;
    return nullptr;
}

bool KvBookmarkBarMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        emit itemRequestedContextMenu(KvToolBarItem::itemOf(watched));
        return true;
    }
    // buttons() is used and not button(), since a move event reports no single button; it carries
    // just the set that is held down.
    const bool left = (event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseMove) &&
                      (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton);
    if (event->type() == QEvent::MouseButtonPress && left)
        watched->setProperty(KvToolBarItem::PROP_PRESSED, true);
    if (event->type() == QEvent::MouseMove && left) {
        KvToolBarItem* item = KvToolBarItem::itemOf(watched);
        if (item && item->isMovable() && watched->property(KvToolBarItem::PROP_PRESSED).toBool()) {
            // Clearing the mark turns the press into a drag: the click that may follow the release
            // is ignored by onClicked, and further moves don't start a second drag.
            watched->setProperty(KvToolBarItem::PROP_PRESSED, false);
            // Posted, not run here, because the drag blocks in its own event loop and would
            // otherwise do so inside the button's mouse handling. The item stays disabled until
            // event() has finished the drag.
            QApplication::postEvent(this, new KvToolBarBeginDragDropEvent(item));
            item->setEnabled(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool KvBookmarkBarMenu::event(QEvent* event)
{
    if (event->type() == KvToolBarBeginDragDropEvent::EventType) {
        KvToolBarItem* source = static_cast<KvToolBarBeginDragDropEvent*>(event)->getSource();
        auto* drag = new QDrag(source);
        auto* mime = new QMimeData;
        // The data is empty on purpose of the protocol: the format marks a bar item's drag, and
        // the item itself is found through the drag's source.
        mime->setData(KvToolBarItem::MimeType, QByteArray());
        drag->setMimeData(mime);
        m_dropTarget = nullptr;
        // Blocks until the drag ends, dropped or cancelled. The target is cleared before and
        // after, so none carries over from one drag to the next.
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        m_dropTarget = nullptr;
        delete drag;
        source->setEnabled(true);
        return true;
    }
    if (event->type() == KvToolBarEndDragDropEvent::EventType) {
        // Only the list's display changes; the folder keeps the order its items came in.
        auto* e = static_cast<KvToolBarEndDragDropEvent*>(event);
        QWidget* moved = e->getSource() ? e->getSource()->getWidget() : nullptr;
        QWidget* target = e->getDest() ? e->getDest()->getWidget() : nullptr;
        if (!moved || !target || moved == target || !m_widgets.contains(moved) ||
            !m_widgets.contains(target))
            return true;
        m_layout->removeWidget(moved);
        m_widgets.removeAll(moved);
        // Looked up after the removal, since that can shift the target. With A, B, C and A dropped
        // on the lower half of C, the list is first B, C; C is at 1, at becomes 2 and the result
        // is B, C, A. At a height of 30, y = 15 already counts as the lower half.
        qsizetype at = m_widgets.indexOf(target);
        if (target->height() > 0 && double(e->getDestPos().y()) / target->height() >= 0.5)
            ++at;
        m_layout->insertWidget(static_cast<int>(at), moved);
        m_widgets.insert(at, moved);
        return true;
    }
    return QWidget::event(event);
}

void KvBookmarkBarMenu::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(KvToolBarItem::MimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KvBookmarkBarMenu::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint p = event->position().toPoint();
    auto* dragged = qobject_cast<KvToolBarItem*>(event->source());
    QWidget* under = pickWidget(p);
    KvToolBarItem* candidate = KvToolBarItem::itemOf(under);
    if (dragged && candidate && candidate->canDragMove(dragged)) {
        event->acceptProposedAction();
        m_dropTarget = candidate;
        // Kept relative to the target's button, because the end event compares it with that
        // button's height.
        m_dropPoint = under->mapFrom(this, p);
    } else {
        event->ignore();
    }
}

void KvBookmarkBarMenu::dragLeaveEvent(QDragLeaveEvent* event) { QWidget::dragLeaveEvent(event); }

void KvBookmarkBarMenu::dropEvent(QDropEvent* event)
{
    auto* source = qobject_cast<KvToolBarItem*>(event->source());
    // The reorder happens when the posted event is handled, after this handler has returned. The
    // target and the point are copied into the event, so clearing m_dropTarget after the drag does
    // no harm.
    QApplication::postEvent(this, new KvToolBarEndDragDropEvent(source, m_dropTarget, m_dropPoint));
    event->acceptProposedAction();
}

void KvBookmarkBarMenu::showEvent(QShowEvent* event)
{
    // Buttons may have come or gone while the popup was hidden, so its size is taken from the
    // contents at each showing.
    adjustSize();
    QWidget::showEvent(event);
}

void KvBookmarkBarMenu::onClicked()
{
    QObject* s = sender();
    // The mark is set by a left press in eventFilter and cleared when a drag starts, so a click
    // without such a press, or one left over from a drag, is dropped.
    if (!s || !s->property(KvToolBarItem::PROP_PRESSED).toBool())
        return;
    s->setProperty(KvToolBarItem::PROP_PRESSED, false);
    emit itemClicked(KvToolBarItem::itemOf(s));
}

// ---- KvBookmarkBar

KvBookmarkBar::KvBookmarkBar(QWidget* parent) : KvToolBar(parent)
{
    // An empty widget has no size of its own: the end marker keeps a button's width so that
    // drops can land on it.
    auto* endWidget = new QWidget;
    // This marker is also the fixed point bookmarks are inserted before, so they stay to the left
    // of it and of the folder button.
    endWidget->setMinimumSize(24, 24);
    m_end = new KvBookmarkBarItem(endWidget, KvToolBarItem::Other);
    m_end->setParent(this);
    m_end->setOwner(this);
    m_end->setMovable(false);
    m_end->setDropArea(1);
    // Drop area 0 keeps the button from being a drop target in dragMoveEvent. makeButton_ makes
    // items movable, which is taken back here.
    m_addFolder = makeButton_(0);
    m_addFolder->setMovable(false);
    addItem(m_end, nullptr);
    addItem(m_addFolder, nullptr);
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    setFloatable(true);
    connect(this, &KvToolBar::itemClicked, this, &KvBookmarkBar::onItemClicked);
    connect(this, &KvToolBar::itemRequestedContextMenu, this,
            &KvBookmarkBar::onItemRequestedContextMenu);
}

KvBookmarkBar::~KvBookmarkBar()
{
    // Goes first because getBookmarkItems recognises the two fixed items by their pointers, which
    // must still be valid.
    clearBookmarkItem();
    removeItem(m_end);
    removeItem(m_addFolder);
    delete m_end;
    delete m_addFolder;
}

void KvBookmarkBar::rescueStyle(QWidget* widget)
{
    if (widget)
        widget->setStyleSheet(kButtonStyle);
}

KvBookmarkBarItem* KvBookmarkBar::makeButton_(KvToolBarItem::DropArea area)
{
    auto* button = new QPushButton;
    rescueStyle(button);
    button->setIconSize(QSize(24, 24));
    auto* item = new KvBookmarkBarItem(button, KvToolBarItem::Button);
    item->setParent(this);
    item->setOwner(this);
    item->setMovable(true);
    item->setDropArea(area);
    return item;
}

// Works for a new item and for one already on the bar, which is taken off first. A null before
// means the end of the bookmarks.
void KvBookmarkBar::insertBefore_(KvBookmarkBarItem* item, KvBookmarkBarItem* before)
{
    removeItem(item);
    addItem(item, before ? before : m_end);
    // dragMoveEvent finds the item under the cursor through the parent of the tool bar action, so
    // the action has to belong to the item's button.
    if (item->getAction())
        item->getAction()->setParent(item->getWidget());
}

KvBookmarkBarItem* KvBookmarkBar::next_(KvBookmarkBarItem* item) const
{
    const QList<KvToolBarItem*> all = items();
    const qsizetype at = all.indexOf(item);
    // Null when the item is last or not directly on the bar, for example inside a folder;
    // insertBefore_ then uses the end marker.
    return at >= 0 && at + 1 < all.size() ? static_cast<KvBookmarkBarItem*>(all[at + 1]) : nullptr;
}

KvBookmarkBarItem* KvBookmarkBar::addBookmarkItem()
{
    KvBookmarkBarItem* item = makeButton_(3);
    insertBefore_(item, m_end);
    return item;
}

KvBookmarkBarItem* KvBookmarkBar::addBookmarkFolderItem()
{
    KvBookmarkBarItem* item = makeButton_(7);
    // Connected before setFolder(true), which creates the menu and sends the signal; later, the
    // clicks in this folder would not reach the bar.
    connect(item, &KvBookmarkBarItem::menuInitialized, this, &KvBookmarkBar::onMenuInitialized);
    item->setFolder(true);
    insertBefore_(item, m_end);
    return item;
}

void KvBookmarkBar::getBookmarkItems(QList<KvBookmarkBarItem*>& list) const
{
    list.clear();
    // Lists what sits directly on the bar. Items inside folders are reached through getFoldItems
    // of their folder.
    for (KvToolBarItem* item : items())
        if (item != m_end && item != m_addFolder)
            list.append(static_cast<KvBookmarkBarItem*>(item));
}

// Deletes an item for good, a folder together with its contents. The children are gathered in a
// separate list because each one removes itself from the folder as it dies.
void KvBookmarkBar::forget_(KvBookmarkBarItem* item)
{
    if (!item)
        return;
    if (item->isFolder()) {
        QList<KvBookmarkBarItem*> children;
        item->getFoldItems(children);
        for (KvBookmarkBarItem* child : children)
            forget_(child);
    }
    // Both pointers may refer to the item and would dangle after the delete.
    if (m_current == item)
        m_current = nullptr;
    if (m_dropTarget == item)
        m_dropTarget = nullptr;
    removeItem(item);
    delete item;
}

void KvBookmarkBar::clearBookmarkItem()
{
    QList<KvBookmarkBarItem*> list;
    getBookmarkItems(list);
    for (KvBookmarkBarItem* item : list)
        forget_(item);
    m_current = nullptr;
}

bool KvBookmarkBar::editBookmarkItem()
{
    if (!m_current)
        return false;
    // The dialog edits these copies, so cancelling leaves the item as it was. The project is not
    // updated here, nor in deleteBookmarkItem.
    int icon = m_current->getIconId();
    QString name = m_current->getTitle();
    if (!KvGetWindowCommandViews().nameWithIconEdit(
            this, qtliblayer::qtlStringResource::getTextsString("Edit"), &icon, &name, 256,
            m_current->isFolder() ? kFolderCatalogue : kBookmarkCatalogue))
        return false;
    m_current->setIconId(static_cast<KvImageStore::IconId>(icon));
    m_current->setTitle(name);
    return true;
}

void KvBookmarkBar::deleteBookmarkItem()
{
    if (!m_current)
        return;
    forget_(m_current);
    m_current = nullptr;
}

void KvBookmarkBar::toNextCurrent(KvBookmarkBarItem* item)
{
    if (!m_current || !item)
        return;
    // An item inside a folder has no neighbour on the bar, so its folder stands in and the new
    // item lands after that folder.
    KvBookmarkBarItem* reference =
        m_current->getParentFolderItem() ? m_current->getParentFolderItem() : m_current;
    // Off the bar first: the item may itself follow the reference.
    removeItem(item);
    insertBefore_(item, next_(reference));
}

void KvBookmarkBar::place_(KvBookmarkBarItem* item, KvBookmarkBarItem* target, const QPoint& point)
{
    item->removeFromParentFoldItem();
    const double r = ratioAcross(target, point);
    // The middle of a folder takes the item in, its edges place it beside. On a folder 40 wide, x
    // = 20 gives 0.5 and goes inside, x = 8 gives 0.2 and goes before, x = 32 gives 0.8 and goes
    // after. A dragged folder skips this, so a drop does not nest folders.
    if (target && target->isFolder() && !item->isFolder() && r > 0.25 && r < 0.75) {
        removeItem(item);
        target->addFoldItem(item);
        return;
    }
    // No target, the end marker or something that is not a button: the item goes last among the
    // bookmarks.
    if (!target || target == m_end || target->getType() != KvToolBarItem::Button) {
        insertBefore_(item, m_end);
        return;
    }
    insertBefore_(item, r < 0.5 ? target : next_(target));
}

bool KvBookmarkBar::event(QEvent* event)
{
    if (event->type() == KvToolBarEndDragDropEvent::EventType) {
        auto* e = static_cast<KvToolBarEndDragDropEvent*>(event);
        auto* source = qobject_cast<KvBookmarkBarItem*>(e->getSource());
        auto* dest = qobject_cast<KvBookmarkBarItem*>(e->getDest());
        // A move that was never accepted names no destination: nothing moves.
        if (source && dest && source != dest)
            place_(source, dest, e->getDestPos());
        return true;
    }
    return KvToolBar::event(event);
}

void KvBookmarkBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Decided once on entering; the move and drop handlers rely on it to choose between a project
    // object and the base class's handling of bar items.
    m_outsideDrag = carriesObject(event->mimeData());
    if (!m_outsideDrag) {
        KvToolBar::dragEnterEvent(event);
        return;
    }
    // Forced to copy, since the dragged object stays where it is and the bar takes just a link to
    // it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KvBookmarkBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_outsideDrag) {
        KvToolBar::dragMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    QAction* under = actionAt(p);
    auto* item = under ? qobject_cast<KvBookmarkBarItem*>(KvToolBarItem::itemOf(under->parent()))
                       : nullptr;
    if (item && item->getWidget() && item->getDropArea() != 0) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        m_dropTarget = item;
        m_dropPoint = item->getWidget()->mapFrom(this, p);
    } else {
        event->ignore();
    }
}

void KvBookmarkBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_outsideDrag = false;
    KvToolBar::dragLeaveEvent(event);
}

void KvBookmarkBar::dropEvent(QDropEvent* event)
{
    if (m_outsideDrag) {
        m_outsideDrag = false;
        if (!gController.getProject()) {
            event->ignore();
            return;
        }
        KvBookmarkOfCurrent b;
        // The dragged data supplies the kind alone; title, hint and link come from the object that
        // is current in the project.
        KvBookmarkFromCurrent(kindOfDrop(event->mimeData()), &b);
        KvBookmarkBarItem* item = addBookmarkItem();
        item->setTitle(b.title);
        item->setHint(b.hint);
        item->setBookmark(b.link);
        item->setIconId(static_cast<KvImageStore::IconId>(b.icon));
        // The item was appended at the end by addBookmarkItem, and place_ now moves it to the drop
        // position or into a folder.
        place_(item, m_dropTarget ? m_dropTarget : m_end, m_dropPoint);
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        KvToolBar::dropEvent(event);
    }
    KvMarkProjectModifiedByBookmarks();
}

// Serves the buttons on the bar and, through onMenuInitialized, those in folder menus. The folder
// button asks for a name and icon and adds nothing if cancelled; a folder opens its list; a
// bookmark sends its link on.
void KvBookmarkBar::onItemClicked(KvToolBarItem* sender)
{
    auto* item = qobject_cast<KvBookmarkBarItem*>(sender);
    if (!item)
        return;
    if (item == m_addFolder) {
        int icon = KvImageStore::Folder;
        QString name = QStringLiteral("NewFolder");
        if (!KvGetWindowCommandViews().nameWithIconEdit(
                this, qtliblayer::qtlStringResource::getTextsString("Edit"), &icon, &name, 256,
                kFolderCatalogue))
            return;
        KvBookmarkBarItem* folder = addBookmarkFolderItem();
        folder->setIconId(static_cast<KvImageStore::IconId>(icon));
        folder->setTitle(name);
        KvMarkProjectModifiedByBookmarks();
        return;
    }
    if (item->isFolder()) {
        QWidget* w = item->getWidget();
        // The list opens at the lower left corner of the folder's button.
        if (w)
            item->showFolderMenu(w->mapToGlobal(QPoint(0, w->height())));
        return;
    }
    emit receivedBookmark(item->getBookmark());
}

void KvBookmarkBar::onItemRequestedContextMenu(KvToolBarItem* sender)
{
    auto* item = qobject_cast<KvBookmarkBarItem*>(sender);
    if (!item || item == m_addFolder)
        return;
    // Set before the menu runs, because the edit, delete and insert methods act on m_current.
    m_current = item;
    PopupMenu menu(QString(), QString(), this);
    menu.addAction(QStringLiteral("EditBookmark"), QString(), QString(), false);
    menu.addAction(QStringLiteral("DeleteBookmark"), QString(), QString(), false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("AddBookmarkFolder"), QString(), QString(), false);
    menu.exec(QCursor::pos());
}

void KvBookmarkBar::onMenuInitialized(KvBookmarkBarMenu* menu)
{
    connect(menu, &KvBookmarkBarMenu::itemClicked, this, &KvBookmarkBar::onItemClicked);
    connect(menu, &KvBookmarkBarMenu::itemRequestedContextMenu, this,
            &KvBookmarkBar::onItemRequestedContextMenu);
}
