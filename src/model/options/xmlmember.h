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

#include <string>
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
// While it lives (one option file's read on this thread), a number or switch whose text is
// of another type keeps the value it had, and a warning names the member and the file; the
// member then counts as not read.
class KvXmlTypeCheckScope {
public:
    explicit KvXmlTypeCheckScope(std::string file) : m_file(std::move(file)), m_outer(current_())
    {
        current_() = this;
    }
    ~KvXmlTypeCheckScope() { current_() = m_outer; }
    KvXmlTypeCheckScope(const KvXmlTypeCheckScope&) = delete;
    KvXmlTypeCheckScope& operator=(const KvXmlTypeCheckScope&) = delete;

    static const KvXmlTypeCheckScope* current() { return current_(); }
    const std::string& file() const { return m_file; }

private:
    static const KvXmlTypeCheckScope*& current_()
    {
        static thread_local const KvXmlTypeCheckScope* scope = nullptr;
        return scope;
    }
    std::string m_file;
    const KvXmlTypeCheckScope* m_outer;
};

// Whether text is of the form the writer gives the type: a decimal integer; a decimal
// number, with an exponent or not; "true", "false" or an integer for a switch.
bool KvXmlTextIsInt(const char* text);
bool KvXmlTextIsFloat(const char* text);
bool KvXmlTextIsBool(const char* text);
// The warning line for a member whose text is not of its type.
void KvXmlWarnWrongType(const KvXmlTypeCheckScope& scope, const char* name, const char* type,
                        const char* text);

template <class T>
bool KvXmlMember(KvXmlIArchive& ar, const char* name, T& value)
{
    constexpr bool checked = std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool>;
    if constexpr (checked) {
        if (const KvXmlTypeCheckScope* scope = KvXmlTypeCheckScope::current()) {
            const char* text = ar.text_(name, -1, false);
            if (!text)
                return false;
            const bool fits = std::is_same_v<T, int>     ? KvXmlTextIsInt(text)
                              : std::is_same_v<T, float> ? KvXmlTextIsFloat(text)
                                                         : KvXmlTextIsBool(text);
            if (!fits) {
                KvXmlWarnWrongType(*scope, name,
                                   std::is_same_v<T, int>     ? "integer"
                                   : std::is_same_v<T, float> ? "number"
                                                              : "switch",
                                   text);
                return false;
            }
        }
    }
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
