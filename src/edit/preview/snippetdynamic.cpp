#include "edit/preview/snippetdynamic.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/preview/snippetprogress.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/partandanime.h"
#include "model/attr/attributekind.h"
#include "model/object/node.h"
#include "model/part/part.h"
#include "model/part/parttype.h"
#include "model/project/project.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <utility>

namespace {

template <class T, size_t N>
std::optional<T> lookUp(const std::pair<const char*, T> (&table)[N], const QString& word)
{
    for (const auto& [text, value] : table)
        if (word == QLatin1String(text))
            return value;
    return std::nullopt;
}

std::optional<KvAttributeKind> attributeNamed(const QString& name)
{
    static const std::pair<const char*, KvAttributeKind> table[] = {
        {"posx", KvAttributeKind::POSX},
        {"posy", KvAttributeKind::POSY},
        {"rotz", KvAttributeKind::ROTZ},
        {"alph", KvAttributeKind::ALPH},
    };
    return lookUp(table, name.trimmed().toLower());
}

// Part types and places are matched exactly.
std::optional<KvPartType> partTypeNamed(const QString& name)
{
    static const std::pair<const char*, KvPartType> table[] = {
        {"normal", KvPartType::normal},
        {"shape", KvPartType::shape},
    };
    return lookUp(table, name);
}

std::optional<KvNodeOffset> placementNamed(const QString& name)
{
    static const std::pair<const char*, KvNodeOffset> table[] = {
        {"prev", KvNodeOffset::prev},
        {"next", KvNodeOffset::next},
        {"ctop", KvNodeOffset::ctop},
        {"cbtm", KvNodeOffset::cbtm},
    };
    return lookUp(table, name);
}

std::atomic<int> g_runsOffGui{0};

KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

} // namespace

// ---- the base

KvSnippetDynamic::KvSnippetDynamic(QJSEngine* engine) : m_scriptEngine(engine) {}

KvSnippetDynamic::~KvSnippetDynamic() { deleteDynamic(); }

bool KvSnippetDynamic::onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

KvSnippetDynamic::RunOffGuiScope::RunOffGuiScope() { ++g_runsOffGui; }

KvSnippetDynamic::RunOffGuiScope::~RunOffGuiScope() { --g_runsOffGui; }

void KvSnippetDynamic::onGui(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (onGuiThread() || g_runsOffGui.load() == 0) {
        work();
        return;
    }
    // The GUI thread waits for the run in an event loop, which takes this call.
    QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

void KvSnippetDynamic::createDynamic(KvSnippetDynamic* child)
{
    m_dynamics.append(child);
    child->deleteDynamic();
    child->m_scriptEngine = m_scriptEngine;
}

void KvSnippetDynamic::deleteDynamic()
{
    for (KvSnippetDynamic* child : std::exchange(m_dynamics, {}))
        delete child;
}

void KvSnippetDynamic::deleteDynamic(KvSnippetDynamic* child)
{
    if (m_dynamics.removeOne(child))
        delete child;
}

QJSValue KvSnippetDynamic::createJSValue(KvSnippetDynamic* child) const
{
    if (!m_scriptEngine)
        return QJSValue(QJSValue::UndefinedValue);
    // Ours to delete: the engine must never collect it.
    QJSEngine::setObjectOwnership(child, QJSEngine::CppOwnership);
    return m_scriptEngine->newQObject(child);
}

void KvSnippetDynamic::throwException(const QString& text) const
{
    if (m_scriptEngine)
        m_scriptEngine->throwError(text);
}

// ---- a keyframe object

KvSnippetDynamicKeyframe::KvSnippetDynamicKeyframe(KvPart* part, int time, QJSEngine* engine)
    : KvSnippetDynamic(engine), m_part(part), m_time(time)
{
}

bool KvSnippetDynamicKeyframe::usable() const { return m_part && m_time >= 0 && onGuiThread(); }

bool KvSnippetDynamicKeyframe::changeAttribute(const QString& name, const QVariant& value, bool add)
{
    if (!usable())
        return false;
    const std::optional<KvAttributeKind> kind = attributeNamed(name);
    if (!kind)
        return false;
    bool ok = false;
    const float number = value.toFloat(&ok);
    if (!ok)
        return false;
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {*kind};
    params.partTarget = ListedParts;
    params.parts = {m_part};
    params.timeTarget = ListedTimes;
    params.times = {m_time};
    params.value.f = number;
    params.valuePredicate = add ? &KvAttrValuePredicate_add : &KvAttrValuePredicate_set;
    params.createKey = true;
    gModelController.ChangeAttributeEx(params, true);
    return true;
}

bool KvSnippetDynamicKeyframe::set_or_create(const QString& strAttr, const QVariant& attrValue)
{
    bool done = false;
    onGui([&] { done = changeAttribute(strAttr, attrValue, false); });
    return done;
}

bool KvSnippetDynamicKeyframe::add_or_create(const QString& strAttr, const QVariant& attrValue)
{
    bool done = false;
    onGui([&] { done = changeAttribute(strAttr, attrValue, true); });
    return done;
}

QJSValue KvSnippetDynamicKeyframe::adoptPart(KvPart* part)
{
    auto* child = new KvSnippetDynamicKeyframe(part, m_time);
    createDynamic(child);
    return createJSValue(child);
}

QJSValue KvSnippetDynamicKeyframe::add_part(const QString& strType, const QString& strHierarchy)
{
    QJSValue made;
    onGui([&] { made = addPart_(strType, strHierarchy); });
    return made;
}

QJSValue KvSnippetDynamicKeyframe::addPart_(const QString& strType, const QString& strHierarchy)
{
    const QJSValue none(QJSValue::UndefinedValue);
    if (!usable() || !currentAnimation())
        return none;
    const std::optional<KvPartType> type = partTypeNamed(strType);
    const std::optional<KvNodeOffset> placement = placementNamed(strHierarchy);
    if (!type || !placement)
        return none;
    KvPart* part = gModelController.CreatePart(std::string(), *type, m_part, *placement, nullptr,
                                               nullptr, m_time, nullptr);
    return part ? adoptPart(part) : none;
}

QJSValue KvSnippetDynamicKeyframe::duplicate(const QString& strHierarchy)
{
    QJSValue made;
    onGui([&] { made = duplicate_(strHierarchy); });
    return made;
}

QJSValue KvSnippetDynamicKeyframe::duplicate_(const QString& strHierarchy)
{
    const QJSValue none(QJSValue::UndefinedValue);
    KvAnimation* animation = currentAnimation();
    if (!usable() || !animation)
        return none;
    const std::optional<KvNodeOffset> placement = placementNamed(strHierarchy);
    if (!placement)
        return none;
    // The record only lends the part and its keys to the paste; it would delete them.
    KvPartAndAnime record(m_part, animation->anime(m_part));
    struct GiveBack {
        KvPartAndAnime& record;
        ~GiveBack()
        {
            record.part = nullptr;
            record.partAnime = nullptr;
            record.setupPartAnime = nullptr;
        }
    } giveBack{record};
    const std::vector<KvPartAndAnime*> records{&record};
    PartUndoHandler handler;
    // Placed beside this object's own part, not the editor's current one.
    gModelController.PasteParts(&records, nullptr, m_part, int(*placement), true, &handler);
    return handler.parts.size() == 1 ? adoptPart(handler.parts.front()) : none;
}

// ---- the interface object

KvSnippetInvoker::KvSnippetInvoker(QJSEngine* engine) : KvSnippetDynamic(engine)
{
    setupFrameControlSelection();
}

KvSnippetInvoker::~KvSnippetInvoker()
{
    if (m_progressDialog)
        m_progressDialog->close();
}

QJSValue KvSnippetInvoker::adopt(KvPart* part, int time)
{
    auto* child = new KvSnippetDynamicKeyframe(part, time);
    createDynamic(child);
    return createJSValue(child);
}

void KvSnippetInvoker::setupFrameControlSelection()
{
    m_selection.clear();
    // The views that know the current part and the selection live on the GUI thread.
    if (!onGuiThread()) {
        m_currentKeyframe = adopt(nullptr, -1);
        return;
    }
    KvProject* project = gController.getProject();
    const int now = gController.getTime_();
    m_currentKeyframe = adopt(project ? project->currentPart() : nullptr, now);

    KvFrameControlSelection selection;
    if (!gController.GetFrameControlSelection(selection))
        return;
    if (selection.chartPartSelection) {
        for (const auto& [part, frame] : *selection.chartPartSelection)
            m_selection.append(adopt(part, frame));
    } else if (selection.treePartSelection) {
        for (KvPart* part : *selection.treePartSelection)
            m_selection.append(adopt(part, now));
    }
}

// The log's listeners include windows.
bool KvSnippetInvoker::log_info(const QString& str)
{
    onGui([&] { KvLog(INF, str.toStdString()); });
    return true;
}

bool KvSnippetInvoker::log_warn(const QString& str)
{
    onGui([&] { KvLog(WRN, str.toStdString()); });
    return true;
}

bool KvSnippetInvoker::log_error(const QString& str)
{
    onGui([&] { KvLog(ERR, str.toStdString()); });
    return true;
}

bool KvSnippetInvoker::progress_show()
{
    bool shown = false;
    onGui([&] { shown = progressShow_(); });
    return shown;
}

bool KvSnippetInvoker::progress_hide()
{
    bool hidden = false;
    onGui([&] { hidden = progressHide_(); });
    return hidden;
}

bool KvSnippetInvoker::progress_update(double dProgress)
{
    onGui([&] { progressUpdate_(dProgress); });
    return true;
}

bool KvSnippetInvoker::progressShow_()
{
    if (!onGuiThread())
        return false;
    if (!m_progressDialog)
        m_progressDialog = KvCreateSnippetProgressWindow();
    m_progressDialog->open();
    return true;
}

bool KvSnippetInvoker::progressHide_()
{
    if (!m_progressDialog)
        return false;
    m_progressDialog->close();
    return true;
}

void KvSnippetInvoker::progressUpdate_(double dProgress)
{
    if (m_progressDialog) {
        // Outside 0 to 1 (or not a number) a script's value would overflow the integer.
        const double share = std::isnan(dProgress) ? 0.0 : std::clamp(dProgress, 0.0, 1.0);
        m_progressDialog->setValue(static_cast<int>(share * 1000.0));
    }
    if (onGuiThread())
        QCoreApplication::processEvents();
}

QJSValue KvSnippetInvoker::current_keyframe() { return m_currentKeyframe; }

int KvSnippetInvoker::select_keyframe_count() { return static_cast<int>(m_selection.size()); }

QJSValue KvSnippetInvoker::select_keyframe_at(int iIndex)
{
    if (iIndex < 0 || iIndex >= m_selection.size()) {
        throwException(QStringLiteral("select_keyframe_at iIndex out of range."));
        return QJSValue(false);
    }
    return m_selection.at(iIndex);
}

// ---- pastes

void PartUndoHandler::onPartPasted(KvPart* newPart, KvPart*, KvPartAnime*, KvPartAnime*)
{
    parts.push_back(newPart);
}
