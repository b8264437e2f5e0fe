#pragma once
// The objects a snippet script calls: the interface object "functions" (log lines, the
// progress window, the keyframe objects of the current part and of the time-line selection)
// and the keyframe objects, one part at one frame, through which a script edits the open
// project. Every object a script receives belongs to its parent here and dies with it; the
// engine only wraps them, so a wrapper kept beyond its run finds its object gone. The script
// reaches the interface object and the selection's keyframe objects through small script
// objects made once a run: a wrapped object's method, read by a script, is a new script object
// each time, and a selection of thousands of keys would otherwise be as many wrapped objects.
// A selected key's change that the script can answer as the editor would (a known attribute
// name, a number) waits in the run's queue instead of one call into the editor each; every
// other call of the run's objects, and the run's end, applies the queue first, in order.

#include "edit/undo/partundo.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IKvSnippetProgressWindow;
class KvFrameControlSelection;
class KvPart;
class KvSnippetInvoker;
class KvPartAnime;
class QJSEngine;

class KvSnippetDynamic : public QObject {
    Q_OBJECT
public:
    explicit KvSnippetDynamic(QJSEngine* engine = nullptr);
    ~KvSnippetDynamic() override;

    // Adopts the child: its own children go, and it wraps with this object's engine and
    // belongs to this object's run.
    void createDynamic(KvSnippetDynamic* child);
    void deleteDynamic();
    void deleteDynamic(KvSnippetDynamic* child);
    // The engine's wrapper of the child; undefined without an engine.
    QJSValue createJSValue(KvSnippetDynamic* child) const;
    // A script error in the calling script; nothing without an engine.
    void throwException(const QString& text) const;

    QJSEngine* scriptEngine() const { return m_scriptEngine; }
    const QList<KvSnippetDynamic*>& dynamics() const { return m_dynamics; }

    // While one lives, a run's script works on a thread of its own and the calls it makes
    // that edit the model or touch windows are handed to the GUI thread and waited for.
    class RunOffGuiScope {
    public:
        RunOffGuiScope();
        ~RunOffGuiScope();
        RunOffGuiScope(const RunOffGuiScope&) = delete;
        RunOffGuiScope& operator=(const RunOffGuiScope&) = delete;
    };

protected:
    // Applies the changes the run's script has queued; every operation calls it first.
    void applyQueued() const;

    // Runs work on the GUI thread: here when this is it or no run is off it; otherwise
    // handed over, waiting until it is done.
    static void onGui(const std::function<void()>& work);

    // The snippet's model edits and windows belong to the GUI thread; during setup "init"
    // runs on the progress dialog's worker, where they do nothing.
    static bool onGuiThread();

private:
    friend class KvSnippetInvoker;
    QJSEngine* m_scriptEngine = nullptr;
    KvSnippetInvoker* m_run = nullptr;
    QList<KvSnippetDynamic*> m_dynamics;
};

class KvSnippetDynamicKeyframe : public KvSnippetDynamic {
    Q_OBJECT
public:
    explicit KvSnippetDynamicKeyframe(KvPart* part = nullptr, int time = -1,
                                      QJSEngine* engine = nullptr);

    void setPart(KvPart* part) { m_part = part; }
    void setTime(int time) { m_time = time; }
    KvPart* part() const { return m_part; }
    int time() const { return m_time; }

    Q_INVOKABLE bool set_or_create(const QString& strAttr, const QVariant& attrValue);
    Q_INVOKABLE bool add_or_create(const QString& strAttr, const QVariant& attrValue);
    Q_INVOKABLE QJSValue add_part(const QString& strType, const QString& strHierarchy);
    Q_INVOKABLE QJSValue duplicate(const QString& strHierarchy);

    // The operations on any part and frame, on the GUI thread; the new part or null.
    static bool changeAttribute(KvPart* part, int time, const QString& name,
                                const QVariant& value, bool add);
    static KvPart* addPart(KvPart* part, int time, const QString& strType,
                           const QString& strHierarchy);
    static KvPart* duplicatePart(KvPart* part, int time, const QString& strHierarchy);

private:
    QJSValue adoptPart(KvPart* part);

    KvPart* m_part = nullptr;
    int m_time = -1;
};

class KvSnippetInvoker : public KvSnippetDynamic {
    Q_OBJECT
public:
    explicit KvSnippetInvoker(QJSEngine* engine);
    ~KvSnippetInvoker() override;

    Q_INVOKABLE bool log_info(const QString& str);
    Q_INVOKABLE bool log_warn(const QString& str);
    Q_INVOKABLE bool log_error(const QString& str);
    Q_INVOKABLE bool progress_show();
    Q_INVOKABLE bool progress_hide();
    Q_INVOKABLE bool progress_update(double dProgress);
    Q_INVOKABLE QJSValue current_keyframe();
    Q_INVOKABLE int select_keyframe_count();
    Q_INVOKABLE QJSValue select_keyframe_at(int iIndex);

    // The operations of the selection's keyframe objects, by their place in the selection
    // (for a change, twice the place, plus one to add); only the script object below calls them.
    Q_INVOKABLE bool selected_change(int indexAndAdd, const QString& strAttr,
                                     const QVariant& attrValue);
    Q_INVOKABLE QJSValue selected_add_part(int index, const QString& strType,
                                           const QString& strHierarchy);
    Q_INVOKABLE QJSValue selected_duplicate(int index, const QString& strHierarchy);
    // The script's queue is full: applied now.
    Q_INVOKABLE void apply_queued();

    // The script function that makes the object "functions" of a run; made once an engine.
    static QJSValue scriptObjectMaker(QJSEngine& engine);
    // The object "functions" for this run, made by the maker above; undefined without an engine.
    QJSValue scriptObject(const QJSValue& maker);
    // Ends the run for the script, its queued changes applied: the objects it kept raise a
    // TypeError from now on.
    void endRun();
    // Applies the script's queued changes of the selection's cells not yet applied, in
    // order; whole: the script's queue is full and starts again.
    void applyQueuedChanges(bool whole = false);

private:
    friend class KvSnippetDynamic;
    void setupFrameControlSelection();
    QJSValue adopt(KvPart* part, int time);
    // The keyframe object of the part that make makes from the selection's cell at index.
    QJSValue adoptMadeAt(int index, const std::function<KvPart*(KvPart*, int)>& make);
    bool progressShow_();
    bool progressHide_();
    void progressUpdate_(double dProgress);

    QJSValue m_currentKeyframe;
    // The selection's cells (part and frame), in order.
    std::vector<std::pair<KvPart*, int>> m_selection;
    // The selection as read when the run began; current while nothing but queued changes has
    // run since.
    std::unique_ptr<KvFrameControlSelection> m_read;
    bool m_readCurrent = false;
    QJSValue m_endRun;
    // The script's queue: a code and a value for each change, a code of -1 ending it (see the
    // maker); the pairs before m_taken are applied.
    QJSValue m_queue;
    QJSValue m_queueBuffer;
    size_t m_taken = 0;
    std::unique_ptr<IKvSnippetProgressWindow> m_progressDialog;
};

// The parts that one paste made, in order.
class PartUndoHandler : public KvPartUndoHandler {
public:
    void onPartPasted(KvPart* newPart, KvPart* sourcePart, KvPartAnime* newPartAnime,
                      KvPartAnime* sourcePartAnime) override;
    std::vector<KvPart*> parts;
};
