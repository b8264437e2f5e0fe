#pragma once
// Undoable edits of a pack's animation list (add, delete, duplicate, rename) and of one
// animation's frames (start and end, inserting and deleting frames, the frame count) and
// guide lines. The factories are KvAnimationUndo's; the caller performs the objects with the
// animation's pack as owner.

#include "edit/controllers/framecontrolselection.h"
#include "model/undo/undoobject.h"

#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvGuidelineParam;
class KvPart;
class KvSequencePack;

// Where a new frame count adds or removes frames; num is the count, not a kind.
enum class KvFrameScalingType : int { toEnd = 0, toBegin, fit, num };

// "toEnd", "toBegin", "fit", "num"; empty beyond.
const std::string& KvToString(KvFrameScalingType type);

// The animation, one part animation per part of the model (the root's comes with the
// animation) and default keys at frame 0.
class KvAddAnimationUndo : public KvUndoObject {
public:
    KvAddAnimationUndo(KvAnimePack* pack, std::string name);
    ~KvAddAnimationUndo() override;
    void onPerform() override;
    void onDeperform() override;

    KvAnimation* animation() const { return m_animation; }

private:
    KvAnimePack* m_pack;
    std::string m_name;
    KvAnimation* m_animation;
    std::vector<KvUndoObject*> m_addPartAnimes;
    std::vector<KvUndoObject*> m_defaultKeys;
};

// A pack never stays without a normal animation: deleting one of the last two puts a new
// empty one in its place.
class KvDeleteAnimationUndo : public KvUndoObject {
public:
    KvDeleteAnimationUndo(KvAnimePack* pack, KvAnimation* animation);
    ~KvDeleteAnimationUndo() override;
    void onPerform() override;
    void onDeperform() override;

    KvAnimation* replacement() const { return m_replacement; }

private:
    KvAnimePack* m_pack;
    KvAnimation* m_animation;
    KvAnimation* m_replacement = nullptr;
    // Whether the last perform put the replacement in; the pack owns it only then.
    bool m_replacementAdded = false;
};

class KvDuplicateAnimationUndo : public KvUndoObject {
public:
    KvDuplicateAnimationUndo(KvAnimePack* pack, KvAnimation* animation);
    ~KvDuplicateAnimationUndo() override;
    void onPerform() override;
    void onDeperform() override;

    KvAnimation* copy() const { return m_copy; }

private:
    KvAnimePack* m_pack;
    KvAnimation* m_copy;
};

// The name made file-safe and unique; packs whose instance parts show the animation become
// dirty, and sequence items that name it follow.
class KvRenameAnimationUndo : public KvUndoObject {
public:
    KvRenameAnimationUndo(KvAnimePack* pack, KvAnimation* animation, std::string name);
    ~KvRenameAnimationUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    const std::string& newName() const { return m_newName; }

private:
    KvAnimePack* m_pack;
    KvAnimation* m_animation;
    std::string m_newName;
    std::string m_oldName;
    std::vector<KvUndoObject*> m_children;
};

class KvRefAnimeRenameSequenceUndo : public KvUndoObject {
public:
    KvRefAnimeRenameSequenceUndo(KvSequencePack* sequencePack, KvAnimePack* pack,
                                 std::string newName, std::string oldName);
    void onPerform() override;
    void onDeperform() override;

private:
    // True when an item changed.
    bool replace_(const std::string& from, const std::string& to);

    KvSequencePack* m_sequencePack;
    bool m_dirty;
    KvAnimePack* m_pack;
    std::string m_newName;
    std::string m_oldName;
};

class KvChangeAnimeStartEndFrameUndo : public KvUndoObject {
public:
    KvChangeAnimeStartEndFrameUndo(KvAnimation* animation, int start, int end);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAnimation* m_animation;
    int m_oldStart;
    int m_newStart;
    int m_oldEnd;
    int m_newEnd;
};

class KvInsertAnimeFrameUndo : public KvUndoObject {
public:
    // Null or empty parts: all parts.
    KvInsertAnimeFrameUndo(KvAnimation* animation, int time, int length,
                           const std::vector<KvPart*>* parts);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    const std::vector<KvPart*>* parts_() const { return m_parts.empty() ? nullptr : &m_parts; }

    KvAnimation* m_animation;
    int m_time;
    int m_length;
    std::vector<KvPart*> m_parts;
};

// Labels stay: the caller deletes those of the range with label edits in the same group.
class KvDeleteAnimeFrameUndo : public KvUndoObject {
public:
    KvDeleteAnimeFrameUndo(KvAnimation* animation, int time, int length);
    ~KvDeleteAnimeFrameUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAnimation* m_animation;
    int m_time;
    int m_length;
    // One frame always remains.
    int m_decrement;
    std::vector<KvUndoObject*> m_children;
    KvFrameControlSelection m_selection;
};

class KvChangeAnimeFrameLengthUndo : public KvUndoObject {
public:
    KvChangeAnimeFrameLengthUndo(KvAnimation* animation, int frameCount, KvFrameScalingType type);
    ~KvChangeAnimeFrameLengthUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAnimation* m_animation;
    int m_oldCount;
    int m_newCount;
    KvFrameScalingType m_type;
    KvUndoObject* m_child = nullptr;
};

class KvAnimeGuidelineUndo : public KvUndoObject {
public:
    // Copies the given lines; the caller keeps its own.
    KvAnimeGuidelineUndo(KvAnimation* animation, const std::vector<KvGuidelineParam*>& lines);
    ~KvAnimeGuidelineUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    // Empties the animation's list, then fills it with copies of lines.
    void assign_(const std::vector<KvGuidelineParam*>& lines);

    KvAnimation* m_animation;
    std::vector<KvGuidelineParam*> m_saved;
    std::vector<KvGuidelineParam*> m_new;
    std::vector<KvUndoObject*> m_children;
};
