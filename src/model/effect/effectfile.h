#pragma once
// One particle effect file ("kvee", root "KelvoraEffect"): a file object that owns one
// effect model. Loaded inside a project, it checks the cell maps its emitters draw from and
// loads missing ones on demand, from the project's cell-map folder.

#include "model/effect/effectmodel.h"
#include "model/object/fileobject.h"
#include "model/project/consistency.h"

#include <string>
#include <vector>

class KvAnimePack;
class KvPart;

// An emitter of the effect and the cell its particles are drawn with.
struct KvEffectEmitterRef {
    std::string nodeName;
    // The cell map as the effect names it, and the cell's name; empty when none.
    std::string cellMapName;
    std::string cellName;
};

class KvEffectFile : public KvFileObject {
public:
    // With the default model.
    KvEffectFile() = default;
    ~KvEffectFile() override;

    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    // Relative to the current project's folder.
    std::string projRelPath() const override;

    // Never null: a file that cannot be read comes back missing and clean, with the default
    // model. A range that is not a number throws; the half-read object is deleted.
    static KvEffectFile* createFromFile(const std::string& path, const KvFileIoOption& option);

    // The file-object part, then "effectData".
    bool save(KvXmlOArchive& ar, unsigned version) const;
    // False for a node list that cannot form a tree.
    bool load(KvXmlIArchive& ar, unsigned version);
    bool serialize_(KvXmlOArchive& ar) override;
    // False for another root; a newer version only warns.
    bool deserialize_(KvXmlIArchive& ar) override;

    // Writes to path without taking it as its own; reads from path after taking it.
    bool saveToFileIndependently(const std::string& path);
    bool loadFromFileIndependently(const std::string& path);

    // Appends the pack's effect parts that play this effect; the size of parts afterwards.
    int getPartReferences(const KvAnimePack* pack, std::vector<KvPart*>& parts) const;
    // Appends the project's packs that hold such parts, in path order; the size afterwards.
    int getAnimePackReferences(std::vector<KvAnimePack*>& packs) const;

    KvEffectModel& model() { return m_model; }
    const KvEffectModel& model() const { return m_model; }

    // The emitters in node order.
    std::vector<KvEffectEmitterRef> emitters();
    // The cell maps of the emitters, for the cell maps' search of the effects that use them
    // (KvInstallEffectLinks links them).
    static std::vector<std::string> emitterCellMapNames(KvFileObject* effect);
    // The emitters with their cells in the current project, for the project's cell checks
    // (KvInstallEffectLinks links them).
    static std::vector<KvProjectConsistency::EffectNode> effectNodes(KvFileObject* effect);

    // The effect file being read, while its read runs; null otherwise.
    static inline KvFileObject* s_currentEffectFile = nullptr;

private:
    // Loads missing cell maps of the emitters and reports emitters without their cell.
    void checkCellMaps_();

    KvEffectModel m_model;
};

void SetCurrentLoadEffectFile(KvFileObject* file);

// The element factories (KvRegisterEffectElements) and the effect answers of the cell maps'
// and the project's questions; a step of KvInstallModelLinks.
void KvInstallEffectLinks();
