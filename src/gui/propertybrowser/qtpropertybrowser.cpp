/*
 * Implements the property graph, the managers that own properties and the browser that mirrors the
 * graph as a tree of items. A change to the graph is emitted as a signal of the manager concerned;
 * each browser showing one of that manager's properties receives it, updates its maps and items,
 * and calls the virtual item hooks of its subclass. A property may hang under several parents, so
 * one property can stand for several items, and removal has to count the parents before it stops
 * tracking. Two process-wide registries hold the bindings of browsers, managers and factories, and
 * must be changed together.
 */
#include "gui/propertybrowser/qtpropertybrowser.h"

#include <QQueue>

class QtPropertyPrivate {
public:
    explicit QtPropertyPrivate(QtAbstractPropertyManager* manager) : manager(manager) {}

    QtProperty* q_ptr = nullptr;
    // A set, since a property can have several parents. Each entry has its counterpart in that
    // parent's subItems, and both sides are changed together.
    QSet<QtProperty*> parentItems;
    // Ordered as the rows are shown and free of duplicates, which insertSubProperty() sees to.
    QList<QtProperty*> subItems;
    QString toolTip;
    QString statusTip;
    QString whatsThis;
    QString name;
    bool enabled = true;
    bool modified = false;
    QVariant id;
    bool check = false;
    int curveParam = 0;
    bool curveParamEnable = false;
    QString editorText;
    bool visible = true;
    // Fixed for the property's life; the signals and value texts all go through it.
    QtAbstractPropertyManager* const manager;
};

QtProperty::QtProperty(QtAbstractPropertyManager* manager)
    : d_ptr(new QtPropertyPrivate(manager))
{
    d_ptr->q_ptr = this;
}

QtProperty::~QtProperty()
{
    // Announced first, while the links still stand: browsers walk subProperties() of the dying
    // property to drop its whole subtree. Each parent's own manager emits, as it may differ from
    // this property's manager.
    for (QtProperty* parent : std::as_const(d_ptr->parentItems))
        emit parent->d_ptr->manager->propertyRemoved(this, parent);

    // Lets browsers drop a top-level row and removes the property from its manager's set, which
    // clear() relies on.
    d_ptr->manager->destroyedProperty(this);

    // Children are unlinked, not deleted. They belong to their managers and may still hang under
    // other parents.
    for (QtProperty* child : std::as_const(d_ptr->subItems))
        child->d_ptr->parentItems.remove(this);
    for (QtProperty* parent : std::as_const(d_ptr->parentItems))
        parent->d_ptr->subItems.removeAll(this);

    delete d_ptr;
}

QList<QtProperty*> QtProperty::subProperties() const { return d_ptr->subItems; }
QtAbstractPropertyManager* QtProperty::propertyManager() const { return d_ptr->manager; }
QString QtProperty::toolTip() const { return d_ptr->toolTip; }
QString QtProperty::statusTip() const { return d_ptr->statusTip; }
QString QtProperty::whatsThis() const { return d_ptr->whatsThis; }
QString QtProperty::propertyName() const { return d_ptr->name; }
bool QtProperty::isEnabled() const { return d_ptr->enabled; }
bool QtProperty::isModified() const { return d_ptr->modified; }
QVariant QtProperty::id() const { return d_ptr->id; }
bool QtProperty::isChecked() const { return d_ptr->check; }
int QtProperty::curveParam() const { return d_ptr->curveParam; }
bool QtProperty::curveParamEnable() const { return d_ptr->curveParamEnable; }
QString QtProperty::editorText() const { return d_ptr->editorText; }
bool QtProperty::isVisible() const { return d_ptr->visible; }

bool QtProperty::hasValue() const { return d_ptr->manager->hasValue(this); }
QIcon QtProperty::valueIcon() const { return d_ptr->manager->valueIcon(this); }
QString QtProperty::valueText() const { return d_ptr->manager->valueText(this); }
QString QtProperty::displayText() const { return d_ptr->manager->displayText(this); }

void QtProperty::setToolTip(const QString& text)
{
    if (d_ptr->toolTip != text)
        d_ptr->toolTip = text;
}
void QtProperty::setStatusTip(const QString& text)
{
    if (d_ptr->statusTip != text)
        d_ptr->statusTip = text;
}
void QtProperty::setWhatsThis(const QString& text)
{
    if (d_ptr->whatsThis != text)
        d_ptr->whatsThis = text;
}
void QtProperty::setPropertyName(const QString& text)
{
    if (d_ptr->name != text)
        d_ptr->name = text;
}

template <typename T> void QtProperty::mark(T& field, const T& value)
{
    // The flag is only ever raised here. Setting enabled from true to false and back to true
    // leaves the property dirty, although the value ends where it began.
    if (field != value)
        dirty_ = true;
    field = value;
}

void QtProperty::setEnabled(bool enable) { mark(d_ptr->enabled, enable); }
void QtProperty::setModified(bool modified) { mark(d_ptr->modified, modified); }
void QtProperty::setID(const QVariant& id) { mark(d_ptr->id, id); }
void QtProperty::setCheck(bool check) { mark(d_ptr->check, check); }
void QtProperty::setCurveParam(int param) { mark(d_ptr->curveParam, param); }
void QtProperty::setCurveParamEnable(bool enable) { mark(d_ptr->curveParamEnable, enable); }
void QtProperty::setEditorText(const QString& text) { mark(d_ptr->editorText, text); }
void QtProperty::setVisible(bool visible) { mark(d_ptr->visible, visible); }

void QtProperty::propertyDirtyChanged()
{
    if (!dirty_)
        return;
    // Cleared before the signal, so that a setter called from a slot marks the property again and
    // that change is kept for the next call.
    dirty_ = false;
    emit d_ptr->manager->propertyChanged(this);
}

void QtProperty::addSubProperty(QtProperty* property)
{
    // Passing the current last child makes this an append; a null afterProperty would put the new
    // child in front.
    QtProperty* after = d_ptr->subItems.isEmpty() ? nullptr : d_ptr->subItems.last();
    insertSubProperty(property, after);
}

void QtProperty::insertSubProperty(QtProperty* property, QtProperty* afterProperty)
{
    // A null child or the property itself is ignored without a signal.
    if (!property || property == this)
        return;

    // No cycles: this property must not be among the new child's descendants.
    QSet<QtProperty*> seen;
    // Walks breadth first from the new child through its descendants. With A above B, adding A
    // under B starts at A, reaches B, which is this, and returns. A cycle would make the recursive
    // walks of the browsers endless.
    QQueue<QtProperty*> pending;
    pending.enqueue(property);
    while (!pending.isEmpty()) {
        QtProperty* p = pending.dequeue();
        if (p == this)
            return;
        for (QtProperty* child : std::as_const(p->d_ptr->subItems)) {
            // A descendant reachable by several parents is queued once.
            if (!seen.contains(child)) {
                seen.insert(child);
                pending.enqueue(child);
            }
        }
    }

    int pos = 0;
    int newPos = 0;
    QtProperty* properAfter = nullptr;
    // Finds the position and rejects a duplicate in one pass, so the loop must run to the end even
    // after afterProperty is found. With children a, b, c and afterProperty b, pos is 2 at b and
    // the child goes to index 2, between b and c.
    for (QtProperty* sub : std::as_const(d_ptr->subItems)) {
        if (sub == property)
            return;
        ++pos;
        if (sub == afterProperty) {
            newPos = pos;
            // Stays null when afterProperty is null or not a child; the new child then goes to
            // index 0, and the signal reports the position actually used.
            properAfter = sub;
        }
    }
    d_ptr->subItems.insert(newPos, property);
    property->d_ptr->parentItems.insert(this);
    // Sent by the parent's manager, after both links are set, so listeners see the finished graph.
    emit d_ptr->manager->propertyInserted(property, this, properAfter);
}

void QtProperty::removeSubProperty(QtProperty* property)
{
    if (!property)
        return;
    // Sent before the unlinking, so listeners still find the child under this parent.
    emit d_ptr->manager->propertyRemoved(property, this);
    if (d_ptr->subItems.removeOne(property))
        property->d_ptr->parentItems.remove(this);
}

QtAbstractPropertyManager::QtAbstractPropertyManager(QObject* parent) : QObject(parent) {}

QtAbstractPropertyManager::~QtAbstractPropertyManager()
{
    // Virtual calls made from here no longer reach a subclass. A manager whose own
    // uninitializeProperty() has to run must call clear() in its own destructor.
    clear();
}

void QtAbstractPropertyManager::clear() const
{
    // Each delete shrinks the set through destroyedProperty(), so the loop takes the first element
    // anew instead of iterating. Deleting a property never deletes its children, which have their
    // own turn.
    while (!properties_.isEmpty())
        delete *properties_.cbegin();
}

QtProperty* QtAbstractPropertyManager::addProperty(const QString& name)
{
    QtProperty* property = createProperty();
    // A createProperty() override may return null to refuse; nothing is registered then.
    if (!property)
        return nullptr;
    property->setPropertyName(name);
    // Registered and named before initializeProperty(), so the subclass can already find the
    // property in properties() and read its name.
    properties_.insert(property);
    initializeProperty(property);
    return property;
}

QtProperty* QtAbstractPropertyManager::createProperty()
{
    return new QtProperty(this);
}

void QtAbstractPropertyManager::destroyedProperty(QtProperty* property)
{
    // A property constructed directly, not through addProperty(), was never registered and ends
    // without this signal.
    if (!properties_.contains(property))
        return;
    // Slots run before the subclass drops its data, so they can still ask for the property's
    // value.
    emit propertyDestroyed(property);
    uninitializeProperty(property);
    properties_.remove(property);
}

// Which factory each browser uses for a manager, and which browsers use each pair.
namespace {
using FactoryMap = QMap<QtAbstractPropertyManager*, QtAbstractEditorFactoryBase*>;
using BrowserList = QList<QtAbstractPropertyBrowser*>;
// From browser to manager to factory: at most one factory per manager in each browser. An entry
// goes away with its last binding.
QMap<QtAbstractPropertyBrowser*, FactoryMap>& viewRegistry()
{
    static QMap<QtAbstractPropertyBrowser*, FactoryMap> registry;
    return registry;
}
// The same bindings seen from the other side. The browser list serves as a use count: when it
// empties, the factory lets go of the manager.
QMap<QtAbstractPropertyManager*, QMap<QtAbstractEditorFactoryBase*, BrowserList>>&
factoryRegistry()
{
    static QMap<QtAbstractPropertyManager*, QMap<QtAbstractEditorFactoryBase*, BrowserList>>
        registry;
    return registry;
}
} // namespace

QtAbstractPropertyBrowser::QtAbstractPropertyBrowser(QWidget* parent) : QWidget(parent) {}

QtAbstractPropertyBrowser::~QtAbstractPropertyBrowser()
{
    // Deletes the items without itemRemoved(), which is pure virtual and has no subclass left to
    // run in at this point.
    for (QtBrowserItem* item : std::as_const(topLevelItems_))
        clearIndex(item);
    // Forget this browser's factory bindings so that no registry entry outlives it.
    const FactoryMap bindings = viewRegistry().value(this);
    // Runs over a copy, because each call takes an entry out of the registry.
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        unsetFactoryForManager(it.key());
    // Done here because the base destructor, which would also disconnect, runs only after the maps
    // used by the slots are gone.
    for (auto it = managerToProperties_.cbegin(); it != managerToProperties_.cend(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
}

void QtAbstractPropertyBrowser::clearIndex(QtBrowserItem* index)
{
    // The children go first. Lists are not updated, so this suits only the teardown of the whole
    // browser; use removeBrowserIndex() at other times.
    for (QtBrowserItem* child : std::as_const(index->children_))
        clearIndex(child);
    delete index;
}

void QtAbstractPropertyBrowser::clear()
{
    // Copied, since removeProperty() shortens the original. Going from last to first takes the
    // rows away from the bottom.
    const QList<QtProperty*> subList = topLevelProperties_;
    for (auto it = subList.crbegin(); it != subList.crend(); ++it)
        removeProperty(*it);
}

QtBrowserItem* QtAbstractPropertyBrowser::addProperty(QtProperty* property)
{
    QtProperty* after = topLevelProperties_.isEmpty() ? nullptr : topLevelProperties_.last();
    return insertProperty(property, after);
}

QtBrowserItem* QtAbstractPropertyBrowser::insertProperty(QtProperty* property,
                                                         QtProperty* afterProperty)
{
    // Null is also the answer for a property that is already top-level; the existing row stays
    // where it is.
    if (!property || topLevelProperties_.contains(property))
        return nullptr;
    int pos = 0;
    int newPos = 0;
    for (QtProperty* p : std::as_const(topLevelProperties_)) {
        ++pos;
        // With top-level rows a, b, c and afterProperty a, newPos becomes 1. A null afterProperty
        // leaves it 0, the front.
        if (p == afterProperty)
            newPos = pos;
    }
    createBrowserIndexes(property, nullptr, afterProperty);
    // The null parent stands for the top level in propertyToParents_, so a property shown both
    // there and under a group counts as two appearances.
    insertSubTree(property, nullptr);
    topLevelProperties_.insert(newPos, property);
    return topLevelItem(property);
}

void QtAbstractPropertyBrowser::removeProperty(QtProperty* property)
{
    // Only a top-level property is taken; rows of the same property under other parents stay.
    if (!property || !topLevelProperties_.removeOne(property))
        return;
    removeSubTree(property, nullptr);
    removeBrowserIndexes(property, nullptr);
}

void QtAbstractPropertyBrowser::setCurrentItem(QtBrowserItem* item)
{
    QtBrowserItem* old = currentItem_;
    // Stored before the signal, so a slot that asks currentItem() gets the new item.
    currentItem_ = item;
    if (old != item)
        emit currentItemChanged(item);
}

QWidget* QtAbstractPropertyBrowser::createEditor(QtProperty* property, QWidget* parent)
{
    // Both value() calls fall back to an empty result, so an unbound manager gives a null factory
    // and no editor.
    QtAbstractEditorFactoryBase* factory =
        viewRegistry().value(this).value(property->propertyManager());
    return factory ? factory->createEditor(property, parent) : nullptr;
}

bool QtAbstractPropertyBrowser::addFactory(QtAbstractPropertyManager* manager,
                                           QtAbstractEditorFactoryBase* factory)
{
    bool connectNeeded = false;
    auto& pairs = factoryRegistry()[manager];
    if (!pairs.contains(factory))
        connectNeeded = true;
    else if (pairs[factory].contains(this))
        return connectNeeded;

    // A browser has one factory per manager, so the old binding goes first. If it was the
    // manager's only one, the call erases the manager's entry and the reference pairs is dead.
    if (viewRegistry().value(this).contains(manager))
        unsetFactoryForManager(manager);

    // Looks the entry up afresh for that reason. Do not use pairs here.
    factoryRegistry()[manager][factory].append(this);
    viewRegistry()[this][manager] = factory;
    return connectNeeded;
}

void QtAbstractPropertyBrowser::unsetFactoryForManager(QtAbstractPropertyManager* manager)
{
    auto view = viewRegistry().find(this);
    if (view == viewRegistry().end() || !view->contains(manager))
        return;
    // Taken out of the browser's side first, then out of the factory's side below; leaving either
    // would break the match between the two registries.
    QtAbstractEditorFactoryBase* factory = view->take(manager);
    if (view->isEmpty())
        viewRegistry().erase(view);

    auto pairs = factoryRegistry().find(manager);
    if (pairs == factoryRegistry().end())
        return;
    auto browsers = pairs->find(factory);
    if (browsers == pairs->end())
        return;
    browsers->removeAll(this);
    // With two browsers on the same pair, the first to leave only shortens the list; the second
    // empties it and the factory disconnects from the manager.
    if (browsers->isEmpty()) {
        pairs->erase(browsers);
        factory->dropManager(manager);
        if (pairs->isEmpty())
            factoryRegistry().erase(pairs);
    }
}

void QtAbstractPropertyBrowser::insertSubTree(QtProperty* property, QtProperty* parentProperty)
{
    // The property is already tracked, and so is its subtree; one more parent is noted and the
    // walk stops. This keeps managers from being connected or listed twice.
    if (propertyToParents_.contains(property)) {
        propertyToParents_[property].append(parentProperty);
        return;
    }
    QtAbstractPropertyManager* manager = property->propertyManager();
    // Connects with the first tracked property of a manager. A second connection would deliver
    // each signal twice and create rows twice.
    if (!managerToProperties_.contains(manager)) {
        connect(manager, &QtAbstractPropertyManager::propertyInserted, this,
                &QtAbstractPropertyBrowser::slotPropertyInserted);
        connect(manager, &QtAbstractPropertyManager::propertyRemoved, this,
                &QtAbstractPropertyBrowser::slotPropertyRemoved);
        connect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
                &QtAbstractPropertyBrowser::slotPropertyDestroyed);
        connect(manager, &QtAbstractPropertyManager::propertyChanged, this,
                &QtAbstractPropertyBrowser::slotPropertyDataChanged);
    }
    managerToProperties_[manager].append(property);
    propertyToParents_[property].append(parentProperty);

    const QList<QtProperty*> subList = property->subProperties();
    for (QtProperty* sub : subList)
        insertSubTree(sub, property);
}

void QtAbstractPropertyBrowser::removeSubTree(QtProperty* property, QtProperty* parentProperty)
{
    if (!propertyToParents_.contains(property))
        return;
    propertyToParents_[property].removeAll(parentProperty);
    // Still shown under another parent, so the property and its subtree stay tracked. With parents
    // G and H, removing it from G leaves H.
    if (!propertyToParents_[property].isEmpty())
        return;

    propertyToParents_.remove(property);
    QtAbstractPropertyManager* manager = property->propertyManager();
    managerToProperties_[manager].removeAll(property);
    // Mirrors the connect in insertSubTree(): the last tracked property of a manager ends the four
    // connections.
    if (managerToProperties_[manager].isEmpty()) {
        disconnect(manager, &QtAbstractPropertyManager::propertyInserted, this,
                   &QtAbstractPropertyBrowser::slotPropertyInserted);
        disconnect(manager, &QtAbstractPropertyManager::propertyRemoved, this,
                   &QtAbstractPropertyBrowser::slotPropertyRemoved);
        disconnect(manager, &QtAbstractPropertyManager::propertyDestroyed, this,
                   &QtAbstractPropertyBrowser::slotPropertyDestroyed);
        disconnect(manager, &QtAbstractPropertyManager::propertyChanged, this,
                   &QtAbstractPropertyBrowser::slotPropertyDataChanged);
        managerToProperties_.remove(manager);
    }

    // Read from the property itself, so it must still be alive and linked to its children here.
    const QList<QtProperty*> subList = property->subProperties();
    for (QtProperty* sub : subList)
        removeSubTree(sub, property);
}

void QtAbstractPropertyBrowser::createBrowserIndexes(QtProperty* property,
                                                     QtProperty* parentProperty,
                                                     QtProperty* afterProperty)
{
    // Maps each item that gets a new child to the sibling it follows. If group G has two items g1
    // and g2, each with a child for a, then adding b after a gives g1 its own b after its a and g2
    // likewise: two new items.
    QMap<QtBrowserItem*, QtBrowserItem*> parentToAfter;
    if (afterProperty) {
        const QList<QtBrowserItem*> afterItems = propertyToItems_.value(afterProperty);
        for (QtBrowserItem* idx : afterItems) {
            QtBrowserItem* parentIdx = idx->parent();
            // Keeps only the appearances of afterProperty under the wanted parent; it may also be
            // shown elsewhere.
            if ((parentIdx && parentIdx->property() == parentProperty) ||
                (!parentIdx && !parentProperty))
                parentToAfter[parentIdx] = idx;
        }
    } else if (parentProperty) {
        const QList<QtBrowserItem*> parentItems = propertyToItems_.value(parentProperty);
        // No sibling to follow: the new item goes first under each appearance of the parent.
        for (QtBrowserItem* idx : parentItems)
            parentToAfter[idx] = nullptr;
    } else {
        parentToAfter[nullptr] = nullptr;
    }

    for (auto it = parentToAfter.cbegin(); it != parentToAfter.cend(); ++it)
        createBrowserIndex(property, it.key(), it.value());
}

QtBrowserItem* QtAbstractPropertyBrowser::createBrowserIndex(QtProperty* property,
                                                             QtBrowserItem* parentIndex,
                                                             QtBrowserItem* afterIndex)
{
    auto* newIndex = new QtBrowserItem(this, property, parentIndex);
    if (parentIndex) {
        if (!parentIndex->children_.contains(newIndex)) {
            // After the item at index 0 the position is 1; without an afterIndex it is 0.
            const int pos = afterIndex ? parentIndex->children_.indexOf(afterIndex) + 1 : 0;
            parentIndex->children_.insert(pos, newIndex);
        }
    } else {
        topLevelPropertyToItem_[property] = newIndex;
        const int pos = afterIndex ? topLevelItems_.indexOf(afterIndex) + 1 : 0;
        topLevelItems_.insert(pos, newIndex);
    }
    propertyToItems_[property].append(newIndex);

    // Called once the item is in all lists but before its children exist, so a subclass learns of
    // a parent before its children.
    itemInserted(newIndex, afterIndex);

    QtBrowserItem* afterChild = nullptr;
    const QList<QtProperty*> subList = property->subProperties();
    for (QtProperty* child : subList)
        afterChild = createBrowserIndex(child, newIndex, afterChild);
    return newIndex;
}

void QtAbstractPropertyBrowser::removeBrowserIndexes(QtProperty* property,
                                                     QtProperty* parentProperty)
{
    // Collected first, and only for the given parent; the same property may have items under other
    // parents that must survive.
    QList<QtBrowserItem*> toRemove;
    const QList<QtBrowserItem*> items = propertyToItems_.value(property);
    for (QtBrowserItem* idx : items) {
        QtBrowserItem* parentIdx = idx->parent();
        if ((parentIdx && parentIdx->property() == parentProperty) ||
            (!parentIdx && !parentProperty))
            toRemove.append(idx);
    }
    for (QtBrowserItem* idx : std::as_const(toRemove))
        removeBrowserIndex(idx);
}

void QtAbstractPropertyBrowser::removeBrowserIndex(QtBrowserItem* index)
{
    // A copy, because each recursive call takes a child out of children_.
    const QList<QtBrowserItem*> children = index->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        removeBrowserIndex(*it);

    // The children are gone by now, but the item itself is still linked and readable until the
    // delete below.
    itemRemoved(index);

    if (index->parent()) {
        index->parent()->children_.removeAll(index);
    } else {
        topLevelPropertyToItem_.remove(index->property());
        topLevelItems_.removeAll(index);
    }

    QtProperty* property = index->property();
    propertyToItems_[property].removeAll(index);
    if (propertyToItems_[property].isEmpty())
        propertyToItems_.remove(property);
    // Comes after itemRemoved(), so a hook that makes this item current leaves no dangling
    // pointer. currentItemChanged is not emitted here.
    if (currentItem_ == index)
        currentItem_ = nullptr;
    delete index;
}

void QtAbstractPropertyBrowser::slotPropertyInserted(QtProperty* property, QtProperty* parent,
                                                     QtProperty* after)
{
    // The manager may also serve properties that this browser does not show; those are ignored.
    if (!propertyToParents_.contains(parent))
        return;
    // One signal may create several items, one for each appearance of the parent.
    createBrowserIndexes(property, parent, after);
    insertSubTree(property, parent);
}

void QtAbstractPropertyBrowser::slotPropertyRemoved(QtProperty* property, QtProperty* parent)
{
    if (!propertyToParents_.contains(parent))
        return;
    removeSubTree(property, parent);
    removeBrowserIndexes(property, parent);
}

void QtAbstractPropertyBrowser::slotPropertyDestroyed(QtProperty* property)
{
    // Only top-level rows are left to handle, since the property's destructor has already sent
    // propertyRemoved for each parent.
    if (topLevelProperties_.contains(property))
        removeProperty(property);
}

void QtAbstractPropertyBrowser::slotPropertyDataChanged(QtProperty* property)
{
    if (!propertyToParents_.contains(property))
        return;
    // A property shown in two places has two items, and both are refreshed.
    const QList<QtBrowserItem*> items = propertyToItems_.value(property);
    for (QtBrowserItem* item : items)
        itemChanged(item);
}
