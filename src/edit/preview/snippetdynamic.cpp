/*
 * Gives a preview script its objects for reading the editor's selection and changing, adding or
 * duplicating parts, and carries each request to the GUI thread. A run starts when the invoker
 * reads the current part and the selection, then builds a plain script object over itself. Simple
 * key edits from that object gather in a shared array of numbers. Operations that reach the editor
 * drain that array first, so edits land in the order the script made them. The end of the run
 * drains what is left and then switches the script's objects off. Child objects belong to the
 * object that made them.
 */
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
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// Scans the table in order and compares exactly, case included; a word it does not hold gives
// nullopt, which the callers turn into a refusal.
template <class T, size_t N>
std::optional<T> lookUp(const std::pair<const char*, T> (&table)[N], const QString& word)
{
    for (const auto& [text, value] : table)
        if (word == QLatin1String(text))
            return value;
    return std::nullopt;
}

// The attributes a script names; the script's queue names them by their place here.
const std::pair<const char*, KvAttributeKind> kAttributes[] = {
    {"posx", KvAttributeKind::POSX},
    {"posy", KvAttributeKind::POSY},
    {"rotz", KvAttributeKind::ROTZ},
    {"alph", KvAttributeKind::ALPH},
};

// Forgiving where the script object's own table is exact: " PosX " misses the queue there, comes
// here through selected_change and still names POSX.
std::optional<KvAttributeKind> attributeNamed(const QString& name)
{
    return lookUp(kAttributes, name.trimmed().toLower());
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

// Above zero while a run works on another thread and the GUI thread waits for it in an event loop.
// onGui relies on that: a blocking call to a GUI thread that serves no events would hang. Atomic
// because different threads read and change it.
std::atomic<int> g_runsOffGui{0};

// Null without a project, so callers test the result before using it.
KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

} // namespace

// ---- the base

KvSnippetDynamic::KvSnippetDynamic(QJSEngine* engine) : m_scriptEngine(engine) {}

KvSnippetDynamic::~KvSnippetDynamic() { deleteDynamic(); }

// Without an application object there is no GUI thread to compare with, and any thread passes.
bool KvSnippetDynamic::onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Must live as long as the run it covers, since the count alone tells onGui that a blocking call
// will be answered.
KvSnippetDynamic::RunOffGuiScope::RunOffGuiScope() { ++g_runsOffGui; }

KvSnippetDynamic::RunOffGuiScope::~RunOffGuiScope() { --g_runsOffGui; }

// Returns only when the work is done, so callers may capture locals by reference and read them
// afterwards. With no run counted, the work runs right here even on a foreign thread; work that
// touches the editor therefore tests onGuiThread itself.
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

// The child is owned from here on and deleted with this object. It takes over the engine and the
// run, so a child built without an engine is complete only after this call, and its edits can
// drain the run's queue.
void KvSnippetDynamic::createDynamic(KvSnippetDynamic* child)
{
    m_dynamics.append(child);
    child->deleteDynamic();
    child->m_scriptEngine = m_scriptEngine;
    child->m_run = m_run;
}

// Called at the start of an operation, so that it sees the edits the script queued before it.
// Outside a run there is no queue and nothing happens.
void KvSnippetDynamic::applyQueued() const
{
    if (!m_run)
        return;
    m_run->applyQueuedChanges();
    // What follows may change the selection or let the time line do so.
    m_run->m_readCurrent = false;
}

// The list is emptied before the first delete, so nothing reached from a child's destructor can
// find a pointer that is already gone.
void KvSnippetDynamic::deleteDynamic()
{
    for (KvSnippetDynamic* child : std::exchange(m_dynamics, {}))
        delete child;
}

// Deletes only a direct child; a pointer that is not in the list, or was removed before, is
// ignored.
void KvSnippetDynamic::deleteDynamic(KvSnippetDynamic* child)
{
    if (m_dynamics.removeOne(child))
        delete child;
}

// Without an engine the script value is undefined.
QJSValue KvSnippetDynamic::createJSValue(KvSnippetDynamic* child) const
{
    if (!m_scriptEngine)
        return QJSValue(QJSValue::UndefinedValue);
    // Ours to delete: the engine must never collect it.
    QJSEngine::setObjectOwnership(child, QJSEngine::CppOwnership);
    return m_scriptEngine->newQObject(child);
}

// The engine raises the error in the script once the native call is over; the C++ code runs on, so
// the caller still has to return a value.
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

// Also turns away the placeholder made off the GUI thread, which has no part and time -1.
bool usable(KvPart* part, int time) { return part && time >= 0; }

// One key's change as the editor makes it; the record is the caller's, to be filled again.
void changeCell(KvChangeAttributeParams& params, KvPart* part, int time, KvAttributeKind kind,
                float number, bool add)
{
    // The fields set here are written anew at each call, and assign replaces the previous list
    // rather than adding to it. One record can thus serve a whole queue without changing the
    // previous key again.
    params.attrTarget = ListedAttrs;
    params.attrs = {kind};
    params.partTarget = ListedParts;
    params.parts.assign(1, part);
    params.timeTarget = ListedTimes;
    params.times.assign(1, time);
    params.value.f = number;
    params.valuePredicate = add ? &KvAttrValuePredicate_add : &KvAttrValuePredicate_set;
    params.createKey = true;
    gModelController.ChangeAttributeEx(params, true);
}

} // namespace

// False for a missing part, a negative time, a foreign thread, an unknown name or a value that is
// no number. True says that the change was handed to the editor, not what the editor made of it.
bool KvSnippetDynamicKeyframe::changeAttribute(KvPart* part, int time, const QString& name,
                                               const QVariant& value, bool add)
{
    if (!usable(part, time) || !onGuiThread())
        return false;
    const std::optional<KvAttributeKind> kind = attributeNamed(name);
    if (!kind)
        return false;
    // The conversion accepts numeric text, so "1.5" passes while "abc" is refused.
    bool ok = false;
    const float number = value.toFloat(&ok);
    if (!ok)
        return false;
    KvChangeAttributeParams params;
    changeCell(params, part, time, *kind, number, add);
    return true;
}

bool KvSnippetDynamicKeyframe::set_or_create(const QString& strAttr, const QVariant& attrValue)
{
    // Earlier queued edits go first; otherwise an older value for the same key could overwrite
    // this one later.
    applyQueued();
    bool done = false;
    onGui([&] { done = changeAttribute(m_part, m_time, strAttr, attrValue, false); });
    return done;
}

bool KvSnippetDynamicKeyframe::add_or_create(const QString& strAttr, const QVariant& attrValue)
{
    applyQueued();
    bool done = false;
    onGui([&] { done = changeAttribute(m_part, m_time, strAttr, attrValue, true); });
    return done;
}

// The new object stands at this object's time. It is built without an engine, which createDynamic
// supplies.
QJSValue KvSnippetDynamicKeyframe::adoptPart(KvPart* part)
{
    auto* child = new KvSnippetDynamicKeyframe(part, m_time);
    createDynamic(child);
    return createJSValue(child);
}

// Undefined when no part was made, which a script can test for.
QJSValue KvSnippetDynamicKeyframe::add_part(const QString& strType, const QString& strHierarchy)
{
    applyQueued();
    QJSValue made(QJSValue::UndefinedValue);
    onGui([&] {
        if (KvPart* part = addPart(m_part, m_time, strType, strHierarchy))
            made = adoptPart(part);
    });
    return made;
}

// Checks everything before the editor is called, so a wrong type, place, part or time changes
// nothing and gives null.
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
    applyQueued();
    QJSValue made(QJSValue::UndefinedValue);
    onGui([&] {
        if (KvPart* part = duplicatePart(m_part, m_time, strHierarchy))
            made = adoptPart(part);
    });
    return made;
}

// Pastes the part and its keys from the current animation through the editor's paste, with a
// handler that notes which part came out.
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
    // Declared after the record and so destroyed before it, on every way out: the pointers are
    // already null when the record's destructor runs, and the original part and its keys survive.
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
    // The script object stands for a single part, so only a paste that reported exactly one gives
    // a result.
    return handler.parts.size() == 1 ? handler.parts.front() : nullptr;
}

// ---- the interface object

KvSnippetInvoker::KvSnippetInvoker(QJSEngine* engine) : KvSnippetDynamic(engine)
{
    // Must come before the selection is set up: that step adopts the current keyframe, and
    // createDynamic copies m_run into it. With the invoker as its own run, the base's applyQueued
    // works on it as on its children.
    m_run = this;
    setupFrameControlSelection();
}

// A dialog the script showed and did not hide is closed here.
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

// Fills the list of part and frame pairs that every index from the script refers to. A script
// keeps indexes and a count from it, so it must not change during a run.
void KvSnippetInvoker::setupFrameControlSelection()
{
    m_selection.clear();
    // The views that know the current part and the selection live on the GUI thread.
    if (!onGuiThread()) {
        // Off the GUI thread the run gets an empty selection and a current keyframe whose edits
        // are refused.
        m_currentKeyframe = adopt(nullptr, -1);
        return;
    }
    KvProject* project = gController.getProject();
    const int now = gController.getTime_();
    m_currentKeyframe = adopt(project ? project->currentPart() : nullptr, now);

    m_read = std::make_unique<KvFrameControlSelection>();
    KvFrameControlSelection& selection = *m_read;
    // Without a selection the list stays empty, and the dropped record keeps the queue from
    // lending it.
    if (!gController.GetFrameControlSelection(selection)) {
        m_read.reset();
        return;
    }
    m_readCurrent = true;
    // A chart selection brings its own frames and goes first. A tree selection names parts only,
    // so each is paired with the current time: parts A and B at time 12 give (A, 12) and (B, 12).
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
    // Queued edits are applied before the message goes out, so a listener sees the document as the
    // script had it at this line.
    applyQueued();
    onGui([&] { KvLog(INF, str.toStdString()); });
    return true;
}

bool KvSnippetInvoker::log_warn(const QString& str)
{
    applyQueued();
    onGui([&] { KvLog(WRN, str.toStdString()); });
    return true;
}

bool KvSnippetInvoker::log_error(const QString& str)
{
    applyQueued();
    onGui([&] { KvLog(ERR, str.toStdString()); });
    return true;
}

bool KvSnippetInvoker::progress_show()
{
    applyQueued();
    bool shown = false;
    onGui([&] { shown = progressShow_(); });
    return shown;
}

bool KvSnippetInvoker::progress_hide()
{
    applyQueued();
    bool hidden = false;
    onGui([&] { hidden = progressHide_(); });
    return hidden;
}

bool KvSnippetInvoker::progress_update(double dProgress)
{
    applyQueued();
    onGui([&] { progressUpdate_(dProgress); });
    return true;
}

// The thread is tested again because onGui may run this in place on a foreign thread. The dialog
// is made at the first show and used again after a hide.
bool KvSnippetInvoker::progressShow_()
{
    if (!onGuiThread())
        return false;
    if (!m_progressDialog)
        m_progressDialog = KvCreateSnippetProgressWindow();
    m_progressDialog->open();
    return true;
}

// False when no dialog was ever shown.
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
        // The dialog counts in thousandths, and the cast cuts off the rest: 0.25 gives 250 and
        // 0.9999 gives 999.
        m_progressDialog->setValue(static_cast<int>(share * 1000.0));
    }
    // A script running on the GUI thread keeps the event loop from turning, so pending events are
    // handled here, with or without a dialog.
    if (onGuiThread())
        QCoreApplication::processEvents();
}

QJSValue KvSnippetInvoker::current_keyframe()
{
    applyQueued();
    return m_currentKeyframe;
}

int KvSnippetInvoker::select_keyframe_count() { return static_cast<int>(m_selection.size()); }

// The script object answers this itself; here for a caller holding the wrapped invoker.
QJSValue KvSnippetInvoker::select_keyframe_at(int iIndex)
{
    applyQueued();
    if (iIndex < 0 || iIndex >= select_keyframe_count()) {
        throwException(QStringLiteral("select_keyframe_at iIndex out of range."));
        return QJSValue(false);
    }
    // Makes a new wrapped child at each call, whereas the script object hands out the same
    // keyframe object for the same index.
    const auto& [part, frame] = m_selection[size_t(iIndex)];
    return adopt(part, frame);
}

bool KvSnippetInvoker::selected_change(int indexAndAdd, const QString& strAttr,
                                       const QVariant& attrValue)
{
    applyQueued();
    // The lowest bit is the kind of change and the rest the index: 7 means index 3 with add, 6
    // means index 3 with set. Negative input is refused below, before the index is used.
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

// The script object calls this when its queue is full, just before it wipes the array and starts
// at the front.
void KvSnippetInvoker::apply_queued() { applyQueuedChanges(true); }

// Applies the pairs from m_taken up to the first negative code. With three edits queued and none
// taken, it applies pairs 0 to 2 and sets m_taken to 3; the next call reads element 6, finds -1
// and returns. With whole set, pairs taken earlier are still skipped, but m_taken returns to 0 to
// match the script's restart.
void KvSnippetInvoker::applyQueuedChanges(bool whole)
{
    if (!m_queue.isObject())
        return;
    // Most operations find nothing new: one element read says so.
    if (!whole && !(m_queue.property(uint(2 * m_taken)).toNumber() >= 0))
        return;
    const QByteArray bytes = m_queueBuffer.toVariant().toByteArray();
    const char* const data = bytes.constData();
    // A pair is two doubles, 16 bytes, the code before the value. The bytes are copied out because
    // a byte array promises no alignment for a double.
    const auto codeAt = [data](size_t pair) {
        double code = 0;
        std::memcpy(&code, data + 16 * pair, 8);
        return code;
    };
    const size_t pairs = size_t(bytes.size()) / 16;
    const size_t begin = m_taken;
    size_t end = begin;
    // A full queue has no -1 left in it, so the buffer's length has to end the loop too.
    while (end < pairs && codeAt(end) >= 0)
        ++end;
    // Taken before they are applied: what they call may not take them twice. A whole queue
    // starts again from its first pair.
    m_taken = whole ? 0 : end;
    onGui([&] {
        if (!onGuiThread())
            return;
        // The run's first step takes the selection as read when the run began, rather than
        // reading the time line again, while nothing but these changes has run since.
        const bool lend = m_readCurrent && m_read && g_runsOffGui.load() == 0;
        const KvFrameControlSelection* lentBefore =
            lend ? KvLendTimeLineSelection(m_read.get()) : nullptr;
        // Puts back the selection lent before, even if a change throws, so the time line is not
        // left with a pointer to this run's record.
        struct GiveBack {
            bool lent;
            const KvFrameControlSelection* before;
            ~GiveBack()
            {
                if (lent)
                    KvLendTimeLineSelection(before);
            }
        } giveBack{lend, lentBefore};
        KvChangeAttributeParams params;
        for (size_t i = begin; i < end; ++i) {
            double value = 0;
            std::memcpy(&value, data + 16 * i + 8, 8);
            // Undoes the script's packing. Index 5 with add and attribute 2 is (5 * 2 + 1) * 8 + 2
            // = 90; 90 & 7 is 2, 90 & 8 is not zero, and 90 >> 4 is 5.
            const int64_t c = static_cast<int64_t>(codeAt(i));
            const size_t attribute = size_t(c & 7);
            const int64_t index = c >> 4;
            // The array is within the script's process of numbers, not the editor's: three bits
            // can name eight attributes while the table has four, so a code that fits no entry or
            // no selected key is passed over.
            if (attribute >= std::size(kAttributes) || index >= int64_t(m_selection.size()))
                continue;
            const auto& [part, frame] = m_selection[size_t(index)];
            changeCell(params, part, frame, kAttributes[attribute].second,
                       static_cast<float>(value), (c & 8) != 0);
        }
    });
}

// Shared by adding and duplicating on a selected key. An index outside the selection, or a make
// that returns null, gives undefined; otherwise the new part is wrapped at the same frame as the
// key it came from.
QJSValue KvSnippetInvoker::adoptMadeAt(int index,
                                       const std::function<KvPart*(KvPart*, int)>& make)
{
    applyQueued();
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

// Uses the same static step as the wrapped keyframe object, so both ways into the editor apply the
// same checks.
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
// A change of a selected key that names a known attribute (names: their places in the
// editor's list) with a number waits in the queue, answered true as the editor answers it;
// each is a code, ((index * 2 + add) * 8 + attribute), and its value. Anything else goes to the
// editor, which applies the queue first; so does every other operation.
const char* const kScriptObjectMaker = R"JS((function (native, count, queueing, names) {
    "use strict";
    // In the calls made many times, "void 0" rather than undefined: a global name, looked up
    // by name at every use.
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
    const applyQueued = native.apply_queued;
    const kinds = Object.create(null);
    for (let a = 0; a < names.length; ++a)
        kinds[names[a]] = a;
    // The name a script passes again and again, compared before the table is searched: the
    // script's own text, found at once; none at first.
    let lastName = {};
    let lastKind = 0;
    const kindOf = (name) => {
        if (typeof name !== "string")
            return undefined;
        const a = kinds[name];
        if (a !== undefined) {
            lastName = name;
            lastKind = a;
        }
        return a;
    };
    // Pairs of a code and a value; a code of -1 ends the queue. The editor takes the pairs it
    // has not taken yet; a full queue is taken whole and starts again.
    const capacity = 1024;
    const queue = new Float64Array(2 * capacity).fill(-1);
    let queued = 0;
    const at = Symbol("index");
    // A keyframe object's set_or_create (add 0) or add_or_create (add 1). The check is written
    // out and the queue written here: each call costs more than either.
    const editing = (add) => function (strAttr, attrValue) {
        if (!live)
            check();
        const i = this[at];
        // The place a whole number in the selection (a script can reach the symbol); a number
        // less itself is 0 but for NaN and the infinities.
        if (queueing && i >>> 0 === i && i < count && typeof attrValue === "number" &&
            attrValue - attrValue === 0) {
            const a = strAttr === lastName ? lastKind : kindOf(strAttr);
            if (a !== void 0) {
                const n = queued;
                queue[2 * n] = (i * 2 + add) * 8 + a;
                queue[2 * n + 1] = attrValue;
                if ((queued = n + 1) === capacity) {
                    applyQueued();
                    queue.fill(-1);
                    queued = 0;
                }
                return true;
            }
        }
        // The place and the kind of change in one number: each argument costs the call.
        return change(i * 2 + add, strAttr, attrValue);
    };
    const named = (f, name) => Object.defineProperty(f, "name", { value: name });
    const keyframe = {
        set_or_create: named(editing(0), "set_or_create"),
        add_or_create: named(editing(1), "add_or_create"),
        add_part(strType, strHierarchy) { check(); return addPart(this[at], strType, strHierarchy); },
        duplicate(strHierarchy) { check(); return duplicate(this[at], strHierarchy); },
    };
    function Keyframe(i) { this[at] = i; }
    Keyframe.prototype = keyframe;
    // Filled up front, below what the memory guard weighs: an array grown one place at a time
    // costs each object made.
    const selection = count <= 32768 ? new Array(count).fill(undefined) : [];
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
            if (!live)
                check();
            const i = iIndex | 0;
            // A place below 0 is one past every count as a whole number without sign.
            if (i >>> 0 >= count)
                throw new Error("select_keyframe_at iIndex out of range.");
            let k = selection[i];
            if (k === void 0) {
                k = new Keyframe(i);
                selection[i] = k;
            }
            return k;
        },
    };
    return [functions, () => { live = false; }, queue];
}))JS";

} // namespace

// The text is one function in parentheses, so evaluating it yields the function without running
// its body. It is read as Latin-1, which its characters must keep to.
QJSValue KvSnippetInvoker::scriptObjectMaker(QJSEngine& engine)
{
    return engine.evaluate(QString::fromLatin1(kScriptObjectMaker));
}

// The maker returns three things: the object for the script, the function that ends the run, and
// the queue. If the call fails, the queue is no object and applyQueuedChanges does nothing.
QJSValue KvSnippetInvoker::scriptObject(const QJSValue& maker)
{
    QJSEngine* engine = scriptEngine();
    if (!engine || !maker.isCallable())
        return QJSValue(QJSValue::UndefinedValue);
    // An object without a parent would otherwise pass to the engine with newQObject, and be
    // deleted by its garbage collector while C++ still uses it.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    // Queued only where the editor's answer is known beforehand: every cell usable, edits
    // made on this thread.
    const auto usableCell = [](const std::pair<KvPart*, int>& cell) {
        return usable(cell.first, cell.second);
    };
    // A queued edit is answered true at once, so one unusable cell turns queueing off for the
    // whole run, and each edit then asks the editor. An empty selection passes, but no index is
    // below a count of 0.
    const bool queueing =
        onGuiThread() && std::all_of(m_selection.begin(), m_selection.end(), usableCell);
    QJSValue names = engine->newArray(uint(std::size(kAttributes)));
    // The order matters: a name's place here becomes the attribute number in the queue's codes,
    // which is looked up in the same table when they are applied.
    for (uint i = 0; i < std::size(kAttributes); ++i)
        names.setProperty(i, QString::fromLatin1(kAttributes[i].first));
    const QJSValue made =
        maker.call({engine->newQObject(this), select_keyframe_count(), queueing, names});
    m_endRun = made.property(1);
    m_queue = made.property(2);
    m_queueBuffer = m_queue.property(QStringLiteral("buffer"));
    return made.property(0);
}

// The last edits are drained while the queue is still held, and only then are the script's objects
// switched off. A second call finds neither a queue nor a function and does nothing.
void KvSnippetInvoker::endRun()
{
    applyQueuedChanges();
    m_queue = QJSValue();
    m_queueBuffer = QJSValue();
    if (m_endRun.isCallable())
        m_endRun.call();
    m_endRun = QJSValue();
}

// ---- pastes

void PartUndoHandler::onPartPasted(KvPart* newPart, KvPart*, KvPartAnime*, KvPartAnime*)
{
    // Collects each reported part in order, which lets duplicatePart tell one result from none or
    // several.
    parts.push_back(newPart);
}
