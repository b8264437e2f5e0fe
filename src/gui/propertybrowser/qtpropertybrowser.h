/*
 * Declares the property, manager, factory and browser classes and holds the factory template that
 * turns a general property into an editor for one manager type. A manager creates and owns its
 * properties, a browser is given some of them and creates items for them and their children, and
 * createEditor passes from the browser through the bound factory to a typed override. Properties
 * are not QObjects, so their changes reach browsers as manager signals. A manager gets an editor
 * in a browser only after a factory was bound there.
 */
#pragma once
// The property model under the attribute panel's browsers: properties form a graph of
// named rows, managers own them and give their texts, factories make their editors and a
// browser keeps one item per appearance of a property.

#include <QIcon>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVariant>
#include <QWidget>

class QtAbstractPropertyManager;
class QtPropertyPrivate;

// Owned by its manager, which deletes it in clear(); it may also be deleted directly and then
// signs itself off. Parents hold their children without owning them.
class QtProperty {
public:
    explicit QtProperty(QtAbstractPropertyManager* manager);
    virtual ~QtProperty();

    QList<QtProperty*> subProperties() const;
    QtAbstractPropertyManager* propertyManager() const;

    QString toolTip() const;
    QString statusTip() const;
    QString whatsThis() const;
    QString propertyName() const;
    bool isEnabled() const;
    bool isModified() const;
    QVariant id() const;
    bool isChecked() const;
    int curveParam() const;
    bool curveParamEnable() const;
    QString editorText() const;
    bool isVisible() const;
    bool isDirty() const { return dirty_; }

    bool hasValue() const;
    QIcon valueIcon() const;
    QString valueText() const;
    QString displayText() const;

    // These store the text only; they neither mark nor announce anything.
    void setToolTip(const QString& text);
    void setStatusTip(const QString& text);
    void setWhatsThis(const QString& text);
    void setPropertyName(const QString& text);

    // These store the value and mark the property dirty when it changed; the row is
    // redrawn once at the next propertyDirtyChanged().
    void setEnabled(bool enable);
    void setModified(bool modified);
    void setID(const QVariant& id);
    void setCheck(bool check);
    void setCurveParam(int param);
    void setCurveParamEnable(bool enable);
    void setEditorText(const QString& text);
    void setVisible(bool visible);

    // Announces a dirty property once through its manager.
    void propertyDirtyChanged();

    void addSubProperty(QtProperty* property);
    void insertSubProperty(QtProperty* property, QtProperty* afterProperty);
    void removeSubProperty(QtProperty* property);

private:
    template <typename T> void mark(T& field, const T& value);

    QtPropertyPrivate* d_ptr;
    // Starts true, so the first propertyDirtyChanged() announces the property even if no setter
    // was called.
    bool dirty_ = true;
    friend class QtAbstractPropertyManager;
    friend class QtPropertyPrivate;
};

// Lets a QtProperty* be carried in a QVariant.
Q_DECLARE_METATYPE(QtProperty*)

class QtAbstractPropertyManager : public QObject {
    Q_OBJECT
public:
    explicit QtAbstractPropertyManager(QObject* parent = nullptr);
    ~QtAbstractPropertyManager() override;

    // Returns a copy, so a caller can delete properties while it goes through the result.
    QSet<QtProperty*> properties() const { return properties_; }
    // Const although it deletes: the set shrinks through each property's destructor, not directly
    // in this method.
    void clear() const;

    virtual QtProperty* addProperty(const QString& name = QString());
    // The drag and button hooks do nothing by default; a manager overrides those its values need.
    virtual bool isDragChangeSupported(QtProperty*) { return false; }
    virtual void dragChangeValue(QtProperty*, float offset) { (void)offset; }
    virtual void dragChangeStart(QtProperty*) {}
    virtual void dragChangeEnd(QtProperty*) {}
    virtual void itemValueButtonPress(QtProperty*) {}
    virtual void itemValueButtonRelease(QtProperty*) {}
    virtual QString editerStyle() { return QString(); }
    virtual bool hasNameIcon() { return false; }
    virtual QIcon nameIcon(const QtProperty*) { return QIcon(); }
    virtual QString propertyTypeName() { return QString(); }

Q_SIGNALS:
    void propertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void propertyChanged(QtProperty* property);
    void propertyRemoved(QtProperty* property, QtProperty* parent);
    void propertyDestroyed(QtProperty* property);

protected:
    // Protected, as callers ask the property, whose methods of the same name forward here through
    // the friend declaration below.
    virtual bool hasValue(const QtProperty*) const { return true; }
    virtual QIcon valueIcon(const QtProperty*) const { return QIcon(); }
    virtual QString valueText(const QtProperty*) const { return QString(); }
    virtual QString displayText(const QtProperty*) const { return QString(); }
    virtual QLineEdit::EchoMode echoMode(const QtProperty*) const { return QLineEdit::Normal; }
    // Called by addProperty() when the property is already in the set; the place for a subclass to
    // set up its data for it.
    virtual void initializeProperty(QtProperty* property) = 0;
    virtual void uninitializeProperty(QtProperty*) {}
    // Override it to create a subclass of QtProperty; a null result makes addProperty() return
    // null.
    virtual QtProperty* createProperty();

private:
    friend class QtProperty;
    // Called from the property's destructor, never by a manager itself.
    void destroyedProperty(QtProperty* property);
    QSet<QtProperty*> properties_;
};

class QtAbstractEditorFactoryBase : public QObject {
    Q_OBJECT
public:
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent) = 0;

protected:
    explicit QtAbstractEditorFactoryBase(QObject* parent = nullptr) : QObject(parent) {}
    // The browsers call it when no browser uses this factory for the manager any more.
    virtual void dropManager(QtAbstractPropertyManager* manager) = 0;

protected Q_SLOTS:
    // Takes a QObject because the destroyed signal is sent when the manager's derived parts are
    // already gone.
    virtual void managerDestroyed(QObject* manager) = 0;

    // Gives the browser access to the protected dropManager().
    friend class QtAbstractPropertyBrowser;
};

// One instance per manager class; keeps the managers it serves.
template <class PropertyManager>
class QtAbstractEditorFactory : public QtAbstractEditorFactoryBase {
public:
    explicit QtAbstractEditorFactory(QObject* parent) : QtAbstractEditorFactoryBase(parent) {}

    QWidget* createEditor(QtProperty* property, QWidget* parent) override
    {
        // Searching the set yields the pointer in its concrete type, so no cast is needed. The
        // overload with three arguments then builds the widget.
        for (PropertyManager* manager : managers_) {
            if (manager == property->propertyManager())
                return createEditor(manager, property, parent);
        }
        // The property's manager is not attached to this factory.
        return nullptr;
    }

    void addPropertyManager(PropertyManager* manager)
    {
        // A second call for the same manager does nothing; connecting again would deliver each
        // change twice.
        if (managers_.contains(manager))
            return;
        managers_.insert(manager);
        connectPropertyManager(manager);
        // Connected by member pointer, which works although this template has no Q_OBJECT; moc
        // does not support templates.
        connect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
    }
    void removePropertyManager(PropertyManager* manager)
    {
        if (!managers_.contains(manager))
            return;
        disconnect(manager, &QObject::destroyed, this, &QtAbstractEditorFactory::managerDestroyed);
        // The subclass disconnects while the manager is still in the set, the reverse of the order
        // in addPropertyManager().
        disconnectPropertyManager(manager);
        managers_.remove(manager);
    }
    QSet<PropertyManager*> propertyManagers() const { return managers_; }
    PropertyManager* propertyManager(QtProperty* property) const
    {
        QtAbstractPropertyManager* manager = property->propertyManager();
        for (PropertyManager* m : managers_) {
            if (m == manager)
                return m;
        }
        return nullptr;
    }

    // The browser attaches a manager when it binds this factory to it.
    void attachManager(PropertyManager* manager) { addPropertyManager(manager); }

protected:
    virtual void connectPropertyManager(PropertyManager* manager) = 0;
    virtual QWidget* createEditor(PropertyManager* manager, QtProperty* property,
                                  QWidget* parent) = 0;
    virtual void disconnectPropertyManager(PropertyManager* manager) = 0;

    void managerDestroyed(QObject* manager) override
    {
        // Compares addresses only and calls nothing on the manager, which is nearly gone. Qt ends
        // its connections itself, so disconnectPropertyManager() is not called.
        for (PropertyManager* m : managers_) {
            if (m == manager) {
                managers_.remove(m);
                // The set has just changed, so the loop must not go on.
                return;
            }
        }
    }

    void dropManager(QtAbstractPropertyManager* manager) override
    {
        for (PropertyManager* m : managers_) {
            if (m == manager) {
                // The manager is alive here, so it goes through the full removal with its
                // disconnects. A manager not in the set is ignored.
                removePropertyManager(m);
                return;
            }
        }
    }

private:
    QSet<PropertyManager*> managers_;
};

class QtAbstractPropertyBrowser;

// One appearance of a property in one browser. Constructor and destructor are private, so only the
// browser makes and deletes items; a pointer kept elsewhere is invalid after itemRemoved().
class QtBrowserItem {
public:
    QtProperty* property() const { return property_; }
    QtBrowserItem* parent() const { return parent_; }
    QList<QtBrowserItem*> children() const { return children_; }
    QtAbstractPropertyBrowser* browser() const { return browser_; }

private:
    QtBrowserItem(QtAbstractPropertyBrowser* browser, QtProperty* property,
                  QtBrowserItem* parent)
        : browser_(browser), property_(property), parent_(parent)
    {
    }
    ~QtBrowserItem() = default;

    QtAbstractPropertyBrowser* browser_;
    QtProperty* property_;
    // Null for a top-level item.
    QtBrowserItem* parent_;
    QList<QtBrowserItem*> children_;
    friend class QtAbstractPropertyBrowser;
};

class QtAbstractPropertyBrowser : public QWidget {
    Q_OBJECT
public:
    explicit QtAbstractPropertyBrowser(QWidget* parent = nullptr);
    ~QtAbstractPropertyBrowser() override;

    QList<QtProperty*> properties() const { return topLevelProperties_; }
    QList<QtBrowserItem*> items(QtProperty* property) const
    {
        return propertyToItems_.value(property);
    }
    QtBrowserItem* topLevelItem(QtProperty* property) const
    {
        // Null for a property that is shown only under others or not at all.
        return topLevelPropertyToItem_.value(property);
    }
    QList<QtBrowserItem*> topLevelItems() const { return topLevelItems_; }
    void clear();

    template <class PropertyManager>
    void setFactoryForManager(PropertyManager* manager,
                              QtAbstractEditorFactory<PropertyManager>* factory)
    {
        // addFactory() records the binding. The factory is attached only for a new pair, as it
        // already follows the manager when another browser uses the same pair.
        if (addFactory(manager, factory))
            factory->attachManager(manager);
    }
    template <class PropertyManager>
    void bindFactory(PropertyManager* manager, QtAbstractEditorFactory<PropertyManager>* factory)
    {
        setFactoryForManager(manager, factory);
    }
    void unsetFactoryForManager(QtAbstractPropertyManager* manager);

    QtBrowserItem* currentItem() const { return currentItem_; }
    void setCurrentItem(QtBrowserItem* item);

    virtual QWidget* createEditor(QtProperty* property, QWidget* parent);

Q_SIGNALS:
    void currentItemChanged(QtBrowserItem* item);

public Q_SLOTS:
    QtBrowserItem* addProperty(QtProperty* property);
    QtBrowserItem* insertProperty(QtProperty* property, QtProperty* afterProperty);
    void removeProperty(QtProperty* property);

protected:
    // A null afterItem means first among its siblings. The hook runs for each new item, parents
    // before children.
    virtual void itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem) = 0;
    // Runs for children before their parent, with the item deleted right afterwards. It does not
    // run when the browser itself is destroyed, so a subclass has to release its own row data
    // then.
    virtual void itemRemoved(QtBrowserItem* item) = 0;
    // Runs once for each item of a property that was announced as changed.
    virtual void itemChanged(QtBrowserItem* item) = 0;

    // Answers true when the pair had no browser yet; the caller then attaches the manager.
    bool addFactory(QtAbstractPropertyManager* manager, QtAbstractEditorFactoryBase* factory);

private Q_SLOTS:
    void slotPropertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void slotPropertyRemoved(QtProperty* property, QtProperty* parent);
    void slotPropertyDestroyed(QtProperty* property);
    void slotPropertyDataChanged(QtProperty* property);

private:
    // This pair tracks properties and manager connections, whereas the index methods below handle
    // the visible items. Every insertion or removal needs both halves.
    void insertSubTree(QtProperty* property, QtProperty* parentProperty);
    void removeSubTree(QtProperty* property, QtProperty* parentProperty);
    void createBrowserIndexes(QtProperty* property, QtProperty* parentProperty,
                              QtProperty* afterProperty);
    void removeBrowserIndexes(QtProperty* property, QtProperty* parentProperty);
    QtBrowserItem* createBrowserIndex(QtProperty* property, QtBrowserItem* parentIndex,
                                      QtBrowserItem* afterIndex);
    void removeBrowserIndex(QtBrowserItem* index);
    void clearIndex(QtBrowserItem* index);

    QList<QtProperty*> topLevelProperties_;
    // A key is present exactly while this browser is connected to that manager, so an empty list
    // must not stay behind.
    QMap<QtAbstractPropertyManager*, QList<QtProperty*>> managerToProperties_;
    // One entry per parent under which the property is shown, null for the top level. Having a key
    // here is the test for being shown in this browser.
    QMap<QtProperty*, QList<QtProperty*>> propertyToParents_;
    QMap<QtProperty*, QtBrowserItem*> topLevelPropertyToItem_;
    QList<QtBrowserItem*> topLevelItems_;
    // May hold more items than there are parents: a child of one group that is itself shown twice
    // has one parent entry but two items.
    QMap<QtProperty*, QList<QtBrowserItem*>> propertyToItems_;
    // Not owned; reset to null when its item is removed.
    QtBrowserItem* currentItem_ = nullptr;
};
