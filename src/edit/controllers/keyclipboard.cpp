// Keys of the time line copied to the editor clipboard and pasted back, the previous key
// repeated at a frame, and the curve shapes of a run of keys copied onto other keys.

#include "edit/controllers/keyclipboard.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/pastekeytosetuphandler.h"
#include "edit/undo/animationlistundo.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/platform/os.h"
#include "foundation/values/classhash.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/deformattr.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/curveparamlist.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <typeinfo>

namespace {

// Turns selected keys and curve handles into clipboard objects, and clipboard objects back into
// edits of the current animation. Copying takes the time line's selection, duplicates the keys
// with times counted from the earliest selected frame and hands the result to publish(). Pasting
// reads the first clipboard item if its type matches, then either performs a keyframe undo with it
// or, for curves, walks along a key list and rewrites key after key. A copied key list has two
// shapes: rows, one per part with the row distance between them, or a flat list for attributes of
// the current part. Curve handles travel relative to the segment between a key and the next, so
// they fit segments of another length and slope.
constexpr int kKindCount = static_cast<int>(KvAttributeKind::num);

KvKeyframeUndo::Handler* setupHandler()
{
    // One stateless-looking instance serves every caller; being a function static, the returned
    // pointer stays valid until the program ends and must not be deleted.
    static PasteKeyToSetupHandler handler;
    return &handler;
}

// Only the setup animation gets a handler; null, for the others, selects a paste without one.
KvKeyframeUndo::Handler* handlerFor(const KvAnimation* animation)
{
    return animation && animation->isSetup ? setupHandler() : nullptr;
}

// Points a deform value at the given mesh and leaves keys of other value types, keys without a
// value and null keys alone. The valueType test is what makes the static_cast valid, so it has to
// come first.
void bindDeform(KvKeyframe* key, KvCell* mesh)
{
    if (key && key->value && key->value->valueType == KvValueType::deform)
        static_cast<KvTAttrValue<KvDeformAttr>*>(key->value)->value.setMesh(mesh);
}

// The clipboard takes the object over, and other editors get its bytes.
void publish(KvClipboardObject* object)
{
    // Ownership has already passed to this function, so without a clipboard the object must be
    // deleted here.
    if (!gClipboard) {
        delete object;
        return;
    }
    gClipboard->clear();
    gClipboard->add(object);
    void* buffer = nullptr;
    int length = 0;
    // The buffer is released with std::free, so Encode has to allocate it with malloc or a
    // relative. If encoding fails, the object still stays on this editor's own clipboard.
    if (gClipboard->Encode(buffer, length)) {
        gClipboard->WriteSharedBuffer(buffer, length);
        std::free(buffer);
    }
}

// Compares the hash of the exact type name, so an object of a class derived from T does not count
// as a T.
template <class T> bool clipboardHolds()
{
    return gClipboard && !gClipboard->isEmpty() &&
           gClipboard->type() == KvClassHashFromName(typeid(T).name());
}

// Null covers no clipboard, an empty one and content of another type, so callers need one test.
// The object stays the clipboard's; callers read it and must not delete it.
template <class T> T* clipboardFirst()
{
    if (!clipboardHolds<T>())
        return nullptr;
    const KvClipboard::Items items = gClipboard->get();
    return items.empty() ? nullptr : dynamic_cast<T*>(items.front());
}

// The value of a key as the curve editor draws it; plain numbers without a curve editor.
float curveValue(const KvAttrKeyList* list, const KvKeyframe* key)
{
    float shown = 0;
    if (KvGetEditorViewPort().curveEditorKeyValue(list, key, &shown))
        return shown;
    return KvKeyframeNumber(key);
}

// The types whose start and end handles are copied and pasted; for the others only the
// interpolation type itself travels.
bool usesHandles(KvInterpolationType type)
{
    return type == KvInterpolationType::hermite || type == KvInterpolationType::bezier;
}

// A handle length over a segment length that stays finite when the two keys coincide.
double ratio(float length, float segment)
{
    return segment > 0 ? static_cast<double>(length) / static_cast<double>(segment) : 0.0;
}

// The straight line from a key to the next in curve editor units: dx in frames, dy in shown value,
// angle in radians from the time axis.
struct Segment {
    float dx = 0;
    float dy = 0;
    float length = 0;
    float angle = 0;
};

Segment segmentOf(const KvAttrKeyList* list, const KvKeyframe* key, const KvKeyframe* next)
{
    const float x0 = static_cast<float>(key->time);
    const float y0 = curveValue(list, key);
    // Without a next key the segment ends at the origin: a key at time 10 with value 4 gives dx
    // -10 and dy -4. Callers must therefore cope with a negative dx.
    const float x1 = next ? static_cast<float>(next->time) : 0.0f;
    const float y1 = next ? curveValue(list, next) : 0.0f;
    Segment s;
    s.dx = x1 - x0;
    s.dy = y1 - y0;
    s.length = std::sqrt(s.dx * s.dx + s.dy * s.dy);
    s.angle = std::atan2(s.dy, s.dx);
    return s;
}

// A handle that points the wrong way along time stands upright with its length kept.
void upright(double& time, double& value, bool wrongWhenNegative)
{
    const bool wrong = wrongWhenNegative ? time < 0 : time > 0;
    if (!wrong)
        return;
    const double length = std::sqrt(time * time + value * value);
    time = 0;
    value = value < 0 ? -length : length;
}

// One key position to copy; row is used only for the distance between parts, never as an index.
struct CopyCell {
    KvPart* part;
    int frame;
    int row;
};

// The sorted chart cells with the descendants the fold options take along; rows are time
// line rows as the paste counts them.
std::vector<CopyCell> expandedCells(const KvFrameControlSelection& selection,
                                    const KvCopyKeyframeParams& params)
{
    std::vector<int> rowIndexes;
    const std::vector<KvFrameControlSelection::PartCell>& sorted =
        selection.GetSortedChartParts(&rowIndexes);
    const std::vector<KvPart*>& parts = selection.GetChartParts();
    std::map<KvPart*, int> rowOf;
    // Relies on GetSortedChartParts() having run just before: it fills rowIndexes, which runs
    // parallel to the part list.
    for (size_t i = 0; i < parts.size() && i < rowIndexes.size(); ++i)
        rowOf[parts[i]] = rowIndexes[i];

    std::vector<CopyCell> out;
    // With both fold options off no descendants are added, and the time line's own rows are used
    // unchanged.
    if (!params.copyFoldedKeyframes && !params.copyNotFoldedKeyframes) {
        for (const auto& [part, frame] : sorted)
            out.push_back({part, frame, rowOf[part]});
        return out;
    }
    // visitedRow gives a part one row however many frames it has; present drops a cell reached
    // twice, as when a parent and its child are both selected.
    std::map<KvPart*, int> visitedRow;
    std::set<std::pair<KvPart*, int>> present;
    int running = 0;
    int previousRow = 0;
    auto add = [&](auto& self, KvPart* part, int frame, int step, bool folded) -> void {
        auto [it, fresh] = visitedRow.emplace(part, 0);
        if (fresh) {
            // Only the first visit of a part advances the row count, so later frames of the same
            // part reuse its row.
            running += step;
            it->second = running;
        }
        if (present.emplace(part, frame).second)
            out.push_back({part, frame, it->second});
        // The fold state is that of the selected part the walk began at and holds for its whole
        // subtree; the state of parts further down is not looked at.
        const bool descend =
            folded ? params.copyFoldedKeyframes : params.copyNotFoldedKeyframes;
        if (!descend)
            return;
        for (KvPart* child = static_cast<KvPart*>(part->firstChild()); child;
             child = static_cast<KvPart*>(child->nextSibling()))
            self(self, child, frame, 1, folded);
    };
    for (const auto& [part, frame] : sorted) {
        const int row = rowOf[part];
        // Descendants push later parts down. With selected parts on rows 2 and 5, the first folded
        // with two children and copyFoldedKeyframes set, the rows become 2, 3, 4 and then 4 + 3 =
        // 7.
        const int step = out.empty() ? row : row - previousRow;
        previousRow = row;
        add(add, part, frame, step, !part->expandChildren);
    }
    return out;
}

} // namespace

// Takes the three copy options as they are at construction; a later change of the settings does
// not reach an existing object.
KvCopyKeyframeParams::KvCopyKeyframeParams()
{
    const KvFrameControlViewSettings& view = KvOption::getInstance()->frameControlViewSettings;
    copyNotFoldedKeyframes = view.copyNotFoldedKeyframes;
    copyFoldedKeyframes = view.copyFoldedKeyframes;
    copyUnkeyedFrames = view.copyUnkeyedFrames;
}

// Appends exactly one entry on every path. Where there is nothing to copy, the entry has a null
// key but still carries its kind and offset, so the paste can tell an empty cell from one that was
// not copied.
void addKeyframeAndTime_(std::vector<KvKeyframeAndTime>& row, const KvPartAnime* partAnime,
                         int frame, KvAttributeKind kind, int baseFrame, bool copyUnkeyed)
{
    const int offset = frame - baseFrame;
    if (kind == KvAttributeKind::invalid) {
        row.emplace_back(kind, nullptr, offset);
        return;
    }
    KvAttrKeyList* list = partAnime->keyframes(kind);
    if (!list) {
        row.emplace_back(kind, nullptr, offset);
        return;
    }
    KvKeyframe* copy = nullptr;
    if (const KvKeyframe* key = list->equalKey(frame)) {
        copy = key->duplicate();
        // The shape of the curve arriving at this key is stored in the end handle of the key to
        // its left. That key may not be part of the copy, so its end handle is carried along in
        // this one.
        if (const KvKeyframe* left = list->leftKey(frame)) {
            copy->curve.hasPrevEndHandle = true;
            copy->curve.prevEndTime = left->curve.endTime;
            copy->curve.prevEndValue = left->curve.endValue;
        }
    } else if (copyUnkeyed) {
        // A frame without a key gets one made by the list for that frame, and only when the
        // unkeyed option is set.
        copy = list->createKey(kind, frame);
    }
    if (!copy) {
        row.emplace_back(kind, nullptr, offset);
        return;
    }
    // Times are relative from here on: with a base of 10, a key at frame 14 is stored at 4.
    copy->time = offset;
    if (kind == KvAttributeKind::DEFM) {
        KvAnimation* animation = partAnime->animation();
        // The copy is tied to the setup mesh of the part instead of whatever mesh the source value
        // referred to.
        bindDeform(copy, animation ? animation->getSetupMesh(partAnime->part(), 0) : nullptr);
    }
    row.emplace_back(kind, copy, offset);
}

void KvModelController::CopyKeyframe(const KvCopyKeyframeParams* given)
{
    KvProject* project = getProject_();
    KvPart* current = project ? project->currentPart() : nullptr;
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!current || !animation)
        return;
    const KvCopyKeyframeParams defaults;
    const KvCopyKeyframeParams& params = given ? *given : defaults;
    const int currentFrame = gController.getTime_();

    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    // A selection container may be absent or present but empty, so both have to be tested before
    // it counts as having cells.
    const bool partCells = selection.chartPartSelection && !selection.chartPartSelection->empty();
    const bool attrCells = selection.chartAttrSelection && !selection.chartAttrSelection->empty();
    if (!partCells && !attrCells) {
        const bool chartFocused = KvGetEditorViewPort().timeLineIsChartFocused();
        // With no cells selected, the current frame stands in. A chart container that is present
        // but empty counts as the chart being in use and goes before the tree's attribute and part
        // rows.
        if (chartFocused || selection.chartAttrSelection || selection.chartPartSelection) {
            const int active = KvGetEditorViewPort().timeLineActiveAttribute();
            if (active != -1) {
                if (!animation->anime(current))
                    return;
                selection.AddAttrSelection(project->currentAttribute(), currentFrame);
            } else {
                selection.AddPartSelection(current, currentFrame);
            }
        } else if (selection.treeAttrSelection && !selection.treeAttrSelection->empty()) {
            for (KvAttributeKind kind : *selection.treeAttrSelection)
                selection.AddAttrSelection(kind, currentFrame);
        } else if (selection.treePartSelection && !selection.treePartSelection->empty()) {
            for (KvPart* part : *selection.treePartSelection)
                selection.AddPartSelection(part, currentFrame);
        }
    }
    // Reached without cells when no fallback applied; returning here leaves the clipboard's former
    // content in place.
    if (selection.timeLength <= 0)
        return;
    const int base = selection.minTime;
    auto list = std::make_unique<KvKeyframeAndTimeList>();
    list->frameLength = selection.timeLength;

    // Evaluated again, since the fallback above may have added part cells that partCells does not
    // know of.
    const bool partMode = selection.chartPartSelection && !selection.chartPartSelection->empty();
    std::vector<std::pair<KvPart*, int>> copiedCells;
    if (partMode) {
        // An empty attribute list means copy nothing, while a null one means every kind the part
        // has a key list for.
        if (params.filterAttributes && params.attributes && params.attributes->empty())
            return;
        const std::set<KvAttributeKind> listed =
            params.attributes ? std::set<KvAttributeKind>(params.attributes->begin(),
                                                          params.attributes->end())
                              : std::set<KvAttributeKind>{};
        std::map<KvPart*, size_t> rowOfPart;
        int previousRow = 0;
        for (const CopyCell& cell : expandedCells(selection, params)) {
            // The row count is the index a new part will get; a part already seen keeps its first
            // index, so its further frames join the same row.
            auto [at, fresh] = rowOfPart.emplace(cell.part, list->rows.size());
            if (fresh) {
                // Rows are stored as distances: parts on rows 2, 3 and 5 give the steps 0, 1 and
                // 2.
                list->rowSteps.push_back(list->rows.empty() ? 0 : cell.row - previousRow);
                previousRow = cell.row;
                list->rows.emplace_back();
            }
            std::vector<KvKeyframeAndTime>& row = list->rows[at->second];
            // Collected with the descendants included, so that a cut removes what was copied and
            // not just the cells selected.
            copiedCells.emplace_back(cell.part, cell.frame);
            const KvPartAnime* partAnime = animation->anime(cell.part);
            if (!partAnime) {
                // A part without animation still takes its place, or the parts after it would be
                // pasted onto the wrong rows.
                row.emplace_back(KvAttributeKind::invalid, nullptr, cell.frame - base);
                continue;
            }
            if (!params.filterAttributes) {
                // Without a filter each kind gets an entry, null ones included, whereas the
                // filtered branch below visits only kinds with a key list.
                for (int k = 0; k < kKindCount; ++k)
                    addKeyframeAndTime_(row, partAnime, cell.frame, static_cast<KvAttributeKind>(k),
                                        base, params.copyUnkeyedFrames);
                continue;
            }
            for (const auto& [kind, keys] : partAnime->attrKeyListDic())
                if (!params.attributes || listed.count(kind))
                    addKeyframeAndTime_(row, partAnime, cell.frame, kind, base,
                                        params.copyUnkeyedFrames);
        }
    } else {
        const KvPartAnime* partAnime = animation->anime(current);
        if (!partAnime || !selection.chartAttrSelection)
            return;
        for (const auto& [kind, frame] : *selection.chartAttrSelection)
            addKeyframeAndTime_(list->keys, partAnime, frame, kind, base,
                                params.copyUnkeyedFrames);
    }
    publish(list.release());

    // The clipboard holds duplicates by now, so removing the originals cannot touch them.
    if (!params.cut)
        return;
    if (partMode)
        RemoveKeyframesInSelection(&copiedCells);
    else
        KvPerformOnAnimePack(animation,
                             KvKeyframeUndo::removeKeyframesInSelectionUndo(selection, nullptr));
}

void KvModelController::PasteKeyframe(bool insert, KvPart* part, int frame)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    // Frame -1 stands for the current time, as a null part stands for the current part.
    if (frame == -1)
        frame = gController.getTime_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!part || !animation)
        return;
    const KvKeyframeAndTimeList* list = clipboardFirst<KvKeyframeAndTimeList>();
    if (!list) {
        KvBeep();
        return;
    }
    KvKeyframeUndo::Handler* handler = handlerFor(animation);
    if (!insert) {
        KvPerformOnAnimePack(animation,
                             KvKeyframeUndo::pasteKeyframeUndo(*list, false, part, frame, handler));
        return;
    }
    // The paste with its frames and the moved range are two steps of their own.
    const int length = list->frameLength;
    KvPerformOnAnimePack(animation,
                         KvKeyframeUndo::pasteKeyframeUndo(*list, true, part, frame, handler));
    if (!KvOption::getInstance()->frameControlViewSettings.totalFrameLinkEndFrame)
        return;
    const int start = animation->settings.startFrame;
    const int end = animation->settings.endFrame;
    // With a play range of 10 to 50 and 5 frames inserted, frame 5 gives 15 to 55, frame 20 gives
    // 10 to 55 and frame 60 leaves 10 to 50. An insertion exactly at the start or end frame
    // lengthens the range.
    const int newStart = frame < start ? start + length : start;
    const int newEnd = frame > end ? end : end + length;
    KvPerformOnAnimePack(animation,
                         KvAnimationUndo::changeAnimeStartEndFrameUndo(animation, newStart, newEnd));
}

// Builds the same kind of list as a copy, one frame long, and pastes it directly, so the clipboard
// keeps its content. If neither the argument nor the project names an attribute, all kinds are
// repeated.
void KvModelController::DuplicatePreviousKeyframe(int frame, KvAttributeKind kind, KvPart* part)
{
    KvProject* project = getProject_();
    if (!part)
        part = project ? project->currentPart() : nullptr;
    if (kind == KvAttributeKind::invalid && project)
        kind = project->currentAttribute();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    const KvPartAnime* partAnime = animation && part ? animation->anime(part) : nullptr;
    if (!part || frame == 0 || !partAnime)
        return;
    KvKeyframeAndTimeList list;
    list.frameLength = 1;
    KvCell* mesh = animation->getSetupMesh(part, 0);
    auto copyOf = [mesh](const KvKeyframe* key) {
        KvKeyframe* copy = key->duplicate();
        copy->time = 0;
        bindDeform(copy, mesh);
        return copy;
    };
    if (kind == KvAttributeKind::invalid) {
        // Searching from frame - 1 keeps a key already at the target frame from being its own
        // source. One source frame serves all kinds; those without a key exactly there get a null
        // entry.
        const int source = partAnime->leftEqualKey(frame - 1);
        if (source < 0)
            return;
        list.rows.emplace_back();
        list.rowSteps.push_back(0);
        for (int k = 0; k < kKindCount; ++k) {
            const auto each = static_cast<KvAttributeKind>(k);
            const KvKeyframe* key = partAnime->keyframe(each, source);
            list.rows.back().emplace_back(each, key ? copyOf(key) : nullptr, 0);
        }
    } else {
        const KvAttrKeyList* keys = partAnime->keyframes(kind);
        const KvKeyframe* key = keys ? keys->leftEqualKey(frame - 1) : nullptr;
        if (!key)
            return;
        list.keys.emplace_back(kind, copyOf(key), 0);
    }
    KvPerformOnAnimePack(animation, KvKeyframeUndo::pasteKeyframeUndo(list, false, part, frame,
                                                                      handlerFor(animation)));
}

// The two vectors run in parallel: nextKeys[i] ends the segment that keys[i] starts, and may be
// null. Surplus next keys are ignored, while too few of them cancel the copy.
void KvModelController::CopyCurveParam(std::vector<KvKeyframe*> keys,
                                       std::vector<KvKeyframe*> nextKeys)
{
    KvProject* project = getProject_();
    if (keys.empty() || !project || !project->currentAnimation() || !project->currentPart())
        return;
    if (nextKeys.size() < keys.size())
        return;
    const KvAttrKeyList* list = KvGetEditorViewPort().curveEditorKeyList();
    auto params = std::make_unique<KvCurveParamList>(static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        const KvKeyframe* key = keys[i];
        KvCurveParamList::Record& r = params->records[i];
        r.ipType = key->ipType;
        if (!usesHandles(key->ipType))
            continue;
        const Segment s = segmentOf(list, key, nextKeys[i]);
        const KvCurve& c = key->curve;
        const float startLength = std::sqrt(c.startTime * c.startTime + c.startValue * c.startValue);
        const float startAngle = std::atan2(c.startValue, c.startTime);
        const float endLength = std::sqrt(c.endTime * c.endTime + c.endValue * c.endValue);
        const float endAngle = std::atan2(c.endValue, c.endTime);
        // Lengths become fractions and angles become offsets from the segment. For a segment of
        // (30, 40), length 50, a start handle of (3, 4) is stored as length 0.1 and angle 0;
        // pasted on a segment of (60, 0) it becomes (6, 0).
        r.startLength = ratio(startLength, s.length);
        r.startAngle = static_cast<double>(startAngle) - static_cast<double>(s.angle);
        r.endLength = ratio(endLength, s.length);
        r.endAngle = static_cast<double>(endAngle) - static_cast<double>(s.angle);
    }
    publish(params.release());
}

void KvModelController::PasteCurveParam(KvAttributeKind kind, const KvAttrKeyList* list, int frame,
                                        bool flip, int first, int count)
{
    KvProject* project = getProject_();
    if (!list || !project || !project->currentAnimation() || !project->currentPart())
        return;
    if (!clipboardHolds<KvCurveParamList>()) {
        KvBeep();
        return;
    }
    const KvCurveParamList* params = clipboardFirst<KvCurveParamList>();
    if (!params || params->count < 1)
        return;
    // Opened only after the checks that can return, and alive to the end of the function, so all
    // key changes below fall inside it.
    KvUndoGroupScope group;
    if (count < 0)
        count = params->count;
    if (first < 1)
        first = 0;
    int f = frame;
    for (int i = first; i < first + count; ++i) {
        // Records repeat when more keys are asked for than were copied: with 3 records, first 2
        // and count 4, the records used are 2, 0, 1, 2.
        const KvCurveParamList::Record& e = params->records[i % params->count];
        const KvKeyframe* key = list->equalKey(f);
        // The frame does not advance here, so without a key at the starting frame nothing is
        // pasted.
        if (!key)
            continue;
        const std::unique_ptr<KvKeyframe> copy(key->duplicate());
        copy->ipType = e.ipType;
        const KvKeyframe* next = list->rightKey(f);
        if (usesHandles(copy->ipType)) {
            const Segment s = segmentOf(list, key, next);
            // Flipping negates the offsets from the segment, which mirrors the handles across its
            // line and not across the time axis.
            const double sign = flip ? -1.0 : 1.0;
            const double a = s.angle;
            const double startAngle = a + sign * e.startAngle;
            const double endAngle = a + sign * e.endAngle;
            // No handle may be longer than the segment is wide in time; this limit also wins over
            // the 0.001 minimum. With dx 30 and length 50, a fraction of 0.8 asks for 40 and gets
            // 30. The absolute value is needed because dx can be negative without a next key.
            const double reach = std::fabs(static_cast<double>(s.dx));
            const double startLength = std::min(reach, std::max(0.001, s.length * e.startLength));
            const double endLength = std::min(reach, std::max(0.001, s.length * e.endLength));
            double st = std::cos(startAngle) * startLength;
            double sv = std::sin(startAngle) * startLength;
            double et = std::cos(endAngle) * endLength;
            double ev = std::sin(endAngle) * endLength;
            // Another slope can swing a handle past the vertical, so the start handle is kept from
            // pointing back in time and the end handle from pointing forward.
            upright(st, sv, true);
            upright(et, ev, false);
            copy->curve.startTime = static_cast<float>(st);
            copy->curve.startValue = static_cast<float>(sv);
            copy->curve.endTime = static_cast<float>(et);
            copy->curve.endValue = static_cast<float>(ev);
            copy->curve.syncStartEnd = false;
        }
        ChangeKeyframe(f, kind, *copy);
        if (!next)
            break;
        const std::unique_ptr<KvKeyframe> nextCopy(next->duplicate());
        // The following key is written back with syncStartEnd off whatever the interpolation type,
        // even when it lies beyond the last key to receive a record.
        nextCopy->curve.syncStartEnd = false;
        const int nextFrame = next->time;
        ChangeKeyframe(nextFrame, kind, *nextCopy);
        // The walk continues by frame and looks the key up again in the next round, instead of
        // holding a key pointer across ChangeKeyframe.
        f = nextFrame;
    }
}

// Gives 0 when the clipboard holds anything other than curve shapes, so it also tells whether
// there is something for PasteCurveParam to use.
int KvModelController::GetCurveParamCount()
{
    const KvCurveParamList* params = clipboardFirst<KvCurveParamList>();
    return params ? params->count : 0;
}
