// Part state and key commands. Each edit is an undo object on the pack that owns the part's
// model; commands that edit several parts open one undo group so that they undo in one step.

#include "app/commands/partcommands.h"

#include "app/commands/commandfamilies.h"
#include "app/commands/commandprocessor.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/partundo.h"
#include "gui/widgets/popupcolordialog.h"
#include "gui/widgets/popupplacement.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/clipboard/labelcolor.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace {

using Result = KvCommandResult;

// What the recursive walks set parts to; each walking command sets it first.
bool sTargetVisibility = true;
// Both targets are file statics that the walks read at each level, and they keep their last value
// after a command ends. A new command that calls a walk has to assign the matching target before
// the first call, or it repeats whatever the previous command wanted.
bool sTargetLocked = false;

// One setting of a part changed through a changed copy, as one undo step.
void changePart(KvPart* part, const std::function<void(KvPart&)>& edit)
{
    // The undo action is performed on the pack that owns the model, so a part with no model, or a
    // model with no owner, is left unchanged and no undo step is made.
    KvModel* model = part->model();
    KvAnimePack* pack = model ? model->owner() : nullptr;
    if (!pack)
        return;
    // The edit runs on a copy and the live part is not written here. The change info is built from
    // the part and the edited copy, so an edit callback must touch only the reference it is given,
    // or its change would bypass undo.
    KvPart copy(*part);
    edit(copy);
    gModelController.performAction_(pack, KvPartUndo::createChangeInfo(part, &copy));
}

void changePartVisibility(KvPart* part, bool visible)
{
    gModelController.ChangePartVisibility(part, visible);
}

void changePartLocked(KvPart* part, bool locked)
{
    gModelController.ChangePartLocked(part, locked);
}

void setColorLabel(const std::list<KvPart*>& parts, uint32_t value)
{
    // The scope stays open until the function returns, so labelling five parts is undone as one
    // step and not as five.
    KvUndoGroupScope group;
    for (KvPart* part : parts)
        changePart(part, [value](KvPart& p) { p.colorLabel = value; });
}

// Parts whose flag already holds the value push nothing.
void walkVisibility(KvPart* part)
{
    // The test covers this part alone. A part that already matches still has its children walked,
    // because a visible parent can hold hidden children.
    if (part->show != sTargetVisibility)
        changePartVisibility(part, sTargetVisibility);
    for (KvNode* child = part->firstChild(); child; child = child->nextSibling())
        walkVisibility(static_cast<KvPart*>(child));
}

void walkLocks(KvPart* part)
{
    // Same shape as the visibility walk: the flag check skips only the change, never the descent
    // into the children.
    if (part->locked != sTargetLocked)
        changePartLocked(part, sTargetLocked);
    for (KvNode* child = part->firstChild(); child; child = child->nextSibling())
        walkLocks(static_cast<KvPart*>(child));
}

KvAnimation* currentAnimation(const KvCommandContext& c)
{
    return c.project ? c.project->currentAnimation() : nullptr;
}

KvPart* currentPart(const KvCommandContext& c)
{
    return c.project ? c.project->currentPart() : nullptr;
}

// Needs a non-null animation; callers test that first. The result is null when the animation has
// no pack or the pack has no model, and callers treat that as nothing to do.
KvPart* rootPartOf(KvAnimation* animation)
{
    KvAnimePack* pack = animation->pack();
    return pack && pack->model() ? pack->model()->rootPart() : nullptr;
}

// ---- visibility and lock

Result hidePart(KvCommandContext& c)
{
    // The current part serves only as a condition here; the parts that change are those selected
    // in the tree. Leaving before the scope is created means that no undo group is opened for an
    // empty selection.
    if (!currentPart(c) || c.treeParts().empty())
        return Result::completed;
    KvUndoGroupScope group;
    // Parts already hidden are passed over, so with three selected parts of which one is hidden,
    // two changes are made. Children of the selected parts keep their own flag.
    for (KvPart* part : c.treeParts())
        if (part->show)
            changePartVisibility(part, false);
    return Result::completed;
}

Result lockPart(KvCommandContext& c)
{
    if (!currentPart(c) || c.treeParts().empty())
        return Result::completed;
    KvUndoGroupScope group;
    // Locks only what is still unlocked, without descending to children.
    for (KvPart* part : c.treeParts())
        if (!part->locked)
            changePartLocked(part, true);
    return Result::completed;
}

Result unlockAllParts(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    KvPart* root = animation ? rootPartOf(animation) : nullptr;
    if (!root)
        return Result::completed;
    KvUndoGroupScope group;
    // A lock toggle may have left this true, so it is set again before the walk. The walk starts
    // at the root and therefore covers the whole model, whatever is selected.
    sTargetLocked = false;
    walkLocks(root);
    return Result::completed;
}

Result showHiddenParts(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    KvPart* root = animation ? rootPartOf(animation) : nullptr;
    if (!root)
        return Result::completed;
    KvUndoGroupScope group;
    // Set before the walk for the same reason as the lock target: the last toggle may have left it
    // false.
    sTargetVisibility = true;
    walkVisibility(root);
    return Result::completed;
}

enum class Toggle { visibility, lock };

// The current part decides the target for every selected part, so a mixed selection
// becomes uniform.
KvCommandHandler toggleSelected(Toggle what, bool withChildren)
{
    // The choices are captured by value because the handler is stored and runs long after this
    // function has returned.
    return [what, withChildren](KvCommandContext& c) {
        KvPart* current = currentPart(c);
        if (!currentAnimation(c) || !current)
            return Result::completed;
        // The loop runs over its own copy of the selection, so it does not depend on the context's
        // list while the parts are being edited.
        const std::list<KvPart*> selected = c.treeParts();
        KvUndoGroupScope group;
        // The target is read from the current part once, before the loop, since the loop may
        // change that same part. With a visible current part and a hidden second one, the target
        // is false and both end up hidden; the next run shows both.
        if (what == Toggle::visibility)
            sTargetVisibility = !current->show;
        else
            sTargetLocked = !current->locked;
        for (KvPart* part : selected) {
            if (withChildren)
                what == Toggle::visibility ? walkVisibility(part) : walkLocks(part);
            else if (what == Toggle::visibility)
                changePartVisibility(part, sTargetVisibility);
            else
                changePartLocked(part, sTargetLocked);
        }
        return Result::completed;
    };
}

// ---- colour labels

const char* const kLabelNames[] = {"Red", "Orange", "Yellow", "Green",
                                   "Blue", "Violet", "Gray", "None"};

KvCommandHandler setNamedColorLabel(const std::string& name)
{
    return [name](KvCommandContext& c) {
        if (c.treeParts().empty())
            return Result::completed;
        uint32_t value = 0;
        // "None" is not looked up: it stands for the value 0, which clears the label. Any other
        // name that the lookup does not know leaves the parts as they are.
        if (name != "None") {
            bool found = false;
            value = KvLabelColorValueFromName(name, &found);
            if (!found)
                return Result::completed;
        }
        setColorLabel(c.treeParts(), value);
        return Result::completed;
    };
}

Result setCustomColorLabel(KvCommandContext& c)
{
    KvPart* current = currentPart(c);
    if (!current || c.treeParts().empty())
        return Result::completed;
    const uint32_t old = current->colorLabel;
    // The label is packed as alpha, red, green, blue from the high byte down. For example
    // 0xFF005FFF opens the dialog at red 0, green 95, blue 255, alpha 255.
    const QColor start((old >> 16) & 0xff, (old >> 8) & 0xff, old & 0xff, (old >> 24) & 0xff);
    PopupColorDialog popup(c.target);
    popup.setCaption(QString::fromStdString(KvGUIStringArgs("Color")));
    popup.setColorType(0);
    popup.setColor(start);
    popup.setPosition(KvPopupPlacement::cursorPosition());
    const QColor chosen = popup.getColor();
    // An invalid colour means that the dialog gave no choice, so this is the one path in these
    // handlers that reports cancelled, and no part has been touched yet. Choosing black gives
    // 0xFF000000, which stays distinct from 0, the value for no label.
    if (!chosen.isValid())
        return Result::cancelled;
    // A label is always opaque, whatever alpha the old one had.
    const uint32_t value = 0xff000000u | (static_cast<uint32_t>(chosen.red()) << 16) |
                           (static_cast<uint32_t>(chosen.green()) << 8) |
                           static_cast<uint32_t>(chosen.blue());
    setColorLabel(c.treeParts(), value);
    return Result::completed;
}

KvCommandHandler selectByColorLabel(const std::string& name)
{
    return [name](KvCommandContext& c) {
        KvAnimation* animation = currentAnimation(c);
        KvAnimePack* pack = animation ? animation->pack() : nullptr;
        if (!pack || !pack->model())
            return Result::completed;
        // Parts are matched on the full 32-bit value, so a custom colour equal to a named one is
        // found under that name as well, while one that differs by a single step is not.
        const uint32_t value = name == "None" ? 0u : KvLabelColorValueFromName(name, nullptr);
        std::list<KvPart*> found;
        for (KvPart* part : pack->model()->partArray())
            if (part->colorLabel == value)
                found.push_back(part);
        // When no part carries the label, the existing selection and current part stay as they
        // were.
        if (found.empty())
            return Result::completed;
        KvFrameControlSelection selection;
        selection.treePartSelection = &found;
        gController.SetFrameControlSelection(selection);
        // The first match in the model's part order becomes the current part, so that it belongs
        // to the new selection.
        gController.SetCurrentPart(found.front(), -1, false);
        return Result::completed;
    };
}

// ---- keys

Result addKeyframe(KvCommandContext& c)
{
    KvPart* current = currentPart(c);
    const int now = gController.getTime_();
    const auto all = static_cast<KvAttributeKind>(-1);
    KvUndoGroupScope group;
    // The first selection that is not empty wins, in this order: chart parts, chart attributes,
    // tree parts, tree attributes, then the current part alone. Chart entries carry their own
    // frame, while the tree and current part cases key at the time read above. Part entries key
    // with the all-kinds value, attribute entries key one kind on the current part.
    if (!c.chartParts().empty()) {
        for (const auto& [part, frame] : c.chartParts())
            gModelController.AddKeyframe(frame, all, part);
    } else if (!c.chartAttrs().empty()) {
        for (const auto& [kind, frame] : c.chartAttrs())
            gModelController.AddKeyframe(frame, kind, current);
    } else if (!c.treeParts().empty()) {
        for (KvPart* part : c.treeParts())
            gModelController.AddKeyframe(now, all, part);
    } else if (!c.treeAttrs().empty()) {
        for (KvAttributeKind kind : c.treeAttrs())
            gModelController.AddKeyframe(now, kind, current);
    } else if (current) {
        gModelController.AddKeyframe(now, all, current);
    }
    return Result::completed;
}

Result setupAttributeAddKeyframe(KvCommandContext& c)
{
    KvAnimation* animation = currentAnimation(c);
    // Keys taken from the setup values make no sense inside the setup animation itself, so the
    // command does nothing there.
    if (!animation || animation->isSetup)
        return Result::completed;
    KvUndoGroupScope group;
    auto keyFromSetup = [](int frame, KvPart* part) {
        gModelController.SetupAttributeAddKeyframe(frame, part);
        gModelController.BoneParamAddKeyframe(frame, part);
    };
    // Chart selection goes first, each entry at its own frame; otherwise the current part is keyed
    // at the current time. The tree selection is not consulted.
    if (!c.chartParts().empty()) {
        for (const auto& [part, frame] : c.chartParts())
            keyFromSetup(frame, part);
    } else if (KvPart* current = currentPart(c)) {
        keyFromSetup(gController.getTime_(), current);
    }
    return Result::completed;
}

// Cell keys keep what they show: a default cell would blank the part.
Result resetAttributeValues(KvCommandContext& c)
{
    auto reset = [](KvPart* part, int frame) {
        // The kinds are asked for per part, so a mixed selection resets on each part just the
        // attributes available to it.
        for (KvAttributeKind kind : gModelController.GetAvailablePartAnimeList(part))
            if (kind != KvAttributeKind::CELL)
                gModelController.InitAttribute(kind, true, part, frame);
    };
    KvUndoGroupScope group;
    if (!c.chartParts().empty()) {
        for (const auto& [part, frame] : c.chartParts())
            reset(part, frame);
    } else if (KvPart* current = currentPart(c)) {
        reset(current, gController.getTime_());
    }
    return Result::completed;
}

void add(const QString& name, KvCommandHandler handler)
{
    // Every handler of this file is registered through here, which gives each one the same project
    // wrapper.
    qtliblayer::KvCommandProcessor::setHandler(name, KvNeedsProject(std::move(handler)));
}

} // namespace

void KvRegisterPartCommands()
{
    add(QStringLiteral("HidePart"), &hidePart);
    add(QStringLiteral("LockPart"), &lockPart);
    add(QStringLiteral("UnlockAllParts"), &unlockAllParts);
    add(QStringLiteral("ShowHiddenParts"), &showHiddenParts);
    add(QStringLiteral("ToggleSelectedPartsVisibility"), toggleSelected(Toggle::visibility, false));
    add(QStringLiteral("ToggleSelectedPartsVisibilityWithChildren"),
        toggleSelected(Toggle::visibility, true));
    add(QStringLiteral("ToggleSelectedPartsLock"), toggleSelected(Toggle::lock, false));
    add(QStringLiteral("ToggleSelectedPartsLockWithChildren"), toggleSelected(Toggle::lock, true));
    // Each label name yields two commands, so "Red" registers SetPartColorLabelRed and
    // SelectPartColorLabelRed. A name added to the array gets both, but the value lookup must know
    // it too, or the set command does nothing.
    for (const char* name : kLabelNames) {
        add(QStringLiteral("SetPartColorLabel") + QLatin1String(name), setNamedColorLabel(name));
        add(QStringLiteral("SelectPartColorLabel") + QLatin1String(name), selectByColorLabel(name));
    }
    add(QStringLiteral("SetPartColorLabelCustom"), &setCustomColorLabel);
    add(QStringLiteral("AddKeyframe"), &addKeyframe);
    add(QStringLiteral("SetupAttributeAddKeyframe"), &setupAttributeAddKeyframe);
    add(QStringLiteral("FcAttrResetAttrValue"), &resetAttributeValues);
}
