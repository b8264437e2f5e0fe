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

class KvSimpleTreeWidget;

class KvSimpleTreeWidgetItemDelegate : public KvSimpleRowDelegate<KvSimpleTreeWidget> {
    Q_OBJECT
public:
    using KvSimpleRowDelegate::KvSimpleRowDelegate;
    // The rows' own font sets their least height.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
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

    class Item : public QTreeWidgetItem,
                 public KvSimpleItemBase<KvSimpleTreeWidget, Item, QTreeWidgetItem, ColorType> {
    public:
        explicit Item(QTreeWidget* tree = nullptr);
        ~Item() override;

        bool onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) override;
        void updateThumb() override;
        bool addPrev(Item* other);
        bool addNext(Item* other);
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
        int rowIndent() const override { return getIndent(); }
        Branch* rowBranch() const override { return branch_; }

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
    QRect visualColumnRect(const QModelIndex& index) const;
    QRect visualColumnItemRect(const QTreeWidgetItem* item) const;
    int calcItemMaxWidth(Item* item);

    KvSimpleListWidgetEditor* editor() const { return core_.editor; }
    KvSimpleTreeWidgetItemDelegate* itemDelegateOfRows() const { return delegate_; }
    bool isEditBlocked() const { return core_.blockEdit; }
    bool isEditDelayed() const { return core_.delayEdit; }
    QList<QTreeWidgetItem*> dragItems() const { return core_.dragItems; }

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
    void keyPressEvent(QKeyEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // The widest of the row and its shown descendants, the row at that indentation; a row
    // height below 0 asks each row its own.
    int calcItemMaxWidth(Item* item, int rowHeight, int indent);
    friend class Item;
    friend class KvSimpleItemBase<KvSimpleTreeWidget, Item, QTreeWidgetItem, ColorType>;
    void forgetRow(Item* row);
    void updateWholeRow(QTreeWidgetItem* row);
    void fitRowWidths();
    int otherColumnsWidth() const;
    int shownHeaderHeight() const { return header_->isVisible() ? header_->height() : 0; }
    bool pressBranch(Item* item, const QPoint& pos);
    void scrollNear(QTreeWidgetItem* under, int y, int rowHeight, int avail);

    // A Control click on a selected row may start a rename as any click there does.
    static constexpr bool kControlClickSelects = false;
    friend class KvSimpleViewBase<KvSimpleTreeWidget, QTreeWidget>;
    KvSimpleViewCore<KvSimpleTreeWidget, QTreeWidgetItem, Item> core_;
    KvSimpleTreeWidgetHeader* header_;
    KvSimpleTreeWidgetItemDelegate* delegate_;
};
