/*
 * Copies XML elements from an input archive into a plain tree and later writes that tree to an
 * output archive. keepUnknown measures each candidate with depthOf before capture copies it,
 * because capture, appendTo and mergeInto recurse once per level. mergeInto instead starts from an
 * element that is already written and fills in child elements missing there.
 */
#include "model/options/keptxml.h"

#include "foundation/log/log.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Visits direct children of every node type in document order, so visitors check the type
// themselves. An element without a child list gets no visit.
template <class Visit>
void forEachChild(const KvXmlNodeHandle& element, Visit visit)
{
    const KvXmlNodeListHandle list = element->GetChildNodes();
    if (!list)
        return;
    for (KvXmlNodeHandle child = list->GetFirst(); child; child = child->GetNextSibling())
        visit(child);
}

// How often each element name occurs among the children.
std::map<std::string, int> childNameCounts(const KvXmlNodeHandle& element)
{
    std::map<std::string, int> counts;
    forEachChild(element, [&](const KvXmlNodeHandle& child) {
        if (child->GetNodeType() == KvXmlNodeElement)
            ++counts[child->GetNodeName()];
    });
    return counts;
}

// The child list is used without a null check, so call this only after a child of that name has
// been counted, as mergeInto does.
KvXmlNodeHandle onlyChildNamed(const KvXmlNodeHandle& element, const std::string& name)
{
    return element->GetChildNodes()->Find(name);
}

} // namespace

// Keeps its own stack of pending nodes, so a deep input costs heap and not call stack. With limit
// 256, an element 300 levels deep answers 257 as soon as a node of that level is taken off the
// stack; callers can therefore test for "greater than limit" but not rely on the exact depth
// beyond it.
int KvKeptXmlNode::depthOf(const KvXmlNodeHandle& element, int limit)
{
    struct Level {
        KvXmlNodeHandle node;
        int depth;
    };
    std::vector<Level> pending{{element, 1}};
    int deepest = 0;
    while (!pending.empty()) {
        const Level level = std::move(pending.back());
        pending.pop_back();
        deepest = std::max(deepest, level.depth);
        if (deepest > limit)
            return deepest;
        forEachChild(level.node, [&](const KvXmlNodeHandle& child) {
            if (child->GetNodeType() == KvXmlNodeElement)
                pending.push_back({child, level.depth + 1});
        });
    }
    return deepest;
}

KvKeptXmlNode KvKeptXmlNode::capture(const KvXmlNodeHandle& element)
{
    KvKeptXmlNode node;
    node.name = element->GetNodeName();
    const KvXmlNodeListHandle attrs = element->GetAttributeNodes();
    if (attrs) {
        const int count = attrs->GetCount();
        for (int i = 0; i < count; ++i) {
            const KvXmlNodeHandle attr = attrs->GetItem(i);
            if (attr)
                node.attributes.emplace_back(attr->GetNodeName(), attr->GetNodeValue());
        }
    }
    forEachChild(element, [&](const KvXmlNodeHandle& child) {
        switch (child->GetNodeType()) {
        case KvXmlNodeElement:
            node.children.push_back(capture(child));
            break;
        // Both kinds become a plain text node, so a CDATA section can no longer be told from
        // ordinary text once captured.
        case KvXmlNodeText:
        case KvXmlNodeCData: {
            KvKeptXmlNode text;
            text.isText = true;
            text.text = child->GetNodeValue();
            node.children.push_back(std::move(text));
            break;
        }
        default:
            break;
        }
    });
    return node;
}

void KvKeptXmlNode::appendTo(const KvXmlNodeHandle& parent) const
{
    // A text has no element of its own: it is set as the value of the parent, and its name,
    // attributes and children are not used.
    if (isText) {
        parent->SetNodeValue(text);
        return;
    }
    const KvXmlNodeHandle element = parent->AddChild(name);
    if (!element)
        return;
    for (const auto& [key, value] : attributes)
        element->SetAttribute(key, value);
    for (const KvKeptXmlNode& child : children)
        child.appendTo(element);
}

// Attributes and direct texts of this node are not merged; those of the written element stand. A
// child that is appended whole does bring its own.
void KvKeptXmlNode::mergeInto(const KvXmlNodeHandle& written) const
{
    std::map<std::string, int> mine;
    for (const KvKeptXmlNode& child : children)
        if (!child.isText)
            ++mine[child.name];
    // Counted once, before anything is appended, so a name that was missing at the start counts as
    // missing for the whole loop. Two kept "a" children and none written: both are appended. Two
    // kept and one written: neither is, since the counts are not both 1.
    const std::map<std::string, int> theirs = childNameCounts(written);
    for (const KvKeptXmlNode& child : children) {
        if (child.isText)
            continue;
        const auto found = theirs.find(child.name);
        if (found == theirs.end())
            child.appendTo(written);
        else if (found->second == 1 && mine[child.name] == 1)
            child.mergeInto(onlyChildNamed(written, child.name));
    }
}

void KvKeptXml::keepUnknown(KvXmlIArchive& ar, const std::vector<std::string>& known)
{
    nodes.clear();
    forEachChild(ar.currentNode(), [&](const KvXmlNodeHandle& child) {
        if (child->GetNodeType() != KvXmlNodeElement)
            return;
        if (std::find(known.begin(), known.end(), child->GetNodeName()) != known.end())
            return;
        // Must come before capture, which recurses with no limit of its own.
        if (KvKeptXmlNode::depthOf(child) > KvKeptXmlNode::kMaxDepth) {
            KvLog(WRN, "The element %s nests too deeply to be kept; it is not written back.",
                  child->GetNodeName().c_str());
            return;
        }
        nodes.push_back(KvKeptXmlNode::capture(child));
    });
}

void KvKeptXml::write(KvXmlOArchive& ar) const
{
    const KvXmlNodeHandle current = KvXmlOArchive::pushNode_(ar, std::string());
    for (const KvKeptXmlNode& node : nodes)
        node.appendTo(current);
}
