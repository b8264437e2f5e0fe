/*
 * Flattens the current animation's part tree into rows, and passes playback, time and selection
 * requests to the animation controller or the panel. updateModel builds the full list first, then
 * filters it into the open list, on which the current item index counts. Rows point at parts and
 * key lists they do not own, and the fold, lock and show flags live in the parts. A changed fold
 * flag therefore shows in the lists after the next updateModel. Without a panel or controller,
 * requests do nothing and queries return a fallback.
 */
#include "views/timeline/modelframecontrolkv6.h"

#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/kvitem.h"
#include "views/timeline/modelframecontrolholder.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <algorithm>

namespace {

KvAnimation* currentAnimation()
{
    const KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// Null as soon as one link is absent: project, current animation, its pack or the pack's model.
// Callers test the result before using it.
KvModel* currentModel()
{
    KvAnimation* animation = currentAnimation();
    return animation && animation->pack() ? animation->pack()->model() : nullptr;
}

// Every ancestor from the parent up to, not including, the root shows its children.
bool chainOpen(const KvPart* part, const KvPart* root)
{
    // The root counts as open whatever its own flag says, and the walk below stops before reaching
    // it, so a direct child of the root is open too. With a null root the walk runs to the topmost
    // ancestor and tests that one as well.
    if (part == root)
        return true;
    for (const KvPart* p = part->parentPart(); p && p != root; p = p->parentPart())
        if (!p->expandChildren)
            return false;
    return true;
}

// Callers load the pointer once into a local and test that, so the check and the call use the same
// value.
KvAnimeController* animeController()
{
    return gAnimeController.load();
}

} // namespace

int ModelFrameControlKV6::frameLength()
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel ? panel->GetFrameCount() : 0;
}

int ModelFrameControlKV6::maxItemNum()
{
    KvModel* model = currentModel();
    return model ? model->partsCount() : 0;
}

int ModelFrameControlKV6::nowItemNum()
{
    return static_cast<int>(openItems.size());
}

// The flags are written to the part, so the part's row, its attribute lines and the copies in both
// lists read the same value.
void ModelFrameControlKV6::setShowFlag(MFCItem* item, bool value)
{
    item->part->show = value;
}

void ModelFrameControlKV6::setLockFlag(MFCItem* item, bool value)
{
    item->part->locked = value;
}

void ModelFrameControlKV6::setExpandFlag(MFCItem* item, bool value)
{
    item->part->expandChildren = value;
}

void ModelFrameControlKV6::setSubExpandFlag(MFCItem* item, bool value)
{
    item->part->expandAttribute = value;
}

bool ModelFrameControlKV6::getShowFlag(MFCItem* item)
{
    return item->part->show;
}

bool ModelFrameControlKV6::getLockFlag(MFCItem* item)
{
    return item->part->locked;
}

bool ModelFrameControlKV6::getExpandFlag(MFCItem* item)
{
    return item->part->expandChildren;
}

bool ModelFrameControlKV6::getSubExpandFlag(MFCItem* item)
{
    return item->part->expandAttribute;
}

bool ModelFrameControlKV6::existChildTree(MFCItem* item)
{
    return item->part->firstChild() != nullptr;
}

void ModelFrameControlKV6::updateModel()
{
    // The order matters: the open list is filtered from the full one.
    makeFullTreeList();
    makeOpenTreeList();
}

void ModelFrameControlKV6::makeFullTreeList()
{
    KvModel* model = gController.getProject() ? currentModel() : nullptr;
    if (!model)
        return;
    fullItems.clear();
    makeFullTreeListSub(model->rootPart(), 0);
    // Numbers start at 1 and count attribute lines as well as parts, following the order of the
    // full list.
    int number = 1;
    for (MFCItem& item : fullItems)
        item.number = number++;
}

// Depth first: a part, then its attribute lines, then its children. A null part ends the
// recursion, so a part without children needs no test.
void ModelFrameControlKV6::makeFullTreeListSub(KvPart* part, int depth)
{
    // Siblings in a loop, children by recursion: the same order, with a stack only as deep
    // as the tree.
    const KvModel* model = currentModel();
    const KvPart* root = model ? model->rootPart() : nullptr;
    for (; part; part = static_cast<KvPart*>(part->nextSibling())) {
        MFCItem row;
        row.name = QString::fromStdString(part->name());
        row.kind = 0;
        row.depth = depth;
        row.part = part;
        fullItems.push_back(row);
        // Lines are made just for a part whose ancestors are all open; makeOpenTreeList relies on
        // this. They sit three levels deeper than their part: a part at depth 2 has lines at 5 and
        // children at 3.
        if (part->expandAttribute && chainOpen(part, root))
            makeAttributeList(part, depth + 3);
        makeFullTreeListSub(static_cast<KvPart*>(part->firstChild()), depth + 1);
    }
}

void ModelFrameControlKV6::makeAttributeList(KvPart* part, int depth)
{
    KvAnimation* animation = currentAnimation();
    if (!animation)
        return;
    // A setup animation leaves this null, so its lines carry no ordinary key list, and keys can
    // come from the setup side alone.
    KvPartAnime* anime = animation->isSetup ? nullptr : animation->anime(part);
    KvAnimation* setupAnimation = animation->getMySetupAnimation();
    KvPartAnime* setup = setupAnimation ? setupAnimation->anime(part) : nullptr;
    std::vector<KvAttributeKind> kinds;
    for (const KvPartAnime* a : {anime, setup})
        if (a)
            for (const auto& [kind, list] : a->attrKeyListDic())
                if (list)
                    kinds.push_back(kind);
    // An attribute may have keys in both places but gets one line. Sorting comes first because
    // unique drops just neighbouring duplicates: kinds 2, 5 from the animation and 5, 7 from the
    // setup become 2, 5, 7.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (KvAttributeKind kind : kinds) {
        MFCItem line;
        line.name = QString::fromStdString(KvToString(kind));
        line.kind = 1;
        line.depth = depth;
        line.part = part;
        // Either list may be null when the kind comes from the other side; getKeyFrameList tests
        // both.
        line.keyList = anime ? anime->keyframes(kind) : nullptr;
        line.setupKeyList = setup ? setup->keyframes(kind) : nullptr;
        fullItems.push_back(line);
    }
}

void ModelFrameControlKV6::makeOpenTreeList()
{
    openItems.clear();
    const KvModel* model = currentModel();
    const KvPart* root = model ? model->rootPart() : nullptr;
    const std::vector<MFCItem> items = fullItems;
    for (const MFCItem& item : items) {
        // Attribute lines pass without a test, since they were created under open ancestors only.
        // Part rows are tested here because the full list also holds those under folded parents.
        if (item.kind == 1 || (item.kind == 0 && chainOpen(item.part, root)))
            openItems.push_back(item);
    }
}

// A part row gets one mark per frame on which at least one of its attributes has a key; an
// attribute line gets the marks of its own list. An empty result means no keys or no animation for
// the part.
std::vector<FCKeyFrame> ModelFrameControlKV6::getKeyFrameList(MFCItem* item)
{
    std::vector<FCKeyFrame> marks;
    if (item->kind == 0) {
        KvAnimation* animation = currentAnimation();
        const KvPartAnime* anime = animation ? animation->anime(item->part) : nullptr;
        if (!anime)
            return marks;
        std::vector<int> frames;
        for (const auto& [kind, list] : anime->attrKeyListDic())
            if (list)
                for (const auto& [frame, key] : list->keyframeDic())
                    frames.push_back(frame);
        // Several attributes can share a frame, so the frames are merged: keys at 0, 10 and at 10,
        // 25 give marks at 0, 10, 25.
        std::sort(frames.begin(), frames.end());
        frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
        marks.reserve(frames.size());
        for (int frame : frames)
            marks.emplace_back(frame);
    } else if (item->kind == 1) {
        if (item->keyList)
            for (const auto& [frame, key] : item->keyList->keyframeDic())
                marks.emplace_back(frame);
        // The setup list adds a single mark at frame -1, whatever it contains. It comes last, so
        // keys at 0 and 10 give 0, 10, -1, and the result is not in ascending order.
        if (item->setupKeyList)
            marks.emplace_back(-1);
    }
    return marks;
}

void ModelFrameControlKV6::setCurrentTime(int frame)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->SetChartCurrentTime(frame, true, true);
}

int ModelFrameControlKV6::getCurrentTime() const
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel ? panel->GetChartCurrentTime() : 0;
}

void ModelFrameControlKV6::setPlayAreaTime(int start, int end)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->SetPlayArea(start, end);
}

void ModelFrameControlKV6::clearPlayArea()
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->ClearPlayArea();
}

bool ModelFrameControlKV6::isPlay()
{
    KvAnimeController* c = animeController();
    return c && c->isPlaying();
}

void ModelFrameControlKV6::play()
{
    if (KvAnimeController* c = animeController())
        c->play();
}

void ModelFrameControlKV6::stop()
{
    if (KvAnimeController* c = animeController())
        c->stop();
}

void ModelFrameControlKV6::step(float frames)
{
    if (KvAnimeController* c = animeController())
        c->step(frames);
}

void ModelFrameControlKV6::gotoTop()
{
    if (KvAnimeController* c = animeController())
        c->gotoTop();
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->Invoke_TimeUpdate();
}

void ModelFrameControlKV6::gotoBottom()
{
    if (KvAnimeController* c = animeController())
        c->gotoBottom();
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->Invoke_TimeUpdate();
}

// Unlike the holder's Rebuild, this does not ask the panel to refresh its content afterwards. An
// object that is not an animation is passed on as null.
void ModelFrameControlKV6::Rebuld(KvObject* object)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->Rebuild(dynamic_cast<KvAnimation*>(object));
}

void ModelFrameControlKV6::getVisibleItems(std::list<KvAtom*>& out)
{
    out.clear();
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        for (KvPart* part : panel->GetVisibleParts())
            out.push_back(part);
}

// The result runs parallel to the input: rows[i] belongs to parts[i], with repeated parts kept.
// Without a panel each entry is -1.
void ModelFrameControlKV6::visibleRowsOf(const std::vector<KvPart*>& parts, std::vector<int>& rows)
{
    // Each row written once: a fill first would call the library for every edit's one part.
    rows.clear();
    IFrameControlPanel* panel = KvFrameControlPanel();
    for (KvPart* part : parts)
        rows.push_back(panel ? panel->VisibleRowOf(part) : -1);
}

void ModelFrameControlKV6::notificationSelectItem()
{
    // The index may be -1 after SetActiveItem, or past the end once a rebuild has shortened the
    // open list, so both bounds are checked before the cast and the access.
    const int index = getCurrentItemIndex();
    if (index < 0 || static_cast<size_t>(index) >= openItems.size())
        return;
    if (KvPart* part = openItems[static_cast<size_t>(index)].part)
        gController.SetCurrentPart(part, -1, false);
}

void ModelFrameControlKV6::SetActiveItem(bool only, KvAtom* atom, std::string tag)
{
    // Starts as invalid, so a tag that sets no kind selects the part without an attribute.
    KvAttributeKind kind = KvAttributeKind::invalid;
    KvFromString(&kind, tag);
    KvPart* part = dynamic_cast<KvPart*>(atom);
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->SetActivePart(only, part, kind);
    // The panel has already been told; this branch just drops the current index, which makes
    // notificationSelectItem do nothing.
    if (only) {
        setCurrentItemIndex(-1);
        return;
    }
    int count = 0;
    for (const MFCItem& item : openItems) {
        // The part's row precedes its attribute lines, so the first match is the part itself, even
        // when the tag names an attribute. A part missing from the open list leaves the index as
        // it was.
        if (item.part == part) {
            setCurrentItemIndex(count);
            return;
        }
        ++count;
    }
}

bool ModelFrameControlKV6::SetFrameControlSelection(const KvFrameControlSelection& selection)
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel ? panel->SetFrameControlSelection(selection) : true;
}

// Without a panel this returns true and leaves the selection untouched, so true alone does not
// mean it was filled in.
bool ModelFrameControlKV6::GetFrameControlSelection(KvFrameControlSelection& selection)
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel ? panel->GetFrameControlSelection(selection) : true;
}

// Selection is read from the panel's row, not from the lists here; a part without a row counts as
// not selected.
bool ModelFrameControlKV6::isSelectedItem(KvAtom* atom)
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    const TKVItem* row = panel ? panel->ItemFromPart(dynamic_cast<KvPart*>(atom)) : nullptr;
    return row && row->selected;
}

void ModelFrameControlKV6::SetChartCurrentTimeSync(int frame)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->SetChartCurrentTimeSync(frame);
}

void ModelFrameControlKV6::BeginChartTimeSync()
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->BeginChartTimeSync();
}

void ModelFrameControlKV6::EndChartTimeSync(bool flag, int frame)
{
    if (IFrameControlPanel* panel = KvFrameControlPanel())
        panel->EndChartTimeSync(flag, frame);
}

// Returns the part's own row, which comes before its attribute lines. The pointer leads into the
// full list and is good only until that list is next rebuilt.
MFCItem* ModelFrameControlKV6::ItemFromPart(const KvPart* part)
{
    for (MFCItem& item : fullItems)
        if (item.part == part)
            return &item;
    return nullptr;
}

KvPart* ModelFrameControlKV6::getActivePart()
{
    IFrameControlPanel* panel = KvFrameControlPanel();
    return panel ? panel->GetActivePart() : nullptr;
}

// Opens the direct parent alone; a folded ancestor higher up still keeps the part out of the open
// list.
void ModelFrameControlKV6::openMyTree(KvAtom* atom)
{
    KvPart* part = dynamic_cast<KvPart*>(atom);
    if (KvPart* parent = part ? part->parentPart() : nullptr)
        parent->expandChildren = true;
}
