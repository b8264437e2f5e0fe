#pragma once
// The undo objects of part-tree edits: creating, deleting, moving, pasting and duplicating
// parts and replacing one part's settings. A factory builds its object without performing
// it; the caller hands it to KvModelController::performAction_ with the current animation's
// pack as owner.
//
//   gModelController.performAction_(pack, KvPartUndo::createDelete(parts, animation));

#include "edit/controllers/framecontrolselection.h"
#include "model/object/node.h"
#include "model/part/parttype.h"
#include "model/undo/undoobject.h"
#include "playback/state/animestate.h"

#include <array>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class KvAnimation;
class KvCell;
class KvModel;
class KvPart;
class KvPartAndAnime;
class KvPartAnime;

// Told of each pasted part while a paste undo is built; the part animes may be null.
class KvPartUndoHandler {
public:
    virtual ~KvPartUndoHandler() = default;
    virtual void onPartPasted(KvPart* newPart, KvPart* sourcePart, KvPartAnime* newPartAnime,
                              KvPartAnime* sourcePartAnime) = 0;
};

// Part, parent and previous sibling as they stood when the edit was made.
using KvPartPlacement = std::tuple<KvPart*, KvPart*, KvPart*>;

class KvCreatePartUndo : public KvUndoObject {
public:
    KvCreatePartUndo(KvModel* model, const std::string& name, KvPartType type, KvPart* parent,
                     KvNodeOffset offset, KvCell* cell, bool select, bool keepFreeName = false);
    ~KvCreatePartUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    KvPart* newPart = nullptr;
    std::vector<KvUndoObject*> children;
    bool select = true;
};

class KvPartDeleteUndo : public KvUndoObject {
public:
    KvPartDeleteUndo(const std::vector<KvPart*>& parts, KvAnimation* animation);
    ~KvPartDeleteUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    std::vector<KvPartPlacement> placements;
    std::vector<std::pair<KvPartAnime*, KvAnimation*>> partAnimes;
    std::vector<KvPart*> removedParts;
    KvAnimation* animation = nullptr;
    std::vector<KvPartAnime*> removedPartAnimes;
    KvModel* model = nullptr;
};

class KvPartMoveUndo : public KvUndoObject {
public:
    // One difference per key of the POSX, POSY and POSZ lists.
    using Differences = std::array<std::vector<float>, 3>;

    KvPartMoveUndo(const std::list<KvPart*>& parts, KvPart* target, KvNodeOffset offset,
                   bool parentalRelation);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    std::vector<KvPartPlacement> placements;
    // The placements in the tree's order before the move, the order that puts each part back
    // beside a neighbour that is already back in its place.
    std::vector<KvPartPlacement> restoreOrder;
    KvAnimeState animeState;
    std::map<KvPart*, Differences> compensation;
    int cachedFrame = -1;
    KvPart* target = nullptr;
    KvNodeOffset offset = KvNodeOffset::cbtm;
    KvAnimation* animation = nullptr;
    KvModel* model = nullptr;
    bool parentalRelation = false;
    // The key values each perform found before adding the differences: undo puts them back
    // as they were, where subtracting could miss by a rounding.
    std::map<KvPart*, Differences> valuesBefore;

private:
    // The parent's layout position at each key frame of the part's three position lists.
    Differences parentPositions_(KvPart* part, KvPart* parent);
    // Adds the part's differences to its position keys, keeping the old values.
    void addDifferences_(KvPart* part);
    void restoreValues_(KvPart* part);
};

class KvPartPasteUndo : public KvUndoObject {
public:
    struct Entry {
        KvPart* part = nullptr;
        KvPartAnime* partAnime = nullptr;
        KvPart* target = nullptr;
        KvNodeOffset offset = KvNodeOffset::cbtm;
        std::string name;
    };

    KvPartPasteUndo(KvPart* sourceActivePart, const std::vector<KvPartAndAnime*>& records,
                    KvAnimation* destAnimation, KvPart* destPart, KvNodeOffset offset,
                    bool copyAnime, KvPartUndoHandler* handler);
    ~KvPartPasteUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    KvPart* sourceActivePart = nullptr;
    std::vector<Entry> entries;
    KvPart* destPart = nullptr;
    KvAnimation* destAnimation = nullptr;
    KvModel* destModel = nullptr;
    KvNodeOffset offset = KvNodeOffset::cbtm;
    bool copyAnime = false;
    KvFrameControlSelection selection;
    KvPart* newCurrentPart = nullptr;
    std::list<KvPart*> newParts;
    bool sameModel = false;
    std::vector<KvUndoObject*> children;
    std::map<int, KvPart*> boneMap;
    std::vector<KvPart*> newMeshParts;
};

class KvPartDuplicateUndo : public KvUndoObject {
public:
    KvPartDuplicateUndo(KvAnimation* animation, const std::vector<KvPart*>& parts,
                        bool copyAnime, KvPartUndoHandler* handler);
    ~KvPartDuplicateUndo() override;
    void onPerform() override;
    void onDeperform() override;

    std::vector<KvPartAndAnime*> records;
    KvPartPasteUndo* paste = nullptr;
};

class KvPartChangeInfoUndo : public KvUndoObject {
public:
    KvPartChangeInfoUndo(KvPart* part, const KvPart& settings);
    ~KvPartChangeInfoUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    KvPart* part = nullptr;
    KvPart* newSettings = nullptr;
    KvPart* oldSettings = nullptr;

private:
    void apply_(const KvPart& settings);
};

class KvPartUndo {
public:
    // An offset outside the four (-1) is left to the factory.
    static KvCreatePartUndo* createPart(KvModel* model, const std::string& name, KvPartType type,
                                        KvPart* parent, KvNodeOffset offset, KvCell* cell,
                                        bool select = true, KvPart** newPart = nullptr,
                                        bool keepFreeName = false);
    // parts in tree order, each with all its descendants.
    static KvPartDeleteUndo* createDelete(const std::vector<KvPart*>& parts,
                                          KvAnimation* animation);
    // parts in tree order; the current animation's position keys follow with parentalRelation.
    static KvPartMoveUndo* createMove(const std::list<KvPart*>& parts, KvPart* target,
                                      KvNodeOffset offset, bool parentalRelation);
    static KvPartPasteUndo* createPaste(KvPart* sourceActivePart,
                                        const std::vector<KvPartAndAnime*>& records,
                                        KvAnimation* destAnimation, KvPart* destPart,
                                        KvNodeOffset offset, bool copyAnime,
                                        KvPartUndoHandler* handler = nullptr);
    static KvPartDuplicateUndo* createDuplicate(KvAnimation* animation,
                                                const std::vector<KvPart*>& parts,
                                                bool copyAnime,
                                                KvPartUndoHandler* handler = nullptr);
    static KvPartChangeInfoUndo* createChangeInfo(KvPart* part, const KvPart* settings);
};
