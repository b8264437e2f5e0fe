#pragma once
// One member of a settings record, written or read by the same call, so that a record
// lists its members once for both directions and the two can never drift apart:
//
//   template <class Ar, class Self>
//   static void members_(Ar& ar, Self& self)
//   {
//       KvXmlMember(ar, "zoom", self.zoom);
//       KvXmlMember(ar, "gridColor", self.gridColor);
//   }
//   KV_XML_MEMBERS_IO(KvMyRecord, members_)    // save and load over that list

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <type_traits>

template <class Ar>
inline constexpr bool kvIsReading = std::is_same_v<Ar, KvXmlIArchive>;

// A scalar, an object (colours and rectangles included: a missing one is passed over
// without a log line), a map with string keys or a sequence of "value" items.
template <class T>
bool KvXmlMember(KvXmlOArchive& ar, const char* name, const T& value)
{
    return KvXmlOArchive::saveNvp(ar, KvNvp<T>(name, &value));
}
template <class T>
bool KvXmlMember(KvXmlIArchive& ar, const char* name, T& value)
{
    return KvXmlIArchive::loadNvp(ar, KvNvp<T>(name, &value));
}

// An enumeration by its name.
template <class E>
bool KvXmlEnumMember(KvXmlOArchive& ar, const char* name, const E& value)
{
    return KvXmlOArchive::saveEnumNvp(ar, name, &value);
}
template <class E>
bool KvXmlEnumMember(KvXmlIArchive& ar, const char* name, E& value)
{
    return KvXmlIArchive::loadEnumNvp(ar, name, &value);
}

// Defines Type::save and Type::load, both answering true, over one member list run in
// either direction; steps only reading takes go under if constexpr (kvIsReading<Ar>).
#define KV_XML_MEMBERS_IO(Type, members)                                                     \
    bool Type::save(KvXmlOArchive& ar, unsigned) const                                       \
    {                                                                                        \
        members(ar, *this);                                                                  \
        return true;                                                                         \
    }                                                                                        \
    bool Type::load(KvXmlIArchive& ar, unsigned)                                             \
    {                                                                                        \
        members(ar, *this);                                                                  \
        return true;                                                                         \
    }
