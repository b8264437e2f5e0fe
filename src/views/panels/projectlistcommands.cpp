// The project tree's commands: the generic four through the selected category's strategy,
// animations and sequences through the model controller, new, duplicated, deleted and
// removed files, reloads from disk, the cell map's image and the file browser.
#include "views/panels/projectlistwidget.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/editqueries.h"
#include "edit/controllers/filechooser.h"
#include "foundation/qtsupport/guistring.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

#include <functional>
#include <map>

namespace {

// The view port takes the type as a plain int, so the enum is cast here, once for both callers,
// newFile and DuplicateAnyFile.
void warnOverlapped(KvProject* project, KvResourceType type)
{
    KvGetEditorViewPort().warnOverlappedFilenames(project, static_cast<int>(type));
}

} // namespace

// Looks the name up in two tables and calls the member function found there. The return value says
// whether the name is known; what the command achieved goes to *result, which the caller may leave
// null. An unknown name returns false and leaves *result as it was.
bool ProjectListWidget::callOperation(const std::string& operation, bool* result)
{
    using Op = void (ProjectListWidget::*)();
    using BoolOp = bool (ProjectListWidget::*)();
    // Commands without an outcome of their own. The key is the exact, case-sensitive operation
    // name, so a new command needs an entry here or in kBoolOps to be reachable by name. Both
    // tables are static and built on the first call.
    static const std::map<std::string, Op> kOps = {
        {"NewAny", &ProjectListWidget::NewAny},
        {"DuplicateAny", &ProjectListWidget::DuplicateAny},
        {"DeleteAny", &ProjectListWidget::DeleteAny},
        {"RemoveAny", &ProjectListWidget::RemoveAny},
        {"AddAnimation", &ProjectListWidget::AddAnimation},
        {"DuplicateAnimation", &ProjectListWidget::DuplicateAnimation},
        {"DeleteAnimation", &ProjectListWidget::DeleteAnimation},
        {"AddSequence", &ProjectListWidget::AddSequence},
        {"DuplicateSequence", &ProjectListWidget::DuplicateSequence},
        {"DeleteSequence", &ProjectListWidget::DeleteSequence},
        {"RenameAnimation", &ProjectListWidget::RenameAnimation},
        {"RenameAnyFile", &ProjectListWidget::RenameAnyFile},
        {"EditSequence", &ProjectListWidget::EditSequence},
        {"AnimationToSetupKey", &ProjectListWidget::AnimationToSetupKey},
        {"DuplicateAnyFile", &ProjectListWidget::DuplicateAnyFile},
        {"DeleteAnyFile", &ProjectListWidget::DeleteAnyFile},
        {"RemoveFromProject", &ProjectListWidget::RemoveFromProject},
        {"ChangeCellMapImage", &ProjectListWidget::ChangeCellMapImage},
        {"ReloadCellMap", &ProjectListWidget::ReloadCellMap},
        {"ReloadCellMapImage", &ProjectListWidget::ReloadCellMapImage},
        {"ReloadImage", &ProjectListWidget::ReloadImage},
        {"ShowInExplorer", &ProjectListWidget::ShowInExplorer},
    };
    // Commands that report whether a file was made. They stand apart because their member pointers
    // have another return type, and their answer is handed on through result.
    static const std::map<std::string, BoolOp> kBoolOps = {
        {"NewAnimationFile", &ProjectListWidget::NewAnimationFile},
        {"NewCellMapFile", &ProjectListWidget::NewCellMapFile},
        {"NewCharMapFile", &ProjectListWidget::NewCharMapFile},
        {"NewEffectFile", &ProjectListWidget::NewEffectFile},
        {"NewSequenceFile", &ProjectListWidget::NewSequenceFile},
        {"NewSoundListFile", &ProjectListWidget::NewSoundListFile},
    };
    if (auto it = kOps.find(operation); it != kOps.end()) {
        (this->*it->second)();
        // True here means the command was run, not that it changed something: DeleteAnimation on a
        // setup animation does nothing and still yields true.
        if (result)
            *result = true;
        return true;
    }
    if (auto it = kBoolOps.find(operation); it != kBoolOps.end()) {
        // Called before result is tested, so the file is made even when the caller passes no
        // result pointer.
        const bool made = (this->*it->second)();
        if (result)
            *result = made;
        return true;
    }
    return false;
}

void ProjectListWidget::NewAny()
{
    // currentProc is the strategy of the selected category and may be null; the generic commands
    // then do nothing.
    if (currentProc)
        currentProc->doNew();
}

void ProjectListWidget::DuplicateAny()
{
    if (currentProc)
        currentProc->doDuplicate();
}

void ProjectListWidget::DeleteAny()
{
    if (currentProc)
        currentProc->doDelete();
}

void ProjectListWidget::RemoveAny()
{
    if (currentProc)
        currentProc->doRemove();
}

// ---- animations and sequences

void ProjectListWidget::AddAnimation()
{
    KvProject* project = gController.getProject();
    // A current animation is required although it isn't passed on: without one there is nothing to
    // add beside, and the command does nothing.
    if (project && project->currentAnimation())
        gModelController.AddAnimation(std::string());
}

void ProjectListWidget::DuplicateAnimation()
{
    KvProject* project = gController.getProject();
    if (project && project->currentAnimation())
        gModelController.DuplicateAnimation(project->currentAnimation());
}

void ProjectListWidget::DeleteAnimation()
{
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    // The setup animation is exempt from deletion, and AnimationToSetupKey skips it by the same
    // test.
    if (animation && !animation->isSetup)
        gModelController.DeleteAnimation(animation);
}

void ProjectListWidget::AddSequence()
{
    KvProject* project = gController.getProject();
    // Asks for a pack and not for a sequence, so a current pack that has no current sequence can
    // still be given one. Duplicating and deleting need the sequence itself.
    if (project && project->currentSequencePack())
        gModelController.AddSequence(std::string());
}

void ProjectListWidget::DuplicateSequence()
{
    KvProject* project = gController.getProject();
    if (project && project->currentSequence())
        gModelController.DuplicateSequence(project->currentSequence());
}

void ProjectListWidget::DeleteSequence()
{
    KvProject* project = gController.getProject();
    if (project && project->currentSequence())
        gModelController.DeleteSequence(project->currentSequence());
}

void ProjectListWidget::AnimationToSetupKey()
{
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (animation && !animation->isSetup)
        gModelController.AnimationToSetupKey();
}

void ProjectListWidget::RenameAnimation()
{
    if (!tree)
        return;
    // Only opens the row's in-place editor; nothing is renamed here. The cast gives null both for
    // no current row and for a row of another class, so either case ends quietly.
    if (auto* item = dynamic_cast<KvSimpleTreeWidget::Item*>(tree->currentItem()))
        tree->beginItemEdit(item);
}

// Files are edited in the same tree rows as animations, so both names lead to the one in-place
// editor.
void ProjectListWidget::RenameAnyFile() { RenameAnimation(); }

// The editor belongs to the application; without it the request is only logged.
void ProjectListWidget::EditSequence()
{
    KvProject* project = gController.getProject();
    KvSequence* sequence = project ? project->currentSequence() : nullptr;
    if (!sequence)
        return;
    if (const SequenceEditorHook& open = sequenceEditorHook())
        open();
    else
        KvLog(DBG, "SequenceEditor Open %s: no window", sequence->name().c_str());
}

// ---- files

std::string ProjectListWidget::GetFullPathOfSelection(bool withFileName) const
{
    std::string path;
    // A sequence or animation has no file of its own, so the path of the pack that holds it is
    // used. The casts run from the particular types to the general KvFileObject and the first
    // match wins. With lastSel null every cast fails and the path stays empty.
    if (auto* s = dynamic_cast<KvSequence*>(lastSel)) {
        if (s->pack())
            path = s->pack()->fullPath();
    } else if (auto* a = dynamic_cast<KvAnimation*>(lastSel)) {
        if (a->pack())
            path = a->pack()->fullPath();
    } else if (auto* t = dynamic_cast<TextureInfo*>(lastSel)) {
        path = t->fullPath();
    } else if (auto* image = dynamic_cast<KvImage*>(lastSel)) {
        path = image->GetFullPath();
    } else if (auto* file = dynamic_cast<KvFileObject*>(lastSel)) {
        path = file->fullPath();
    }
    // An empty path is returned before the directory is taken, so callers can test for empty in
    // both forms. For a file walk.x in folder anim, withFileName gives the whole path and its
    // absence gives the folder anim.
    if (path.empty() || withFileName)
        return path;
    return KvPath::getDirectory(path);
}

// Shared body of the six New...File commands. kind is both the index into kRows and the case in
// the switch, so the two must keep the same order: 3 is the "NewEffect" row and also
// CreateEffectFile. Returns true only when the model controller gave back an object.
bool ProjectListWidget::newFile(int kind)
{
    KvProject* project = gController.getProject();
    // The project is tested first, so the query isn't raised when there is nothing to create in.
    if (!project || !KvQueryGoNotUndoableCommand())
        return false;
    struct Row {
        KvBaseDirType dir;
        const char* base;
        KvResourceType warn;
    };
    // Each row holds the fallback folder, the base name of the new file and the type to check for
    // overlapping names afterwards; invalid in the last column means no such check.
    static const Row kRows[] = {
        {KvBaseDirType::Anime, "NewAnimation", KvResourceType::animePack},
        {KvBaseDirType::CellMap, "NewCellMap", KvResourceType::invalid},
        {KvBaseDirType::None, "NewFont", KvResourceType::invalid},
        {KvBaseDirType::Effect, "NewEffect", KvResourceType::effect},
        {KvBaseDirType::None, "NewSequence", KvResourceType::sequencePack},
        {KvBaseDirType::None, "NewSoundList", KvResourceType::audioPack},
    };
    // There is no range check: kind must be 0 to 5, as the wrappers below pass it.
    const Row& r = kRows[kind];
    // The folder of the selection comes before the project's own folder for the type. With a cell
    // map selected, NewEffectFile puts "NewEffect" next to that cell map; the effect folder is
    // used only when the selection yields no path.
    std::string folder = GetFullPathOfSelection(false);
    if (folder.empty())
        folder = project->getAbsDir(r.dir);
    const std::string path = KvPath::combine(folder, r.base);
    bool made = false;
    switch (kind) {
    case 0: made = gModelController.CreateAnimationFile(path) != nullptr; break;
    case 1: made = gModelController.CreateCellMapFile(path) != nullptr; break;
    case 2: made = gModelController.CreateCharMapFile(path) != nullptr; break;
    case 3: made = gModelController.CreateEffectFile(path) != nullptr; break;
    case 4: made = gModelController.CreateSequenceFile(path) != nullptr; break;
    default: made = gModelController.CreateSoundListFile(path) != nullptr; break;
    }
    if (made && r.warn != KvResourceType::invalid)
        warnOverlapped(project, r.warn);
    return made;
}

bool ProjectListWidget::NewAnimationFile() { return newFile(0); }
bool ProjectListWidget::NewCellMapFile() { return newFile(1); }
bool ProjectListWidget::NewCharMapFile() { return newFile(2); }
bool ProjectListWidget::NewEffectFile() { return newFile(3); }
bool ProjectListWidget::NewSequenceFile() { return newFile(4); }
bool ProjectListWidget::NewSoundListFile() { return newFile(5); }

void ProjectListWidget::DuplicateAnyFile()
{
    auto* file = dynamic_cast<KvFileObject*>(lastSel);
    KvProject* project = gController.getProject();
    if (!file || !project)
        return;
    gModelController.DuplicateFile(file);
    // typeid compares the exact class, so a class derived from a pack wouldn't match. The null
    // test above has to stay ahead of it, since typeid on a dereferenced null pointer throws.
    if (typeid(*file) == typeid(KvAnimePack))
        warnOverlapped(project, KvResourceType::animePack);
    else if (typeid(*file) == typeid(KvSequencePack))
        warnOverlapped(project, KvResourceType::sequencePack);
}

void ProjectListWidget::DeleteAnyFile()
{
    // file is declared in the condition, so a selection that is no file object, or a missing
    // project, skips the call.
    if (auto* file = dynamic_cast<KvFileObject*>(lastSel); file && gController.getProject())
        gModelController.DeleteFile(file, false);
}

void ProjectListWidget::RemoveFromProject()
{
    if (auto* file = dynamic_cast<KvFileObject*>(lastSel); file && gController.getProject())
        gModelController.RemoveFromProject(file, false);
}

void ProjectListWidget::ShowInExplorer()
{
    // Asks for the path with its file name, so for an animation or sequence the window is opened
    // for its pack's file.
    const std::string path = GetFullPathOfSelection(true);
    if (!path.empty())
        KvDesktopServices::KvOpenFolderWindow(path, false);
}

// Lets the user pick an image, brings it into the project if needed and gives it to the current
// cell map. If a later step fails, an image that this call added is taken out again.
void ProjectListWidget::ChangeCellMapImage()
{
    KvProject* project = gController.getProject();
    KvCellMap* map = project ? project->currentCellMap() : nullptr;
    if (!map)
        return;
    KvImage* current = map->getImage();
    KvOpenFileDialogOption ask;
    ask.title = KvGUIStringArgs("FileDialogSelectRefImageFile");
    // The dialog starts from the image in use, with its path and extension; a map without one
    // starts in the project's image folder with "png".
    ask.initialPath = current ? current->GetFullPath() : project->getAbsDir(KvBaseDirType::Image);
    ask.defaultExtension = current ? KvPath::getExtension(current->filePath, false) : "png";
    ask.filter = "Resource files (" + KvBgImage::readableFileFilter() + ")";
    // Cancelling leaves here, before the project has been touched.
    if (!KvOpenFileDialog(ask))
        return;
    const std::string chosen = ask.path;
    bool added = false;
    // added separates an image brought in by this call from one the project already had. Only the
    // former may be removed on failure, as other cell maps may be using the latter.
    KvImage* image = project->getOrAddImage(chosen, &added, false);
    if (!image || !image->isValid()) {
        // For example, a newly picked file that can't be used comes back non-null but not valid
        // with added true, and is removed; with added false it stays in the project.
        if (image && added)
            gModelController.RemoveFromProject(image, true);
        return;
    }
    // Sizes are queried only after the image was really changed. A refused change falls to the
    // else branch and undoes the addition.
    if (gModelController.ChangeCellMapImage(image, nullptr))
        gModelController.queryRequestedResizeAnimations(nullptr);
    else if (added)
        gModelController.RemoveFromProject(image, true);
}

// ---- reloads

bool ProjectListWidget::askSaveBeforeReload(const std::vector<KvFileObject*>& files)
{
    // Returns true when the reload may go on: either there is nothing to save, or the user agreed
    // and each file was passed to saveResource. False means the caller must stop before reloading.
    KvProject* project = gController.getProject();
    if (files.empty() || !project)
        return true;
    // Builds the text for the message, one project-relative path to a line: files a and b give
    // "\na\nb\n".
    std::string list = "\n";
    for (KvFileObject* file : files)
        list += file->projRelPath() + "\n";
    // Any answer but Yes drops the whole reload; there is no way here to reload and discard the
    // changes.
    if (KvShowMessageDirect_("QueryNeedsToSaveBeforeReload", static_cast<KvMsgDlgType>(3),
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes,
                             list.c_str()) != KvQueryResult_Yes)
        return false;
    // Must come before the caller's reload, which reads from disk and would otherwise replace the
    // unsaved edits.
    for (KvFileObject* file : files)
        project->saveResource(file);
    return true;
}

// Common end of the three reloads, run after the new data is in place. The undo history goes
// because its steps were recorded against the data from before the reload. Callers have already
// checked that a project exists.
void ProjectListWidget::finishReload()
{
    KvProject* project = gController.getProject();
    gController.ClearUndo();
    gController.SetDirtyObject(project, nullptr, true);
    gModelController.queryRequestedResizeAnimations(nullptr);
}

void ProjectListWidget::ReloadCellMap()
{
    KvProject* project = gController.getProject();
    KvCellMap* map = project ? project->currentCellMap() : nullptr;
    if (!map || !KvQueryGoNotUndoableCommand())
        return;
    // A map without changes skips the question. Declining returns before anything is reloaded, so
    // the undo history is kept too.
    if (map->isDirty() && !askSaveBeforeReload({map}))
        return;
    map->reload(nullptr);
    // The cell list and the map view are rebuilt after the reload so that they show the new cells.
    KvGetEditorViewPort().cellListRebuild(map);
    KvGetEditorViewPort().cellMapViewRebuild(map);
    finishReload();
}

void ProjectListWidget::ReloadCellMapImage()
{
    KvProject* project = gController.getProject();
    KvCellMap* map = project ? project->currentCellMap() : nullptr;
    if (!map || !KvQueryGoNotUndoableCommand())
        return;
    // The map is offered for saving although only its image is reloaded; declining stops the
    // command here as well.
    if (map->isDirty() && !askSaveBeforeReload({map}))
        return;
    // A cell map may have no image, and the next line calls through that pointer.
    if (!map->getImage())
        return;
    map->getImage()->reload(nullptr);
    KvGetEditorViewPort().cellListRebuild(map);
    KvGetEditorViewPort().cellMapViewRebuild(map);
    finishReload();
}

void ProjectListWidget::ReloadImage()
{
    KvProject* project = gController.getProject();
    if (!project)
        return;
    auto* image = dynamic_cast<KvImage*>(lastSel);
    // Only a plain KvImage is reloaded, since typeid rejects derived classes. For any other
    // selection just the resize query runs, with no save question and no loss of undo history. The
    // null test comes first because typeid dereferences the pointer.
    if (!image || typeid(*image) != typeid(KvImage)) {
        gModelController.queryRequestedResizeAnimations(nullptr);
        return;
    }
    if (!KvQueryGoNotUndoableCommand())
        return;
    const auto maps = project->cellMaps();
    std::vector<KvFileObject*> dirty;
    // Gathers the changed maps that use this image; entries may be null. If three maps use it and
    // one has changes, the question names that one. If none has, the list is empty and
    // askSaveBeforeReload returns true without asking.
    for (const auto& [key, map] : maps)
        if (map && map->getImage() == image && map->isDirty())
            dirty.push_back(map);
    if (!askSaveBeforeReload(dirty))
        return;
    image->reload(nullptr);
    // The cell views show the current map, so they are rebuilt only if that map uses the reloaded
    // image. finishReload follows in either case.
    if (KvCellMap* current = project->currentCellMap(); current && current->getImage() == image) {
        KvGetEditorViewPort().cellListRebuild(current);
        KvGetEditorViewPort().cellMapViewRebuild(current);
    }
    finishReload();
}
