#pragma once
// The signals that ask the editor to stop (SIGTERM from a plain kill or a logout, SIGINT,
// SIGHUP) end it without a question. Their handler only writes the signal's number into a
// pipe; the main thread, woken by the pipe, runs the ending and then ends the process by the
// signal's default action, so that the exit status names the signal. Further signals wait for
// the first one's ending; one that comes when that has run for ten seconds ends the process
// at once.

#include <functional>
#include <memory>

class QSocketNotifier;

class KvTerminationSignals {
public:
    // What the main thread does before the end.
    using Ending = std::function<void(int signal)>;

    // Whether the ending may run now; while not, it waits on the event loop.
    using Ready = std::function<bool()>;

    // Takes the three signals over from whatever handled them (the crash hook takes SIGTERM);
    // needs the application object, and one instance at a time.
    explicit KvTerminationSignals(Ending ending, Ready ready = {});
    // The earlier handlers back.
    ~KvTerminationSignals();
    KvTerminationSignals(const KvTerminationSignals&) = delete;
    KvTerminationSignals& operator=(const KvTerminationSignals&) = delete;

    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignal();
    void end(int signal);

    Ending m_ending;
    Ready m_ready;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Without an event loop (the tasks of a run without a window run straight through) the three
// signals end the process inside their handler: the hidden half files of a render or an export
// are removed and the process ends by the signal's default action, as with a window. Replaces
// the crash hook's handling of SIGTERM.
void KvEndAtOnceOnStopSignals();

// Ends the process by the signal's default action, or with status 128 + signal where that
// action would not end it.
[[noreturn]] void KvEndBySignal(int signal);
