#pragma once
// Undoable label edits of one animation. Every edit keeps a snapshot of all labels taken when
// it is performed and rebuilds the list from it on undo, so labels are new objects after an
// undo; edits find their labels again by name and frame, or by frame, whenever they run.

#include "model/undo/undoobject.h"

#include <string>
#include <vector>

class KvAnimation;
class KvLabel;

class KvAnimeLabel {
public:
    enum CTRTYPE : int { _unkown = 0, _create, _delete, _move, _rename, _offset };
};

// The name of an edit kind as the debug log writes it; empty outside the kinds.
const std::string& KvToString(KvAnimeLabel::CTRTYPE type);

class KvAnimeLabelUndo : public KvUndoObject {
public:
    KvAnimeLabelUndo(KvAnimation* animation, KvAnimeLabel::CTRTYPE type);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    friend class KvAnimationLabelUndo;

    struct Saved {
        std::string name;
        int time;
    };
    // The first label, in list order, that matches; null for none.
    KvLabel* findByTime_(int time) const;

    KvAnimation* m_animation;
    std::vector<Saved> m_snapshot;
    KvAnimeLabel::CTRTYPE m_type;
    std::string m_name;
    int m_time = -1;
    int m_srcTime = -1;
    KvLabel* m_label = nullptr;
    std::string m_oldName;
    std::string m_deletedName;
    int m_deletedTime = -1;
};

class KvAnimationLabelUndo {
public:
    static KvAnimeLabelUndo* createAnimeLabelUndo(KvAnimation* animation, const std::string& name,
                                                  int time);
    // Every label at the frame.
    static KvAnimeLabelUndo* deleteAnimeLabelUndo(KvAnimation* animation, int time);
    // The first label with the given label's name and frame at the time of the perform.
    static KvAnimeLabelUndo* deleteAnimeLabelUndo(KvAnimation* animation, KvLabel* label);
    // The first label at the given label's frame.
    static KvAnimeLabelUndo* renameAnimeLabelUndo(KvAnimation* animation, KvLabel* label,
                                                  const std::string& newName);
    static KvAnimeLabelUndo* moveAnimeLabelUndo(KvAnimation* animation, int srcTime, int dstTime);
    // Adds offset to the frame of every label at or after first.
    static KvAnimeLabelUndo* offsetAnimeLabelUndo(KvAnimation* animation, int first, int offset);
};
