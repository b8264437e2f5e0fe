#pragma once
// The tree counterpart of the simple list: rows draw their own branch arrow and
// indentation, the first header section is as wide as the widest row, keys move through
// the tree and open and close branches, and a signal tells when a branch opens or closes.
// There is no type-ahead search.

#include "gui/widgets/simplelistwidget.h"

#include <QEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class KvSimpleTreeWidgetItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setItemWidthHint(int hint) { itemWidthHint_ = hint; }
    int itemWidthHint() const { return itemWidthHint_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The width hint applies to the first column only.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemWidthHint_ = 0;
};

class KvSimpleTreeWidgetHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit KvSimpleTreeWidgetHeader(QWidget* parent = nullptr)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }
    void setItemWidthHint(int hint) { itemWidthHint_ = hint; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    int itemWidthHint_ = 0;
};

// The tree's rename editor behaves as the list's.
using KvSimpleTreeWidgetEditor = KvSimpleListWidgetEditor;
using KvSimpleTreeWidgetEvent = KvSimpleListWidgetEvent;

class KvSimpleTreeWidget : public KvSimpleViewBase<KvSimpleTreeWidget, QTreeWidget> {
    Q_OBJECT
public:
    enum ColorType { ColorBackground = 0, ColorText = 1, ColorHighlight = 2, ColorSelected = 3,
                     ColorHover = 4 };

    class Item : public QTreeWidgetItem, public KvSimpleRow {
    public:
        explicit Item(QTreeWidget* tree = nullptr);
        ~Item() override;

        virtual bool onEnter(const QPoint& pos);
        virtual bool onLeave();
        virtual bool onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index);
        virtual void onDragLeave();
        virtual Qt::DropAction onDragMove(const QList<QTreeWidgetItem*>& dragged,
                                          const QPoint& pos, Qt::KeyboardModifiers modifiers);
        virtual Qt::DropAction onDrop(const QList<QTreeWidgetItem*>& dragged, const QPoint& pos,
                                      Qt::KeyboardModifiers modifiers);
        virtual QString getMimeType() = 0;
        virtual QByteArray getMimeData() = 0;
        virtual bool isSupportedActions(Qt::DropActions) { return true; }
        virtual bool isSupportedMimeData(const QString&, const QByteArray&) { return true; }
        virtual const QPixmap& getThumb() const { return thumb_; }
        virtual QPoint getHotSpot() { return QPoint(thumb_.width(), thumb_.height()); }
        virtual void updateThumb();
        virtual bool drawBackGround(QPainter*, const QStyleOptionViewItem&, const Item*)
        {
            return true;
        }
        virtual bool drawForeGround(QPainter*, const QStyleOptionViewItem&, const Item*)
        {
            return true;
        }

        QColor getColor(ColorType type) const { return KvSimpleRow::getColor(type); }
        void setColor(ColorType type, const QColor& color) { KvSimpleRow::setColor(type, color); }
        bool addPrev(Item* other);
        bool addNext(Item* other);
        int getHeight() const;
        // The indentation this row gives its children, and the one it gets from its
        // ancestors (their own indents summed).
        int getSrcIndent() const { return indent_; }
        void setIndent(int indent) { indent_ = indent; }
        int getIndent() const;
        Item* getParent() const { return dynamic_cast<Item*>(parent()); }
        Branch* getBranch() const { return branch_; }
        void clearBranch();
        Branch* pickBranch(const QPoint& p);
        bool hasChildRows() const override { return childCount() > 0; }
        bool isRowExpanded() const override { return isExpanded(); }

    protected:
        QRect rowVisualRect() const override;
        int rowScrollShrink() const override;
        bool rowInView() const override { return treeWidget() != nullptr; }
        int rowIndent() const override { return getIndent(); }
        Branch* rowBranch() const override { return branch_; }
        void callBackGround(QPainter* painter, const QStyleOptionViewItem& option) override
        {
            drawBackGround(painter, option, this);
        }
        void callForeGround(QPainter* painter, const QStyleOptionViewItem& option) override
        {
            drawForeGround(painter, option, this);
        }

    private:
        int indent_ = 0;
        // Held in the row as its icon and text are; a cleared branch is no longer reached.
        Branch branchPart_{this};
        Branch* branch_ = &branchPart_;
    };

    explicit KvSimpleTreeWidget(QWidget* parent = nullptr);
    ~KvSimpleTreeWidget() override;

    // Sizes the first column now; the owner calls it after rebuilding the tree.
    void adjustItemWidthHint(bool resizeSection);
    void setColor(Item* item, ColorType type, const QColor& color);
    QColor getColor(Item* item, ColorType type) const;
    QRect visualColumnRect(const QModelIndex& index) const;
    QRect visualColumnItemRect(const QTreeWidgetItem* item) const;
    int horizontalScrollSize() const;
    int calcItemMaxWidth(Item* item);
    void beginItemEdit(Item* item);
    void execEdit(const QModelIndex& index);
    void changeHover(const QModelIndex& index, const QPoint& pos);
    bool pressItem(Item* item, const QPoint& pos);

    KvSimpleListWidgetEditor* editor() const { return core_.editor; }
    KvSimpleTreeWidgetItemDelegate* itemDelegateOfRows() const { return delegate_; }
    bool isEditBlocked() const { return core_.blockEdit; }
    bool isEditDelayed() const { return core_.delayEdit; }
    QList<QTreeWidgetItem*> dragItems() const { return core_.dragItems; }

    // The palette roles the rows draw with, filled with the row's colours.
    static QPalette rowPalette(const QPalette& base, const KvSimpleRow* row);

Q_SIGNALS:
    void itemDropped(const QList<QTreeWidgetItem*>& items, QTreeWidgetItem*& target,
                     Qt::DropAction action, const QPoint& pos, Qt::KeyboardModifiers modifiers);
    void checkChanged(QTreeWidgetItem* item, int column, bool checked);
    void branchChanged(QTreeWidgetItem* item, bool expanded);
    void textChanged(QTreeWidgetItem* item, const QString& text);
    void toolTriggered(QTreeWidgetItem* item, int column);

public Q_SLOTS:
    void on_accepted(const QString& text);
    void on_ignored(const QString& text);
    void on_itemChanged(QTreeWidgetItem* item, int column);
    void on_itemExpanded(QTreeWidgetItem* item);
    void on_itemCollapsed(QTreeWidgetItem* item);
    void on_ScrollBar_valueChanged(int value);
    void on_ScrollBar_actionTriggered(int action);

protected:
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override { QTreeView::mouseReleaseEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override { QTreeView::mouseMoveEvent(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { QTreeView::mouseDoubleClickEvent(e); }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QAbstractScrollArea::contextMenuEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* e) override;

private:
    // The widest of the row and its shown descendants, the row at that indentation; a row
    // height below 0 asks each row its own.
    int calcItemMaxWidth(Item* item, int rowHeight, int indent);
    friend class Item;
    void forgetRow(Item* row);
    void updateWholeRow(QTreeWidgetItem* row);

    friend class KvSimpleViewCore<KvSimpleTreeWidget, QTreeWidgetItem, Item>;
    // A Control click on a selected row may start a rename as any click there does.
    static constexpr bool kControlClickSelects = false;
    friend class KvSimpleViewBase<KvSimpleTreeWidget, QTreeWidget>;
    KvSimpleViewCore<KvSimpleTreeWidget, QTreeWidgetItem, Item> core_;
    KvSimpleTreeWidgetHeader* header_;
    KvSimpleTreeWidgetItemDelegate* delegate_;
};
