#pragma once
// What the target player lets a project use. From the player's capability record and a few
// project settings the project derives its restriction tables (part types, bounds, blends,
// attribute kinds, interpolation types and sort modes the editor offers); views and
// controllers read the tables in place, walking to the first -1. Beside them: the feature
// and attribute questions, the alpha blend names, and the two checks the project validation
// runs on the animation packs (deprecated data, parts of switched-off features).
//
// The project derives from KvProjectRestrictions and answers KvProjectContents for it.

#include "foundation/interp/interpolation.h"
#include "foundation/values/enumnames.h"
#include "model/anim/animationsettings.h"
#include "model/attr/attributekind.h"
#include "model/part/parttype.h"

#include <array>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvFileObject;
class KvModel;
class KvProjectSettings;

// What the project's checks read of the project: its settings record and its animation
// packs. The project implements it once for every check class it derives from; its own
// settings accessors answer the first two.
class KvProjectContents {
public:
    // One animation pack as the checks see it.
    struct AnimePack {
        KvAnimePack* pack = nullptr;
        // The same pack as the file object it is.
        KvFileObject* file = nullptr;
        const KvModel* model = nullptr;
        std::vector<KvAnimation*> animations;
    };

    virtual KvProjectSettings& settings() = 0;
    virtual const KvProjectSettings& settings() const = 0;
    // In path order.
    virtual std::vector<AnimePack> animePacksForChecks_() const = 0;

protected:
    virtual ~KvProjectContents() = default;
};

class KvProjectRestrictions : public virtual KvProjectContents {
public:
    // Values each table can hold; one more slot keeps the end marker.
    static constexpr int kPartTypeCapacity = 17;
    static constexpr int kBoundsTypeCapacity = 6;
    static constexpr int kBlendTypeCapacity = 12;
    static constexpr int kAttributeCapacity = 49;
    static constexpr int kInterpolationTypeCapacity = 24;
    static constexpr int kSortModeCapacity = 2;

    // The kinds a version-6 player no longer plays, with the text id of their display names.
    struct DeprecatedAttribute {
        KvAttributeKind kind;
        const char* textId;
    };
    static const std::array<DeprecatedAttribute, 5> kDeprecatedAttributeNames;

    // Rebuilds every table whole from the target player and the current settings.
    void initRestrictions_();

    // Exactly as named in the settings' available features.
    bool supportsFeature(const std::string& name) const;
    bool isAttributeEnabled(KvAttributeKind kind) const;
    // One display text per entry of supportedAlphaBlendTypes_, in table order; a warning
    // sign in front of the types the player's file marks incompatible.
    std::vector<std::string> supportedAlphaBlendNames() const;
    // Logs every key of a deprecated kind and every part with deprecated inheritance (and
    // then sets deprecatedInheritanceUsed); true when there was none.
    bool deprecationWarning();
    // Appends each animation pack with a part of a switched-off feature, once; true when
    // packs is not empty afterwards.
    bool EnumerateDisabledFeaturesUse(std::vector<KvFileObject*>& packs) const;

    // Every table ends at its first -1.
    std::array<KvPartType, kPartTypeCapacity + 1> supportedPartTypes_;
    std::array<KvBoundsType, kBoundsTypeCapacity + 1> supportedBoundsTypes_;
    std::array<KvBlendType, kBlendTypeCapacity + 1> supportedAlphaBlendTypes_;
    std::array<KvBlendType, kBlendTypeCapacity + 1> supportedColorBlendTypes_;
    std::array<KvBlendType, kBlendTypeCapacity + 1> supportedPartsColorTypes_;
    std::array<KvAttributeKind, kAttributeCapacity + 1> supportedAttributes_;
    // The kinds whose inheritance rates a part carries.
    std::array<KvAttributeKind, kAttributeCapacity + 1> inheritableAttributes_;
    std::array<KvInterpolationType, kInterpolationTypeCapacity + 1> supportedInterpolationTypes_;
    std::array<KvPartsSortMode, kSortModeCapacity + 1> supportedPartsSortModes_;

protected:
    // Every table empty; the project fills them once it can answer KvProjectContents.
    KvProjectRestrictions();
    ~KvProjectRestrictions() override = default;
};
