#include "foundation/xml/xmliarchive.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"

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
    KvXmlDocumentParseResult result;
    try {
        m_doc = KvLoadXMLDocument(path, &result);
    } catch (...) {
        result.ok = false;
    }
    if (result.ok)
        return true;
    const int error = m_doc ? m_doc->GetErrorNo() : 0;
    const std::string text = m_doc ? m_doc->GetErrorText() : std::string();
    KvLog(ERR, "Failed to load xml file:%s status:%d offset:%ld description:%s\n errno:%d, errmsg:%s",
          path.c_str(), result.status, result.offset, result.description.c_str(), error,
          text.c_str());
    return false;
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

bool KvXmlIArchive::load(const KvNvp<int>& nvp)
{
    std::string text;
    if (!loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    *nvp.value = std::atoi(text.c_str());
    return true;
}

bool KvXmlIArchive::load(const KvNvp<long>& nvp)
{
    std::string text;
    if (!loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    *nvp.value = std::atol(text.c_str());
    return true;
}

bool KvXmlIArchive::load(const KvNvp<float>& nvp)
{
    std::string text;
    if (!loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    *nvp.value = static_cast<float>(std::atof(text.c_str()));
    return true;
}

bool KvXmlIArchive::load(const KvNvp<bool>& nvp)
{
    std::string text;
    if (!loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    if (text == "true")
        *nvp.value = true;
    else if (text == "false")
        *nvp.value = false;
    else
        *nvp.value = std::atoi(text.c_str()) != 0;
    return true;
}

bool KvXmlIArchive::load(const KvNvp<std::string>& nvp)
{
    std::string text;
    if (!loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    *nvp.value = std::move(text);
    return true;
}

bool KvXmlIArchive::load(const KvNvp<std::string*>& nvp)
{
    std::string text;
    if (!loadCommon_(nvp.name, nvp.index, &text, nvp.asAttr))
        return false;
    if (*nvp.value)
        **nvp.value = std::move(text);
    return true;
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
