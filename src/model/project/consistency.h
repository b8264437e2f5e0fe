#pragma once
// Questions the project answers before an edit that could break references between its
// files: which animation packs a pack may show through instance parts without a loop of
// references, whether a cell may be deleted or change its mesh state, and which part names
// cannot serve as file names. They change nothing.
//
// The project derives from KvProjectConsistency and answers KvProjectContents for it.

#include "model/project/restrictions.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class KvAnimePack;
class KvCell;
class KvFileObject;

class KvProjectConsistency : public virtual KvProjectContents {
public:
    // One node of an effect file's node list as the cell checks read it.
    struct EffectNode {
        std::string kindName; // "Emitter" for emitters
        // Of an emitter's behaviour: the cell map by its file name with extension, and the
        // cell it draws.
        std::string cellMapName;
        const KvCell* cell = nullptr;
    };
    // Filled by the effect files: refreshes the node list of the file's effect model and
    // gives its nodes in list order. While empty no effect uses a cell.
    using EffectNodes = std::function<std::vector<EffectNode>(KvFileObject* effect)>;
    static EffectNodes setEffectNodesHook(EffectNodes hook)
    {
        return std::exchange(effectNodes_, std::move(hook));
    }
    // Other object-name rules (true: the name may serve as a file name) in place of
    // ObjectNameChack, which an empty slot brings back.
    using ObjectNameCheck = std::function<bool(const std::string& name)>;
    static ObjectNameCheck setObjectNameCheckHook(ObjectNameCheck hook)
    {
        return std::exchange(objectNameCheck_, std::move(hook));
    }
    static bool isObjectNameAccepted(const std::string& name);

    // pack reaches target through instance references; false when pack is not one of the
    // project's packs. Ends on loops among other packs.
    bool checkExistInstancePartSub(KvAnimePack* target, KvAnimePack* pack) const;
    // Appends the packs pack may show without a loop (never pack itself), in path order;
    // list is not emptied first. Its size afterwards.
    int getUsedOKInstanceList(KvAnimePack* pack, std::vector<KvAnimePack*>& list) const;

    // Nothing uses the cell: no part animation and no effect emitter.
    bool chackDeleteUseCell(KvCell* cell) const;
    // False for a rotated cell or one an emitter uses, with the message to show in
    // messageName when given.
    bool chackCellEnableMesh(KvCell* cell, std::string* messageName) const;
    // False for a mesh cell that a mesh part shows.
    bool chackCellDisenabledMesh(KvCell* cell) const;
    // A mesh cell shown by a part whose mesh is bound to bones.
    bool isCellBinded(KvCell* cell) const;

    // Logs every part whose name fails the object-name rules; true when none does.
    bool objectNameWarning() const;

protected:
    KvProjectConsistency() = default;
    ~KvProjectConsistency() override = default;

private:
    static inline EffectNodes effectNodes_;
    static inline ObjectNameCheck objectNameCheck_;

    // Some emitter of an effect file that uses the cell's map draws the cell.
    bool usedByEffect_(const KvCell* cell) const;
};
