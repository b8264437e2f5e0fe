#include "foundation/qtsupport/stringresource.h"

#include <mutex>
#include <utility>

namespace qtliblayer {
namespace {
std::mutex g_mutex;
qtlStringResource::Lookup& lookup()
{
    static qtlStringResource::Lookup l;
    return l;
}
} // namespace

QString qtlStringResource::getTextsString(const std::string& context, const std::string& id)
{
    qtlStringResource::Lookup l;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        l = lookup();
    }
    return l ? l(context, id) : QString();
}

qtlStringResource::Lookup qtlStringResource::setLookup(Lookup l)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return std::exchange(lookup(), std::move(l));
}

} // namespace qtliblayer
