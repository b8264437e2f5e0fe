/*
 * Holds the node tree of an effect and converts it to and from the flat node list of the file. The
 * tree owns its nodes through m_root, while m_nodes is a pre-order snapshot that updateNodeList
 * must refresh after a change. Saving numbers the nodes by position and writes parents as indices;
 * loading sorts by those indices, checks the parents and only then links nodes and hands them to
 * the tree. A failed load leaves no root, so the caller has to reset the model. The controller
 * functions add nodes under names that are free in the tree.
 */
#include "model/effect/effectmodel.h"

#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/effect/childelements.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"

#include <algorithm>

namespace {

// Bounds the search in freeName, which gives up with an empty name after this number.
constexpr int kMaxNameNumber = 32767;

// Root first, each node followed by its subtree; without recursion, so that a deep tree
// from a damaged file cannot exhaust the stack.
std::vector<KvEffectNode*> preOrder(KvEffectNode* root)
{
    std::vector<KvEffectNode*> nodes;
    // A null root gives an empty list; deleteTree_ and updateNodeList rely on that when the model
    // has no tree.
    for (KvNode* node = root; node;) {
        nodes.push_back(static_cast<KvEffectNode*>(node));
        if (node->firstChild()) {
            node = node->firstChild();
            continue;
        }
        // Climbs from a finished subtree to the nearest ancestor with a next sibling. For a root
        // with A (child A1) and B, the walk goes root, A, A1, climbs to A, moves on to B, then
        // climbs to the root and ends.
        while (node && node != root && !node->nextSibling())
            node = node->parent();
        // Stopping at the root, even if it had siblings, keeps the walk inside the given subtree.
        node = node && node != root ? node->nextSibling() : nullptr;
    }
    return nodes;
}

// Numbers the nodes by their position.
void renumber(const std::vector<KvEffectNode*>& nodes)
{
    // For a root, its emitter and that emitter's particle the indices become 0, 1, 2 and the
    // parent indices -1, 0, 1.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->arrayIndex = static_cast<int>(i);
    for (KvEffectNode* node : nodes) {
        const auto* parent = static_cast<const KvEffectNode*>(node->parent());
        node->parentIndex = parent ? parent->arrayIndex : -1;
    }
}

// The root of the subtree in which names must be unique.
KvNode* nameScope(KvEffectNode* parent)
{
    // A node without a parent is its own scope. Otherwise the scope is its owner, which loading
    // sets to the root, or the node itself if the owner is not a node.
    if (!parent->parent())
        return parent;
    auto* owner = dynamic_cast<KvNode*>(parent->owner());
    return owner ? owner : parent;
}

// The lowest free name of the prefix, or empty when all are taken.
std::string freeName(KvNode* scope, const char* prefix)
{
    // Numbers start at 1 and gaps are filled: with Particle_1 and Particle_3 taken, the result is
    // Particle_2.
    for (int n = 1; n <= kMaxNameNumber; ++n) {
        const std::string name = prefix + std::to_string(n);
        if (!scope->find(name))
            return name;
    }
    return std::string();
}

void saveInt(KvXmlOArchive& ar, const char* key, const int& value)
{
    ar.save(KvNvp<int>(key, &value));
}

} // namespace

// ---- nodes

void KvEffectNode::saveCommon_(KvXmlOArchive& ar, unsigned version) const
{
    // The indices are written as they stand, so the nodes must have been renumbered since the last
    // change to the tree, as KvEffectModel::save does.
    KvObject::save(ar, version);
    ar.save(KvNvp<std::string>("type", &type));
    saveInt(ar, "arrayIndex", arrayIndex);
    saveInt(ar, "parentIndex", parentIndex);
    ar.save(KvNvp<bool>("visible", &visible));
}

bool KvEffectNode::save(KvXmlOArchive& ar, unsigned version)
{
    // Saving overwrites the node's own name and type. TestNodeLoader builds no node for this type,
    // so an entry saved here is read back as a hole.
    setName("UnkownNode");
    type = "Unkown";
    saveCommon_(ar, version);
    return true;
}

bool KvEffectNode::load(KvXmlIArchive& ar, unsigned version)
{
    KvObject::load(ar, version);
    ar.load(KvNvp<int>("arrayIndex", &arrayIndex));
    ar.load(KvNvp<int>("parentIndex", &parentIndex));
    ar.load(KvNvp<bool>("visible", &visible));
    return true;
}

bool KvEffectRootPart::save(KvXmlOArchive& ar, unsigned version)
{
    // The root goes by this name whatever it was called before, and TestNodeLoader recognises it
    // by this type.
    setName("Root");
    type = "Root";
    saveCommon_(ar, version);
    return true;
}

KvEffectBehaviorPart::KvEffectBehaviorPart(const char* storedType, bool emitter)
    : m_storedType(storedType), m_behavior(std::make_unique<KvEffectBehavior>())
{
    m_behavior->blendType = 1;
    // The cast gives both branches of the conditional one common type, since the two factories are
    // of different classes.
    m_behavior->initializeAllModule(emitter
                                        ? static_cast<EffectFuncFactoryBase*>(
                                              EmitterFuncFactory::myInst)
                                        : ParticleFuncFactory::myInst);
}

KvEffectBehaviorPart::~KvEffectBehaviorPart() = default;

bool KvEffectBehaviorPart::save(KvXmlOArchive& ar, unsigned version)
{
    // The type goes out as the string given at construction, which must be one TestNodeLoader
    // knows.
    type = m_storedType;
    saveCommon_(ar, version);
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "behavior");
    m_behavior->save(ar, version);
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvEffectBehaviorPart::load(KvXmlIArchive& ar, unsigned version)
{
    KvObject::load(ar, version);
    std::string read = name();
    ar.load(KvNvp<std::string>("name", &read));
    setName(read);
    ar.load(KvNvp<int>("arrayIndex", &arrayIndex));
    ar.load(KvNvp<int>("parentIndex", &parentIndex));
    ar.load(KvNvp<bool>("visible", &visible));
    if (const KvXmlNodeHandle previous = ar.pushNode("myBehavior")) {
        m_behavior->load(ar, version);
        ar.popNode(previous);
    }
    return true;
}

bool compare_arrayIndex(const KvEffectNode* a, const KvEffectNode* b)
{
    // A strict comparison, as sorting needs; nodes with the same index count as equivalent.
    return a->arrayIndex < b->arrayIndex;
}

bool TestNodeLoader::load(KvXmlIArchive& ar, unsigned version)
{
    // The fields are read into locals first, because the type decides which class of node to
    // build.
    std::string type;
    std::string name;
    int arrayIndex = -1;
    int parentIndex = -1;
    ar.load(KvNvp<std::string>("type", &type));
    ar.load(KvNvp<std::string>("name", &name));
    ar.load(KvNvp<int>("arrayIndex", &arrayIndex));
    ar.load(KvNvp<int>("parentIndex", &parentIndex));
    if (type == "Root") {
        node = std::make_unique<KvEffectRootPart>();
    } else if (type == "Particle" || type == "Emmiter") {
        // The stored types must match these spellings exactly; any other string leaves node null.
        if (type == "Particle")
            node = std::make_unique<KvEffectParticlePart>();
        else
            node = std::make_unique<KvEffectEmitterPart>();
        // Without the element the behaviour keeps the modules and values its constructor gave it.
        if (const KvXmlNodeHandle previous = ar.pushNode("behavior")) {
            node->behavior()->load(ar, version);
            ar.popNode(previous);
        }
    }
    if (node) {
        node->type = type;
        node->setName(name);
        node->arrayIndex = arrayIndex;
        node->parentIndex = parentIndex;
    }
    // Recorded even when no node was built, so the caller can name the entry in a warning and keep
    // its place in the list.
    this->name = name;
    this->arrayIndex = arrayIndex;
    this->parentIndex = parentIndex;
    return true;
}

// ---- the model

KvEffectModel::KvEffectModel() { resetToDefault(); }

KvEffectModel::~KvEffectModel() { deleteTree_(); }

void KvEffectModel::deleteTree_()
{
    // Children before their parents; the links are not followed once deleting starts.
    std::vector<KvEffectNode*> nodes = preOrder(m_root);
    // In reverse pre-order a child comes before its parent: Root, A, A1, B is deleted as B, A1, A,
    // Root.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        delete *it;
    // Cleared so that a second call finds nothing to delete and no pointer to a deleted node stays
    // in the list.
    m_root = nullptr;
    m_nodes.clear();
}

void KvEffectModel::resetToDefault()
{
    // Follows m_root, so that pointer must already be null when the constructor gets here.
    deleteTree_();
    m_root = new KvEffectRootPart;
    auto* emitter = new KvEffectEmitterPart;
    // Attached before the particle is added, because nameScope looks at the emitter's parent to
    // choose where names must be unique.
    emitter->addTo(m_root, KvNodeOffset::ctop);
    emitter->setName("Emitter_1");
    KvEffectModelController::AddParticleNode(emitter);
    updateNodeList();
}

void KvEffectModel::updateNodeList()
{
    // Pointers taken from the old list stay valid only as long as their nodes do; the list itself
    // is replaced and the nodes' indices are rewritten.
    m_nodes = preOrder(m_root);
    renumber(m_nodes);
}

bool KvEffectModel::save(KvXmlOArchive& ar, unsigned version) const
{
    saveInt(ar, "lockRandSeed", lockRandSeed);
    ar.save(KvNvp<bool>("isLockRandSeed", &isLockRandSeed));
    saveInt(ar, "fps", fps);
    KvXmlOArchive::saveColor(ar, KvNvp<KvTColor<unsigned char>>("bgcolor", &bgcolor));
    saveInt(ar, "renderVersion", renderVersion);
    saveInt(ar, "layoutScaleX", layoutScaleX);
    saveInt(ar, "layoutScaleY", layoutScaleY);
    // Uses a list of its own because m_nodes may be older than the tree. The method is const, yet
    // the nodes it reaches get new indices and may get a new type or name.
    const std::vector<KvEffectNode*> nodes = preOrder(m_root);
    renumber(nodes);
    const KvXmlNodeHandle list = KvXmlOArchive::pushNode_(ar, "nodeList");
    for (KvEffectNode* node : nodes) {
        const KvXmlNodeHandle element = KvXmlOArchive::pushNode_(ar, "node");
        node->save(ar, version);
        KvXmlOArchive::popNode_(ar, element);
    }
    KvXmlOArchive::popNode_(ar, list);
    return true;
}

bool KvEffectModel::load(KvXmlIArchive& ar, unsigned version)
{
    return load(ar, version, nullptr);
}

bool KvEffectModel::load(KvXmlIArchive& ar, unsigned, std::string* error)
{
    // The old tree goes first, so after a failure the model has no root and an empty node list.
    // The root can also be null after success, when the file has no node list or no node of a
    // known type.
    deleteTree_();
    ar.load(KvNvp<int>("lockRandSeed", &lockRandSeed));
    ar.load(KvNvp<bool>("isLockRandSeed", &isLockRandSeed));
    ar.load(KvNvp<int>("fps", &fps));
    KvXmlIArchive::loadColor(ar, KvNvp<KvTColor<unsigned char>>("bgcolor", &bgcolor));
    bool ok = true;
    {
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        // The preset stands for files that do not carry the key; the scope above marks these keys
        // as optional.
        renderVersion = 2;
        ar.load(KvNvp<int>("renderVersion", &renderVersion));
        for (auto [key, scale] : {std::pair{"layoutScaleX", &layoutScaleX},
                                  std::pair{"layoutScaleY", &layoutScaleY}}) {
            *scale = 100;
            ar.load(KvNvp<int>(key, scale));
            // A stored zero counts as unset and becomes 100; other values, negative ones included,
            // are kept.
            if (*scale == 0)
                *scale = 100;
        }
        ok = loadNodeList_(ar, error);
    }
    // Replaces the file's indices by positions in the tree. If index 1 was a hole, the nodes
    // stored as 0 and 2 become 0 and 1.
    updateNodeList();
    if (fps == 0)
        fps = 30;
    return ok;
}

bool KvEffectModel::loadNodeList_(KvXmlIArchive& ar, std::string* error)
{
    const KvXmlNodeHandle previous = ar.pushNode("nodeList");
    if (!previous)
        return true;
    // A node of an unknown type keeps its place as a hole, so the parent indices of the
    // nodes after it still count the positions the file gave them.
    struct Entry {
        std::unique_ptr<KvEffectNode> node;
        int arrayIndex;
        int parentIndex;
        std::string name;
    };
    std::vector<Entry> nodes;
    KvForEachChildElement(ar, [&](KvXmlIArchive& child) {
        TestNodeLoader loader;
        loader.load(child, 0u);
        if (!loader.node)
            KvLog(WRN, "Effect node of an unknown type is left out: %s", loader.name.c_str());
        nodes.push_back({std::move(loader.node), loader.arrayIndex, loader.parentIndex,
                         loader.name});
    });
    ar.popNode(previous);
    // Nothing usable is not an error: the model simply stays without a tree.
    if (std::none_of(nodes.begin(), nodes.end(), [](const Entry& e) { return e.node != nullptr; }))
        return true;
    // Stable, so entries that share an index keep their order in the file.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const Entry& a, const Entry& b) { return a.arrayIndex < b.arrayIndex; });

    // The parent indices are positions in the sorted list. Refused: a first node that is
    // not a root or has a parent, a parent outside the list, and parents in a loop.
    const int n = static_cast<int>(nodes.size());
    auto at = [&](int i) -> Entry& { return nodes[static_cast<size_t>(i)]; };
    // A hole hangs nowhere, and so do the nodes under it.
    auto parentOf = [&](int i) {
        // A node that names itself as parent counts as having none, so it is not reported as a
        // loop.
        const int d = at(i).parentIndex;
        return at(i).node && d >= 0 && d != i ? d : -1;
    };
    // The checks all run before any node is linked or released, so on refusal the list still owns
    // the nodes and frees them on return.
    auto refuse = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // The name comes from the entry, since the node itself may be null here.
    if (!nodes.front().node || nodes.front().node->typeName() != "Root" || parentOf(0) >= 0)
        return refuse(dnlib::Format("the first node \"%s\" is not a root",
                                    nodes.front().name.c_str()));
    for (int i = 0; i < n; ++i) {
        // Tests the stored index, so holes are checked too. With three entries, parents up to 2
        // pass; after this loop, parentOf's results can index the list.
        if (at(i).parentIndex >= n)
            return refuse(dnlib::Format("the parent index %d of node \"%s\" is outside the list",
                                        at(i).parentIndex, at(i).name.c_str()));
    }
    // top[i]: the node at the top of i's chain of parents; -2 while unknown, -3 on the path
    // being walked.
    std::vector<int> top(static_cast<size_t>(n), -2);
    std::vector<int> path;
    for (int i = 0; i < n; ++i) {
        path.clear();
        int j = i;
        // Stops at a node without a parent or one whose top is known, so a chain is walked once
        // however many nodes hang on it.
        while (top[static_cast<size_t>(j)] == -2 && parentOf(j) >= 0) {
            top[static_cast<size_t>(j)] = -3;
            path.push_back(j);
            j = parentOf(j);
        }
        // Finished walks replace their marks, so -3 can only come from the current one. If nodes 1
        // and 2 are each other's parents, the walk from 1 marks both, returns to 1 and is refused.
        if (top[static_cast<size_t>(j)] == -3)
            return refuse(dnlib::Format("the parents of node \"%s\" form a loop",
                                        at(j).name.c_str()));
        // Either the top found by an earlier walk or, at the end of a chain, the node itself.
        const int reached = top[static_cast<size_t>(j)] >= 0 ? top[static_cast<size_t>(j)] : j;
        top[static_cast<size_t>(j)] = reached;
        for (int k : path)
            top[static_cast<size_t>(k)] = reached;
    }

    for (int i = 0; i < n; ++i) {
        // Siblings are appended in sorted order, which keeps the order of their indices. The list
        // still owns the nodes while they are linked; a node whose parent is a hole stays
        // unattached.
        const int d = parentOf(i);
        if (d >= 0 && at(d).node)
            at(i).node->addTo(at(d).node.get(), KvNodeOffset::cbtm);
    }
    // From here deleteTree_ frees the root; the cast rests on the check of the first entry above.
    m_root = static_cast<KvEffectRootPart*>(nodes.front().node.release());
    for (int i = 1; i < n; ++i) {
        KvEffectNode* node = at(i).node.get();
        if (!node)
            continue;
        // Index 0 is the root. With a hole at 1, an emitter under it at 2 and a particle under
        // that at 3, the tops of 2 and 3 are both 1, so neither joins the tree.
        if (top[static_cast<size_t>(i)] == 0) {
            node->setOwner(m_root);
            at(i).node.release();
        } else {
            // Not under the root: nothing can reach it, so it goes with the list.
            KvLog(WRN, "Effect node without a parent is left out: %s", node->name().c_str());
        }
    }
    return true;
}

// ---- adding nodes

KvEffectParticlePart* KvEffectModelController::AddParticleNode(KvEffectNode* parent)
{
    if (!parent)
        return nullptr;
    auto* particle = new KvEffectParticlePart;
    // Attached before it is named; from here the tree owns the particle and the returned pointer
    // is only a reference to it.
    particle->addTo(parent, KvNodeOffset::cbtm);
    const std::string name = freeName(nameScope(parent), "Particle_");
    if (name.empty())
        return nullptr;
    particle->setName(name);
    return particle;
}

KvEffectEmitterPart* KvEffectModelController::AddEmmiterNode(KvEffectNode* parent)
{
    if (!parent)
        return nullptr;
    auto* emitter = new KvEffectEmitterPart;
    emitter->addTo(parent, KvNodeOffset::cbtm);
    // A new emitter comes with one particle. The emitter is already in the tree, so the particle's
    // name is chosen in the scope of the emitter's owner.
    AddParticleNode(emitter);
    const std::string name = freeName(nameScope(parent), "Emitter_");
    // With no number free, the emitter keeps the name it was built with and is still returned.
    if (!name.empty())
        emitter->setName(name);
    return emitter;
}
