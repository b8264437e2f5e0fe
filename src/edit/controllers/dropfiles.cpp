// Files dropped on the main window or chosen for import: a project opens, a layered PSD goes
// to the converter (or in flattened as an image), images become cell maps, and resource
// files join the current project; then the views and the cell links are brought up to date.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/capturedlog.h"
#include "edit/controllers/editprogress.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/log/logcapture.h"
#include "foundation/thread/criticalsection.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/image/bgimage.h"
#include "model/image/image.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

bool sPsdAsImage = false;

const QString kPsd = QStringLiteral("psd");
const QString kPsdInfo = QString::fromLatin1(gKvFileExtZurOzUr6Info);

// The log capture of one step, ended on every way out.
struct Capture {
    explicit Capture(int lines) { KvLogBeginCapture(8, lines); }
    ~Capture() { KvLogEndCapture(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
};

void requestTextures()
{
    if (KvOpenGLTextureManager* textures = KvOpenGLTextureManager::existing())
        textures->requestRun();
}

// Does nothing without a current animation. The controller pointer is loaded once, so the test and
// the call use the same value.
void rebuildPlayback(KvProject* project)
{
    if (!project || !project->currentAnimation())
        return;
    if (KvAnimeController* played = gAnimeController.load())
        played->rebuild();
}

// The last suffix without its dot, case kept: walk.01.png gives png.
std::string extensionOf(const QString& path) { return QFileInfo(path).suffix().toStdString(); }

// Hides the progress bar on every way out.
struct Progress {
    explicit Progress(int count)
    {
        if (IKvEditProgress* shown = KvGetEditProgress())
            shown->begin(count);
    }
    ~Progress()
    {
        if (IKvEditProgress* shown = KvGetEditProgress())
            shown->end();
    }
    // The value is the index of the file being started: three files give 0, 1 and 2 against a
    // count of 3, and the destructor then ends the bar.
    void step(const std::string& text, int value)
    {
        if (IKvEditProgress* shown = KvGetEditProgress())
            shown->step(text, value);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
};

} // namespace

// True means convert. Any result other than Yes, not just No, makes the callers take the file as a
// flat image.
bool KvModelController::importPsd1(QString)
{
    return KvShowMessageDirect_("QueryConvertPsdOrImportAsImage", KvMsgDlgType_Question,
                                KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes) ==
           KvQueryResult_Yes;
}

bool KvModelController::importPsd2(QString path)
{
    return KvGetEditorViewPort().importPsd(path.toStdString());
}

void KvModelController::OnDropFiles(QList<QString>* paths, bool importing)
{
    if (!paths || paths->isEmpty())
        return;
    KvEditorViewPort& views = KvGetEditorViewPort();
    const QString first = paths->front();
    KvResourceType type = KvResourceType::invalid;
    KvGetFileFormat(first.toStdString(), &type, nullptr);
    // The first path alone decides here: a project takes the whole drop, and the remaining paths
    // are not read.
    if (type == KvResourceType::project) {
        views.openDroppedProject(first.toStdString());
        return;
    }
    KvProject* project = getProject_();
    // This is everything after the first dot, while the loop in OnDropFiles_ looks only at the
    // last suffix. So hero.v2.psd gives v2.psd here, passes this branch by and gets its question
    // in the loop.
    const QString suffix = QFileInfo(first).completeSuffix();
    sPsdAsImage = false;
    if (suffix == kPsd || suffix == kPsdInfo) {
        // The question needs an open project to put a flat image into; without one a PSD goes
        // straight to the converter, as the info file does in either case.
        if (project && suffix == kPsd && !importPsd1(first)) {
            sPsdAsImage = true;
        } else {
            {
                Capture capture(32);
                importPsd2(first);
                KvShowCapturedLog(true, "");
            }
            // Fetched again because the converter also runs when no project was open at the start.
            if (KvProject* now = getProject_()) {
                requestTextures();
                rebuildPlayback(now);
            }
            return;
        }
    }
    if (!project)
        return;

    // The state before the load. The steps after it compare against these counts and names to find
    // what came in and which views need work.
    const int resources = project->getNumOfResources();
    std::set<std::string> mapNames;
    for (const auto& [path, map] : project->cellMaps())
        if (map)
            mapNames.insert(map->name());
    const size_t maps = project->cellMaps().size();
    const size_t packs = project->animePacks().size();
    const size_t effects = project->effects().size();
    const size_t sequences = project->sequencePacks().size();

    std::string failed;
    KvFileObject* lastAdded = nullptr;
    std::vector<KvFileObject*> added;
    {
        Capture capture(8);
        OnDropFiles_(paths, importing, &failed, &lastAdded, &added);
        // Loading can bring in cell maps that OnDropFiles_ did not report. They are found by name
        // against the earlier set and appended, so that they get tree entries too; the search in
        // added keeps a map already reported from being entered twice.
        if (project->cellMaps().size() != maps) {
            qDebug() << "cellmapcount:" << maps << "!=" << project->cellMaps().size();
            for (const auto& [path, map] : project->cellMaps()) {
                if (!map || mapNames.count(map->name()))
                    continue;
                if (std::find(added.begin(), added.end(), map) != added.end()) {
                    qDebug() << "  exist->" << QString::fromStdString(map->name());
                } else {
                    qDebug() << "  append->" << QString::fromStdString(map->name());
                    added.push_back(map);
                }
            }
        }
        requestTextures();
        // Each failed path was stored with a newline before it, so the message lists one per line.
        // One message covers the whole drop.
        if (!failed.empty())
            KvShowMessage_(KvMessageId::ErrorFileLoadFailed,
                           KvPath::convertSeparatorToNative(failed).c_str());
        KvShowCapturedLog(false, "");
    }
    // With an unchanged resource count the tree, the current object and the undo history stay as
    // they were. Otherwise the entries are added first, so that the object made current is already
    // in the tree.
    if (project->getNumOfResources() != resources) {
        for (KvFileObject* object : added) {
            views.projectTreeAddObject(nullptr, object);
            if (object->isDirty())
                views.projectTreeUpdateObjectDirty(object);
        }
        if (lastAdded)
            gController.SetCurrentObject(lastAdded);
        gController.ClearUndo();
    }
    // New cell maps may hold cells that existing keys were waiting for, so the packs loaded
    // earlier are relinked along with the new ones. Playback is rebuilt after this, to start from
    // the relinked keys.
    if (project->cellMaps().size() > maps)
        for (const auto& [path, pack] : project->animePacks())
            if (auto* animePack = dynamic_cast<KvAnimePack*>(pack))
                views.linkMissingCellKeys(project, animePack);
    rebuildPlayback(project);
    // Only a kind whose count grew is checked for shared names: going from 2 packs to 3 warns
    // about packs, not about effects.
    if (project->animePacks().size() > packs)
        views.warnOverlappedFilenames(project, static_cast<int>(KvResourceType::animePack));
    if (project->effects().size() > effects)
        views.warnOverlappedFilenames(project, static_cast<int>(KvResourceType::effect));
    if (project->sequencePacks().size() > sequences)
        views.warnOverlappedFilenames(project, static_cast<int>(KvResourceType::sequencePack));
}

// The list must be non-null, and non-empty when importing, because its front is read; OnDropFiles
// checks both. The three output pointers may each be null. Failures are collected and the loop
// goes on, so one bad file does not stop the rest.
void KvModelController::OnDropFiles_(QList<QString>* paths, bool importing, std::string* failed,
                                     KvFileObject** lastAdded, std::vector<KvFileObject*>* added)
{
    KvProject* project = getProject_();
    Progress progress(static_cast<int>(paths->size()));
    KvCriticalSection marker;
    std::string failures;
    KvFileObject* last = nullptr;
    auto fail = [&failures](const QString& path) { failures += "\n" + path.toStdString(); };

    // Several images are named and saved under the base folders without a dialog each, when
    // the user agrees (a workspace file agrees for them).
    bool autoNaming = false;
    if (project && importing) {
        KvOption::getInstance()->lastImportDirectory =
            QFileInfo(paths->front()).absolutePath().toStdString();
        int images = 0;
        bool workspace = false;
        for (const QString& path : *paths) {
            const std::string extension = extensionOf(path);
            if (KvBgImage::isFileTypeValid(path.toStdString()) ||
                extension == gKvFileExtOldAnimeXml)
                ++images;
            workspace = workspace || extension == gKvFileExtOldWorkspace;
        }
        // A workspace file settles this without a question, since the right side is then not
        // evaluated. Otherwise two images ask and a single one does not.
        autoNaming = workspace || (images >= 2 && KvShowMessage_(KvMessageId::QueryAutoNamingFiles) ==
                                                      KvQueryResult_Yes);
    }
    std::string imageFolder;
    std::string cellMapFolder;
    // autoNaming can be true only if the project was non-null above, so no further test is needed
    // here.
    if (autoNaming) {
        imageFolder = project->getAbsDir(KvBaseDirType::Image);
        cellMapFolder = project->getAbsDir(KvBaseDirType::CellMap);
    }

    for (int j = 0; j < paths->size(); ++j) {
        const QString& path = (*paths)[j];
        const std::string file = path.toStdString();
        progress.step(file, j);
        KvResourceType type = KvResourceType::invalid;
        KvGetFileFormat(file, &type, nullptr);
        // These files are passed over silently and do not count as failures. Without a project
        // that is every file.
        if (!project || type == KvResourceType::project || project->hasResource(file))
            continue;
        // A disabled feature leaves a warning in the log that OnDropFiles captures, and the file
        // stays out of the failure message.
        if (type == KvResourceType::charMap && !project->supportsFeature("text")) {
            KvLog(WRN, "Could not import .fnt file because text feature is disabled.");
            continue;
        }
        if (type == KvResourceType::audioPack && !project->supportsFeature("sound")) {
            KvLog(WRN, "Could not import .kvse file because sound feature is disabled.");
            continue;
        }
        const QString extension = QFileInfo(path).suffix();
        // The order of the tests decides who is asked. The info file converts without a question,
        // and a PSD asks unless the flag already holds a No. After a No the condition is false and
        // the file falls through to the image branch below.
        if ((extension == kPsd || extension == kPsdInfo) && !sPsdAsImage &&
            (extension != kPsd || importPsd1(path))) {
            bool done = false;
            {
                Capture capture(32);
                done = importPsd2(path);
                KvShowCapturedLog(true, "");
            }
            // Cancelling the import dialog also returns true, so only a real failure is listed.
            if (!done)
                fail(path);
            continue;
        }
        if (KvBgImage::isFileTypeValid(file)) {
            sPsdAsImage = false;
            bool cancelled = false;
            bool created = false;
            KvImage* image = project->importImage(file, &cancelled, &created,
                                                  autoNaming ? &imageFolder : nullptr);
            // A null image is a failure only if the user did not cancel.
            if (!image) {
                if (!cancelled)
                    fail(path);
                continue;
            }
            if (!image->isValid()) {
                fail(path);
                continue;
            }
            // An image that was not newly created gets no second cell map.
            if (!created)
                continue;
            bool mapCancelled = false;
            KvCellMap* map = project->createCellMapFromImage(
                image, autoNaming ? &cellMapFolder : nullptr, &mapCancelled, true, nullptr);
            // Without a map the image just imported is taken out again, so the project does not
            // keep an image that this import left without cells.
            if (!map) {
                project->removeResource(image, true, true);
                continue;
            }
            map->imagePathAtImport = file;
            if (!project->settings().allowNPOT)
                KvWarnNonPowerOfTwoImage(image);
            // The map is reported, not its image, so the map gets the tree entry and can become
            // the current object.
            if (added)
                added->push_back(map);
            last = map;
            continue;
        }
        KvFileObject* object = project->loadResource(file);
        if (!object) {
            fail(path);
            continue;
        }
        if (added)
            added->push_back(object);
        last = object;
    }
    // Both outputs are overwritten even when nothing was loaded: failed is then empty or lists the
    // failures, and lastAdded is null.
    if (failed)
        *failed = failures;
    if (lastAdded)
        *lastAdded = last;
}
