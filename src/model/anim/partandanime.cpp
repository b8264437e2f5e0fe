/*
 * Turns one part and its two sets of keys into bytes and back, so that copied parts can pass over
 * the clipboard. createList makes the records from live parts, GetSize and EncodeData both run
 * write_, and DecodeData reads the sections in the order write_ lays them down: three flags, the
 * part, the keys, the setup keys. The put and get functions mirror each other, so a field added or
 * moved on one side has to change in the same place on the other. Parent links come last:
 * ResetReference needs a table that DecodeReference has filled with decoded parts.
 */
#include "model/anim/partandanime.h"

#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/clipboard.h"
#include "model/part/part.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "model/undo/undobuffer.h"

#include <map>
#include <memory>

namespace {
// Value size, time, interpolation type and curve around each key's value.
constexpr int kKeyFrame = 4 + 4 + 4 + 56;
// Attribute kind and key count, four bytes each.
constexpr int kListFrame = 8;
// Bone entry count and boneCount at four bytes each, plus the one-byte bound flag.
constexpr int kBindInfoFrame = 9;
// The fixed bytes of a bone entry: vindex, weight and boneIndex (12), the offset's x and y with
// their reserved bytes (16), z and four zeros (8). The bone name comes on top, so this is the
// least an entry can take.
constexpr int kBoneEntryFrame = 36;

// The part's address serves as its token: unique only among parts alive at the same time, and 0
// for a null part.
uint64_t identity(const KvPart* part) { return reinterpret_cast<uintptr_t>(part); }

// The default part value of the part's type; null for types without one.
KvPartValue* newPartValue(KvPartType type)
{
    switch (type) {
    case KvPartType::shape: return new KvPartValueShape();
    case KvPartType::text: return new KvPartValueText();
    case KvPartType::nines: return new KvPartValueNines();
    default: return nullptr;
    }
}

// Must name the same types for which newPartValue makes an object; putPart and readPart_ rely on
// getting one whenever this says true.
bool carriesPartValue(KvPartType type)
{
    return type == KvPartType::shape || type == KvPartType::text || type == KvPartType::nines;
}

// A 2D vector in 16 bytes: 8 reserved, then x and y.
void putVector(KvByteWriter& out, float x, float y)
{
    out.zeros(8);
    out.f32(x);
    out.f32(y);
}

void getVector(KvByteReader& in, float& x, float& y)
{
    in.skip(8);
    x = in.f32();
    y = in.f32();
}

void putMeshBind(KvByteWriter& out, const KvMeshBind& bind)
{
    KvBinaryIO::WriteString(out, bind.partName);
    out.i32(static_cast<int32_t>(bind.meshVerticesBindArray.size()));
    for (const KvMeshBindInfo& info : bind.meshVerticesBindArray) {
        out.i32(static_cast<int32_t>(info.binddata.size()));
        for (const KvMeshBindInfo::VerticesParam& p : info.binddata) {
            out.i32(p.vindex);
            out.i32(p.weight);
            KvBinaryIO::WriteString(out, p.boneName);
            out.i32(p.boneIndex);
            // The whole offset takes 24 bytes: 8 zeros, x, y, z and 4 zeros.
            putVector(out, p.offset.x, p.offset.y);
            out.f32(p.offset.z);
            out.zeros(4);
        }
        out.i32(info.boneCount);
        out.flag(info.bound);
    }
}

bool getMeshBind(KvByteReader& in, KvMeshBind& bind)
{
    KvBinaryIO::ReadString(in, bind.partName);
    bind.meshVerticesBindArray.clear();
    const int32_t vertices = in.count(kBindInfoFrame);
    // Asking ok() on each round ends the loop at the first failed read, so a large count in
    // damaged bytes does not keep it running.
    for (int32_t v = 0; v < vertices && in.ok(); ++v) {
        KvMeshBindInfo info;
        const int32_t entries = in.count(kBoneEntryFrame);
        for (int32_t e = 0; e < entries && in.ok(); ++e) {
            KvMeshBindInfo::VerticesParam p;
            p.vindex = in.i32();
            p.weight = in.i32();
            KvBinaryIO::ReadString(in, p.boneName);
            p.boneIndex = in.i32();
            getVector(in, p.offset.x, p.offset.y);
            p.offset.z = in.f32();
            in.skip(4);
            info.binddata.push_back(p);
        }
        info.boneCount = in.i32();
        // Only the lowest bit of a flag counts: 1 and 3 read as true, 2 as false. The part's flags
        // are read the same way.
        info.bound = (in.u8() & 1) != 0;
        bind.meshVerticesBindArray.push_back(std::move(info));
    }
    return in.ok();
}

// The parent goes out as a token, not as a link. It equals the token the parent's own record gives
// in EncodeReference, because createList hangs copies under copies.
void putPart(KvByteWriter& out, KvPart& part)
{
    out.u64(identity(part.parentPart()));
    KvBinaryIO::WriteString(out, part.name());
    out.i32(static_cast<int32_t>(part.type));
    out.i32(static_cast<int32_t>(part.boundsType));
    out.i32(static_cast<int32_t>(part.inheritType));
    for (float rate : part.inheritRates)
        out.f32(rate);
    out.i32(part.extraInt0);
    out.i32(static_cast<int32_t>(part.alphaBlendType));
    out.i32(static_cast<int32_t>(part.wrapMode));
    out.i32(static_cast<int32_t>(part.filterMode));
    if (carriesPartValue(part.type)) {
        if (!part.partValue)
            part.partValue = newPartValue(part.type);
        // The bytes are written only where at() gives an address, but skip() moves on by the size
        // either way. That keeps the measuring pass of GetSize in step with the writing pass.
        const int size = part.partValue->GetSize();
        if (unsigned char* at = out.at(out.pos()))
            part.partValue->EncodeData(at);
        out.skip(size);
    }
    for (const std::string* text : {&part.text, &part.refAnimePack, &part.refAnime,
                                    &part.refEffectName, &part.extraString})
        KvBinaryIO::WriteString(out, *text);
    out.flag(part.show);
    out.flag(part.locked);
    out.flag(part.expandAttribute);
    out.flag(part.expandChildren);
    out.i32(static_cast<int32_t>(part.colorLabel));
    KvBinaryIO::WriteString(out, part.refCellTag);
    out.zeros(8);
    out.u8(part.partNameColor.r);
    out.u8(part.partNameColor.g);
    out.u8(part.partNameColor.b);
    out.u8(part.partNameColor.a);
    out.zeros(4);
    out.flag(part.maskInfluence);
    out.f32(part.boneLength);
    putVector(out, part.bonePosition.x, part.bonePosition.y);
    out.f32(part.boneRotation);
    out.i32(part.IKDepth);
    out.i32(static_cast<int32_t>(part.IKRotationArrow));
    putVector(out, part.extraVector.x, part.extraVector.y);
    out.f32(part.extraFloat);
    out.i32(part.meshWeightType);
    out.i32(part.meshWeightStrong);
    putMeshBind(out, part.meshBind);
    out.i32(part.boneIndex);
}

// Every key list in kind order, each key in time order; keys without a byte form are left
// out of the count written after them.
void putKeys(KvByteWriter& out, const KvPartAnime& keys)
{
    // Counts every list, even one that ends up with no written keys, so such a list must still
    // write its kind and a count of 0.
    out.i32(static_cast<int32_t>(keys.attrKeyListDic().size()));
    for (const auto& [kind, list] : keys.attrKeyListDic()) {
        out.i32(static_cast<int32_t>(kind));
        // The number of written keys is known only after the loop, so a 0 holds its place. Of
        // three keys with one lacking a byte form, two are written and the 0 becomes 2; a 3 would
        // make the reader take the next list's bytes for a key.
        const int countAt = out.pos();
        out.i32(0);
        int32_t written = 0;
        for (const auto& [time, key] : list->keyframeDic()) {
            const int size = KvBinaryIO::GetValueSize(key->value);
            if (size < 0)
                continue;
            out.i32(size);
            KvBinaryIO::WriteKey(out, *key);
            ++written;
        }
        out.patchI32(countAt, written);
    }
}

// Keys without a part count as absent. write_ has to use this one test for both the flag and the
// section, or the reader would look for a section that is not there.
bool hasPartOf(const KvPartAnime* keys) { return keys && keys->part(); }

// Whether node lies in root's subtree (root included).
bool isWithin(const KvNode* node, const KvNode* root)
{
    for (; node; node = node->parent())
        if (node == root)
            return true;
    return false;
}
} // namespace

KvPartAndAnime::KvPartAndAnime(KvPart* part_, KvPartAnime* partAnime_,
                               KvPartAnime* setupPartAnime_)
    : part(part_), partAnime(partAnime_), setupPartAnime(setupPartAnime_)
{
}

KvPartAndAnime::~KvPartAndAnime() { deleteContent_(); }

// The key animations go before the part they point to. Each pointer is nulled, so this can run
// again, as it does when a failed DecodeData is followed by the destructor.
void KvPartAndAnime::deleteContent_()
{
    delete partAnime;
    partAnime = nullptr;
    delete setupPartAnime;
    setupPartAnime = nullptr;
    if (part) {
        // Copies of children belong to their own records: they only leave this one.
        while (KvNode* child = part->firstChild())
            child->remove();
        part->remove();
        delete part;
        part = nullptr;
    }
    parentToken_ = 0;
}

void KvPartAndAnime::registerClipboardClass()
{
    KvClipboard::registerClass<KvPartAndAnime>([](KvClipboardObject* object) -> KvPart* {
        auto* record = dynamic_cast<KvPartAndAnime*>(object);
        return record ? record->part : nullptr;
    });
}

KvPart* KvPartAndAnime::createList(std::vector<KvPartAndAnime*>& out,
                                   const std::vector<KvPart*>& parts, KvPart* currentPart,
                                   KvAnimation* animation, KvAnimation* setupAnimation)
{
    if (setupAnimation == animation)
        setupAnimation = nullptr;
    // Source part to its copy. With A the parent of B, the order A, B hangs B's copy under A's
    // copy; in the order B, A the parent is not yet known and both copies stay free.
    std::map<const KvPart*, KvPart*> copies;
    KvPart* current = nullptr;
    for (KvPart* source : parts) {
        auto* copy = new KvPart(*source);
        if (source == currentPart)
            current = copy;
        const auto parent = copies.find(source->parentPart());
        if (parent != copies.end())
            copy->addTo(parent->second, KvNodeOffset::cbtm);
        copies[source] = copy;
        // Null without an animation or when the part has no keys in it. The copied keys belong to
        // no animation and point to the copied part, not to the source.
        auto keysIn = [&](const KvAnimation* from) -> KvPartAnime* {
            const KvPartAnime* keys = from ? from->anime(source) : nullptr;
            return keys ? new KvPartAnime(*keys, nullptr, copy) : nullptr;
        };
        out.push_back(new KvPartAndAnime(copy, keysIn(animation), keysIn(setupAnimation)));
    }
    if (!current && !out.empty())
        current = out.front()->part;
    return current;
}

// With a null dst the writer only counts, so the position returned is the size needed; with a
// buffer the same steps fill it. Sharing one routine keeps the size and the bytes from drifting
// apart.
int KvPartAndAnime::write_(void* dst) const
{
    KvByteWriter out(dst);
    out.flag(part != nullptr);
    out.flag(hasPartOf(partAnime));
    out.flag(hasPartOf(setupPartAnime));
    if (part)
        putPart(out, *part);
    if (hasPartOf(partAnime))
        putKeys(out, *partAnime);
    if (hasPartOf(setupPartAnime))
        putKeys(out, *setupPartAnime);
    return out.pos();
}

int KvPartAndAnime::GetSize() const { return write_(nullptr); }

int KvPartAndAnime::EncodeData(void* dst) const { return write_(dst); }

// Fields are not checked one by one: ok() is asked before the part value and again at the end. The
// part may be half filled when this returns false, so the caller has to drop it.
bool KvPartAndAnime::readPart_(KvByteReader& in)
{
    parentToken_ = in.u64();
    std::string name;
    KvBinaryIO::ReadString(in, name);
    part->setName(name);
    part->type = static_cast<KvPartType>(in.i32());
    part->boundsType = static_cast<KvBoundsType>(in.i32());
    part->inheritType = static_cast<KvInheritType>(in.i32());
    for (float& rate : part->inheritRates)
        rate = in.f32();
    part->extraInt0 = in.i32();
    part->alphaBlendType = static_cast<KvBlendType>(in.i32());
    part->wrapMode = static_cast<KvTexWrapMode>(in.i32());
    part->filterMode = static_cast<KvTexFilterMode>(in.i32());
    // The type just read decides whether a part value follows, as in putPart; a type number
    // outside the three reads none. ok() comes first so that DecodeData does not start from a
    // reader that has already failed.
    if (in.ok() && carriesPartValue(part->type)) {
        part->partValue = newPartValue(part->type);
        const int used = part->partValue->DecodeData(in.here(), in.remaining());
        if (used < 0)
            return false;
        // DecodeData worked on the raw bytes, so the reader still has to be moved past what it
        // used.
        in.skip(used);
    }
    for (std::string* text : {&part->text, &part->refAnimePack, &part->refAnime,
                              &part->refEffectName, &part->extraString})
        KvBinaryIO::ReadString(in, *text);
    part->show = (in.u8() & 1) != 0;
    part->locked = (in.u8() & 1) != 0;
    part->expandAttribute = (in.u8() & 1) != 0;
    part->expandChildren = (in.u8() & 1) != 0;
    part->colorLabel = in.u32();
    KvBinaryIO::ReadString(in, part->refCellTag);
    in.skip(8);
    part->partNameColor.r = in.u8();
    part->partNameColor.g = in.u8();
    part->partNameColor.b = in.u8();
    part->partNameColor.a = in.u8();
    in.skip(4);
    part->maskInfluence = (in.u8() & 1) != 0;
    part->boneLength = in.f32();
    getVector(in, part->bonePosition.x, part->bonePosition.y);
    part->boneRotation = in.f32();
    part->IKDepth = in.i32();
    part->IKRotationArrow = static_cast<IkRotationArrow>(in.i32());
    getVector(in, part->extraVector.x, part->extraVector.y);
    part->extraFloat = in.f32();
    part->meshWeightType = in.i32();
    part->meshWeightStrong = in.i32();
    getMeshBind(in, part->meshBind);
    part->boneIndex = in.i32();
    return in.ok();
}

KvPartAnime* KvPartAndAnime::readKeys_(KvByteReader& in) const
{
    // The keys are gathered under a unique_ptr, so each early return below frees all that were
    // read so far.
    auto staged = std::make_unique<KvPartAnime>();
    const int32_t lists = in.count(kListFrame);
    for (int32_t l = 0; l < lists && in.ok(); ++l) {
        const int32_t kindNumber = in.i32();
        // Checked before the cast, because the kind is used right after to look up the attribute's
        // value type.
        if (kindNumber < 0 || kindNumber >= static_cast<int32_t>(KvAttributeKind::num))
            return nullptr;
        const auto kind = static_cast<KvAttributeKind>(kindNumber);
        const KvValueType valueType = KvAttributeConst::get(kind)->valueType;
        const int32_t keys = in.count(kKeyFrame);
        // A list stands in the section even without keys; it comes back so.
        if (keys >= 0 && (part || kind != KvAttributeKind::CELL))
            staged->keyListNonUndo(kind);
        for (int32_t k = 0; k < keys && in.ok(); ++k) {
            const int32_t size = in.i32();
            // The four size bytes are already read, so 68 - 4 + size must remain: a size of 12
            // needs 76 bytes. The sum is 64 bits wide, since a size near the int limit would
            // overflow 32.
            if (size < 0 || !in.need(int64_t(kKeyFrame) - 4 + size))
                return nullptr;
            // The next key is found by the stored size, whatever this one held.
            std::unique_ptr<KvKeyframe> key(KvBinaryIO::ReadKey(in, size));
            if (!key || key->value->valueType != valueType)
                continue;
            // Cell keys need the part they show on; a second key on one frame is dropped.
            if ((!part && kind == KvAttributeKind::CELL) || staged->keyframe(kind, key->time))
                continue;
            staged->addKeyframeNonUndo(kind, key.release());
        }
    }
    if (!in.ok())
        return nullptr;
    // Without a part the gathered keys are the result themselves. With one they are copied, so
    // that the copy constructor can set the part and the new owner; the gathered set is freed on
    // return.
    if (!part)
        return staged.release();
    return new KvPartAnime(*staged, nullptr, part);
}

int KvPartAndAnime::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    const bool withPart = (in.u8() & 1) != 0;
    const bool withKeys = (in.u8() & 1) != 0;
    const bool withSetupKeys = (in.u8() & 1) != 0;
    // The old content goes even when the flags cannot be read. Together with the cleanup on each
    // later failure, this leaves the record empty whenever -1 is returned.
    deleteContent_();
    if (!in.ok())
        return -1;
    // The part comes before the keys because readKeys_ looks at it: without one it drops cell keys
    // and leaves the result unbound.
    if (withPart) {
        part = new KvPart();
        if (!readPart_(in)) {
            deleteContent_();
            return -1;
        }
    }
    // Held until the function returns, so it covers both key sections.
    KvUndoBuffer::RecordingOff recordingOff;
    if (withKeys && !(partAnime = readKeys_(in))) {
        deleteContent_();
        return -1;
    }
    if (withSetupKeys && !(setupPartAnime = readKeys_(in))) {
        deleteContent_();
        return -1;
    }
    return in.pos();
}

int KvPartAndAnime::GetReferenceCount() const { return part ? 1 : 0; }

int KvPartAndAnime::EncodeReference(KvClipboardReference* reference) const
{
    if (!part)
        return 0;
    reference->token = identity(part);
    return 1;
}

int KvPartAndAnime::DecodeReference(KvClipboardReference* reference)
{
    if (!part)
        return 0;
    // Only the object is filled in; the token standing in the same entry is what ResetReference
    // compares.
    reference->object = part;
    return 1;
}

void KvPartAndAnime::ResetReference(KvClipboardReference* table, int count)
{
    // A part that already has a parent is left where it is, so a second call does not move it.
    if (!part || count <= 0 || parentToken_ == 0 || part->parent())
        return;
    for (int i = 0; i < count; ++i) {
        if (table[i].token != parentToken_)
            continue;
        // The first entry with the token decides, and the search ends there even when no link is
        // made. If this part is A and the entry gives B, which already hangs under A, isWithin(B,
        // A) is true and A stays free.
        auto* parent = dynamic_cast<KvPart*>(table[i].object);
        // A damaged payload must not make a part its own ancestor.
        if (parent && !isWithin(parent, part))
            part->addTo(parent, KvNodeOffset::cbtm);
        return;
    }
}
