/*
 * Reads values out of an XML document by moving one raw node pointer, m_node, through pugixml's
 * tree. A load replaces the document and drops the position, so getRootTag has to succeed before
 * values are read; the enter and push calls then move m_node, and text_ finds the text that the
 * load and read calls convert. List cursors remember where indexed access stopped, so that reading
 * children in rising order does not start over each time. Contents held aside by the parse are
 * tracked separately: readers mark what they took, and finishHeldContents checks the rest.
 */
#include "foundation/xml/xmliarchive.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/xml/pugixmlinterface.h"
#include "foundation/xml/xmlrawreader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

// Which held contents their readers took (1) or read from the whole parse (2), and how
// many were read from it.
struct KvXmlIArchive::HeldReading {
    // Runs parallel to the document's heldContents(), one entry for each; 0 means no reader came
    // to that content, and finishHeldContents then checks it itself.
    std::vector<char> taken;
    // Counts contents, not calls: markHeld_ raises it only when an entry first becomes 2.
    int fromWhole = 0;
};

KvXmlIArchive::KvXmlIArchive() = default;
KvXmlIArchive::~KvXmlIArchive() = default;

// The cursors, the handles and m_node point into the tree of the document being replaced, so a
// load calls this before it sets or fills m_doc. The flag tells later calls whether the nodes come
// from a parse or from a document built in memory, which has no file offsets of its own.
void KvXmlIArchive::forget_(bool written)
{
    m_cursors.clear();
    m_root = KvXmlNodeHandle();
    m_current = KvXmlNodeHandle();
    m_node = nullptr;
    m_heldReading.reset();
    m_written = written;
    m_writtenText = KvXmlDocumentHandle();
}

bool KvXmlIArchive::loadFromFile(const std::string& path, const char* holdAside)
{
    m_path = path;
    if (!KvFile::isReadable(path)) {
        KvLog(ERR, "Unreadable file:%s", path.c_str());
        return false;
    }
    // Reached only for a readable file: with an unreadable one the document and position of an
    // earlier load stay in place.
    forget_(false);
    return KvLoadXMLDocumentLogged_(path, m_doc, " ", holdAside);
}

bool KvXmlIArchive::loadFromText(std::string_view text, const std::string& path, const char* holdAside)
{
    m_path = path;
    forget_(false);
    m_doc = KvNewXMLDocument("1.0");
    auto* doc = static_cast<KvPugiXmlDocument*>(m_doc.get());
    // Has to be set before the parse below, which is what it acts on; a null or empty name holds
    // nothing aside.
    if (holdAside && *holdAside)
        doc->holdAside(holdAside);
    // As a file's load: a failure, running out of memory too, is logged and answered false.
    KvXmlDocumentParseResult result;
    try {
        doc->LoadText(text, &result);
    } catch (...) {
        // The parse may have been cut off anywhere, so whatever it had put in the result is
        // overruled.
        result.ok = false;
    }
    if (!result.ok)
        KvLogXmlLoadFailure_(path, result, m_doc, " ");
    return result.ok;
}

namespace {
// An unchecked cast, which relies on m_doc and m_writtenText being pugixml documents.
// loadFromWritten, the one place that takes a document from a caller, checks this with a
// dynamic_cast first.
KvPugiXmlDocument* pugiDocument(const KvXmlDocumentHandle& doc)
{
    return static_cast<KvPugiXmlDocument*>(doc.get());
}
} // namespace

// Reads from a document in memory without writing and parsing it. A refusal comes before anything
// is changed, so the caller can still fall back on another load. Once accepted, m_written keeps
// releaseChild and releaseCurrent from removing nodes and makes offsetOf_ work through the
// document's text.
bool KvXmlIArchive::loadFromWritten(const KvXmlDocumentHandle& written, const std::string& path)
{
    const auto* doc = dynamic_cast<const KvPugiXmlDocument*>(written.get());
    if (!doc || !doc->readsBackAsItStands())
        return false;
    m_path = path;
    forget_(true);
    m_doc = written;
    return true;
}

// False means the current node has no content held aside; begin and end are then left as they
// were.
bool KvXmlIArchive::heldContent(const char** begin, const char** end) const
{
    const KvPugiXmlDocument* doc = pugiDocument(m_doc);
    const KvPugiXmlDocument::HeldContent* held = doc ? doc->heldContentOf(m_node) : nullptr;
    if (!held)
        return false;
    *begin = held->begin;
    *end = held->end;
    return true;
}

// The entry's index is the distance of held from the start of heldContents(), so held must point
// into that very list. A mark only rises: a content first taken (1) and then read from the whole
// parse becomes 2 and counts once, and marking it again in either way changes nothing.
void KvXmlIArchive::markHeld_(const void* held, bool fromWhole)
{
    const KvPugiXmlDocument* doc = pugiDocument(m_doc);
    const auto& contents = doc->heldContents();
    if (!m_heldReading)
        m_heldReading = std::make_unique<HeldReading>();
    m_heldReading->taken.resize(contents.size(), 0);
    char& taken = m_heldReading->taken[size_t(
        static_cast<const KvPugiXmlDocument::HeldContent*>(held) - contents.data())];
    if (fromWhole && taken != 2) {
        taken = 2;
        ++m_heldReading->fromWhole;
    } else if (!taken) {
        taken = 1;
    }
}

// Called once a reader has used the current node's content directly. The mark makes
// finishHeldContents pass over it, and the document is told that it may let the text go.
void KvXmlIArchive::heldContentTaken()
{
    KvPugiXmlDocument* doc = pugiDocument(m_doc);
    if (const KvPugiXmlDocument::HeldContent* held = doc ? doc->heldContentOf(m_node) : nullptr) {
        markHeld_(held, false);
        doc->releaseHeld(*held);
    }
}

void KvXmlIArchive::heldContentReadTo(const char* at)
{
    KvPugiXmlDocument* doc = pugiDocument(m_doc);
    if (const KvPugiXmlDocument::HeldContent* held = doc ? doc->heldContentOf(m_node) : nullptr)
        doc->releaseHeldBefore(*held, at);
}

// Does nothing when the current node has no held content. Otherwise it either moves to the same
// element in the whole parse or logs and throws KvXmlHeldContentError, leaving m_node where it
// was.
void KvXmlIArchive::parseHeldContent()
{
    KvPugiXmlDocument* doc = pugiDocument(m_doc);
    const KvPugiXmlDocument::HeldContent* held = doc ? doc->heldContentOf(m_node) : nullptr;
    if (!held)
        return;
    // The content is read from the whole file's parse: only that knows where an unplain
    // content really ends.
    KvXmlDocumentParseResult failure;
    pugi::xml_node_struct* element = doc->wholeDocument(&failure) ? doc->wholeElementOf(*held)
                                                                 : nullptr;
    if (!element) {
        KvLogXmlLoadFailure_(m_path, failure, m_doc, " ");
        throw KvXmlHeldContentError{};
    }
    markHeld_(held, true);
    // From here m_node belongs to a second tree, that of the whole parse. Going back to a Mark
    // taken earlier returns to the first one, and offsetOf_ tells the two apart by their roots.
    m_node = element;
}

int KvXmlIArchive::heldContentsParsed() const
{
    return m_heldReading ? m_heldReading->fromWhole : 0;
}

// Decides whether the file as a whole is sound although parts of it were held aside. With marks 1,
// 0, 0 the first content is skipped and the second read through; if that one is not plain, the
// loop stops without looking at the third and the whole parse gives the answer.
bool KvXmlIArchive::finishHeldContents()
{
    KvPugiXmlDocument* doc = pugiDocument(m_doc);
    if (!doc || doc->heldContents().empty())
        return true;
    const auto& contents = doc->heldContents();
    bool plain = true;
    for (size_t i = 0; i < contents.size() && plain; ++i) {
        // The marks exist only after a first markHeld_; without them each content counts as not
        // yet read.
        if (m_heldReading && i < m_heldReading->taken.size() && m_heldReading->taken[i])
            continue;
        KvXmlRawReader r(contents[i].begin, contents[i].end);
        plain = r.readsToTheEnd();
    }
    if (plain)
        return true;
    // A content no reader came to, and not plain: the file is what its whole parse says.
    KvXmlDocumentParseResult failure;
    if (doc->wholeDocument(&failure))
        return true;
    KvLogXmlLoadFailure_(m_path, failure, m_doc, " ");
    return false;
}

// Gives the position used in warnings, or -1 when it cannot be found. For a written document this
// may cost a save and a parse of all of it, so it belongs on failure paths only.
long KvXmlIArchive::offsetOf_(pugi::xml_node_struct* node)
{
    if (m_written) {
        // The element at the same place among the elements of the text's parse.
        std::vector<int> places;
        // Climbs to the document node and notes the place at each level, innermost first. For the
        // second child of the root's third child it collects 1, 2, 0, which the walk further down
        // reads backwards as 0, 2, 1. Only elements count, so text nodes that differ between the
        // two trees do not shift a place.
        for (pugi::xml_node n(node); n && n.parent(); n = n.parent()) {
            int place = 0;
            for (pugi::xml_node e = KvPugiFirstElement(n.parent(), nullptr); e && e != n;
                 e = KvPugiNextElement(e))
                ++place;
            places.push_back(place);
        }
        // The parsed text is kept for further warnings, until forget_ drops it.
        if (!m_writtenText) {
            std::string text;
            m_writtenText = KvNewXMLDocument("1.0");
            if (!pugiDocument(m_doc)->SaveText(text) ||
                !pugiDocument(m_writtenText)->LoadText(text))
                return -1;
        }
        pugi::xml_node n = pugiDocument(m_writtenText)->document();
        for (auto it = places.rbegin(); n && it != places.rend(); ++it) {
            n = KvPugiFirstElement(n, nullptr);
            for (int i = 0; n && i < *it; ++i)
                n = KvPugiNextElement(n);
        }
        return n ? pugiDocument(m_writtenText)->fileOffset(n) : -1;
    }
    const pugi::xml_node n(node);
    // A node of the document with contents held aside has its offset mapped back to the
    // file; one of the whole parse has it already.
    const KvPugiXmlDocument* doc = pugiDocument(m_doc);
    // Equal roots mean that the node is in the document itself and not in the whole parse.
    if (doc && n.root().internal_object() == doc->document().internal_object())
        return doc->fileOffset(n);
    return static_cast<long>(n.offset_debug());
}

// Places the archive on the root and reads the root's attributes; a null output is skipped and the
// second one is never filled. Until this has succeeded after a load, m_node is null and text_
// answers null. An exception from the document is turned into false.
bool KvXmlIArchive::getRootTag(std::string* name, std::string*, std::string* version,
                               std::string* editorVersion, std::string* edition)
{
    try {
        KvXmlNodeHandle root = m_doc->GetRootNode();
        if (!root)
            return false;
        m_node = KvPugiNodeOf(root).internal_object();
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

const KvXmlNodeHandle& KvXmlIArchive::currentNode() const
{
    // Moves change only m_node, so the handle is made when somebody asks for it. The reference
    // returned is to m_current itself: after a move, the next call changes what it refers to,
    // which is why pushNode copies it.
    if (KvPugiNodeOf(m_current).internal_object() != m_node)
        m_current = KvPugiWrap(pugi::xml_node(m_node));
    return m_current;
}

namespace {
// The text of the node's first attribute of that name, as pugixml's own look-up finds it;
// null when there is none. The name is asked for anyway, so the end of the list is checked
// only at an empty name.
const char* firstAttribute(pugi::xml_node node, const char* name)
{
    for (pugi::xml_attribute a = node.first_attribute();; a = a.next_attribute()) {
        const char* n = a.name();
        // pugixml gives a null attribute an empty name, so asking for an empty name also matches
        // at the end of the list; the test of the attribute turns that into null.
        if (KvPugiSameName(n, name))
            return a ? a.value() : nullptr;
        if (!*n && !a)
            return nullptr;
    }
}
} // namespace

void KvXmlIArchive::logMissing_(const char* name, int index, bool asAttr)
{
    // Stands before the path and the offset are worked out, since both cost time that a silenced
    // warning should not take.
    if (!logReadFailures)
        return;
    const std::string path = pugi::xml_node(m_node).path('/');
    const long offset = offsetOf_(m_node);
    if (!asAttr && !*name)
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s, offset:%ld index:%d asAttr:%d",
              m_path.c_str(), path.c_str(), offset, index, 0);
    else
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
              m_path.c_str(), path.c_str(), offset, name, asAttr ? 1 : 0);
}

// Finds the text by the first rule that applies: an attribute of that name, the first child
// element of that name, the current node itself for an empty name with a negative index, or else
// the child element at the index. So "size" with -1 reads a child called size, "" with -1 the
// node's own text, and "" with 2 its third child element. Null means not found.
const char* KvXmlIArchive::text_(const char* name, int index, bool asAttr)
{
    const pugi::xml_node current(m_node);
    // This warning does not depend on logReadFailures, unlike the one for a missing value.
    if (!current) {
        // No node to read from: the archive was never positioned on the root.
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
              m_path.c_str(), "", -1L, name, asAttr ? 1 : 0);
        return nullptr;
    }
    if (asAttr) {
        // The first attribute of that name, as pugixml's own look-up finds it; names mostly
        // differ in their first letter.
        if (const char* text = firstAttribute(current, name))
            return text;
    } else if (*name) {
        if (const pugi::xml_node c = KvPugiFirstElement(current, name))
            return c.child_value();
    } else if (index < 0) {
        return KvPugiNodeValue(current);
    } else if (pugi::xml_node_struct* child = element_(index)) {
        return KvPugiNodeValue(pugi::xml_node(child));
    }
    logMissing_(name, index, asAttr);
    return nullptr;
}

namespace {
// The first of the names not yet seen that a non-empty name equals, or -1; at most 32 names
// count. Names mostly differ in their first letter: that is compared first.
int unseenMatch(const char* name, const char* const* names, int count, uint32_t seen)
{
    // The name is not empty, so an entry with the same first letter is not empty either, and
    // comparing both from their second letter stays inside the strings.
    const char first = name[0];
    for (int i = 0; i < count && i < 32; ++i)
        if (names[i][0] == first && !(seen & (1u << i)) && KvPugiSameName(name + 1, names[i] + 1))
            return i;
    return -1;
}
} // namespace

// Fills the texts in one pass over the attributes, whatever their order; entries not found keep
// what the caller put there. With names x and y and the attributes id, y, x, the pass skips id,
// sets texts[1], then texts[0], and stops as both are found. Of repeated attributes the first
// counts, because its bit in seen is set.
void KvXmlIArchive::attributeTexts(const char* const* names, const char** texts,
                                   int count) const
{
    const pugi::xml_node current(m_node);
    int found = 0;
    uint32_t seen = 0;
    for (pugi::xml_attribute a = current.first_attribute(); found < count;
         a = a.next_attribute()) {
        // The name is asked for anyway; only an empty one needs the check for the end.
        const char* n = a.name();
        if (!*n) {
            if (!a)
                break;
            continue;
        }
        const int i = unseenMatch(n, names, count, seen);
        if (i >= 0) {
            texts[i] = a.value();
            seen |= 1u << i;
            ++found;
        }
    }
}

// Collects attributes and child elements without moving the archive. Children that are not found
// keep the Mark the caller passed in, so preset them to tell which are there.
void KvXmlIArchive::elementParts(const char* const* attrNames, const char** attrTexts,
                                 int attrCount, const char* const* childNames, Mark* children,
                                 int childCount) const
{
    attributeTexts(attrNames, attrTexts, attrCount);
    int found = 0;
    uint32_t seen = 0;
    for (pugi::xml_node c = pugi::xml_node(m_node).first_child(); found < childCount;
         c = c.next_sibling()) {
        // Text has no name; the type is asked only of a node whose name matches.
        const char* n = c.name();
        if (!*n) {
            if (!c)
                break;
            continue;
        }
        const int i = unseenMatch(n, childNames, childCount, seen);
        // Another kind of node, such as a processing instruction, can bear the same name. It
        // leaves the bit in seen clear, so an element after it is still found.
        if (i >= 0 && c.type() == pugi::node_element) {
            children[i] = Mark(c.internal_object());
            seen |= 1u << i;
            ++found;
        }
    }
}

const char* KvXmlIArchive::textOf(const Mark& element)
{
    return KvPugiNodeValue(pugi::xml_node(element.m_node));
}

// Answers null for a missing attribute and logs nothing, in contrast to a read through text_.
const char* KvXmlIArchive::attributeOf(const Mark& element, const char* name)
{
    return firstAttribute(pugi::xml_node(element.m_node), name);
}

KvXmlIArchive::NumberScope::NumberScope(KvXmlIArchive& ar)
    : m_ar(ar), m_previous(ar.m_pointIsDot)
{
    // Asked once here, so that float conversions inside the scope need not ask again. The value
    // before is kept in m_previous, as scopes may nest.
    ar.m_pointIsDot = dnlib::KvDecimalPointIsDot() ? 1 : 0;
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

// Finds or makes the cursor for the current node's children. The reference is good only until the
// next call or until the cursors are cleared, as both can shift or drop the entries.
KvXmlIArchive::ListCursor& KvXmlIArchive::cursor_()
{
    // Most recent last; a hit moves to the end, so the lists still being read stay.
    for (size_t i = m_cursors.size(); i-- > 0;) {
        if (m_cursors[i].parent == m_node) {
            // Moves the hit to the end and keeps the order of the others: with A, B, C, D and a
            // hit on B the list becomes A, C, D, B.
            if (i + 1 != m_cursors.size())
                std::rotate(m_cursors.begin() + static_cast<std::ptrdiff_t>(i),
                            m_cursors.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            m_cursors.end());
            return m_cursors.back();
        }
    }
    constexpr size_t kOpenLists = 16;
    // The front entry is the one unused for longest. Losing it costs only time: that list is
    // walked and counted afresh when it is read again.
    if (m_cursors.size() >= kOpenLists)
        m_cursors.erase(m_cursors.begin());
    // No child reached yet, and -1 for a count not yet taken.
    m_cursors.push_back(ListCursor{m_node, nullptr, -1, -1});
    return m_cursors.back();
}

// Returns the child element at an index, going on from the last one found. After index 5, index 6
// takes a single step, while index 2 starts again at the first child.
pugi::xml_node_struct* KvXmlIArchive::element_(int index)
{
    if (index < 0 || !m_node)
        return nullptr;
    ListCursor& cursor = cursor_();
    // Works only once childCount has been asked for this list; without a count, an index past the
    // end is found out by walking there.
    if (cursor.count >= 0 && index >= cursor.count)
        return nullptr;
    pugi::xml_node node;
    int at = 0;
    if (cursor.child && index >= cursor.index) {
        node = pugi::xml_node(cursor.child);
        at = cursor.index;
    } else {
        node = KvPugiFirstElement(pugi::xml_node(m_node), nullptr);
    }
    while (node && at < index) {
        node = KvPugiNextElement(node);
        ++at;
    }
    // The cursor is left at the last child found, so a miss does not spoil it for the next read.
    if (!node)
        return nullptr;
    cursor.child = node.internal_object();
    cursor.index = at;
    return cursor.child;
}

void KvXmlIArchive::convert(const char* t, int* v) const { *v = dnlib::KvClampedInt(t); }

// A negative m_pointIsDot means that no NumberScope has set it, and the conversion is then called
// without that knowledge.
void KvXmlIArchive::convert(const char* t, float* v) const
{
    *v = m_pointIsDot < 0 ? dnlib::KvClampedFloat(t) : dnlib::KvClampedFloat(t, m_pointIsDot != 0);
}

// Exactly "true" and "false" are words; other text is read as a number, so "2" gives true and "0"
// false.
void KvXmlIArchive::convert(const char* t, bool* v) const
{
    if (t[0] == 't' && std::strcmp(t, "true") == 0)
        *v = true;
    else if (t[0] == 'f' && std::strcmp(t, "false") == 0)
        *v = false;
    else
        *v = dnlib::KvClampedInt(t) != 0;
}

namespace {
// Stores the conversion of a value's text, only when the text is there.
template <class T, class Convert>
bool converted(const char* text, T* out, Convert convert)
{
    // A missing value leaves the output alone, so a default set by the caller survives.
    if (!text)
        return false;
    convert(text, *out);
    return true;
}

template <class T, class Convert>
bool loadConverted(KvXmlIArchive& ar, const KvNvp<T>& nvp, Convert convert)
{
    return converted(ar.text_(nvp.name, nvp.index, nvp.asAttr), nvp.value, convert);
}
} // namespace

bool KvXmlIArchive::load(const KvNvp<int>& nvp)
{
    return loadConverted(*this, nvp, [this](const char* t, int& v) { convert(t, &v); });
}

bool KvXmlIArchive::load(const KvNvp<long>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, long& v) { v = std::atol(t); });
}

bool KvXmlIArchive::load(const KvNvp<float>& nvp)
{
    return loadConverted(*this, nvp, [this](const char* t, float& v) { convert(t, &v); });
}

bool KvXmlIArchive::load(const KvNvp<bool>& nvp)
{
    return loadConverted(*this, nvp, [this](const char* t, bool& v) { convert(t, &v); });
}

namespace {
template <class T>
bool readConverted(KvXmlIArchive& ar, const char* name, bool asAttr, T* out)
{
    // With index -1, an empty name that is not an attribute reads the current node's own text.
    const char* text = ar.text_(name, -1, asAttr);
    if (!text)
        return false;
    ar.convert(text, out);
    return true;
}
} // namespace

bool KvXmlIArchive::read(const char* name, bool asAttr, int* out)
{
    return readConverted(*this, name, asAttr, out);
}

bool KvXmlIArchive::read(const char* name, bool asAttr, float* out)
{
    return readConverted(*this, name, asAttr, out);
}

bool KvXmlIArchive::read(const char* name, bool asAttr, bool* out)
{
    return readConverted(*this, name, asAttr, out);
}

bool KvXmlIArchive::load(const KvNvp<std::string>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, std::string& v) { v = t; });
}

// With a null string pointer the text is dropped, yet the answer is true: it tells that the value
// was there, not that it was stored.
bool KvXmlIArchive::load(const KvNvp<std::string*>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, std::string*& v) {
        if (v)
            *v = t;
    });
}

// Returns the Mark to go back to, or a null one when there is no such child, in which case the
// archive has not moved. An empty name stays on the node and still returns its Mark, so callers
// can treat it like any entered element.
KvXmlIArchive::Mark KvXmlIArchive::enter(const char* name)
{
    const Mark previous(m_node);
    if (!name || !*name)
        return previous;
    const pugi::xml_node child = KvPugiFirstElement(pugi::xml_node(m_node), name);
    if (!child)
        return Mark(nullptr);
    m_node = child.internal_object();
    return previous;
}

KvXmlIArchive::Mark KvXmlIArchive::enterFirst()
{
    const pugi::xml_node child = KvPugiFirstElement(pugi::xml_node(m_node), nullptr);
    if (!child)
        return Mark(nullptr);
    const Mark previous(m_node);
    m_node = child.internal_object();
    return previous;
}

// Goes on from enterFirst, whose Mark is the parent to pass here. After the last element it moves
// back to the parent by itself and returns false, so a loop that runs to its end has nothing to
// restore; one that stops early has.
bool KvXmlIArchive::enterNext(const Mark& parent)
{
    const pugi::xml_node next = KvPugiNextElement(pugi::xml_node(m_node));
    m_node = next ? next.internal_object() : parent.m_node;
    return static_cast<bool>(next);
}

KvXmlIArchive::Mark KvXmlIArchive::enter(int index)
{
    pugi::xml_node_struct* child = element_(index);
    if (!child)
        return Mark(nullptr);
    const Mark previous(m_node);
    m_node = child;
    return previous;
}

KvXmlNodeHandle KvXmlIArchive::pushNode(const std::string& name)
{
    // Copied before the move, because m_current is rebuilt once m_node has changed.
    KvXmlNodeHandle previous = currentNode();
    return enter(name.c_str()) ? previous : KvXmlNodeHandle();
}

KvXmlNodeHandle KvXmlIArchive::pushNode(int index)
{
    KvXmlNodeHandle previous = currentNode();
    return enter(index) ? previous : KvXmlNodeHandle();
}

// Sets the node and its handle together, so the next currentNode need not wrap the node again.
void KvXmlIArchive::popNode(const KvXmlNodeHandle& previous)
{
    m_node = KvPugiNodeOf(previous).internal_object();
    m_current = previous;
}

// A name goes before an index; with neither, the value is the current node itself and its own Mark
// is returned without moving.
KvXmlIArchive::Mark KvXmlIArchive::locate_(const std::string& name, int index)
{
    if (!name.empty())
        return enter(name.c_str());
    if (index < 0)
        return Mark(m_node);
    return enter(index);
}

// Counted once and kept in the cursor, where element_ also uses it to refuse an index past the end
// at once.
int KvXmlIArchive::childCount()
{
    if (!m_node)
        return 0;
    ListCursor& cursor = cursor_();
    if (cursor.count < 0)
        cursor.count = KvPugiCountElements(pugi::xml_node(m_node));
    return cursor.count;
}

// Frees what is below the child but keeps the child element, so the indexes and the count of the
// list still hold.
void KvXmlIArchive::releaseChild(int index)
{
    // A written document stays whole: a warning's offset is found from its text.
    if (!m_written)
        pugi::xml_node(element_(index)).remove_children();
}

void KvXmlIArchive::releaseCurrent()
{
    if (!m_node || m_written)
        return;
    // The positions kept in lists of what goes would outlive their nodes.
    m_cursors.clear();
    // The element itself and its attributes stay, so m_node remains valid and enterNext can go on
    // from it.
    pugi::xml_node(m_node).remove_children();
}

bool KvXmlIArchive::existsNode(const std::string& name)
{
    return static_cast<bool>(KvPugiFirstElement(pugi::xml_node(m_node), name.c_str()));
}

// An index out of range gives an empty name, as pugixml does for a null node.
std::string KvXmlIArchive::childName(int index) { return pugi::xml_node(element_(index)).name(); }

const char* KvXmlIArchive::childValue(int index)
{
    return KvPugiNodeValue(pugi::xml_node(element_(index)));
}

// A missing child or attribute gives an empty text, so it cannot be told from an attribute that is
// empty; attributeOf can tell them apart.
const char* KvXmlIArchive::childAttribute(int index, const std::string& name)
{
    return pugi::xml_node(element_(index)).attribute(name.c_str()).value();
}
