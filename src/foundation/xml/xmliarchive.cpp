#include "foundation/xml/xmliarchive.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/xml/pugixmlinterface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {
// A held content parsed on request, in a document of its own whose text it keeps.
struct HeldParse {
    std::unique_ptr<char[]> text;
    pugi::xml_document doc;
    const KvPugiXmlDocument::HeldContent* from = nullptr;
};
} // namespace

// Found by the content they were parsed from and by their documents, in constant time:
// a file may hold any number of them.
struct KvXmlIArchive::HeldParses {
    std::vector<std::unique_ptr<HeldParse>> parses;
    std::unordered_map<const KvPugiXmlDocument::HeldContent*, HeldParse*> byContent;
    std::unordered_map<const pugi::xml_node_struct*, HeldParse*> byDocument;

    const HeldParse* ofNode(pugi::xml_node_struct* node) const
    {
        if (parses.empty())
            return nullptr;
        const auto found = byDocument.find(pugi::xml_node(node).root().internal_object());
        return found != byDocument.end() ? found->second : nullptr;
    }
};

KvXmlIArchive::KvXmlIArchive() = default;
KvXmlIArchive::~KvXmlIArchive() = default;

bool KvXmlIArchive::loadFromFile(const std::string& path, const char* holdAside)
{
    m_path = path;
    if (!KvFile::isReadable(path)) {
        KvLog(ERR, "Unreadable file:%s", path.c_str());
        return false;
    }
    m_cursors.clear();
    m_root = KvXmlNodeHandle();
    m_current = KvXmlNodeHandle();
    m_node = nullptr;
    m_heldParses.reset();
    if (!holdAside || !*holdAside)
        return KvLoadXMLDocumentLogged_(path, m_doc, " ");
    auto* doc = new KvPugiXmlDocument();
    m_doc = KvXmlDocumentHandle(doc);
    doc->holdAside(holdAside);
    KvXmlDocumentParseResult result;
    try {
        doc->Load(path, &result);
    } catch (...) {
        result.ok = false;
    }
    if (result.ok)
        return true;
    KvLogXmlLoadFailure_(path, result, m_doc, " ");
    return false;
}

bool KvXmlIArchive::heldContent(const char** begin, const char** end) const
{
    const auto* doc = static_cast<const KvPugiXmlDocument*>(m_doc.get());
    const KvPugiXmlDocument::HeldContent* held = doc ? doc->heldContentOf(m_node) : nullptr;
    if (!held)
        return false;
    *begin = held->begin;
    *end = held->end;
    return true;
}

void KvXmlIArchive::parseHeldContent()
{
    const auto* doc = static_cast<const KvPugiXmlDocument*>(m_doc.get());
    const KvPugiXmlDocument::HeldContent* held = doc ? doc->heldContentOf(m_node) : nullptr;
    if (!held)
        return;
    if (!m_heldParses)
        m_heldParses = std::make_unique<HeldParses>();
    if (const auto found = m_heldParses->byContent.find(held);
        found != m_heldParses->byContent.end()) {
        m_node = found->second->doc.internal_object();
        return;
    }
    auto parse = std::make_unique<HeldParse>();
    const size_t size = size_t(held->end - held->begin);
    parse->text.reset(new char[size + 1]);
    std::memcpy(parse->text.get(), held->begin, size);
    parse->text[size] = 0;
    parse->from = held;
    // Parsed in place: the nodes' offsets are then offsets in the content.
    const pugi::xml_parse_result parsed =
        parse->doc.load_buffer_inplace(parse->text.get(), size + 1,
                                       pugi::parse_default | pugi::parse_fragment,
                                       pugi::encoding_utf8);
    if (!parsed) {
        KvXmlDocumentParseResult whole;
        doc->parsesWhole(&whole);
        KvLogXmlLoadFailure_(m_path, whole, m_doc, " ");
        throw KvXmlHeldContentError{};
    }
    m_node = parse->doc.internal_object();
    m_heldParses->byContent.emplace(held, parse.get());
    m_heldParses->byDocument.emplace(parse->doc.internal_object(), parse.get());
    m_heldParses->parses.push_back(std::move(parse));
}

int KvXmlIArchive::heldContentsParsed() const
{
    return m_heldParses ? static_cast<int>(m_heldParses->parses.size()) : 0;
}

std::string KvXmlIArchive::pathOf_(pugi::xml_node_struct* node) const
{
    const pugi::xml_node n(node);
    if (const HeldParse* parse = m_heldParses ? m_heldParses->ofNode(node) : nullptr)
        return pugi::xml_node(parse->from->element).path('/') +
               (node == parse->doc.internal_object() ? std::string() : n.path('/'));
    return n.path('/');
}

long KvXmlIArchive::offsetOf_(pugi::xml_node_struct* node) const
{
    const pugi::xml_node n(node);
    const auto* doc = static_cast<const KvPugiXmlDocument*>(m_doc.get());
    if (const HeldParse* parse = m_heldParses ? m_heldParses->ofNode(node) : nullptr) {
        if (node == parse->doc.internal_object())
            return doc->fileOffset(pugi::xml_node(parse->from->element));
        const long at = static_cast<long>(n.offset_debug());
        return at < 0 ? at : at + parse->from->offset;
    }
    return doc ? doc->fileOffset(n) : static_cast<long>(n.offset_debug());
}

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
        if (KvPugiSameName(n, name))
            return a ? a.value() : nullptr;
        if (!*n && !a)
            return nullptr;
    }
}
} // namespace

void KvXmlIArchive::logMissing_(const char* name, int index, bool asAttr)
{
    if (!logReadFailures)
        return;
    const std::string path = pathOf_(m_node);
    const long offset = offsetOf_(m_node);
    if (!asAttr && !*name)
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s, offset:%ld index:%d asAttr:%d",
              m_path.c_str(), path.c_str(), offset, index, 0);
    else
        KvLog(WRN, "Failed to read xml node. file:%s tagpath:%s offset:%ld name:%s asAttr:%d",
              m_path.c_str(), path.c_str(), offset, name, asAttr ? 1 : 0);
}

const char* KvXmlIArchive::text_(const char* name, int index, bool asAttr)
{
    const pugi::xml_node current(m_node);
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
    const char first = name[0];
    for (int i = 0; i < count && i < 32; ++i)
        if (names[i][0] == first && !(seen & (1u << i)) && KvPugiSameName(name + 1, names[i] + 1))
            return i;
    return -1;
}
} // namespace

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

const char* KvXmlIArchive::attributeOf(const Mark& element, const char* name)
{
    return firstAttribute(pugi::xml_node(element.m_node), name);
}

KvXmlIArchive::NumberScope::NumberScope(KvXmlIArchive& ar)
    : m_ar(ar), m_previous(ar.m_pointIsDot)
{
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

KvXmlIArchive::ListCursor& KvXmlIArchive::cursor_()
{
    // Most recent last; a hit moves to the end, so the lists still being read stay.
    for (size_t i = m_cursors.size(); i-- > 0;) {
        if (m_cursors[i].parent == m_node) {
            if (i + 1 != m_cursors.size())
                std::rotate(m_cursors.begin() + static_cast<std::ptrdiff_t>(i),
                            m_cursors.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            m_cursors.end());
            return m_cursors.back();
        }
    }
    constexpr size_t kOpenLists = 16;
    if (m_cursors.size() >= kOpenLists)
        m_cursors.erase(m_cursors.begin());
    m_cursors.push_back(ListCursor{m_node, nullptr, -1, -1});
    return m_cursors.back();
}

pugi::xml_node_struct* KvXmlIArchive::element_(int index)
{
    if (index < 0 || !m_node)
        return nullptr;
    ListCursor& cursor = cursor_();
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
    if (!node)
        return nullptr;
    cursor.child = node.internal_object();
    cursor.index = at;
    return cursor.child;
}

void KvXmlIArchive::convert(const char* t, int* v) const { *v = dnlib::KvClampedInt(t); }

void KvXmlIArchive::convert(const char* t, float* v) const
{
    *v = m_pointIsDot < 0 ? dnlib::KvClampedFloat(t) : dnlib::KvClampedFloat(t, m_pointIsDot != 0);
}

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

bool KvXmlIArchive::load(const KvNvp<std::string*>& nvp)
{
    return loadConverted(*this, nvp, [](const char* t, std::string*& v) {
        if (v)
            *v = t;
    });
}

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
    KvXmlNodeHandle previous = currentNode();
    return enter(name.c_str()) ? previous : KvXmlNodeHandle();
}

KvXmlNodeHandle KvXmlIArchive::pushNode(int index)
{
    KvXmlNodeHandle previous = currentNode();
    return enter(index) ? previous : KvXmlNodeHandle();
}

void KvXmlIArchive::popNode(const KvXmlNodeHandle& previous)
{
    m_node = KvPugiNodeOf(previous).internal_object();
    m_current = previous;
}

KvXmlIArchive::Mark KvXmlIArchive::locate_(const std::string& name, int index)
{
    if (!name.empty())
        return enter(name.c_str());
    if (index < 0)
        return Mark(m_node);
    return enter(index);
}

int KvXmlIArchive::childCount()
{
    if (!m_node)
        return 0;
    ListCursor& cursor = cursor_();
    if (cursor.count < 0)
        cursor.count = KvPugiCountElements(pugi::xml_node(m_node));
    return cursor.count;
}

void KvXmlIArchive::releaseChild(int index)
{
    pugi::xml_node(element_(index)).remove_children();
}

bool KvXmlIArchive::existsNode(const std::string& name)
{
    return static_cast<bool>(KvPugiFirstElement(pugi::xml_node(m_node), name.c_str()));
}

std::string KvXmlIArchive::childName(int index) { return pugi::xml_node(element_(index)).name(); }

const char* KvXmlIArchive::childValue(int index)
{
    return KvPugiNodeValue(pugi::xml_node(element_(index)));
}

const char* KvXmlIArchive::childAttribute(int index, const std::string& name)
{
    return pugi::xml_node(element_(index)).attribute(name.c_str()).value();
}
