// New and imported resources of a project: images, cell maps for images, new animation packs,
// sequence packs, sound lists and effect files, fonts, and the small lookups around them.

#include "model/project/project.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animepack.h"
#include "model/attr/attributekind.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/font/charmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/project/filesethooks.h"
#include "model/project/resourcekinds.h"
#include "model/project/uniquename.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"

#include <algorithm>
#include <climits>

KvImage* KvProject::getOrAddImage(const std::string& path, bool* added, bool keepWhenLoadFails)
{
    // The registry is keyed by this relative form, so the path has to be converted before the
    // lookup.
    const std::string rel = makeRelPath(path, settings_.imageBaseDirectory);
    // By the registry's key, so that an image without a known extension is found again; a
    // path that another kind holds gives no image.
    if (const auto found = resources_.find(rel); found != resources_.end()) {
        if (added)
            *added = false;
        return dynamic_cast<KvImage*>(found->second);
    }
    // Set before loading, so it says only that the path was not registered yet: a null result can
    // still come with added true.
    if (added)
        *added = true;
    auto* image = new KvImage();
    image->parent = this;
    image->filePath = rel;
    // parent and filePath must be set by now, because the registry check behind addResource reads
    // filePath. With keepWhenLoadFails an image that cannot be read is registered all the same. If
    // the load fails without that flag, or the project refuses the image, it is still ours and is
    // deleted below.
    if ((image->load() || keepWhenLoadFails) && addResource(image))
        return image;
    delete image;
    return nullptr;
}

// destDir goes in and out. If it is empty, the user is asked and the chosen folder is stored in
// it, so a batch asks once: after choosing "/p/img/a.png" it holds "/p/img", and "b.png" then goes
// to "/p/img/b.png" without a question. A null result with cancelled false means that the copy,
// the load or the registration failed.
KvImage* KvProject::importImage(const std::string& path, bool* cancelled, bool* added,
                                std::string* destDir)
{
    if (cancelled)
        *cancelled = false;
    const std::string& source = path;
    const std::string name = KvPath::getFilename(source);
    std::string destination = KvPath::combine(getAbsDir(KvBaseDirType::Image), name);
    if (destDir && !destDir->empty()) {
        destination = KvPath::combine(*destDir, name);
    } else {
        const auto& ask = KvGetFileSetHooks().openImageDestSelector;
        // Without a hook the answer is an empty string, which counts as cancelling.
        const std::string chosen = ask ? ask(destination) : std::string();
        if (chosen.empty()) {
            if (cancelled)
                *cancelled = true;
            return nullptr;
        }
        destination = chosen;
        if (destDir)
            *destDir = KvPath::getDirectory(destination);
    }
    if (destination == source)
        return getOrAddImage(destination, added, false);
    // A file already there is kept as it is; the import then means that file, so say so.
    const bool existed = KvFile::exists(destination);
    KvPath::createDirectoryForFile(destination);
    if (!KvFile::copy(source, destination, false))
        return nullptr;
    // existed had to be taken before the copy, since by now the file is there in either case.
    if (existed)
        KvLog(WRN, "Image not copied, the file already there was kept: %s", destination.c_str());
    return getOrAddImage(destination, added, false);
}

// Makes an object of the kind, settles on a path for it, and with save set writes and registers
// it. A cell map needs a non-null image, whose path and size it takes over. With save true the
// result is registered in the project; with save false it belongs to the caller.
KvFileObject* KvProject::createResourceFile_(KvResourceType type, const std::string& proposalPath,
                                             std::string* destDir, bool cancellable, bool save,
                                             bool* cancelled, KvImage* image)
{
    const KvResourceKind* made = KvGetResourceKind(type);
    if (!made || !made->create)
        return nullptr;
    const KvResourceKind& kind = *made;
    // Held here until the end, so that every early return frees the object.
    std::unique_ptr<KvFileObject> obj(kind.create());
    const std::string extension = obj->getDefaultFileExtension();
    const std::string proposal =
        KvGetUniqueFileName(KvPath::changeExtension(proposalPath, extension), true, 999);

    std::string candidate;
    // Each round yields one candidate, from destDir if it is filled and otherwise from the dialog.
    // The loop is left with an accepted path, or the method returns null.
    for (;;) {
        if (destDir && !destDir->empty()) {
            candidate = KvPath::combine(*destDir, KvPath::getFilename(proposal));
        } else {
            KvFileSetDialogOption options;
            options.saveMode = true;
            options.noOverwriteConfirmation = true;
            options.initialFileName = KvPath::removeExtension(proposal);
            options.defaultExtension = extension;
            options.filter = obj->getFileFilter();
            options.title = KvGUIStringArgs(kind.newFileTitle);
            const auto& dialog = KvGetFileSetHooks().openFileDialog;
            if (!dialog || !dialog(options)) {
                if (cancelled)
                    *cancelled = true;
                // Without a dialog nobody could ever answer, so asking again would not end.
                if (cancellable || !dialog)
                    return nullptr;
                // The caller allows no cancelling, so the dialog opens again until a path is
                // chosen.
                continue;
            }
            candidate = options.chosenPath;
            if (destDir)
                *destDir = KvPath::getDirectory(candidate);
        }
        bool rejected = false;
        // A path that is already registered is refused without a question, since the registry
        // holds one object per path. A file that merely exists on disk may be overwritten if the
        // user says yes.
        if (getResourceAbsPath(candidate)) {
            KvShowMessage_(KvMessageId::ErrorProjectFileAlreadyRegisterd, candidate.c_str());
            rejected = true;
        } else if (KvFile::exists(candidate)) {
            const std::string argument =
                type == KvResourceType::cellMap
                    ? makeRelPath(candidate, settings_.cellMapBaseDirectory)
                    : KvPath::getFilename(candidate);
            rejected = KvShowMessageDirect_("Message_QueryOverwriteFile", KvMsgDlgType_Question,
                                            KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes,
                                            argument.c_str()) != KvQueryResult_Yes;
        }
        if (!rejected)
            break;
        // Clearing the folder sends the next round to the dialog; otherwise the same folder and
        // proposal would give the same rejected candidate forever.
        if (destDir)
            destDir->clear();
        // Returning here leaves cancelled untouched, whereas another round without a dialog would
        // report a cancellation.
        if (!KvGetFileSetHooks().openFileDialog)
            return nullptr;
    }

    obj->setName(KvPath::getFilenameOnly(candidate));
    obj->filePath = makeRelPath(candidate, kind.dir);
    if (type == KvResourceType::cellMap) {
        auto* map = static_cast<KvCellMap*>(obj.get());
        // Set before the write below, so that the saved file can carry them. The image itself is
        // linked only after the map is registered.
        map->imagePath = image->filePath;
        map->pixelSize = image->getSize();
    } else if (type == KvResourceType::audioPack) {
        // One above the highest id in use, with gaps left alone: ids 0 and 4 give 5, and a project
        // without sound lists gives 0.
        int32_t next = 0;
        for (const auto& [path, list] : audiopacks_)
            next = std::max(next, list->table().id + 1);
        static_cast<KvAudioPack*>(obj.get())->table().id = next;
    }

    // Neither written nor registered, and a cell map returned here has its imagePath but no
    // setImage call yet.
    if (!save)
        return obj.release();
    KvPath::createDirectory(getAbsDir(kind.dir));
    // filePath is relative to the kind's folder, so the write needs that folder as the current
    // directory. The old one is restored before the result is looked at, so a failed write does
    // not leave the process elsewhere.
    const std::string previous = setCurrentToBaseDir(kind.dir);
    const bool written = obj->saveToFile(s_defaultFilePath, s_defaultFileIoOption, true);
    KvPath::setCurrentDirectory(previous);
    if (!written)
        return nullptr;
    // Registration comes after the write, so a failed write leaves no entry behind. If the project
    // refuses, the object is freed but the written file stays on disk.
    if (!addResource(obj.get()))
        return nullptr;
    KvFileObject* result = obj.release();
    if (type == KvResourceType::cellMap)
        static_cast<KvCellMap*>(result)->setImage(image);
    return result;
}

KvCellMap* KvProject::createCellMapFromImage(KvImage* image, std::string* destDir,
                                             bool* cancelled, bool save, std::string* baseDir)
{
    if (cancelled)
        *cancelled = false;
    const std::string base = baseDir ? *baseDir : getAbsDir(KvBaseDirType::CellMap);
    // The image's file name is the proposal, and createResourceFile_ swaps its extension for that
    // of cell maps. image is dereferenced here and must not be null.
    const std::string proposal = KvPath::combine(base, KvPath::getFilename(image->filePath));
    return static_cast<KvCellMap*>(createResourceFile_(KvResourceType::cellMap, proposal, destDir,
                                                       true, save, cancelled, image));
}

// An empty destDir is filled with the folder the user picks, so passing it on to the next call
// skips the dialog. No cancelled flag is handed down here or in the three methods that follow, so
// a null result does not tell cancelling from failing.
KvFileObject* KvProject::createAnimePack(const std::string& path, std::string* destDir,
                                         bool cancellable, bool save)
{
    return createResourceFile_(KvResourceType::animePack, path, destDir, cancellable, save,
                               nullptr, nullptr);
}

KvFileObject* KvProject::createSequencePack(const std::string& path, std::string* destDir,
                                            bool cancellable, bool save)
{
    return createResourceFile_(KvResourceType::sequencePack, path, destDir, cancellable, save,
                               nullptr, nullptr);
}

KvFileObject* KvProject::createAudioPack(const std::string& path, std::string* destDir,
                                         bool cancellable, bool save)
{
    return createResourceFile_(KvResourceType::audioPack, path, destDir, cancellable, save,
                               nullptr, nullptr);
}

KvEffectFile* KvProject::createEffect(const std::string& path, std::string* destDir,
                                      bool cancellable, bool save)
{
    return static_cast<KvEffectFile*>(createResourceFile_(KvResourceType::effect, path, destDir,
                                                          cancellable, save, nullptr, nullptr));
}

KvCharMap* KvProject::createCharMapFromFont(std::string& fontPath, std::string*, bool*, bool,
                                            std::string*)
{
    // rel is relative to this folder, so the current directory has to be set before the font is
    // read.
    setCurrentToBaseDir(KvBaseDirType::None);
    const std::string rel = makeRelPath(fontPath, KvBaseDirType::None);
    KvCharMap* map = KvCharMap::createFromFile(rel, s_defaultFileIoOption);
    // A plain delete is not enough for a refused font: freeRefused_ clears its page list first,
    // because the page images stay registered with the project.
    if (map && !addResource(map)) {
        freeRefused_(map);
        return nullptr;
    }
    return map;
}

// There is one list per project, held as a member. The caller gets its address and must not delete
// it; the arguments play no part.
KvTextureList* KvProject::createTextureList(const std::string&, std::string*, bool, bool)
{
    textureList_.parent = this;
    return &textureList_;
}

void KvProject::EnumParticleName(std::vector<std::string>& names,
                                 std::vector<KvFileObject*>* files)
{
    names.clear();
    if (files)
        files->clear();
    // A missing effect goes into files but not into names, so the two need not line up: with the
    // second of three effects missing, names has two entries and files three, and names[1] belongs
    // to files[2].
    for (const auto& [path, effect] : effects_) {
        if (!effect->missing)
            names.push_back(effect->name());
        if (files)
            files->push_back(effect);
    }
}

// The index counts only effects that are not missing, in the order of the effects_ map, so it can
// shift when effects are added, removed or go missing. An index out of range gives null.
KvEffectFile* KvProject::getEffectByIndex(int index)
{
    std::vector<std::string> names;
    EnumParticleName(names, nullptr);
    if (index < 0 || index >= static_cast<int>(names.size()))
        return nullptr;
    return getEffectFileByName(names[index]);
}

std::string KvProject::getFolderOpenDialogPath(std::string folder)
{
    if (!KvPath::isAbsolute(folder))
        folder = KvPath::makeAbsolute(projectDir_, folder);
    // A folder that does not exist falls back to the project's own, so a dialog has a place to
    // open.
    return KvPath::exists(folder) ? folder : projectDir_;
}

std::string KvProject::getuseDecimalDigitString() { return std::to_string(settings_.useDecimalDigit); }

int KvProject::attrbuteDecimalDigits(KvAttributeKind kind) const
{
    const KvAttributeTraits* traits = KvAttributeConst::get(kind);
    // -1 marks a kind without a digit count of its own. Such a kind, like one without traits,
    // takes the project's setting, while a count of 0 is used as it stands.
    if (traits && traits->decimalDigits != -1)
        return traits->decimalDigits;
    return settings_.useDecimalDigit;
}
