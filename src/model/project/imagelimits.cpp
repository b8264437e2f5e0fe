#include "model/project/imagelimits.h"

#include "imaging/encoder/lineoutput.h"
#include "model/image/bitmap.h"

#include <map>
#include <mutex>

namespace {

struct Limits {
    int width = 0;
    int height = 0;
    bool operator==(const Limits&) const = default;
};

struct Applied {
    Limits before; // what the project replaced
    Limits set;    // what it set
};

std::mutex gMutex;
// Never destroyed: a project the controller deletes while the process exits still finds it.
std::map<const KvProject*, Applied>& appliedByProject()
{
    static auto* applied = new std::map<const KvProject*, Applied>;
    return *applied;
}

Limits current() { return {DNI_MAX_LOADABLE_WIDTH.load(), DNI_MAX_LOADABLE_HEIGHT.load()}; }

void setLimits(const Limits& limits)
{
    DNI_MAX_LOADABLE_WIDTH = limits.width;
    DNI_MAX_LOADABLE_HEIGHT = limits.height;
    kvimglib::MAX_LOADABLE_WIDTH = limits.width;
    kvimglib::MAX_LOADABLE_HEIGHT = limits.height;
}

} // namespace

void KvApplyProjectImageLimits(const KvProject* project, int width, int height)
{
    std::lock_guard<std::mutex> lock(gMutex);
    auto& applied = appliedByProject();
    const Limits wanted{width, height};
    const auto it = applied.find(project);
    // Loaded again: the limits from before its first load stay the ones to put back.
    const Limits before = it != applied.end() && current() == it->second.set ? it->second.before
                                                                           : current();
    applied[project] = Applied{before, wanted};
    setLimits(wanted);
}

void KvRestoreProjectImageLimits(const KvProject* project)
{
    std::lock_guard<std::mutex> lock(gMutex);
    auto& applied = appliedByProject();
    const auto it = applied.find(project);
    if (it == applied.end())
        return;
    if (current() == it->second.set)
        setLimits(it->second.before);
    applied.erase(it);
}

void KvSetImageLoadLimits(int width, int height, int64_t fileSize)
{
    std::lock_guard<std::mutex> lock(gMutex);
    setLimits({width, height});
    kvimglib::MAX_LOADABLE_FSIZE = fileSize;
}
