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

namespace {

bool usable(KvPart* part, int time) { return part && time >= 0; }

} // namespace

bool KvSnippetDynamicKeyframe::changeAttribute(KvPart* part, int time, const QString& name,
                                               const QVariant& value, bool add)
{
    if (!usable(part, time) || !onGuiThread())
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
    params.parts = {part};
    params.timeTarget = ListedTimes;
    params.times = {time};
    params.value.f = number;
    params.valuePredicate = add ? &KvAttrValuePredicate_add : &KvAttrValuePredicate_set;
    params.createKey = true;
    gModelController.ChangeAttributeEx(params, true);
    return true;
}

bool KvSnippetDynamicKeyframe::set_or_create(const QString& strAttr, const QVariant& attrValue)
{
    bool done = false;
    onGui([&] { done = changeAttribute(m_part, m_time, strAttr, attrValue, false); });
    return done;
}

bool KvSnippetDynamicKeyframe::add_or_create(const QString& strAttr, const QVariant& attrValue)
{
    bool done = false;
    onGui([&] { done = changeAttribute(m_part, m_time, strAttr, attrValue, true); });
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
    QJSValue made(QJSValue::UndefinedValue);
    onGui([&] {
        if (KvPart* part = addPart(m_part, m_time, strType, strHierarchy))
            made = adoptPart(part);
    });
    return made;
}

KvPart* KvSnippetDynamicKeyframe::addPart(KvPart* part, int time, const QString& strType,
                                          const QString& strHierarchy)
{
    if (!usable(part, time) || !onGuiThread() || !currentAnimation())
        return nullptr;
    const std::optional<KvPartType> type = partTypeNamed(strType);
    const std::optional<KvNodeOffset> placement = placementNamed(strHierarchy);
    if (!type || !placement)
        return nullptr;
    return gModelController.CreatePart(std::string(), *type, part, *placement, nullptr, nullptr,
                                       time, nullptr);
}

QJSValue KvSnippetDynamicKeyframe::duplicate(const QString& strHierarchy)
{
    QJSValue made(QJSValue::UndefinedValue);
    onGui([&] {
        if (KvPart* part = duplicatePart(m_part, m_time, strHierarchy))
            made = adoptPart(part);
    });
    return made;
}

KvPart* KvSnippetDynamicKeyframe::duplicatePart(KvPart* part, int time,
                                                const QString& strHierarchy)
{
    KvAnimation* animation = currentAnimation();
    if (!usable(part, time) || !onGuiThread() || !animation)
        return nullptr;
    const std::optional<KvNodeOffset> placement = placementNamed(strHierarchy);
    if (!placement)
        return nullptr;
    // The record only lends the part and its keys to the paste; it would delete them.
    KvPartAndAnime record(part, animation->anime(part));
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
    gModelController.PasteParts(&records, nullptr, part, int(*placement), true, &handler);
    return handler.parts.size() == 1 ? handler.parts.front() : nullptr;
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
        m_selection.assign(selection.chartPartSelection->begin(),
                           selection.chartPartSelection->end());
    } else if (selection.treePartSelection) {
        m_selection.reserve(selection.treePartSelection->size());
        for (KvPart* part : *selection.treePartSelection)
            m_selection.emplace_back(part, now);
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

// The script object answers this itself; here for a caller holding the wrapped invoker.
QJSValue KvSnippetInvoker::select_keyframe_at(int iIndex)
{
    if (iIndex < 0 || iIndex >= select_keyframe_count()) {
        throwException(QStringLiteral("select_keyframe_at iIndex out of range."));
        return QJSValue(false);
    }
    const auto& [part, frame] = m_selection[size_t(iIndex)];
    return adopt(part, frame);
}

bool KvSnippetInvoker::selected_change(int indexAndAdd, const QString& strAttr,
                                       const QVariant& attrValue)
{
    const int index = indexAndAdd >> 1;
    const bool add = (indexAndAdd & 1) != 0;
    if (indexAndAdd < 0 || index >= select_keyframe_count())
        return false;
    KvPart* part = m_selection[size_t(index)].first;
    const int frame = m_selection[size_t(index)].second;
    bool done = false;
    onGui([&] { done = KvSnippetDynamicKeyframe::changeAttribute(part, frame, strAttr, attrValue, add); });
    return done;
}

QJSValue KvSnippetInvoker::adoptMadeAt(int index,
                                       const std::function<KvPart*(KvPart*, int)>& make)
{
    QJSValue made(QJSValue::UndefinedValue);
    if (index < 0 || index >= select_keyframe_count())
        return made;
    KvPart* part = m_selection[size_t(index)].first;
    const int frame = m_selection[size_t(index)].second;
    onGui([&] {
        if (KvPart* p = make(part, frame))
            made = adopt(p, frame);
    });
    return made;
}

QJSValue KvSnippetInvoker::selected_add_part(int index, const QString& strType,
                                             const QString& strHierarchy)
{
    return adoptMadeAt(index, [&](KvPart* part, int frame) {
        return KvSnippetDynamicKeyframe::addPart(part, frame, strType, strHierarchy);
    });
}

QJSValue KvSnippetInvoker::selected_duplicate(int index, const QString& strHierarchy)
{
    return adoptMadeAt(index, [&](KvPart* part, int frame) {
        return KvSnippetDynamicKeyframe::duplicatePart(part, frame, strHierarchy);
    });
}

namespace {

// Makes the object "functions" of one run over the wrapped invoker, which the script never
// sees: its operations call the invoker's through methods read once, and the selection's
// keyframe objects are plain objects made when first asked for, each the same at every call.
// After the run every operation of the objects raises a TypeError.
const char* const kScriptObjectMaker = R"JS((function (native, count) {
    "use strict";
    let live = true;
    const check = () => {
        if (!live)
            throw new TypeError("the object belongs to a snippet run that is over");
    };
    // Fixed parameters: the engine's spread and rest arguments cost more than the edit.
    const logInfo = native.log_info;
    const logWarn = native.log_warn;
    const logError = native.log_error;
    const progressShow = native.progress_show;
    const progressHide = native.progress_hide;
    const progressUpdate = native.progress_update;
    const currentKeyframe = native.current_keyframe;
    const change = native.selected_change;
    const addPart = native.selected_add_part;
    const duplicate = native.selected_duplicate;
    const at = Symbol("index");
    const keyframe = {
        // The place and the kind of change in one number: each argument costs the call.
        set_or_create(strAttr, attrValue) { check(); return change(this[at] * 2, strAttr, attrValue); },
        add_or_create(strAttr, attrValue) { check(); return change(this[at] * 2 + 1, strAttr, attrValue); },
        add_part(strType, strHierarchy) { check(); return addPart(this[at], strType, strHierarchy); },
        duplicate(strHierarchy) { check(); return duplicate(this[at], strHierarchy); },
    };
    const selection = [];
    let current;
    const functions = {
        log_info(str) { check(); return logInfo(str); },
        log_warn(str) { check(); return logWarn(str); },
        log_error(str) { check(); return logError(str); },
        progress_show() { check(); return progressShow(); },
        progress_hide() { check(); return progressHide(); },
        progress_update(dProgress) { check(); return progressUpdate(dProgress); },
        current_keyframe() {
            check();
            if (current === undefined)
                current = currentKeyframe();
            return current;
        },
        select_keyframe_count() { check(); return count; },
        select_keyframe_at(iIndex) {
            check();
            const i = iIndex | 0;
            if (i < 0 || i >= count)
                throw new Error("select_keyframe_at iIndex out of range.");
            let k = selection[i];
            if (k === undefined) {
                k = Object.create(keyframe);
                k[at] = i;
                selection[i] = k;
            }
            return k;
        },
    };
    return [functions, () => { live = false; }];
}))JS";

} // namespace

QJSValue KvSnippetInvoker::scriptObjectMaker(QJSEngine& engine)
{
    return engine.evaluate(QString::fromLatin1(kScriptObjectMaker));
}

QJSValue KvSnippetInvoker::scriptObject(const QJSValue& maker)
{
    QJSEngine* engine = scriptEngine();
    if (!engine || !maker.isCallable())
        return QJSValue(QJSValue::UndefinedValue);
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    const QJSValue made = maker.call({engine->newQObject(this), select_keyframe_count()});
    m_endRun = made.property(1);
    return made.property(0);
}

void KvSnippetInvoker::endRun()
{
    if (m_endRun.isCallable())
        m_endRun.call();
    m_endRun = QJSValue();
}

// ---- pastes

void PartUndoHandler::onPartPasted(KvPart* newPart, KvPart*, KvPartAnime*, KvPartAnime*)
{
    parts.push_back(newPart);
}
