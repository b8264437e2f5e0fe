#pragma once
// The name-value pair through which every value passes to and from the XML archives.
//
//   name    element or attribute name; empty means the current node itself
//   index   with an empty name, a read takes the child node at that position; -1 (the
//           default) means the current node. Writers leave it at -1.
//   value   the value, not owned
//   asAttr  the value is an attribute of the current node
//
//   ar.save(KvNvp("width", &width));             // <width>12</width>
//   ar.save(KvNvp("key", &key, true));           // key="..." on the current node
//   ar.load(KvNvp("", 2, &text, false));         // the value of the third child element

#include <concepts>
#include <string>
#include <utility>

template <class T>
struct KvNvp {
    std::string name;
    int index = -1;
    T* value = nullptr;
    bool asAttr = false;

    KvNvp(std::string name_, T* value_, bool asAttr_ = false)
        : name(std::move(name_)), value(value_), asAttr(asAttr_)
    {
    }
    // Writers hand in their const members; the write archive never changes them.
    KvNvp(std::string name_, const T* value_, bool asAttr_ = false)
        : name(std::move(name_)), value(const_cast<T*>(value_)), asAttr(asAttr_)
    {
    }
    KvNvp(std::string name_, int index_, T* value_, bool asAttr_)
        : name(std::move(name_)), index(index_), value(value_), asAttr(asAttr_)
    {
    }
};

template <class T>
KvNvp(std::string, T*, bool) -> KvNvp<T>;
template <class T>
KvNvp(std::string, T*) -> KvNvp<T>;
template <class T>
KvNvp(std::string, const T*, bool) -> KvNvp<T>;
template <class T>
KvNvp(std::string, const T*) -> KvNvp<T>;
template <class T>
KvNvp(std::string, int, T*, bool) -> KvNvp<T>;

class KvXmlOArchive;
class KvXmlIArchive;

// Turns an archive's logReadFailures off for the life of the scope and then restores it,
// around members that may be absent.
template <class Archive>
class KvXmlOptionalScope {
public:
    explicit KvXmlOptionalScope(Archive& archive)
        : m_archive(archive), m_previous(archive.logReadFailures)
    {
        archive.logReadFailures = false;
    }
    KvXmlOptionalScope(const KvXmlOptionalScope&) = delete;
    KvXmlOptionalScope& operator=(const KvXmlOptionalScope&) = delete;
    ~KvXmlOptionalScope() { m_archive.logReadFailures = m_previous; }

private:
    Archive& m_archive;
    bool m_previous;
};

// What the archives know how to carry.
//   scalar: written as one text by KvXmlOArchive::save and read by KvXmlIArchive::load
//   object: a class with  bool save(KvXmlOArchive&, unsigned) const
//                     and bool load(KvXmlIArchive&, unsigned)
//   map:    a std::map from std::string to a scalar or object ("item" elements, key="...")
//   sequence: a container of scalars or objects (one element per item)
template <class T>
concept KvXmlScalar = std::same_as<T, int> || std::same_as<T, long> || std::same_as<T, float> ||
                      std::same_as<T, bool> || std::same_as<T, std::string> ||
                      std::same_as<T, std::string*>;

template <class T>
concept KvXmlSavable = requires(const T& t, KvXmlOArchive& ar) {
    { t.save(ar, 0u) } -> std::convertible_to<bool>;
};

template <class T>
concept KvXmlLoadable = requires(T& t, KvXmlIArchive& ar) {
    { t.load(ar, 0u) } -> std::convertible_to<bool>;
};

template <class T>
concept KvXmlStringMap = requires {
    typename T::key_type;
    typename T::mapped_type;
} && std::same_as<typename T::key_type, std::string>;

template <class T>
concept KvXmlSequence = !KvXmlScalar<T> && !KvXmlStringMap<T> && !KvXmlSavable<T> &&
                        requires(T& c) {
                            typename T::value_type;
                            c.begin();
                            c.end();
                            c.clear();
                        };
