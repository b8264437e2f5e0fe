#include "foundation/xml/xmliarchive.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

KvXmlIArchive::KvXmlIArchive() = default;
KvXmlIArchive::~KvXmlIArchive() = default;

bool KvXmlIArchive::loadFromFile(const std::string& path)
{
    m_path = path;
    if (!KvFile::isReadable(path)) {
        KvLog(ERR, "Unreadable file:%s", path.c_str());
        return false;
    }
    m_cursors.clear();
    m_root = KvXmlNodeHandle();
    m_current = KvXmlNodeHandle();
    return KvLoadXMLDocumentLogged_(path, m_doc, " ");
}

bool KvXmlIArchive::getRootTag(std::string* name, std::string*, std::string* version,
                               std::string* editorVersion, std::string* edition)
{
    try {
        KvXmlNodeHandle root = m_doc->GetRootNode();
        if (!root)
            return false;
        m_current = root;
        m_root = root;
        if (name)
            *name = root->GetNodeName();
        if (version)
            *version = root->GetAttribute("version");
        if (editorVersion)
            *editorVersion = root->GetAttribute("editorVersion");
        if (edition)
            *edition = root->GetAttribute("edition");
        return true;
    } catch (...) {
        return false;
    }
}

void KvXmlIArchive::logMissing_(const std::string& name, int index, bool asAttr)
{
    if (!logReadFailures)
        return;
    if (!asAttr && name.empty())
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s, offset:%ld index:%d asAttr:%d",
              m_path.c_str(), m_current->GetPath().c_str(), m_current->Offset(), index, 0);
    else
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
              m_path.c_str(), m_current->GetPath().c_str(), m_current->Offset(), name.c_str(),
              asAttr ? 1 : 0);
}

const char* KvXmlIArchive::text_(const std::string& name, int index, bool asAttr)
{
    try {
        if (asAttr) {
            if (const char* text = m_current->FindAttribute(name.c_str()))
                return text;
        } else if (!name.empty()) {
            if (const char* text = m_current->ChildElementValue(name.c_str()))
                return text;
        } else if (index < 0) {
            return m_current->GetNodeValue();
        } else if (const KvXmlNodeHandle child = element_(index)) {
            return child->GetNodeValue();
        }
        logMissing_(name, index, asAttr);
        return nullptr;
    } catch (...) {
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
              m_path.c_str(), "", -1L, name.c_str(), asAttr ? 1 : 0);
        return nullptr;
    }
}

bool KvXmlIArchive::loadCommon_(const std::string& name, int index, std::string* out,
                                bool asAttr)
{
    const char* text = text_(name, index, asAttr);
    if (!text)
        return false;
    *out = text;
    return true;
}

KvXmlIArchive::ListCursor& KvXmlIArchive::cursor_()
{
    // Most recent last; a hit moves to the end, so the lists still being read stay.
    for (size_t i = m_cursors.size(); i-- > 0;) {
        if (m_cursors[i].parent.get() == m_current.get()) {
            if (i + 1 != m_cursors.size())
                std::rotate(m_cursors.begin() + static_cast<std::ptrdiff_t>(i),
                            m_cursors.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            m_cursors.end());
            return m_cursors.back();
        }
    }
    constexpr size_t kOpenLists = 16;
    if (m_cursors.size() >= kOpenLists)
        m_cursors.erase(m_cursors.begin());
    m_cursors.push_back(ListCursor{m_current, {}, -1, -1});
    return m_cursors.back();
}

KvXmlNodeHandle KvXmlIArchive::element_(int index)
{
    if (index < 0)
        return {};
    ListCursor& cursor = cursor_();
    if (cursor.count >= 0 && index >= cursor.count)
        return {};
    KvXmlNodeHandle node;
    int at = 0;
    if (cursor.child && index >= cursor.index) {
        node = cursor.child;
        at = cursor.index;
    } else {
        node = m_current->FirstChildElement(nullptr);
    }
    while (node && at < index) {
        node = node->NextSiblingElement();
        ++at;
    }
    if (node) {
        cursor.child = node;
        cursor.index = at;
    }
    return node;
}

namespace {
// Finds the value's text and, only when it is there, stores its conversion.
template <class T, class Convert>
bool loadConverted(KvXmlIArchive& ar, const KvNvp<T>& nvp, Convert convert)
{
    const char* text = ar.text_(nvp.name, nvp.index, nvp.asAttr);
    if (!text)
        return false;
    convert(text, *nvp.value);
    return true;
}
} // namespace

bool KvXmlIArchive::load(const KvNvp<int>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, int& v) { v = dnlib::KvClampedInt(t); });
}

bool KvXmlIArchive::load(const KvNvp<long>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, long& v) { v = std::atol(t); });
}

bool KvXmlIArchive::load(const KvNvp<float>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, float& v) {
        v = dnlib::KvClampedFloat(t);
    });
}

bool KvXmlIArchive::load(const KvNvp<bool>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, bool& v) {
        if (std::strcmp(t, "true") == 0)
            v = true;
        else if (std::strcmp(t, "false") == 0)
            v = false;
        else
            v = dnlib::KvClampedInt(t) != 0;
    });
}

bool KvXmlIArchive::load(const KvNvp<std::string>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, std::string& v) { v = t; });
}

bool KvXmlIArchive::load(const KvNvp<std::string*>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, std::string*& v) {
        if (v)
            *v = t;
    });
}

KvXmlNodeHandle KvXmlIArchive::pushNode(const std::string& name)
{
    KvXmlNodeHandle previous = m_current;
    if (name.empty())
        return previous;
    KvXmlNodeHandle child = m_current->FirstChildElement(name.c_str());
    if (!child)
        return {};
    m_current = std::move(child);
    return previous;
}

KvXmlNodeHandle KvXmlIArchive::pushNode(int index)
{
    KvXmlNodeHandle child = element_(index);
    if (!child)
        return {};
    KvXmlNodeHandle previous = std::move(m_current);
    m_current = std::move(child);
    return previous;
}

void KvXmlIArchive::popNode(const KvXmlNodeHandle& previous) { m_current = previous; }

KvXmlNodeHandle KvXmlIArchive::locate_(const std::string& name, int index)
{
    if (!name.empty())
        return pushNode(name);
    if (index < 0)
        return m_current;
    return pushNode(index);
}

int KvXmlIArchive::childCount()
{
    ListCursor& cursor = cursor_();
    if (cursor.count < 0)
        cursor.count = m_current->ChildElementCount();
    return cursor.count;
}

bool KvXmlIArchive::existsNode(const std::string& name)
{
    return m_current->ChildElementValue(name.c_str()) != nullptr;
}

std::string KvXmlIArchive::childName(int index) { return element_(index)->GetNodeName(); }

const char* KvXmlIArchive::childValue(int index) { return element_(index)->GetNodeValue(); }

const char* KvXmlIArchive::childAttribute(int index, const std::string& name)
{
    return element_(index)->GetAttribute(name);
}
