/*
 * Writes the project and its files to disk, imports and exports them, and converts deprecated
 * features, each as a command handler found by name in one table. Plain saves of the project or of
 * the selected file go through KvSaveTellingWhy, which captures the log during the write and shows
 * it as the reason on failure. Saving under another path lends the file a new name for the write,
 * restores it, and then loads the copy as a separate resource. Conversion, export and import take
 * their settings by reference from KvOption, so what a dialog changes there remains for the next
 * run.
 */
#include "app/commands/savecommands.h"

#include "app/commands/commandoperations.h"
#include "app/commands/undoplaybackcommands.h"
#include "app/support/validateproject.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/legacy/oldversionexport.h"
#include "edit/controllers/capturedlog.h"
#include "edit/undo/undoupdater.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/logcapture.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/text/strings.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/image/bgimage.h"
#include "model/message/msgstore.h"
#include "model/options/importpsdoption.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"
#include "model/project/uniquename.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"
#include "model/undo/undobuffer.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <string>

namespace {

constexpr KvCommandResult kDone = KvCommandResult::completed;

KvCommandResult saveProject(KvCommandContext& c)
{
    if (!c.project)
        return kDone;
    KvSaveTellingWhy(c.project, c.project->filePath, [&] { return c.project->saveProject(true); });
    gController.SetDirtyObject(c.project, nullptr, true);
    return kDone;
}

// The file the project tree's selection stands for: an animation its pack, a sequence its
// pack, the resource files themselves; sound lists only where asked.
KvFileObject* selectedFile(bool withSoundLists)
{
    // Needed only as an output argument; the kind of object is decided by the casts below. They
    // all yield null for an empty selection, which then falls through to the null return.
    std::string type;
    KvObject* object = gController.GetSourceListSelection(type, nullptr);
    if (auto* animation = dynamic_cast<KvAnimation*>(object))
        return animation->pack();
    if (auto* sequence = dynamic_cast<KvSequence*>(object))
        return sequence->pack();
    // One of these casts has proved the type before the static_cast is reached. A new resource
    // class has to be added here, or saving ignores it.
    if (dynamic_cast<KvAnimePack*>(object) || dynamic_cast<KvSequencePack*>(object) ||
        dynamic_cast<KvCellMap*>(object) || dynamic_cast<KvEffectFile*>(object))
        return static_cast<KvFileObject*>(object);
    // save passes true and saveAs false, so with a sound list selected saveAs finds no file and
    // does nothing.
    if (withSoundLists)
        if (auto* sounds = dynamic_cast<KvAudioPack*>(object))
            return sounds;
    return nullptr;
}

KvCommandResult save(KvCommandContext& c)
{
    KvFileObject* file = c.project ? selectedFile(true) : nullptr;
    // The path serves only the error message; the lambda does the writing. The dirty mark is
    // touched only after a successful write, so a file that failed to save is still known as
    // changed.
    if (file && KvSaveTellingWhy(c.project, file->fullPath(), [&] { return c.project->saveResource(file); }))
        gController.SetDirtyObject(c.project, file, false);
    return kDone;
}

std::string nativePath(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}

// The project's own folder and its base folders that exist and take no new file.
std::vector<std::string> unwritableFolders(const KvProject* project)
{
    std::vector<std::string> folders;
    // Folders that do not exist are left out, as they are not what refused the write. The trailing
    // delimiter is removed so that "img/" and "img" count as one folder, and several base folders
    // set to the same place give a single entry.
    auto check = [&](const std::string& folder) {
        const std::string clean = KvPath::excludeTrailingPathDelimiter(folder);
        if (clean.empty() || !KvPath::exists(clean) || KvPath::isWritable(clean + "/"))
            return;
        if (std::find(folders.begin(), folders.end(), clean) == folders.end())
            folders.push_back(clean);
    };
    check(project->getAbsDir(KvBaseDirType::None));
    for (KvBaseDirType type : {KvBaseDirType::Anime, KvBaseDirType::CellMap, KvBaseDirType::Image,
                               KvBaseDirType::Effect})
        check(project->getAbsDir(type));
    return folders;
}

// A save to another path must leave the resource as it was: the project keeps it under its
// own name and path, whatever the save does.
class FileIdentityKeeper {
public:
    // Takes its copies before the caller changes anything, so it must be constructed ahead of the
    // setName call. The file is not owned and has to outlive the keeper.
    explicit FileIdentityKeeper(KvFileObject* file)
        : m_file(file), m_name(file->name()), m_path(file->filePath)
    {
    }
    // Restoring in the destructor covers every way out of the block, a failed save included.
    ~FileIdentityKeeper()
    {
        m_file->setName(m_name);
        m_file->filePath = m_path;
    }
    // A copy would restore the same file a second time, perhaps after it had been renamed on
    // purpose.
    FileIdentityKeeper(const FileIdentityKeeper&) = delete;
    FileIdentityKeeper& operator=(const FileIdentityKeeper&) = delete;

private:
    KvFileObject* m_file;
    std::string m_name;
    std::string m_path;
};

// The path to save to, asked until it is one the project does not hold and, for an existing
// file, the user agrees to overwrite; empty when cancelled.
std::string askSaveAsPath(KvProject* project, KvFileObject* file)
{
    // Each refusal starts over with a fresh dialog; only a cancelled dialog or an accepted path
    // leaves the loop.
    for (;;) {
        KvFileChoice choice;
        choice.saveMode = true;
        // The dialog's own overwrite question is turned off because the loop asks it below, after
        // the project check; otherwise the user would be asked twice.
        choice.noOverwriteConfirmation = true;
        choice.initialPath =
            KvPath::removeExtension(KvGetUniqueFileName(file->fullPath(), true, 999));
        choice.defaultExtension = file->getDefaultFileExtension();
        choice.filter = file->getFileFilter();
        choice.title = KvGUIStringArgs("FileDialogTitleSaveAs");
        if (!KvGetUndoPlaybackViews().fileDialog(choice) || choice.chosen.empty())
            return {};
        const std::string path = choice.chosen.front();
        // Tested before the overwrite question, so a file the project already holds cannot be
        // replaced underneath it, even if the user would agree.
        if (project->hasResource(path)) {
            KvShowMessage_(KvMessageId::ErrorProjectFileAlreadyRegisterd, nativePath(path).c_str());
            continue;
        }
        if (KvFile::exists(path) &&
            KvShowMessageDirect_("Message_QueryOverwriteFile", KvMsgDlgType_Question,
                                 KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes,
                                 KvPath::getFilename(path).c_str()) != KvQueryResult_Yes)
            continue;
        return path;
    }
}

KvCommandResult saveAs(KvCommandContext& c)
{
    KvProject* project = c.project;
    KvFileObject* file = project ? selectedFile(false) : nullptr;
    if (!file)
        return kDone;
    const std::string path = askSaveAsPath(project, file);
    if (path.empty())
        return KvCommandResult::cancelled;
    // The file's own path means an ordinary save in place: there is no name to lend and no copy to
    // load.
    if (path == file->fullPath()) {
        file->saveToFile(KvFileObject::s_defaultFilePath, KvFileObject::s_defaultFileIoOption, true);
        return kDone;
    }
    bool saved = false;
    {
        // The inner block matters: the keeper must have given back the old name and path before
        // loadResource runs, so that the project then holds the original and the copy as two
        // different files.
        FileIdentityKeeper keep(file);
        // The file carries the new name while it is written: saving to /a/walk2.kvae names it
        // "walk2" for that time.
        file->setName(KvPath::getFilenameOnly(path));
        saved = file->saveToFile(path, KvFileObject::s_defaultFileIoOption, false);
    }
    if (!saved)
        return kDone;
    // Reads the written file back from disk, so the copy is an object of its own and later edits
    // to one do not reach the other. If this fails, the file still stays on disk.
    KvFileObject* copy = project->loadResource(path);
    if (!copy) {
        KvShowMessage_(KvMessageId::ErrorFileLoadFailed, nativePath(path).c_str());
        return kDone;
    }
    // A copy under the same file name in another folder: two packs the player names alike.
    if (dynamic_cast<KvAnimePack*>(copy))
        KvWarnOverlappedAnimeFilename(project);
    else if (dynamic_cast<KvSequencePack*>(copy))
        KvWarnOverlappedSequenceFilename(project);
    // The copy joins the tree and the view is updated before it becomes the current object, so the
    // selection has an entry to land on.
    KvGetEditorViewPort().projectTreeAddObject(nullptr, copy);
    gViewController.UpdateProject(project);
    gController.SetCurrentObject(copy);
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

KvCommandResult exportProjectWithVersion(KvCommandContext& c)
{
    if (!c.project)
        return kDone;
    // A reference into the options, not a copy: what the user sets in the dialog is still there
    // next time.
    KvOldVersionExporterSettings& settings = KvOption::getInstance()->oldVersionExporterSettings;
    if (KvGetUndoPlaybackViews().oldVersionExporterDialog(settings))
        KvExportProjectToOldVersion(c.project, &settings);
    return kDone;
}

void showConversionResult(const KvDeprecatedFeaturesConverterSettings& settings)
{
    // Only when both counts are zero was there nothing to convert; 0 converted and 2 failed still
    // shows the counts.
    if (settings.successCount != 0 || settings.failureCount != 0)
        KvShowMessageDirect_("InfoConversionResult", KvMsgDlgType_Information, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, settings.successCount, settings.failureCount);
    else
        KvShowMessageDirect_("InfoConversionResultNothingDone", KvMsgDlgType_Information,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
}

KvCommandResult convertDeprecatedFeatures(KvCommandContext& c)
{
    if (!c.project)
        return kDone;
    KvDeprecatedFeaturesConverterSettings& settings =
        KvOption::getInstance()->deprecatedFeatureConverterSettings;
    if (!KvGetUndoPlaybackViews().deprecatedFeaturesConverterDialog(settings))
        return kDone;
    // The settings live on in KvOption along with the counts of the last run, so these are reset
    // before the conversion, and the message afterwards tells of this run alone.
    settings.initResult();
    KvGetCommandOperations().convertDeprecatedFeaturesInProject(c.project, settings);
    showConversionResult(settings);
    return kDone;
}

KvCommandResult importPsd(KvCommandContext&)
{
    IKvUndoPlaybackViews& views = KvGetUndoPlaybackViews();
    if (!views.queryGoNotUndoableCommand())
        return kDone;
    KvOption* option = KvOption::getInstance();
    ImportPsdOption& psd = option->importPsdOption;
    IKvCommandOperations& ops = KvGetCommandOperations();
    // Noted before the dialog fills inputPath, so a path chosen just now still counts as not
    // stored. It decides the branch below: a stored path imports with all its options and saves
    // them, a chosen one passes the path alone.
    const bool stored = !psd.inputPath.empty();
    if (!stored) {
        KvFileChoice ask;
        ask.initialPath = option->lastImportDirectory;
        ask.defaultExtension = "psd";
        ask.filter = ops.psdFileFilters();
        if (!views.fileDialog(ask) || ask.chosen.empty())
            return kDone;
        psd.inputPath = ask.chosen.front();
    }
    // The capture lasts until the function returns, so the log has to be shown before that, while
    // its lines are still held.
    KvLogCaptureScope capture(8, 32);
    KvMsgStore::Buffer messages;
    // Points the store at a local buffer; it must be reset before the function returns.
    KvMsgStore::setBuffer(&messages);
    if (stored) {
        ops.importPsd(psd);
        option->saveToFile(KvOption::defaultFilePath(), KvFileObject::s_defaultFileIoOption, true);
    } else {
        ops.importPsd(psd.inputPath);
    }
    KvMsgStore::setBuffer(nullptr);
    KvShowCapturedLog(true, "");
    return kDone;
}

KvCommandResult addFiles(KvCommandContext& c)
{
    IKvUndoPlaybackViews& views = KvGetUndoPlaybackViews();
    if (!c.project || !views.queryGoNotUndoableCommand())
        return kDone;
    // One handler serves two commands. Import starts in the last import folder and offers the
    // readable image formats, while the other starts in the project folder and offers the resource
    // types. The flag is also passed on with the chosen files.
    const bool import = c.command == QLatin1String("Import");
    KvFileChoice ask;
    ask.severalFiles = true;
    ask.defaultExtension = "kvae";
    if (import) {
        ask.initialPath = KvOption::getInstance()->lastImportDirectory;
        ask.filter = dnlib::Format("Resource files %s", KvBgImage::readableFileFilter().c_str());
    } else {
        ask.initialPath = c.project->projectDir();
        // The format has six placeholders for six extensions; a new resource type needs both
        // another "*.%s" and its argument.
        ask.filter = dnlib::Format(
            "Resource files (*.%s;*.%s;*.%s;*.%s;*.%s;*.%s)",
            KvAnimePack::defaultFileExtension().c_str(), KvCellMap::defaultFileExtension().c_str(),
            KvEffectFile::defaultFileExtension().c_str(),
            KvSequencePack::defaultFileExtension().c_str(),
            KvAudioPack::defaultFileExtension().c_str(), KvCharMap::defaultFileExtension().c_str());
    }
    if (views.fileDialog(ask) && !ask.chosen.empty())
        KvGetCommandOperations().OnDropFiles(ask.chosen, import);
    return kDone;
}


// The undo buffers post no view updates while the worker converts, and what they collected
// is dropped at its end.
void convertFiles(LoadProgressDialogAccessor& progress, const std::vector<std::string>& files,
                  KvDeprecatedFeaturesConverterSettings& settings)
{
    // The previous state is kept and put back at the end, rather than simply switching updates on,
    // so a caller that had already turned them off finds them off.
    const bool updates = KvUndoBuffer::setUpdateViewEnabled(false);
    progress.UpdateProgress(0);
    progress.SetProgressBarVisibility(true);
    progress.SetProgressMinMax(0, static_cast<int>(files.size()));
    settings.initResult();
    const std::string caption = KvGUIStringArgs("ProgressDialogProcessConverting");
    for (size_t i = 0; i < files.size(); ++i) {
        // The label counts finished files and the bar moves after each one: with three files the
        // labels read 0/3, 1/3 and 2/3, while the bar goes to 1, 2 and 3.
        progress.UpdateFilename(caption + "... " + std::to_string(i) + "/" +
                                std::to_string(files.size()) + " " +
                                KvPath::getFilename(files[i]));
        KvGetCommandOperations().convertDeprecatedFeaturesInProjectFile(files[i], settings);
        progress.UpdateProgress(static_cast<int>(i) + 1);
    }
    KvUndoBuffer::setUpdateViewEnabled(updates);
    KvUndoBuffer_clearAllRequests();
}

KvCommandResult convertDeprecatedFeaturesInFolder(KvCommandContext&)
{
    KvOption* option = KvOption::getInstance();
    KvDeprecatedFeaturesConverterSettings& settings = option->deprecatedFeatureConverterSettings;
    IKvUndoPlaybackViews& views = KvGetUndoPlaybackViews();
    if (!views.deprecatedFeaturesConverterDialog(settings))
        return kDone;
    std::string folder;
    if (!views.openFolderDialog("", option->strValue("lastConvertDeprecatedFolder"), &folder))
        return kDone;
    // Stored before the search, so the folder is remembered even if it holds no project files.
    option->setValue("lastConvertDeprecatedFolder", folder.c_str());
    option->saveToFile(KvOption::defaultFilePath(), KvFileObject::s_defaultFileIoOption, true);
    // The first argument is a set of bits: 12 is 8 + 4, and 14 adds 2, so one more kind of line is
    // captured when not only failures are logged.
    KvLogCaptureScope capture(settings.logFailedOnly ? 12u : 14u, 0);
    const std::vector<std::string> files =
        KvPath::getFiles(folder, "*." + KvProject::defaultFileExtension(), false, true).strings;
    if (files.empty())
        return kDone;
    // Captures the file list and settings by reference, and the result is shown from those
    // settings below, so the progress hook must not return before the procedure has finished.
    auto procedure = [&](LoadProgressDialogAccessor& progress) {
        convertFiles(progress, files, settings);
    };
    // With no progress hook set, the same procedure runs directly here with a default accessor.
    if (const auto& run = KvGetFileSetHooks().runWithProgress) {
        run(procedure, false, KvGUIStringArgs("ProgressDialogProcessConverting"));
    } else {
        LoadProgressDialogAccessor inline_;
        procedure(inline_);
    }
    KvShowCapturedLog(!settings.logFailedOnly, "");
    showConversionResult(settings);
    return kDone;
}

} // namespace

const std::vector<std::pair<const char*, KvCommandHandler>>& KvSaveCommandHandlers()
{
    // Several names share a handler. AddFile and Import both lead to addFiles, which tells them
    // apart by c.command, so renaming "Import" here means changing the comparison there too.
    static const std::vector<std::pair<const char*, KvCommandHandler>> table = {
        {"SaveProject", &saveProject},
        {"SaveAll", &saveProject},
        {"Save", &save},
        {"SaveAs", &saveAs},
        {"RenderAll", &render},
        {"RenderAllAM", &render},
        {"MakeSpriteSheet", &makeSpriteSheet},
        {"ExportProjectWithVersion", &exportProjectWithVersion},
        {"ConvertDeprecatedFeatures", &convertDeprecatedFeatures},
        {"ConvertDeprecatedFeaturesInFolder", &convertDeprecatedFeaturesInFolder},
        {"ImportPsd", &importPsd},
        {"AddFile", &addFiles},
        {"Import", &addFiles},
    };
    return table;
}

// Runs the write under a log capture and returns its result, so callers can decide on the dirty
// mark. On failure the message lists the unwritable folders first, then the captured log lines.
bool KvSaveTellingWhy(KvProject* project, const std::string& path, const std::function<bool()>& write)
{
    KvLogBeginCapture(1u << 3, 32);
    const bool saved = write();
    std::string reason;
    // The folders are examined only after a failed write, and a null project merely skips this
    // part of the reason.
    if (!saved && project)
        for (const std::string& folder : unwritableFolders(project))
            reason += "The folder " + nativePath(folder) + " cannot be written.\n";
    // The lines must be read before the capture ends. The level 3 matches the bit 1u << 3 that
    // began it.
    for (const std::string& line : KvLogGetCaptureLines(3))
        reason += line + "\n";
    KvLogEndCapture();
    if (!saved) {
        // Drops the last line break so the message does not end in a blank line. The empty test
        // comes first because back() on an empty string is undefined.
        if (!reason.empty() && reason.back() == '\n')
            reason.pop_back();
        KvShowMessage_(KvMessageId::ErrorFileSaveFailed, nativePath(path).c_str(), -1, reason.c_str());
    }
    return saved;
}
