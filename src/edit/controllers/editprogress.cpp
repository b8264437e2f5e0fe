/*
 * Keeps one unowned pointer to the progress display; setting it returns the previous one for
 * restoring.
 */
#include "edit/controllers/editprogress.h"

namespace {
IKvEditProgress* g_progress = nullptr;
} // namespace

IKvEditProgress* KvSetEditProgress(IKvEditProgress* progress)
{
    IKvEditProgress* previous = g_progress;
    g_progress = progress;
    return previous;
}

IKvEditProgress* KvGetEditProgress() { return g_progress; }
