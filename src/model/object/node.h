#pragma once
// A KvObject that is also a node of an intrusive tree: links to its owner, parent, siblings
// and first and last child, with placing, moving, copying, walking and searching relative to
// other nodes. Nodes live on the heap: del() destroys a node with its subtree.

#include "model/object/object.h"

#include <cstdint>
#include <string>
#include <vector>

// Where a node goes relative to a reference node.
enum class KvNodeOffset : int {
    prev = 0, // just before it, under the same parent
    next = 1, // just after it
    ctop = 2, // as its first child
    cbtm = 3, // as its last child
};

class KvNode : public KvObject {
public:
    using ApplyFn = void (KvNode::*)(void*);
    using ApplyToFn = void (KvNode::*)(KvNode*, void*);
    // Flags of apply_ and apply_to_.
    static constexpr int kSkipChildren = 1;
    static constexpr int kSkipSiblings = 2;

    KvNode() = default;
    // Copies the object part and the value; the copy is unlinked.
    KvNode(const KvNode& other);
    KvNode& operator=(const KvNode& other);
    ~KvNode() override = default;

    // Expects this node unlinked; takes node's owner for any offset.
    virtual void addTo(KvNode* node, KvNodeOffset offset);
    virtual void addToPrev(KvNode* node) { addTo(node, KvNodeOffset::prev); }
    virtual void addToNext(KvNode* node) { addTo(node, KvNodeOffset::next); }
    virtual void addToCtop(KvNode* node) { addTo(node, KvNodeOffset::ctop); }
    virtual void addToCbtm(KvNode* node) { addTo(node, KvNodeOffset::cbtm); }
    // Unlinks the node; its owner and its subtree stay with it.
    virtual void remove();
    // Deletes the children last to first, unlinks the node and destroys it.
    virtual void del();
    virtual void moveTo(KvNode* node, KvNodeOffset offset);
    virtual void moveToPrev(KvNode* node) { moveTo(node, KvNodeOffset::prev); }
    virtual void moveToNext(KvNode* node) { moveTo(node, KvNodeOffset::next); }
    virtual void moveToCtop(KvNode* node) { moveTo(node, KvNodeOffset::ctop); }
    virtual void moveToCbtm(KvNode* node) { moveTo(node, KvNodeOffset::cbtm); }
    // Places a copy made by onCopied; deep copies the subtree too, in the same order.
    virtual void copyTo(KvNode* node, KvNodeOffset offset, bool deep);
    virtual void copyToPrev(KvNode* node, bool deep) { copyTo(node, KvNodeOffset::prev, deep); }
    virtual void copyToNext(KvNode* node, bool deep) { copyTo(node, KvNodeOffset::next, deep); }
    virtual void copyToCtop(KvNode* node, bool deep) { copyTo(node, KvNodeOffset::ctop, deep); }
    virtual void copyToCbtm(KvNode* node, bool deep) { copyTo(node, KvNodeOffset::cbtm, deep); }
    // Siblings, or with deep the neighbours in a pre-order walk of the whole tree.
    virtual KvNode* prevNode(bool deep) const;
    virtual KvNode* nextNode(bool deep) const;
    // The deepest node along the last-child links.
    virtual KvNode* endNode() const;
    // Pre-order over this node, its descendants, then its following siblings and theirs.
    virtual KvNode* find(const std::string& name);
    // The unlinked copy that copyTo places; subclasses return a copy of their own class.
    virtual KvNode* onCopied(const KvNode* source);
    // Calls fn on this node, then (flag permitting) on the first child's and the next
    // sibling's trees.
    virtual void apply_(ApplyFn fn, int flags, void* arg);
    // Calls this node's fn with each node of node's tree, walked as apply_ walks.
    virtual void apply_to_(KvNode* node, ApplyToFn fn, int flags, void* arg);

    // Appends this node and its descendants in pre-order; a new vector, owned by the caller,
    // when out is null.
    std::vector<KvNode*>* makeArray(std::vector<KvNode*>* out = nullptr) const;

    KvObject* owner() const { return m_owner; }
    void setOwner(KvObject* owner) { m_owner = owner; }
    KvNode* parent() const { return m_parent; }
    KvNode* prevSibling() const { return m_prev; }
    KvNode* nextSibling() const { return m_next; }
    KvNode* firstChild() const { return m_first; }
    KvNode* lastChild() const { return m_last; }
    int32_t nodeValue() const { return m_value; }
    void setNodeValue(int32_t value) { m_value = value; }

private:
    static bool isInSubtreeOf_(const KvNode* node, const KvNode* root);
    void copyFromSnapshot_(KvNode* node, KvNodeOffset offset);

    KvObject* m_owner = nullptr;
    KvNode* m_parent = nullptr;
    KvNode* m_prev = nullptr;
    KvNode* m_next = nullptr;
    KvNode* m_first = nullptr;
    KvNode* m_last = nullptr;
    int32_t m_value = 0;
};
