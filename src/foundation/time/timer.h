#pragma once
// A timer on the GUI thread that calls a plain function when its interval has passed and can
// repeat a given number of times; a limited timer deletes itself after its last firing.

#include <QObject>
#include <QPointer>

#include <cstdint>

class QTimer;

class KvTimer : public QObject {
    Q_OBJECT
public:
    using Callback = void (*)(KvTimer*);

    // The platform timer gets parent as its Qt parent; the KvTimer itself has none.
    explicit KvTimer(QObject* parent = nullptr);
    ~KvTimer() override;

    void setCallback(Callback callback) { m_callback = callback; }
    // Stores the interval and hands it to the platform timer without starting it.
    void setInterval(unsigned milliseconds);
    // How many firings the timer lives for, 0 meaning without end; resets the fire count.
    void setLoop(int count);
    // Returns the previous enabled flag.
    bool setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    unsigned interval() const { return m_interval; }
    int elapsed() const;
    // Negative when the interval is overdue.
    int left() const;

private slots:
    void onTimer_();

private:
    void startPlatformTimer_();
    void stopPlatformTimer_();

    // Guarded: the platform timer belongs to the Qt parent, which may delete it first.
    QPointer<QTimer> m_timer;
    Callback m_callback = nullptr;
    int32_t m_startTick = 0;
    uint32_t m_interval = 1000;
    int32_t m_loop = 1;
    int32_t m_fireCount = 0;
    bool m_enabled = false;
};
