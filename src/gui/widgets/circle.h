#pragma once
// A filled, outlined circle used as a colour mark; it draws in the largest square that
// fits, at the widget's right or bottom end.

#include <QColor>
#include <QWidget>

class KvCircle : public QWidget {
    Q_OBJECT
public:
    explicit KvCircle(QWidget* parent = nullptr);
    // No repaint is requested.
    void setDrawColor(const QColor& color) { m_drawColor = color; }
    void setFillColor(const QColor& color) { m_fillColor = color; }
    QColor drawColor() const { return m_drawColor; }
    QColor fillColor() const { return m_fillColor; }
    void applyRegion(QRect& r) const;

protected:
    void paintEvent(QPaintEvent* event) override;

    QColor m_drawColor{0, 0, 0, 0};
    QColor m_fillColor{0, 0, 0, 0};
};
