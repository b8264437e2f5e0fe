#pragma once
// The small document-object interface under the XML archives and the Easy XML layer.
// Objects are reference-counted and travel in KvIXmlHandle smart handles; a missing
// result (no such child, attribute or sibling) is an empty handle, never an exception.

#include "foundation/log/assert.h"

#include <string>

// Node-type numbers as in the W3C DOM, whatever the library underneath.
enum KvXmlNodeType : int {
    KvXmlNodeNone = 0,
    KvXmlNodeElement = 1,
    KvXmlNodeText = 3,
    KvXmlNodeCData = 4,
    KvXmlNodeProcessingInstruction = 7,
    KvXmlNodeComment = 8,
    KvXmlNodeDocument = 9,
    KvXmlNodeDocumentType = 10,
    KvXmlNodeDeclaration = 11,
};

struct KvXmlDocumentParseResult {
    bool ok = false;
    int status = -1;
    long offset = -1;
    std::string description = "Unknown";
};

class KvIXmlBaseImpl {
public:
    KvIXmlBaseImpl() = default;
    KvIXmlBaseImpl(const KvIXmlBaseImpl&) = delete;
    KvIXmlBaseImpl& operator=(const KvIXmlBaseImpl&) = delete;
    virtual ~KvIXmlBaseImpl() = default;

    void AddRef() { ++m_refCount; }
    void Release()
    {
        if (m_refCount-- <= 1)
            delete this;
    }

private:
    int m_refCount = 1;
};

// Holds one reference. A handle made from a raw pointer adopts the reference the object
// was made with; copies add their own.
template <class T>
class KvIXmlHandle {
public:
    KvIXmlHandle() = default;
    explicit KvIXmlHandle(T* adopted) : impl(adopted) {}
    KvIXmlHandle(const KvIXmlHandle& other) : impl(other.impl)
    {
        if (impl)
            impl->AddRef();
    }
    KvIXmlHandle(KvIXmlHandle&& other) noexcept : impl(other.impl) { other.impl = nullptr; }
    KvIXmlHandle& operator=(const KvIXmlHandle& other)
    {
        if (impl == other.impl)
            return *this;
        if (other.impl)
            other.impl->AddRef();
        T* old = impl;
        impl = other.impl;
        if (old)
            old->Release();
        return *this;
    }
    KvIXmlHandle& operator=(KvIXmlHandle&& other) noexcept
    {
        if (this != &other) {
            T* old = impl;
            impl = other.impl;
            other.impl = nullptr;
            if (old)
                old->Release();
        }
        return *this;
    }
    virtual ~KvIXmlHandle()
    {
        if (impl)
            impl->Release();
    }

    // Member access on an empty handle is a programming error.
    T* operator->() const
    {
        KV_MUST_EXIST(impl);
        return impl;
    }
    T& operator*() const
    {
        KV_MUST_EXIST(impl);
        return *impl;
    }
    T* get() const { return impl; }
    bool isNull() const { return impl == nullptr; }
    explicit operator bool() const { return impl != nullptr; }

private:
    T* impl = nullptr;
};

class KvIXmlNodeImpl;
class KvIXmlNodeListImpl;
using KvXmlNodeHandle = KvIXmlHandle<KvIXmlNodeImpl>;
using KvXmlNodeListHandle = KvIXmlHandle<KvIXmlNodeListImpl>;

class KvIXmlNodeImpl : public KvIXmlBaseImpl {
public:
    virtual std::string GetNodeName() = 0;
    // Points into the document; valid while the node lives.
    virtual const char* GetNodeValue() = 0;
    virtual KvXmlNodeListHandle GetChildNodes() = 0;
    virtual bool HasAttribute(const std::string& name) = 0;
    virtual KvXmlNodeHandle GetNextSibling() = 0;
    virtual KvXmlNodeHandle AddChild(const std::string& name) = 0;
    virtual KvXmlNodeHandle AddChild(const std::string& name, const std::string& ns, int a,
                                     int b) = 0;
    virtual KvXmlNodeHandle AddChild(int nodeType, const std::string& text,
                                     const std::string& text2) = 0;
    virtual void SetNodeValue(const std::string& text) = 0;
    virtual const char* GetAttribute(const std::string& name) = 0;
    virtual void SetAttribute(const std::string& name, const std::string& text) = 0;
    virtual KvXmlNodeListHandle GetAttributeNodes() = 0;
    virtual int GetNodeType() = 0;
    virtual std::string GetPath() = 0;
    virtual long Offset() = 0;

    // Element-only walks without a list object in between, for readers that step through
    // long lists: the first child element of that name (any name for null), the next
    // sibling element, the number of child elements.
    virtual KvXmlNodeHandle FirstChildElement(const char* name) = 0;
    virtual KvXmlNodeHandle NextSiblingElement() = 0;
    virtual int ChildElementCount() = 0;
    // The value of the first child element of that name, or null when there is none;
    // points into the document like GetNodeValue.
    virtual const char* ChildElementValue(const char* name) = 0;
    // The attribute's text, or null when the node has no such attribute.
    virtual const char* FindAttribute(const char* name) = 0;
};

class KvIXmlNodeListImpl : public KvIXmlBaseImpl {
public:
    virtual int Add(const KvXmlNodeHandle& node) = 0;
    virtual KvXmlNodeHandle Find(const std::string& name) = 0;
    virtual KvXmlNodeHandle GetFirst() = 0;
    virtual KvXmlNodeHandle GetItem(int index) = 0;
    virtual KvXmlNodeHandle Find(const char* name) = 0;
    virtual KvXmlNodeHandle operator[](int index) = 0;
    virtual int GetCount() = 0;
};

class KvIXmlDocumentImpl : public KvIXmlBaseImpl {
public:
    virtual bool Load(const std::string& path, KvXmlDocumentParseResult* result = nullptr) = 0;
    virtual bool Save(const std::string& path) = 0;
    virtual KvXmlNodeHandle CreateRootNode(const std::string& name, const std::string& ns) = 0;
    virtual KvXmlNodeHandle GetRootNode() = 0;
    virtual std::string GetEncoding() = 0;
    virtual void SetEncoding(const std::string& name) = 0;
    virtual std::string GetStandalone() = 0;
    virtual void SetStandalone(const std::string& text) = 0;
    virtual std::string GetIndent() = 0;
    virtual void SetIndent(const std::string& text) = 0;
    virtual KvXmlNodeListHandle GetChildNodes() = 0;
    virtual int GetErrorNo() = 0;
    virtual std::string GetErrorText() = 0;
};

using KvXmlDocumentHandle = KvIXmlHandle<KvIXmlDocumentImpl>;

// Selects the back end by name; every name (and the empty one) means pugixml.
void KvXmlSetParser(std::string name);
// A new empty document with its declaration; the declaration always reads version 1.0.
KvXmlDocumentHandle KvNewXMLDocument(const std::string& xmlVersion = "1.0");
// A new document loaded from the file; returned whether or not the load succeeded.
KvXmlDocumentHandle KvLoadXMLDocument(const std::string& path,
                                      KvXmlDocumentParseResult* result = nullptr);
// Loads into doc as KvLoadXMLDocument does (an exception counts as a failed parse); a
// failure is logged at ERR with the parse result and the system error, the "errno" part on
// a line of its own behind the given indent. With holdAside, the contents of elements of
// that name are held aside from the parse (KvPugiXmlDocument::holdAside).
bool KvLoadXMLDocumentLogged_(const std::string& path, KvXmlDocumentHandle& doc,
                              const char* errnoIndent, const char* holdAside = nullptr);
// The ERR line of a failed load.
void KvLogXmlLoadFailure_(const std::string& path, const KvXmlDocumentParseResult& result,
                          const KvXmlDocumentHandle& doc, const char* errnoIndent);
