// Creating, adding, deleting, removing and duplicating the resource files of the project.
// None of it is undoable: the history is cleared afterwards.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/referencequeries.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/controllers/capturedlog.h"
#include "edit/controllers/editqueries.h"
#include "edit/controllers/filechooser.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/text/strings.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/project/texturelist.h"
#include "model/project/uniquename.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"
#include "model/undo/undobuffer.h"

#include <typeinfo>

namespace {

// Lines a reference list shows before it is cut short. Further entries are still counted, which is
// how text() knows that something was left out.
constexpr int kListedReferences = 10;

// Matches the exact dynamic type: an object of a class derived from T gives null, where
// dynamic_cast would accept it. A null object gives null too.
template <class T>
T* exactly(KvObject* object)
{
    return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}

std::string native(const std::string& path) { return KvPath::convertSeparatorToNative(path); }

// The steps after a new file object came back from the project.
void finishCreation(KvFileObject* file)
{
    KvGetEditorViewPort().projectTreeAddObject(nullptr, file);
    gViewController.UpdateProject(gController.getProject());
}

// The common road of the files the project makes from a path alone: its save dialog chooses
// the name; the new file is shown and made current, and the history is cleared.
template <class T, class Make>
T* createThroughProject(Make&& make)
{
    KvProject* project = gController.getProject();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    // Lives until the function returns, so making the file, showing it and selecting it all happen
    // with recording off.
    KvUndoBuffer::RecordingOff off;
    std::string folder;
    T* file = dynamic_cast<T*>(make(*project, &folder));
    // Null covers a creation that came to nothing as well as an object of another type. Tree,
    // selection and history have not been touched yet.
    if (!file)
        return nullptr;
    finishCreation(file);
    gController.SetCurrentObject(file);
    gController.ClearUndo();
    return file;
}

// The pack's model is tested first, so a part without a model never matches a pack without one.
bool partOfPackModel(const KvPart* part, const KvAnimePack* pack)
{
    return part && pack->model() && part->model() == pack->model();
}

// Instance parts of every pack that show an animation of the removed pack, or name it, lose
// their resolved link; the stored names stay.
void unlinkInstanceParts(KvProject* project, const KvAnimePack* removed)
{
    for (const auto& [path, file] : project->animePacks()) {
        const auto* pack = dynamic_cast<const KvAnimePack*>(file);
        if (!pack || !pack->model())
            continue;
        for (KvPart* part : pack->model()->partArray()) {
            if (part->type != KvPartType::instance)
                continue;
            const KvAnimation* shown = part->getRefAnime_();
            // The resolved link is compared by pack, the stored name by text. The second test also
            // catches a part that names the pack but has no animation resolved at the moment.
            if ((shown && shown->pack() == removed) || part->refAnimePack == removed->name())
                part->setRefAnime_(nullptr);
        }
    }
}

} // namespace

// ---- the reference questions

void KvReferenceListText::add(const std::string& file)
{
    // Counts before comparing: the tenth entry is still written, the eleventh only raises the
    // count.
    if (++m_count <= kListedReferences)
        m_text += dnlib::Format("\n%s: %s", KvGUIStringArgs("File").c_str(), file.c_str());
}

void KvReferenceListText::add(const std::string& file, const std::string& label,
                              const std::string& name)
{
    if (++m_count <= kListedReferences)
        m_text += dnlib::Format("\n%s: %s %s: %s", KvGUIStringArgs("File").c_str(), file.c_str(),
                           KvGUIStringArgs(label).c_str(), name.c_str());
}

std::string KvReferenceListText::text() const
{
    // With exactly ten entries the list is complete and goes out as it is; from eleven on the
    // "Snip" line marks the cut.
    if (m_count <= kListedReferences)
        return m_text;
    return m_text + "\n" + KvGUIStringArgs("Snip");
}

// True means go on. Without any reference no question is shown, and with some, every answer but No
// counts as consent.
bool confirmCellMapAnimeReferences(KvCellMap* cellMap)
{
    std::vector<KvAnimation*> animations;
    cellMap->getAnimeReferences(&animations);
    if (animations.empty())
        return true;
    KvReferenceListText list;
    // An animation without a pack is still listed, with an empty file name, so the count stays
    // right.
    for (const KvAnimation* animation : animations)
        list.add(animation->pack() ? animation->pack()->relpath() : std::string(), "Animation",
                 animation->name());
    return KvShowMessage_(KvMessageId::QueryDeleteUsingCellMap, list.text().c_str()) !=
           KvQueryResult_No;
}

bool confirmCellMapEffectReferences(KvCellMap* cellMap)
{
    std::vector<KvFileObject*> effects;
    cellMap->getEffectReferences(&effects);
    if (effects.empty())
        return true;
    KvReferenceListText list;
    // Emitters refer to a cell map by its file name, so the match is made on that text and not on
    // a pointer.
    const std::string own = cellMap->filename();
    for (KvFileObject* file : effects) {
        auto* effect = dynamic_cast<KvEffectFile*>(file);
        if (!effect)
            continue;
        // One effect can add several lines. An effect with 3 matching emitters and another with 9
        // make 12 entries: ten are shown, then the cut mark.
        for (const KvEffectEmitterRef& emitter : effect->emitters())
            if (emitter.cellMapName == own)
                list.add(effect->relpath(), "Emitter", emitter.nodeName);
    }
    return KvShowMessage_(KvMessageId::QueryDeleteUsingCellMapEffect, list.text().c_str()) !=
           KvQueryResult_No;
}

// Asks about packs the caller has already gathered. It does not test for an empty list, so callers
// check that first.
bool confirmAnimePackReferences(const std::vector<KvAnimePack*>& packs)
{
    KvReferenceListText list;
    for (const KvAnimePack* pack : packs)
        list.add(pack->relpath());
    return KvShowMessage_(KvMessageId::QueryDeleteUsingAnimation, list.text().c_str()) !=
           KvQueryResult_No;
}

// ---- creating

bool KvModelController::AddFileObject(KvFileObject* file)
{
    // Only the project tree is told of the file here. Unlike the Create methods, this neither
    // changes the current object nor clears the history.
    KvUndoBuffer::RecordingOff off;
    KvGetEditorViewPort().projectTreeAddObject(nullptr, file);
    return true;
}

// Follows the same steps as createThroughProject, but ends by selecting an animation inside the
// new pack instead of the pack itself.
KvAnimePack* KvModelController::CreateAnimationFile(const std::string& path)
{
    KvProject* project = getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    KvUndoBuffer::RecordingOff off;
    std::string folder;
    auto* pack = dynamic_cast<KvAnimePack*>(project->createAnimePack(path, &folder, true, true));
    if (!pack)
        return nullptr;
    finishCreation(pack);
    KvAnimation* first = nullptr;
    // Setup animations are passed over. If the pack holds nothing else, first stays null and the
    // current animation is cleared.
    for (const auto& [name, animation] : pack->animes())
        if (!animation->isSetup) {
            first = animation;
            break;
        }
    gController.SetCurrentAnimation(first);
    gController.ClearUndo();
    return pack;
}

KvEffectFile* KvModelController::CreateEffectFile(const std::string& path)
{
    return createThroughProject<KvEffectFile>([&](KvProject& project, std::string* folder) {
        return project.createEffect(path, folder, true, true);
    });
}

KvSequencePack* KvModelController::CreateSequenceFile(const std::string& path)
{
    return createThroughProject<KvSequencePack>([&](KvProject& project, std::string* folder) {
        return project.createSequencePack(path, folder, true, true);
    });
}

KvAudioPack* KvModelController::CreateSoundListFile(const std::string& path)
{
    return createThroughProject<KvAudioPack>([&](KvProject& project, std::string* folder) {
        return project.createAudioPack(path, folder, true, true);
    });
}

KvTextureList* KvModelController::CreateTextureListFile(const std::string& path)
{
    return createThroughProject<KvTextureList>([&](KvProject& project, std::string* folder) {
        return project.createTextureList(path, folder, true, true);
    });
}

// Needs an image before there can be a cell map: the user picks one, the project finds or adds it,
// and the map is made from it. The path argument only supplies the folder that creation starts
// from.
KvCellMap* KvModelController::CreateCellMapFile(const std::string& path)
{
    KvProject* project = getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    std::string chosen;
    if (!KvOpenImageFile(project->getAbsDir(KvBaseDirType::Image) + "/", &chosen))
        return nullptr;
    // Set when this call brought the image into the project. It decides below whether a failed
    // creation has to take the image out again.
    bool added = false;
    KvImage* image = project->getOrAddImage(chosen, &added, false);
    if (!image || !image->isValid()) {
        KvShowMessageDirect_("Message_ErrorFileLoadFailed", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, chosen.c_str());
        return nullptr;
    }
    // From here to KvLogEndCapture there must be no early return, or the capture would stay open.
    // That is why the failure case is a branch and not an exit.
    KvLogBeginCapture(8, 8);
    if (added && !project->settings().allowNPOT)
        KvWarnNonPowerOfTwoImage(image);
    KvCellMap* cellMap = nullptr;
    {
        // The inner block ends the recording pause as soon as the map is made. What the selection
        // change below may record is dropped by ClearUndo.
        KvUndoBuffer::RecordingOff off;
        std::string folder = KvPath::getDirectory(path);
        bool cancelled = false;
        cellMap = project->createCellMapFromImage(image, &folder, &cancelled, true, nullptr);
    }
    if (cellMap) {
        KvShowCapturedLog(false, std::string());
        finishCreation(cellMap);
        gController.SetCurrentCellMap(cellMap, true);
        gController.ClearUndo();
    } else if (added) {
        // Undoes getOrAddImage, so that a cancelled or failed creation leaves no stray image
        // behind. An image the project already had stays.
        project->removeResource(image, true, true);
    }
    KvLogEndCapture();
    return cellMap;
}

KvCharMap* KvModelController::CreateCharMapFile(const std::string& path)
{
    KvProject* project = getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    std::string font;
    // Asks again until the chosen font is new to the project; cancelling the dialog is the other
    // way out. Log capture starts only after the loop, so the return inside it leaves nothing
    // open.
    for (;;) {
        if (!KvOpenFontFile(project->projectDir() + "/", &font))
            return nullptr;
        if (!project->hasResource(font))
            break;
        KvShowMessage_(KvMessageId::ErrorProjectFileAlreadyRegisterd, font.c_str());
    }
    KvLogBeginCapture(8, 8);
    KvCharMap* map = nullptr;
    {
        KvUndoBuffer::RecordingOff off;
        std::string folder = KvPath::getDirectory(path);
        bool cancelled = false;
        map = project->createCharMapFromFont(font, &folder, &cancelled, true, nullptr);
    }
    // Whether or not a map was made, control reaches KvLogEndCapture. The captured log is shown
    // only for a map that was made.
    if (map) {
        KvShowCapturedLog(false, std::string());
        finishCreation(map);
        gController.SetCurrentCharMap(map, true);
        gController.ClearUndo();
    }
    KvLogEndCapture();
    return map;
}

// ---- deleting and removing

bool KvModelController::DeleteFile(KvFileObject* file, bool skipReferenceQuestions)
{
    KvProject* project = getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    if (file->isReadOnly() || !KvQueryGoNotUndoableCommand())
        return false;
    // Read now because the trash call and the messages need it after RemoveFromProject, when the
    // file object may no longer exist.
    const std::string path = file->fullPath();
    auto* pack = exactly<KvAnimePack>(file);
    bool packChecked = false;
    if (!skipReferenceQuestions) {
        if (auto* cellMap = exactly<KvCellMap>(file)) {
            if (!confirmCellMapAnimeReferences(cellMap) || !confirmCellMapEffectReferences(cellMap))
                return false;
        } else if (pack) {
            // Other packs can show this pack's animations through instance parts; those packs are
            // what the user is asked about.
            std::vector<KvAnimePack*> users;
            EnumerateAnimePacksHavingInstancePartsReferTo(&users, pack);
            if (!users.empty() && !confirmAnimePackReferences(users))
                return false;
            packChecked = true;
        }
    }
    // With the option set the question is skipped. Otherwise only a plain Yes goes on, which is
    // stricter than the reference questions, where anything but No does.
    KvOption* option = KvOption::getInstance();
    if (!option->dontQueryDeleteFile &&
        KvAskWithStopAsking(&option->dontQueryDeleteFile, KvMessageId::QueryDeleteFile,
                            native(path).c_str()) != KvQueryResult_Yes)
        return false;
    // Waits for the delete question, so that declining it leaves the current part selected. When
    // the reference questions were skipped, RemoveFromProject makes the same check itself.
    if (packChecked && partOfPackModel(project->currentPart(), pack))
        gController.SetCurrentPart(nullptr, -1, false);
    // Quiet mode still offers to save a modified file, and Cancel there ends the whole deletion
    // with the file on disk and in the project.
    if (!RemoveFromProject(file, true))
        return false;
    gController.ClearUndo();
    // The project has already let go of the file here. A false result from this point on means
    // that the file is still on disk, not that nothing changed.
    if (KvFile::trash(path))
        return true;
    KvShowMessage_(KvMessageId::ErrorFileDeleteFailed, native(path).c_str());
    KvLog(ERR, "Failed to move trash file: %s error:%s", path.c_str(), KvFile::errorMessage.c_str());
    return false;
}

// Takes the file out of the project but leaves it on disk. Selections that point into it are
// dropped first, playback is stopped, then tree and project lose it and the views are refreshed.
// With quiet set, the undo and reference questions are left out, but not the question about
// unsaved changes.
bool KvModelController::RemoveFromProject(KvFileObject* file, bool quiet)
{
    KvProject* project = getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    if (!quiet && !KvQueryGoNotUndoableCommand())
        return false;
    // Asked in quiet mode too, because unsaved edits are lost with the object. Yes saves and goes
    // on, No goes on without saving, Cancel stops before anything has changed.
    if (file->isDirty()) {
        const std::string name = file->filename();
        const KvQueryResult answer = KvShowMessageDirect_(
            "Message_QuerySaveBeforeRemove", KvMsgDlgType_Question,
            KvMsgDlgBtn_Yes | KvMsgDlgBtn_No | KvMsgDlgBtn_Cancel, KvMsgDlgBtn_Yes, "\n",
            name.c_str(), "\n");
        if (answer == KvQueryResult_Cancel)
            return false;
        if (answer == KvQueryResult_Yes)
            project->saveResource(file);
    }
    KvEditorViewPort& views = KvGetEditorViewPort();
    KvPart* effectPart = nullptr;
    KvCellMap* removedCellMap = nullptr;
    // Each kind of file asks its reference question before it touches a selection, so a No leaves
    // the selection and the project's contents as they were.
    if (auto* effect = exactly<KvEffectFile>(file)) {
        if (!quiet) {
            std::vector<KvAnimePack*> packs;
            effect->getAnimePackReferences(packs);
            if (!packs.empty()) {
                KvReferenceListText list;
                for (const KvAnimePack* pack : packs)
                    list.add(pack->relpath());
                if (KvShowMessage_(KvMessageId::QueryDeleteUsingEffect, list.text().c_str()) ==
                    KvQueryResult_No)
                    return false;
            }
        }
        project->setCurrentEffect(nullptr);
        KvPart* current = project->currentPart();
        // Remembered for a refresh at the end: the part's view is to be updated once the effect is
        // gone, not while it is still there.
        if (current && current->type == KvPartType::effect)
            effectPart = current;
        views.playbackStop();
    } else if (auto* cellMap = exactly<KvCellMap>(file)) {
        if (!quiet &&
            (!confirmCellMapAnimeReferences(cellMap) || !confirmCellMapEffectReferences(cellMap)))
            return false;
        // The current cell is let go only if it lies in this map; the current cell map is cleared
        // whichever map it is.
        if (project->currentCell() && project->currentCell()->getSrcMap() == cellMap)
            gController.SetCurrentCell(nullptr, true, true, true);
        gController.SetCurrentCellMap(nullptr, true);
        // Kept for the step below that decides whether the map's image leaves the tree as well.
        removedCellMap = cellMap;
        views.playbackStop();
    } else if (auto* pack = exactly<KvAnimePack>(file)) {
        // Gathered even in quiet mode: the list serves the question, but also tells whether any
        // instance parts need unlinking.
        std::vector<KvAnimePack*> users;
        EnumerateAnimePacksHavingInstancePartsReferTo(&users, pack);
        if (!quiet && !users.empty() && !confirmAnimePackReferences(users))
            return false;
        // Part before animation: both selections reach into the pack, and both have to be gone
        // before it is removed.
        if (partOfPackModel(project->currentPart(), pack))
            gController.SetCurrentPart(nullptr, -1, false);
        if (project->currentAnimation() && project->currentAnimation()->pack() == pack)
            gController.SetCurrentAnimation(nullptr);
        views.playbackStop();
        // Must run while the pack still exists, since the parts are matched by its address and its
        // name. Skipped when no pack refers to it.
        if (!users.empty())
            unlinkInstanceParts(project, pack);
    } else if (auto* sequences = exactly<KvSequencePack>(file)) {
        KvSequence* current = project->currentSequence();
        // A sequence of another pack stays current.
        if (current && current->pack() == sequences)
            gController.SetCurrentSequence(nullptr);
        views.playbackStop();
    } else {
        views.playbackStop();
    }
    // Asked while the file still has its place in the tree. The object returned becomes current
    // only after the removal, further down.
    KvObject* next = views.projectTreeSetActiveItem(file, -1);
    gController.RemoveObjectFromSourceTree(file);
    // A count of 1 means that this map is the image's last user, so its tree entry goes too. With
    // two maps on one image the count is 2 and the entry stays. The test has to come before
    // removeResource, while the map still holds the image.
    if (removedCellMap && removedCellMap->getImage() && removedCellMap->getImage()->refCount() == 1)
        gController.RemoveObjectFromSourceTree(removedCellMap->getImage());
    // The pages are emptied while the map is still a live object; after removeResource it may not
    // be.
    if (auto* charMap = exactly<KvCharMap>(file))
        charMap->clearPages();
    // The pointer file, and cellMap, pack and the others cast from it, are not to be used after
    // this call.
    project->removeResource(file, true, true);
    gController.ClearUndo();
    // Refreshes come last, so that they see the project without the file. The order is the effect
    // part, the next selection, the project and then playback, which every branch above has
    // stopped.
    if (effectPart)
        gViewController.UpdatePart(effectPart);
    if (next)
        gController.SetCurrentObject(next);
    gViewController.UpdateProject(project);
    views.playbackRebuild();
    return true;
}

// ---- duplicating

bool KvModelController::DuplicateFile(KvFileObject* file)
{
    KvProject* project = getProject_();
    KV_ASSERT_MSG(project != nullptr, "must exist->%s", "getProject_()");
    if (file->isReadOnly() || !KvQueryGoNotUndoableCommand())
        return false;
    KvOpenFileDialogOption dialog;
    dialog.saveMode = true;
    // The suggestion is a free name without its extension, which the dialog gets separately as the
    // default extension.
    dialog.initialPath =
        KvPath::removeExtension(KvGetUniqueFileName(file->fullPath(), true, 999));
    dialog.defaultExtension = file->getDefaultFileExtension();
    dialog.filter = file->getFileFilter();
    dialog.title = KvGUIStringArgs("FileDialogDuplicateFile");
    std::string path;
    // A name that cannot be used brings the dialog back; only a cancel leaves without a copy.
    for (;;) {
        if (!KvOpenFileDialog(dialog))
            return false;
        path = dialog.path;
        // Tested before the overwrite question: a file that the project holds cannot be chosen
        // even with the user's consent.
        if (project->hasResource(path)) {
            KvShowMessage_(KvMessageId::ErrorProjectFileAlreadyRegisterd, native(path).c_str());
            continue;
        }
        if (KvFile::exists(path) &&
            KvShowMessageDirect_("Message_QueryOverwriteFile", KvMsgDlgType_Question,
                                 KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes,
                                 KvPath::getFilename(path).c_str()) == KvQueryResult_No)
            continue;
        break;
    }
    // The copy is written under its own name; the source keeps its name and modified mark,
    // so its unsaved edits never count as saved.
    const std::string name = file->name();
    // Read before the rename and the save, so whatever either does to the mark can be put back.
    const bool dirty = file->isDirty();
    // Saving to "b" with its extension needs the object to be called "b" while it is written. From
    // here until the name is restored there must be no return.
    file->setName(KvPath::getFilenameOnly(path));
    const bool saved = file->saveToFile(path, KvFileObject::s_defaultFileIoOption, false);
    file->setName(name);
    // Restored before the result is looked at, so a failed save leaves the source unchanged too.
    // The mark comes after the name, so that renaming cannot alter it again.
    file->setDirty_(dirty);
    if (!saved) {
        KvShowMessage_(KvMessageId::ErrorFileSaveFailed, native(path).c_str(), KvFile::errorCode,
                       KvFile::errorMessage.c_str());
        return false;
    }
    // If loading fails, the written file stays on disk but the project does not take it in.
    KvFileObject* copy = project->loadResource(path);
    if (!copy) {
        KvShowMessage_(KvMessageId::ErrorFileLoadFailed, native(path).c_str());
        return false;
    }
    finishCreation(copy);
    gController.SetCurrentObject(copy);
    gController.ClearUndo();
    return true;
}
