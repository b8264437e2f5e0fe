#include "model/settings/bookmarksettings.h"

#include "model/options/xmlmember.h"

namespace {
using EntryList = std::list<KvBookmarkSettings>;

// The list form of the bar and of a folder: one "value" per entry. Reading visits the
// children by position whatever their names, appends each, and stops at the first one
// that cannot be entered.
template <class Ar, class List>
bool list(Ar& ar, const char* name, List& entries)
{
    if constexpr (kvIsReading<Ar>)
        return KvXmlMember(ar, name, static_cast<EntryList&>(entries));
    else
        return KvXmlMember(ar, name, static_cast<const EntryList&>(entries));
}

template <class Ar, class Self>
void entryMembers(Ar& ar, Self& s)
{
    KvXmlMember(ar, "fold", s.fold);
    KvXmlMember(ar, "title", s.title);
    KvXmlMember(ar, "hint", s.hint);
    KvXmlMember(ar, "icon", s.icon);
    KvXmlMember(ar, "link", s.link);
    list(ar, "folds", s.folds);
}

template <class Ar, class Self>
void barMembers(Ar& ar, Self& s)
{
    list(ar, "list", s);
}
} // namespace

KV_XML_MEMBERS_IO(KvBookmarkSettings, entryMembers)
KV_XML_MEMBERS_IO(KvBookmarkBarSettings, barMembers)
