#pragma once
// The pugixml back end of the document interface. Wrappers hold library handles only: the
// pugixml document owns every node, so node and list handles live no longer than it.

#include "foundation/xml/xmlinterface.h"

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The whole of a file, read to be parsed in place; the document's strings point into it.
struct KvXmlReadBuffer {
    char* data = nullptr;
    size_t capacity = 0;
    // A mapping of its own (big files), else from malloc.
    bool mapped = false;
};

// While one is alive on a thread, the read buffer a document of that thread lets go of is
// kept for the next document loaded there instead of being freed (the biggest one is
// kept). A run of big files then reads into memory already faulted in. The kept buffer
// is freed when the last keeper on the thread goes.
class KvXmlKeepReadBuffers {
public:
    KvXmlKeepReadBuffers();
    ~KvXmlKeepReadBuffers();
    KvXmlKeepReadBuffers(const KvXmlKeepReadBuffers&) = delete;
    KvXmlKeepReadBuffers& operator=(const KvXmlKeepReadBuffers&) = delete;

    // The capacity of the buffer this thread keeps now (0 for none).
    static size_t keptCapacity();
};

class KvSafeFileWriter;

class KvPugiXmlDocument : public KvIXmlDocumentImpl {
public:
    KvPugiXmlDocument();
    ~KvPugiXmlDocument() override;

    bool Load(const std::string& path, KvXmlDocumentParseResult* result = nullptr) override;
    bool Save(const std::string& path) override;
    // As Load of a file holding the text, which is copied first.
    bool LoadText(std::string_view text, KvXmlDocumentParseResult* result = nullptr);
    // The bytes Save would write into a file; false for a document written as it goes or
    // with held contents.
    bool SaveText(std::string& text);
    // Whether a load of the text SaveText gives would find this document's nodes as they
    // stand, but for the declaration and empty texts, which a parse leaves out: below the
    // declaration only elements and texts, no text beside another node, none of white space
    // alone (dropped) or with a carriage return (made a line feed), and every name one the
    // parse reads as a name. False for a document it would not save so.
    bool readsBackAsItStands() const;
    KvXmlNodeHandle CreateRootNode(const std::string& name, const std::string& ns) override;
    KvXmlNodeHandle GetRootNode() override;
    std::string GetEncoding() override;
    void SetEncoding(const std::string& name) override;
    std::string GetStandalone() override;
    void SetStandalone(const std::string& text) override;
    std::string GetIndent() override;
    void SetIndent(const std::string& text) override;
    KvXmlNodeListHandle GetChildNodes() override;
    int GetErrorNo() override;
    std::string GetErrorText() override;

    // Before Load: the contents of elements of that name written "<name>...</name>" are
    // left out of the parse and kept as text, for readers that read them themselves (most of
    // a big file lies in a few such elements). A load that cannot hold them aside exactly
    // parses the whole file as before.
    void holdAside(std::string elementName) { m_heldName = std::move(elementName); }
    struct HeldContent {
        // The text between the start and end tags, in the file's buffer.
        const char* begin = nullptr;
        const char* end = nullptr;
        // The element, empty in the parsed document.
        pugi::xml_node_struct* element = nullptr;
        // The offset of begin in the file.
        long offset = 0;
    };
    // In document order; empty when nothing was held aside.
    const std::vector<HeldContent>& heldContents() const { return m_held; }
    // The held content of that element; null when it has none.
    const HeldContent* heldContentOf(const pugi::xml_node_struct* element) const;
    // A node's offset in the file, as the library gives it for a document parsed whole.
    long fileOffset(pugi::xml_node node) const;
    // With contents held aside: the file parsed whole, once, exactly as a load holding none
    // parses it; null, with what the parse gave in failure, when it does not parse.
    const pugi::xml_document* wholeDocument(KvXmlDocumentParseResult* failure);
    // The element of the whole document that stands where a held element stands in the file.
    pugi::xml_node_struct* wholeElementOf(const HeldContent& held);
    // Once its reader took a held content whole: the pages of a big file's buffer that lie
    // inside it go back to the system (the file's text is most of what a load holds). A
    // whole parse later reads them again from the file as it was opened.
    void releaseHeld(const HeldContent& held);
    // The same for the part of a held content before upTo, for a reader that goes on
    // through a big content and reads nothing before upTo again: the file's text then goes
    // back while its objects are made, not only once all of them are.
    void releaseHeldBefore(const HeldContent& held, const char* upTo);
    // The bytes of the buffer given back so far.
    size_t releasedBytes() const;

    // Writing as it goes, for a big document made front to back: the first call opens the
    // file at path, and each call writes everything of the document before node in document
    // order, and node, as Save would write it, and takes it out of the document; Save then
    // writes the rest and commits. The elements this opens (node's ancestors) must keep only
    // element children and the attributes they had, or Save fails rather than write other
    // bytes. False, with nothing done, for a document it cannot write so (held contents, an
    // encoding other than UTF-8, a node not of this document), or after a write failed.
    bool writeOut(pugi::xml_node node, const std::string& path);

    int encodingCode() const { return m_encodingCode; }
    // The buffer the loaded document's text lives in; empty when the library holds it.
    const KvXmlReadBuffer& readBuffer() const { return m_buffer; }
    const pugi::xml_document& document() const { return m_doc; }

private:
    // Reads a regular file whose bytes the library would take for UTF-8 into the buffer and
    // parses it there, exactly as load_file does. False, with nothing parsed, for any other
    // file: load_file itself then reads it.
    bool loadInPlace_(const std::string& path, pugi::xml_parse_result& parsed);
    // Parses the size bytes read into m_buffer from fd (or from memory: -1) in place; fd
    // is closed or kept.
    void parseRead_(size_t size, int fd, pugi::xml_parse_result& parsed);
    // The parse's outcome as Load gives it.
    bool loaded_(const pugi::xml_parse_result& parsed, KvXmlDocumentParseResult* result);
    // Parses the file's size bytes in m_buffer with the held contents left out; false, with
    // nothing parsed and nothing held, when it cannot be done exactly.
    bool parseHoldingAside_(size_t size, pugi::xml_parse_result& parsed);
    void dropHeld_();
    // Writing as it goes: a node and its subtree at that depth; the start and end tags of
    // an element with element children; the innermost open element closed.
    bool writeWhole_(pugi::xml_node node, unsigned depth);
    bool writeText_(const std::string& text);
    bool closeOpened_();
    // Reads the released ranges into the whole parse's copy of the buffer from the file.
    bool rereadReleased_();

    // Declared before the document, which points into it.
    KvXmlReadBuffer m_buffer;
    // The text parsed when contents are held aside: the file without them.
    char* m_rest = nullptr;
    pugi::xml_document m_doc;
    std::string m_heldName;
    std::vector<HeldContent> m_held;
    // Where each held content began in m_rest, and the length of all held up to it, for
    // mapping offsets back to the file.
    std::vector<long> m_heldAt;
    std::vector<long> m_heldShift;
    std::unordered_map<const pugi::xml_node_struct*, size_t> m_heldIndex;
    // The file's size, kept while contents are held aside.
    size_t m_size = 0;
    // While contents of a mapped buffer are held aside: the file as opened, and the ranges of
    // the buffer given back (offset, length), which are the same in the file.
    int m_fd = -1;
    std::vector<std::pair<size_t, size_t>> m_released;
    // Where the last release ended: a held content released in steps is not released twice.
    const char* m_releasedTo = nullptr;
    // The whole parse, made when a reader needs it.
    std::unique_ptr<char[]> m_wholeText;
    std::unique_ptr<pugi::xml_document> m_whole;
    KvXmlDocumentParseResult m_wholeResult;
    bool m_wholeTried = false;
    std::unordered_map<long, pugi::xml_node_struct*> m_wholeElements;
    // Written as it goes: the file, the path it was opened for, and the elements whose start
    // tags are written, outermost first, with the number of attributes each had then.
    std::unique_ptr<KvSafeFileWriter> m_out;
    std::string m_outPath;
    struct Opened {
        pugi::xml_node element;
        int attributes = 0;
    };
    std::vector<Opened> m_opened;
    bool m_outFailed = false;
    int m_encodingCode = pugi::encoding_utf8;
    std::string m_encodingName = "utf-8";
    std::string m_standalone = "yes";
    std::string m_indent = "\t";
    int m_errorNo = 0;
};

class KvPugiXmlNode : public KvIXmlNodeImpl {
public:
    explicit KvPugiXmlNode(pugi::xml_node node) : m_node(node) {}

    // Made and dropped once per step through a document: kept on a free list per thread.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    std::string GetNodeName() override;
    const char* GetNodeValue() override;
    KvXmlNodeListHandle GetChildNodes() override;
    bool HasAttribute(const std::string& name) override;
    KvXmlNodeHandle GetNextSibling() override;
    KvXmlNodeHandle AddChild(const std::string& name) override;
    KvXmlNodeHandle AddChild(const std::string& name, const std::string& ns, int a,
                             int b) override;
    KvXmlNodeHandle AddChild(int nodeType, const std::string& text,
                             const std::string& text2) override;
    void SetNodeValue(const std::string& text) override;
    const char* GetAttribute(const std::string& name) override;
    void SetAttribute(const std::string& name, const std::string& text) override;
    KvXmlNodeListHandle GetAttributeNodes() override;
    int GetNodeType() override;
    std::string GetPath() override;
    long Offset() override;
    KvXmlNodeHandle FirstChildElement(const char* name) override;
    KvXmlNodeHandle NextSiblingElement() override;
    int ChildElementCount() override;
    const char* ChildElementValue(const char* name) override;
    const char* FindAttribute(const char* name) override;

    pugi::xml_node node() const { return m_node; }

private:
    pugi::xml_node m_node;
};

// An attribute seen as a node: it answers name, value and next sibling only.
class KvPugiXmlAttr : public KvIXmlNodeImpl {
public:
    explicit KvPugiXmlAttr(pugi::xml_attribute attr) : m_attr(attr) {}

    std::string GetNodeName() override;
    const char* GetNodeValue() override;
    KvXmlNodeListHandle GetChildNodes() override;
    bool HasAttribute(const std::string& name) override;
    KvXmlNodeHandle GetNextSibling() override;
    KvXmlNodeHandle AddChild(const std::string& name) override;
    KvXmlNodeHandle AddChild(const std::string& name, const std::string& ns, int a,
                             int b) override;
    KvXmlNodeHandle AddChild(int nodeType, const std::string& text,
                             const std::string& text2) override;
    void SetNodeValue(const std::string& text) override;
    const char* GetAttribute(const std::string& name) override;
    void SetAttribute(const std::string& name, const std::string& text) override;
    KvXmlNodeListHandle GetAttributeNodes() override;
    int GetNodeType() override;
    std::string GetPath() override;
    long Offset() override;
    KvXmlNodeHandle FirstChildElement(const char* name) override;
    KvXmlNodeHandle NextSiblingElement() override;
    int ChildElementCount() override;
    const char* ChildElementValue(const char* name) override;
    const char* FindAttribute(const char* name) override;

private:
    pugi::xml_attribute m_attr;
};

// The children of one node; the count is taken when the list is made.
class KvPugiXmlNodeList : public KvIXmlNodeListImpl {
public:
    explicit KvPugiXmlNodeList(pugi::xml_node node);

    int Add(const KvXmlNodeHandle& node) override;
    KvXmlNodeHandle Find(const std::string& name) override;
    KvXmlNodeHandle GetFirst() override;
    KvXmlNodeHandle GetItem(int index) override;
    KvXmlNodeHandle Find(const char* name) override;
    KvXmlNodeHandle operator[](int index) override;
    int GetCount() override;

private:
    pugi::xml_node m_node;
    int m_count = 0;
};

// The attributes of one node; the count is taken when the list is made.
class KvPugiXmlAttrList : public KvIXmlNodeListImpl {
public:
    explicit KvPugiXmlAttrList(pugi::xml_node node);

    int Add(const KvXmlNodeHandle& node) override;
    KvXmlNodeHandle Find(const std::string& name) override;
    KvXmlNodeHandle GetFirst() override;
    KvXmlNodeHandle GetItem(int index) override;
    KvXmlNodeHandle Find(const char* name) override;
    KvXmlNodeHandle operator[](int index) override;
    int GetCount() override;

private:
    pugi::xml_node m_node;
    int m_count = 0;
};

KvXmlDocumentHandle KvNewPugiXmlDocument();

// Element walks on library nodes, for the wrappers above and for readers that hold nodes by
// value: the first child element of that name (any name for null), the next sibling
// element, the number of child elements, a node's value as GetNodeValue gives it.
pugi::xml_node KvPugiFirstElement(pugi::xml_node parent, const char* name);
// Whether two names are the same; names read in place are short, and comparing them here
// beats a call.
inline bool KvPugiSameName(const char* a, const char* b)
{
    for (; *a == *b; ++a, ++b)
        if (!*a)
            return true;
    return false;
}
pugi::xml_node KvPugiNextElement(pugi::xml_node node);
int KvPugiCountElements(pugi::xml_node node);
const char* KvPugiNodeValue(pugi::xml_node node);
// The library node a handle wraps; null for an empty handle or an attribute.
pugi::xml_node KvPugiNodeOf(const KvXmlNodeHandle& handle);
// A handle of the node; empty for a null node.
KvXmlNodeHandle KvPugiWrap(pugi::xml_node node);

// The encoding-name table: code for a name (1, UTF-8, when unknown; the match is exact)
// and name for a code (empty when the table has none).
int KvPugiXmlEncodingCode(const std::string& name);
std::string KvPugiXmlEncodingName(int code);
