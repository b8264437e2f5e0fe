/*
 * Builds an XML document in memory and writes it out as a file or as text. createRootTag has to
 * come first, since it sets m_current, the node that the save calls write into. The typed save
 * overloads turn their value into text and meet in saveCommon_, which picks between attribute,
 * node text and child element. pushNode_ and popNode_ move m_current down and back up around
 * nested objects, so each push needs its pop.
 */
#include "foundation/xml/xmloarchive.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/platform/appfolders.h"
#include "foundation/text/floattext.h"
#include "foundation/xml/pugixmlinterface.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

std::atomic<bool> KvXmlOArchive::setCreateEditorVersionTagEnabled_{true};

KvXmlOArchive::KvXmlOArchive(const std::string& path)
    : m_path(path), m_doc(KvNewXMLDocument("1.0"))
{
    m_doc->SetEncoding("utf-8");
    m_doc->SetStandalone("yes");
    m_doc->SetIndent("\t");
}

KvXmlOArchive::~KvXmlOArchive() = default;

bool KvXmlOArchive::setCreateEditorVersionTagEnabled(bool on)
{
    // The exchange hands back the old value in the same atomic step, so a caller can switch the
    // tag off and later restore what it found.
    return setCreateEditorVersionTagEnabled_.exchange(on);
}

bool KvXmlOArchive::createRootTag(const std::string& name, const std::string&,
                                  const std::string& version, const std::string&)
{
    try {
        m_current = m_doc->CreateRootNode(name, "");
        m_current->SetAttribute("version", version);
        // Read once here: changing the switch later leaves this document's root as it is.
        if (setCreateEditorVersionTagEnabled_.load())
            m_current->SetAttribute("editorVersion", KvGetFileVersionString(false));
        m_root = m_current;
        return true;
    } catch (...) {
        KvLog(ERR, "Failed to create root tag. file:%s", m_path.c_str());
        return false;
    }
}

void KvXmlOArchive::logWriteFailure_(const std::string& name, bool asAttr)
{
    KvLog(ERR, "Failed to write xml node. file:%s name:%s asAttr:%d", m_path.c_str(),
          name.c_str(), asAttr ? 1 : 0);
}

KvXmlNodeHandle KvXmlOArchive::addNode_(const std::string& name)
{
    return m_current->AddChild(name);
}

bool KvXmlOArchive::saveCommon_(const std::string& name, const std::string& text, bool asAttr)
{
    try {
        if (asAttr) {
            m_current->SetAttribute(name, text);
            return true;
        }
        // Without a name the text becomes the current node's own. A map entry with key "a" and
        // value 5 ends here: saveNvp enters "item", saves the key as an attribute, then saves the
        // value under an empty name, so 5 is the text of "item" itself.
        if (name.empty()) {
            m_current->SetNodeValue(text);
            return true;
        }
        KvXmlNodeHandle child = addNode_(name);
        if (!child)
            return false;
        // A text child even for an empty text: start and end tag, not an empty-element tag.
        child->SetNodeValue(text);
        return true;
    } catch (...) {
        logWriteFailure_(name, asAttr);
        return false;
    }
}

bool KvXmlOArchive::save(const KvNvp<int>& nvp)
{
    return saveCommon_(nvp.name, std::to_string(*nvp.value), nvp.asAttr);
}

bool KvXmlOArchive::save(const KvNvp<long>& nvp)
{
    return saveCommon_(nvp.name, std::to_string(*nvp.value), nvp.asAttr);
}

bool KvXmlOArchive::save(const KvNvp<float>& nvp)
{
    return saveCommon_(nvp.name, KvFloatTextG8(*nvp.value), nvp.asAttr);
}

bool KvXmlOArchive::save(const KvNvp<bool>& nvp)
{
    return saveCommon_(nvp.name, *nvp.value ? "1" : "0", nvp.asAttr);
}

bool KvXmlOArchive::save(const KvNvp<std::string>& nvp)
{
    return saveCommon_(nvp.name, *nvp.value, nvp.asAttr);
}

bool KvXmlOArchive::save(const KvNvp<std::string*>& nvp)
{
    // The pair points at a pointer, hence the two steps; a null string pointer is written as empty
    // text.
    const std::string* text = *nvp.value;
    return saveCommon_(nvp.name, text ? *text : std::string(), nvp.asAttr);
}

KvXmlNodeHandle KvXmlOArchive::pushNode_(KvXmlOArchive& ar, const std::string& name)
{
    KvXmlNodeHandle previous = ar.m_current;
    if (!name.empty()) {
        KvXmlNodeHandle child = ar.addNode_(name);
        // m_current moves only when there is a child to enter; otherwise popNode_ later restores
        // the node that is already current.
        if (child)
            ar.m_current = child;
    }
    return previous;
}

void KvXmlOArchive::popNode_(KvXmlOArchive& ar, const KvXmlNodeHandle& previous)
{
    ar.m_current = previous;
}

void KvXmlOArchive::writeOutLastChild()
{
    if (!m_writeAsItGoes || !m_current)
        return;
    auto* doc = dynamic_cast<KvPugiXmlDocument*>(m_doc.get());
    // Call this with the parent as current node, after the popNode_ that leaves the finished
    // child. A last child that is not an element, or no child at all, is passed over.
    const pugi::xml_node last = KvPugiNodeOf(m_current).last_child();
    if (doc && last.type() == pugi::node_element)
        doc->writeOut(last, m_path);
}

bool KvXmlOArchive::saveToText(std::string& text)
{
    auto* doc = dynamic_cast<KvPugiXmlDocument*>(m_doc.get());
    // After writeAsItGoes the tree may already have let go of written parts, so the text would be
    // incomplete and the call is refused with EINVAL.
    const bool ok = doc && !m_writeAsItGoes && doc->SaveText(text);
    errorCode = ok ? 0 : EINVAL;
    reason = ok ? std::string() : std::strerror(EINVAL);
    if (!ok)
        KvLog(ERR, "Failed to save xml document as text. file:%s", m_path.c_str());
    return ok;
}

bool KvXmlOArchive::saveToFile()
{
    if (!KvFile::isPathWritable(m_path)) {
        errorCode = -1;
        reason = "Unwritable path.";
    } else {
        bool ok = false;
        try {
            ok = m_doc->Save(m_path);
        } catch (...) {
            ok = false;
        }
        // Fetched after success and failure alike, so both fields describe this attempt and not an
        // earlier one.
        errorCode = m_doc->GetErrorNo();
        reason = m_doc->GetErrorText();
        if (ok)
            return true;
    }
    KvLog(ERR, "Failed to save xml document. file:%s errorCode:%d reason:%s", m_path.c_str(),
          errorCode, reason.c_str());
    return false;
}
