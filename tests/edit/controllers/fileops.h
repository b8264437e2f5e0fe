#pragma once
// What the file-operation tests share: the fixture pack with a global history, an effect file
// whose emitters name chosen cell maps, and the option switches put back afterwards.

#include "currentpack.h"

#include "model/effect/effectbehavior.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/options/option.h"
#include "model/undo/globalundobuffer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace edittest {

// The option switches of the questions, put back when the scope ends.
struct OptionSwitches {
    OptionSwitches()
        : notUndoable(KvOption::getInstance()->dontQueryGoNotUndoableCommand),
          deleteFile(KvOption::getInstance()->dontQueryDeleteFile)
    {
    }
    ~OptionSwitches()
    {
        KvOption::getInstance()->dontQueryGoNotUndoableCommand = notUndoable;
        KvOption::getInstance()->dontQueryDeleteFile = deleteFile;
    }
    OptionSwitches(const OptionSwitches&) = delete;
    OptionSwitches& operator=(const OptionSwitches&) = delete;
    bool notUndoable;
    bool deleteFile;
};

// An effect file "fx.kvee" in the project with one emitter per given cell-map name.
inline KvEffectFile* addEffect(KvProject& project, const std::vector<std::string>& cellMaps,
                               const std::string& cellName = "body")
{
    auto* effect = new KvEffectFile;
    effect->filePath = "fx.kvee";
    effect->setName("fx");
    KvEffectModel& model = effect->model();
    model.updateNodeList();
    for (size_t i = 1; i < cellMaps.size(); ++i)
        KvEffectModelController::AddEmmiterNode(model.root());
    model.updateNodeList();
    size_t at = 0;
    for (KvEffectNode* node : model.nodeList())
        if (node->typeName() == "Emitter" && at < cellMaps.size()) {
            node->behavior()->cellMapName = cellMaps[at++];
            node->behavior()->cellName = cellName;
        }
    if (!project.addResource(effect)) {
        delete effect;
        return nullptr;
    }
    effect->setDirty_(false);
    return effect;
}

inline std::vector<std::string> emitterCellMaps(KvEffectFile* effect)
{
    std::vector<std::string> names;
    for (const KvEffectEmitterRef& ref : effect->emitters())
        names.push_back(ref.cellMapName);
    return names;
}

inline std::vector<std::string> emitterCells(KvEffectFile* effect)
{
    std::vector<std::string> names;
    for (const KvEffectEmitterRef& ref : effect->emitters())
        names.push_back(ref.cellName);
    return names;
}

inline bool onDisk(const std::string& path) { return std::filesystem::exists(path); }

// Every file object of the project clean.
inline void markAllClean(KvProject& project)
{
    std::vector<KvFileObject*> files;
    project.getResources(files, true);
    for (KvFileObject* file : files)
        file->setDirty_(false);
    project.setDirty_(false);
}

} // namespace edittest
