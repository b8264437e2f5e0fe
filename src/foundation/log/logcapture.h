#pragma once
// Collecting the log lines one operation writes, by level, while it runs; the caller then
// looks at them or shows them once. Captures nest: an inner one shares the outer one's lists.
// Lines may arrive from any thread; the state is guarded.

#include <deque>
#include <string>

// Opens a capture of the levels whose bit is set in levelMask (DBG 0, INF 1, WRN 2, ERR 3),
// keeping at most maxLines + 1 lines per list (0 means 100). Inside an open capture only the
// depth grows.
void KvLogBeginCapture(unsigned levelMask, int maxLines);
// The outermost close discards everything captured; a close without a capture does nothing.
void KvLogEndCapture();
void KvLogPauseCapture(bool paused);
bool KvLogIsCapturePaused();
// The lines of one level, oldest first; -1 gives every captured line in arrival order.
std::deque<std::string> KvLogGetCaptureLines(int level);
// Lines captured since the outermost begin, including those dropped from the lists.
int KvLogGetCaptureTotal();
int KvLogGetCaptureLimit();
int KvLogGetCaptureDepth();

// Lines written in the scope go to the log only, never into an open capture; the pause is
// as it was afterwards.
class KvLogUncapturedScope {
public:
    KvLogUncapturedScope() : was_(KvLogIsCapturePaused()) { KvLogPauseCapture(true); }
    ~KvLogUncapturedScope() { KvLogPauseCapture(was_); }
    KvLogUncapturedScope(const KvLogUncapturedScope&) = delete;
    KvLogUncapturedScope& operator=(const KvLogUncapturedScope&) = delete;

private:
    bool was_;
};

// A capture open for the life of the scope, closed on every way out.
class KvLogCaptureScope {
public:
    KvLogCaptureScope(unsigned levelMask, int maxLines) { KvLogBeginCapture(levelMask, maxLines); }
    ~KvLogCaptureScope() { KvLogEndCapture(); }
    KvLogCaptureScope(const KvLogCaptureScope&) = delete;
    KvLogCaptureScope& operator=(const KvLogCaptureScope&) = delete;
};
