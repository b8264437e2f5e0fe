#pragma once
// One particle effect file ("kvee", root "KelvoraEffect") as the project lists, loads and
// saves it. Until effect models exist, the effect's content stays as it was read and is
// written back unchanged; a new effect file holds no content, which reads as the default
// effect.

#include "model/object/fileobject.h"
#include "model/options/keptxml.h"
#include "model/project/consistency.h"

#include <string>
#include <vector>

// An emitter of the effect and the cell its particles are drawn with.
struct KvEffectEmitterRef {
    std::string nodeName;
    // The cell map as the effect names it, and the cell's name; empty when none.
    std::string cellMapName;
    std::string cellName;
};

class KvEffectFile : public KvFileObject {
public:
    KvEffectFile() = default;
    ~KvEffectFile() override;

    static std::string defaultFileExtension();
    static std::string fileFilter();
    std::string getDefaultFileExtension() const override { return defaultFileExtension(); }
    std::string getFileFilter() const override { return fileFilter(); }
    // Relative to the current project's folder.
    std::string projRelPath() const override;

    // Never null: a file that cannot be read comes back missing and clean.
    static KvEffectFile* createFromFile(const std::string& path, const KvFileIoOption& option);

    // The file-object part, then the effect's content.
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    bool serialize_(KvXmlOArchive& ar) override;
    // False for another root; a newer version only warns.
    bool deserialize_(KvXmlIArchive& ar) override;

    // The emitters in node order, as the content names them.
    std::vector<KvEffectEmitterRef> emitters() const;
    // The cell maps of the emitters, for the cell maps' search of the effects that use them
    // (KvInstallModelLinks links them).
    static std::vector<std::string> emitterCellMapNames(KvFileObject* effect);
    // The emitters with their cells in the current project, for the project's cell checks
    // (KvInstallModelLinks links them).
    static std::vector<KvProjectConsistency::EffectNode> effectNodes(KvFileObject* effect);

    // The elements after the file-object part ("effectData"), as read.
    KvKeptXml content;
};
