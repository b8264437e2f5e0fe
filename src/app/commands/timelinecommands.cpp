// Time-line commands: nudges of the selected parts from the time line's and the canvas's keys,
// frame-rate presets, zoom, stepping, key-to-key moves and labels; and the time line's own
// visibility and folding commands.

#include "app/commands/commandfamilies.h"
#include "app/commands/commandoperations.h"
#include "app/commands/undoplaybackcommands.h"
#include "edit/controllers/controller.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/part/parttype.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/state/drawcallstats.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Result = KvCommandResult;
// The handlers here also return this when there is no player, animation or label to act on;
// cancelled is left to the two label input boxes.
constexpr Result kDone = Result::completed;
constexpr const char* kTimeLine = "TFrameControlFloatingWidget";

// Null both without a project and when the project has no current animation, so a caller that
// reads the animation has to test the result first, as addLabel does.
KvAnimation* currentAnimation(const KvCommandContext& c)
{
    return c.project ? c.project->currentAnimation() : nullptr;
}

// Runs while the table is being built, not when the command runs: the operation and numbers are
// fixed in the handler, and every run sends the same call. Operations without arguments leave
// numbers empty.
KvCommandHandler timeLine(const char* operation, std::vector<double> numbers = {})
{
    return KvForwardToWindow({kTimeLine, operation, std::move(numbers), {}});
}

// The sign gives the direction: AnimeStepBack passes -1 and AnimeStepForward passes 1. The player
// pointer is loaded once, so the null test and the call use the same one.
Result step(float frames)
{
    if (KvAnimeController* player = gAnimeController.load())
        player->step(frames);
    return kDone;
}

Result moveToKey(KvCommandContext& c, bool next)
{
    // The two key commands are registered without KvNeedsProject, so a missing project is handled
    // here, by passing -1 in place of an attribute kind.
    const int kind = c.project ? static_cast<int>(c.project->currentAttribute()) : -1;
    next ? KvAnimeCtrlUty::AnimationMoveToNextKey(kind) : KvAnimeCtrlUty::AnimationMoveToPrevKey(kind);
    // Asked for without checking whether the move found a key, so the canvas may be redrawn with
    // nothing changed.
    KvGetUndoPlaybackViews().requestUpdateGL(c.canvas);
    return kDone;
}

// An empty name is refused with a beep, and the command counts as cancelled either way.
Result addLabel(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    if (!animation)
        return kDone;
    KvInputBoxRequest request;
    request.caption = KvGUIStringArgs("CreateLabelTitle");
    request.prompt = KvGUIStringArgs("InputNameDlgDesc");
    // Each name is followed by ":", the form KvInputBoxRequest expects: labels "a" and "b" give
    // "a:b:".
    for (const KvLabel* label : animation->labels)
        request.names += label->name + ":";
    std::string name;
    // Without a window the built-in views answer false, so this path also covers running with no
    // window, and no label is made.
    if (!KvGetUndoPlaybackViews().inputBox(request, &name))
        return Result::cancelled;
    if (name.empty()) {
        KvBeep();
        return Result::cancelled;
    }
    KvGetCommandOperations().createLabel(animation, name, -1);
    return kDone;
}

// The label is the one marked in the time line, not one searched for in the animation. With no
// mark the command completes without opening the box.
Result renameLabel(KvCommandContext& c)
{
    KvLabel* label = KvGetUndoPlaybackViews().timeLineCurrentLabel();
    if (!label)
        return kDone;
    KvInputBoxRequest request;
    request.caption = KvGUIStringArgs("RenameLabelTitle");
    request.prompt = KvGUIStringArgs("InputNameDlgDesc");
    request.initial = label->name;
    std::string name;
    // An unchanged name ends here, before the empty-name test, so accepting the old text neither
    // beeps nor starts a rename.
    if (!KvGetUndoPlaybackViews().inputBox(request, &name) || name == label->name)
        return Result::cancelled;
    if (name.empty()) {
        KvBeep();
        return Result::cancelled;
    }
    KvGetCommandOperations().renameLabel(currentAnimation(c), label, name);
    return kDone;
}

Result deleteLabel(KvCommandContext& c)
{
    // The label is deleted without a question; with none marked nothing is called.
    if (KvLabel* label = KvGetUndoPlaybackViews().timeLineCurrentLabel())
        KvGetCommandOperations().deleteLabel(currentAnimation(c), label);
    return kDone;
}

// "Null" 0 ... "Joint" 12; any other suffix is 0.
double partTypeOfSuffix(const std::string& suffix)
{
    // The words are the suffixes used in command names and need not equal the enumerator: "Bone"
    // stands for armature. The value goes out as a double because KvWindowCall carries its numbers
    // that way.
    static const std::pair<const char*, KvPartType> names[] = {
        {"Null", KvPartType::null},         {"Normal", KvPartType::normal},
        {"Shape", KvPartType::shape},       {"Text", KvPartType::text},
        {"Nines", KvPartType::nines},       {"Instance", KvPartType::instance},
        {"Bone", KvPartType::armature},     {"Effect", KvPartType::effect},
        {"Mask", KvPartType::mask},         {"Joint", KvPartType::joint}};
    for (const auto& [name, type] : names)
        if (suffix == name)
            return static_cast<double>(type);
    return 0;
}

// The part type comes from the command name, so any name of the family folds by its suffix.
KvCommandHandler foldPartType(bool fold)
{
    // This makes its own window call instead of using timeLine, because the part type is known
    // only when the command runs and its name can be read.
    return KvNeedsProject([fold](KvCommandContext& c) {
        const std::string name = c.command.toStdString();
        const std::string prefix = fold ? "FoldAllPartType" : "ExpandAllPartType";
        // rfind with position 0 only tests whether the name starts with the prefix.
        // "FoldAllPartTypeMask" leaves "Mask"; a name without the prefix leaves an empty suffix,
        // which partTypeOfSuffix turns into 0.
        const std::string suffix = name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : "";
        KvGetUndoPlaybackViews().callWindow(
            {kTimeLine, "FoldOrAllExpandPartType", {fold ? 1.0 : 0.0, partTypeOfSuffix(suffix)}, {}});
        return kDone;
    });
}

// One row yields two commands, one for each key scope, which buildTable adds with the same
// operation and numbers.
struct Nudge {
    const char* name; // without the "Fc" or "Lo" of its key scope
    const char* operation;
    // Passed unchanged to the window: two values for position and for plain scale, one for
    // rotation and for scaling that keeps the ratio.
    std::vector<double> numbers;
};

const std::vector<Nudge>& nudges()
{
    // A name ending in 5 moves five times as far as the one without it: "AttrUp" sends {0, 1} and
    // "AttrUp5" sends {0, 5}; for scale 0.01 becomes 0.05.
    static const std::vector<Nudge> table = {
        {"AttrUp", "AddAttrPos", {0, 1}},
        {"AttrDown", "AddAttrPos", {0, -1}},
        {"AttrLeft", "AddAttrPos", {-1, 0}},
        {"AttrRight", "AddAttrPos", {1, 0}},
        {"AttrUp5", "AddAttrPos", {0, 5}},
        {"AttrDown5", "AddAttrPos", {0, -5}},
        {"AttrLeft5", "AddAttrPos", {-5, 0}},
        {"AttrRight5", "AddAttrPos", {5, 0}},
        {"AttrLeftRot", "AddAttrRot", {1}},
        {"AttrRightRot", "AddAttrRot", {-1}},
        {"AttrLeftRot5", "AddAttrRot", {5}},
        {"AttrRightRot5", "AddAttrRot", {-5}},
        {"AttrResetRot", "SetAttrRot", {0}},
        // "Up" lowers the Y scale, the reverse of the position nudges.
        {"AttrUpScale", "AddAttrScale", {0, -0.01}},
        {"AttrDownScale", "AddAttrScale", {0, 0.01}},
        {"AttrLeftScale", "AddAttrScale", {-0.01, 0}},
        {"AttrRightScale", "AddAttrScale", {0.01, 0}},
        {"AttrUpScale5", "AddAttrScale", {0, -0.05}},
        {"AttrDownScale5", "AddAttrScale", {0, 0.05}},
        {"AttrLeftScale5", "AddAttrScale", {-0.05, 0}},
        {"AttrRightScale5", "AddAttrScale", {0.05, 0}},
        {"AttrAddScaleXY", "AddAttrScale", {0.01, 0.01}},
        {"AttrSubScaleXY", "AddAttrScale", {-0.01, -0.01}},
        {"AttrAddScaleXY5", "AddAttrScale", {0.05, 0.05}},
        {"AttrSubScaleXY5", "AddAttrScale", {-0.05, -0.05}},
        {"AttrAddScaleKeepRatio", "AddAttrScaleKeepRatio", {0.01}},
        {"AttrSubScaleKeepRatio", "AddAttrScaleKeepRatio", {-0.01}},
        {"AttrResetScale", "SetAttrScale", {1, 1}},
    };
    return table;
}

// Names for the table, kept for the life of the process.
const char* keep(std::string name)
{
    // Each string sits in its own heap object, so growth of the vector moves only the pointers and
    // the c_str() results handed out earlier stay valid. Storing the strings directly would break
    // this for short names, whose characters can live inside the string object.
    static std::vector<std::unique_ptr<std::string>> names;
    names.push_back(std::make_unique<std::string>(std::move(name)));
    return names.back()->c_str();
}

// Meant to run once, from the static in KvTimeLineCommandHandlers; each further run would add
// another copy of every kept name.
KvCommandTable buildTable()
{
    KvCommandTable table = {
        {"FcSetFPS10", timeLine("SetFPS", {10})},
        {"FcSetFPS20", timeLine("SetFPS", {20})},
        {"FcSetFPS30", timeLine("SetFPS", {30})},
        {"FcSetFPS40", timeLine("SetFPS", {40})},
        {"FcSetFPS60", timeLine("SetFPS", {60})},
        {"FcZoomIn",
         [](KvCommandContext&) {
             gController.FrameControlZoomIn();
             return kDone;
         }},
        {"FcZoomOut",
         [](KvCommandContext&) {
             gController.FrameControlZoomOut();
             return kDone;
         }},
        {"FcEditAttr", timeLine("doEditAttr")},
        {"AnimeStepBack", [](KvCommandContext&) { return step(-1); }},
        {"AnimeStepForward", [](KvCommandContext&) { return step(1); }},
        {"AnimeMoveToPrevKey", [](KvCommandContext& c) { return moveToKey(c, false); }},
        {"AnimeMoveToNextKey", [](KvCommandContext& c) { return moveToKey(c, true); }},
        {"AnimeTogglePlayState",
         [](KvCommandContext&) {
             KvAnimeCtrlUty::AnimationPlayStopToggle();
             return kDone;
         }},
        {"AddLabel", KvNeedsProject(&addLabel)},
        {"RenameLabel", KvNeedsProject(&renameLabel)},
        {"DeleteLabel", KvNeedsProject(&deleteLabel)},
        {"DeleteAllLabels", KvNeedsProject([](KvCommandContext& c) {
             KvGetCommandOperations().deleteAllLabels(currentAnimation(c));
             return kDone;
         })},
        {"DeleteLabelsInPlaybackRange", KvNeedsProject([](KvCommandContext& c) {
             KvGetCommandOperations().deleteLabelsInPlaybackRange(currentAnimation(c));
             return kDone;
         })},
        {"PartToggleVisibility", timeLine("PartToggleVisibility")},
        {"PartToggleAllVisibility", timeLine("PartToggleAllVisibility")},
        {"PartToggleExcludeVisibility", timeLine("PartToggleExcludeVisibility")},
        {"FoldAllAttributeLines", KvNeedsProject(timeLine("TreeFoldAllAttributeLines"))},
        {"AddDrawPrioFromSelected",
         KvForwardToWindow({"PartTreeWidget", "addDrawPrioFromSelected", {}, {}})},
    };
    // Each word must also appear in partTypeOfSuffix, otherwise its commands would act on type 0.
    // The ten words add twenty commands.
    for (const char* type : {"Null", "Normal", "Shape", "Text", "Nines", "Instance", "Effect",
                             "Mask", "Joint", "Bone"}) {
        table.emplace_back(keep(std::string("FoldAllPartType") + type), foldPartType(true));
        table.emplace_back(keep(std::string("ExpandAllPartType") + type), foldPartType(false));
    }
    // The prefix is joined at run time, so the name must go through keep: "Fc" and "AttrUp" give
    // "FcAttrUp". The numbers are copied into each handler, which leaves the nudge table intact.
    for (const Nudge& n : nudges())
        for (const char* scope : {"Fc", "Lo"})
            table.emplace_back(keep(scope + std::string(n.name)), timeLine(n.operation, n.numbers));
    return table;
}

} // namespace

const KvCommandTable& KvTimeLineCommandHandlers()
{
    // Built on the first call and kept until the process ends, so the returned reference and the
    // names in it stay valid.
    static const KvCommandTable table = buildTable();
    return table;
}
