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

class KvSimpleListWidgetItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setItemWidthHint(int hint) { itemWidthHint_ = hint; }
    int itemWidthHint() const { return itemWidthHint_; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemWidthHint_ = 0;
};

class KvSimpleListWidget : public KvSimpleViewBase<KvSimpleListWidget, QListWidget> {
    Q_OBJECT
public:
    enum ColorType { ColorBackground = 0, ColorText = 1, ColorHighlight = 2,
                     ColorCurrentFrame = 3, ColorSelected = 4, ColorHover = 5 };

    class Item : public QListWidgetItem, public KvTypeFinder::SeekObject, public KvSimpleRow {
    public:
        explicit Item(QListWidget* list);
        ~Item() override;

        virtual bool isMatch(QString typed) override;
        virtual bool onEnter(const QPoint& pos);
        virtual bool onLeave();
        virtual bool onDrawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index);
        virtual void onDragLeave();
        virtual Qt::DropAction onDragMove(const QList<QListWidgetItem*>& dragged,
                                          const QPoint& pos, Qt::KeyboardModifiers modifiers);
        virtual Qt::DropAction onDrop(const QList<QListWidgetItem*>& dragged, const QPoint& pos,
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

    protected:
        QRect rowVisualRect() const override;
        int rowScrollShrink() const override;
        bool rowInView() const override { return listWidget() != nullptr; }
        bool rowIconMode() const override;
        void callBackGround(QPainter* painter, const QStyleOptionViewItem& option) override
        {
            drawBackGround(painter, option, this);
        }
        void callForeGround(QPainter* painter, const QStyleOptionViewItem& option) override
        {
            drawForeGround(painter, option, this);
        }
    };

    explicit KvSimpleListWidget(QWidget* parent = nullptr);
    ~KvSimpleListWidget() override;

    void setColor(Item* item, ColorType type, const QColor& color);
    QColor getColor(Item* item, ColorType type) const;
    QRect visualColumnRect(const QModelIndex& index) const { return visualRect(index); }
    QRect visualColumnItemRect(const QListWidgetItem* item) const { return visualItemRect(item); }
    int horizontalScrollSize() const;
    int calcItemMaxWidth(Item* item);
    void beginItemEdit(Item* item);
    void execEdit(const QModelIndex& index);
    void changeHover(const QModelIndex& index, const QPoint& pos);
    bool pressItem(Item* item, const QPoint& pos);
    void seekItem(QChar c);

    KvSimpleListWidgetEditor* editor() const { return core_.editor; }
    KvSimpleListWidgetItemDelegate* itemDelegateOfRows() const { return delegate_; }
    bool isEditBlocked() const { return core_.blockEdit; }
    bool isEditDelayed() const { return core_.delayEdit; }
    QList<QListWidgetItem*> dragItems() const { return core_.dragItems; }

    // The palette roles the rows draw with, filled with the row's colours.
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
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override { QListView::mouseReleaseEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override { QListView::mouseMoveEvent(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QAbstractItemView::mouseDoubleClickEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QAbstractScrollArea::contextMenuEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override;
    void keyboardSearch(const QString& search) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* e) override;

private:
    friend class Item;
    void forgetRow(Item* row);

    friend class KvSimpleViewCore<KvSimpleListWidget, QListWidgetItem, Item>;
    // A Control click on a row that renames on a selected click toggles its selection.
    static constexpr bool kControlClickSelects = true;
    friend class KvSimpleViewBase<KvSimpleListWidget, QListWidget>;
    KvSimpleViewCore<KvSimpleListWidget, QListWidgetItem, Item> core_;
    KvSimpleListWidgetItemDelegate* delegate_;
    KvListTypeAhead typeAhead_;
};
