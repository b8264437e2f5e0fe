/*
 * Takes preview plug-ins from detection to a run: detected files get a signature, each signed file
 * gets a KvPreview, the accepted ones are loaded and entered in an id map, and a run hands one of
 * them a JSON document. The steps go in a fixed order, detect, prepare, reset, accept, load, since
 * each works on what the one before left. Calls that name an id go through the map, so a plug-in
 * that did not load is answered with false or passed over. Long work runs on the host's worker
 * when there is a host, and inline otherwise.
 */
#include "edit/preview/previewmanager.h"

#include "edit/controllers/controller.h"
#include "edit/preview/snippetprogress.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>

#include <utility>

namespace {

IKvPreviewHost* g_host = nullptr;

void runWorker(const std::function<void(LoadProgressDialogAccessor&)>& worker)
{
    // Both ways return only when the work is done, so a worker may capture by reference or use
    // this.
    if (g_host) {
        g_host->runWorker(worker);
        return;
    }
    LoadProgressDialogAccessor alone;
    worker(alone);
}

void sleepMs(int ms)
{
    // A negative pause would become a huge one in the unsigned cast, so it is skipped like zero.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// Cuts at the first dot: "/x/tool.v2.ext" is shown as "tool".
std::string baseName(const QString& path) { return QFileInfo(path).baseName().toStdString(); }

QString utf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// Giving back the old host lets a caller put it back afterwards.
IKvPreviewHost* KvSetPreviewHost(IKvPreviewHost* host) { return std::exchange(g_host, host); }

bool KvPreviewManager::PreviewInfo::load()
{
    bool ok = false;
    m_sig = KvPreviewFunctions::calcSig(m_path, &ok);
    // Loaded says that the signature was tried, available that it was obtained; a missing file
    // ends up loaded but not available.
    m_loaded = true;
    m_available = ok;
    return ok;
}

KvPreviewManager* KvPreviewManager::getInstance()
{
    static KvPreviewManager instance;
    return &instance;
}

KvPreviewManager::~KvPreviewManager() { term(); }

void KvPreviewManager::clearDetectPath() { m_detectPaths.clear(); }

bool KvPreviewManager::addDetectPath(const QString& path, bool subDirs)
{
    const PreviewDetectPath entry(path, subDirs);
    // An entry already in the list is refused with false, so no folder is listed twice with the
    // same setting.
    if (std::find(m_detectPaths.begin(), m_detectPaths.end(), entry) != m_detectPaths.end())
        return false;
    m_detectPaths.push_back(entry);
    return true;
}

bool KvPreviewManager::detect()
{
    // Replaces the earlier result whole. The infos and previews still show the old files until
    // prepare and reset have run.
    m_detected = KvDetectPluginFiles(m_detectPaths, KvPreview::fileExtension());
    return true;
}

int KvPreviewManager::getDetect(QList<QString>& files) const
{
    files = m_detected;
    return static_cast<int>(files.size());
}

bool KvPreviewManager::prepare()
{
    LoadProgressDialogAccessor alone;
    // With progress off the accessor is not touched, so an unattached one and an empty range will
    // do.
    return prepareAsync(alone, 0, 0, false);
}

bool KvPreviewManager::prepareAsync(LoadProgressDialogAccessor& accessor, float begin, float end,
                                    bool progress)
{
    m_infos.clear();
    const size_t n = static_cast<size_t>(m_detected.size());
    for (size_t i = 0; i < n; ++i) {
        const QString& path = m_detected.at(qsizetype(i));
        if (progress) {
            accessor.UpdateFilename(baseName(path));
            KvProgressPause(accessor, m_stepMs);
        }
        bool ok = false;
        const uint64_t sig = KvPreviewFunctions::calcSig(path, &ok);
        // A file without a signature is dropped here and so never gets a KvPreview, but it still
        // counts as a progress step.
        if (ok)
            m_infos.append(PreviewInfo(path, true, ok, sig));
        if (progress)
            KvProgressAdvance(accessor, begin, end, i + 1, n, m_stepMs);
    }
    return true;
}

bool KvPreviewManager::reset()
{
    // The map holds bare pointers into m_previews, so it is emptied before the objects go.
    // Acceptances live in those objects and have to be given again after each reset.
    m_idMap.clear();
    m_previews.clear();
    for (const PreviewInfo& info : std::as_const(m_infos))
        m_previews.push_back(std::make_unique<KvPreview>(info.getPath(), info.getSig()));
    return true;
}

bool KvPreviewManager::load()
{
    LoadProgressDialogAccessor alone;
    return loadAsync(alone, 0, 0, false);
}

bool KvPreviewManager::loadAsync(LoadProgressDialogAccessor& accessor, float begin, float end,
                                 bool progress)
{
    const size_t n = m_previews.size();
    for (size_t i = 0; i < n; ++i) {
        KvPreview* preview = m_previews[i].get();
        if (progress) {
            accessor.UpdateFilename(baseName(preview->getPath()));
            KvProgressPause(accessor, m_stepMs);
        }
        // Refused or failed plug-ins get no id entry but stay in m_previews, where getPreview
        // still shows their status.
        if (preview->load() && preview->isAvailable())
            m_idMap.insert(preview->getId(), preview);
        if (progress)
            KvProgressAdvance(accessor, begin, end, i + 1, n, m_stepMs);
    }
    return true;
}

void KvPreviewManager::setupWorker(LoadProgressDialogAccessor& accessor)
{
    accessor.SetCaption(KvGUIStringArgs("PreviewSetupCaption"));
    accessor.UpdateDescription(KvGUIStringArgs("PreviewSetupPreparing"));
    // The bar runs to 1000: signatures take the first half, loading the second.
    accessor.SetProgressMinMax(0, 1000);
    accessor.UpdateProgress(0);
    accessor.SetProgressBarVisibility(true);
    prepareAsync(accessor, 0, 500, true);
    reset();
    // Acceptances go in between reset, which makes new objects, and loading, which needs them. An
    // empty hash leaves the preview unaccepted.
    if (const KvOption* options = KvOption::getInstance()) {
        for (const PreviewInfo& info : std::as_const(m_infos)) {
            const QString library = KvPreviewFunctions::acceptedLibrarySha256(
                options->previewSettings, info.getPath(), info.getSig());
            if (!library.isEmpty())
                setAccept(info.getPath(), info.getSig(), true, library);
        }
    }
    accessor.UpdateDescription(KvGUIStringArgs("PreviewSetupLoading"));
    loadAsync(accessor, 500, 1000, true);
}

bool KvPreviewManager::setup()
{
    // Drops paths added by earlier calls, so a set-up searches the one previews folder, without
    // its subfolders.
    clearDetectPath();
    addDetectPath(utf8(KvPath::combine(KvGetUserBaseDirectory(false), "plugins/previews")), false);
    detect();
    QList<QString> files;
    getDetect(files);
    // Every plug-in object goes on this thread, before its library is unloaded.
    reset();
    // With nothing detected the same steps run inline, so old infos are cleared without a dialog.
    if (files.isEmpty()) {
        LoadProgressDialogAccessor alone;
        prepareAsync(alone, 0, 0, false);
        reset();
        loadAsync(alone, 0, 0, false);
        return true;
    }
    runWorker([this](LoadProgressDialogAccessor& accessor) { setupWorker(accessor); });
    return true;
}

int KvPreviewManager::getPreviewInfo(QList<PreviewInfo>& infos) const
{
    infos = m_infos;
    return static_cast<int>(infos.size());
}

int KvPreviewManager::getPreview(QList<Preview>& previews) const
{
    previews.clear();
    for (const auto& preview : m_previews)
        previews.append(Preview(preview.get()));
    return static_cast<int>(previews.size());
}

bool KvPreviewManager::setAccept(const QString& path, uint64_t sig, bool accept, const QString& libSha256)
{
    // Path and signature must both match, so an acceptance of earlier content does not pass to a
    // changed file. No match changes nothing and still answers true.
    for (const auto& preview : m_previews)
        if (preview->getPath() == path && preview->getSig() == sig) {
            preview->setAccept(accept, libSha256);
            break;
        }
    return true;
}

bool KvPreviewManager::createDocument(uint32_t id)
{
    LoadProgressDialogAccessor alone;
    return createDocumentAsync(id, alone, 0, 0, false);
}

bool KvPreviewManager::createDocumentAsync(uint32_t id, LoadProgressDialogAccessor& accessor,
                                           float begin, float end, bool progress)
{
    auto step = [&](float value) {
        if (progress) {
            accessor.UpdateProgress(value);
            KvProgressPause(accessor, m_stepMs);
        }
    };
    step(begin);
    // Ends the document an earlier getDocument lent. Parts that are not there, such as an open
    // project or a pack, leave their keys out.
    m_document = std::make_unique<QJsonDocument>();
    QJsonObject object;
    if (const KvPreview* preview = loaded(id)) {
        object.insert(QStringLiteral("WorkPath"),
                      QDir::cleanPath(QFileInfo(preview->getPath()).absolutePath()));
        sleepMs(m_documentMs);
    }
    // For the range of 0 to 1000 that execute passes, the steps stand at 250, 500 and 750.
    step((begin + end) * 0.25f);
    const KvProject* project = gController.getProject();
    if (project) {
        object.insert(QStringLiteral("ProjectName"), utf8(project->name()));
        object.insert(QStringLiteral("ProjectPath"), utf8(project->fullPath()));
        sleepMs(m_documentMs);
    }
    step((begin + end) * 0.5f);
    if (const KvAnimation* animation = project ? project->currentAnimation() : nullptr) {
        if (const KvAnimePack* pack = animation->pack()) {
            object.insert(QStringLiteral("AnimePackName"), utf8(pack->name()));
            step((begin + end) * 0.75f);
            sleepMs(m_documentMs);
        }
        object.insert(QStringLiteral("AnimationName"), utf8(animation->name()));
    }
    m_document->setObject(object);
    step(end);
    return true;
}

bool KvPreviewManager::execute(uint32_t id)
{
    KvPreview* preview = loaded(id);
    if (preview) {
        // The main form address goes out before the document is built; without a host it is null.
        void* mainForm = g_host ? g_host->mainFormAddress() : nullptr;
        preview->send(KvPreviewBase::RequestMainForm, mainForm);
    }
    runWorker([this, id](LoadProgressDialogAccessor& accessor) {
        accessor.SetCaption(KvGUIStringArgs("PreviewExecuteCaption"));
        accessor.UpdateDescription(KvGUIStringArgs("PreviewExecuteBuilding"));
        accessor.SetProgressMinMax(0, 1000);
        accessor.UpdateProgress(0);
        accessor.SetProgressBarVisibility(true);
        createDocumentAsync(id, accessor, 0, 1000, true);
    });
    // A set-up cannot run meanwhile (the dialog was modal), but look again all the same.
    preview = loaded(id);
    if (m_document && preview) {
        const QByteArray text = m_document->toJson(QJsonDocument::Indented);
        // The plug-in receives the address of a char pointer, not the text itself. The text lives
        // to the end of this block, so a plug-in that needs it later has to copy it.
        const char* address = text.constData();
        preview->send(KvPreviewBase::RequestDocument, &address);
    }
    bool handled = false;
    // Only a plug-in that both answers the request and sets handled is spared the show call.
    if (preview && preview->receive(KvPreviewBase::RequestShowHandled, &handled) && handled)
        return true;
    if (preview)
        preview->show();
    return true;
}

KvPreview* KvPreviewManager::loaded(uint32_t id) const { return m_idMap.value(id, nullptr); }

bool KvPreviewManager::send(uint32_t id, KvPreviewBase::Request request, void* data)
{
    KvPreview* preview = loaded(id);
    return preview && preview->send(request, data);
}

bool KvPreviewManager::receive(uint32_t id, KvPreviewBase::Request request, void* data)
{
    KvPreview* preview = loaded(id);
    return preview && preview->receive(request, data);
}

bool KvPreviewManager::show(uint32_t id)
{
    KvPreview* preview = loaded(id);
    return preview && preview->show();
}

bool KvPreviewManager::hide(uint32_t id)
{
    KvPreview* preview = loaded(id);
    return preview && preview->hide();
}

bool KvPreviewManager::term()
{
    // As in reset, the map goes before the objects it points to.
    m_idMap.clear();
    m_previews.clear();
    m_document.reset();
    m_detected.clear();
    m_infos.clear();
    m_detectPaths.clear();
    return true;
}

void KvPreviewManager::setPauses(int stepMs, int documentMs)
{
    m_stepMs = stepMs;
    m_documentMs = documentMs;
}
