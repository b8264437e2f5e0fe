#include "model/part/partlinks.h"

KvAnimeLinks& KvGetAnimeLinks()
{
    static KvAnimeLinks links;
    return links;
}

KvPartValueLinks& KvGetPartValueLinks()
{
    static KvPartValueLinks links;
    return links;
}

KvFileObject* KvAnimeLinks::fileOf(KvAnimePack* pack) const
{
    return pack && packFile ? packFile(pack) : nullptr;
}
