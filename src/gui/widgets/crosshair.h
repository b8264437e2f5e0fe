#pragma once
// A draggable plus-shaped marker that a view paints over an image. It is no widget: the
// view paints it and hands it mouse positions in image pixels; it reports hovering and
// dragging through signals, and takes the dragged place only when the drag ends.

#include <QBrush>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

class KvCrossHair : public QObject {
    Q_OBJECT
public:
    explicit KvCrossHair(QObject* parent = nullptr);

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    bool canInteract() const { return visible_; }
    void setPosition(int x, int y) { position_ = QPoint(x, y); }
    QPoint getPosition() const { return position_; }
    void setSize(int w, int h);
    // Screen pixels per image pixel; always positive.
    void setScale(float x, float y);
    void setMarkColor(const QColor& color) { markBrush_ = QBrush(color); }
    bool isHovered() const { return hovered_; }
    bool isDragging() const { return dragging_; }
    QPoint dragOffset() const { return dragOffset_; }
    QRect horizontalBar() const { return barH_; }
    QRect verticalBar() const { return barV_; }
    // The marker's area in image pixels; its edge counts as inside.
    QRect hitRect() const;

    static QRect calcRectCH(const QSize& size, int thickness);
    static QRect calcRectCV(const QSize& size, int thickness);

    bool mouseDown(const QPoint& p, Qt::MouseButton button);
    bool mouseUp(const QPoint& p, Qt::MouseButton button);
    bool mouseMove(const QPoint& p, Qt::MouseButton button);
    virtual void paint(QPainter& painter);

Q_SIGNALS:
    void enter();
    void leave();
    void mouseDown(const QPoint& p);
    void mouseUp(const QPoint& p);
    void mouseMove(const QPoint& p);

protected:
    void paintMarker(QPainter& painter);
    QPoint screenPlace() const;

private:
    bool hovered_ = false;
    bool dragging_ = false;
    QPoint pressPoint_;
    QPoint dragOffset_;
    bool visible_ = true;
    QPoint position_;
    QSize size_{24, 24};
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    QBrush markBrush_{Qt::white};
    QRect barH_{QPoint(-12, -1), QPoint(11, 0)};
    QRect barV_{QPoint(-1, -12), QPoint(0, 11)};
};

// A marker with a horizontal and a vertical guide line through it, as long as its range.
class KvGuideCrossHair : public KvCrossHair {
    Q_OBJECT
public:
    explicit KvGuideCrossHair(QObject* parent = nullptr);
    void setGuideColor(const QColor& color) { guideBrush_ = QBrush(color); }
    void setRange(int w, int h);
    QRect horizontalGuide() const { return guideH_; }
    QRect verticalGuide() const { return guideV_; }
    void paint(QPainter& painter) override;

private:
    QSize range_{-1, -1};
    QBrush guideBrush_{Qt::gray};
    QRect guideH_;
    QRect guideV_;
};
