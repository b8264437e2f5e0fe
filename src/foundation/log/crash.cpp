#include "foundation/log/crash.h"

#include "foundation/log/log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int kSignalTable = 100;
constexpr int kMaxFrames = 256;
constexpr int kHookedSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGBUS, SIGTERM};

// Every delivery's frames are kept, so that a later signal's text starts with the earlier
// ones'; what comes after the last slot is not kept.
constexpr int kKeptDeliveries = 8;
// How long the child has to build the text and run the callback before it shows a window or
// ends; one that takes longer (stuck on a lock another thread held) is ended.
constexpr int kChildWorkMs = 120 * 1000;

KvCrashCallback g_callback = nullptr;
struct sigaction g_previous[kSignalTable];
bool g_hasPrevious[kSignalTable];

void* g_frames[kKeptDeliveries][kMaxFrames];
int g_frameCounts[kKeptDeliveries];
volatile sig_atomic_t g_deliveries = 0;
volatile sig_atomic_t g_inChild = 0;

void writeError(const char* text)
{
    const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// "image procedure + offset" into out. The procedure name is read into 64 bytes, like the
// unwinder's own buffer; a cut name does not demangle and is shown raw.
void describeFrame(void* address, char* out, size_t size)
{
    Dl_info info{};
    const char* image = "???";
    const char* name = "???";
    long offset = 0;
    char raw[64];
    char* readable = nullptr;
    if (::dladdr(address, &info) != 0) {
        if (info.dli_fname && *info.dli_fname)
            image = baseName(info.dli_fname);
        if (info.dli_sname) {
            std::snprintf(raw, sizeof raw, "%s", info.dli_sname);
            name = raw;
            offset = static_cast<char*>(address) - static_cast<char*>(info.dli_saddr);
            int status = -1;
            readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
            if (status == 0 && readable)
                name = readable;
        } else if (info.dli_fbase) {
            // No symbol: the offset into the image still finds the place.
            offset = static_cast<char*>(address) - static_cast<char*>(info.dli_fbase);
        }
    }
    std::snprintf(out, size, "%s %s + %d", image, name, static_cast<int>(offset));
    std::free(readable);
}

void appendFrameLine(std::string& text, int index, uintptr_t address, const char* frameText)
{
    char line[511];
    std::snprintf(line, sizeof line, "  [%d] %016llx %s\n", index,
                  static_cast<unsigned long long>(address), frameText);
    text += line;
}

// Frames that a wrapper of the walk (a sanitizer's) puts above the walking function are
// dropped, so that frame 0 is the walker and frame 1 its caller.
int dropWrapperFrames(void** frames, int n, void* callerReturn)
{
    for (int k = 2; k < n; ++k) {
        if (frames[k] != callerReturn)
            continue;
        const int drop = k - 1;
        std::memmove(frames, frames + drop, static_cast<size_t>(n - drop) * sizeof(void*));
        return n - drop;
    }
    return n;
}

// Frame 0 of the result is this function, frame 1 its caller.
__attribute__((noinline)) int captureFrames(void** frames, int max)
{
    const int n = ::backtrace(frames, max);
    return dropWrapperFrames(frames, n, __builtin_return_address(0));
}
} // namespace

__attribute__((noinline)) StackTrace StackTracer::GetStackTrace()
{
    void* frames[kMaxFrames];
    const int n = dropWrapperFrames(frames, ::backtrace(frames, kMaxFrames),
                                    __builtin_return_address(0));
    StackTrace trace;
    for (int i = 0; i < n; ++i) {
        char text[256];
        describeFrame(frames[i], text, sizeof text);
        trace.addresses.push_back(reinterpret_cast<uintptr_t>(frames[i]));
        trace.texts.emplace_back(text);
        ++trace.count;
    }
    return trace;
}

void KvAppendStackText(const StackTrace& trace, std::string& text)
{
    for (int i = 2; i < trace.count; ++i) {
        const auto at = static_cast<size_t>(i);
        appendFrameLine(text, i, trace.addresses[at], trace.texts[at].c_str());
    }
    text += "\n\n";
}

void KvInitException(KvCrashCallback callback)
{
    g_callback = callback;
    std::memset(g_previous, 0, sizeof g_previous);
    std::memset(g_hasPrevious, 0, sizeof g_hasPrevious);
    g_deliveries = 0;
    // The first walk loads the unwinder; do it now rather than inside a crash.
    void* warm[2];
    ::backtrace(warm, 2);

    for (int sig : kHookedSignals) {
        struct sigaction action {};
        // Three arguments, so that the delivery's details reach an earlier handler that
        // takes them.
        action.sa_sigaction = KvSignalAction;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO;
        struct sigaction previous {};
        if (::sigaction(sig, &action, &previous) != 0) {
            KvLog(ERR, "Failed in sigaction.");
            continue;
        }
        g_previous[sig] = previous;
        g_hasPrevious[sig] = true;
    }
}

namespace {

bool isHandlerFunction(const struct sigaction& action)
{
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN &&
           action.sa_handler != nullptr;
}

// In the child: the hooked signals back to their default actions and unblocked, so that a
// fault here ends the child rather than forking again or hanging.
void becomeChild()
{
    g_inChild = 1;
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kHookedSignals) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
        sigaddset(&set, sig);
    }
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// The crash text of every delivery so far, in the child.
std::string crashText()
{
    std::string text;
    const int kept = g_deliveries < kKeptDeliveries ? g_deliveries : kKeptDeliveries;
    for (int d = 0; d < kept; ++d) {
        for (int i = 2; i < g_frameCounts[d]; ++i) {
            char frameText[256];
            describeFrame(g_frames[d][i], frameText, sizeof frameText);
            appendFrameLine(text, i, reinterpret_cast<uintptr_t>(g_frames[d][i]), frameText);
        }
        text += "\n\n";
    }
    return text;
}

// The names, the text and the callback are made in a child: a copy of this process, so it
// reads the same memory, while this one only forks, waits and reads the child's status,
// which is safe inside a handler. The child's end (or its exec of a program that shows the
// report) closes the pipe; then the child, or that program, is waited for. True when it asks
// for the end by SIGABRT's default action.
bool runCallbackInChild(int signal)
{
    int done[2];
    if (::pipe2(done, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::_Fork();
    if (child == 0) {
        ::close(done[0]);
        becomeChild();
        g_callback(signal, crashText());
        ::_exit(0);
    }
    ::close(done[1]);
    if (child < 0) {
        ::close(done[0]);
        return false;
    }
    pollfd watch{done[0], POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&watch, 1, kChildWorkMs)) < 0 && errno == EINTR) {
    }
    if (ready == 0) {
        writeError("The crash report took too long; ended.\n");
        ::kill(child, SIGKILL);
    }
    ::close(done[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == kKvCrashEndByAbort;
}

// The handler's work; inlined into both entry points so that frame 1 of the trace is the
// entry point the signal reached. Only calls that are safe inside a handler.
__attribute__((always_inline)) inline void handleSignal(int signal, siginfo_t* info,
                                                        void* context)
{
    if (g_inChild)
        ::_exit(128 + signal);
    void* frames[kMaxFrames];
    const int n = captureFrames(frames, kMaxFrames);
    const int slot = g_deliveries;
    if (slot < kKeptDeliveries) {
        std::memcpy(g_frames[slot], frames, static_cast<size_t>(n) * sizeof(void*));
        g_frameCounts[slot] = n;
        g_deliveries = slot + 1;
    }

    if (g_callback && runCallbackInChild(signal)) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGABRT, &action, nullptr);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGABRT);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::abort();
    }

    if (signal < 0 || signal >= kSignalTable || !g_hasPrevious[signal])
        return;
    const struct sigaction& previous = g_previous[signal];
    // The earlier handler is called here, whatever its form: a signal sent by raise() or
    // abort() is not delivered again after the return, so reinstalling alone would skip it.
    if (isHandlerFunction(previous)) {
        if (previous.sa_flags & SA_SIGINFO) {
            siginfo_t made;
            if (!info) {
                // Called without the delivery's details: those of a signal this process
                // sent itself.
                std::memset(&made, 0, sizeof made);
                made.si_signo = signal;
                made.si_code = SI_USER;
                made.si_pid = ::getpid();
                made.si_uid = ::getuid();
                info = &made;
            }
            previous.sa_sigaction(signal, info, context);
        } else {
            previous.sa_handler(signal);
        }
    }
    // Reinstalled as it was, flags included, so the next delivery (the faulting
    // instruction runs again after the return) takes the earlier course.
    if (::sigaction(signal, &previous, nullptr) != 0)
        writeError("Failed in sigaction.\n");
}

} // namespace

void KvSignalHandler(int signal) { handleSignal(signal, nullptr, nullptr); }

void KvSignalAction(int signal, siginfo_t* info, void* context)
{
    handleSignal(signal, info, context);
}

bool KvInCrashChild() { return g_inChild != 0; }
