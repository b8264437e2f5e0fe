// Selected runs of keys played backwards: values travel with their keys to the mirrored
// frames, and every segment's curve is reversed. The deform reset keys a zero deformation.

#include "edit/controllers/keyflip.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/partanimeundo.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/deformattr.h"
#include "model/attr/value/effectattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/signalattr.h"
#include "model/attr/value/texchangeattr.h"
#include "model/attr/value/useranime.h"
#include "model/attr/value/vertexanime.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"

#include <cmath>
#include <memory>

namespace {

// Mirrors runs of keys in time and puts zero deform keys on selected meshes. The selection is cut
// into regions of one part, one kind and an inclusive frame range, and each region is flipped on
// its own. A flip first keys both ends, then records values and reversed curves, removes the old
// keys, sets the values at the mirrored frames and last writes the curves. That order matters,
// because the records are the only copy once the keys are gone. Values are written through the
// model controller's attribute change, while curves go through a key undo, and
// FlipKeyframeSelected wraps it all in one undo group.
template <class T> const T& held(const KvAttrValue& value)
{
    return static_cast<const KvTAttrValue<T>&>(value).value;
}

// The part animation the player shows for the part; the current animation's while nothing
// is played.
KvPartAnime* shownPartAnime(KvPart* part)
{
    // While the player has a state, that state alone decides: a part it does not know gives null,
    // with no fallback to the project's current animation.
    KvAnimeController* controller = gAnimeController.load();
    KvAnimeState* state = controller ? controller->animeState() : nullptr;
    if (state) {
        KvPartState* ps = state->partState(part);
        return ps ? ps->getPartAnime() : nullptr;
    }
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    return animation ? animation->anime(part) : nullptr;
}

// The gate for the whole reversal. A type let through here needs a case both in
// CreateKeyframeValue and in the switch of setKeyframeIn, or its keys would be removed and not
// made again.
bool flippable(KvValueType type)
{
    return type != KvValueType::audio && type != KvValueType::texchange &&
           type != KvValueType::invalid && type != KvValueType::num;
}

// T has to be the type that the value's valueType names, since held casts without a check. The
// true asks for a key to be added at the frame.
template <class T>
void change(KvAttributeKind kind, const KvAttrValue& v, KvPart* part, int frame,
            KvAnimation* animation)
{
    gModelController.ChangeAttribute(kind, held<T>(v), true, part, frame, nullptr, animation);
}

// One key of the record: the curve of the segment that ends at the key, reversed.
struct FlipRecord {
    // The frame before the flip; the mirrored one is worked out from the region when the key is
    // set.
    int frame = 0;
    KvInterpolationType ipType = KvInterpolationType::none;
    KvCurve curve;
    // Owned copy of the key's value, needed because the key itself is removed before the value is
    // set again.
    std::unique_ptr<KvAttrValue> value;
};

// Joins neighbouring cells into runs in one pass. It relies on the set's order: cells with the
// same first lie together and their second ascends. Cells (p,3), (p,4), (p,5), (p,9) give
// append(p, 3, 5) and append(p, 9, 9).
template <class Cell, class Append>
void cutIntoRuns(const std::set<Cell>& cells, Append append)
{
    // Tells whether first and last hold a real cell yet, so that an empty set appends nothing.
    bool open = false;
    Cell first{};
    Cell last{};
    for (const Cell& cell : cells) {
        if (open && cell.first == last.first && cell.second == last.second + 1) {
            last = cell;
            continue;
        }
        // A gap in the frames or a change of part or kind ends the run before the new one starts.
        if (open)
            append(first.first, first.second, last.second);
        first = last = cell;
        open = true;
    }
    // The loop closes a run only on meeting the next one, so the last run is closed here.
    if (open)
        append(first.first, first.second, last.second);
}

} // namespace

// Adds to out without clearing it, so both selections can be gathered into one vector. The lock is
// tested per run, because the cells can belong to several parts.
void SetFlipRegionFromSelectedChartPart(std::vector<FlipRegion>& out,
                                        const std::set<KvFrameControlSelection::PartCell>* cells)
{
    if (!cells)
        return;
    cutIntoRuns(*cells, [&out](KvPart* part, int start, int end) {
        if (part->locked)
            return;
        const KvPartAnime* partAnime = shownPartAnime(part);
        if (!partAnime)
            return;
        for (const auto& [kind, list] : partAnime->attrKeyListDic())
            out.push_back({part, kind, start, end});
    });
}

void SetFlipRegionFromSelectedChartAttr(std::vector<FlipRegion>& out,
                                        const std::set<KvFrameControlSelection::AttrCell>* cells)
{
    KvProject* project = gController.getProject();
    KvPart* part = project ? project->currentPart() : nullptr;
    if (!cells || !part || part->locked)
        return;
    // The kind is not checked for keys here; FlipKeyframeFlipRegion returns early for a region
    // without a key list.
    cutIntoRuns(*cells, [&out, part](KvAttributeKind kind, int start, int end) {
        out.push_back({part, kind, start, end});
    });
}

namespace {

// The key through the attribute change of the animation.
void setKeyframeIn(KvAnimation* animation, KvValueType type, const KvAttrKeyList* list,
                   KvAttributeKind kind, KvPart* part, int frame, const KvAttrValue* value)
{
    if (!flippable(type))
        return;
    // Declared outside the if so that the sampled value outlives it; value points into it until
    // the switch is done.
    std::unique_ptr<KvAttrValue> shown;
    if (!value) {
        shown.reset(CreateKeyframeValue(type));
        GetKeyframe(type, list, kind, part, frame, shown.get());
        value = shown.get();
    }
    // From here value must hold exactly this type, as each case casts it unchecked.
    switch (type) {
    case KvValueType::boolean: change<bool>(kind, *value, part, frame, animation); break;
    case KvValueType::integer: change<int32_t>(kind, *value, part, frame, animation); break;
    case KvValueType::decimal: change<float>(kind, *value, part, frame, animation); break;
    case KvValueType::cell: change<KvCellAnime>(kind, *value, part, frame, animation); break;
    case KvValueType::partsColor: change<KvPartsColorAnime>(kind, *value, part, frame, animation); break;
    case KvValueType::color: change<KvColorAnime>(kind, *value, part, frame, animation); break;
    case KvValueType::shader: change<KvShaderAnime>(kind, *value, part, frame, animation); break;
    case KvValueType::vertex: change<KvVertexAnime>(kind, *value, part, frame, animation); break;
    case KvValueType::user: change<KvUserAnime>(kind, *value, part, frame, animation); break;
    case KvValueType::signal: change<KvSignalAttr>(kind, *value, part, frame, animation); break;
    case KvValueType::instance: change<KvInstanceAttr>(kind, *value, part, frame, animation); break;
    case KvValueType::effect: change<KvEffectAttr>(kind, *value, part, frame, animation); break;
    case KvValueType::deform: change<KvDeformAttr>(kind, *value, part, frame, animation); break;
    default: break;
    }
}

} // namespace

void SetKeyframe(KvValueType type, const KvAttrKeyList* list, KvAttributeKind kind, KvPart* part,
                 int frame, const KvAttrValue* value)
{
    // The animation comes from the list's part animation. With a null list, null is passed on as
    // the animation.
    const KvPartAnime* partAnime = list ? list->partAnime() : nullptr;
    setKeyframeIn(partAnime ? partAnime->animation() : nullptr, type, list, kind, part, frame,
                  value);
}

void GetKeyframe(KvValueType type, const KvAttrKeyList* list, KvAttributeKind, KvPart*, int frame,
                 KvAttrValue* value)
{
    // On a mismatch value keeps what it held, so a caller that passes a fresh default value gets
    // that default back.
    if (!flippable(type) || !list || !value || value->valueType != type)
        return;
    // A key's own value comes back as it is, not copied into value.
    const KvAttrValue* shown = list->wrappedValue(frame, value);
    // When wrappedValue filled value itself, the two pointers are equal and there is nothing left
    // to copy.
    if (shown && shown != value)
        value->assign(*shown);
}

KvAttrValue* CreateKeyframeValue(KvValueType type)
{
    switch (type) {
    case KvValueType::boolean: return new KvTAttrValue<bool>(false);
    case KvValueType::integer: return new KvTAttrValue<int32_t>(0);
    case KvValueType::decimal: return new KvTAttrValue<float>(0.0f);
    case KvValueType::cell: return new KvTAttrValue<KvCellAnime>();
    case KvValueType::partsColor: return new KvTAttrValue<KvPartsColorAnime>();
    // Colour gets an explicit start: mid grey (128 in each channel, alpha 255) mixed over the
    // whole part, with each entry of colors set to the same grey as the single colour.
    case KvValueType::color: {
        auto* value = new KvTAttrValue<KvColorAnime>();
        const KvColorBlendValue grey(KvTColor<unsigned char>(0x80, 0x80, 0x80, 0xff), 1.0f);
        value->value.target = KvColorBlendTarget::whole;
        value->value.blendType = KvBlendType::mix;
        value->value.color = grey;
        value->value.colors.fill(grey);
        return value;
    }
    case KvValueType::shader: return new KvTAttrValue<KvShaderAnime>();
    case KvValueType::vertex: return new KvTAttrValue<KvVertexAnime>();
    case KvValueType::user: return new KvTAttrValue<KvUserAnime>();
    case KvValueType::signal: return new KvTAttrValue<KvSignalAttr>();
    case KvValueType::instance: return new KvTAttrValue<KvInstanceAttr>();
    case KvValueType::effect: return new KvTAttrValue<KvEffectAttr>();
    case KvValueType::deform: return new KvTAttrValue<KvDeformAttr>();
    default: return nullptr;
    }
}

// Plays one region backwards by moving the key at frame f to a + b - f. With a = 10, b = 20 and
// keys at 10, 13 and 20, the keys land on 20, 17 and 10. A segment's curve is kept on its left
// key, so the curve of 10 to 13 must move to the key at 17, which now starts the segment 17 to 20.
void FlipKeyframeFlipRegion(const FlipRegion* region)
{
    KvPart* part = region ? region->part : nullptr;
    KvPartAnime* partAnime = part ? shownPartAnime(part) : nullptr;
    if (!partAnime || part->locked)
        return;
    const KvAttributeKind kind = region->kind;
    KvAttrKeyList* list = partAnime->keyframes(kind);
    const KvKeyframe* top = list ? list->topKey() : nullptr;
    if (!top || !top->value)
        return;
    // Taken from the first key and copied out before any edit, since the keys are removed further
    // down.
    const KvValueType type = top->value->valueType;
    if (!flippable(type))
        return;
    KvAnimation* animation = partAnime->animation();
    const int a = region->startFrame;
    const int b = region->endFrame;

    // Both ends get a key with the value shown there. With a lone key at 13 in the region 10 to
    // 20, the values at 10 and 20 would otherwise not be mirrored.
    setKeyframeIn(animation, type, list, kind, part, a, nullptr);
    setKeyframeIn(animation, type, list, kind, part, b, nullptr);
    // The part animation and the list are looked up again after the two edits instead of being
    // carried across them.
    partAnime = animation ? animation->anime(part) : partAnime;
    list = partAnime ? partAnime->keyframes(kind) : nullptr;
    if (!list)
        return;

    const KvOption* options = KvOption::getInstance();
    const float handle = static_cast<float>(options->curveParameterSettings.frame);
    std::vector<FlipRecord> records;
    // Starts from the key just made at a and walks right until it passes b, so the records ascend
    // in time.
    for (const KvKeyframe* key = list->equalKey(a); key && key->time <= b;
         key = list->rightKey(key->time)) {
        FlipRecord r;
        r.frame = key->time;
        if (const KvKeyframe* left = list->leftKey(key->time)) {
            r.ipType = left->ipType;
            // Handle times are offsets from their own key, positive at the start and negative at
            // the end, so a reversal swaps the ends and flips the signs. Start 4 and end -2 become
            // start 2 and end -4; the values swap without a sign change.
            r.curve.startTime = -left->curve.endTime;
            r.curve.startValue = left->curve.endValue;
            r.curve.endTime = -left->curve.startTime;
            r.curve.endValue = left->curve.startValue;
            r.curve.syncStartEnd = left->curve.syncStartEnd;
        } else {
            // The first key of the list ends no segment, so there is no curve to reverse and it
            // takes the default interpolation and handles from the options.
            r.ipType = options->projectSettings.interpolationType;
            r.curve.startTime = handle;
            r.curve.endTime = -handle;
            r.curve.syncStartEnd = options->curveParameterSettings.syncHandles;
        }
        r.value.reset(CreateKeyframeValue(type));
        GetKeyframe(type, list, kind, part, key->time, r.value.get());
        records.push_back(std::move(r));
    }

    // One removal for the run keeps the flip n log n in its keys. When the run held every
    // key, the list (and a part animation left empty) goes with them; the keys are made
    // again in the same animation, which the list no longer names.
    KvPartAnimeUndo::removeKeyframe(partAnime, kind, a, b > a ? b : a);
    for (FlipRecord& r : records) {
        // The list can be null because it is read only when no value is given, and each record
        // brings its own.
        setKeyframeIn(animation, type, nullptr, kind, part, a + b - r.frame, r.value.get());
        r.value.reset();
    }
    // Fetched again, since the removal may have taken the old list and part animation away and the
    // new keys then sit in others.
    partAnime = animation ? animation->anime(part) : nullptr;
    list = partAnime ? partAnime->keyframes(kind) : nullptr;
    if (!list)
        return;
    // Curves are written in a second pass, after the last key has been inserted. Only frame, type
    // and curve are used, as the values were released above.
    for (const FlipRecord& r : records) {
        KvKeyframe* key = list->equalKey(a + b - r.frame);
        if (!key)
            continue;
        // The change is made on a duplicate that keeps the key's new time and value, and the undo
        // action applies it; the live key is not written directly.
        const std::unique_ptr<KvKeyframe> copy(key->duplicate());
        copy->ipType = r.ipType;
        copy->curve = r.curve;
        KvPerformOnAnimePack(animation, KvKeyframeUndo::createChangeUndo(list, key, copy.get()));
    }
}

void FlipKeyframeFlipRegions(const std::vector<FlipRegion>* regions)
{
    if (!regions)
        return;
    for (const FlipRegion& region : *regions)
        FlipKeyframeFlipRegion(&region);
}

void KvModelController::FlipKeyframeSelected()
{
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    const bool parts = selection.chartPartSelection && !selection.chartPartSelection->empty();
    const bool attrs = selection.chartAttrSelection && !selection.chartAttrSelection->empty();
    if (!parts && !attrs)
        return;
    KvUndoGroupScope group;
    // The regions of both selections are gathered before the first flip, so the edits do not
    // influence which kinds are found.
    std::vector<FlipRegion> regions;
    SetFlipRegionFromSelectedChartPart(regions, selection.chartPartSelection);
    SetFlipRegionFromSelectedChartAttr(regions, selection.chartAttrSelection);
    FlipKeyframeFlipRegions(&regions);
}

void KvModelController::ResetDeformSelected()
{
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    if (!selection.treePartSelection || selection.treePartSelection->empty())
        return;
    KvAnimeController* controller = gAnimeController.load();
    // The player's position can lie between frames and is cut to the whole frame: 12.7 gives 12.
    const int frame =
        controller ? static_cast<int>(std::trunc(controller->currentFrame())) : gController.getTime_();
    KvUndoGroupScope group;
    // A copy of the list, so the loop does not depend on the selection while attributes change.
    const std::list<KvPart*> parts = *selection.treePartSelection;
    for (KvPart* part : parts) {
        if (part->type != KvPartType::mesh)
            continue;
        KvPartAnime* partAnime = shownPartAnime(part);
        const KvAttrKeyList* list = partAnime ? partAnime->keyframes(KvAttributeKind::DEFM) : nullptr;
        if (!list || list->empty())
            continue;
        // The shown deformation is read first to get an offset list of the right length; then each
        // offset is zeroed. Four offsets stay four, each (0, 0).
        KvDeformAttr deform;
        list->value(frame, &deform);
        for (KvVector2& offset : deform.verticeChgList)
            offset = KvVector2(0, 0);
        ChangeAttribute(KvAttributeKind::DEFM, deform, true, part, frame, nullptr,
                        partAnime->animation());
    }
}
