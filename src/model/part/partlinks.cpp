/*
 * Keeps one table of animation links and one of part value links for the whole program, each in a
 * function-local static that starts out with empty entries.
 */
#include "model/part/partlinks.h"

#include <utility>

namespace {
KvAnimeLinks& animeLinks()
{
    static KvAnimeLinks links;
    return links;
}

KvPartValueLinks& partValueLinks()
{
    static KvPartValueLinks links;
    return links;
}
} // namespace

const KvAnimeLinks& KvGetAnimeLinks() { return animeLinks(); }

KvAnimeLinks KvSetAnimeLinks(KvAnimeLinks links)
{
    // References obtained earlier from KvGetAnimeLinks stay valid and show the new entries.
    return std::exchange(animeLinks(), std::move(links));
}

const KvPartValueLinks& KvGetPartValueLinks() { return partValueLinks(); }

KvPartValueLinks KvSetPartValueLinks(KvPartValueLinks links)
{
    return std::exchange(partValueLinks(), std::move(links));
}

KvFileObject* KvAnimeLinks::fileOf(KvAnimePack* pack) const
{
    return pack && packFile ? packFile(pack) : nullptr;
}
