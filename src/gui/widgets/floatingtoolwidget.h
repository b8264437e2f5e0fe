#pragma once
// A small captioned panel with one row of command buttons that floats over its owner at a
// position given as fractions of the owner's free space. It is dragged by any part its
// buttons do not cover, and a double click docks it into a layout or a flow box and back.

#include <QGroupBox>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

class KvFlowBox;
class KvToolButton;
class QGridLayout;
class QLayout;

class KvFloatingToolWidget : public QGroupBox {
    Q_OBJECT
public:
    enum TextColor { TextColorNormal = 0, TextColorHighlight = 1 };

    explicit KvFloatingToolWidget(QWidget* owner);
    ~KvFloatingToolWidget() override;

    void setCaption(const QString& caption);
    KvToolButton* addButton();
    KvToolButton* addButton(const QIcon& icon, const QString& command, const QString& target,
                            bool checkable);
    KvToolButton* addButton(const QIcon& icon, const QString& command,
                            const QString& accelCommand, const QString& target, bool checkable);
    void addSeparator();

    void setExpandTarget(QLayout* layout);
    void setExpandTarget(KvFlowBox* box, int order);
    void setExpand(bool expand);
    bool isExpand() const { return m_expanded; }
    // Freezes the panel in its current state for good.
    void setFixed(bool fixed);
    bool isFixed() const { return m_fixed; }

    void setAnchor(float x, float y);
    QPointF getAnchor() const { return m_anchor; }
    void adjustPosition();
    void updateRegion();
    void updateAnchor(const QPoint& p);
    void getPositionFromAnchor(QPoint& p) const;
    void setTextColor(TextColor color);

    QRect getRegion() const { return m_region; }
    bool isDragging() const { return m_dragging; }
    const QList<QWidget*>& items() const { return m_items; }

signals:
    void moved(const QPointF& anchor);
    void expanded(bool bExpand);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void moveToAnchor_();

    QGridLayout* m_grid;
    QWidget* m_owner;
    bool m_fixed = false;
    QLayout* m_targetLayout = nullptr;
    KvFlowBox* m_targetBox = nullptr;
    int m_order = 0;
    bool m_expanded = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    QPointF m_pressPosition;
    QPoint m_position;
    QRect m_region;
    QPointF m_anchor;
    QList<QWidget*> m_items;
};
