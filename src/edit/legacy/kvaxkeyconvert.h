#pragma once
// The key conversion the kvax writer runs for each part: the part's keys become key lists of
// the kinds the older format holds (image and origin offsets, image flips). Also the angle
// sign pass for parts mirrored through a negatively scaled ancestor and the object that
// undoes it.

#include "model/attr/attributekind.h"

#include <map>
#include <vector>

class KvAnimation;
class KvAttrKeyList;
class KvCell;
class KvKeyframe;
class KvPart;
class KvPartAnime;

// Told about the key lists and keys a pass changes.
class KvKeyframePredicate {
public:
    virtual ~KvKeyframePredicate() = default;
    // A key list is about to be processed.
    virtual void onKeyList(KvAttrKeyList* list) = 0;
    // A key of the list was changed.
    virtual void onKeyChanged(KvAttrKeyList* list, KvKeyframe* key, bool changed) = 0;
};

// Records what the angle sign pass changes and puts it back when destroyed.
class KvKvaxAngleRestorer final : public KvKeyframePredicate {
public:
    KvKvaxAngleRestorer() = default;
    KvKvaxAngleRestorer(const KvKvaxAngleRestorer&) = delete;
    KvKvaxAngleRestorer& operator=(const KvKvaxAngleRestorer&) = delete;
    ~KvKvaxAngleRestorer() override;

    // Switches off the interpolation of each key followed by a key of the same value.
    void onKeyList(KvAttrKeyList* list) override;
    void onKeyChanged(KvAttrKeyList* list, KvKeyframe* key, bool changed) override;

private:
    std::vector<KvKeyframe*> m_inverted;
    std::map<KvKeyframe*, KvKeyframe*> m_interpolation;
};

// Negates the angle keys of every part below a negative scale whose evaluated world matrix is
// mirrored at the key's frame; the predicate (may be null) is told of each change.
void flipAngleSignForNegativeScale(KvAnimation* animation, KvKeyframePredicate* predicate);

using KvKvaxKeyListMap = std::map<KvAttributeKind, KvAttrKeyList*>;

// What the writer knows of one part.
struct KvKvaxPartInput {
    KvAnimation* animation = nullptr;
    KvPart* part = nullptr;
    KvPartAnime* partAnime = nullptr;
    // The cell of the first cell key, or null.
    KvCell* topCell = nullptr;
    int partWidth = 1;
    int partHeight = 1;
    int textureWidth = 1;
    int textureHeight = 1;
};

// Fills out with new key lists (owned by the caller) of the kinds the format holds. May take
// over the root's inheritance rates into the part (see the writer).
void KvConvertKeysForKvax(const KvKvaxPartInput& input, KvKvaxKeyListMap* out);

// For FLPH and IFLH: the rate the writer reports for the legacy flip kinds.
bool KvKvaxIsVer4RootFlag();
