#include "model/options/backupsettings.h"

#include "model/options/xmlmember.h"

#include <algorithm>

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "enabled", s.enabled);
    KvXmlMember(ar, "performWhileIdling", s.performWhileIdling);
    KvXmlMember(ar, "interval", s.interval);
    KvXmlMember(ar, "numOfHistorySaved", s.numOfHistorySaved);
    KvXmlMember(ar, "timeToReady", s.timeToReady);
    KvXmlMember(ar, "performWhenCrashed", s.performWhenCrashed);
}
} // namespace

bool KvBackupSettings::save(KvXmlOArchive& ar, unsigned) const
{
    members(ar, *this);
    return true;
}

bool KvBackupSettings::load(KvXmlIArchive& ar, unsigned)
{
    members(ar, *this);
    interval = std::clamp(interval, intervalMin, intervalMax);
    return true;
}
