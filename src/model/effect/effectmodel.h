#pragma once
// The content of one effect file: effect-wide settings and a tree of nodes. The tree has one
// root; emitters hang under the root or under other nodes, particles under emitters. Emitter
// and particle nodes each own a behaviour. Beside the tree the model keeps a flat list of
// every node in pre-order, valid after updateNodeList, a save or a read.
//
//   KvEffectModel model;                              // root, "Emitter_1", "Particle_1"
//   KvEffectModelController::AddEmmiterNode(model.root());
//   model.updateNodeList();
//   for (KvEffectNode* node : model.nodeList()) ...

#include "foundation/values/color.h"
#include "model/object/node.h"

#include <memory>
#include <string>
#include <vector>

class KvEffectBehavior;

class KvEffectNode : public KvNode {
public:
    KvEffectNode() = default;
    KvEffectNode(const KvEffectNode&) = delete;
    KvEffectNode& operator=(const KvEffectNode&) = delete;
    ~KvEffectNode() override = default;

    // "Root", "Emitter" or "Particle"; the stored type spells emitters "Emmiter".
    virtual std::string typeName() const = 0;
    // Null for the root.
    virtual KvEffectBehavior* behavior() const = 0;
    // The node's "node" element; sets the stored type (and the root's name) first.
    virtual bool save(KvXmlOArchive& ar, unsigned version);
    // Not the road of files, which the node-list reader reads.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    int arrayIndex = -1;
    int parentIndex = -1;
    std::string type;
    // Written to files but never read back.
    bool visible = true;
    // The effect editor's tree item is open; not stored.
    bool expanded = false;
    // The renderer may build the node; not stored.
    bool renderable = true;

protected:
    // The object part and the indices, in file order.
    void saveCommon_(KvXmlOArchive& ar, unsigned version) const;
};

class KvEffectRootPart : public KvEffectNode {
public:
    // Its own owner.
    KvEffectRootPart() { setOwner(this); }
    std::string typeName() const override { return "Root"; }
    KvEffectBehavior* behavior() const override { return nullptr; }
    bool save(KvXmlOArchive& ar, unsigned version) override;
};

// An emitter or a particle: a node with a behaviour made from its factory.
class KvEffectBehaviorPart : public KvEffectNode {
public:
    ~KvEffectBehaviorPart() override;
    KvEffectBehavior* behavior() const override { return m_behavior.get(); }
    bool save(KvXmlOArchive& ar, unsigned version) override;
    bool load(KvXmlIArchive& ar, unsigned version) override;

protected:
    KvEffectBehaviorPart(const char* storedType, bool emitter);

private:
    const char* m_storedType;
    std::unique_ptr<KvEffectBehavior> m_behavior;
};

class KvEffectEmitterPart : public KvEffectBehaviorPart {
public:
    KvEffectEmitterPart() : KvEffectBehaviorPart("Emmiter", true) {}
    std::string typeName() const override { return "Emitter"; }
};

class KvEffectParticlePart : public KvEffectBehaviorPart {
public:
    KvEffectParticlePart() : KvEffectBehaviorPart("Particle", false) {}
    std::string typeName() const override { return "Particle"; }
};

class KvEffectModel {
public:
    // The default tree: root, emitter "Emitter_1" and its particle "Particle_1".
    KvEffectModel();
    KvEffectModel(const KvEffectModel&) = delete;
    KvEffectModel& operator=(const KvEffectModel&) = delete;
    virtual ~KvEffectModel();

    // The "effectData" content, into and from the current node. load returns false, and
    // leaves the model without a tree, for a node list that cannot form one (why in
    // *error); a range that is not a number throws.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);
    bool load(KvXmlIArchive& ar, unsigned version, std::string* error);

    // Rebuilds the flat list and renumbers every node.
    void updateNodeList();
    const std::vector<KvEffectNode*>& nodeList() const { return m_nodes; }
    // Null only after reading a file that held no node.
    KvEffectRootPart* root() const { return m_root; }
    // Replaces the tree with a new default one.
    void resetToDefault();

    int lockRandSeed = 0;
    bool isLockRandSeed = false;
    int fps = 30;
    KvTColor<unsigned char> bgcolor{0, 0, 0, 255};
    // 1 the legacy stepped renderer, 2 the version-3 renderer.
    int renderVersion = 2;
    int layoutScaleX = 100;
    int layoutScaleY = 100;

private:
    void deleteTree_();
    bool loadNodeList_(KvXmlIArchive& ar, std::string* error);

    KvEffectRootPart* m_root = nullptr;
    std::vector<KvEffectNode*> m_nodes;
};

bool compare_arrayIndex(const KvEffectNode* a, const KvEffectNode* b);

// Reads one "node" element of a node list and makes its node (null for an unknown type).
class TestNodeLoader {
public:
    bool save(KvXmlOArchive&, unsigned) const { return true; }
    bool load(KvXmlIArchive& ar, unsigned version);

    std::unique_ptr<KvEffectNode> node;
    // What the element said, also when it made no node.
    std::string name;
    int arrayIndex = -1;
    int parentIndex = -1;
};

class KvEffectModelController {
public:
    // Appends a new particle named "Particle_" and the lowest number free in the tree;
    // null without a parent or when all 32767 names are taken (it then stays unnamed).
    static KvEffectParticlePart* AddParticleNode(KvEffectNode* parent);
    // Appends a new emitter with one particle, named "Emitter_" and the lowest free number;
    // null only without a parent.
    static KvEffectEmitterPart* AddEmmiterNode(KvEffectNode* parent);
};
