#pragma once
// The ticker: one shared background thread that about sixty times a second calls every
// registered client's onProgress(). Clients read state and post events there; the painting
// happens on the GUI thread.

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>

class KvThread {
public:
    // A ticker client; the ticker never owns it.
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        // Called on the ticker thread once a pass; must return at once and never paint.
        virtual void onProgress() = 0;
    };

    class Main : public QThread {
    public:
        Main();
        ~Main() override;
        void addThread(KvThread* thread);
        void removeThread(KvThread* thread);

        // The sleep after a pass that took elapsedMs whole milliseconds: the fraction of a
        // millisecond stays in carry so that passes average 16.666... ms.
        static int nextSleep_(double& carry, int64_t elapsedMs);

    protected:
        void run() override;

    private:
        QElapsedTimer m_passTimer;
        QList<KvThread*> m_threads;
        // Guards the list and the handle being called, never held while a handler runs.
        QMutex m_listMutex;
        QWaitCondition m_passDone;
        KvThread* m_calling = nullptr;
        bool m_started = false;
    };

    explicit KvThread(EventHandler* handler) : m_handler(handler) {}
    ~KvThread();
    KvThread(const KvThread&) = delete;
    KvThread& operator=(const KvThread&) = delete;

    // Registers with the ticker; a registered handle stays registered once.
    void start();
    // After stop() returns on another thread, the handler is not being called and will not be.
    void stop();

    EventHandler* handler() const { return m_handler; }

    static Main m_Main;

private:
    EventHandler* m_handler;
};
