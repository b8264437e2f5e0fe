#pragma once
// Lays docked panels out left to right in rows, in the order of their "kvflowboxorder"
// property, and keeps its own minimum size large enough for them.

#include <QList>
#include <QWidget>

class KvFlowBox : public QWidget {
    Q_OBJECT
public:
    explicit KvFlowBox(QWidget* parent = nullptr);

    void pushWidget(QWidget* w, int order);
    // The widget keeps its parent and visibility.
    void popWidget(QWidget* w);
    void addWidget(QWidget* w);
    void setInMargin(float margin);
    void setOutMargin(float margin);
    float calcOffset(float v) const;
    void updateLimit();
    // Lays out from the widget on; null lays out the whole box.
    void sort(QWidget* from);

    const QList<QWidget*>& widgets() const { return m_widgets; }
    static int orderOf(const QWidget* w);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_widgets;
    float m_inMargin = 2.0f;
    float m_outMargin = 1.0f;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
};
