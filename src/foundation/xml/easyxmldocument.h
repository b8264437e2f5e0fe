#pragma once
// A small convenience layer over the document interface for files that are walked node by
// node or written in a fixed layout. Reading is forgiving: missing children and attributes
// give defaults or invalid nodes. Every operation but isValid needs a valid node; test
// isValid on the results of child, find, first and next.
//
//   KvEasyXmlDocument doc(path);
//   KvEasyXmlNode root = doc.childNodes().find("Guides");
//   for (KvEasyXmlNode n = root.childNodes().first(); n.isValid(); n = n.next())
//       x = n.intChild("x", 0);

#include "foundation/xml/xmlinterface.h"

#include <string>
#include <utility>

class KvEasyXmlDocument;
class KvEasyXmlNodeList;

class KvEasyXmlNode {
public:
    KvEasyXmlNode() = default;
    KvEasyXmlNode(KvXmlNodeHandle node, KvEasyXmlDocument* document)
        : m_node(std::move(node)), m_document(document)
    {
    }

    bool isValid() const { return static_cast<bool>(m_node); }
    std::string name() const;
    int intValue() const;
    float floatValue() const;
    std::string strValue() const;

    bool hasAttr(const std::string& name) const;
    // A missing attribute gives 0 or the empty text and clears the found flag.
    int intAttr(const std::string& name, bool* found = nullptr) const;
    float floatAttr(const std::string& name, bool* found = nullptr) const;
    std::string strAttr(const std::string& name, bool* found = nullptr) const;
    KvEasyXmlNodeList attributes() const;

    KvEasyXmlNode child(const std::string& name) const;
    // The child's value, or the default when there is no such child.
    int intChild(const std::string& name, int defaultValue) const;
    float floatChild(const std::string& name, float defaultValue) const;
    std::string strChild(const std::string& name, const std::string& defaultValue) const;
    KvEasyXmlNodeList childNodes() const;
    KvEasyXmlNode next() const;

    // A child element holding the value's text (none for an empty text).
    KvEasyXmlNode addChild(const std::string& name, const std::string& value);
    // A child element holding the float in the document's fixed-point form.
    KvEasyXmlNode addChild(const std::string& name, float value);
    bool addAttr(const std::string& name, const std::string& value);
    bool addAttr(const std::string& name, float value);
    bool addComment(const std::string& text);

    const KvXmlNodeHandle& handle() const { return m_node; }

private:
    std::string floatText(float value) const;

    KvXmlNodeHandle m_node;
    KvEasyXmlDocument* m_document = nullptr;
};

class KvEasyXmlNodeList {
public:
    KvEasyXmlNodeList() = default;
    KvEasyXmlNodeList(KvXmlNodeListHandle list, KvEasyXmlDocument* document)
        : m_list(std::move(list)), m_document(document)
    {
    }

    bool isValid() const { return static_cast<bool>(m_list); }
    KvEasyXmlNode first() const;
    KvEasyXmlNode find(const std::string& name) const;

private:
    KvXmlNodeListHandle m_list;
    KvEasyXmlDocument* m_document = nullptr;
};

class KvEasyXmlDocument {
public:
    // Shares the given document, or makes a new one (utf-8, standalone, tab indent) when
    // the handle is empty. Nothing is read.
    explicit KvEasyXmlDocument(KvXmlDocumentHandle document, const std::string& path = {});
    // Loads the file.
    explicit KvEasyXmlDocument(const std::string& path);
    KvEasyXmlDocument(const KvEasyXmlDocument&) = delete;
    KvEasyXmlDocument& operator=(const KvEasyXmlDocument&) = delete;
    virtual ~KvEasyXmlDocument();

    void init_();
    bool load(const std::string& path);
    // False without a log line when the folder cannot be written.
    bool save(const std::string& path);

    KvEasyXmlNodeList childNodes();
    // Makes the root element.
    KvEasyXmlNode addChild(const std::string& name, const std::string& ns = {});
    // A document takes no comment: false.
    bool addComment(const std::string& text);
    void setNamespace(const std::string& ns) { m_namespace = ns; }
    const std::string& getNamespace() const { return m_namespace; }

    const std::string& filePath() const { return m_path; }
    const KvXmlDocumentHandle& document() const { return m_document; }
    int floatWidth() const { return m_floatWidth; }
    int floatDecimals() const { return m_floatDecimals; }

private:
    std::string m_path;
    KvXmlDocumentHandle m_document;
    std::string m_namespace;
    int m_floatWidth = 1;
    int m_floatDecimals = 3;
};
