/*
 * Declares the pieces in layers: KvListBoxSplitRow holds the shared column handling, and the
 * header and the row differ in what they do in added and in which borders can be moved. The list
 * box holds one header and one QListWidget and addresses cells by row and column index, the column
 * index being shared between header and rows. Columns therefore have to be added to the header and
 * to the rows in the same order. Callers hook in through EventHandler for the current row and
 * SortCompare for ordering, both passed as plain pointers.
 */
#pragma once
// A list whose rows are rows of widgets in columns under a header of resizable column
// widgets: dragging a header border resizes that cell in every row. The header's splitter
// sizes are the authority; the rows' own borders cannot be dragged.

#include <QFrame>
#include <QList>
#include <QWidget>

class KvListBoxItemHeader;
class QHBoxLayout;
class QListWidget;
class QScrollBar;
class QSplitter;
class QVBoxLayout;

// The frame around one cell.
class KvListBoxItemBase : public QFrame {
    Q_OBJECT
public:
    explicit KvListBoxItemBase(QWidget* parent = nullptr);
    // Hides QWidget::layout() to give back the box layout; through a plain QWidget pointer the
    // call yields a QLayout.
    QHBoxLayout* layout() const { return layout_; }

private:
    QHBoxLayout* layout_ = nullptr;
};

// What the header and a row share: a splitter of cell frames.
class KvListBoxSplitRow : public QWidget {
    Q_OBJECT
public:
    // Returns the column index of the new cell, counted from 0.
    int addWidget(QWidget* widget);
    int getWidgetCount() const;
    QWidget* getBase(int index) const;
    // Virtual because the header must also update the filter on the column's right border.
    virtual void setWidgetMinWidth(int index, int width);
    void setWidgetMaxWidth(int index, int width);
    // Gives -1 for a column that does not exist.
    int getWidgetMinWidth(int index) const;
    int getWidgetMaxWidth(int index) const;
    void setWidgetWidth(int index, int width);
    // The handle to the right of a column.
    void setWidgetHandleEnable(int index, bool enable) { setSplitterHandleEnable(index + 1, enable); }
    void setSplitterHandleEnable(int handle, bool enable);
    QSplitter* splitter() const { return splitter_; }

protected:
    // firstHandle: the lowest handle number the row lets callers switch.
    KvListBoxSplitRow(QWidget* parent, const char* formName, int maxWidth, int firstHandle);
    // Called at the end of addWidget, when the cell and its handle are already in the splitter.
    virtual void added(int index) = 0;

    QSplitter* splitter_ = nullptr;

private:
    QVBoxLayout* layout_ = nullptr;
    int firstHandle_;
};

class KvListBoxItem : public KvListBoxSplitRow {
    Q_OBJECT
public:
    explicit KvListBoxItem(QWidget* parent = nullptr);
    void setRegion(QList<int> sizes);

protected:
    void added(int index) override;
};

class KvListBoxItemHeaderHandleEventFilter : public QObject {
    Q_OBJECT
public:
    KvListBoxItemHeaderHandleEventFilter(KvListBoxItemHeader* header, int handleIndex,
                                         int leftMinWidth);
    void setLeftMinWidth(int width);
    int leftMinWidth() const { return leftMinWidth_; }
    int handleIndex() const { return handleIndex_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KvListBoxItemHeader* header_;
    QSplitter* splitter_;
    int handleIndex_;
    // Copy of the minimum width of the column left of the handle, kept at 0 or above; the header
    // refreshes it.
    int leftMinWidth_ = 0;
};

class KvListBoxItemHeader : public KvListBoxSplitRow {
    Q_OBJECT
public:
    explicit KvListBoxItemHeader(QWidget* parent = nullptr);
    ~KvListBoxItemHeader() override;
    void setWidgetMinWidth(int index, int width) override;
    void adjustRegion(KvListBoxItem* row);
    const QList<KvListBoxItemHeaderHandleEventFilter*>& handleFilters() const
    {
        return handleFilters_;
    }

Q_SIGNALS:
    // Carries the header's splitter so that the receiver can read the sizes of all columns after a
    // change.
    void changeSplit(QSplitter* splitter);

public Q_SLOTS:
    void on_splitter_splitterMoved(int pos, int index);

protected:
    void added(int index) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // One filter for each column, at the column's own index.
    QList<KvListBoxItemHeaderHandleEventFilter*> handleFilters_;
};

class KvHeaderedListBox;

class KvHeaderedListBoxScrollBarEventFilter : public QObject {
    Q_OBJECT
public:
    KvHeaderedListBoxScrollBarEventFilter(KvHeaderedListBox* listBox, QScrollBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KvHeaderedListBox* listBox_;
    QScrollBar* scrollBar_;
};

class KvHeaderedListBox : public QWidget {
    Q_OBJECT
public:
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onCurrentRowChanged(int row) = 0;
    };
    class SortCompare {
    public:
        virtual ~SortCompare() = default;
        // Negative when a is to stand before b.
        virtual int compare(KvListBoxItem* a, KvListBoxItem* b) = 0;
    };

    explicit KvHeaderedListBox(QWidget* parent = nullptr);
    ~KvHeaderedListBox() override;

    // The handler is not owned and must outlive the list box or be reset to null.
    void setEventHandler(EventHandler* handler) { handler_ = handler; }
    void beginUpdate();
    void endUpdate();
    int addHeaderWidget(QWidget* widget);
    void setHeaderWidgetWidth(int column, int width, bool fixed);
    void setHeaderHeight(int height);
    void setHeaderWidgetHandleEnable(int column, bool enable);
    int addItem();
    // Takes a ready-made row, so a subclass can be listed; its base height, if positive, becomes
    // the item height.
    int addItem(KvListBoxItem* row);
    int getItemCount() const;
    KvListBoxItem* getItem(int row) const;
    void setCurrentRow(int row);
    int getCurrentRow() const;
    void clearItem();
    void setItemHeight(int row, int height);
    int addItemWidget(int row, QWidget* cell);
    // With fixed set, width becomes both the minimum and the maximum of the cell.
    void setItemWidgetWidth(int row, int cell, int width, bool fixed);
    void sortRow(SortCompare* compare);
    void adjustItemRegion();
    void adjustItemMinWidth();
    void adjustHeaderMargin();

    KvListBoxItemHeader* header() const { return header_; }
    QListWidget* listWidget() const { return listWidget_; }

public Q_SLOTS:
    void on_header_changeSplit(QSplitter* splitter);
    void on_listWidget_currentRowChanged(int row);

private:
    QVBoxLayout* layout_ = nullptr;
    KvListBoxItemHeader* header_ = nullptr;
    QListWidget* listWidget_ = nullptr;
    KvHeaderedListBoxScrollBarEventFilter* scrollBarFilter_ = nullptr;
    EventHandler* handler_ = nullptr;
};
