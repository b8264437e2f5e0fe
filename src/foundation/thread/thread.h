#pragma once
// The ticker: one shared background thread that about sixty times a second calls every
// registered client's onProgress(). Clients read state and post events there; the painting
// happens on the GUI thread. When no client wants the next pass the ticker sleeps until
// KvThread::wake().

#include <QElapsedTimer>
#include <QList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class KvThread {
public:
    // A ticker client; the ticker never owns it.
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        // Called on the ticker thread once a pass; must return at once and never paint.
        virtual void onProgress() = 0;
        // After its pass: whether the client needs the next one without a wake. One that
        // answers false wakes the ticker when it has work again.
        virtual bool wantsNextPass() const { return true; }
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
        void wake();
        // Passes run so far; read by tests.
        uint64_t passes() const { return m_passes.load(); }

    protected:
        void run() override;

    private:
        QElapsedTimer m_passTimer;
        QList<KvThread*> m_threads;
        // Guards the list and the handle being called, never held while a handler runs. The
        // standard locks and conditions, not Qt's: a Qt condition releases and takes back its
        // mutex inside Qt, where a thread checker cannot see it.
        std::mutex m_listMutex;
        std::condition_variable m_passDone;
        KvThread* m_calling = nullptr;
        bool m_started = false;
        std::mutex m_wakeMutex;
        std::condition_variable m_woken;
        uint64_t m_wakes = 0;
        std::atomic<uint64_t> m_passes{0};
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

    // A client has work: the ticker runs its next pass at once if it was sleeping. Any thread.
    static void wake() { m_Main.wake(); }

    static Main m_Main;

private:
    EventHandler* m_handler;
};

// A flag a ticker client's pass reads: raising it wakes the ticker.
class KvTickerFlag {
public:
    KvTickerFlag() = default;
    KvTickerFlag(const KvTickerFlag&) = delete;
    KvTickerFlag& operator=(const KvTickerFlag&) = delete;
    KvTickerFlag& operator=(bool on)
    {
        store(on);
        return *this;
    }
    void store(bool on)
    {
        m_on.store(on);
        if (on)
            KvThread::wake();
    }
    bool exchange(bool on)
    {
        const bool was = m_on.exchange(on);
        if (on)
            KvThread::wake();
        return was;
    }
    bool load() const { return m_on.load(); }
    operator bool() const { return load(); }

private:
    std::atomic<bool> m_on{false};
};
