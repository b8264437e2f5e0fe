#pragma once
// The progress hook of the image library: a caller's callback hears percentages and may
// ask to cancel, which raises DNIERR 10 inside the running operation.

#include <cstdint>

// Called with the caller's user value and a percentage 0..100; true cancels.
using DNIPROGRESSCALLBACK = bool (*)(uint64_t user, uint32_t percent);

struct DNIPROGRESS {
    uint32_t last = 0; // the last percentage reported
    DNIPROGRESSCALLBACK callback = nullptr;
    uint64_t user = 0;
};

namespace dnimg {
// Stores callback and user value; the last percentage is kept.
void set_progress(DNIPROGRESS* progress, DNIPROGRESSCALLBACK callback, uint64_t user);
// Reports done of total. The callback hears every change of percentage, every call while
// it is still 0 and every call at 100; a cancel raises DNIERR 10.
void do_progress(DNIPROGRESS* progress, uint32_t done, uint32_t total);
} // namespace dnimg
