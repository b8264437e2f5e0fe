#pragma once
// One node of a model's part tree: every setting of a part that is not keyed over time.
// The keyed values live in part animations, which find their part by name.

#include "foundation/values/color.h"
#include "foundation/values/enumnames.h"
#include "foundation/values/vector.h"
#include "model/anim/meshbind.h"
#include "model/attr/attributekind.h"
#include "model/attr/texmode.h"
#include "model/object/node.h"
#include "model/part/parttype.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KvAnimation;
class KvModel;
class KvPartAnime;
class KvPartStateBase;
class KvPartValue;
class KvXmlIArchive;
class KvXmlOArchive;

// What onRemovedFromModel does with the part's part animations.
struct KvPartRemoveContext {
    bool deleteAnimes = false;
    bool removeAnimes = false;
    std::vector<KvPartAnime*>* collected = nullptr; // the removed ones that were not deleted
};

class KvPart : public KvNode {
public:
    static constexpr int kAttributeCount = static_cast<int>(KvAttributeKind::num);
    using InheritRates = std::array<float, kAttributeCount>;

    KvPart();
    // A new, unlinked part with the other's settings; it belongs to no model.
    KvPart(const KvPart& other);
    // Copies the name and the settings; the tree place, model, part states and array
    // indices stay.
    KvPart& operator=(const KvPart& other);
    ~KvPart() override;

    // Inside a model the model decides (names are unique there).
    bool changeName(const std::string& name, std::string* suggestion = nullptr) override;
    KvPart* find(const std::string& name) override;
    KvNode* onCopied(const KvNode* source) override;

    virtual KvPart* parentPart() const;
    virtual KvPart* prevPart(bool deep) const;
    virtual KvPart* nextPart(bool deep) const;
    virtual KvPart* endPart() const;
    // context is a KvPartRemoveContext. Removes the part's part animations as it asks and
    // leaves the model; nothing when the part belongs to no model.
    virtual void onRemovedFromModel(void* context);
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool isRoot() const;
    // Whether the part inherits kind from its parent, and the part whose rates apply.
    // stopBelowRoot lets the root's child in the chain supply the rates.
    bool inherits(KvAttributeKind kind, bool stopBelowRoot) const;
    KvPart* referedPartByInheritance(KvAttributeKind kind) const;
    // The inheritance settings differ from those of a new part.
    bool modifiedInheritance() const;
    bool hasColorLabel() const { return colorLabel != 0; }

    KvAnimation* getRefAnime_() const { return refAnimation; }
    // Also takes over the animation's pack and animation names.
    void setRefAnime_(KvAnimation* animation);

    bool isBoneBinding() const { return m_boneBinding; }
    void BoneBindingReset() { m_boneBinding = false; }

    KvModel* model() const { return m_model; }
    void setModel_(KvModel* model) { m_model = model; }
    const std::vector<KvPartStateBase*>& partStates() const { return m_partStates; }

    // The rates of a new part: 1, except 0 for the flip and hide kinds.
    static const InheritRates& defaultInheritRates();

    // The part being written or read, for messages.
    static inline const KvPart* sSerializingInstance = nullptr;

    KvPartType type = KvPartType::null;
    KvBoundsType boundsType = KvBoundsType::none;
    KvInheritType inheritType = KvInheritType::parent;
    InheritRates inheritRates = defaultInheritRates(); // playback reads it directly
    // Values with no role here that travel with copies (and the clipboard's part packing).
    int32_t extraInt0 = 4;
    KvBlendType alphaBlendType = KvBlendType::mix;
    // The part's own texture modes; no file form stores them, copies and the clipboard carry
    // them.
    KvTexWrapMode wrapMode = KvTexWrapMode::clamp;
    KvTexFilterMode filterMode = KvTexFilterMode::linear;
    std::string text; // of a text part
    KvPartValue* partValue = nullptr; // owned; shape, text and nine-slice parts
    // Instance part: the referenced animation by pack and animation name; written from
    // refAnimation when that is resolved.
    mutable std::string refAnimePack;
    mutable std::string refAnime;
    std::string refEffectName; // effect part
    // The seed its particles were first played with, kept so that a rebuilt state shows the
    // same particles; runtime only.
    bool hasEffectSeed = false;
    uint32_t effectSeed = 0;
    std::string extraString;
    bool show = true;
    bool locked = false;
    bool expandAttribute = false;
    bool expandChildren = true;
    uint32_t colorLabel = 0; // 0xAARRGGBB, 0 for none
    KvTColor<unsigned char> partNameColor{255, 255, 255, 255};
    std::string refCellTag;
    bool maskInfluence = true;
    bool outputInfluence = true;
    bool visibleInsideMask = false;
    bool writeMask = false;
    KvMaskPartParams maskParams;
    float boneLength = 64.0f;
    KvVector2 bonePosition;
    float boneRotation = 0.0f;
    int32_t IKDepth = 2;
    IkRotationArrow IKRotationArrow = IkRotationArrow::arrowfree;
    KvVector2 extraVector;
    float extraFloat = 0.0f;
    int32_t boneIndex = -1; // number in the model's bone list
    // Mesh part: distance to a bone from one point (0) or the nearest of three (1), and
    // the falloff exponent of the automatic binding.
    int32_t meshWeightType = 0;
    int32_t meshWeightStrong = 3;
    KvMeshBind meshBind;
    KvAnimation* refAnimation = nullptr; // instance part, once resolved
    // Set by the model just before it writes.
    int32_t arrayIndex = -1;
    int32_t parentIndex = -1;

private:
    friend class KvPartStateBase;
    void detachStates_();
    void destroyPartValue_();
    // The instance reference's names from the resolved animation, when there is one.
    void refreshRefNames_() const;

    KvModel* m_model = nullptr;
    std::vector<KvPartStateBase*> m_partStates;
    bool m_boneBinding = false;
};
