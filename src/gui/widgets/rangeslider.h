#pragma once
// A horizontal slider with two handles for a range of integers. Two hidden QSlider children
// hold the left and the right value and do all value, key and mouse handling; a third only
// draws a highlighted handle through its style sheet. The widget chooses which handle gets
// an input event and puts the values back in order when an edit ends.

#include <QSlider>

class KvRangeSlider : public QSlider {
    Q_OBJECT
public:
    class Handle : public QSlider {
    public:
        explicit Handle(QWidget* parent);
        void setHover(bool hover) { m_hover = hover; }
        bool isHover() const { return m_hover; }
        // The handle's own event function, called directly (not through the event system).
        bool forward(QEvent* event) { return QSlider::event(event); }
        void fillOption(QStyleOptionSlider* option) const { initStyleOption(option); }

    private:
        bool m_hover = false;
    };

    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void onLeftChanged(int value) = 0;
        virtual void onRightChanged(int value) = 0;
        virtual void onEditFinished(int left, int right) = 0;
    };

    explicit KvRangeSlider(QWidget* parent = nullptr);
    ~KvRangeSlider() override;

    void setEventHandler(EventHandler* handler) { m_handler = handler; }
    void setLeft(int value);
    void setRight(int value);
    int getLeft() const;
    int getRight() const;
    void adjustLeft();
    void adjustRight();
    void setMin(int value);
    void setMax(int value);
    int getMin() const { return minimum(); }
    int getMax() const { return maximum(); }
    void setStep(int step);
    void syncSize();
    void syncRange();
    void syncStep();

    // The handle centre's x in the widget.
    float getHandlePosition(const Handle* handle) const;
    bool isInsideHandle(const Handle* handle, const QPoint& point) const;

    Handle* leftHandle() const { return m_left; }
    Handle* rightHandle() const { return m_right; }
    Handle* activeHandle() const { return m_active; }

    static const char* hoverSheet();
    static const char* focusSheet();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onLeftValueChanged(int value);
    void onRightValueChanged(int value);
    void onSliderActionTriggered(int action);
    void onLeftSliderSliderReleased();
    void onRightSliderSliderReleased();

private:
    void finishIfPending();
    void highlight(QPainter& painter, Handle* handle, QStyleOptionSlider option);

    EventHandler* m_handler = nullptr;
    Handle* m_left = nullptr;
    Handle* m_right = nullptr;
    Handle* m_paint = nullptr;
    Handle* m_active = nullptr;
    bool m_finishPending = false;
    bool m_pressed = false;
};
