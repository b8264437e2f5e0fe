/*
 * Reads and writes the backup settings through one member list, so both directions share the same
 * element names.
 */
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
    // Only reading clamps: a stored 0 becomes 1 and 1000 becomes 720, while saving writes the
    // interval as it stands.
    if constexpr (kvIsReading<Ar>)
        s.interval = std::clamp(s.interval, KvBackupSettings::intervalMin,
                                KvBackupSettings::intervalMax);
}
} // namespace

KV_XML_MEMBERS_IO(KvBackupSettings, members)
