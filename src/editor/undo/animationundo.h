#pragma once
// Undoable edits of one animation that other edits are built from: filing a part animation.

#include "model/undo/undoobject.h"

class KvAnimation;
class KvBgImageSettings;
class KvChangeBgImageUndo;
class KvPart;
class KvPartAnime;

// Files a part animation under a part; owns it while not performed.
class KvAddPartAnimeUndo : public KvUndoObject {
public:
    KvAddPartAnimeUndo(KvAnimation* animation, KvPart* part, KvPartAnime* partAnime);
    ~KvAddPartAnimeUndo() override;

    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvAnimation* m_animation;
    KvPart* m_part;
    KvPartAnime* m_partAnime;
};

class KvAnimationUndo {
public:
    static KvAddPartAnimeUndo* createAddPartAnimeUndo(KvAnimation* animation, KvPart* part,
                                                      KvPartAnime* partAnime);
    // Unperformed; copies source.
    static KvChangeBgImageUndo* createChangeBgImage(KvAnimation* animation,
                                                    KvBgImageSettings* destination,
                                                    const KvBgImageSettings* source);
};
