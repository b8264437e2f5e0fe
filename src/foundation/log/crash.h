#pragma once
// The crash hook: one handler for the fatal signals takes the failing thread's call stack and
// passes the signal on to the handler that was there before. The handler itself only does
// what is safe inside one: the stack's text is written, and the application's callback run,
// in a child forked for it (a copy of the process), which the handler waits for. A thread of
// the hook's own forks that copy, so that the copy's heap is free to use; where it cannot
// (the crashed thread holds the heap's lock) the copy shows the box prepared for that.

#include <csignal>
#include <cstdint>

#include <QJsonObject>
#include <string>
#include <vector>

// Called in the crash child, with the whole crash text so far. The child shares the crashed
// process's display connection: it shows no window itself, but may exec a program that does.
using KvCrashCallback = void (*)(int signal, const std::string& text);

// The exit status by which the crash child, or the program it became, asks for the crashed
// process's end by SIGABRT's default action (as after "Quit" on the fatal-error box).
constexpr int kKvCrashEndByAbort = 86;

// True in the crash child.
bool KvInCrashChild();

struct StackTrace {
    int32_t count = 0;
    std::vector<uintptr_t> addresses; // innermost first
    std::vector<std::string> texts;   // "image procedure + offset", one per address
};

class StackTracer {
public:
    // The calling thread's stack; frame 0 is this function, frame 1 its caller.
    static StackTrace GetStackTrace();
};

// Hooks SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGBUS and SIGTERM. Called once, early.
void KvInitException(KvCrashCallback callback);
// The box shown by a crash copy that cannot allocate: program is run with record on its
// standard input, with "full" added, the report: textHead, "Caught signal:N\nCall stack:\n",
// the frames (not demangled) and a line feed; and "text", its first shownBytes (never half a
// UTF-8 character) and "\n...". Made now, so that the crash allocates nothing. Without a
// program such a copy shows nothing.
void KvPrepareCrashBox(const std::string& program, const QJsonObject& record,
                       const std::string& textHead, size_t shownBytes);
// The handler proper, installed with SA_SIGINFO; KvSignalHandler is the same for a call
// without the delivery's details. Both run the callback in the crash child, then call the
// earlier handler of the signal with the arguments of its own form and reinstall it; when the
// child asked for it, they end the process by SIGABRT instead.
void KvSignalAction(int signal, siginfo_t* info, void* context);
void KvSignalHandler(int signal);

// The lines of a trace as the handler writes them: frames from index 2 on (0 and 1 are the
// tracer and the handler), "  [i] address text", then a blank line.
void KvAppendStackText(const StackTrace& trace, std::string& text);
