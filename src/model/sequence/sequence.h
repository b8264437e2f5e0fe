#pragma once
// A sequence plays animations of the project one after another, each a number of times.
// It keeps a private animation pack, never part of the project, whose animation plays the
// whole sequence once updateAnimation has rebuilt it.

#include "foundation/values/enumnames.h"
#include "foundation/values/point.h"
#include "model/object/object.h"

#include <cstdint>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvSequencePack;
class KvXmlIArchive;
class KvXmlOArchive;

// One entry: an animation by pack and animation name, and how often it plays in a row.
class KvSequenceItem {
public:
    KvSequenceItem() = default;
    KvSequenceItem(const KvSequenceItem&) = default;
    KvSequenceItem& operator=(const KvSequenceItem&) = default;
    virtual ~KvSequenceItem() = default;

    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvSequenceItem& o) const
    {
        return refAnimePack == o.refAnimePack && refAnime == o.refAnime &&
               repeatCount == o.repeatCount;
    }

    // The pack object's name.
    std::string refAnimePack;
    std::string refAnime;
    // Stored as given, without a range check.
    int32_t repeatCount = 1;
};

class KvSequence : public KvObject {
public:
    // Detached, with its private pack holding "Setup" and the sequence's animation.
    KvSequence();
    // The object part, index, type, pack and items, with a private pack of its own.
    KvSequence(const KvSequence& other);
    KvSequence& operator=(const KvSequence&) = delete;
    ~KvSequence() override;

    // With a pack, the pack renames (and may refuse, proposing a free name in suggestion).
    bool changeName(const std::string& newName, std::string* suggestion = nullptr) override;
    // A sequence that becomes dirty makes its pack dirty.
    void onChangeDirty(bool dirty) override;
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // Takes the name (plainly set), pack, index, type and items of source; the private pack,
    // its animation and the spans stay.
    void copy(const KvSequence& source);
    // Rebuilds the private animation from the items and the project's animations.
    void updateAnimation();

    KvSequencePack* pack() const { return pack_; }
    KvAnimePack* animePack() const { return animePack_; }
    KvAnimation* animation() const { return animation_; }
    // Per item after updateAnimation: x the first frame, y the length in frames.
    const std::vector<KvPoint2>& itemSpans() const { return itemSpans_; }

    // Unique within the pack.
    int32_t index = 0;
    KvSequenceType type = KvSequenceType::last;
    std::vector<KvSequenceItem> list;

private:
    friend class KvSequencePack;
    void createAnimePack_();

    KvSequencePack* pack_ = nullptr;
    KvAnimePack* animePack_ = nullptr;
    KvAnimation* animation_ = nullptr;
    std::vector<KvPoint2> itemSpans_;
};
