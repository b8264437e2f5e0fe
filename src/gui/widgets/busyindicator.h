#pragma once
// An animated ring of circles shown while a long task runs: a filled head travels round
// the ring, one circle every two ticks of 20 ms, with a darker tail where it has just been.

#include <QComboBox>
#include <QWidget>

class QPainter;

class KvBusyIndicator : public QWidget {
    Q_OBJECT
public:
    // 0 is the ring of circles, the only shape drawn.
    using ShapeType = int;
    static constexpr ShapeType ShapeRadialCircle = 0;

    explicit KvBusyIndicator(QWidget* parent = nullptr);
    ~KvBusyIndicator() override;

    void setShapeType(ShapeType type);
    void setQuantity(int quantity);
    void adjustParam();
    ShapeType shapeType() const { return shapeType_; }
    int quantity() const { return quantity_; }
    int frame() const { return frame_; }
    // The circle drawn as the head at a frame count.
    static int headIndex(int quantity, int frame);
    void paintRadialCircle(QPainter& painter, const QRect& rect);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int timerId_ = -1;
    ShapeType shapeType_ = ShapeRadialCircle;
    int quantity_ = 10;
    int frame_ = 0;
};

// The program's own combo box; it handles events as the plain one does.
class KvComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit KvComboBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override { return QComboBox::event(event); }
};
