#pragma once
// Elements of a file that this editor does not read, kept as they were read, so that
// writing the file back does not lose them: settings that a newer editor added, and the
// parts of a record whose own code does not read every element of it.

#include "foundation/xml/xmlinterface.h"

#include <string>
#include <utility>
#include <vector>

class KvXmlIArchive;
class KvXmlOArchive;

// One element with its attributes, texts and child elements, or one text.
struct KvKeptXmlNode {
    bool isText = false;
    std::string name;
    std::string text;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<KvKeptXmlNode> children;

    bool operator==(const KvKeptXmlNode&) const = default;

    // Every walk over a kept tree (copy, write, merge, compare, destroy) recurses once per
    // level; deeper elements are not kept, so that a hostile file cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;
    // The levels of elements from element down (1 for one without child elements), counted
    // without recursion; the count stops a level past limit.
    static int depthOf(const KvXmlNodeHandle& element, int limit = kMaxDepth);
    // A copy of an element and everything below it; comments and instructions are left out.
    // The element must be no deeper than kMaxDepth (see depthOf).
    static KvKeptXmlNode capture(const KvXmlNodeHandle& element);
    // Appends a copy of this node to parent.
    void appendTo(const KvXmlNodeHandle& parent) const;
    // Adds to written, recursively, what this element held and written lacks: a child
    // whose name written has no child of is appended; a child whose name occurs once
    // here and once there is merged the same way. Repeated names (list entries) are
    // the writer's alone.
    void mergeInto(const KvXmlNodeHandle& written) const;
};

// The child elements of one record's element that the record does not read itself.
class KvKeptXml {
public:
    // Keeps a copy of every child element of the archive's current node whose name is not
    // among known; what was kept before is dropped. An element deeper than kMaxDepth is
    // left out with a warning.
    void keepUnknown(KvXmlIArchive& ar, const std::vector<std::string>& known);
    // Writes the kept elements as children of the archive's current node, in their order.
    void write(KvXmlOArchive& ar) const;

    bool empty() const { return nodes.empty(); }
    void clear() { nodes.clear(); }
    bool operator==(const KvKeptXml&) const = default;

    std::vector<KvKeptXmlNode> nodes;
};
