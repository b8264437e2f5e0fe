#pragma once
// A row of the simple list and tree widgets, made of parts (check boxes, one icon, one
// text, tool icons and, in the tree, a branch arrow) that it lays out, hit-tests and draws
// itself. The list's and the tree's rows share this; each names its own colours.

#include <QFont>
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <QStyleOptionViewItem>

#include <array>

class QPainter;

class KvSimpleRow {
public:
    enum EditType { EditOnCurrentClick = 1, EditOnSelectedClick = 2, EditOnDoubleClick = 4,
                    EditOnEditKey = 8 };
    enum DropType { DropBefore = 1, DropAfter = 2, DropOntoCopy = 4, DropInto = 8 };
    enum HighlightType { HighlightNone = 0, HighlightBefore = 1, HighlightAfter = 2,
                         HighlightOnto = 3, HighlightInto = 4 };
    enum ThumbType { ThumbNone = 0, ThumbRow = 1, ThumbContent = 2 };

    class Object {
    public:
        explicit Object(KvSimpleRow* parent) : parent_(parent) {}
        virtual ~Object() = default;

        virtual bool isVisible() const { return true; }
        virtual bool isHover() const { return hover_; }
        virtual bool onEnter(const QPoint& pos);
        virtual bool onLeave();
        virtual void draw(QPainter*, const QStyleOptionViewItem&) {}

        KvSimpleRow* getParent() const { return parent_; }
        QRect getRect() const { return rect_; }
        void setRect(const QRect& r) { rect_ = r; }
        // The laid-out rectangle moved to the fixed point and given the fixed size.
        QRect calcRect() const;
        bool isFixed() const { return fixedFlags_ != 0; }
        bool isFixedPoint() const { return fixedFlags_ & 1; }
        QPoint getFixedPoint() const { return fixedPoint_; }
        bool isFixedSize() const { return fixedFlags_ & 2; }
        QSize getFixedSize() const { return fixedSize_; }
        void setFixedPoint(const QPoint& p);
        void setFixedSize(const QSize& s);

    protected:
        // The part's drawing rectangle: one pixel in at the right and bottom, with the
        // text pen of the row's palette.
        static QRect innerRect(QPainter* painter, const QStyleOptionViewItem& option);

    private:
        KvSimpleRow* parent_;
        QRect rect_;
        int fixedFlags_ = 0;
        QPoint fixedPoint_{-1, -1};
        QSize fixedSize_{-1, -1};
        bool hover_ = false;
        QPoint hoverPos_;
    };

    class Check : public Object {
    public:
        Check(KvSimpleRow* parent, int column) : Object(parent), column_(column) {}
        int getColumn() const { return column_; }
        bool isChecked() const { return checked_; }
        void setChecked(bool checked) { checked_ = checked; }
        void setIcon(const QIcon& icon) { icon_ = icon; }
        void draw(QPainter* painter, const QStyleOptionViewItem& option) override;

        // The tree's part tree shows a colour label behind the box.
        bool fillBackground = false;
        QColor backgroundColor;

    private:
        int column_;
        QIcon icon_;
        bool checked_ = false;
    };

    class Icon : public Object {
    public:
        using Object::Object;
        QIcon getIcon() const { return icon_; }
        void setIcon(const QIcon& icon) { icon_ = icon; }
        bool isVisible() const override { return !icon_.isNull(); }
        void draw(QPainter* painter, const QStyleOptionViewItem& option) override;

    private:
        QIcon icon_;
    };

    class Text : public Object {
    public:
        using Object::Object;
        QFont getFont() const { return font_; }
        // Keeps the family, point size, weight and italic of f.
        void setFont(const QFont& f);
        QString getText() const { return text_; }
        void setText(const QString& text) { text_ = text; }
        // What is shown and measured: the display text, else the text.
        QString getDisp() const { return disp_.isEmpty() ? text_ : disp_; }
        void setDisp(const QString& disp) { disp_ = disp; }
        bool isEditable() const { return editable_; }
        void setEditable(bool editable) { editable_ = editable; }
        int getTextLength() const { return textLength_; }
        void setTextLength(int length) { textLength_ = length; }
        void draw(QPainter* painter, const QStyleOptionViewItem& option) override;

    private:
        QFont font_;
        QString text_;
        QString disp_;
        bool editable_ = true;
        int textLength_ = 255;
    };

    class Tool : public Object {
    public:
        Tool(KvSimpleRow* parent, int column) : Object(parent), column_(column) {}
        int getColumn() const { return column_; }
        void setIcon(const QIcon& icon) { icon_ = icon; }
        void draw(QPainter* painter, const QStyleOptionViewItem& option) override;

    private:
        int column_;
        QIcon icon_;
    };

    // The tree's expand arrow; checked is the expanded state last announced.
    class Branch : public Object {
    public:
        using Object::Object;
        QIcon getIcon() const { return icon_; }
        void setIcon(const QIcon& icon) { icon_ = icon; }
        bool isChecked() const { return checked_; }
        void setChecked(bool checked) { checked_ = checked; }
        void draw(QPainter* painter, const QStyleOptionViewItem& option) override;

    private:
        QIcon icon_;
        bool checked_ = false;
    };

    KvSimpleRow();
    virtual ~KvSimpleRow();
    KvSimpleRow(const KvSimpleRow&) = delete;
    KvSimpleRow& operator=(const KvSimpleRow&) = delete;

    QColor getColor(int type) const
    {
        return type >= 0 && type < kHeldColors ? heldColors_[size_t(type)] : colors_.value(type);
    }
    void setColor(int type, const QColor& color)
    {
        if (type >= 0 && type < kHeldColors)
            heldColors_[size_t(type)] = color;
        else
            colors_[type] = color;
    }

    Text* getText() const { return text_; }
    Icon* getIcon() const { return icon_; }
    Check* getCheck(int column);
    Tool* getTool(int column);
    int getCheckColumnCount() const { return int(checks_.size()); }
    int getToolColumnCount() const { return int(tools_.size()); }
    void clearCheck();
    void clearTool();
    void clearIcon();
    void clearText();

    void setEditType(EditType type, bool on) { setBit(editTypes_, type, on); }
    bool hasEditType(EditType type) const { return editTypes_ & type; }
    void setDropType(DropType type, bool on) { setBit(dropTypes_, type, on); }
    bool hasDropType(DropType type) const { return dropTypes_ & type; }
    void setHighlightType(HighlightType type) { highlightType_ = type; }
    HighlightType getHighlightType() const { return highlightType_; }
    void setThumbType(ThumbType type) { thumbType_ = type; }
    ThumbType getThumbType() const { return thumbType_; }
    void setEditable(bool editable);
    void setTextLength(int length);
    bool isHover() const { return hover_; }
    QRect getRowRect() const { return rowRect_; }
    // The tree's rows answer for their children; a list row has none.
    virtual bool hasChildRows() const { return false; }
    virtual bool isRowExpanded() const { return false; }

    // Lays the parts out in the row's rectangle in its view.
    void updateRect();
    int getWidth();
    // The width getWidth gives for a row of that height and indentation, without laying the
    // row out in its view.
    int widthAt(int rowHeight, int indent) const;
    Check* pickCheck(const QPoint& p);
    Tool* pickTool(const QPoint& p);
    Object* pickIcon(const QPoint&) { return nullptr; }
    Object* pickText(const QPoint&) { return nullptr; }
    bool hoverTool(const QPoint& pos);

    // The drop a row takes by the marker it shows: a move before, after or into it, a
    // copy onto it, none without a marker.
    Qt::DropAction highlightDropAction() const;
    // Shows the marker and answers the drop it stands for.
    Qt::DropAction markDrop(HighlightType type)
    {
        setHighlightType(type);
        return highlightDropAction();
    }
    // A copy onto the row: Control held over a row that takes copies.
    bool copyOnto(Qt::KeyboardModifiers modifiers) const
    {
        return hasDropType(DropOntoCopy) && (modifiers & Qt::ControlModifier);
    }
    // Before or after the row where it takes that drop, else none.
    Qt::DropAction markBeforeOrAfter(bool before)
    {
        if (before && hasDropType(DropBefore))
            return markDrop(HighlightBefore);
        if (!before && hasDropType(DropAfter))
            return markDrop(HighlightAfter);
        return markDrop(HighlightNone);
    }
    QSize calcThumbSize() const;
    void drawHighlight(QPainter* painter, const QRect& r);
    const QPixmap& thumb() const { return thumb_; }

protected:
    // What the list and the tree row tell the shared layout and drawing.
    virtual QRect rowVisualRect() const = 0;     // the full visual rectangle; null in no view
    virtual int rowScrollShrink() const = 0;     // how far the row ends left of its rectangle
    virtual int rowIndent() const { return 0; }  // the children's indentation summed
    virtual Branch* rowBranch() const { return nullptr; }
    virtual bool rowInView() const = 0;
    virtual bool rowIconMode() const { return false; }

    bool enterRow(const QPoint& pos, void* owner);
    bool leaveRow();
    void* hoverOwner() const { return hoverOwner_; }
    QPoint hoverPos() const { return hoverPos_; }

    // The row paint shared by the list and the tree: background by state, the dotted frame
    // of the current row when asked, decorations, parts, the drop marker.
    void paintRow(QPainter* painter, QStyleOptionViewItem opt, const QRect& row, bool selected,
                  bool current, bool frame);
    // The drag picture: the icon and the text over the row's background.
    void paintThumb(const QPalette& palette);
    // The typed decoration hooks of the list and tree rows.
    virtual void callBackGround(QPainter* painter, const QStyleOptionViewItem& option) = 0;
    virtual void callForeGround(QPainter* painter, const QStyleOptionViewItem& option) = 0;

    QPixmap thumb_;

private:
    static void setBit(quint32& bits, int bit, bool on)
    {
        bits = on ? (bits | quint32(bit)) : (bits & ~quint32(bit));
    }

    quint32 editTypes_ = 0xFD;
    quint32 dropTypes_ = 0;
    HighlightType highlightType_ = HighlightNone;
    ThumbType thumbType_ = ThumbContent;
    // The lists' own colour kinds are held in place: a row is made for every entry of a list.
    static constexpr int kHeldColors = 8;
    std::array<QColor, kHeldColors> heldColors_;
    QMap<int, QColor> colors_;
    QMap<int, Check*> checks_;
    // The icon and the text live in the row (a list makes a row for each of its entries);
    // a cleared part is no longer reached.
    Icon iconPart_{this};
    Text textPart_{this};
    Icon* icon_ = &iconPart_;
    Text* text_ = &textPart_;
    QMap<int, Tool*> tools_;
    QRect rowRect_;
    bool hover_ = false;
    QPoint hoverPos_;
    void* hoverOwner_ = nullptr;
};
