/*
 * Wraps XML document and node handles in a small interface for reading and building trees. The
 * document hands its own pointer to its nodes and lists, and these pass it on to every node
 * reached from them. Through it a node finds the namespace and the float format when it adds
 * content. Lookups wrap their result even when nothing was found, so validity has to be checked
 * before a value is read.
 */
#include "foundation/xml/easyxmldocument.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"

#include <cstdlib>

// ---- nodes

std::string KvEasyXmlNode::name() const { return m_node->GetNodeName(); }
int KvEasyXmlNode::intValue() const { return dnlib::KvClampedInt(m_node->GetNodeValue()); }

float KvEasyXmlNode::floatValue() const
{
    return dnlib::KvClampedFloat(m_node->GetNodeValue());
}

std::string KvEasyXmlNode::strValue() const { return m_node->GetNodeValue(); }

bool KvEasyXmlNode::hasAttr(const std::string& name) const { return m_node->HasAttribute(name); }

std::string KvEasyXmlNode::strAttr(const std::string& name, bool* found) const
{
    const bool present = m_node->HasAttribute(name);
    // found may be null. It is the way to tell a missing attribute from one that is present but
    // empty, since both return an empty string.
    if (found)
        *found = present;
    return present ? std::string(m_node->GetAttribute(name)) : std::string();
}

int KvEasyXmlNode::intAttr(const std::string& name, bool* found) const
{
    // A missing attribute is converted from the empty string like any other text, so only found
    // reports its absence.
    return dnlib::KvClampedInt(strAttr(name, found).c_str());
}

float KvEasyXmlNode::floatAttr(const std::string& name, bool* found) const
{
    return dnlib::KvClampedFloat(strAttr(name, found).c_str());
}

KvEasyXmlNodeList KvEasyXmlNode::attributes() const
{
    return KvEasyXmlNodeList(m_node->GetAttributeNodes(), m_document);
}

KvEasyXmlNode KvEasyXmlNode::child(const std::string& name) const
{
    // The result of Find is wrapped unchecked; the typed child readers below test isValid before
    // they touch the node.
    return KvEasyXmlNode(m_node->GetChildNodes()->Find(name), m_document);
}

int KvEasyXmlNode::intChild(const std::string& name, int defaultValue) const
{
    const KvEasyXmlNode c = child(name);
    // The default applies only when the element is missing. An element whose text is no number
    // still goes through intValue.
    return c.isValid() ? c.intValue() : defaultValue;
}

float KvEasyXmlNode::floatChild(const std::string& name, float defaultValue) const
{
    const KvEasyXmlNode c = child(name);
    return c.isValid() ? c.floatValue() : defaultValue;
}

std::string KvEasyXmlNode::strChild(const std::string& name,
                                    const std::string& defaultValue) const
{
    const KvEasyXmlNode c = child(name);
    return c.isValid() ? c.strValue() : defaultValue;
}

KvEasyXmlNodeList KvEasyXmlNode::childNodes() const
{
    return KvEasyXmlNodeList(m_node->GetChildNodes(), m_document);
}

KvEasyXmlNode KvEasyXmlNode::next() const
{
    return KvEasyXmlNode(m_node->GetNextSibling(), m_document);
}

std::string KvEasyXmlNode::floatText(float value) const
{
    // A node without a document falls back to 1 and 3, the same values that init_ sets.
    const int width = m_document ? m_document->floatWidth() : 1;
    const int decimals = m_document ? m_document->floatDecimals() : 3;
    return dnlib::FloatToStrF(value, width, decimals);
}

KvEasyXmlNode KvEasyXmlNode::addChild(const std::string& name, const std::string& value)
{
    // The namespace comes from the document, not from this node; without a document it is empty.
    const std::string ns = m_document ? m_document->getNamespace() : std::string();
    KvXmlNodeHandle child = m_node->AddChild(name, ns, 0, -1);
    // An empty value is not written at all, so the element is only created.
    if (child && !value.empty())
        child->SetNodeValue(value);
    return KvEasyXmlNode(child, m_document);
}

KvEasyXmlNode KvEasyXmlNode::addChild(const std::string& name, float value)
{
    const std::string ns = m_document ? m_document->getNamespace() : std::string();
    KvXmlNodeHandle child = m_node->AddChild(name, ns, 0, -1);
    if (child)
        child->SetNodeValue(floatText(value));
    // The handle is returned even when AddChild gave no node, so a caller that goes on building
    // below it should check isValid.
    return KvEasyXmlNode(child, m_document);
}

bool KvEasyXmlNode::addAttr(const std::string& name, const std::string& value)
{
    // Exceptions raised while setting the attribute become a false result. The addChild methods
    // have no such guard, so theirs reach the caller.
    try {
        m_node->SetAttribute(name, value);
        return true;
    } catch (...) {
        return false;
    }
}

bool KvEasyXmlNode::addAttr(const std::string& name, float value)
{
    // floatText runs inside the try as well, so a failure while formatting also returns false.
    try {
        m_node->SetAttribute(name, floatText(value));
        return true;
    } catch (...) {
        return false;
    }
}

bool KvEasyXmlNode::addComment(const std::string& text)
{
    try {
        m_node->AddChild(KvXmlNodeComment, text, "");
        return true;
    } catch (...) {
        return false;
    }
}

// ---- lists

KvEasyXmlNode KvEasyXmlNodeList::first() const
{
    return KvEasyXmlNode(m_list->GetFirst(), m_document);
}

KvEasyXmlNode KvEasyXmlNodeList::find(const std::string& name) const
{
    return KvEasyXmlNode(m_list->Find(name), m_document);
}

// ---- documents

KvEasyXmlDocument::KvEasyXmlDocument(KvXmlDocumentHandle document, const std::string& path)
    : m_path(path), m_document(std::move(document))
{
    // Tests the member because the parameter has been moved from. Only a newly created document
    // gets these settings; one that was handed in keeps its own.
    if (!m_document) {
        m_document = KvNewXMLDocument("1.0");
        m_document->SetEncoding("utf-8");
        m_document->SetStandalone("yes");
        m_document->SetIndent("\t");
    }
}

KvEasyXmlDocument::KvEasyXmlDocument(const std::string& path)
{
    // Must come before load: init_ clears m_path, which load then sets.
    init_();
    load(path);
}

KvEasyXmlDocument::~KvEasyXmlDocument() = default;

void KvEasyXmlDocument::init_()
{
    m_path.clear();
    m_floatWidth = 1;
    m_floatDecimals = 3;
}

bool KvEasyXmlDocument::load(const std::string& path)
{
    // Stored before loading, so after a failed load it still names the file that was asked for.
    m_path = path;
    // No readability check first, unlike the read archive.
    return KvLoadXMLDocumentLogged_(path, m_document, "  ");
}

bool KvEasyXmlDocument::save(const std::string& path)
{
    try {
        // An unwritable path is refused before Save is tried. m_path is not updated, so saving
        // under another path leaves it as it was.
        if (!KvFile::isPathWritable(path))
            return false;
        return m_document->Save(path);
    } catch (...) {
        return false;
    }
}

KvEasyXmlNodeList KvEasyXmlDocument::childNodes()
{
    // Passing this gives the nodes below the document's namespace and float format.
    return KvEasyXmlNodeList(m_document->GetChildNodes(), this);
}

KvEasyXmlNode KvEasyXmlDocument::addChild(const std::string& name, const std::string& ns)
{
    // The root takes its namespace from the argument, while nodes added below it ask getNamespace.
    return KvEasyXmlNode(m_document->CreateRootNode(name, ns), this);
}

bool KvEasyXmlDocument::addComment(const std::string&) { return false; }
