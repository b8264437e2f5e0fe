/*
 * Implements a tree node with its attributes, its inheritance rules and its XML element. While a
 * part is in a model, changeName and removal go through that model so that its dictionary stays in
 * step. Copying takes the attributes but not the model, the index numbers or the attached states.
 * Save and load follow one list of members with branches on the part type, so the type is read
 * before what depends on it; load goes on past a failed member and reports at the end.
 */
#include "model/part/part.h"

#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/clipboard/labelcolor.h"
#include "model/object/fileobject.h"
#include "model/part/model.h"
#include "model/part/partlinks.h"
#include "model/part/partstatebase.h"
#include "model/part/partvalue.h"
#include "model/project/versioncompat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
// Sets the part in progress for the life of the scope, then puts the previous one back.
class SerializingScope {
public:
    explicit SerializingScope(const KvPart* part) : m_previous(KvPart::sSerializingInstance)
    {
        KvPart::sSerializingInstance = part;
    }
    ~SerializingScope() { KvPart::sSerializingInstance = m_previous; }
    SerializingScope(const SerializingScope&) = delete;
    SerializingScope& operator=(const SerializingScope&) = delete;

private:
    const KvPart* m_previous;
};

// Kinds whose rate save writes whatever its value. Any other rate is left out at 1, the value
// loadRates puts back before it reads the children. The range test leans on the enumerator order
// from IFLH to HIDE.
bool isAlwaysWrittenRate(int kind)
{
    return kind == static_cast<int>(KvAttributeKind::ALPH) ||
           (kind >= static_cast<int>(KvAttributeKind::IFLH) &&
            kind <= static_cast<int>(KvAttributeKind::HIDE));
}

// Old versions store the bone length as an integer: the nearest one, at least 1.
int integerBoneLength(float length)
{
    // Halves round away from zero: 12.5 gives 13, 2.4 gives 2, and 0.2 rounds to 0 and is raised
    // to 1.
    return std::max(1, static_cast<int>(std::lround(length)));
}

// The rates element: every rate first back to 1, then the children by tag.
bool loadRates(KvXmlIArchive& ar, const char* name, KvPart::InheritRates& rates)
{
    const KvXmlNodeHandle previous = ar.pushNode(name);
    // Without the element the rates stay untouched, so the caller can try another name.
    if (!previous)
        return false;
    rates.fill(1.0f);
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        // Starts as invalid for each child, so that a tag naming no kind is skipped instead of
        // reusing the previous kind.
        KvAttributeKind kind = KvAttributeKind::invalid;
        KvFromString(&kind, ar.childName(i));
        if (kind == KvAttributeKind::invalid)
            continue;
        const char* value = ar.childValue(i);
        // A child that is present but has no readable number gives 0, not the 1 filled in above.
        rates[static_cast<size_t>(kind)] = static_cast<float>(std::atof(value ? value : ""));
    }
    ar.popNode(previous);
    return true;
}

// The colour label as the part element stores it: its label name, else the colour.
std::string labelText(uint32_t value)
{
    const std::string name = KvColorLabelNameFromValue(value);
    return name.empty() ? dnlib::IntToHex(static_cast<int32_t>(value), 8) : name;
}

bool isPartValueType(KvPartType type)
{
    return type == KvPartType::shape || type == KvPartType::text || type == KvPartType::nines;
}
} // namespace

// Leaves the part's list, so that the part never writes through a pointer to a dead state.
KvPartStateBase::~KvPartStateBase() { attachPart(nullptr); }

void KvPartStateBase::attachPart(KvPart* part)
{
    // Leaves the old part before joining the new one, so a state is in one list at most, and
    // attaching to the same part again makes no duplicate.
    if (m_part) {
        auto& states = m_part->m_partStates;
        states.erase(std::remove(states.begin(), states.end(), this), states.end());
    }
    m_part = part;
    if (m_part)
        m_part->m_partStates.push_back(this);
}

const KvPart::InheritRates& KvPart::defaultInheritRates()
{
    // Built once, on the first call. The kinds from IFLH to HIDE start at 0, which inherits()
    // takes as not inherited.
    static const InheritRates rates = [] {
        InheritRates r;
        r.fill(1.0f);
        for (int k = static_cast<int>(KvAttributeKind::IFLH);
             k <= static_cast<int>(KvAttributeKind::HIDE); ++k)
            r[static_cast<size_t>(k)] = 0.0f;
        return r;
    }();
    return rates;
}

KvPart::KvPart() { KvAtom::addAlivenessList(this); }

KvPart::KvPart(const KvPart& other) : KvNode(other)
{
    // The assignment below frees the value the part holds, so it relies on partValue starting out
    // null.
    KvAtom::addAlivenessList(this);
    *this = other;
}

KvPart& KvPart::operator=(const KvPart& other)
{
    // Needed because the assignment frees partValue before duplicating the other's: on itself it
    // would copy a freed value.
    if (this == &other)
        return *this;
    // Sets the name without telling the model, so a part that is in a model must be assigned only
    // from one of the same name.
    setName(other.name());
    type = other.type;
    boundsType = other.boundsType;
    inheritType = other.inheritType;
    inheritRates = other.inheritRates;
    extraInt0 = other.extraInt0;
    alphaBlendType = other.alphaBlendType;
    wrapMode = other.wrapMode;
    filterMode = other.filterMode;
    text = other.text;
    destroyPartValue_();
    const auto& duplicate = KvGetPartValueLinks().duplicate;
    // The value has a single owner and is duplicated, not shared; without the link the copy ends
    // up with none.
    if (other.partValue && duplicate)
        partValue = duplicate(*other.partValue);
    refAnimation = other.refAnimation;
    refAnimePack = other.refAnimePack;
    refAnime = other.refAnime;
    refEffectName = other.refEffectName;
    extraString = other.extraString;
    show = other.show;
    locked = other.locked;
    expandAttribute = other.expandAttribute;
    expandChildren = other.expandChildren;
    colorLabel = other.colorLabel;
    refCellTag = other.refCellTag;
    partNameColor = other.partNameColor;
    maskInfluence = other.maskInfluence;
    outputInfluence = other.outputInfluence;
    visibleInsideMask = other.visibleInsideMask;
    writeMask = other.writeMask;
    maskParams = other.maskParams;
    boneLength = other.boneLength;
    bonePosition = other.bonePosition;
    boneRotation = other.boneRotation;
    IKDepth = other.IKDepth;
    IKRotationArrow = other.IKRotationArrow;
    extraVector = other.extraVector;
    extraFloat = other.extraFloat;
    meshWeightType = other.meshWeightType;
    meshWeightStrong = other.meshWeightStrong;
    meshBind = other.meshBind;
    boneIndex = other.boneIndex;
    // The states evaluated the part as it was.
    detachStates_();
    return *this;
}

KvPart::~KvPart()
{
    // The states let go first, so that none points at a part being taken apart. Next the part
    // leaves its model, which also deletes its part animations, and its own value goes last. A
    // part detached earlier has no model, so the animations collected at that time are left alone.
    detachStates_();
    KvPartRemoveContext context{true, true, nullptr};
    onRemovedFromModel(&context);
    destroyPartValue_();
}

void KvPart::detachStates_()
{
    // Clears the pointers directly: attachPart(nullptr) would erase from the very list this loop
    // walks.
    for (KvPartStateBase* state : m_partStates)
        state->m_part = nullptr;
    m_partStates.clear();
}

void KvPart::destroyPartValue_()
{
    if (!partValue)
        return;
    // Owned whether or not the links are filled: without them the value is still freed.
    if (const auto& destroy = KvGetPartValueLinks().destroy)
        destroy(partValue);
    else
        delete partValue;
    partValue = nullptr;
}

bool KvPart::changeName(const std::string& name, std::string* suggestion)
{
    // In a model the name may be refused as taken; outside one any name is accepted and suggestion
    // is not written.
    if (m_model)
        return m_model->changePartName(this, name, suggestion);
    setName(name);
    return true;
}

KvPart* KvPart::find(const std::string& name) { return static_cast<KvPart*>(KvNode::find(name)); }

KvNode* KvPart::onCopied(const KvNode* source)
{
    return new KvPart(*static_cast<const KvPart*>(source));
}

// These casts rely on the tree holding nothing but parts.
KvPart* KvPart::parentPart() const { return static_cast<KvPart*>(parent()); }
KvPart* KvPart::prevPart(bool deep) const { return static_cast<KvPart*>(prevNode(deep)); }
KvPart* KvPart::nextPart(bool deep) const { return static_cast<KvPart*>(nextNode(deep)); }
KvPart* KvPart::endPart() const { return static_cast<KvPart*>(endNode()); }

void KvPart::onRemovedFromModel(void* context)
{
    // onPartRemoved clears m_model, so a second call, for instance from the destructor after a
    // detach, does nothing.
    if (!m_model)
        return;
    const auto* c = static_cast<const KvPartRemoveContext*>(context);
    KvAnimePack* pack = m_model->owner();
    const auto& remove = KvGetAnimeLinks().removePartAnimes;
    // Animations deleted outright are not reported, so the collecting vector is passed only when
    // they are to survive.
    if (pack && c && c->removeAnimes && remove)
        remove(pack, this, c->deleteAnimes, c->deleteAnimes ? nullptr : c->collected);
    // Runs even without a pack or a link, so the part leaves the dictionary in any case.
    m_model->onPartRemoved(this);
}

bool KvPart::isRoot() const
{
    // Outside a model, the top of a detached subtree counts as a root.
    if (m_model)
        return m_model->rootPart() == this;
    return parent() == nullptr;
}

namespace {
// The part whose rates apply to start, walking up through parts that follow their parent.
const KvPart* inheritanceSource(const KvPart* start, bool stopBelowRoot)
{
    // Take a root, its child A and A's child B, both following their parent. From B the walk ends
    // at the root, or at A when it has to stop below the root. A part with its own rates is its
    // own source.
    const KvPart* part = start;
    if (!part->parentPart())
        return part;
    for (;;) {
        if (part->inheritType == KvInheritType::self)
            return part;
        const KvPart* parent = part->parentPart();
        if (stopBelowRoot) {
            // Without a model, the parent that has no parent itself stands for the root.
            const bool parentIsRoot = part->model() ? part->model()->rootPart() == parent
                                                    : parent->parentPart() == nullptr;
            if (parentIsRoot)
                return part;
        }
        part = parent;
        if (!part->parentPart())
            return part;
    }
}
} // namespace

bool KvPart::inherits(KvAttributeKind kind, bool stopBelowRoot) const
{
    // The source's rate decides, not this part's own, and anything but 0 counts: 0.5 is inherited.
    const KvPart* source = inheritanceSource(this, stopBelowRoot);
    return source->inheritRates[static_cast<size_t>(kind)] != 0.0f;
}

KvPart* KvPart::referedPartByInheritance(KvAttributeKind) const
{
    // One source serves all kinds, and it may be this part itself.
    return const_cast<KvPart*>(inheritanceSource(this, false));
}

bool KvPart::modifiedInheritance() const
{
    // An unmodified part follows its parent, or itself when it has none.
    const KvInheritType unmodified = parent() ? KvInheritType::parent : KvInheritType::self;
    const InheritRates& fresh = defaultInheritRates();
    return inheritType != unmodified ||
           std::memcmp(inheritRates.data(), fresh.data(), sizeof(float) * fresh.size()) != 0;
}

void KvPart::setRefAnime_(KvAnimation* animation)
{
    refAnimation = animation;
    refreshRefNames_();
}

void KvPart::refreshRefNames_() const
{
    // Without a linked animation the stored names stay, being the only record of a reference that
    // is not resolved. setRefAnime_ with null therefore keeps the old names.
    if (!refAnimation)
        return;
    const KvAnimeLinks& links = KvGetAnimeLinks();
    if (links.animationPack) {
        if (const KvFileObject* pack = links.fileOf(links.animationPack(refAnimation)))
            refAnimePack = pack->name();
    }
    if (links.animationName)
        refAnime = links.animationName(refAnimation);
}

// ---- the part element

bool KvPart::save(KvXmlOArchive& ar, unsigned version) const
{
    SerializingScope scope(this);
    const int target = static_cast<int>(KvGetEditorVersionToSave());
    constexpr int v6_0 = static_cast<int>(KvEditorVersionId::v6_0);
    constexpr int v6_5 = static_cast<int>(KvEditorVersionId::v6_5);
    constexpr int v7_5_0 = static_cast<int>(KvEditorVersionId::v7_5_0);

    KvObject::save(ar, version);
    // Both numbers are written as they stand; KvModel::save sets them for all its parts
    // beforehand.
    ar.save(KvNvp<int>("arrayIndex", &arrayIndex));
    ar.save(KvNvp<int>("parentIndex", &parentIndex));
    KvXmlOArchive::saveEnumNvp(ar, "type", &type);
    KvXmlOArchive::saveEnumNvp(ar, "boundsType", &boundsType);
    KvXmlOArchive::saveEnumNvp(ar, "inheritType", &inheritType);
    if (target >= v7_5_0) {
        ar.save(KvNvp<bool>("visibleInsideMask", &visibleInsideMask));
        ar.save(KvNvp<bool>("writeMask", &writeMask));
        if (type == KvPartType::mask)
            KvXmlOArchive::saveNvp(ar, KvNvp<KvMaskPartParams>("maskParams", &maskParams));
    }
    if (type == KvPartType::mesh) {
        ar.save(KvNvp<int>("meshWeightType", &meshWeightType));
        ar.save(KvNvp<int>("meshWeightStrong", &meshWeightStrong));
    }
    {
        // The spelling belongs to the file format: load looks for this very tag first.
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "ineheritRates");
        for (int k = 0; k < kAttributeCount; ++k) {
            const float rate = inheritRates[static_cast<size_t>(k)];
            if (isAlwaysWrittenRate(k) || rate != 1.0f)
                ar.save(KvNvp<float>(KvToString(static_cast<KvAttributeKind>(k)), &rate));
        }
        KvXmlOArchive::popNode_(ar, previous);
    }
    if (type == KvPartType::instance) {
        // Takes the present names of the linked pack and animation, so that a rename since the
        // link was made reaches the file.
        refreshRefNames_();
        ar.save(KvNvp<std::string>("refAnimePack", &refAnimePack));
        ar.save(KvNvp<std::string>("refAnime", &refAnime));
    }
    if (type == KvPartType::effect)
        ar.save(KvNvp<std::string>("refEffectName", &refEffectName));
    KvXmlOArchive::saveEnumNvp(ar, "alphaBlendType", &alphaBlendType);
    if (type == KvPartType::text)
        ar.save(KvNvp<std::string>("text", &text));
    if (isPartValueType(type)) {
        if (const auto& saveKeys = KvGetPartValueLinks().saveKeys)
            saveKeys(*this, ar);
    }
    ar.save(KvNvp<bool>("show", &show));
    ar.save(KvNvp<bool>("locked", &locked));
    ar.save(KvNvp<bool>("expandAttribute", &expandAttribute));
    ar.save(KvNvp<bool>("expandChildren", &expandChildren));
    // 0 stands for no label and is not written.
    if (colorLabel != 0) {
        const std::string label = labelText(colorLabel);
        ar.save(KvNvp<std::string>("colorLabel", &label));
    }
    if (target >= v6_0) {
        ar.save(KvNvp<std::string>("refCellTag", &refCellTag));
        if (type == KvPartType::armature) {
            // Targets before v6_5 get a whole number, so a length of 12.5 is stored as 13 and the
            // fraction is lost.
            if (target < v6_5) {
                const int length = integerBoneLength(boneLength);
                ar.save(KvNvp<int>("boneLength", &length));
            } else {
                ar.save(KvNvp<float>("boneLength", &boneLength));
            }
            KvXmlOArchive::saveNvp(ar, KvNvp<KvVector2>("bonePosition", &bonePosition));
            ar.save(KvNvp<float>("boneRotation", &boneRotation));
        }
        if (type == KvPartType::constraint) {
            ar.save(KvNvp<int>("IKDepth", &IKDepth));
            KvXmlOArchive::saveEnumNvp(ar, "IKRotationArrow", &IKRotationArrow);
        }
        ar.save(KvNvp<bool>("maskInfluence", &maskInfluence));
        ar.save(KvNvp<bool>("outputInfluence", &outputInfluence));
        // White is left out; load restores it when the element is absent.
        if (!(partNameColor == KvTColor<unsigned char>(255, 255, 255, 255)))
            KvXmlOArchive::saveNvp(ar,
                                   KvNvp<KvTColor<unsigned char>>("partNameColor", &partNameColor));
    }
    return true;
}

bool KvPart::load(KvXmlIArchive& ar, unsigned version)
{
    SerializingScope scope(this);
    using Quiet = KvXmlOptionalScope<KvXmlIArchive>;

    KvObject::load(ar, version);
    bool ok = ar.load(KvNvp<int>("arrayIndex", &arrayIndex));
    // The load call stands before "&& ok" so that it runs even after an earlier failure; the other
    // way round, one bad member would keep the later ones from being read.
    ok = ar.load(KvNvp<int>("parentIndex", &parentIndex)) && ok;
    ok = KvXmlIArchive::loadEnumNvp(ar, "type", &type) && ok;
    ok = KvXmlIArchive::loadEnumNvp(ar, "boundsType", &boundsType) && ok;
    ok = KvXmlIArchive::loadEnumNvp(ar, "inheritType", &inheritType) && ok;
    {
        // Only some targets and part types have these members, so they are read as optional and do
        // not touch ok.
        Quiet quiet(ar);
        ar.load(KvNvp<bool>("visibleInsideMask", &visibleInsideMask));
        ar.load(KvNvp<bool>("writeMask", &writeMask));
        if (type == KvPartType::mask)
            KvXmlIArchive::loadNvp(ar, KvNvp<KvMaskPartParams>("maskParams", &maskParams));
    }
    if (type == KvPartType::mesh) {
        Quiet quiet(ar);
        int calcType = 0;
        bool rootStrong = false;
        const bool hasCalcType = ar.load(KvNvp<int>("meshWeightCalcType", &calcType));
        const bool hasRootStrong = ar.load(KvNvp<bool>("meshWeightRootStrong", &rootStrong));
        ar.load(KvNvp<int>("meshWeightType", &meshWeightType));
        ar.load(KvNvp<int>("meshWeightStrong", &meshWeightStrong));
        // The older names cross over: meshWeightCalcType fills meshWeightStrong, and
        // meshWeightRootStrong fills meshWeightType, with true giving 0 and false 1. Applied last,
        // they win over the newer names when a file has both.
        if (hasCalcType)
            meshWeightStrong = calcType;
        if (hasRootStrong)
            meshWeightType = rootStrong ? 0 : 1;
    }
    const bool boundsLimited = type == KvPartType::null || type == KvPartType::instance ||
                               type == KvPartType::effect;
    // Null, instance and effect parts may have only no bounds or a circle; any other kind is
    // logged and turned into none.
    if (boundsLimited && boundsType != KvBoundsType::none && boundsType != KvBoundsType::circle) {
        const KvAnimeLinks& links = KvGetAnimeLinks();
        KvFileObject* pack =
            links.fileOf(links.serializingAnimePack ? links.serializingAnimePack() : nullptr);
        const std::string path = pack ? pack->relpath() : "???";
        KvLogId(WRN, "InvalidBoundsTypeForParts", path.c_str(), name().c_str(),
                KvToString(type).c_str(), KvToString(boundsType).c_str());
        boundsType = KvBoundsType::none;
        // The part now differs from its file, so the pack is marked for saving.
        if (pack)
            pack->setDirtyWhileLoading();
    }
    // Two spellings of the tag are accepted; with neither present the rates stay as they were.
    if (!loadRates(ar, "ineheritRates", inheritRates))
        loadRates(ar, "ineheriteRates", inheritRates);
    if (type == KvPartType::instance) {
        ok = ar.load(KvNvp<std::string>("refAnimePack", &refAnimePack)) && ok;
        ok = ar.load(KvNvp<std::string>("refAnime", &refAnime)) && ok;
    }
    if (type == KvPartType::effect)
        ar.load(KvNvp<std::string>("refEffectName", &refEffectName));
    ok = KvXmlIArchive::loadEnumNvp(ar, "alphaBlendType", &alphaBlendType) && ok;
    if (type == KvPartType::text)
        ar.load(KvNvp<std::string>("text", &text));
    if (isPartValueType(type)) {
        if (const auto& loadKeys = KvGetPartValueLinks().loadKeys)
            loadKeys(*this, ar);
    }
    ok = ar.load(KvNvp<bool>("show", &show)) && ok;
    ok = ar.load(KvNvp<bool>("locked", &locked)) && ok;

    // Lives to the end of the function, so everything from here on is optional.
    Quiet quiet(ar);
    ar.load(KvNvp<bool>("expandAttribute", &expandAttribute));
    ar.load(KvNvp<bool>("expandChildren", &expandChildren));
    std::string label;
    if (ar.load(KvNvp<std::string>("colorLabel", &label))) {
        colorLabel = KvLabelColorValueFromName(label, nullptr);
        // 0 means the text is no label name, so the same element is read again as a colour,
        // starting from opaque grey.
        if (colorLabel == 0) {
            KvTColor<unsigned char> color(128, 128, 128, 255);
            KvXmlIArchive::loadNvp(ar, KvNvp<KvTColor<unsigned char>>("colorLabel", &color));
            // Packs alpha, red, green and blue from the top byte down: alpha 255 with 16, 32, 48
            // gives 0xFF102030. The casts come before the shifts because 255 shifted by 24 does
            // not fit an int.
            colorLabel = uint32_t(color.a) << 24 | uint32_t(color.r) << 16 |
                         uint32_t(color.g) << 8 | uint32_t(color.b);
        }
    }
    ar.load(KvNvp<std::string>("refCellTag", &refCellTag));
    if (type == KvPartType::armature) {
        // Reading a float covers both forms save writes, the whole number and the fraction.
        ar.load(KvNvp<float>("boneLength", &boneLength));
        KvXmlIArchive::loadNvp(ar, KvNvp<KvVector2>("bonePosition", &bonePosition));
        ar.load(KvNvp<float>("boneRotation", &boneRotation));
    }
    if (type == KvPartType::constraint) {
        ar.load(KvNvp<int>("IKDepth", &IKDepth));
        // Reached only when the element is there but names no direction; an absent element keeps
        // the present value.
        if (KvXmlIArchive::loadEnumNvp(ar, "IKRotationArrow", &IKRotationArrow) &&
            IKRotationArrow == IkRotationArrow::invalid) {
            // Older files stored the direction as a flag.
            bool anticlockwise = false;
            ar.load(KvNvp<bool>("IKRotationArrow", &anticlockwise));
            IKRotationArrow =
                anticlockwise ? IkRotationArrow::anticlockwise : IkRotationArrow::clockwise;
        }
    }
    // An absent flag is set to true explicitly, whatever the part held before.
    if (!ar.load(KvNvp<bool>("maskInfluence", &maskInfluence)))
        maskInfluence = true;
    if (!ar.load(KvNvp<bool>("outputInfluence", &outputInfluence)))
        outputInfluence = true;
    if (!KvXmlIArchive::loadNvp(ar,
                                KvNvp<KvTColor<unsigned char>>("partNameColor", &partNameColor)))
        partNameColor = KvTColor<unsigned char>(255, 255, 255, 255);

    // Only the members folded into ok count: the two indexes, the enumerations up to
    // alphaBlendType, an instance's two names, show and locked. A false here makes loadParts_ give
    // up the whole part list.
    if (!ok)
        KvLog(ERR, "Failed to read part: name:%s", name().c_str());
    return ok;
}
