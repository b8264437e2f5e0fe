#include "foundation/xml/xmliarchive.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"

#include <cstdlib>

KvXmlIArchive::KvXmlIArchive() = default;
KvXmlIArchive::~KvXmlIArchive() = default;

bool KvXmlIArchive::loadFromFile(const std::string& path)
{
    m_path = path;
    if (!KvFile::isReadable(path)) {
        KvLog(ERR, "Unreadable file:%s", path.c_str());
        return false;
    }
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

bool KvXmlIArchive::loadCommon_(const std::string& name, int index, std::string* out,
                                bool asAttr)
{
    try {
        if (asAttr) {
            if (m_current->HasAttribute(name)) {
                *out = m_current->GetAttribute(name);
                return true;
            }
        } else if (!name.empty()) {
            KvXmlNodeHandle child = m_current->GetChildNodes()->Find(name);
            if (child) {
                *out = child->GetNodeValue();
                return true;
            }
        } else if (index < 0) {
            *out = m_current->GetNodeValue();
            return true;
        } else {
            KvXmlNodeHandle child = m_current->GetChildNodes()->GetItem(index);
            if (child) {
                *out = child->GetNodeValue();
                return true;
            }
            if (logReadFailures)
                KvLog(WRN,
                      "Failed to read xml node. file:%s tagpath:%s, offset:%ld index:%d asAttr:%d",
                      m_path.c_str(), m_current->GetPath().c_str(), m_current->Offset(), index,
                      0);
            return false;
        }
        if (logReadFailures)
            KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
                  m_path.c_str(), m_current->GetPath().c_str(), m_current->Offset(),
                  name.c_str(), asAttr ? 1 : 0);
        return false;
    } catch (...) {
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
              m_path.c_str(), "", -1L, name.c_str(), asAttr ? 1 : 0);
        return false;
    }
}

namespace {
// Finds the value's text and, only when it is there, stores its conversion.
template <class T, class Convert>
bool loadConverted(KvXmlIArchive& ar, const KvNvp<T>& nvp, Convert convert)
{
    std::string text;
    if (!ar.loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    convert(text, *nvp.value);
    return true;
}
} // namespace

bool KvXmlIArchive::load(const KvNvp<int>& nvp)
{
    return loadConverted(*this, nvp,
                         [](const std::string& t, int& v) { v = dnlib::KvClampedInt(t.c_str()); });
}

bool KvXmlIArchive::load(const KvNvp<long>& nvp)
{
    return loadConverted(*this, nvp,
                         [](const std::string& t, long& v) { v = std::atol(t.c_str()); });
}

bool KvXmlIArchive::load(const KvNvp<float>& nvp)
{
    return loadConverted(*this, nvp, [](const std::string& t, float& v) {
        v = dnlib::KvClampedFloat(t.c_str());
    });
}

bool KvXmlIArchive::load(const KvNvp<bool>& nvp)
{
    return loadConverted(*this, nvp, [](const std::string& t, bool& v) {
        if (t == "true")
            v = true;
        else if (t == "false")
            v = false;
        else
            v = dnlib::KvClampedInt(t.c_str()) != 0;
    });
}

bool KvXmlIArchive::load(const KvNvp<std::string>& nvp)
{
    return loadConverted(*this, nvp, [](const std::string& t, std::string& v) { v = t; });
}

bool KvXmlIArchive::load(const KvNvp<std::string*>& nvp)
{
    return loadConverted(*this, nvp, [](const std::string& t, std::string*& v) {
        if (v)
            *v = t;
    });
}

KvXmlNodeHandle KvXmlIArchive::pushNode(const std::string& name)
{
    KvXmlNodeHandle previous = m_current;
    if (name.empty())
        return previous;
    KvXmlNodeHandle child = m_current->GetChildNodes()->Find(name);
    if (!child)
        return {};
    m_current = child;
    return previous;
}

KvXmlNodeHandle KvXmlIArchive::pushNode(int index)
{
    KvXmlNodeHandle previous = m_current;
    if (index < 0)
        return {};
    KvXmlNodeHandle child = m_current->GetChildNodes()->GetItem(index);
    if (!child)
        return {};
    m_current = child;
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

int KvXmlIArchive::childCount() { return m_current->GetChildNodes()->GetCount(); }

bool KvXmlIArchive::existsNode(const std::string& name)
{
    return static_cast<bool>(m_current->GetChildNodes()->Find(name));
}

std::string KvXmlIArchive::childName(int index)
{
    return m_current->GetChildNodes()->GetItem(index)->GetNodeName();
}

const char* KvXmlIArchive::childValue(int index)
{
    return m_current->GetChildNodes()->GetItem(index)->GetNodeValue();
}

const char* KvXmlIArchive::childAttribute(int index, const std::string& name)
{
    return m_current->GetChildNodes()->GetItem(index)->GetAttribute(name);
}
