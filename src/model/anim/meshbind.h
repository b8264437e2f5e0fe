#pragma once
// The binding of a mesh part's vertices to bone parts: per vertex a list of bones, each
// with a weight in percent and the vertex's position in that bone's coordinates. It is
// saved in a compact text form, and exchanged with the per-vertex records of a mesh part's
// state in playback.

#include "foundation/values/vector.h"
#include "model/object/object.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KvPart;
class KvPartStateBase;
class KvXmlIArchive;
class KvXmlOArchive;

// Playback's record of one mesh vertex: the bones that move it. Playback reads the slots
// from 0 to count - 1.
struct StBoneWeight {
    static constexpr int kSlots = 128;
    struct Slot {
        int32_t weight = 0; // percent
        KvPartStateBase* bone = nullptr; // the bone's part state (playback's KvPartState)
        KvVector3 offset; // the vertex in the bone's coordinates
    };
    // Up to kSlots slots. Most vertices have a few bones, so the first few live in the
    // record and the rest on the heap: a record stays small and the records of a mesh lie
    // close together. A slot never written reads as an empty one; writing one stores every
    // slot before it.
    class Slots {
    public:
        Slot& operator[](size_t i)
        {
            if (i < kInline)
                return m_inline[i];
            if (m_more.size() <= i - kInline)
                m_more.resize(i - kInline + 1);
            return m_more[i - kInline];
        }
        const Slot& operator[](size_t i) const
        {
            if (i < kInline)
                return m_inline[i];
            return i - kInline < m_more.size() ? m_more[i - kInline] : empty();
        }

    private:
        static constexpr size_t kInline = 4;
        static const Slot& empty()
        {
            static const Slot none;
            return none;
        }
        std::array<Slot, kInline> m_inline{};
        std::vector<Slot> m_more;
    };
    Slots boneSlots;
    int32_t count = 0;
};

// The bone records of a mesh part's state; playback's KvMeshPart derives from it.
class KvMeshPartBase {
public:
    virtual ~KvMeshPartBase() = default;

    int32_t vertexCount() const { return static_cast<int32_t>(boneWeights.size()); }
    void setVertexCount(int32_t count) { boneWeights.resize(count > 0 ? size_t(count) : 0); }
    // Zeroes every vertex record and its count.
    void bindBoneClear();

    std::vector<StBoneWeight> boneWeights; // one per vertex, in vertex order
    bool boneBound = false; // some vertex resolved a bone
};

// The bones of one vertex.
class KvMeshBindInfo {
public:
    struct VerticesParam {
        int32_t vindex = 0;
        int32_t weight = 0; // percent
        std::string boneName; // known only when taken from a state; not saved
        int32_t boneIndex = 0; // the bone's number in the model's bone list
        KvVector3 offset; // z is not saved
        // State of a manual weight edit; never saved.
        bool editMark = false;
        int32_t startWeight = 0;
        int32_t baseWeight = 0;
    };

    virtual ~KvMeshBindInfo() = default;

    // "N" then " boneIndex weight x y" for each entry whose weight is not 0.
    std::string toString() const;
    // Sets the count and appends the entries of one vertex text; false for an empty text
    // or an unreadable count.
    bool fromString(const std::string& text);
    // Rebuilds the entries from a playback record; boneList is not read.
    void setBoneWeight(const StBoneWeight* record, const std::map<std::string, int>& boneList);
    // Writes the entries whose bone is among boneStates into the record's first slots.
    void putBoneWeight(StBoneWeight* record, const std::vector<KvPartStateBase*>& boneStates);

    std::vector<VerticesParam> binddata;
    int32_t boneCount = 0;
    bool bound = false; // putBoneWeight found a bone
    bool editMark = false; // a manual weight edit has begun on this vertex
};

class KvMeshBind : public KvObject {
public:
    KvMeshBind() = default;
    KvMeshBind(const KvMeshBind& other);
    // Copies the part name, the edit flag and the records; the object part stays.
    KvMeshBind& operator=(const KvMeshBind& other);
    ~KvMeshBind() override = default;

    // Takes the bindings of a mesh part's state; one vertex without a bone clears the
    // binding and the state's bones.
    void copyFromKvMeshPart(const KvPartStateBase* meshState, KvMeshPartBase* mesh,
                            const std::map<std::string, int>& boneList);
    // Applies the binding to a mesh part's state; a vertex none of whose bones is among
    // boneStates clears the binding and the state's bones.
    void copyToKvMeshPart(KvMeshPartBase* mesh, const std::vector<KvPartStateBase*>& boneStates);
    // boneMap: the bone index each copied bone had in the source, to its pasted copy. Gives
    // the copies the numbers from firstIndex on, in the order of their old numbers, and
    // rewrites the entries. False, with every copy numbered -1 and no entry changed, when an
    // entry names a bone that is not in the map.
    bool replaceBoundBoneParts(const std::map<int, KvPart*>& boneMap, int firstIndex);
    bool isBoneBinded(int boneIndex) const;
    // Some vertex found its bone at the last putBoneWeight.
    bool isBoneBinded() const;
    // Ends a manual weight edit, putting back the weights it changed.
    void resetEdit();

    // The vertex texts, each followed by ",", as the current element's text. Both succeed.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);

    std::string partName; // the part whose state the binding was last taken from
    bool editMark = false; // a manual weight edit is under way
    std::vector<KvMeshBindInfo> meshVerticesBindArray; // one per vertex

private:
    // A vertex found no bone: the binding and the state's bones go.
    void dropBinding_(KvMeshPartBase* mesh);
};
