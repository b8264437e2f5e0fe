/*
 * Puts a tree view, an item delegate and a private state object behind one browser widget. The
 * browser's slots and editorView() go straight through d_ptr, so a private object has to be in
 * place before they are called. The view and the delegate each hold a plain pointer back to such
 * an object, null until setEditorPrivate is called. Rows are looked up through a pair of maps, one
 * for each direction, and open editors through a second pair in the delegate.
 */
#pragma once
// Properties as rows of a tree widget: name, value and an in-place editor in the value
// column. A press on a row's name drags its value; presses on its value reach the manager.

#include "gui/propertybrowser/qtpropertybrowser.h"

#include <QColor>
#include <QItemDelegate>
#include <QPointF>
#include <QPointer>
#include <QTreeWidget>

class QtTreePropertyBrowser;
class QtPropertyEditorView;
class QtPropertyEditorDelegate;

// The virtual destructor, init and updateItem let a subclass take the place of this class: the
// browser's constructor and attachBrowserPrivate both accept a pointer to it.
class QtTreePropertyBrowserPrivate {
public:
    QtTreePropertyBrowserPrivate() = default;
    virtual ~QtTreePropertyBrowserPrivate() = default;

    virtual void init(QWidget* parent);
    virtual void updateItem(QTreeWidgetItem* item);

    QtProperty* indexToProperty(const QModelIndex& index) const;
    QTreeWidgetItem* indexToItem(const QModelIndex& index) const;
    QtBrowserItem* indexToBrowserItem(const QModelIndex& index) const;
    bool hasValue(QTreeWidgetItem* item) const;
    bool lastColumn(int column) const;
    QTreeWidgetItem* editedItem() const;
    QtBrowserItem* currentItem() const;
    void setCurrentItem(QtBrowserItem* item, bool block);
    void disableItem(QTreeWidgetItem* item) const;
    void enableItem(QTreeWidgetItem* item) const;
    QColor calculatedBackgroundColor(QtBrowserItem* item) const;
    static QIcon drawIndicatorIcon(const QPalette& palette, QStyle* style);
    void editItem(QtBrowserItem* item);
    // Expanding, collapsing and the current row of the view reach the browser.
    void connectView();
    // Value column: tool tip (or the display text), value icon, display (or value) text.
    static void fillValueColumn(QTreeWidgetItem* item, QtProperty* property);

    // These three take the same arguments as the browser's itemInserted, itemRemoved and
    // itemChanged.
    void propertyInserted(QtBrowserItem* index, QtBrowserItem* afterIndex);
    void propertyRemoved(QtBrowserItem* index);
    void propertyChanged(QtBrowserItem* index);

    void slotCollapsed(const QModelIndex& index);
    void slotExpanded(const QModelIndex& index);
    void slotCurrentBrowserItemChanged(QtBrowserItem* item);
    void slotCurrentTreeItemChanged(QTreeWidgetItem* newItem, QTreeWidgetItem*);

    bool markPropertiesWithoutValue() const { return markWithoutValue; }
    bool rootIsDecorated() const;

    QtTreePropertyBrowser* browser = nullptr;
    // Together with the map below this is one relation kept in both directions, so a row has to
    // enter and leave both at once. The pointers are plain: an entry left behind in one map would
    // point at a deleted item.
    QMap<QtBrowserItem*, QTreeWidgetItem*> browserItemToTreeItem;
    QMap<QTreeWidgetItem*, QtBrowserItem*> treeItemToBrowserItem;
    // Looking up an item that has no entry with value() gives a default QColor, which is invalid,
    // not black.
    QMap<QtBrowserItem*, QColor> backgroundColors;
    QtPropertyEditorView* editorView = nullptr;
    bool headerVisible = true;
    // Held as an int because the enum belongs to a class that is only forward declared at this
    // point. Interactive is 0, so 1 is Stretch.
    int resizeMode = 1; // QtTreePropertyBrowser::Stretch
    QtPropertyEditorDelegate* editorDelegate = nullptr;
    bool markWithoutValue = false;
    bool browserChangedBlocked = false;
    QIcon expandIcon;
};

// Overrides the mouse press but neither the move nor the release handler, so its own code can meet
// the rest of a drag through eventFilter, which sees the events of objects it is installed on.
class QtPropertyEditorView : public QTreeWidget {
    Q_OBJECT
public:
    explicit QtPropertyEditorView(QWidget* parent = nullptr);

    // Keeps the pointer without owning it, so the private object has to outlive its use by the
    // view.
    void setEditorPrivate(QtTreePropertyBrowserPrivate* editorPrivate)
    {
        editorPrivate_ = editorPrivate;
    }
    QtTreePropertyBrowserPrivate* editorPrivate() const { return editorPrivate_; }

    QTreeWidgetItem* indexToItem(const QModelIndex& index) const { return itemFromIndex(index); }
    bool isDragging() const { return dragging_; }
    // Can be null, and is a separate member from the dragging flag, so test the pointer itself
    // before using it.
    QtProperty* dragProperty() const { return dragProperty_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    // A property deleted during a drag is forgotten, so the release never reaches it.
    void setDragProperty(QtProperty* property);

    QtTreePropertyBrowserPrivate* editorPrivate_ = nullptr;
    // The handle lets exactly this one connection be cut, leaving others from the same sender
    // alone.
    QMetaObject::Connection dragWatch_;
    bool dragging_ = false;
    QPointF dragStartPos_;
    QtProperty* dragProperty_ = nullptr;
};

// QItemDelegate::paint draws a cell through the virtual drawDecoration and drawDisplay, so
// overriding those two changes the icon and the text without redoing the whole cell.
class QtPropertyEditorDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit QtPropertyEditorDelegate(QObject* parent = nullptr) : QItemDelegate(parent) {}

    void setEditorPrivate(QtTreePropertyBrowserPrivate* editorPrivate)
    {
        editorPrivate_ = editorPrivate;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // With an empty body, committing an editor writes nothing into the tree's model. The inherited
    // version would store the editor's user property in the cell.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    // The other direction is cut as well: the inherited version would overwrite the editor's value
    // with the cell's edit data.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    bool eventFilter(QObject* object, QEvent* event) override;

    void closeEditor(QtProperty* property);
    QTreeWidgetItem* editedItem() const { return editedItem_; }
    int indentation(const QModelIndex& index) const;
    // Null when the property has no entry, since value() then returns a default pointer.
    QWidget* editor(QtProperty* property) const { return propertyToEditor_.value(property); }

protected:
    void drawDecoration(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                        const QPixmap& pixmap) const override;
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

    QtTreePropertyBrowserPrivate* editorPrivate_ = nullptr;

private Q_SLOTS:
    // When this is called from QObject::destroyed, the widget part of the object is already gone:
    // the pointer may be compared with stored addresses but not used as a QWidget.
    void slotEditorDestroyed(QObject* object);

private:
    // Mutable, like the members below, because createEditor and the drawing methods are const. The
    // two maps mirror each other and must change together; with one value per key, a second editor
    // entered for the same property would replace the first in propertyToEditor_.
    mutable QMap<QWidget*, QtProperty*> editorToProperty_;
    mutable QMap<QtProperty*, QWidget*> propertyToEditor_;
    // Plain pointers, which do not turn null by themselves when the row or the editor is deleted.
    mutable QTreeWidgetItem* editedItem_ = nullptr;
    mutable QWidget* editedWidget_ = nullptr;
    mutable bool disablePainting_ = false;
};

class QtTreePropertyBrowser : public QtAbstractPropertyBrowser {
    Q_OBJECT
    Q_PROPERTY(int indentation READ indentation WRITE setIndentation)
    Q_PROPERTY(bool rootIsDecorated READ rootIsDecorated WRITE setRootIsDecorated)
    Q_PROPERTY(bool alternatingRowColors READ alternatingRowColors WRITE setAlternatingRowColors)
    Q_PROPERTY(bool headerVisible READ isHeaderVisible WRITE setHeaderVisible)
    Q_PROPERTY(ResizeMode resizeMode READ resizeMode WRITE setResizeMode)
    Q_PROPERTY(int splitterPosition READ splitterPosition WRITE setSplitterPosition)
    Q_PROPERTY(bool propertiesWithoutValueMarked READ propertiesWithoutValueMarked WRITE
                   setPropertiesWithoutValueMarked)
public:
    // The order matters: the private object's initial resize mode is the bare number 1, so a value
    // put before Stretch would change the default.
    enum ResizeMode { Interactive, Stretch, Fixed, ResizeToContents };
    Q_ENUM(ResizeMode)

    explicit QtTreePropertyBrowser(QWidget* parent = nullptr,
                                   QtTreePropertyBrowserPrivate* d = nullptr);
    ~QtTreePropertyBrowser() override;

    void attachBrowserPrivate(QtTreePropertyBrowserPrivate* d);
    QtTreePropertyBrowserPrivate* browserPrivate() const { return d_ptr; }
    QtPropertyEditorView* editorView() const { return d_ptr->editorView; }

    int indentation() const;
    void setIndentation(int i);
    bool rootIsDecorated() const;
    void setRootIsDecorated(bool show);
    bool alternatingRowColors() const;
    void setAlternatingRowColors(bool enable);
    bool isHeaderVisible() const;
    void setHeaderVisible(bool visible);
    ResizeMode resizeMode() const;
    void setResizeMode(ResizeMode mode);
    int splitterPosition() const;
    void setSplitterPosition(int position);
    bool propertiesWithoutValueMarked() const;
    void setPropertiesWithoutValueMarked(bool mark);

    void setExpanded(QtBrowserItem* item, bool expanded);
    bool isExpanded(QtBrowserItem* item) const;
    bool isItemVisible(QtBrowserItem* item) const;
    void setItemVisible(QtBrowserItem* item, bool visible);
    void setBackgroundColor(QtBrowserItem* item, const QColor& color);
    QColor backgroundColor(QtBrowserItem* item) const;
    QColor calculatedBackgroundColor(QtBrowserItem* item) const;
    void editItem(QtBrowserItem* item);

Q_SIGNALS:
    void collapsed(QtBrowserItem* item);
    void expanded(QtBrowserItem* item);

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* afterItem) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;

public Q_SLOTS:
    // The private class is not a QObject and cannot declare slots, so these receive the signals
    // and hand them on.
    void slotCollapsed(const QModelIndex& index) { d_ptr->slotCollapsed(index); }
    void slotExpanded(const QModelIndex& index) { d_ptr->slotExpanded(index); }
    void slotCurrentBrowserItemChanged(QtBrowserItem* item)
    {
        d_ptr->slotCurrentBrowserItemChanged(item);
    }
    void slotCurrentTreeItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
    {
        d_ptr->slotCurrentTreeItemChanged(current, previous);
    }

private:
    QtTreePropertyBrowserPrivate* d_ptr;
    // Gives the private class access to the browser's protected and private members.
    friend class QtTreePropertyBrowserPrivate;
};
