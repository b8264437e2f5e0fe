/*
 * Answers the document interface's node and list calls by walking the pugixml tree. A wrapper
 * holds one library handle by value, and a step to another node, attribute or list makes a new
 * wrapper, with an empty handle standing for "nothing there". The free element walks do the
 * searching for node wrappers and child lists alike, and skip text, comments and other
 * non-elements. Since node wrappers come and go at every step, their memory is recycled through a
 * list per thread, which needs no lock and is emptied when the thread ends.
 */
#include "foundation/xml/pugixmlinterface.h"

#include "foundation/log/assert.h"
#include "foundation/xml/pugixmllocal.h"

#include <cstddef>

using kvpugi::countAttributes;
using kvpugi::wrap;

// Operations an attribute node does not have: programming errors that stop the program.
#define KV_PUGI_INVALID()                                                                    \
    do {                                                                                     \
        KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "%s", "invalid");                    \
        KvAssertFail_("0", __FILE__, __LINE__, __func__);                                    \
    } while (0)

namespace {

// A type outside the table becomes node_null, which the library refuses to append, so AddChild by
// type then gives an empty handle.
pugi::xml_node_type pugiType(int type)
{
    switch (type) {
    case KvXmlNodeElement: return pugi::node_element;
    case KvXmlNodeText: return pugi::node_pcdata;
    case KvXmlNodeCData: return pugi::node_cdata;
    case KvXmlNodeProcessingInstruction: return pugi::node_pi;
    case KvXmlNodeComment: return pugi::node_comment;
    case KvXmlNodeDocument: return pugi::node_document;
    case KvXmlNodeDocumentType: return pugi::node_doctype;
    case KvXmlNodeDeclaration: return pugi::node_declaration;
    default: return pugi::node_null;
    }
}

// A null node has type node_null and so falls to the default, KvXmlNodeNone.
int kvType(pugi::xml_node_type type)
{
    switch (type) {
    case pugi::node_element: return KvXmlNodeElement;
    case pugi::node_pcdata: return KvXmlNodeText;
    case pugi::node_cdata: return KvXmlNodeCData;
    case pugi::node_pi: return KvXmlNodeProcessingInstruction;
    case pugi::node_comment: return KvXmlNodeComment;
    case pugi::node_document: return KvXmlNodeDocument;
    case pugi::node_doctype: return KvXmlNodeDocumentType;
    case pugi::node_declaration: return KvXmlNodeDeclaration;
    default: return KvXmlNodeNone;
    }
}

// Counts children of every type, since GetItem indexes them all: "<a>x<b/></a>" has two here but
// one in KvPugiCountElements.
int countChildren(pugi::xml_node node)
{
    int n = 0;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        ++n;
    return n;
}

#if defined(__SANITIZE_ADDRESS__)
#define KV_POOL_XML_WRAPPERS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_POOL_XML_WRAPPERS 0
#endif
#endif
#ifndef KV_POOL_XML_WRAPPERS
#define KV_POOL_XML_WRAPPERS 1
#endif

// Freed node wrappers of this thread, linked through their first bytes; a wrapper freed on
// another thread than made it simply joins that thread's list. The sanitizers see every
// wrapper go back to the general allocator instead. Trivially destructible, so that a thread
// reaches it without a first-use check (in the editor's library every such check is a call):
// the closer, made when the thread first keeps a wrapper, empties it when the thread ends.
struct WrapperPool {
    // The cap on the list, so that dropping a great many wrappers at once does not hold their
    // memory for the thread's life: with 4096 kept, the next one dropped goes to the allocator.
    static constexpr size_t kKept = 4096;
    void* head = nullptr;
    size_t size = 0;
    // The closer stands for this thread's list.
    bool closing = false;
    // Wrappers dropped after the thread's list went (static objects at exit) go straight
    // back to the allocator.
    bool closed = false;
};
thread_local WrapperPool t_wrappers;

struct WrapperPoolCloser {
    ~WrapperPoolCloser()
    {
        // The flag goes up before the list is emptied: operator delete looks at it and puts
        // nothing more on a list that nobody would empty again.
        WrapperPool& pool = t_wrappers;
        pool.closed = true;
        while (pool.head) {
            // The link lies in the block itself, so it is read before the block is freed.
            void* next = *static_cast<void**>(pool.head);
            ::operator delete(pool.head);
            pool.head = next;
        }
        pool.size = 0;
    }
};

// Reaching the closer for the first time constructs it and thereby registers its destructor for
// the thread's end. Kept out of line so that the first-use check of this thread_local stays out of
// operator delete, which calls here only until closing is set.
[[gnu::noinline]] void closeAtThreadEnd(WrapperPool& pool)
{
    thread_local WrapperPoolCloser closer;
    (void)closer;
    pool.closing = true;
}

} // namespace

// A null name takes the first element of any name, while an empty string is compared like any
// other name. A null parent has no first child and gives a null node.
pugi::xml_node KvPugiFirstElement(pugi::xml_node parent, const char* name)
{
    pugi::xml_node c = parent.first_child();
    if (!name) {
        // A null node's type is node_null: one call a step.
        for (pugi::xml_node_type t = c.type(); t != pugi::node_element; t = c.type()) {
            if (t == pugi::node_null)
                return {};
            c = c.next_sibling();
        }
        return c;
    }
    for (; c; c = c.next_sibling()) {
        // Names mostly differ in their first letter: no call for those.
        const char* n = c.name();
        // The type is checked as well because processing instructions and declarations have names
        // too: "<?item?>" must not be found as the element "item".
        if (n[0] == name[0] && c.type() == pugi::node_element && KvPugiSameName(n, name))
            return c;
    }
    return {};
}

pugi::xml_node KvPugiNextElement(pugi::xml_node node)
{
    // The loop needs no test of its own: past the last sibling, or from a null node, the type is
    // node_null and ends it.
    for (pugi::xml_node c = node.next_sibling();; c = c.next_sibling()) {
        const pugi::xml_node_type t = c.type();
        if (t == pugi::node_element)
            return c;
        if (t == pugi::node_null)
            return {};
    }
}

int KvPugiCountElements(pugi::xml_node node)
{
    int n = 0;
    for (pugi::xml_node c = node.first_child();; c = c.next_sibling()) {
        const pugi::xml_node_type t = c.type();
        if (t == pugi::node_null)
            return n;
        // The comparison adds 1 for an element and 0 for anything else: "<a/>text<b/>" counts 2.
        n += t == pugi::node_element;
    }
}

// For an element this is its first text or CDATA child, not all its text joined: "<a>x<b/>y</a>"
// gives "x". Without one it is an empty string, not null. The pointer leads into the document's
// memory, so it must not outlive the document or a change of that text.
const char* KvPugiNodeValue(pugi::xml_node node)
{
    return node.type() == pugi::node_element ? node.child_value() : node.value();
}

pugi::xml_node KvPugiNodeOf(const KvXmlNodeHandle& handle)
{
    const auto* node = dynamic_cast<const KvPugiXmlNode*>(handle.get());
    return node ? node->node() : pugi::xml_node();
}

KvXmlNodeHandle KvPugiWrap(pugi::xml_node node) { return wrap(node); }

// ---- nodes

void* KvPugiXmlNode::operator new(size_t size)
{
    // A closed list holds nothing.
    WrapperPool& pool = t_wrappers;
    // Only blocks of exactly this size are on the list, so a class derived with more members,
    // whose size differs, has to go to the allocator.
    if (KV_POOL_XML_WRAPPERS && size == sizeof(KvPugiXmlNode) && pool.head) {
        void* p = pool.head;
        pool.head = *static_cast<void**>(p);
        --pool.size;
        return p;
    }
    return ::operator new(size);
}

void KvPugiXmlNode::operator delete(void* p, size_t size)
{
    WrapperPool& pool = t_wrappers;
    // The size test must match the one in operator new, which hands out listed blocks without
    // looking at them again.
    if (KV_POOL_XML_WRAPPERS && size == sizeof(KvPugiXmlNode) && !pool.closed &&
        pool.size < WrapperPool::kKept) {
        // Registered before the first block is listed; otherwise the thread could end with nothing
        // to free its list.
        if (!pool.closing) [[unlikely]]
            closeAtThreadEnd(pool);
        *static_cast<void**>(p) = pool.head;
        pool.head = p;
        ++pool.size;
        return;
    }
    ::operator delete(p);
}

std::string KvPugiXmlNode::GetNodeName() { return m_node.name(); }

const char* KvPugiXmlNode::GetNodeValue() { return KvPugiNodeValue(m_node); }

KvXmlNodeListHandle KvPugiXmlNode::GetChildNodes()
{
    return KvXmlNodeListHandle(new KvPugiXmlNodeList(m_node));
}

bool KvPugiXmlNode::HasAttribute(const std::string& name)
{
    return static_cast<bool>(m_node.attribute(name.c_str()));
}

KvXmlNodeHandle KvPugiXmlNode::GetNextSibling() { return wrap(m_node.next_sibling()); }

KvXmlNodeHandle KvPugiXmlNode::AddChild(const std::string& name)
{
    return wrap(m_node.append_child(name.c_str()));
}

// The namespace and both numbers are ignored; the child is the same as from AddChild with a name
// alone.
KvXmlNodeHandle KvPugiXmlNode::AddChild(const std::string& name, const std::string&, int, int)
{
    return wrap(m_node.append_child(name.c_str()));
}

KvXmlNodeHandle KvPugiXmlNode::AddChild(int nodeType, const std::string& text,
                                        const std::string&)
{
    // The library also refuses a child where the type cannot stand, such as a declaration inside
    // an element; the child is then null and the handle empty.
    pugi::xml_node child = m_node.append_child(pugiType(nodeType));
    if (child) {
        // A comment has no name and takes the text as its value, while an element or a processing
        // instruction takes it as its name.
        if (nodeType == KvXmlNodeComment)
            child.set_value(text.c_str());
        else
            child.set_name(text.c_str());
    }
    return wrap(child);
}

// Appends a new text child; text already there stays, and GetNodeValue goes on giving the first
// one.
void KvPugiXmlNode::SetNodeValue(const std::string& text)
{
    m_node.append_child(pugi::node_pcdata).set_value(text.c_str());
}

// A missing attribute gives an empty string, just as one with an empty value does; HasAttribute or
// FindAttribute tells them apart.
const char* KvPugiXmlNode::GetAttribute(const std::string& name)
{
    return m_node.attribute(name.c_str()).value();
}

void KvPugiXmlNode::SetAttribute(const std::string& name, const std::string& text)
{
    // An attribute already there is changed in place and keeps its position; a new one goes to the
    // end. Appending without the lookup would write the name twice, which is not well-formed XML.
    pugi::xml_attribute attr = m_node.attribute(name.c_str());
    if (!attr)
        attr = m_node.append_attribute(name.c_str());
    attr.set_value(text.c_str());
}

KvXmlNodeListHandle KvPugiXmlNode::GetAttributeNodes()
{
    return KvXmlNodeListHandle(new KvPugiXmlAttrList(m_node));
}

int KvPugiXmlNode::GetNodeType() { return kvType(m_node.type()); }

// Names alone, as in "/root/item", so siblings of the same name share one path.
std::string KvPugiXmlNode::GetPath() { return m_node.path('/'); }

// For a parsed element this is where its name starts, not the "<": in "<a><b/></a>" it is 4 for b.
// The library gives -1 where it has no position, as for an element added after the parse.
long KvPugiXmlNode::Offset() { return static_cast<long>(m_node.offset_debug()); }

KvXmlNodeHandle KvPugiXmlNode::FirstChildElement(const char* name)
{
    return wrap(KvPugiFirstElement(m_node, name));
}

KvXmlNodeHandle KvPugiXmlNode::NextSiblingElement() { return wrap(KvPugiNextElement(m_node)); }

int KvPugiXmlNode::ChildElementCount() { return KvPugiCountElements(m_node); }

// Null means there is no such child, an empty string that the child has no text.
const char* KvPugiXmlNode::ChildElementValue(const char* name)
{
    const pugi::xml_node c = KvPugiFirstElement(m_node, name);
    return c ? c.child_value() : nullptr;
}

const char* KvPugiXmlNode::FindAttribute(const char* name)
{
    const pugi::xml_attribute a = m_node.attribute(name);
    return a ? a.value() : nullptr;
}

// ---- attributes as nodes

std::string KvPugiXmlAttr::GetNodeName() { return m_attr.name(); }
const char* KvPugiXmlAttr::GetNodeValue() { return m_attr.value(); }
// Steps to the node's next attribute; the empty handle after the last one ends a caller's loop.
KvXmlNodeHandle KvPugiXmlAttr::GetNextSibling() { return wrap(m_attr.next_attribute()); }

KvXmlNodeListHandle KvPugiXmlAttr::GetChildNodes()
{
    // No return follows, here and below, so KvAssertFail_ must not come back: running off the end
    // of a function that has a result is undefined.
    KV_PUGI_INVALID();
}

bool KvPugiXmlAttr::HasAttribute(const std::string&)
{
    KV_PUGI_INVALID();
}

KvXmlNodeHandle KvPugiXmlAttr::AddChild(const std::string&)
{
    KV_PUGI_INVALID();
}

KvXmlNodeHandle KvPugiXmlAttr::AddChild(const std::string&, const std::string&, int, int)
{
    KV_PUGI_INVALID();
}

KvXmlNodeHandle KvPugiXmlAttr::AddChild(int, const std::string&, const std::string&)
{
    KV_PUGI_INVALID();
}

void KvPugiXmlAttr::SetNodeValue(const std::string&) { KV_PUGI_INVALID(); }

const char* KvPugiXmlAttr::GetAttribute(const std::string&)
{
    KV_PUGI_INVALID();
}

void KvPugiXmlAttr::SetAttribute(const std::string&, const std::string&) { KV_PUGI_INVALID(); }

KvXmlNodeListHandle KvPugiXmlAttr::GetAttributeNodes()
{
    KV_PUGI_INVALID();
}

// Even the type cannot be asked, so a caller has to know that its handle came from an attribute
// list.
int KvPugiXmlAttr::GetNodeType()
{
    KV_PUGI_INVALID();
}

std::string KvPugiXmlAttr::GetPath()
{
    KV_PUGI_INVALID();
}

long KvPugiXmlAttr::Offset()
{
    KV_PUGI_INVALID();
}

KvXmlNodeHandle KvPugiXmlAttr::FirstChildElement(const char*)
{
    KV_PUGI_INVALID();
}

KvXmlNodeHandle KvPugiXmlAttr::NextSiblingElement()
{
    KV_PUGI_INVALID();
}

int KvPugiXmlAttr::ChildElementCount()
{
    KV_PUGI_INVALID();
}

const char* KvPugiXmlAttr::ChildElementValue(const char*)
{
    KV_PUGI_INVALID();
}

const char* KvPugiXmlAttr::FindAttribute(const char*)
{
    KV_PUGI_INVALID();
}

// ---- child lists

KvPugiXmlNodeList::KvPugiXmlNodeList(pugi::xml_node node)
    : m_node(node), m_count(countChildren(node))
{
}

int KvPugiXmlNodeList::Add(const KvXmlNodeHandle& node)
{
    // The cast gives null for an empty handle or an attribute, and the use of source below relies
    // on the check in between.
    auto* source = dynamic_cast<KvPugiXmlNode*>(node.get());
    KV_MUST_EXIST(source);
    // The whole subtree is copied, so the handle passed in still means the original. The result is
    // the copy's index, the count before it was added: with three children it is 3 and the count
    // becomes 4.
    m_node.append_copy(source->node());
    return m_count++;
}

KvXmlNodeHandle KvPugiXmlNodeList::Find(const std::string& name)
{
    return wrap(KvPugiFirstElement(m_node, name.c_str()));
}

KvXmlNodeHandle KvPugiXmlNodeList::Find(const char* name)
{
    // Null is turned into an empty name because KvPugiFirstElement would take it for "any
    // element".
    return wrap(KvPugiFirstElement(m_node, name ? name : ""));
}

// May be text or a comment, unlike Find, which gives elements only.
KvXmlNodeHandle KvPugiXmlNodeList::GetFirst() { return wrap(m_node.first_child()); }

// Walks from the first child on every call, so a loop over indexes costs quadratic time;
// GetNextSibling is cheaper for long lists. An index at or past the end runs into the null node
// and gives an empty handle.
KvXmlNodeHandle KvPugiXmlNodeList::GetItem(int index)
{
    if (index < 0)
        return {};
    pugi::xml_node c = m_node.first_child();
    for (int i = 0; c && i < index; ++i)
        c = c.next_sibling();
    return wrap(c);
}

KvXmlNodeHandle KvPugiXmlNodeList::operator[](int index) { return GetItem(index); }

int KvPugiXmlNodeList::GetCount() { return m_count; }

// ---- attribute lists

KvPugiXmlAttrList::KvPugiXmlAttrList(pugi::xml_node node)
    : m_node(node), m_count(countAttributes(node))
{
}

int KvPugiXmlAttrList::Add(const KvXmlNodeHandle&) { KV_NO_IMPLEMENT(); }

KvXmlNodeHandle KvPugiXmlAttrList::Find(const std::string& name)
{
    return wrap(m_node.attribute(name.c_str()));
}

KvXmlNodeHandle KvPugiXmlAttrList::Find(const char* name)
{
    // The library compares the characters of the name, so null must not reach it.
    return wrap(m_node.attribute(name ? name : ""));
}

KvXmlNodeHandle KvPugiXmlAttrList::GetFirst() { return wrap(m_node.first_attribute()); }

KvXmlNodeHandle KvPugiXmlAttrList::GetItem(int index)
{
    if (index < 0)
        return {};
    pugi::xml_attribute a = m_node.first_attribute();
    for (int i = 0; a && i < index; ++i)
        a = a.next_attribute();
    return wrap(a);
}

KvXmlNodeHandle KvPugiXmlAttrList::operator[](int index) { return GetItem(index); }

// An attribute added after the list was made is not counted, though GetItem, which walks the node
// as it is now, can reach it.
int KvPugiXmlAttrList::GetCount() { return m_count; }
