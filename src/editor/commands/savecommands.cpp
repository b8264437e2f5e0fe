/*
 * Handles the save, render and sprite sheet commands, each of which answers completed whether or
 * not it could act.
 */
#include "editor/commands/savecommands.h"

#include "editor/commands/undoplaybackcommands.h"
#include "editor/controllers/controller.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"

namespace {

constexpr KvCommandResult kDone = KvCommandResult::completed;

KvCommandResult saveProject(KvCommandContext& c)
{
    if (!c.project)
        return kDone;
    c.project->saveProject(true);
    // With no file object given, the dirty flag is applied to nothing; the call only makes the
    // views refresh the project's marks, which is why it follows the save.
    gController.SetDirtyObject(c.project, nullptr, true);
    return kDone;
}

KvCommandResult render(KvCommandContext& c)
{
    if (c.project)
        KvGetUndoPlaybackViews().openRenderingDialog();
    return kDone;
}

KvCommandResult makeSpriteSheet(KvCommandContext&)
{
    KvShowMessageDirect_("InfoNotImpl_CannotUseThisVersion", KvMsgDlgType_Information,
                         KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    return kDone;
}

} // namespace

const std::vector<std::pair<const char*, KvCommandHandler>>& KvSaveCommandHandlers()
{
    // SaveProject and SaveAll share one handler and do exactly the same, as do the two render
    // names.
    static const std::vector<std::pair<const char*, KvCommandHandler>> table = {
        {"SaveProject", &saveProject},
        {"SaveAll", &saveProject},
        {"RenderAll", &render},
        {"RenderAllAM", &render},
        {"MakeSpriteSheet", &makeSpriteSheet},
    };
    return table;
}
