#pragma once
// The part tree of one animation pack: the root part and its descendants, a dictionary that
// keeps part names unique, the parts flattened in tree order, and the bone list that numbers
// the bone parts for mesh bindings.

#include "model/object/node.h"
#include "model/object/object.h"

#include <map>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvPart;
class KvPartAnime;
class KvXmlIArchive;
class KvXmlOArchive;

class KvModel : public KvObject {
public:
    // The longest name getUniquePartName gives.
    static constexpr int kMaxPartNameLength = 128;

    // One null part "root" that uses its own inheritance rates.
    KvModel();
    KvModel(const KvModel&) = delete;
    KvModel& operator=(const KvModel&) = delete;
    // Deletes the whole tree; each part leaves the dictionary and takes its part
    // animations with it.
    ~KvModel() override;

    // Marks the owning pack dirty when the model becomes dirty.
    void onChangeDirty(bool dirty) override;
    // The content of the pack's "Model" element.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Into a new model. False, with the tree as it was, when the part list can't be read
    // in full, repeats a name or names a parent that does not come before its part.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    KvPart* rootPart() const { return m_root; }
    // Deletes the current root object alone (its children must be gone) and registers part.
    void setRootPart(KvPart* part);
    KvAnimePack* owner() const { return m_owner; }
    void setOwner(KvAnimePack* pack) { m_owner = pack; }

    // Registers part (not its children) and places it relative to reference; a null
    // reference is the root, where offsets before and after mean its last child. An offset
    // outside the four means the last child.
    void addPart(KvPart* reference, KvPart* part, KvNodeOffset offset);
    // deleteIt: deletes the part with its subtree. Otherwise detaches it for an undo to put
    // back: the part and the chain of its first children leave the model, with their part
    // animations collected into removedAnimes when removeAnimes is set.
    void removePart(KvPart* part, bool deleteIt, std::vector<KvPartAnime*>* removedAnimes,
                    bool removeAnimes);
    // A null reference makes the part the root's last child.
    void movePart(KvPart* reference, KvPart* part, KvNodeOffset offset);
    // False, with a free name in suggestion, when name is taken (also by the part itself).
    bool changePartName(KvPart* part, const std::string& name, std::string* suggestion);
    // name, or name with "_" and the next free number (continuing a number it ends with).
    std::string getUniquePartName(const std::string& name, bool numberAlways) const;
    // The part leaves the dictionary and the model.
    void onPartRemoved(KvPart* part);

    // Searches the tree, not the dictionary.
    KvPart* findPart(const std::string& name) const;
    bool hasPart(const KvPart* part) const;
    // Root first, then each part before its children, children in sibling order.
    const std::vector<KvPart*>& partArray() const;
    void buildArray_() const;
    int partsCount() const;
    // The highest bone index among the bone parts of the array as it stands, or -1.
    int getLastBoneID() const;
    bool isMeshPartBinded(const std::string&) const { return false; }
    // Some instance part refers to an animation of the pack of that name.
    bool IsUsedCheckInstancePartsByName(const std::string& packName) const;
    // Appends the animations of other packs that the instance parts refer to; 0 when one
    // is unresolved or of this model's own pack, else how many the vector holds.
    int EnumUsedInstancename(std::vector<KvAnimation*>& animations) const;

    const std::map<std::string, KvPart*>& nameDic() const { return m_nameDic; }
    std::map<std::string, int32_t>& boneList() { return m_boneList; }
    const std::map<std::string, int32_t>& boneList() const { return m_boneList; }
    // The bone list named a bone missing from the tree when the model was read.
    bool meshBindingError() const { return m_meshBindingError; }

private:
    bool loadParts_(KvXmlIArchive& ar, std::vector<KvPart*>& parts) const;
    void loadBoneList_(KvXmlIArchive& ar);
    void loadMeshList_(KvXmlIArchive& ar, const std::vector<KvPart*>& meshParts);

    KvPart* m_root = nullptr;
    KvAnimePack* m_owner = nullptr;
    bool m_meshBindingError = false;
    std::map<std::string, int32_t> m_boneList;
    mutable std::vector<KvPart*> m_partArray;
    mutable bool m_arrayDirty = true;
    std::map<std::string, KvPart*> m_nameDic;
};

// Some name of the bone list names no part of the tree.
bool isMeshBindingError(const KvModel* model);
