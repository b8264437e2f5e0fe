// Commands on the project's resource files and on the cells of the current cell map: most
// hand over to the project tree or the cell list, a few open the editor of the current file.

#include "app/commands/commandfamilies.h"
#include "app/commands/commandoperations.h"
#include "app/commands/undoplaybackcommands.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"
#include "model/sound/audiopack.h"

#include <QString>

#include <iterator>

namespace {

using Result = KvCommandResult;
constexpr Result kDone = Result::completed;

// Each row gives the command, the window that handles it and the name called there. The two names
// mostly agree, but not always: DuplicateFile calls DuplicateAnyFile, and CellMapSetting calls
// ShowCellMapSettingDialog. Changing one therefore must not change the other blindly.
const KvWindowForward kForwards[] = {
    {"AddAnimation", "ProjectListWidget", "AddAnimation"},
    {"DuplicateAnimation", "ProjectListWidget", "DuplicateAnimation"},
    {"DeleteAnimation", "ProjectListWidget", "DeleteAnimation"},
    {"RenameAnimation", "ProjectListWidget", "RenameAnimation"},
    {"AddSequence", "ProjectListWidget", "AddSequence"},
    {"DuplicateSequence", "ProjectListWidget", "DuplicateSequence"},
    {"DeleteSequence", "ProjectListWidget", "DeleteSequence"},
    {"EditSequence", "ProjectListWidget", "EditSequence"},
    {"NewAnimationFile", "ProjectListWidget", "NewAnimationFile"},
    {"NewCellMapFile", "ProjectListWidget", "NewCellMapFile"},
    {"NewCharMapFile", "ProjectListWidget", "NewCharMapFile"},
    {"NewEffectFile", "ProjectListWidget", "NewEffectFile"},
    {"NewSequenceFile", "ProjectListWidget", "NewSequenceFile"},
    {"DuplicateFile", "ProjectListWidget", "DuplicateAnyFile"},
    {"DeleteFile", "ProjectListWidget", "DeleteAnyFile"},
    {"RemoveFromProject", "ProjectListWidget", "RemoveFromProject"},
    {"RenameFile", "ProjectListWidget", "RenameAnyFile"},
    {"ReloadCellMap", "ProjectListWidget", "ReloadCellMap"},
    {"ReloadCellMapImage", "ProjectListWidget", "ReloadCellMapImage"},
    {"ReloadImage", "ProjectListWidget", "ReloadImage"},
    {"ChangeCellMapImage", "ProjectListWidget", "ChangeCellMapImage"},
    {"ShowInExplorer", "ProjectListWidget", "ShowInExplorer"},
    {"AddCell", "celllistWidget", "AddCell"},
    {"DuplicateCell", "celllistWidget", "DuplicateCell"},
    {"DeleteCell", "celllistWidget", "DeleteCell"},
    {"RenameCell", "celllistWidget", "RenameCell"},
    {"RenameCellFormat", "celllistWidget", "RenameCellFormat"},
    {"EditCell", "celllistWidget", "EditCell"},
    {"CellMapSetting", "cellmapWidget", "ShowCellMapSettingDialog"},
};

// The sound list dialog follows a new sound list, as a command of its own.
Result newSoundListFile(KvCommandContext& c)
{
    // The dialog opens only if the window reports that the call succeeded. Going through the
    // dispatcher runs the OpenSoundListFile handler with its own checks, so a missing or absent
    // sound list opens nothing.
    if (KvGetUndoPlaybackViews().callWindow({"ProjectListWidget", "NewSoundListFile", {}, {}}))
        qtliblayer::KvCommandProcessor::getInstance()->OnCommand(
            c.target, QStringLiteral("OpenSoundListFile"), QString());
    return kDone;
}

// The editor opens on the current file unless its file was missing when loaded.
template <class File, File* (KvProject::*Current)() const>
KvCommandHandler openEditor(const char* window)
{
    // The getter is a template argument, so one body serves effects, character maps and sound
    // lists. The window name is captured as a bare pointer and must outlive the handler, which the
    // string literals passed in buildTable do.
    return KvNeedsProject([window](KvCommandContext& c) {
        File* file = (c.project->*Current)();
        if (file && !file->missing)
            KvGetUndoPlaybackViews().callWindow({window, "Open", {}, file->filePath});
        return kDone;
    });
}

Result addToTextureList(KvCommandContext& c)
{
    IKvCommandOperations& ops = KvGetCommandOperations();
    // The project's list without a file of its own is no texture list yet.
    KvTextureList* list = c.project->textureListInUse();
    // Without a usable list a new one is created first. The result is tested again below, because
    // creation may yield null, and then nothing is added.
    if (!list || list->filePath.empty())
        list = ops.CreateTextureListFile("TextureList");
    if (list && !list->missing)
        ops.addTexrureList(list);
    return kDone;
}

Result deleteFromTextureList(KvCommandContext& c)
{
    // With no current texture the command does nothing and still counts as completed.
    if (TextureInfo* texture = c.project->currentTexture())
        KvGetCommandOperations().removeTexrure(texture);
    return kDone;
}

KvCommandTable buildTable()
{
    // Handlers that use c.project without testing it, such as addToTextureList, have to be
    // registered through KvNeedsProject. newSoundListFile does not touch the project and goes in
    // bare.
    KvCommandTable table;
    KvAppendWindowForwards(table, kForwards, std::size(kForwards));
    table.emplace_back("MergeCells", KvForwardToWindow({"celllistWidget", "MergeCells", {}, {}}));
    table.emplace_back("NewSoundListFile", &newSoundListFile);
    table.emplace_back("OpenEffectFile",
                       openEditor<KvEffectFile, &KvProject::currentEffect>("EffectEditorDialog"));
    table.emplace_back("OpenCharMapFile",
                       openEditor<KvCharMap, &KvProject::currentCharMap>("CharMapEditorDialog"));
    table.emplace_back("OpenSoundListFile",
                       openEditor<KvAudioPack, &KvProject::currentAudioPack>("soundListDialog"));
    table.emplace_back("AddToTexureList", KvNeedsProject(&addToTextureList));
    table.emplace_back("DeleteFromTextureList", KvNeedsProject(&deleteFromTextureList));
    return table;
}

} // namespace

const KvCommandTable& KvResourceCommandHandlers()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const KvCommandTable table = buildTable();
    return table;
}
