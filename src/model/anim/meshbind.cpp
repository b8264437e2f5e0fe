/*
 * Carries vertex-to-bone bindings between three forms: the saved text, the entries held per
 * vertex, and the slot records that playback reads. Text and entries name a bone by its index,
 * while a slot points at the bone's state, so copying to a mesh needs the list of states and
 * copying from one reads the index back from the part. Vertices are matched by position in both
 * arrays. A binding is all or nothing when copied either way: one vertex without a bone empties
 * both sides.
 */
#include "model/anim/meshbind.h"

#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/values/valuetext.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/part/partstatebase.h"

#include <QDebug>

#include <algorithm>
#include <unordered_map>

namespace {
// Files before 2.00.01 stored weights as fractions.
constexpr int kIntegerWeightsVersion = 0x20001;

// With no version callback set, weights are read as whole percents.
bool weightsAreFractions()
{
    const auto& version = KvGetAnimeLinks().loadingFileVersion;
    return version && version() < kIntegerWeightsVersion;
}
} // namespace

// The number of records stays the same, so vertices still match by position; only their contents
// are reset.
void KvMeshPartBase::bindBoneClear()
{
    for (StBoneWeight& w : boneWeights)
        w = StBoneWeight{};
}

// The count leads the text but is known only after zero weights are skipped, so the entries are
// built first. Weights 60 and 0 give a count of 1 and one group of four values.
std::string KvMeshBindInfo::toString() const
{
    std::string entries;
    int n = 0;
    for (const VerticesParam& p : binddata) {
        if (p.weight == 0)
            continue;
        ++n;
        entries += dnlib::Format(" %d %d %.2f %.2f", p.boneIndex, p.weight,
                                 static_cast<double>(p.offset.x), static_cast<double>(p.offset.y));
    }
    return dnlib::Format("%d", n) + entries;
}

bool KvMeshBindInfo::fromString(const std::string& text)
{
    // Reset before the early returns, so an empty text leaves a count of 0.
    boneCount = 0;
    if (text.empty())
        return false;
    DnStringArray tokens = DnSplitString(text, " ");
    if (!tokens.get(&boneCount, 10)) {
        KvLog(ERR, "Failed to bind bones due to invalid value in <meshList>.");
        return false;
    }
    const bool fractions = weightsAreFractions();
    for (int i = 0; i < boneCount; ++i) {
        VerticesParam p;
        if (!tokens.get(&p.boneIndex, 10)) {
            // A text that ends early keeps the entries read so far: a count of 3 followed by a
            // single full entry ends with boneCount 1.
            boneCount = i;
            break;
        }
        if (fractions) {
            float rate = 0;
            // A fraction becomes a percent, cut to a whole number: 0.25 is stored as 25.
            if (kvvalue::readFloat(tokens, &rate))
                p.weight = static_cast<int32_t>(rate * 100.0f);
        } else {
            tokens.get(&p.weight, 10);
        }
        kvvalue::readFloat(tokens, &p.offset.x);
        kvvalue::readFloat(tokens, &p.offset.y);
        binddata.push_back(p);
    }
    return true;
}

void KvMeshBindInfo::setBoneWeight(const StBoneWeight* record, const std::map<std::string, int>&)
{
    binddata.clear();
    const int count = record ? std::min(record->count, int32_t(StBoneWeight::kSlots)) : 0;
    for (int i = 0; i < count; ++i) {
        const StBoneWeight::Slot& slot = record->boneSlots[size_t(i)];
        const KvPart* bone = slot.bone ? slot.bone->part() : nullptr;
        // Slots without a state or part are left out, so boneCount can be lower than the record's
        // count, even 0.
        if (!bone)
            continue;
        VerticesParam p;
        p.boneName = bone->name();
        p.boneIndex = bone->boneIndex;
        p.weight = slot.weight;
        p.offset = slot.offset;
        binddata.push_back(p);
    }
    boneCount = static_cast<int32_t>(binddata.size());
}

void KvMeshBindInfo::putBoneWeight(StBoneWeight* record,
                                   const std::vector<KvPartStateBase*>& boneStates)
{
    // Maps the bone number to its state, to save a search for each entry. If two states share a
    // number, the later one wins.
    std::unordered_map<int32_t, KvPartStateBase*> byIndex;
    for (KvPartStateBase* state : boneStates) {
        if (state && state->part())
            byIndex[state->part()->boneIndex] = state;
    }
    // Cleared before the null check, so no result of an earlier call survives.
    bound = false;
    if (!record)
        return;
    // Only bones that were found take slots, so that playback, which reads the slots up to
    // the count, sees every one of them; the record has room for kSlots.
    int n = 0;
    const int entries = std::min(boneCount, static_cast<int32_t>(binddata.size()));
    for (int i = 0; i < entries; ++i) {
        const VerticesParam& p = binddata[size_t(i)];
        const auto found = byIndex.find(p.boneIndex);
        if (found == byIndex.end())
            continue;
        if (n == StBoneWeight::kSlots) {
            KvLog(WRN, "A vertex is bound to more than %d bones; the others are ignored.",
                  StBoneWeight::kSlots);
            break;
        }
        StBoneWeight::Slot& slot = record->boneSlots[size_t(n)];
        slot.weight = p.weight;
        slot.offset = p.offset;
        slot.bone = found->second;
        bound = true;
        ++n;
    }
    // Slots past n may still hold older bones; the count is what keeps playback from reading them.
    record->count = n;
}

KvMeshBind::KvMeshBind(const KvMeshBind& other)
    : KvObject(other), partName(other.partName), editMark(other.editMark),
      meshVerticesBindArray(other.meshVerticesBindArray)
{
}

KvMeshBind& KvMeshBind::operator=(const KvMeshBind& other)
{
    partName = other.partName;
    editMark = other.editMark;
    if (this != &other)
        meshVerticesBindArray = other.meshVerticesBindArray;
    return *this;
}

void KvMeshBind::dropBinding_(KvMeshPartBase* mesh)
{
    meshVerticesBindArray.clear();
    mesh->bindBoneClear();
    mesh->boneBound = false;
}

void KvMeshBind::copyFromKvMeshPart(const KvPartStateBase* meshState, KvMeshPartBase* mesh,
                                    const std::map<std::string, int>& boneList)
{
    if (!mesh)
        return;
    const KvPart* part = meshState ? meshState->part() : nullptr;
    partName = part ? part->name() : std::string();
    meshVerticesBindArray.clear();
    for (const StBoneWeight& weights : mesh->boneWeights) {
        KvMeshBindInfo info;
        info.setBoneWeight(&weights, boneList);
        // A single vertex without a usable bone also discards the vertices already collected.
        if (info.boneCount <= 0) {
            dropBinding_(mesh);
            return;
        }
        meshVerticesBindArray.push_back(std::move(info));
    }
}

void KvMeshBind::copyToKvMeshPart(KvMeshPartBase* mesh,
                                  const std::vector<KvPartStateBase*>& boneStates)
{
    if (!mesh)
        return;
    mesh->boneBound = false;
    // When the sizes differ, only the vertices present on both sides are written; further records
    // stay as they were.
    const size_t n = std::min(meshVerticesBindArray.size(), mesh->boneWeights.size());
    for (size_t i = 0; i < n; ++i) {
        KvMeshBindInfo& info = meshVerticesBindArray[i];
        StBoneWeight& weights = mesh->boneWeights[i];
        info.putBoneWeight(&weights, boneStates);
        // dropBinding_ empties the array that info refers to, so the method must return straight
        // away.
        if (weights.count <= 0) {
            dropBinding_(mesh);
            return;
        }
        if (info.bound)
            mesh->boneBound = true;
    }
}

// Works in two passes: every entry is checked against the map before any number is given out, so a
// refusal leaves the entries whole. With old numbers 3 and 7 and firstIndex 10, the copies get 10
// and 11, and an entry for 7 becomes 11.
bool KvMeshBind::replaceBoundBoneParts(const std::map<int, KvPart*>& boneMap, int firstIndex)
{
    qDebug() << "boneMap.size()" << boneMap.size();
    qDebug() << "meshVerticesBindArray.size" << meshVerticesBindArray.size();
    for (const KvMeshBindInfo& info : meshVerticesBindArray) {
        qDebug() << "mbi.binddata.size" << info.binddata.size();
        for (const auto& p : info.binddata)
            qDebug() << "vp. vindex" << p.vindex << "weight" << p.weight << "boneIndex"
                     << p.boneIndex;
    }
    for (const KvMeshBindInfo& info : meshVerticesBindArray) {
        for (const auto& p : info.binddata) {
            if (boneMap.count(p.boneIndex))
                continue;
            qDebug() << "can't change binding. no bone index" << p.boneIndex;
            for (const auto& [oldIndex, part] : boneMap)
                if (part)
                    part->boneIndex = -1;
            return false;
        }
    }
    int next = firstIndex;
    for (const auto& [oldIndex, part] : boneMap) {
        if (part)
            part->boneIndex = next;
        // A null part still uses up a number, and entries naming it keep their old index.
        ++next;
    }
    for (KvMeshBindInfo& info : meshVerticesBindArray) {
        for (auto& p : info.binddata) {
            // The check above guarantees that the key exists. Each entry is translated once, so a
            // new number is never looked up as an old one.
            const KvPart* part = boneMap.at(p.boneIndex);
            if (part)
                p.boneIndex = part->boneIndex;
        }
    }
    return true;
}

// Looks at the entries themselves, so it also answers before the binding has been applied to a
// mesh.
bool KvMeshBind::isBoneBinded(int boneIndex) const
{
    for (const KvMeshBindInfo& info : meshVerticesBindArray)
        for (const auto& p : info.binddata)
            if (p.boneIndex == boneIndex)
                return true;
    return false;
}

// Relies on the flag set while applying to a mesh; a freshly loaded binding answers false until
// then.
bool KvMeshBind::isBoneBinded() const
{
    return std::any_of(meshVerticesBindArray.begin(), meshVerticesBindArray.end(),
                       [](const KvMeshBindInfo& info) { return info.bound; });
}

void KvMeshBind::resetEdit()
{
    // Marks are kept at three levels: binding, vertex and entry. An edit must set all of them,
    // since an unmarked level hides the changed weights below it.
    if (!editMark)
        return;
    editMark = false;
    for (KvMeshBindInfo& info : meshVerticesBindArray) {
        if (!info.editMark)
            continue;
        info.editMark = false;
        for (auto& p : info.binddata) {
            if (p.editMark) {
                p.editMark = false;
                p.weight = p.startWeight;
            }
        }
    }
}

bool KvMeshBind::save(KvXmlOArchive& ar, unsigned) const
{
    if (meshVerticesBindArray.empty())
        return true;
    std::string text;
    for (const KvMeshBindInfo& info : meshVerticesBindArray)
        text += info.toString() + ",";
    ar.save(KvNvp<std::string>("", &text));
    return true;
}

bool KvMeshBind::load(KvXmlIArchive& ar, unsigned)
{
    std::string text;
    {
        // An empty binding is saved without any text, so this read is optional; the scope ends
        // before the text is parsed.
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        ar.load(KvNvp<std::string>("", &text));
    }
    const DnStringArray pieces = DnSplitString(text, ",");
    for (const std::string& piece : pieces.strings) {
        // A vertex that can't be read keeps its place, empty, so that the vertices after
        // it keep their own weights.
        KvMeshBindInfo info;
        info.fromString(piece);
        meshVerticesBindArray.push_back(std::move(info));
    }
    return true;
}
