/*
 * Implements a single animation key: its memory, the value it owns, and its saving and loading.
 * Boolean, integer and decimal values made here live in a buffer inside the key, other values on
 * the heap, and dropValue_ ends either sort correctly. Loading takes one of three paths: loadHeld
 * reads plain keys from the raw reader and gives up on anything else, load reads an archive node
 * in one pass, and loadEachByName serves an archive without a node. All three take the value's
 * kind from the key list being read, and they set sSerializingInstance to the key meanwhile.
 */
#include "model/anim/keyframe.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/memory/slotpool.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "foundation/xml/xmlrawreader.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/serializingscope.h"
#include "model/attr/value/attrvalue.h"
#include "model/modellinks.h"
#include "model/options/option.h"
#include "model/part/partlinks.h"
#include "model/part/serializinginstance.h"
#include "model/project/versioncompat.h"

#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

bool savesEasingRate()
{
    // Loading asks this too, so with an older target version an easing rate present in the file is
    // ignored. The versions are compared as integers, so the enum's order has to follow the order
    // of the versions.
    return static_cast<int>(KvGetEditorVersionToSave()) >=
           static_cast<int>(KvEditorVersionId::v7_1_0);
}

// The names a file may give a key's type: "invalid", the count and unknown names read as none.
KvInterpolationType readType(const char* name)
{
    KvInterpolationType type = KvInterpolationType::invalid;
    KvFromString(&type, name);
    if (type == KvInterpolationType::invalid || type == KvInterpolationType::num)
        return KvInterpolationType::none;
    return type;
}

void installLinks()
{
    // The table is copied, two entries are replaced and the whole is put back, so links installed
    // earlier by others stay.
    KvAnimeLinks links = KvGetAnimeLinks();
    links.serializingKeyframe = [] { return KvKeyframe::sSerializingInstance; };
    // Without a key the time is -1.
    links.keyframeTime = [](const KvKeyframe* key) { return key ? key->time : -1; };
    KvSetAnimeLinks(std::move(links));
}

} // namespace

namespace {
// Kept for the whole process: keys may outlive every other static object.
KvSlotPool& keyPool()
{
    static KvSlotPool* const pool = new KvSlotPool(sizeof(KvKeyframe), alignof(KvKeyframe));
    return *pool;
}
} // namespace

void* KvKeyframe::operator new(size_t size)
{
    // A derived key is of another size: the heap's.
    if (!KvSlotPool::kInUse || size != sizeof(KvKeyframe))
        return ::operator new(size);
    return keyPool().allocate();
}

void KvKeyframe::operator delete(void* p, size_t size)
{
    // This must stay the same test as in operator new: if the two differed, heap memory would be
    // handed to the pool or pool memory to the heap.
    if (!KvSlotPool::kInUse || size != sizeof(KvKeyframe))
        ::operator delete(p);
    else
        keyPool().release(p);
}

// The key takes over v and frees it in its destructor, so the caller must not delete it.
KvKeyframe::KvKeyframe(int32_t t, KvAttrValue* v) : value(v), time(t) {}

KvKeyframe::KvKeyframe(int32_t t, KvAttributeKind kind) : time(t) { makeValue(kind); }

KvKeyframe::~KvKeyframe() { dropValue_(); }

// Keys are made by the million: a field that grows them shows here first.
static_assert(sizeof(void*) != 8 || sizeof(KvKeyframe) <= 96);

namespace {
// The limits for building a value in the key's buffer. A type that makeValue and duplicate place
// there belongs in the assertion below as well, or its object could run past the buffer.
template <class T>
constexpr bool kFitsInline = sizeof(KvTAttrValue<T>) <= 16 && alignof(KvTAttrValue<T>) <= 8;
static_assert(kFitsInline<bool> && kFitsInline<int32_t> && kFitsInline<float>);
} // namespace

void KvKeyframe::dropValue_()
{
    // A value in the buffer only has its destructor run, because its memory is part of the key;
    // delete is for values on the heap.
    if (holdsInline_())
        value->~KvAttrValue();
    else
        delete value;
    value = nullptr;
}

void KvKeyframe::setValue(KvAttrValue* v)
{
    // Setting the value already held must do nothing, since dropping it first would leave the key
    // pointing at a destroyed object.
    if (v == value)
        return;
    dropValue_();
    value = v;
}

KvAttrValue* KvKeyframe::makeValue(KvAttributeKind kind)
{
    // The old value has to end first, because the new one may be built in the same buffer.
    // Pointers to the old value are invalid from here on.
    dropValue_();
    const KvAttributeTraits* traits = KvAttributeConst::get(kind);
    // The default is a float for each kind and is converted to the value's type: 1 becomes true, 1
    // or 1.0, and an integer drops any fraction, so 2.5 becomes 2.
    const float initial = traits->defaultValue;
    switch (traits->valueType) {
    case KvValueType::boolean: value = new (m_inline) KvTAttrValue<bool>(initial != 0); break;
    case KvValueType::integer:
        value = new (m_inline) KvTAttrValue<int32_t>(static_cast<int32_t>(initial));
        break;
    case KvValueType::decimal: value = new (m_inline) KvTAttrValue<float>(initial); break;
    default: value = KvAttrValue::create(kind); break;
    }
    return value;
}

KvKeyframe& KvKeyframe::operator=(const KvKeyframe& r)
{
    time = r.time;
    ipType = r.ipType;
    curve = r.curve;
    easingRate = r.easingRate;
    // Either both keys have a value, of the same type, or neither has. The content is copied into
    // the existing value object, so pointers to this key's value stay valid.
    if (!value && !r.value)
        return *this;
    KV_ASSERT_MSG(value && r.value, "value && r.value");
    KV_ASSERT_MSG(value->valueType == r.value->valueType, "value->valueType == r.value->valueType");
    if (value != r.value)
        value->assign(*r.value);
    return *this;
}

KvKeyframe* KvKeyframe::duplicate() const
{
    // The unique_ptr frees the unfinished copy if cloning the value throws; the caller owns the
    // key that is returned.
    auto copy = std::make_unique<KvKeyframe>();
    copy->time = time;
    copy->ipType = ipType;
    copy->curve = curve;
    copy->easingRate = easingRate;
    if (!value)
        return copy.release();
    auto inlineCopy = [&](auto* typed) {
        using Value = std::remove_const_t<std::remove_pointer_t<decltype(typed)>>;
        // The new value is built in the copy's own buffer; sharing the pointer would tie the copy
        // to this key's memory.
        copy->value = new (copy->m_inline) Value(*typed);
    };
    // Copy construction needs the exact type, hence one branch for each type kept in the buffer. A
    // number that was handed in through setValue lies on the heap and is cloned like the other
    // values.
    if (holdsInline_() && value->valueType == KvValueType::boolean)
        inlineCopy(static_cast<const KvTAttrValue<bool>*>(value));
    else if (holdsInline_() && value->valueType == KvValueType::integer)
        inlineCopy(static_cast<const KvTAttrValue<int32_t>*>(value));
    else if (holdsInline_() && value->valueType == KvValueType::decimal)
        inlineCopy(static_cast<const KvTAttrValue<float>*>(value));
    else
        copy->value = value->clone();
    return copy.release();
}

void KvKeyframe::SetDefaultCurveParameter()
{
    curve.startTime = 0;
    curve.startValue = 0;
    curve.endTime = 0;
    curve.endValue = 0;
    curve.syncStartEnd = true;
    easingRate = 1.0f;
    // The type must be set before this call, as it decides whether the handles get a length. With
    // a frame setting of 5, startTime becomes 5 and endTime -5, while both values stay 0.
    if (ipType == KvInterpolationType::hermite || ipType == KvInterpolationType::bezier) {
        const KvCurveParameterSettings& handles = KvOption::getInstance()->curveParameterSettings;
        curve.startTime = static_cast<float>(handles.frame);
        curve.endTime = -static_cast<float>(handles.frame);
        curve.syncStartEnd = handles.syncHandles;
    }
}

bool KvKeyframe::save(KvXmlOArchive& ar, unsigned version) const
{
    // The shared pointer is not const, hence the cast; saving does not change the key's fields.
    KvResetAfterScope<KvKeyframe> serializing(sSerializingInstance,
                                              const_cast<KvKeyframe*>(this));
    ar.save(KvNvp("time", &time, true));
    // A key of type none is written without a type, and loading reads a missing type as none.
    if (ipType != KvInterpolationType::none)
        KvXmlOArchive::saveEnumNvp(ar, "ipType", &ipType, true);
    if (KvNeedsCurveParams(ipType))
        KvXmlOArchive::saveNvp(ar, KvNvp("curve", &curve));
    // When the rate is not written, a later load leaves easingRate at what the new key started
    // with.
    if (KvNeedsEasingParams(ipType) && savesEasingRate())
        ar.save(KvNvp("easingRate", &easingRate, true));
    if (value)
        value->serialize_(ar, version);
    return true;
}

bool KvKeyframe::load(KvXmlIArchive& ar, unsigned version)
{
    // With no node at all the archive warns of each read, as it always did.
    if (!ar.here())
        return loadEachByName(ar, version);
    KvResetAfterScope<KvKeyframe> serializing(sSerializingInstance, this);
    // The key's attributes and members in one pass over each, the first of each name as the
    // look-ups by name find them; a missing time is read (and logged) as before.
    static constexpr const char* kAttributes[] = {"time", "ipType", "easingRate"};
    static constexpr const char* kMembers[] = {"curve", "value"};
    // Entries stay null for names not found, and their places match the two name tables above.
    const char* texts[3] = {};
    KvXmlIArchive::Mark members[2];
    ar.elementParts(kAttributes, texts, 3, kMembers, members, 2);
    if (texts[0])
        ar.convert(texts[0], &time);
    else
        ar.read("time", true, &time);
    // The type comes before the curve and the easing rate, because it decides whether they are
    // read at all.
    ipType = texts[1] ? readType(texts[1]) : KvInterpolationType::none;
    if (KvNeedsCurveParams(ipType) && members[0])
        curve.loadFrom(ar, KvXmlIArchive::textOf(members[0]),
                       KvXmlIArchive::attributeOf(members[0], "syncStartEnd"));
    if (KvNeedsEasingParams(ipType) && savesEasingRate() && texts[2])
        ar.convert(texts[2], &easingRate);
    // This creates the value object of the list's kind, so it must run before any value is read.
    if (!takeListsValue_())
        return false;
    // A value the key holds itself is read from the member found; any other reads itself.
    if (members[1] && readOwnValue_(ar, KvXmlIArchive::textOf(members[1])))
        return true;
    return value->serialize_(ar, version);
}

bool KvKeyframe::readOwnValue_(const KvXmlIArchive& ar, const char* text)
{
    // False means nothing was read, and the caller has to read the value another way.
    if (!holdsInline_())
        return false;
    switch (value->valueType) {
    case KvValueType::boolean:
        ar.convert(text, &static_cast<KvTAttrValue<bool>*>(value)->value);
        return true;
    case KvValueType::integer:
        ar.convert(text, &static_cast<KvTAttrValue<int32_t>*>(value)->value);
        return true;
    case KvValueType::decimal:
        ar.convert(text, &static_cast<KvTAttrValue<float>*>(value)->value);
        return true;
    default: return false;
    }
}

KvInterpolationType KvKeyframe::HeldTypes::of(std::string_view text)
{
    // Types already met are found by their text, which saves converting the same few names for key
    // after key. Once kTypes names are held, further ones are converted each time.
    for (int i = 0; i < count; ++i)
        if (KvXmlRawReader::same(texts[i], text))
            return types[i];
    char name[64];
    // One byte is needed for the terminator, so 63 characters fit and 64 do not. readType never
    // returns invalid, so loadHeld can tell this case from an unknown name, which reads as none.
    if (text.size() >= sizeof name)
        return KvInterpolationType::invalid;
    std::memcpy(name, text.data(), text.size());
    name[text.size()] = 0;
    const KvInterpolationType type = readType(name);
    if (count < kTypes) {
        texts[count] = text;
        types[count] = type;
        ++count;
    }
    return type;
}

// Expects the reader at the key's start tag. On false, the time, type, curve or value may already
// have been changed, so the key has to be read afresh by load and not used as it is.
bool KvKeyframe::loadHeld(KvXmlIArchive& ar, KvXmlRawReader& r, HeldTypes& types)
{
    KvResetAfterScope<KvKeyframe> serializing(sSerializingInstance, this);
    // The name is taken now because the reader moves on to the members, and the loop needs it to
    // recognise the key's own end.
    const std::string_view key = r.name();
    const std::string_view timeText = r.attribute("time");
    const std::string_view typeText = r.attribute("ipType");
    const std::string_view easingText = r.attribute("easingRate");
    // This buffer serves the time, the easing rate and the value in turn; each is converted before
    // the next overwrites it.
    char text[64];
    if (!timeText.data() || !r.terminated(timeText, text))
        return false;
    ar.convert(text, &time);
    ipType = KvInterpolationType::none;
    if (typeText.data()) {
        ipType = types.of(typeText);
        // Too long a name to have been looked up.
        if (ipType == KvInterpolationType::invalid)
            return false;
    }
    // Members: one curve and one value, nothing else.
    std::string_view curveText;
    std::string_view syncText;
    std::string_view valueText;
    bool hasCurve = false;
    bool hasValue = false;
    // A key closed without members skips the loop and is refused further down, as it has no value.
    if (!r.closed()) {
        while (!r.endsHere(key)) {
            if (r.next() != KvXmlRawReader::Start)
                return false;
            if (r.named("curve") && !hasCurve) {
                hasCurve = true;
                // Read while the reader still stands at the curve's start tag, before textElement
                // moves it on.
                syncText = r.attribute("syncStartEnd");
                if (!r.textElement(&curveText))
                    return false;
            } else if (r.named("value") && !hasValue) {
                hasValue = true;
                if (!r.textElement(&valueText))
                    return false;
            } else {
                // A second curve, a second value or another member ends up here.
                return false;
            }
        }
    }
    // A curve on a key whose type does not need one is accepted and ignored.
    if (hasCurve && KvNeedsCurveParams(ipType)) {
        char handles[128];
        char sync[64];
        if (!r.terminated(curveText, handles) ||
            (syncText.data() && !r.terminated(syncText, sync)))
            return false;
        curve.loadFrom(ar, handles, syncText.data() ? sync : nullptr);
    }
    if (easingText.data() && KvNeedsEasingParams(ipType) && savesEasingRate()) {
        if (!r.terminated(easingText, text))
            return false;
        ar.convert(text, &easingRate);
    }
    // A type the kind does not take is dropped with a warning: left to load.
    const KvAttrKeyList* list = KvAttrKeyList::serializingInstance;
    // Without a list being read the kind is invalid, and the key is refused.
    const KvAttributeKind kind = list ? list->attrKind() : KvAttributeKind::invalid;
    if (kind == KvAttributeKind::invalid || !hasValue ||
        (ipType != KvInterpolationType::none && !KvAttributeConst::get(kind)->interpolatable))
        return false;
    // What takeListsValue_ does for a kind that takes the key's type.
    makeValue(kind);
    // Only boolean, integer and decimal values can succeed here; for other kinds readOwnValue_
    // returns false.
    return r.terminated(valueText, text) && readOwnValue_(ar, text);
}

bool KvKeyframe::loadEachByName(KvXmlIArchive& ar, unsigned version)
{
    KvResetAfterScope<KvKeyframe> serializing(sSerializingInstance, this);
    ar.read("time", true, &time);
    {
        // Optional members; with no node at all the archive still warns of each read.
        KvXmlOptionalScope quiet(ar);
        const char* type = ar.text_("ipType", -1, true);
        // The type is settled before the two reads that depend on it.
        ipType = type ? readType(type) : KvInterpolationType::none;
        if (KvNeedsCurveParams(ipType))
            KvXmlIArchive::loadNvp(ar, KvNvp("curve", &curve));
        if (KvNeedsEasingParams(ipType) && savesEasingRate())
            ar.read("easingRate", true, &easingRate);
    }
    if (!takeListsValue_())
        return false;
    return value->serialize_(ar, version);
}

bool KvKeyframe::takeListsValue_()
{
    // The value takes the kind of the list being read; a key read on its own keeps the value
    // object it was given.
    const KvAttrKeyList* list = KvAttrKeyList::serializingInstance;
    const KvAttributeKind kind = list ? list->attrKind() : KvAttributeKind::invalid;
    if (kind != KvAttributeKind::invalid)
        makeValue(kind);
    // A key read on its own without a value object has nothing to read into, so loading fails.
    if (!value)
        return false;

    if (kind != KvAttributeKind::invalid && ipType != KvInterpolationType::none &&
        !KvAttributeConst::get(kind)->interpolatable) {
        // Kinds that cannot be interpolated keep no type: a linear key, say, becomes none. The
        // pack is marked as changed because the key no longer matches its file.
        ipType = KvInterpolationType::none;
        const KvSerializingInstance& where = KvGetSerializingInstance();
        KvLogId(WRN, "UnexpectedIpTypeForAttrFound", where.animePackFilePath().c_str(),
                where.animeName().c_str(), where.partName().c_str(), where.attrName().c_str(),
                where.time());
        if (KvFileObject* pack = KvGetAnimeLinks().fileOf(where.animePack))
            pack->setDirtyWhileLoading();
    }
    return true;
}

void KvInstallKeyframeLinks() { installLinks(); }

float KvKeyframeNumber(const KvKeyframe* key)
{
    // A missing key, a missing value and a value that is not a number give 0, which callers cannot
    // tell from a real 0.
    if (!key || !key->value)
        return 0;
    switch (key->value->valueType) {
    case KvValueType::boolean:
        return static_cast<const KvTAttrValue<bool>*>(key->value)->value ? 1.0f : 0.0f;
    case KvValueType::integer:
        // A float holds integers exactly only up to 16777216; 16777217 comes out as 16777216.
        return static_cast<float>(static_cast<const KvTAttrValue<int32_t>*>(key->value)->value);
    case KvValueType::decimal:
        return static_cast<const KvTAttrValue<float>*>(key->value)->value;
    default:
        return 0;
    }
}
