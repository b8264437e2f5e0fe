/*
 * Starts the batch tools on animations: each launcher checks for a project, prepares the selection
 * and parameters, shows a dialog and, once accepted, runs the operation. Dialogs and operations
 * both go through the IKvToolDialogs object that KvGetToolDialogs returns, which can be replaced
 * with KvSetToolDialogs. The built-in object shows no dialog and answers as if cancelled, but
 * passes operations on to the model controller. In between, the Kv7_ functions create a tool's
 * panel, run the selector or dialog around it and delete it again. Most launchers return true
 * whenever there was a project, even after a cancel, so their result does not tell whether
 * anything changed.
 */
#include "app/tools/tooldialoglaunchers.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/keyclipboard.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyoptimizerparams.h"
#include "model/cell/cellmap.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QDebug>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

IKvToolDialogs g_builtIn;
// Null means that the built-in object serves. The pointer is not owned here, so whoever installs
// an object has to keep it alive until another one takes its place.
IKvToolDialogs* g_dialogs = nullptr;

void notBuilt(const char* what) { KvLog(DBG, "tool launcher: no %s in this build", what); }

QString uiText(const char* id) { return qtliblayer::qtlStringResource::getTextsString(id); }

// True means that the launcher has to stop, which lets each one begin with a single test.
bool noProject(KvProject* project, const char* launcher)
{
    if (project)
        return false;
    KvLog(DBG, "%s: no project", launcher);
    return true;
}

std::string packPath(const KvFileObject* pack) { return pack->projRelPath(); }

bool contains(const std::vector<KvObject*>* list, const KvObject* object)
{
    // A null list counts as empty. Objects are compared by address, not by name.
    return list && std::find(list->begin(), list->end(), object) != list->end();
}

// The project tree's last selection as the selector's starting point.
std::vector<KvObject*> treeSelection()
{
    // Holds one object at most and is empty when the tree has no selection. The type string is
    // needed for the call and is not used afterwards.
    std::vector<KvObject*> out;
    std::string type;
    if (KvObject* object = gController.GetSourceListSelection(type, nullptr))
        out.push_back(object);
    return out;
}

std::vector<KvAnimation*> animationsOf(const std::vector<KvObject*>& objects)
{
    std::vector<KvAnimation*> out;
    // Anything that is not an animation, a pack for instance, is dropped without notice; the order
    // of the rest is kept.
    for (KvObject* o : objects)
        if (auto* a = dynamic_cast<KvAnimation*>(o))
            out.push_back(a);
    return out;
}

void fillPairs(KvProject* project, KvCellmapReferenceChangerParams& params)
{
    params.pairs.clear();
    // Every cell map starts out paired with itself, which stands for no change. The panel works on
    // these pairs, and finishPairs later throws out those still equal.
    for (const auto& [path, map] : project->cellMaps())
        params.pairs[map] = map;
}

void finishPairs(KvCellmapReferenceChangerParams& params, bool selectedOnly)
{
    // Keeps just the real replacements: from A to A and B to C, only B to C is left. erase already
    // returns the next element, so the iterator is advanced only when a pair stays.
    for (auto it = params.pairs.begin(); it != params.pairs.end();)
        it = it->first == it->second ? params.pairs.erase(it) : std::next(it);
    params.selectedOnly = selectedOnly;
    qDebug() << "addCellIfNotFoundInDstCellmap: "
             << (params.addCellIfNotFoundInDstCellmap ? "true" : "false");
    qDebug() << "removeInvalidCellRefKeys: " << (params.removeInvalidCellRefKeys ? "true" : "false");
}

} // namespace

// ---- the built-in: nothing there

bool IKvToolDialogs::runObjectSelector(const KvAnimeSelectorParams&, const QString&,
                                       const QString&, std::vector<KvObjectCheckState>&)
{
    // False reads as a cancel, so the launchers run no operation after it. The rows stay as they
    // came in.
    notBuilt("animation selector");
    return false;
}
QWidget* IKvToolDialogs::lengthScalerPanel(KvProject*, KvAnimationLengthScalerParams*)
{
    // A null panel is a valid answer: it is passed on to the selector, and deleting it afterwards
    // does nothing.
    notBuilt("length scaler panel");
    return nullptr;
}
QWidget* IKvToolDialogs::resizerPanel(KvVector3*)
{
    notBuilt("resizer panel");
    return nullptr;
}
QWidget* IKvToolDialogs::cellmapReferencePanel(KvCellmapReferenceChangerParams*, bool)
{
    notBuilt("cell map reference panel");
    return nullptr;
}
bool IKvToolDialogs::runCellmapReferenceDialog(QWidget*)
{
    notBuilt("cell map reference dialog");
    return false;
}
QWidget* IKvToolDialogs::keyOptimizerPanel(KvProject*, KvKeyOptimizerParams*)
{
    notBuilt("key optimiser panel");
    return nullptr;
}
bool IKvToolDialogs::selectAttributesWithPresets(QWidget*, KvProject*, const std::vector<int>&,
                                                 std::vector<int>*)
{
    notBuilt("attribute selector");
    return false;
}
// The batch operations themselves are the model controller's.
bool IKvToolDialogs::scaleAnimationLength(const std::vector<KvAnimation*>& animations,
                                          KvAnimationLengthScalerParams& params)
{
    // params is passed on by non-const reference because OpenAnimationLengthScalerDialog reads
    // ignoredAnimes from it after the call.
    return gModelController.ScaleAnimationLength(animations, params);
}
bool IKvToolDialogs::resizeAnimationAndBoneParts(KvProject*, const std::vector<KvObject*>& objects,
                                                 const KvVector3& magnification)
{
    return gModelController.ResizeAnimationAndBoneParts(nullptr, objects, magnification, true);
}
bool IKvToolDialogs::changeCellmapReference(const std::vector<KvAnimation*>& animations,
                                            const KvCellmapReferenceChangerParams& params)
{
    // A vector of KvAnimation pointers does not convert to one of KvObject pointers, so the
    // elements are copied over one by one.
    return gModelController.ChangeCellmapReference(
        std::vector<KvObject*>(animations.begin(), animations.end()), params);
}
bool IKvToolDialogs::optimizeKey(const std::vector<KvAnimation*>& animations,
                                 const KvKeyOptimizerParams& params)
{
    return gModelController.OptimizeKey(std::vector<KvObject*>(animations.begin(), animations.end()),
                                        params);
}
bool IKvToolDialogs::copyKeyframe(bool cut, bool useChosen, const std::vector<int>& chosen,
                                  bool frameValuesAsKeys)
{
    std::vector<KvAttributeKind> kinds;
    for (int kind : chosen)
        kinds.push_back(static_cast<KvAttributeKind>(kind));
    KvCopyKeyframeParams params;
    params.cut = cut;
    params.filterAttributes = useChosen;
    // Only the address is stored, so kinds has to live until CopyKeyframe returns. It is set even
    // without a filter; filterAttributes says whether it is in force.
    params.attributes = &kinds;
    // Set only when asked for; otherwise the default of KvCopyKeyframeParams stands.
    if (frameValuesAsKeys)
        params.copyUnkeyedFrames = true;
    gModelController.CopyKeyframe(&params);
    return true;
}

IKvToolDialogs& KvGetToolDialogs() { return g_dialogs ? *g_dialogs : g_builtIn; }

// Returns the object set before, or null for the built-in one, so a caller can put it back
// afterwards. Passing null restores the built-in.
IKvToolDialogs* KvSetToolDialogs(IKvToolDialogs* dialogs) { return std::exchange(g_dialogs, dialogs); }

KvAnimationLengthScalerParams& KvKeptLengthScalerParams()
{
    // One object for the whole run of the program: the panel gets its address, so the next opening
    // starts from the values left by the last one, whether or not that was accepted.
    static KvAnimationLengthScalerParams params;
    return params;
}

KvVector3& KvKeptResizeMagnification()
{
    // Starts at 1 on each axis, and from then on keeps the last magnification like the other kept
    // parameters.
    static KvVector3 magnification(1.0f, 1.0f, 1.0f);
    return magnification;
}

KvKeyOptimizerParams& KvKeptKeyOptimizerParams()
{
    static KvKeyOptimizerParams params;
    return params;
}

// ---- the selector

bool Kv7_OpenAnimeSelector(const KvAnimeSelectorParams& params)
{
    // Without a project the selection is left as it was, unlike every later exit, which rewrites
    // it.
    if (!params.project)
        return false;
    const QString title = params.title && !params.title->empty()
                              ? QString::fromStdString(*params.title)
                              : uiText("AnimationSelectorTitle");
    // A flat list: each pack's row is followed by its animations. A pack row has an empty parent
    // path and its path as name; an animation row has the pack's path as parent, and the two
    // together identify it when the ticks are read back.
    std::vector<KvObjectCheckState> rows;
    for (const auto& [key, file] : params.project->animePacks()) {
        auto* pack = dynamic_cast<KvAnimePack*>(file);
        if (!pack)
            continue;
        // A selected pack ticks all its listed animations as well. With pack P selected, P and its
        // walk and run are ticked; with walk alone, the row of P stays clear.
        const bool packTicked = contains(params.selection, pack);
        rows.push_back({"", packPath(pack), pack->classId(), packTicked, pack->isDirty()});
        for (const auto& [name, animation] : pack->animes()) {
            // A setup animation left out here has no row, so it cannot come back in the selection,
            // even if it was in there before.
            if (animation->isSetup && !params.includeSetup)
                continue;
            rows.push_back({packPath(pack), name, animation->classId(),
                            packTicked || contains(params.selection, animation), pack->isDirty()});
        }
    }
    const bool ok =
        KvGetToolDialogs().runObjectSelector(params, uiText("AnimationSelectorTopLabel"), title, rows);

    // The selection is rebuilt from the ticks whatever the selector returned, so callers have to
    // test the result before they use it. Only animations go in: a ticked pack row adds nothing by
    // itself, its animations count by their own ticks.
    if (params.selection) {
        params.selection->clear();
        for (const auto& [key, file] : params.project->animePacks()) {
            auto* pack = dynamic_cast<KvAnimePack*>(file);
            if (!pack)
                continue;
            for (const auto& [name, animation] : pack->animes()) {
                // Rows carry no pointers, so an animation is found again by pack path and name;
                // equal names in different packs stay apart. name is captured by an initialiser
                // because C++17 does not let a lambda capture a structured binding directly.
                const bool chosen = std::any_of(rows.begin(), rows.end(), [&, &name = name](const auto& r) {
                    return r.isChecked && r.parentPath == packPath(pack) && r.name == name;
                });
                if (chosen)
                    params.selection->push_back(animation);
            }
        }
    }
    return ok;
}

namespace {

bool runSelector(QWidget* parent, QWidget* panel, KvProject* project,
                 std::vector<KvObject*>* selection, const char* titleId, bool includeSetup)
{
    // params keeps only the address of the title, so the string has to be a local that outlives
    // the selector call.
    const std::string title = uiText(titleId).toStdString();
    KvAnimeSelectorParams params;
    params.parent = parent;
    params.panel = panel;
    params.project = project;
    params.title = &title;
    params.selection = selection;
    params.includeSetup = includeSetup;
    return Kv7_OpenAnimeSelector(params);
}

} // namespace

bool Kv7_OpenAnimationLengthScalerDialog(QWidget* parent, KvProject* project,
                                         std::vector<KvObject*>* selection,
                                         KvAnimationLengthScalerParams* params)
{
    QWidget* panel = KvGetToolDialogs().lengthScalerPanel(project, params);
    const bool ok = runSelector(parent, panel, project, selection, "AnimeLengthScalerTitle", false);
    // The panel belongs to this function. The selector may show it, but must not delete it or
    // destroy a parent that still holds it, or it would be deleted twice. The other Kv7_ dialogs
    // follow the same rule.
    delete panel;
    // A scale of 100 is treated as nothing to do: accepting with 100 returns false like a cancel,
    // accepting with 50 returns true.
    return ok && params->scale != 100.0f;
}

bool Kv7_OpenAnimeResizeDialog(QWidget* parent, KvProject* project,
                               std::vector<KvObject*>* selection, KvVector3* magnification)
{
    QWidget* panel = KvGetToolDialogs().resizerPanel(magnification);
    // Setup animations are offered here and for cell map references, but not for length scaling or
    // key optimising.
    const bool ok = runSelector(parent, panel, project, selection, "AnimationResizeTitle", true);
    delete panel;
    return ok;
}

bool Kv7_OpenCellmapReferenceChangerDialog(QWidget* parent, KvProject* project,
                                           std::vector<KvObject*>* selection,
                                           KvCellmapReferenceChangerParams* params)
{
    QWidget* panel = KvGetToolDialogs().cellmapReferencePanel(params, false);
    const bool ok = runSelector(parent, panel, project, selection, "CellmapRefChanger_Title", true);
    delete panel;
    return ok;
}

bool Kv7_OpenCellmapReferenceChangerDialogSelectedOnly(QWidget*, KvProject*,
                                                       KvCellmapReferenceChangerParams* params)
{
    // No selector is run, as the animation is already settled by the caller. The panel is told so
    // by the second argument and goes straight into its own dialog.
    QWidget* panel = KvGetToolDialogs().cellmapReferencePanel(params, true);
    const bool ok = KvGetToolDialogs().runCellmapReferenceDialog(panel);
    delete panel;
    return ok;
}

bool Kv7_OpenKeyOptimizerDialog(QWidget* parent, KvProject* project,
                                std::vector<KvObject*>* selection, KvKeyOptimizerParams* params)
{
    QWidget* panel = KvGetToolDialogs().keyOptimizerPanel(project, params);
    const bool ok = runSelector(parent, panel, project, selection, "KeyOptimizer_Title", false);
    delete panel;
    // Accepting without any attribute chosen counts as a cancel, so the optimiser is never started
    // with an empty set.
    return ok && !params->attrs.empty();
}

// ---- the launchers

bool OpenAnimationLengthScalerDialog(QWidget* parent, KvProject* project)
{
    if (noProject(project, "OpenAnimationLengthScalerDialog"))
        return false;
    std::vector<KvObject*> selection = treeSelection();
    KvAnimationLengthScalerParams& params = KvKeptLengthScalerParams();
    if (!Kv7_OpenAnimationLengthScalerDialog(parent, project, &selection, &params))
        return true;
    // Playback is stopped before the animations it may be showing change their length. A cancelled
    // dialog has returned by now and leaves it running.
    if (KvAnimeController::instance()->isPlaying())
        KvAnimeController::instance()->stop();
    KvGetToolDialogs().scaleAnimationLength(animationsOf(selection), params);
    if (!params.ignoredAnimes.empty()) {
        std::string lines;
        // One line for each ignored animation, pack path first, as in chars/hero: walk. An
        // animation without a pack gives an empty path and so starts with the colon.
        for (const KvAnimation* a : params.ignoredAnimes)
            lines += (a->pack() ? packPath(a->pack()) : std::string()) + ": " + a->name() + "\n";
        KvShowMessageDirect_("NotifyIgnoredScaleKeyPosAnimes", KvMsgDlgType_Information,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok, lines.c_str());
    }
    return true;
}

bool OpenAnimeResizeDialog(QWidget* parent, KvProject* project)
{
    if (noProject(project, "OpenAnimeResizeDialog"))
        return false;
    std::vector<KvObject*> selection = treeSelection();
    KvVector3& magnification = KvKeptResizeMagnification();
    if (Kv7_OpenAnimeResizeDialog(parent, project, &selection, &magnification))
        KvGetToolDialogs().resizeAnimationAndBoneParts(project, selection, magnification);
    return true;
}

bool OpenCellmapReferenceChanger(QWidget* parent, KvProject* project)
{
    if (noProject(project, "OpenCellmapReferenceChanger"))
        return false;
    std::vector<KvObject*> selection = treeSelection();
    // Made anew on every run, unlike the kept parameters of the other tools, because the pairs
    // have to match the cell maps the project has now.
    KvCellmapReferenceChangerParams params;
    fillPairs(project, params);
    if (Kv7_OpenCellmapReferenceChangerDialog(parent, project, &selection, &params)) {
        // Has to run before the operation, which would otherwise also get all the pairs that map a
        // cell map to itself.
        finishPairs(params, false);
        KvGetToolDialogs().changeCellmapReference(animationsOf(selection), params);
    }
    return true;
}

bool OpenCellmapReferenceChangerDialogSelectedOnly(QWidget* parent, KvProject* project)
{
    if (noProject(project, "OpenCellmapReferenceChangerDialogSelectedOnly"))
        return false;
    KvCellmapReferenceChangerParams params;
    fillPairs(project, params);
    if (Kv7_OpenCellmapReferenceChangerDialogSelectedOnly(parent, project, &params)) {
        finishPairs(params, true);
        // Holds the project's current animation or nothing. Without one, the operation is still
        // called, with an empty list.
        std::vector<KvAnimation*> current;
        if (KvAnimation* a = project->currentAnimation())
            current.push_back(a);
        KvGetToolDialogs().changeCellmapReference(current, params);
    }
    return true;
}

bool OpenKeyOptimizerDialog(QWidget* parent, KvProject* project)
{
    if (noProject(project, "OpenKeyOptimizerDialog"))
        return false;
    std::vector<KvObject*> selection = treeSelection();
    KvKeyOptimizerParams& params = KvKeptKeyOptimizerParams();
    if (Kv7_OpenKeyOptimizerDialog(parent, project, &selection, &params))
        KvGetToolDialogs().optimizeKey(animationsOf(selection), params);
    return true;
}

bool OpenAttributeSelector(QWidget* parent, const std::string* command, KvProject* project)
{
    if (noProject(project, "OpenAttributeSelector"))
        return false;
    // The command name picks the variant: CutKeyframe cuts, CopyAttribute asks for attributes
    // first, CopyFrameValueAsKey passes the frame value flag. Any other name, or a null command,
    // makes a plain copy.
    const std::string name = command ? *command : std::string();
    std::vector<int> offered;
    // Both ends are included, so 43 kinds are offered. copyKeyframe casts the chosen numbers back
    // to KvAttributeKind, so they have to stay values of that enum.
    for (int kind = 0; kind <= 42; ++kind)
        offered.push_back(kind);
    std::vector<int> chosen;
    const bool cut = name == "CutKeyframe";
    bool useChosen = false;
    if (name == "CopyAttribute") {
        // Here a cancel returns false, unlike in the other launchers, and nothing is copied.
        if (!KvGetToolDialogs().selectAttributesWithPresets(parent, project, offered, &chosen))
            return false;
        useChosen = true;
    }
    KvGetToolDialogs().copyKeyframe(cut, useChosen, chosen, name == "CopyFrameValueAsKey");
    return true;
}
