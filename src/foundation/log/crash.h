#pragma once
// The crash hook: one handler for the fatal signals writes the failing thread's call stack
// as text, hands it to the application's callback and then passes the signal on to the
// handler that was there before.

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

// Called on the thread that received the signal, with the whole crash text so far.
using KvCrashCallback = void (*)(int signal, const std::string& text);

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
// The handler proper, installed with SA_SIGINFO; KvSignalHandler is the same for a call
// without the delivery's details. Both call the earlier handler of the signal with the
// arguments of its own form, then reinstall it.
void KvSignalAction(int signal, siginfo_t* info, void* context);
void KvSignalHandler(int signal);

// The lines of a trace as the handler writes them: frames from index 2 on (0 and 1 are the
// tracer and the handler), "  [i] address text", then a blank line.
void KvAppendStackText(const StackTrace& trace, std::string& text);
