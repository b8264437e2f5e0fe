/*
 * Checks how KvNode links, moves, deletes, copies and walks a tree, with nodes that report their
 * names when visited or destroyed. All tests but the first build the same seven-node tree, drawn
 * further down, and compare lists of names against it. Linking a node hands it the owner of the
 * node it is placed by, and del() destroys a node with everything below it, so deleting the root
 * at the end of a test also frees the copies made inside the tree. Walks and arrays run in
 * pre-order: a node, then its children, then its later siblings.
 */
#include "model/object/node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Shared by all Named nodes and filled whenever one dies, including those of earlier tests, so a
// test has to clear it before the step it watches.
std::vector<std::string> g_destroyed;

// A node that can be told apart by name. onCopied() makes copies keep this subclass, and the two
// visit methods are the callbacks for the apply tests.
struct Named : KvNode {
    explicit Named(const std::string& n) { setName(n); }
    Named(const Named&) = default;
    ~Named() override { g_destroyed.push_back(name()); }
    KvNode* onCopied(const KvNode* source) override
    {
        // Builds from source and not from this. The cast is valid only as long as the source is
        // itself a Named.
        return new Named(*static_cast<const Named*>(source));
    }
    void visit(void* arg) { static_cast<std::vector<std::string>*>(arg)->push_back(name()); }
    void visitOther(KvNode* other, void* arg)
    {
        static_cast<std::vector<std::string>*>(arg)->push_back(name() + ">" + other->name());
    }
};

// Appends at the end, so the order of the calls is the order of the siblings.
Named* child(KvNode* parent, const std::string& name)
{
    auto* n = new Named(name);
    n->addToCbtm(parent);
    return n;
}

std::vector<std::string> childNames(const KvNode* parent)
{
    std::vector<std::string> names;
    for (KvNode* c = parent->firstChild(); c; c = c->nextSibling())
        names.push_back(c->name());
    return names;
}

// R
// +- A
// |  +- A1
// |  +- A2
// |     +- A2a
// +- B
// +- C
struct Tree {
    // The nodes refer to the model as their owner. It outlives them because the destructor's body
    // deletes the tree before the members are destroyed.
    KvObject model;
    Named* root = new Named("R");
    Named *a, *a1, *a2, *a2a, *b, *c;
    Tree()
    {
        // Comes before the children are added, because each of them takes over the owner while
        // being linked.
        root->setOwner(&model);
        a = child(root, "A");
        a1 = child(a, "A1");
        a2 = child(a, "A2");
        a2a = child(a2, "A2a");
        b = child(root, "B");
        c = child(root, "C");
    }
    ~Tree() { root->del(); }
};

std::vector<std::string> names(const std::vector<KvNode*>& nodes)
{
    std::vector<std::string> out;
    for (KvNode* n : nodes)
        out.push_back(n->name());
    return out;
}
} // namespace

TEST(NodePlacing, ChildrenAndSiblings)
{
    KvObject model;
    auto parent = std::make_unique<KvNode>();
    parent->setOwner(&model);
    auto* x = new Named("x");
    x->addTo(parent.get(), KvNodeOffset::ctop);
    EXPECT_EQ(parent->firstChild(), x);
    EXPECT_EQ(parent->lastChild(), x);
    EXPECT_EQ(x->parent(), parent.get());
    EXPECT_EQ(x->owner(), &model);

    auto* top = new Named("top");
    top->addToCtop(parent.get());
    auto* bottom = new Named("bottom");
    bottom->addToCbtm(parent.get());
    // Placing a node after the last child or before the first one must also move the parent's end
    // pointers, which the firstChild() and lastChild() checks below confirm.
    auto* afterLast = new Named("afterLast");
    afterLast->addToNext(bottom);
    auto* beforeFirst = new Named("beforeFirst");
    beforeFirst->addToPrev(top);
    auto* middle = new Named("middle");
    middle->addToNext(x);
    EXPECT_EQ(childNames(parent.get()),
              (std::vector<std::string>{"beforeFirst", "top", "x", "middle", "bottom",
                                        "afterLast"}));
    EXPECT_EQ(parent->firstChild(), beforeFirst);
    EXPECT_EQ(parent->lastChild(), afterLast);
    EXPECT_EQ(middle->prevSibling(), x);
    EXPECT_EQ(middle->parent(), parent.get());
    EXPECT_EQ(afterLast->owner(), &model);

    auto* ignored = new Named("ignored");
    ignored->addTo(x, static_cast<KvNodeOffset>(7)); // links nothing, takes the owner
    EXPECT_EQ(ignored->parent(), nullptr);
    EXPECT_EQ(x->firstChild(), nullptr);
    EXPECT_EQ(ignored->owner(), &model);
    // It was never linked, so no del() on the tree would reach it.
    delete ignored;

    // The last child is fetched again in every round, because del() destroys the node and takes it
    // out of the list.
    for (KvNode* c = parent->lastChild(); c; c = parent->lastChild())
        c->del();
}

TEST(NodePlacing, RemoveAndMove)
{
    Tree t;
    t.a2a->remove();
    EXPECT_EQ(t.a2->firstChild(), nullptr);
    EXPECT_EQ(t.a2->lastChild(), nullptr);
    EXPECT_EQ(t.a2a->parent(), nullptr);
    // Removing a node clears its links but leaves its owner in place.
    EXPECT_EQ(t.a2a->owner(), &t.model);
    t.a2a->addToCbtm(t.a2);

    t.a->remove(); // takes its subtree along
    EXPECT_EQ(childNames(t.root), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(t.b->prevSibling(), nullptr);
    EXPECT_EQ(t.a->nextSibling(), nullptr);
    EXPECT_EQ(childNames(t.a), (std::vector<std::string>{"A1", "A2"}));
    t.a->addToNext(t.c);
    EXPECT_EQ(t.root->lastChild(), t.a);

    // A move takes the node out of its old list first: the root goes from B, C, A to C, A while B
    // becomes the first child of A2.
    t.b->moveToCtop(t.a2);
    EXPECT_EQ(childNames(t.root), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(childNames(t.a2), (std::vector<std::string>{"B", "A2a"}));
    t.c->moveToPrev(t.a1);
    EXPECT_EQ(childNames(t.a), (std::vector<std::string>{"C", "A1", "A2"}));
    EXPECT_EQ(t.root->firstChild(), t.a);
}

TEST(NodeDelete, DestroysTheSubtreeChildrenLastToFirst)
{
    Tree t;
    g_destroyed.clear();
    t.a->del();
    // A's last child A2 is handled first, but its own child A2a dies before it; then come A1 and
    // finally A.
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"A2a", "A2", "A1", "A"}));
    EXPECT_EQ(childNames(t.root), (std::vector<std::string>{"B", "C"}));
}

TEST(NodeCopy, DeepCopyBecomesTheLastChildWithNewIdentities)
{
    Tree t;
    t.a1->tags().insert("arm");
    t.a->setNodeValue(9);
    // The last argument asks for a deep copy; with false, only the node itself is copied.
    t.a->copyTo(t.c, KvNodeOffset::cbtm, true);
    KvNode* copy = t.c->lastChild();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(dynamic_cast<Named*>(copy), nullptr); // the subclass made its own copy
    EXPECT_EQ(copy->name(), "A");
    EXPECT_EQ(copy->nodeValue(), 9);
    EXPECT_EQ(copy->owner(), &t.model);
    EXPECT_EQ(childNames(copy), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_TRUE(copy->firstChild()->hasTag("arm"));
    EXPECT_EQ(childNames(copy->lastChild()), std::vector<std::string>{"A2a"});
    std::vector<KvNode*> original, copied;
    t.a->makeArray(&original);
    copy->makeArray(&copied);
    ASSERT_EQ(original.size(), copied.size());
    // Both arrays are in pre-order, so equal indexes hold a node and its copy. Each copy needs its
    // own address and serial number and starts dirty.
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_NE(original[i], copied[i]);
        EXPECT_NE(original[i]->serialNumber(), copied[i]->serialNumber());
        EXPECT_TRUE(copied[i]->isDirty());
    }
    // The source is unchanged.
    EXPECT_EQ(childNames(t.a), (std::vector<std::string>{"A1", "A2"}));

    t.b->copyToPrev(t.b, false);
    EXPECT_EQ(childNames(t.root), (std::vector<std::string>{"A", "B", "B", "C"}));
}

TEST(NodeCopy, DeepCopyIntoItsOwnSubtreeEnds)
{
    Tree t;
    // The target is the source itself. A copy that read the child list while adding to it would
    // meet its own result and never end.
    t.a->copyTo(t.a, KvNodeOffset::cbtm, true);
    EXPECT_EQ(childNames(t.a), (std::vector<std::string>{"A1", "A2", "A"}));
    EXPECT_EQ(childNames(t.a->lastChild()), (std::vector<std::string>{"A1", "A2"}));
    t.a->copyTo(t.a2a, KvNodeOffset::ctop, true);
    EXPECT_EQ(childNames(t.a2a), std::vector<std::string>{"A"});
    // The copy is of the subtree as it was before the copy went into it.
    KvNode* copy = t.a2a->firstChild();
    EXPECT_EQ(childNames(copy), (std::vector<std::string>{"A1", "A2", "A"}));
    // The path leads from the copied A1 to its sibling A2 and down to A2a. That A2a is empty
    // although the original A2a now holds the copy.
    EXPECT_EQ(childNames(copy->firstChild()->nextSibling()->firstChild()),
              std::vector<std::string>{});
}

TEST(NodeWalk, PreOrderBothWays)
{
    Tree t;
    std::vector<std::string> forward;
    for (KvNode* n = t.root; n; n = n->nextNode(true))
        forward.push_back(n->name());
    const std::vector<std::string> preOrder{"R", "A", "A1", "A2", "A2a", "B", "C"};
    EXPECT_EQ(forward, preOrder);

    std::vector<std::string> backward;
    for (KvNode* n = t.root->endNode(); n; n = n->prevNode(true))
        backward.push_back(n->name());
    EXPECT_EQ(backward, std::vector<std::string>(preOrder.rbegin(), preOrder.rend()));

    EXPECT_EQ(t.a->prevNode(true), t.root);
    // Going back from B does not stop at its sibling A but at the last node of A's subtree, the
    // exact reverse of the forward step.
    EXPECT_EQ(t.b->prevNode(true), t.a2a);
    EXPECT_EQ(t.a2a->nextNode(true), t.b);
    EXPECT_EQ(t.c->nextNode(true), nullptr);
    EXPECT_EQ(t.a->nextNode(false), t.b);
    EXPECT_EQ(t.b->prevNode(false), t.a);
    // Without descending, the step stays among siblings, so a first child gives null and not its
    // parent.
    EXPECT_EQ(t.a1->prevNode(false), nullptr);
    EXPECT_EQ(t.a->endNode(), t.a2a);
    EXPECT_EQ(t.c->endNode(), t.c);
}

TEST(NodeWalk, FindLooksAtLaterSiblingsButNeverBackOrUp)
{
    Tree t;
    EXPECT_EQ(t.root->find("A2a"), t.a2a);
    EXPECT_EQ(t.root->find("R"), t.root);
    // The search covers the node, its subtree and the later siblings of the node, but it does not
    // climb to A to reach A's siblings.
    EXPECT_EQ(t.a1->find("C"), nullptr); // C follows A, not A1
    EXPECT_EQ(t.a->find("C"), t.c);
    EXPECT_EQ(t.a->find("A2a"), t.a2a);
    EXPECT_EQ(t.b->find("A"), nullptr);
    EXPECT_EQ(t.b->find("R"), nullptr);
    EXPECT_EQ(t.root->find("a2a"), nullptr);
}

TEST(NodeWalk, MakeArrayHoldsTheSubtreeOnly)
{
    Tree t;
    // Without an argument makeArray() allocates the vector and the caller must delete it; with one
    // it appends, keeps what was there and returns the same pointer.
    std::unique_ptr<std::vector<KvNode*>> made(t.a->makeArray());
    EXPECT_EQ(names(*made), (std::vector<std::string>{"A", "A1", "A2", "A2a"}));
    std::vector<KvNode*> out{t.root};
    EXPECT_EQ(t.c->makeArray(&out), &out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"R", "C"}));
}

TEST(NodeWalk, ApplyFlags)
{
    Tree t;
    struct Case {
        int flags;
        std::vector<std::string> fromA;
    };
    // The flags hold at every level, not just at the start. With kSkipSiblings the walk goes from
    // A to A1 and ends, because A2 is a sibling of A1.
    const Case cases[] = {
        {0, {"A", "A1", "A2", "A2a", "B", "C"}},
        {KvNode::kSkipChildren, {"A", "B", "C"}},
        {KvNode::kSkipSiblings, {"A", "A1"}},
        {KvNode::kSkipChildren | KvNode::kSkipSiblings, {"A"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> seen;
        // Converting the method pointer to the base class is valid only because every node reached
        // is a Named.
        t.a->apply_(static_cast<KvNode::ApplyFn>(&Named::visit), c.flags, &seen);
        EXPECT_EQ(seen, c.fromA) << c.flags;

        std::vector<std::string> pairs, expected;
        // The method runs on B while the walk starts at A, so each entry reads "B>" and the
        // visited name.
        t.b->apply_to_(t.a, static_cast<KvNode::ApplyToFn>(&Named::visitOther), c.flags, &pairs);
        for (const std::string& n : c.fromA)
            expected.push_back("B>" + n);
        EXPECT_EQ(pairs, expected) << c.flags;
    }
}
