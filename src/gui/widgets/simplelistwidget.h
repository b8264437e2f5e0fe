#pragma once
// A list whose rows draw themselves from parts, with hover down to the parts, clicks on
// check and tool parts, renaming in place, type-ahead search, a row width that fills the
// viewport, a guard against sideways scrolling on its own, and drag and drop of rows.
// The widget never changes the model: its owner acts on the four signals.

#include "gui/widgets/listtypeahead.h"
#include "gui/widgets/simplerow.h"
#include "gui/widgets/simpleviewcore.h"
#include "foundation/text/typefinder.h"

#include <QListWidget>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class KvSimpleListWidget;

class KvSimpleListWidgetItemDelegate : public KvSimpleRowDelegate<KvSimpleListWidget> {
    Q_OBJECT
public:
    using KvSimpleRowDelegate::KvSimpleRowDelegate;
};

class KvSimpleListWidget : public KvSimpleViewBase<KvSimpleListWidget, QListWidget> {
    Q_OBJECT
public:
    enum ColorType { ColorBackground = 0, ColorText = 1, ColorHighlight = 2,
                     ColorCurrentFrame = 3, ColorSelected = 4, ColorHover = 5 };

    class Item : public QListWidgetItem,
                 public KvTypeFinder::SeekObject,
                 public KvSimpleItemBase<KvSimpleListWidget, Item, QListWidgetItem, ColorType> {
    public:
        explicit Item(QListWidget* list);
        ~Item() override;

        virtual bool isMatch(QString typed) override;
        bool onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) override;
        void updateThumb() override;
        bool addPrev(Item* other);
        bool addNext(Item* other);

    protected:
        QRect rowVisualRect() const override;
        int rowScrollShrink() const override;
        bool rowIconMode() const override;
    };

    explicit KvSimpleListWidget(QWidget* parent = nullptr);
    ~KvSimpleListWidget() override;

    QRect visualColumnRect(const QModelIndex& index) const { return visualRect(index); }
    QRect visualColumnItemRect(const QListWidgetItem* item) const { return visualItemRect(item); }
    int calcItemMaxWidth(Item* item);
    void seekItem(QChar c);

    KvSimpleListWidgetEditor* editor() const { return core_.editor; }
    KvSimpleListWidgetItemDelegate* itemDelegateOfRows() const { return delegate_; }
    bool isEditBlocked() const { return core_.blockEdit; }
    bool isEditDelayed() const { return core_.delayEdit; }
    QList<QListWidgetItem*> dragItems() const { return core_.dragItems; }

    // The palette roles the rows draw with, filled with the row's colours; the current
    // row's frame too.
    static QPalette rowPalette(const QPalette& base, const KvSimpleRow* row);

Q_SIGNALS:
    void itemDropped(const QList<QListWidgetItem*>& items, QListWidgetItem*& target,
                     Qt::DropAction action, const QPoint& pos, Qt::KeyboardModifiers modifiers);
    void checkChanged(QListWidgetItem* item, int column, bool checked);
    void textChanged(QListWidgetItem* item, const QString& text);
    void toolTriggered(QListWidgetItem* item, int column);

public Q_SLOTS:
    void on_accepted(const QString& text);
    void on_ignored(const QString& text);
    void on_itemChanged(QListWidgetItem* item);
    void on_ScrollBar_valueChanged(int value);
    void on_ScrollBar_actionTriggered(int action);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyboardSearch(const QString& search) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend class Item;
    friend class KvSimpleItemBase<KvSimpleListWidget, Item, QListWidgetItem, ColorType>;
    void forgetRow(Item* row);
    void fitRowWidths();
    void seekTyped(QKeyEvent* key);
    void scrollNear(QListWidgetItem* under, int y, int rowHeight, int avail);

    // A Control click on a row that renames on a selected click toggles its selection.
    static constexpr bool kControlClickSelects = true;
    friend class KvSimpleViewBase<KvSimpleListWidget, QListWidget>;
    KvSimpleViewCore<KvSimpleListWidget, QListWidgetItem, Item> core_;
    KvSimpleListWidgetItemDelegate* delegate_;
    KvListTypeAhead typeAhead_;
};
