#include "imaging/dib/progress.h"
#include "imaging/dib/dnierr.h"

namespace dnimg {
void set_progress(DNIPROGRESS* progress, DNIPROGRESSCALLBACK callback, uint64_t user)
{
    if (!progress)
        return;
    progress->callback = callback;
    progress->user = user;
}

void do_progress(DNIPROGRESS* progress, uint32_t done, uint32_t total)
{
    if (!progress || !progress->callback || total == 0 || done > total)
        return;
    // 32-bit unsigned arithmetic on purpose: the same numbers as every other caller sees.
    const uint32_t scaled = done * 100u;
    const uint32_t percent = scaled / total;
    if (scaled >= total && percent != 100 && percent == progress->last)
        return;
    if (progress->callback(progress->user, percent))
        error_abort(DNIRESULT_CANCELLED);
    progress->last = percent;
}
} // namespace dnimg
