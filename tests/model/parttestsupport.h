#pragma once
// Helpers of the part, model and mesh-binding tests: the links toward the animation layer
// put back after each test, the target version for one write, and the elements of a written
// document as (name, text) pairs.

#include "foundation/xmltestsupport.h"
#include "model/part/partlinks.h"
#include "model/project/versioncompat.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace parttest {

using Children = std::vector<std::pair<std::string, std::string>>;

// Empties both link tables for the test (the animation layer linked into the same program
// fills its entries at start) and restores them when it goes.
class LinksScope {
public:
    LinksScope() : m_anime(KvSetAnimeLinks({})), m_values(KvSetPartValueLinks({})) {}
    ~LinksScope()
    {
        KvSetAnimeLinks(std::move(m_anime));
        KvSetPartValueLinks(std::move(m_values));
    }
    LinksScope(const LinksScope&) = delete;
    LinksScope& operator=(const LinksScope&) = delete;

private:
    KvAnimeLinks m_anime;
    KvPartValueLinks m_values;
};

class VersionScope {
public:
    explicit VersionScope(KvEditorVersionId id) : m_previous(KvGetEditorVersionToSave())
    {
        KvSetEditorVersionToSave(id);
    }
    ~VersionScope() { KvSetEditorVersionToSave(m_previous); }
    VersionScope(const VersionScope&) = delete;
    VersionScope& operator=(const VersionScope&) = delete;

private:
    KvEditorVersionId m_previous;
};

// The document text of fill written for the target version.
template <class Fill>
std::string writeFor(KvEditorVersionId id, Fill fill)
{
    VersionScope version(id);
    return xmltest::writeRoot(fill, "part");
}

// The child elements of the current node, with their texts.
inline Children children(KvXmlIArchive& ar)
{
    Children out;
    const int n = ar.childCount();
    for (int i = 0; i < n; ++i) {
        const char* value = ar.childValue(i);
        out.emplace_back(ar.childName(i), value ? value : "");
    }
    return out;
}

// The children of the element at path below the root of xml ("" for the root itself).
inline Children childrenAt(const std::string& xml, const std::vector<std::string>& path = {})
{
    KvXmlIArchive ar;
    EXPECT_TRUE(xmltest::openText(ar, xml));
    for (const std::string& name : path) {
        if (!ar.pushNode(name)) {
            ADD_FAILURE() << "no element " << name;
            return {};
        }
    }
    return children(ar);
}

// Opens xml and runs read on the archive positioned on its root.
template <class Read>
void readText(const std::string& xml, Read read)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(xmltest::openText(ar, xml));
    read(ar);
}

// The document of object written as the element name for the target version.
template <class T>
std::string writeElement(KvEditorVersionId id, const std::string& name, const T& object)
{
    return writeFor(id, [&](KvXmlOArchive& ar) {
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, name);
        EXPECT_TRUE(object.save(ar, 0));
        KvXmlOArchive::popNode_(ar, previous);
    });
}

// Reads the element name below the root of xml into object; its result.
template <class T>
bool readElement(const std::string& xml, const std::string& name, T& object)
{
    bool ok = false;
    readText(xml, [&](KvXmlIArchive& ar) {
        const KvXmlNodeHandle previous = ar.pushNode(name);
        ASSERT_TRUE(previous) << "no element " << name;
        ok = object.load(ar, 0);
        ar.popNode(previous);
    });
    return ok;
}

// A root element "R" holding body.
inline std::string doc(const std::string& body)
{
    return xmltest::decl + "<R>" + body + "</R>\n";
}

// Stand-ins for objects of the layers above, never dereferenced by the part tree.
template <class T>
T* fake(int n)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(0x1000 + 16 * n));
}

} // namespace parttest
