#pragma once
// One copied part on the clipboard and in part duplication: a free copy of the part (in no
// model) with free copies of its keys in the current animation and in the pack's setup
// animation. Its byte form lets another running editor paste it; the parent links between
// parts copied together pass as identity tokens through the clipboard's reference table.
//
//   std::vector<KvPartAndAnime*> records;
//   KvPart* current = KvPartAndAnime::createList(records, parts, active, walk, setup);

#include "model/clipboard/clipboardobject.h"

#include <cstdint>
#include <vector>

class KvAnimation;
class KvByteReader;
class KvByteWriter;
class KvPart;
class KvPartAnime;

class KvPartAndAnime : public KvClipboardObject {
public:
    // Takes over all three; each may be null (an empty record for decoding).
    explicit KvPartAndAnime(KvPart* part = nullptr, KvPartAnime* partAnime = nullptr,
                            KvPartAnime* setupPartAnime = nullptr);
    KvPartAndAnime(const KvPartAndAnime&) = delete;
    KvPartAndAnime& operator=(const KvPartAndAnime&) = delete;
    // Deletes what it still holds; a consumer takes the objects out (and nulls them) first.
    ~KvPartAndAnime() override;

    // Appends one record per part, in order; a part whose parent comes earlier in the list
    // becomes the last child of that parent's copy. animation null takes no keys; the setup
    // animation counts only when it is another one. Returns the copy of currentPart, else
    // the part of out's first record, else null.
    static KvPart* createList(std::vector<KvPartAndAnime*>& out, const std::vector<KvPart*>& parts,
                              KvPart* currentPart, KvAnimation* animation,
                              KvAnimation* setupAnimation);

    // A shape, text or nine-slice part without a part value gets a default one first (it
    // stays with the part). Keys whose value has no byte form are left out.
    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // Replaces the content. Keys whose value cannot be read are dropped, and without a part
    // so are the cell keys; -1 for a form that does not fit or names no attribute kind.
    int DecodeData(const void* src, int size) override;

    // The part's identity, for the copies of its children.
    int GetReferenceCount() const override;
    int EncodeReference(KvClipboardReference* reference) const override;
    int DecodeReference(KvClipboardReference* reference) override;
    // Makes the decoded part the last child of the part that took its parent's identity.
    void ResetReference(KvClipboardReference* table, int count) override;

    // Makes copied parts pass through the clipboard; part of KvInstallModelLinks.
    static void registerClipboardClass();

    KvPart* part = nullptr;
    // The part's keys in the animation that was current.
    KvPartAnime* partAnime = nullptr;
    // Its keys in the setup animation, when that is another animation.
    KvPartAnime* setupPartAnime = nullptr;

private:
    int write_(void* dst) const;
    bool readPart_(KvByteReader& in);
    // A part animation of the record's part from a key section; null when it does not fit.
    KvPartAnime* readKeys_(KvByteReader& in) const;
    void deleteContent_();

    // The identity the part's parent had in the writing editor, 0 for none.
    uint64_t parentToken_ = 0;
};
