// The main window's caption, the parts' colour labels and name colours, and switching the
// current pack between its setup animation and a normal one.

#include "edit/controllers/controller.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/undo/partundo.h"
#include "foundation/platform/appfolders.h"
#include "foundation/time/tickcount.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/clipboard/labelcolor.h"
#include "model/object/atom.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undoobject.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const char* const kProductName = "Brixol Kelvora";

// One part-settings child per part, each changed by edit on a scratch copy.
template <class Edit> void makeChildren(const std::list<KvPart*>& parts, Edit edit,
                                        std::vector<KvUndoObject*>& children)
{
    // scratch starts as a full copy of the part, so the child differs from the part only in what
    // edit touches. It lives for one pass of the loop, so the child must take what it needs from
    // it inside createChangeInfo.
    for (KvPart* part : parts) {
        KvPart scratch;
        scratch = *part;
        edit(scratch);
        children.push_back(KvPartUndo::createChangeInfo(part, &scratch));
    }
}

// Turns an edit of many parts into one undo entry. The derived constructors fill m_children, one
// child per part, and performing or undoing the entry simply runs through them. An empty part list
// gives an entry without children, which does nothing.
class PartListUndo : public KvUndoObject {
public:
    ~PartListUndo() override
    {
        for (KvUndoObject* child : m_children)
            delete child;
    }
    void onPerform() override
    {
        for (KvUndoObject* child : m_children)
            child->perform();
    }
    // Each child restores its own part, so the list order serves both ways.
    void onDeperform() override
    {
        for (KvUndoObject* child : m_children)
            child->deperform();
    }

protected:
    // A copy of the caller's list, but the parts themselves are not owned: the destructor deletes
    // the children only.
    std::list<KvPart*> m_parts;
    std::vector<KvUndoObject*> m_children;
};

class SetPartColorLabelUndo : public PartListUndo {
public:
    SetPartColorLabelUndo(const std::list<KvPart*>& parts, uint32_t value)
    {
        m_parts = parts;
        if (s_enabledDebugLogger_)
            debugLogger()
                .add("parts.size()", static_cast<int32_t>(parts.size()))
                .add("color", value);
        makeChildren(parts, [value](KvPart& p) { p.colorLabel = value; }, m_children);
    }
};

class SetPartNameColorUndo : public PartListUndo {
public:
    SetPartNameColorUndo(const std::list<KvPart*>& parts, KvTColor<unsigned char> colour)
    {
        m_parts = parts;
        if (s_enabledDebugLogger_)
            debugLogger()
                .add("parts.size()", static_cast<int32_t>(parts.size()))
                .add("color", colour.toString());
        makeChildren(parts, [colour](KvPart& p) { p.partNameColor = colour; }, m_children);
    }
};

// Alpha goes into the top byte, then red, green and blue: a=255, r=16, g=32, b=48 gives
// 0xFF102030. Each channel is widened before its shift, because an unsigned char would be promoted
// to a signed int and an alpha of 128 or more would not fit in it after a shift by 24.
uint32_t packedColour(KvTColor<unsigned char> c)
{
    return (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

// The current animation's pack owns the entry; without one there is nothing to record on.
void performOnCurrentPack(KvProject* project, KvUndoObject* undo)
{
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    // Callers hand over a freshly allocated undo object and keep no pointer to it, so it has to be
    // deleted on this path.
    if (!animation || !animation->pack()) {
        delete undo;
        return;
    }
    gModelController.performAction_(animation->pack(), undo);
}

// Returned by reference because ticksNow reads the source through it and setTickSourceHook
// replaces it in place.
KvController::TickSource& tickSource()
{
    static KvController::TickSource source;
    return source;
}

int64_t ticksNow()
{
    const KvController::TickSource& source = tickSource();
    // An empty source means the real clock, so no hook has to be installed for normal use.
    return source ? source() : KvGetTickCount();
}

// The pack's first animation by name whose setup flag is setup.
KvAnimation* firstByName(const KvAnimePack* pack, bool setup)
{
    // Accepting null lets ChangeSetupMode pass the pack of a missing current animation without a
    // test of its own.
    if (!pack)
        return nullptr;
    for (const auto& [name, animation] : pack->animes())
        if (animation && animation->isSetup == setup)
            return animation;
    return nullptr;
}

} // namespace

void KvController::SetMainFormCaption(const std::string& text)
{
    // Every edit comes through here: the texts are built in the storage they had.
    if (&text == &m_caption) {
        // Without the copy, the clear() further down would empty text along with m_caption, as
        // both are the same string. The nested call gets a different address and so takes the
        // normal path.
        const std::string own = text;
        SetMainFormCaption(own);
        return;
    }
    // Nearly always the caption it already has: the title built from it stands too.
    const std::string_view product(kProductName);
    // The 3 stands for the " - " between text and product name. With a text of 3 characters and
    // the product name's 14, the caption must be 3 + 3 + 14 = 20 long and begin with the text; the
    // tail is not compared.
    const bool same = text.empty() ? m_caption == product
                                   : m_caption.size() == text.size() + 3 + product.size() &&
                                         m_caption.compare(0, text.size(), text) == 0;
    if (same) {
        KvGetEditorViewPort().mainWindowSetCaption(m_title);
        return;
    }
    m_caption.clear();
    // Counts rebuilt captions only; a call with the caption already in place has returned above.
    ++m_captionChanges;
    if (!text.empty())
        m_caption.append(text).append(" - ");
    m_caption += kProductName;
    UpdateMainFormCaption();
}

void KvController::UpdateMainFormCaption()
{
    // The same for the whole run; every edit comes through here.
    static const std::string version = KvGetFileVersionString(true);
    // m_caption is empty until a caption has been set, so an update before that still shows the
    // product name.
    if (m_caption.empty())
        m_title.assign(kProductName);
    else
        m_title.assign(m_caption);
    if (!version.empty())
        m_title.append(" ").append(version);
    KvGetEditorViewPort().mainWindowSetCaption(m_title);
}

void KvController::SetPartColorLabel(const std::list<KvPart*>& parts, const std::string& labelName)
{
    if (!m_project)
        return;
    // "None" is stored as 0 without a lookup. Any other name must be known to the lookup, or the
    // call ends before an undo object exists.
    uint32_t value = 0;
    if (labelName != "None") {
        bool found = false;
        value = KvLabelColorValueFromName(labelName, &found);
        if (!found)
            return;
    }
    performOnCurrentPack(m_project, new SetPartColorLabelUndo(parts, value));
}

void KvController::SetPartColorLabel(const std::list<KvPart*>& parts,
                                     KvTColor<unsigned char> colour)
{
    if (!m_project)
        return;
    // A free colour is stored in the same packed field as a named label, so both overloads share
    // one undo class and the later edit replaces the earlier one.
    performOnCurrentPack(m_project, new SetPartColorLabelUndo(parts, packedColour(colour)));
}

void KvController::SetPartNameColor(const std::list<KvPart*>& parts,
                                    KvTColor<unsigned char> colour)
{
    if (!m_project)
        return;
    performOnCurrentPack(m_project, new SetPartNameColorUndo(parts, colour));
}

void KvController::ChangeSetupMode(bool enter)
{
    if (!m_project || m_project->setupmode() == enter)
        return;
    KvAnimation* current = m_project->currentAnimation();
    // Only entering is refused for a sequence; leaving setup mode stays possible whatever
    // animation is current.
    if (enter && current && current->isSequence())
        return;
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Taken as a copy before the mode and the animation change, so that show can put the same
    // selection back afterwards.
    const std::list<KvPart*> selected = views.layoutSelectedParts();
    gModelController.ChangeAnimationSetupmode(enter);

    // The selection is applied after the switch, so it lands on the layout of the animation now
    // shown.
    auto show = [&](KvAnimation* animation) {
        SetCurrentAnimation(animation);
        views.layoutSetPartsSelection(selected);
    };
    KvAnimePack* pack = current ? current->pack() : nullptr;
    if (enter) {
        // Remembers where to return to. Entering while a setup animation is already current stores
        // null, so leaving then falls back to the pack's first normal animation.
        m_normalAnimation = current && !current->isSetup ? current : nullptr;
        if (KvAnimation* setup = firstByName(pack, true))
            show(setup);
    } else {
        // The remembered animation may have been deleted since.
        KvAnimation* remembered =
            m_normalAnimation && KvAtom::isAlive(m_normalAnimation) ? m_normalAnimation : nullptr;
        // The remembered animation is used only if the setup animation being left is its own. If
        // the user has moved to another setup animation meanwhile, the first normal one of that
        // pack is shown; if there is none, the current animation stays.
        if (remembered && !remembered->isSetup && remembered->getMySetupAnimation() == current)
            show(remembered);
        else if (KvAnimation* normal = firstByName(pack, false))
            show(normal);
    }
    gViewController.UpdateSetupMode();
}

void KvController::ToggleSetupMode()
{
    static int64_t lastToggle = 0;
    const int64_t now = ticksNow();
    // Drops a toggle that follows the last accepted one too closely: after one at tick 1000, a
    // call at 1299 is ignored and one at 1300 passes. Ignored calls leave lastToggle alone, so
    // repeated calls cannot extend the wait.
    if (now - lastToggle < 300)
        return;
    lastToggle = now;
    if (m_project)
        ChangeSetupMode(!m_project->setupmode());
}

KvController::TickSource KvController::setTickSourceHook(TickSource source)
{
    // Handing back the old source lets the caller restore it later; passing an empty one returns
    // to the real clock.
    return std::exchange(tickSource(), std::move(source));
}

void KvController::SetPlayRange(int start, int end)
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    views.playbackSetPlayRange(true, start, end);
    // Playback and the time line hold the range separately, so both must be told. The frame
    // control can be null, and then only playback is set.
    if (IModelFrameControl* timeLine = views.frameControl())
        timeLine->setPlayAreaTime(start, end);
}

void KvController::ClearPlayRange()
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    views.playbackSetPlayRange(false, 0, 0);
    if (IModelFrameControl* timeLine = views.frameControl())
        timeLine->clearPlayArea();
}
