/*
 * Collects log lines in memory while a capture is open, by hooking a callback into the process
 * log. The outermost begin sets the mask and limit and adds onLogLine, which then filters and
 * stores lines on whichever thread writes them. The outermost end empties the lists and removes
 * the callback. One mutex guards the shared state, and the getters return copies, so lines must be
 * fetched before that end.
 */
#include "foundation/log/logcapture.h"

#include "foundation/log/log.h"

#include <array>
#include <mutex>

namespace {

constexpr int kDefaultLimit = 100;

struct CaptureState {
    std::mutex mutex;
    int depth = 0;
    unsigned mask = 0;
    int limit = kDefaultLimit;
    bool paused = false;
    std::array<std::deque<std::string>, 4> levels;
    std::deque<std::string> all;
    int total = 0;
};

CaptureState& capture()
{
    static CaptureState* s = new CaptureState; // outlives every static that may log
    return *s;
}

// Drops the oldest line only once the size exceeds the limit: with limit 2, the fourth line pushes
// out the first and three stay.
void pushBounded(std::deque<std::string>& list, int limit, const std::string& text)
{
    if (static_cast<int>(list.size()) > limit)
        list.pop_front();
    list.push_back(text);
}

void onLogLine(unsigned level, std::string text)
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The log calls callbacks from a copy of its list, so a line can still arrive after removal;
    // the depth test drops it. With mask 12, level 2 tests the value 4 and passes, level 1 tests 2
    // and fails.
    if (s.depth <= 0 || s.paused || !(s.mask & (1u << (level % 32))))
        return;
    // Levels from 4 up have no list of their own and are kept only in the common one.
    if (level < s.levels.size())
        pushBounded(s.levels[level], s.limit, text);
    pushBounded(s.all, s.limit, text);
    ++s.total;
}

} // namespace

void KvLogBeginCapture(unsigned levelMask, int maxLines)
{
    CaptureState& s = capture();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.depth++ > 0)
            return;
        s.mask = levelMask;
        s.total = 0;
        s.limit = maxLines == 0 ? kDefaultLimit : maxLines;
        for (auto& list : s.levels)
            list.clear();
    }
    // Called with the capture mutex released, so it is never held together with the log's own.
    KvLogAddLogCallback(&onLogLine);
}

void KvLogEndCapture()
{
    CaptureState& s = capture();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.depth <= 0) {
            s.depth = 0;
            return;
        }
        if (--s.depth > 0)
            return;
        s.mask = 0;
        for (auto& list : s.levels)
            list.clear();
        // The outermost begin does not clear this list, so it has to be emptied here.
        s.all.clear();
    }
    KvLogRemoveLogCallback(&onLogLine);
}

void KvLogPauseCapture(bool paused)
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.paused = paused;
}

bool KvLogIsCapturePaused()
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.paused;
}

std::deque<std::string> KvLogGetCaptureLines(int level)
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level == -1)
        return s.all;
    if (level >= 0 && level < static_cast<int>(s.levels.size()))
        return s.levels[static_cast<size_t>(level)];
    return {};
}

int KvLogGetCaptureTotal()
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.total;
}

int KvLogGetCaptureLimit()
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.limit;
}

int KvLogGetCaptureDepth()
{
    CaptureState& s = capture();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.depth;
}
