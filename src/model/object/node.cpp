#include "model/object/node.h"

#include <unordered_map>

KvNode::KvNode(const KvNode& other) : KvObject(other), m_value(other.m_value) {}

KvNode& KvNode::operator=(const KvNode& other)
{
    KvObject::operator=(other);
    m_value = other.m_value;
    return *this;
}

void KvNode::addTo(KvNode* node, KvNodeOffset offset)
{
    m_owner = node->m_owner;
    switch (offset) {
    case KvNodeOffset::ctop:
    case KvNodeOffset::cbtm:
        m_parent = node;
        if (offset == KvNodeOffset::ctop && node->m_first)
            addTo(node->m_first, KvNodeOffset::prev);
        else if (offset == KvNodeOffset::cbtm && node->m_last)
            addTo(node->m_last, KvNodeOffset::next);
        else
            node->m_first = node->m_last = this;
        break;
    case KvNodeOffset::next:
        m_parent = node->m_parent;
        m_prev = node;
        m_next = node->m_next;
        if (m_next)
            m_next->m_prev = this;
        node->m_next = this;
        if (m_parent && m_parent->m_last == node)
            m_parent->m_last = this;
        break;
    case KvNodeOffset::prev:
        m_parent = node->m_parent;
        m_next = node;
        m_prev = node->m_prev;
        if (m_prev)
            m_prev->m_next = this;
        node->m_prev = this;
        if (m_parent && m_parent->m_first == node)
            m_parent->m_first = this;
        break;
    }
}

void KvNode::remove()
{
    if (m_parent) {
        if (m_parent->m_first == this)
            m_parent->m_first = m_next;
        if (m_parent->m_last == this)
            m_parent->m_last = m_prev;
    }
    m_parent = nullptr;
    if (m_prev)
        m_prev->m_next = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    m_prev = nullptr;
    m_next = nullptr;
}

void KvNode::del()
{
    for (KvNode* child = m_last; child;) {
        KvNode* before = child->m_prev;
        child->del();
        child = before;
    }
    remove();
    delete this;
}

void KvNode::moveTo(KvNode* node, KvNodeOffset offset)
{
    remove();
    addTo(node, offset);
}

void KvNode::copyTo(KvNode* node, KvNodeOffset offset, bool deep)
{
    if (deep && isInSubtreeOf_(node, this)) {
        copyFromSnapshot_(node, offset);
        return;
    }
    KvNode* copy = onCopied(this);
    copy->addTo(node, offset);
    if (!deep)
        return;
    for (KvNode* child = m_first; child; child = child->m_next)
        child->copyTo(copy, KvNodeOffset::cbtm, true);
}

bool KvNode::isInSubtreeOf_(const KvNode* node, const KvNode* root)
{
    for (; node; node = node->m_parent) {
        if (node == root)
            return true;
    }
    return false;
}

void KvNode::copyFromSnapshot_(KvNode* node, KvNodeOffset offset)
{
    // A deep copy into this node's own subtree would meet its fresh copies on the walk: the
    // nodes to copy are taken first, then copied in the same order and to the same places.
    std::vector<KvNode*> sources;
    makeArray(&sources);
    std::unordered_map<const KvNode*, KvNode*> copies;
    KvNode* copy = onCopied(this);
    copy->addTo(node, offset);
    copies.emplace(this, copy);
    for (size_t i = 1; i < sources.size(); ++i) {
        KvNode* source = sources[i];
        KvNode* made = source->onCopied(source);
        made->addTo(copies.at(source->m_parent), KvNodeOffset::cbtm);
        copies.emplace(source, made);
    }
}

KvNode* KvNode::prevNode(bool deep) const
{
    if (!deep)
        return m_prev;
    if (!m_prev)
        return m_parent;
    KvNode* node = m_prev;
    while (node->m_last)
        node = node->m_last;
    return node;
}

KvNode* KvNode::nextNode(bool deep) const
{
    if (!deep)
        return m_next;
    if (m_first)
        return m_first;
    for (const KvNode* node = this; node; node = node->m_parent) {
        if (node->m_next)
            return node->m_next;
    }
    return nullptr;
}

KvNode* KvNode::endNode() const
{
    const KvNode* node = this;
    while (node->m_last)
        node = node->m_last;
    return const_cast<KvNode*>(node);
}

KvNode* KvNode::find(const std::string& name)
{
    for (KvNode* node = this; node; node = node->m_next) {
        if (node->name() == name)
            return node;
        if (node->m_first) {
            if (KvNode* found = node->m_first->find(name))
                return found;
        }
    }
    return nullptr;
}

KvNode* KvNode::onCopied(const KvNode* source) { return new KvNode(*source); }

void KvNode::apply_(ApplyFn fn, int flags, void* arg)
{
    // Siblings in a loop rather than by recursion: long sibling chains stay off the stack.
    for (KvNode* node = this; node;) {
        (node->*fn)(arg);
        if (!(flags & kSkipChildren) && node->m_first)
            node->m_first->apply_(fn, flags, arg);
        if (flags & kSkipSiblings)
            break;
        node = node->m_next;
    }
}

void KvNode::apply_to_(KvNode* node, ApplyToFn fn, int flags, void* arg)
{
    for (KvNode* target = node;;) {
        (this->*fn)(target, arg);
        if (!target)
            break;
        if (!(flags & kSkipChildren) && target->m_first)
            apply_to_(target->m_first, fn, flags, arg);
        if ((flags & kSkipSiblings) || !target->m_next)
            break;
        target = target->m_next;
    }
}

std::vector<KvNode*>* KvNode::makeArray(std::vector<KvNode*>* out) const
{
    std::vector<KvNode*>* result = out ? out : new std::vector<KvNode*>;
    result->push_back(const_cast<KvNode*>(this));
    for (KvNode* child = m_first; child; child = child->m_next)
        child->makeArray(result);
    return result;
}
