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
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace {
constexpr int kSignalTable = 100;
constexpr int kMaxFrames = 256;
constexpr int kHookedSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGABRT, SIGBUS, SIGTERM};

// Every delivery's frames are kept, so that a later signal's text starts with the earlier
// ones'; what comes after the last slot is not kept.
constexpr int kKeptDeliveries = 8;
// How long the copy has to build the text and run the callback before it shows a window or
// ends; one that takes longer is ended.
constexpr int kChildWorkMs = 120 * 1000;
// How long the copy's fork may take. Longer means the fork waits on a heap lock that the
// crashed thread itself holds (a fault inside malloc or free): no copy can use that heap.
constexpr int kForkMs = 8 * 1000;
// A copy that waits on a lock this long waits for ever; it is made again this often at most.
constexpr long kCopyStuckMs = 2000;
constexpr int kCopyLookMs = 100;
constexpr int kCopyAttempts = 3;

KvCrashCallback g_callback = nullptr;
struct sigaction g_previous[kSignalTable];
bool g_hasPrevious[kSignalTable];

void* g_frames[kKeptDeliveries][kMaxFrames];
int g_frameCounts[kKeptDeliveries];
volatile sig_atomic_t g_deliveries = 0;
volatile sig_atomic_t g_inChild = 0;
volatile sig_atomic_t g_signal = 0;

// The thread that forks the copy. fork() there takes the heap's locks (glibc's own fork
// handlers, and those registered by others) after the threads holding them let go, and frees
// them in the copy, which therefore can allocate; the crashed thread cannot wait for that itself, as it may
// hold one of them. Asked by a byte on g_request, it answers with the child's id on g_reply.
int g_request[2] = {-1, -1};
int g_reply[2] = {-1, -1};
// Opened per crash: the forked copy runs the callback only after a byte on it, so a fork
// that comes after the crashed thread gave up on it does nothing.
int g_go[2] = {-1, -1};
// Closed by the copy's end or its exec.
int g_done[2] = {-1, -1};

// The thread inside the handler; a crash of another thread meanwhile waits for its end, so
// that one box shows at a time.
std::atomic<long> g_handlingThread{0};

// The box shown when no copy can use the heap: the program, its record up to the report, the
// report's head and how much of it the box shows, made before any crash, so that showing it
// allocates nothing; and the room the report and the record are made in.
char g_boxProgram[4096];
char g_boxHead[16384];
char g_boxTextHead[16384];
size_t g_boxShownBytes = 0;
char g_bareText[65536];
char g_boxRecord[2 * sizeof g_bareText + sizeof g_boxHead];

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
void describeFrame(void* address, char* out, size_t size, bool demangle = true)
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
            readable = demangle ? abi::__cxa_demangle(raw, nullptr, nullptr, &status) : nullptr;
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

namespace {

// JSON string content of text[0, size) appended at out[at], never past size - 1 bytes of out;
// the new end.
size_t appendEscaped(char* out, size_t capacity, size_t at, const char* text, size_t size)
{
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char piece[7] = {static_cast<char>(c), 0};
        if (c == '"' || c == '\\') {
            piece[0] = '\\';
            piece[1] = static_cast<char>(c);
            piece[2] = 0;
        } else if (c == '\n') {
            std::memcpy(piece, "\\n", 3);
        } else if (c < 0x20) {
            std::memcpy(piece, "\\u00", 4);
            piece[4] = hex[c >> 4];
            piece[5] = hex[c & 15];
            piece[6] = 0;
        }
        const size_t n = std::strlen(piece);
        if (at + n >= capacity)
            break;
        std::memcpy(out + at, piece, n);
        at += n;
    }
    out[at] = 0;
    return at;
}

size_t appendEscaped(char* out, size_t capacity, size_t at, const char* text)
{
    return appendEscaped(out, capacity, at, text, std::strlen(text));
}

// text appended as it is, when the whole of it fits.
size_t appendRaw(char* out, size_t capacity, size_t at, const char* text)
{
    const size_t n = std::strlen(text);
    if (at + n < capacity) {
        std::memcpy(out + at, text, n + 1);
        at += n;
    }
    return at;
}

// In the child: the hooked signals back to their default actions and every signal
// unblocked, so that a fault here ends the child rather than forking again or hanging, and
// a program it runs takes signals as any does.
void setDefaultAction(int sig)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
}

void becomeChild()
{
    g_inChild = 1;
    for (int sig : kHookedSignals)
        setDefaultAction(sig);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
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

// The exit status of a copy that found itself spinning on a lock for ever.
constexpr int kCopySpinsStatus = 87;

// The sanitizer runtime's code, where its allocator spins on its own locks (which its fork
// does not take); empty without one.
uintptr_t g_spinCodeBegin = 0;
uintptr_t g_spinCodeEnd = 0;
volatile sig_atomic_t g_spinSamples = 0;
// How many samples of the copy's processor time in a row, 50 ms apart, in that code make a
// spin that never ends.
constexpr int kSpinSamples = 40;

void findSpinCode()
{
#if defined(__SANITIZE_ADDRESS__) && defined(__x86_64__)
    Dl_info info{};
    Dl_info own{};
    void* const allocator = reinterpret_cast<void*>(&::malloc);
    // Only a runtime of its own: code linked into the program is the program's.
    if (::dladdr(allocator, &info) == 0 || !info.dli_fbase ||
        ::dladdr(reinterpret_cast<void*>(&findSpinCode), &own) == 0 || own.dli_fbase == info.dli_fbase)
        return;
    struct Found {
        const void* base;
        uintptr_t begin = 0, end = 0;
    } found{info.dli_fbase};
    ::dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* f = static_cast<Found*>(data);
            if (reinterpret_cast<const void*>(object->dlpi_addr) != f->base)
                return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
                    f->begin = object->dlpi_addr + segment.p_vaddr;
                    f->end = f->begin + segment.p_memsz;
                }
            }
            return 1;
        },
        &found);
    g_spinCodeBegin = found.begin;
    g_spinCodeEnd = found.end;
#endif
}

#if defined(__x86_64__)
// A spin on the runtime's lock gives the processor up again and again: its samples fall in
// the runtime, mostly just after a system call (the yield). Work of the copy's that stays in
// the runtime (checks of big copies) makes no system calls there.
volatile sig_atomic_t g_yieldSamples = 0;

void sampleSpin(int, siginfo_t*, void* context)
{
    const auto at = static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
    if (at < g_spinCodeBegin + 2 || at >= g_spinCodeEnd) {
        g_spinSamples = 0;
        g_yieldSamples = 0;
        return;
    }
    const auto* code = reinterpret_cast<const unsigned char*>(at);
    g_spinSamples = g_spinSamples + 1;
    if (code[-2] == 0x0f && code[-1] == 0x05)
        g_yieldSamples = g_yieldSamples + 1;
    if (g_spinSamples < kSpinSamples)
        return;
    if (g_yieldSamples * 2 >= kSpinSamples)
        ::_exit(kCopySpinsStatus);
    g_spinSamples = 0;
    g_yieldSamples = 0;
}
#endif

// In the copy: its processor time sampled, to end it when it spins for ever. The timer goes
// with an exec, and its signal is one a program ignores unless it asks for it.
void watchForSpins()
{
#if defined(__x86_64__)
    if (!g_spinCodeBegin)
        return;
    struct sigaction action {};
    action.sa_sigaction = sampleSpin;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    ::sigaction(SIGURG, &action, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGURG;
    timer_t timer{};
    if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
        return;
    itimerspec every{};
    every.it_interval.tv_nsec = 50 * 1000 * 1000;
    every.it_value = every.it_interval;
    ::timer_settime(timer, 0, &every, nullptr);
#endif
}

// The copy forked by the forking thread: it waits for the crashed thread's word, then runs
// the callback with a heap of its own.
[[noreturn]] void runForkedCopy()
{
    ::close(g_go[1]);
    char go = 0;
    ssize_t n = 0;
    while ((n = ::read(g_go[0], &go, 1)) < 0 && errno == EINTR) {
    }
    if (n != 1)
        ::_exit(0);
    ::close(g_go[0]);
    ::close(g_done[0]);
    becomeChild();
    watchForSpins();
    g_callback(g_signal, crashText());
    ::_exit(0);
}

void* forkingThread(void*)
{
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) {
        char request = 0;
        const ssize_t n = ::read(g_request[0], &request, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return nullptr;
        const pid_t child = ::fork();
        if (child == 0)
            runForkedCopy();
        while (::write(g_reply[1], &child, sizeof child) < 0 && errno == EINTR) {
        }
    }
}

// The process whose forking thread runs; a fork of the process (a test's) has none.
pid_t g_forkerProcess = 0;
volatile sig_atomic_t g_forkerStuck = 0;

void startForkingThread()
{
    if (g_forkerProcess == ::getpid())
        return;
    for (int* ends : {g_request, g_reply})
        for (int i = 0; i < 2; ++i)
            if (ends[i] >= 0)
                ::close(ends[i]);
    g_forkerStuck = 0;
    if (::pipe2(g_request, O_CLOEXEC) != 0 || ::pipe2(g_reply, O_CLOEXEC | O_NONBLOCK) != 0) {
        KvLog(ERR, "Failed to make the crash copy's pipes.");
        return;
    }
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    if (::pthread_create(&thread, &attributes, forkingThread, nullptr) == 0) {
        ::pthread_setname_np(thread, "kvcrashfork");
        g_forkerProcess = ::getpid();
    } else {
        KvLog(ERR, "Failed to start the crash copy's thread.");
    }
    ::pthread_attr_destroy(&attributes);
}

// The copy's id from the forking thread, or -1 when there is none within kForkMs.
pid_t forkCopyOnTheForkingThread()
{
    if (g_forkerProcess != ::getpid() || g_forkerStuck)
        return -1;
    pid_t stale = 0;
    while (::read(g_reply[0], &stale, sizeof stale) > 0) {
    }
    const char request = 1;
    if (::write(g_request[1], &request, 1) != 1)
        return -1;
    pollfd watch{g_reply[0], POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&watch, 1, kForkMs)) < 0 && errno == EINTR) {
    }
    pid_t child = -1;
    if (ready <= 0 || ::read(g_reply[0], &child, sizeof child) != sizeof child) {
        g_forkerStuck = 1;
        writeError("The crash copy could not be forked in time: its heap is held.\n");
        return -1;
    }
    return child;
}

// The record of the box shown without a heap, in g_boxRecord: the ready-made start, then the
// report (the ready-made head, the signal and the frames, not demangled: that allocates)
// whole as "full" and cut as "text". Made in the crashed process, where a lock the lookup of
// names takes is let go by the thread holding it. Its size.
size_t makeBareRecord(int signal)
{
    size_t length = appendRaw(g_bareText, sizeof g_bareText, 0, g_boxTextHead);
    auto add = [&length](const char* piece) { length = appendRaw(g_bareText, sizeof g_bareText, length, piece); };
    char line[600];
    std::snprintf(line, sizeof line, "Caught signal:%d\nCall stack:\n", signal);
    add(line);
    const int kept = g_deliveries < kKeptDeliveries ? g_deliveries : kKeptDeliveries;
    for (int d = 0; d < kept; ++d) {
        for (int i = 2; i < g_frameCounts[d]; ++i) {
            char frameText[256];
            describeFrame(g_frames[d][i], frameText, sizeof frameText, false);
            std::snprintf(line, sizeof line, "  [%d] %016llx %s\n", i,
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(g_frames[d][i])),
                          frameText);
            add(line);
        }
        add("\n\n");
    }
    add("\n");
    writeError(g_bareText + std::strlen(g_boxTextHead));

    // JSON already: copied, not escaped again.
    size_t at = appendRaw(g_boxRecord, sizeof g_boxRecord, 0, g_boxHead);
    at = appendEscaped(g_boxRecord, sizeof g_boxRecord, at, g_bareText, length);
    at = appendRaw(g_boxRecord, sizeof g_boxRecord, at, "\",\"text\":\"");
    size_t cut = length < g_boxShownBytes ? length : g_boxShownBytes;
    // Never half a character: back over continuation bytes.
    while (cut > 0 && cut < length && (static_cast<unsigned char>(g_bareText[cut]) & 0xC0) == 0x80)
        --cut;
    at = appendEscaped(g_boxRecord, sizeof g_boxRecord, at, g_bareText, cut);
    at = appendEscaped(g_boxRecord, sizeof g_boxRecord, at, "\n...");
    if (at + 3 > sizeof g_boxRecord)
        at = sizeof g_boxRecord - 3;
    std::memcpy(g_boxRecord + at, "\"}", 3);
    return at + 2;
}

// The copy that cannot allocate: it runs the box program on the ready-made record, or, with
// none made, ends at once (the report went to the standard error).
[[noreturn]] void runBareCopy(size_t recordSize)
{
    ::close(g_done[0]);
    becomeChild();
    if (!g_boxProgram[0] || recordSize == 0)
        ::_exit(0);
    int in[2];
    if (::pipe(in) == 0) {
        // All of it fits before the program starts reading.
        ::fcntl(in[1], F_SETPIPE_SZ, static_cast<int>(recordSize) + 4096);
        ::fcntl(in[1], F_SETFL, O_NONBLOCK);
        const bool whole = ::write(in[1], g_boxRecord, recordSize) == static_cast<ssize_t>(recordSize);
        ::close(in[1]);
        if (whole && ::dup2(in[0], STDIN_FILENO) == STDIN_FILENO) {
            ::close(in[0]);
            char* const args[] = {g_boxProgram, nullptr};
            ::execv(g_boxProgram, args);
        }
    }
    writeError("Could not show the fatal-error box.\n");
    ::_exit(kKvCrashEndByAbort);
}

} // namespace

void KvInitException(KvCrashCallback callback)
{
    g_callback = callback;
    std::memset(g_previous, 0, sizeof g_previous);
    std::memset(g_hasPrevious, 0, sizeof g_hasPrevious);
    g_deliveries = 0;
    // The first walk loads the unwinder; do it now rather than inside a crash.
    void* warm[2];
    ::backtrace(warm, 2);
    startForkingThread();
    findSpinCode();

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

void KvPrepareCrashBox(const std::string& program, const QJsonObject& record,
                       const std::string& textHead, size_t shownBytes)
{
    g_boxProgram[0] = 0;
    QJsonObject rest = record;
    rest.remove(QStringLiteral("text"));
    rest.remove(QStringLiteral("full"));
    QByteArray json = QJsonDocument(rest).toJson(QJsonDocument::Compact);
    json.chop(1); // the closing brace: the texts come last
    if (!rest.isEmpty())
        json += ',';
    json += "\"full\":\"";
    if (program.empty() || program.size() >= sizeof g_boxProgram ||
        static_cast<size_t>(json.size()) >= sizeof g_boxHead || textHead.size() >= sizeof g_boxTextHead)
        return;
    std::memcpy(g_boxHead, json.constData(), static_cast<size_t>(json.size()));
    g_boxHead[json.size()] = 0;
    std::memcpy(g_boxTextHead, textHead.c_str(), textHead.size() + 1);
    g_boxShownBytes = shownBytes;
    std::memcpy(g_boxProgram, program.c_str(), program.size() + 1);
}

namespace {

bool isHandlerFunction(const struct sigaction& action)
{
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN &&
           action.sa_handler != nullptr;
}

// The system call the process waits in, or -1 when it waits in none (or is gone).
long waitingCall(pid_t pid)
{
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%d/syscall", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0 || text[0] < '0' || text[0] > '9')
        return -1; // "running"
    return std::strtol(text, nullptr, 10);
}

long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

enum class CopyEnd { Done, Stuck, TooLong };

// Waits for the copy's end or its exec. The copy has one thread: a wait on a lock that stays
// kCopyStuckMs is for a lock that a thread of the crashed process held, which no one in the
// copy will let go.
CopyEnd watchCopy(pid_t child)
{
    const long start = nowMs();
    long lockedSince = -1;
    for (;;) {
        pollfd watch{g_done[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, kCopyLookMs);
        if (ready > 0)
            return CopyEnd::Done;
        if (ready < 0 && errno != EINTR)
            return CopyEnd::Done;
        const long now = nowMs();
        if (now - start >= kChildWorkMs)
            return CopyEnd::TooLong;
        const long call = waitingCall(child);
        if (call != SYS_futex && call != SYS_futex_waitv)
            lockedSince = -1;
        else if (lockedSince < 0)
            lockedSince = now;
        else if (now - lockedSince >= kCopyStuckMs)
            return CopyEnd::Stuck;
    }
}

// The text and the callback are made in a copy of this process, so it reads the same memory,
// while this one only forks, waits and reads the copy's status. The copy comes from the
// forking thread, with a heap it can use; one stuck on a lock another thread held is ended and
// made again, as that thread will have let go by then. Where that fork does not come (the
// heap's lock is this thread's) or every copy is stuck, the copy comes from this thread and
// runs the box on the ready-made record without allocating. The copy's end (or its exec of
// the box program) closes the pipe; then the copy, or that program, is waited for. True when
// it asks for the end by SIGABRT's default action.
bool runCallbackInChild(int signal)
{
    g_signal = signal;
    pid_t child = -1;
    for (int attempt = 0; attempt < kCopyAttempts && child <= 0; ++attempt) {
        if (::pipe2(g_done, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(g_go, O_CLOEXEC) == 0) {
            child = forkCopyOnTheForkingThread();
            if (child > 0 && ::write(g_go[1], "g", 1) != 1)
                child = -1;
            ::close(g_go[0]);
            ::close(g_go[1]);
        }
        ::close(g_done[1]);
        if (child <= 0) {
            ::close(g_done[0]);
            break;
        }
        const CopyEnd end = watchCopy(child);
        ::close(g_done[0]);
        if (end == CopyEnd::Done) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != kCopySpinsStatus)
                return WIFEXITED(status) && WEXITSTATUS(status) == kKvCrashEndByAbort;
            writeError("The crash copy spins on a lock for ever; ended.\n");
            child = -1;
            continue;
        }
        writeError(end == CopyEnd::Stuck ? "The crash copy waits on a lock for ever; ended.\n"
                                         : "The crash report took too long; ended.\n");
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        child = -1;
        if (end == CopyEnd::TooLong)
            break;
    }

    if (::pipe2(g_done, O_CLOEXEC) != 0)
        return false;
    const size_t recordSize = g_boxProgram[0] ? makeBareRecord(signal) : 0;
    if (!g_boxProgram[0])
        writeError("The crash copy cannot allocate: no report.\n");
    child = ::_Fork();
    if (child == 0)
        runBareCopy(recordSize);
    ::close(g_done[1]);
    if (child < 0) {
        ::close(g_done[0]);
        return false;
    }
    if (watchCopy(child) != CopyEnd::Done) {
        writeError("The crash box could not be shown; ended.\n");
        ::kill(child, SIGKILL);
    }
    ::close(g_done[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == kKvCrashEndByAbort;
}

// One thread at a time inside the handler: a crash of another thread waits until the first
// one's report is done (after Quit, for ever); the same thread again goes on.
class HandlingScope {
public:
    HandlingScope() : m_me(::syscall(SYS_gettid))
    {
        long idle = 0;
        if (g_handlingThread.load() == m_me)
            return;
        bool waited = false;
        while (!g_handlingThread.compare_exchange_strong(idle, m_me)) {
            idle = 0;
            waited = true;
            const timespec pause{0, 20 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        m_owner = true;
        // The first one's handler returned: a fault's default action, taken again, ends the
        // process in a moment, which this one leaves it.
        if (waited) {
            const timespec moment{0, 200 * 1000 * 1000};
            ::nanosleep(&moment, nullptr);
        }
    }
    ~HandlingScope()
    {
        if (m_owner)
            g_handlingThread.store(0);
    }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;

private:
    long m_me;
    bool m_owner = false;
};

// The handler's work; inlined into both entry points so that frame 1 of the trace is the
// entry point the signal reached. Only calls that are safe inside a handler.
__attribute__((always_inline)) inline void handleSignal(int signal, siginfo_t* info,
                                                        void* context)
{
    if (g_inChild)
        ::_exit(128 + signal);
    void* frames[kMaxFrames];
    const int n = captureFrames(frames, kMaxFrames);
    HandlingScope one;
    const int slot = g_deliveries;
    if (slot < kKeptDeliveries) {
        std::memcpy(g_frames[slot], frames, static_cast<size_t>(n) * sizeof(void*));
        g_frameCounts[slot] = n;
        g_deliveries = slot + 1;
    }

    if (g_callback && runCallbackInChild(signal)) {
        setDefaultAction(SIGABRT);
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
