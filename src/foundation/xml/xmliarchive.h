#pragma once
// The XML read archive: a parsed document with a current node from which values are read
// with the same name-value pairs that wrote them. A missing value returns false, leaves
// its target as it was (so members keep their defaults) and logs one WRN line unless
// logReadFailures is off.
//
//   KvXmlIArchive ar;
//   if (!ar.loadFromFile(path) || !ar.getRootTag(&root, nullptr, &version))
//       return false;
//   ar.load(KvNvp("name", &name));
//   KvXmlIArchive::loadNvp(ar, KvNvp("pivot", &pivot));
//   {
//       KvXmlOptionalScope quiet(ar);     // optional members: no warning when absent
//       ar.load(KvNvp("order", &order));
//   }
//
// A class is read by its  bool load(KvXmlIArchive&, unsigned version) , which reads its
// members from the current node.

#include "foundation/xml/nvp.h"
#include "foundation/xml/xmlinterface.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

// Thrown by parseHeldContent for a content that does not parse.
struct KvXmlHeldContentError {};

class KvXmlIArchive {
public:
    // A node the archive stood on, to go back to with leave; false when there was no node
    // to enter. Only a pointer: entering and leaving makes no object.
    class Mark {
    public:
        Mark() = default;
        explicit operator bool() const { return m_node != nullptr; }

    private:
        friend class KvXmlIArchive;
        explicit Mark(pugi::xml_node_struct* node) : m_node(node) {}
        pugi::xml_node_struct* m_node = nullptr;
    };

    KvXmlIArchive();
    KvXmlIArchive(const KvXmlIArchive&) = delete;
    KvXmlIArchive& operator=(const KvXmlIArchive&) = delete;
    virtual ~KvXmlIArchive();

    bool logReadFailures = true;

    // With holdAside, the contents of elements of that name are held aside from the parse
    // (most of a big file lies in a few such elements): their readers find them with
    // heldContent and read them themselves, or have them parsed with parseHeldContent.
    bool loadFromFile(const std::string& path, const char* holdAside = nullptr);
    // As loadFromFile of a file at path holding the text.
    bool loadFromText(std::string_view text, const std::string& path, const char* holdAside = nullptr);
    // As loadFromText of the text a write archive's document would give, reading that
    // document itself: for a document whose text reads back as it stands
    // (KvPugiXmlDocument::readsBackAsItStands), false with nothing taken for any other. The
    // archive keeps the document as written, and a warning names the offset its text has.
    bool loadFromWritten(const KvXmlDocumentHandle& written, const std::string& path);
    // Positions the archive on the root element and fills what is asked for; a missing
    // attribute reads as the empty text. The namespace is never filled.
    bool getRootTag(std::string* name = nullptr, std::string* ns = nullptr,
                    std::string* version = nullptr, std::string* editorVersion = nullptr,
                    std::string* edition = nullptr);

    // int and long as atoi reads them, float as atof, bool "true", "false" or a number
    // not 0, strings unchanged.
    bool load(const KvNvp<int>& nvp);
    bool load(const KvNvp<long>& nvp);
    bool load(const KvNvp<float>& nvp);
    bool load(const KvNvp<bool>& nvp);
    bool load(const KvNvp<std::string>& nvp);
    bool load(const KvNvp<std::string*>& nvp);

    // Enter the first child element of that name (an empty name stays), or the child
    // element at that position (text and comments between elements do not count). The
    // previous node comes back for popNode; an empty handle, with the current node
    // unchanged, when there is no such child.
    KvXmlNodeHandle pushNode(const std::string& name);
    KvXmlNodeHandle pushNode(int index);
    void popNode(const KvXmlNodeHandle& previous);
    // The same without a node handle in between, for readers that step through many nodes.
    Mark enter(const char* name);
    Mark enter(int index);
    void leave(const Mark& previous) { m_node = previous.m_node; }

    // The number of child elements. Reading positions 0 to childCount() - 1 in order is
    // one pass over the list, also when each item descends into lists of its own.
    int childCount();
    // Whether the current node has a child element at that position. A loop that asks for
    // positions 0, 1, 2, ... until there is none reads the list without counting it first.
    bool hasChild(int index) { return element_(index) != nullptr; }
    // Frees what the child element at that position holds, for a reader done with a large
    // item: the document's memory goes back while the rest is read. The element itself stays
    // (empty), so positions and lists are as they were.
    void releaseChild(int index);
    // The same for the current element, for a reader done with it.
    void releaseCurrent();
    bool existsNode(const std::string& name);
    // The index must be below childCount().
    std::string childName(int index);
    const char* childValue(int index);
    const char* childAttribute(int index, const std::string& name);

    // The text of the current node's content held aside from the parse; false when it has
    // none (then its content is in the document as usual).
    bool heldContent(const char** begin, const char** end) const;
    // Tells that the reader of the current node's held content took it whole: its text is
    // read no more, and a big file's pages of it go back to the system.
    void heldContentTaken();
    // Tells that the reader of the current node's held content, still reading it, reads
    // nothing before at again (at lies in the content): a big file's pages of the text before
    // it go back to the system while the rest is read. Should the reader then not take the
    // content, parseHeldContent reads them again from the file.
    void heldContentReadTo(const char* at);
    // For a reader that does not take the current node's held content: stands on the same
    // element of the whole file's parse (made once, when first needed), whose nodes then
    // read as any others. A file that does not parse fails as a load holding nothing aside
    // fails: the failed load is logged and KvXmlHeldContentError thrown, for the reader of
    // the file to catch.
    void parseHeldContent();
    // How many held contents were read from the whole parse so far.
    int heldContentsParsed() const;
    // After the reading: false, with the failed load logged, when a held content no reader
    // came to leaves the file unparsable (so the file fails as a load holding nothing aside
    // fails); true otherwise.
    bool finishHeldContents();

    const std::string& filePath() const { return m_path; }
    const KvXmlDocumentHandle& document() const { return m_doc; }
    const KvXmlNodeHandle& rootNode() const { return m_root; }
    // A handle of the node the archive stands on, made when asked for.
    const KvXmlNodeHandle& currentNode() const;

    // The same reads as load with a pair naming an element (or, with asAttr, an attribute)
    // of the current node, for readers of many small items: no pair is made.
    bool read(const char* name, bool asAttr, int* out);
    bool read(const char* name, bool asAttr, float* out);
    bool read(const char* name, bool asAttr, bool* out);
    // The current node's child elements one after another, for a reader that takes each in
    // turn: enterFirst stands on the first and returns the node to come back to (an empty
    // mark, with nothing changed, when there is none); enterNext goes on to the next one, or
    // returns false after the last, standing on the parent again.
    Mark enterFirst();
    bool enterNext(const Mark& parent);
    // The node the archive stands on, to come back to with leave.
    Mark here() const { return Mark(m_node); }
    // Reads an object from the node the archive stands on, as loadNvp reads a member: a
    // throw reads as a failure, and the archive comes back to this node.
    template <class T>
    bool loadHere(T& object)
    {
        const Mark item = here();
        bool ok = false;
        try {
            ok = object.load(*this, 0u);
        } catch (...) {
            ok = false;
        }
        leave(item);
        return ok;
    }
    // The texts of the current node's attributes of those names (the first of each name),
    // found in one pass; a name that is absent leaves its text as it was. Nothing is logged.
    void attributeTexts(const char* const* names, const char** texts, int count) const;
    // The same, and the current node's child elements of the other names (the first of
    // each, as a member of that name is found), in one pass over its children; an absent
    // element leaves its mark as it was. At most 32 names of each.
    void elementParts(const char* const* attrNames, const char** attrTexts, int attrCount,
                      const char* const* childNames, Mark* children, int childCount) const;
    // What a read of the element's own text finds: its first text, "" when it has none.
    static const char* textOf(const Mark& element);
    // The text of the element's first attribute of that name; null when it has none.
    static const char* attributeOf(const Mark& element, const char* name);
    // A value's text converted as the reads convert it.
    void convert(const char* text, int* out) const;
    void convert(const char* text, float* out) const;
    void convert(const char* text, bool* out) const;

    // While a scope lives, the archive's numbers take the locale's decimal point from the
    // moment the scope began instead of asking for every number: for the reader of a large
    // list, during which the locale does not change.
    class NumberScope {
    public:
        explicit NumberScope(KvXmlIArchive& ar);
        NumberScope(const NumberScope&) = delete;
        NumberScope& operator=(const NumberScope&) = delete;
        ~NumberScope() { m_ar.m_pointIsDot = m_previous; }

    private:
        KvXmlIArchive& m_ar;
        signed char m_previous;
    };
    // 1 or 0 while a number scope says whether the decimal point is '.'; -1 otherwise.
    int decimalPoint() const { return m_pointIsDot; }

    bool loadCommon_(const std::string& name, int index, std::string* out, bool asAttr);
    // The text a pair names, pointing into the document, or null (with the warning line)
    // when it is missing.
    const char* text_(const std::string& name, int index, bool asAttr)
    {
        return text_(name.c_str(), index, asAttr);
    }
    const char* text_(const char* name, int index, bool asAttr);

    // ---- shared read operations; each returns to its starting node

    // An object, a map with string keys (absent: true, an empty map) or a sequence (added
    // to, not cleared; the first item that fails ends it with false).
    template <class T>
    static bool loadNvp(KvXmlIArchive& ar, const KvNvp<T>& nvp);
    // An enumeration from its name (KvFromString); a missing member keeps its value.
    template <class E>
    static bool loadEnumNvp(KvXmlIArchive& ar, const KvNvp<E>& nvp);
    template <class E>
    static bool loadEnumNvp(KvXmlIArchive& ar, const char* name, E* value, bool asAttr = false)
    {
        return loadEnumNvp(ar, KvNvp<E>(name, value, asAttr));
    }
    // The base-class part of an object, from the current node.
    template <class Base>
    static bool loadBase(KvXmlIArchive& ar, Base* self)
    {
        return self->Base::load(ar, 0u);
    }
    template <class C>
    static bool loadColor(KvXmlIArchive& ar, const KvNvp<C>& nvp)
    {
        return loadNvp(ar, nvp);
    }

private:
    // The member's node: the previous node comes back (the current one when the pair
    // names the current node itself), or an empty mark when the member is absent.
    Mark locate_(const std::string& name, int index);
    template <class T>
    static bool loadItem_(KvXmlIArchive& ar, const std::string& name, int index, T* value);
    template <class C, class V>
    static void addItem_(C& container, V&& item);

    // The child element at that position of the current node; null when there is none.
    pugi::xml_node_struct* element_(int index);
    void logMissing_(const char* name, int index, bool asAttr);

    // Where the last read by position stopped in a list, so that the next position is one
    // step on instead of a walk from the first child. A few lists are open at once (a list
    // of objects that hold lists), each kept by its parent node's handle.
    // A few lists are open at once (a list of objects that hold lists), each kept by its
    // parent node, which the document never moves.
    struct ListCursor {
        pugi::xml_node_struct* parent = nullptr;
        pugi::xml_node_struct* child = nullptr;
        int index = -1;
        int count = -1;
    };
    ListCursor& cursor_();

    // The node's offset in the file, for the warning of a missing value.
    long offsetOf_(pugi::xml_node_struct* node);
    // Before a new document: nothing of the last one stays.
    void forget_(bool written);
    // Read from a written document: its text, parsed once when a warning needs an offset.
    bool m_written = false;
    KvXmlDocumentHandle m_writtenText;

    struct HeldReading;
    std::unique_ptr<HeldReading> m_heldReading;
    void markHeld_(const void* held, bool fromWhole);
    std::string m_path;
    KvXmlDocumentHandle m_doc;
    KvXmlNodeHandle m_root;
    // The node the archive stands on, and the handle last made of a node for currentNode.
    pugi::xml_node_struct* m_node = nullptr;
    mutable KvXmlNodeHandle m_current;
    std::vector<ListCursor> m_cursors;
    signed char m_pointIsDot = -1;
};

template <class T>
bool KvXmlIArchive::loadItem_(KvXmlIArchive& ar, const std::string& name, int index, T* value)
{
    if constexpr (KvXmlScalar<T>)
        return ar.load(KvNvp<T>(name, index, value, false));
    else
        return loadNvp(ar, KvNvp<T>(name, index, value, false));
}

template <class C, class V>
void KvXmlIArchive::addItem_(C& container, V&& item)
{
    if constexpr (requires { container.push_back(std::forward<V>(item)); })
        container.push_back(std::forward<V>(item));
    else
        container.insert(std::forward<V>(item));
}

template <class T>
bool KvXmlIArchive::loadNvp(KvXmlIArchive& ar, const KvNvp<T>& nvp)
{
    if constexpr (KvXmlScalar<T>) {
        return ar.load(nvp);
    } else if constexpr (KvXmlLoadable<T>) {
        const Mark previous = ar.locate_(nvp.name, nvp.index);
        if (!previous)
            return false;
        bool ok = false;
        try {
            ok = nvp.value->load(ar, 0u);
        } catch (...) {
            ok = false;
        }
        ar.leave(previous);
        return ok;
    } else if constexpr (KvXmlStringMap<T>) {
        const Mark previous = ar.locate_(nvp.name, nvp.index);
        if (!previous)
            return true;
        bool ok = true;
        for (int i = 0; ar.hasChild(i); ++i) {
            const Mark item = ar.enter(i);
            std::string key;
            typename T::mapped_type value{};
            if (ar.load(KvNvp<std::string>("key", &key, true)) &&
                loadItem_(ar, "", -1, &value))
                (*nvp.value)[key] = std::move(value);
            else
                ok = false;
            ar.leave(item);
        }
        ar.leave(previous);
        return ok;
    } else if constexpr (KvXmlSequence<T>) {
        const Mark previous = ar.locate_(nvp.name, nvp.index);
        if (!previous)
            return false;
        bool ok = true;
        for (int i = 0; ar.hasChild(i); ++i) {
            typename T::value_type item{};
            if (!loadItem_(ar, "", i, &item)) {
                ok = false;
                break;
            }
            addItem_(*nvp.value, std::move(item));
        }
        ar.leave(previous);
        return ok;
    } else {
        static_assert(KvXmlLoadable<T>, "no XML form for this type");
        return false;
    }
}

template <class E>
bool KvXmlIArchive::loadEnumNvp(KvXmlIArchive& ar, const KvNvp<E>& nvp)
{
    std::string text = KvToString(*nvp.value);
    if (!ar.load(KvNvp<std::string>(nvp.name, nvp.index, &text, nvp.asAttr)))
        return false;
    KvFromString(nvp.value, text);
    return true;
}
