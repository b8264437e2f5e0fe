// The attribute change engine: resolves the kinds, parts and frames a change names and runs the
// predicates and the typed value change at every target, as one undo group.

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/keyframeundo.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/log/assert.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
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
#include "model/undo/undobuffer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

const KvKeyframeFinderEqual KvKeyframeFinder_equal;
const KvKeyframeFinderLeftEqual KvKeyframeFinder_leftEqual;
const KvKeyframeFinderLeft KvKeyframeFinder_left;
const KvKeyframeFinderRight KvKeyframeFinder_right;
const KvKeyPredicateChangeIpType KvKeyPredicate_changeIpType;

KvKeyframe* KvKeyframeFinderEqual::operator()(const KvAttrKeyList& list, int frame) const
{
    return list.equalKey(frame);
}

KvKeyframe* KvKeyframeFinderLeftEqual::operator()(const KvAttrKeyList& list, int frame) const
{
    return list.leftEqualKey(frame);
}

KvKeyframe* KvKeyframeFinderLeft::operator()(const KvAttrKeyList& list, int frame) const
{
    return list.leftKey(frame);
}

KvKeyframe* KvKeyframeFinderRight::operator()(const KvAttrKeyList& list, int frame) const
{
    return list.rightKey(frame);
}

void KvKeyPredicateChangeIpType::operator()(KvKeyframe* newKey, const KvKeyframe*,
                                            const KvChangeAttributeParams& params) const
{
    newKey->ipType = static_cast<KvInterpolationType>(params.ipType);
}

void KvAttrValuePredicate_set(KvAttrValue* newValue, const KvAttrValue*, const KvAttrValue* operand)
{
    newValue->assign(*operand);
}

void KvAttrValuePredicate_add(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand)
{
    newValue->assign(*oldValue);
    *newValue += *operand;
}

void KvAttrValuePredicate_mul(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand)
{
    newValue->assign(*oldValue);
    *newValue *= *operand;
}

void KvAttrValuePredicate_div(KvAttrValue* newValue, const KvAttrValue* oldValue,
                              const KvAttrValue* operand)
{
    newValue->assign(*oldValue);
    *newValue /= *operand;
}

namespace {

KvAttributeKind firstKind(const KvChangeAttributeParams& params)
{
    return params.attrs.empty() ? static_cast<KvAttributeKind>(-1) : params.attrs.front();
}

constexpr int kLastCommonKind = 42;

// Keeps only the first and last frame of the whole selection, when the option asks for it.
void keepEdges(std::vector<int>& frames, const KvFrameControlSelection& selection)
{
    if (frames.empty() || !KvOption::getInstance()->frameControlViewSettings.keyOnlyEdgesInSelection)
        return;
    std::vector<int> kept;
    for (int frame : frames)
        if (frame == selection.minTime || frame == selection.maxTime)
            kept.push_back(frame);
    frames = std::move(kept);
}

void appendCurrent(std::vector<int>& frames, bool include)
{
    if (!include)
        return;
    const int current = gController.getTime_();
    if (std::find(frames.begin(), frames.end(), current) == frames.end())
        frames.push_back(current);
}

} // namespace

void changeAttributeEx_(KvPartAnime* partAnime, int frame, const KvChangeAttributeParams& params)
{
    const KvAttributeKind kind = firstKind(params);
    KvAnimation* animation = partAnime->animation();
    KvPart* part = partAnime->part();
    const KvChangeAttributeParams::Value& v = params.value;
    const bool create = params.createKey;
    const KvAttrValuePredicate predicate = params.valuePredicate;
    KvModelController& mc = gModelController;
    auto object = [&](auto* typed) {
        mc.ChangeAttribute(kind, *typed, create, part, frame, predicate, animation);
    };
    const KvValueType type = KvAttributeConst::get(kind)->valueType;
    // Most typed changes are decimal: a plain branch before the switch's jump.
    if (type == KvValueType::decimal) {
        float f = v.f;
        const KvProject* project = mc.getProject_();
        if (project && project->settings().restrictXYAsInteger &&
            (kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY))
            f = std::trunc(f);
        KvChangeDecimalAttributeIn_(partAnime, kind, f, create, frame, predicate);
        return;
    }
    switch (type) {
    case KvValueType::boolean:
        mc.ChangeAttribute(kind, v.b, create, part, frame, predicate, animation);
        break;
    case KvValueType::integer:
        mc.ChangeAttribute(kind, v.i, create, part, frame, predicate, animation);
        break;
    case KvValueType::cell: object(static_cast<const KvCellAnime*>(v.p)); break;
    case KvValueType::partsColor: object(static_cast<const KvPartsColorAnime*>(v.p)); break;
    case KvValueType::color: object(static_cast<const KvColorAnime*>(v.p)); break;
    case KvValueType::shader: object(static_cast<const KvShaderAnime*>(v.p)); break;
    case KvValueType::vertex: object(static_cast<const KvVertexAnime*>(v.p)); break;
    case KvValueType::user: object(static_cast<const KvUserAnime*>(v.p)); break;
    case KvValueType::signal: object(static_cast<const KvSignalAttr*>(v.p)); break;
    case KvValueType::instance: object(static_cast<const KvInstanceAttr*>(v.p)); break;
    case KvValueType::effect: object(static_cast<const KvEffectAttr*>(v.p)); break;
    case KvValueType::deform: object(static_cast<const KvDeformAttr*>(v.p)); break;
    case KvValueType::audio: object(static_cast<const KvAudioAttr*>(v.p)); break;
    case KvValueType::texchange: object(static_cast<const KvTexChangeAttr*>(v.p)); break;
    default:
        KV_ASSERT_MSG(false, "%s", "no implement");
    }
}

namespace {

// A run's working record and lists. Nearly every edit makes a run: those of a run that ended keep their
// storage for the next one on the thread, while a run inside a run takes lists of its own.
struct RunLists {
    KvChangeAttributeParams work;
    KvChangeAttributeParams::Kinds kinds;
    std::vector<KvPart*> parts;
    std::vector<int> frames;
    // Per part: its first sorted cell and their count, ordered by part.
    std::vector<std::tuple<KvPart*, size_t, size_t>> chartFrameRuns;
    std::vector<int> ownFrames;
    KvFrameControlSelection selection;
};

std::unique_ptr<RunLists>& spareRunLists()
{
    thread_local std::unique_ptr<RunLists> spare;
    return spare;
}

std::unique_ptr<RunLists> takeRunLists()
{
    std::unique_ptr<RunLists>& spare = spareRunLists();
    return spare ? std::move(spare) : std::make_unique<RunLists>();
}

void keepRunLists(std::unique_ptr<RunLists> lists)
{
    // Not the storage of an edit over very many parts.
    constexpr size_t kMostKept = 4096;
    if (lists->parts.capacity() > kMostKept || lists->frames.capacity() > kMostKept ||
        lists->chartFrameRuns.capacity() > kMostKept || lists->work.parts.capacity() > kMostKept ||
        lists->work.times.capacity() > kMostKept ||
        lists->selection.sortedChartCells.capacity() > kMostKept)
        return;
    lists->selection.Reset();
    lists->kinds.clear();
    lists->parts.clear();
    lists->frames.clear();
    lists->chartFrameRuns.clear();
    lists->ownFrames.clear();
    std::unique_ptr<RunLists>& spare = spareRunLists();
    if (!spare)
        spare = std::move(lists);
}

// One call of the engine: the resolved targets and the working record.
class ChangeRun {
    std::unique_ptr<RunLists> m_lists = takeRunLists();

public:
    // Only a change of the selected attributes rewrites its record: the others read the
    // caller's.
    ChangeRun(const KvChangeAttributeParams& params, KvAnimation* animation)
        : work(params.attrTarget == SelectedAttrs ? copied(params) : params),
          keyFinder(params.keyFinder ? params.keyFinder : &KvKeyframeFinder_equal),
          m_animation(animation)
    {
        // An edit of listed parts at listed frames leaves the selection unread: read for each
        // of many edits in one step, it would cost each edit the whole selection. The step's
        // context then reads it itself, once, when the step begins.
        if (!readsSelection(params))
            return;
        gController.GetFrameControlSelection(selection);
        // The step's context copies it rather than asking the time line a second time.
        m_lentBefore = KvLendTimeLineSelection(&selection);
        m_lent = true;
    }
    ~ChangeRun()
    {
        if (m_lent)
            KvLendTimeLineSelection(m_lentBefore);
        keepRunLists(std::move(m_lists));
    }
    ChangeRun(const ChangeRun&) = delete;
    ChangeRun& operator=(const ChangeRun&) = delete;

    void resolveAttributes()
    {
        // The attribute panel's edits name their kinds.
        if (work.attrTarget == ListedAttrs) {
            stepKinds = &work.attrs;
            return;
        }
        resolveOtherAttributes_();
    }

    // Out of line, as the other targets below: the usual edit runs through compact code.
    [[gnu::noinline]] void resolveOtherAttributes_()
    {
        KvProject* project = gModelController.getProject_();
        const auto current = project ? project->currentAttribute() : static_cast<KvAttributeKind>(-1);
        switch (work.attrTarget) {
        case CurrentAttr:
            kinds = {current};
            break;
        case ListedAttrs:
            stepKinds = &work.attrs;
            break;
        case SelectedAttrs:
            if (selection.chartAttrSelection) {
                chartAttrCells = true;
            } else if (work.allWhenUnselected) {
                for (int k = 0; k <= kLastCommonKind; ++k)
                    record.attrs.push_back(static_cast<KvAttributeKind>(k));
            } else {
                record.attrs.push_back(current);
            }
            break;
        case InterpolatableAttrs:
            for (int k = 0; k <= kLastCommonKind; ++k)
                if (KvAttributeConst::get(k)->interpolatable)
                    kinds.push_back(static_cast<KvAttributeKind>(k));
            break;
        case AllAttrs:
            for (int k = 0; k <= kLastCommonKind; ++k)
                kinds.push_back(static_cast<KvAttributeKind>(k));
            break;
        default:
            break;
        }
    }

    void resolveParts()
    {
        if (work.partTarget == AutoParts && selection.chartPartSelection) {
            // Sorted into the run's own storage and taken back: the run's selection does
            // not read its parts again.
            parts.swap(selection.sortedChartParts);
            selection.GetChartParts();
            parts.swap(selection.sortedChartParts);
            chartCellsSorted = true;
            return;
        }
        resolveOtherParts_();
    }

    [[gnu::noinline]] void resolveOtherParts_()
    {
        KvProject* project = gModelController.getProject_();
        KvPart* current = project ? project->currentPart() : nullptr;
        switch (work.partTarget) {
        case CurrentPart:
            if (current)
                parts = {current};
            break;
        case ListedParts:
            parts = work.parts;
            break;
        case TreeParts:
            if (selection.treePartSelection)
                parts.assign(selection.treePartSelection->begin(), selection.treePartSelection->end());
            break;
        case AutoParts:
            // A chart selection was taken by resolveParts.
            if (!selection.chartAttrSelection && !selection.treeAttrSelection) {
                if (selection.treePartSelection)
                    parts.assign(selection.treePartSelection->begin(),
                                 selection.treePartSelection->end());
            } else {
                if (current)
                    parts = {current};
                autoCurrentPart = true;
            }
            break;
        default:
            KV_ASSERT_MSG(false, "%s", "no implement");
        }
    }

    void resolveFrames()
    {
        mode = work.timeTarget;
        if (mode == AutoTimes)
            mode = selection.chartPartSelection ? SelectedTimes : RulerTimes;
        if (autoCurrentPart)
            mode = SelectedTimes;
        if (mode == RulerTimes || (mode == SelectedTimes && !selection.chartPartSelection))
            resolveListedFrames_();
    }

    [[gnu::noinline]] void resolveListedFrames_()
    {
        if (mode == RulerTimes) {
            selection.GetRulerTimes(&frames, false);
            if (frames.empty() && work.includeCurrentTime)
                frames = {gController.getTime_()};
        } else {
            // Selected times without chart part cells.
            if (!selection.chartAttrSelection) {
                mode = CurrentTime;
                chartAttrCells = false;
            } else {
                selection.GetTimesInAttrSelection(&frames, firstKind(work));
                keepEdges(frames, selection);
                if (!frames.empty())
                    mode = RulerTimes;
                appendCurrent(frames, work.includeCurrentTime);
            }
        }
    }

    void filterParts()
    {
        if (work.partFilter)
            filterParts_();
    }

    [[gnu::noinline]] void filterParts_()
    {
        std::vector<KvPart*> kept;
        for (KvPart* part : parts)
            if ((*work.partFilter)(part))
                kept.push_back(part);
        parts = std::move(kept);
        chartCellsSorted = false;
    }

    // Every part that takes part gets its part animation first, performed at once.
    void makePartAnimes()
    {
        for (KvPart* part : parts) {
            if (part->locked)
                continue;
            KvPartAnime* partAnime = m_animation->anime(part);
            if (!partAnime)
                addPartAnime_(part);
            else
                KV_ASSERT_MSG(!partAnime->isDeleting(), "%s", "!partAnime->isDeleting()");
        }
    }

    [[gnu::noinline]] void addPartAnime_(KvPart* part)
    {
        auto* partAnime = new KvPartAnime();
        // The time line's rows may follow the new animation: sort the cells again.
        chartCellsSorted = false;
        gModelController.performAction_(
            m_animation->pack(),
            KvAnimationUndo::createAddPartAnimeUndo(m_animation, part, partAnime));
    }

    void runParts()
    {
        for (KvPart* part : parts) {
            if (part->locked)
                continue;
            KvPartAnime* partAnime = m_animation->anime(part);
            if (chartAttrCells || mode != SelectedTimes) {
                runPartOtherwise_(part, partAnime);
                continue;
            }
            std::vector<int>& own = chartFramesOf(part);
            keepEdges(own, selection);
            appendCurrent(own, work.includeCurrentTime);
            for (int frame : own)
                step(part, partAnime, frame, *stepKinds);
        }
    }

    // A part's steps at other cells or times than the chart's selected cells.
    [[gnu::noinline]] void runPartOtherwise_(KvPart* part, KvPartAnime* partAnime)
    {
        if (chartAttrCells) {
            const std::set<KvFrameControlSelection::AttrCell> cells = *selection.chartAttrSelection;
            for (const auto& [kind, frame] : cells) {
                record.attrs = {kind};
                record.attrTarget = ListedAttrs;
                step(part, partAnime, frame, record.attrs);
            }
            return;
        }
        switch (mode) {
        case CurrentTime:
            step(part, partAnime, gController.getTime_(), *stepKinds);
            break;
        case TimeRange:
            for (int frame = work.startTime; frame <= work.endTime; ++frame)
                step(part, partAnime, frame, *stepKinds);
            break;
        case ListedTimes:
            for (int frame : work.times)
                step(part, partAnime, frame, *stepKinds);
            break;
        case RulerTimes:
            for (int frame : frames)
                step(part, partAnime, frame, *stepKinds);
            break;
        case KeyTimes:
            if (!partAnime)
                break;
            for (KvAttributeKind kind : *stepKinds) {
                std::vector<int> times;
                if (const KvAttrKeyList* list = partAnime->keyframes(kind))
                    list->enumKeyTimes(&times, 0, -1);
                for (int frame : times)
                    step(part, partAnime, frame, *stepKinds);
            }
            break;
        default:
            KV_ASSERT_MSG(false, "%s", "no implement");
        }
    }

    // The part's chart frames in the time line's order (GetTimesInPartSelection), from one
    // sorting of the selection for all parts: the one that found the parts, when nothing
    // changed since. The sorted cells hold each part's frames together.
    std::vector<int>& chartFramesOf(KvPart* part)
    {
        if (!chartFramesIndexed) {
            chartFramesIndexed = true;
            const std::vector<KvFrameControlSelection::PartCell>& cells =
                chartCellsSorted ? selection.sortedChartCells : selection.GetSortedChartParts(nullptr);
            for (size_t i = 0; i < cells.size(); ++i) {
                if (chartFrameRuns.empty() || std::get<0>(chartFrameRuns.back()) != cells[i].first)
                    chartFrameRuns.emplace_back(cells[i].first, i, 0);
                ++std::get<2>(chartFrameRuns.back());
            }
            std::sort(chartFrameRuns.begin(), chartFrameRuns.end());
        }
        ownFrames.clear();
        const auto it = std::lower_bound(chartFrameRuns.begin(), chartFrameRuns.end(),
                                         std::make_tuple(part, size_t{0}, size_t{0}));
        if (it != chartFrameRuns.end() && std::get<0>(*it) == part) {
            // Room for the current frame an edit may add.
            ownFrames.reserve(std::get<2>(*it) + 1);
            for (size_t c = 0; c < std::get<2>(*it); ++c)
                ownFrames.push_back(selection.sortedChartCells[std::get<1>(*it) + c].second);
        }
        return ownFrames;
    }

    bool touchesPosition() const
    {
        for (KvAttributeKind kind : *stepKinds)
            if (kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY ||
                kind == KvAttributeKind::ROTZ || kind == KvAttributeKind::SCLX ||
                kind == KvAttributeKind::SCLY)
                return true;
        return false;
    }

    // The run's own copy of the record, made only when it rewrites it; work is the record read.
    KvChangeAttributeParams& record = m_lists->work;
    const KvChangeAttributeParams& work;
    const KvKeyframeFinder* keyFinder;
    KvFrameControlSelection& selection = m_lists->selection;
    KvChangeAttributeParams::Kinds& kinds = m_lists->kinds;
    // The kinds each step changes: the record's own list when it names them.
    const KvChangeAttributeParams::Kinds* stepKinds = &kinds;
    std::vector<KvPart*>& parts = m_lists->parts;
    std::vector<int>& frames = m_lists->frames;
    int mode = CurrentTime;
    bool chartAttrCells = false;
    bool autoCurrentPart = false;
    std::vector<std::tuple<KvPart*, size_t, size_t>>& chartFrameRuns = m_lists->chartFrameRuns;
    std::vector<int>& ownFrames = m_lists->ownFrames;
    bool chartFramesIndexed = false;
    // The selection's sorted cells are those resolveParts sorted and still hold.
    bool chartCellsSorted = false;

private:
    const KvChangeAttributeParams& copied(const KvChangeAttributeParams& params)
    {
        record = params;
        if (!record.keyFinder)
            record.keyFinder = &KvKeyframeFinder_equal;
        return record;
    }

    void step(KvPart* part, KvPartAnime* partAnime, int frame,
              const KvChangeAttributeParams::Kinds& stepKinds)
    {
        if (work.partTimePredicate)
            work.partTimePredicate(part, frame, work);
        if (work.keyPredicate && partAnime)
            changeKeys_(partAnime, frame, stepKinds);
        if (!work.valuePredicate)
            return;
        KV_ASSERT_MSG(!work.createKey || !KvModelController::sDoActionNow_, "%s",
                      "!params.createKey || !sDoActionNow_");
        if (work.createKey && !KvCanSetAttribute(part->type, firstKind(work)))
            return;
        // A part animation made by this run's deferred key creation is filed only at the end.
        KvPartAnime* target = partAnime ? partAnime : m_animation->anime(part);
        if (target)
            changeAttributeEx_(target, frame, work);
    }

    [[gnu::noinline]] void changeKeys_(KvPartAnime* partAnime, int frame,
                                       const KvChangeAttributeParams::Kinds& stepKinds)
    {
        for (KvAttributeKind kind : stepKinds) {
            KvAttrKeyList* list = partAnime->keyframes(kind);
            if (!list)
                continue;
            KvKeyframe* key = (*keyFinder)(*list, frame);
            if (!key)
                continue;
            std::unique_ptr<KvKeyframe> copy(key->duplicate());
            (*work.keyPredicate)(copy.get(), key, work);
            gModelController.performAction_(
                m_animation->pack(), KvKeyframeUndo::createChangeUndo(list, key, copy.get()));
        }
    }

    // Whether a target of the record is found in the time line's selection.
    static bool readsSelection(const KvChangeAttributeParams& params)
    {
        return params.attrTarget == SelectedAttrs || params.partTarget == TreeParts ||
               params.partTarget == AutoParts || params.timeTarget == SelectedTimes ||
               params.timeTarget == AutoTimes;
    }

    KvAnimation* m_animation;
    const KvFrameControlSelection* m_lentBefore = nullptr;
    bool m_lent = false;
};

// Puts the perform-now flag back however the call ends.
class DoActionNow {
public:
    DoActionNow() : m_previous(KvModelController::sDoActionNow_) {}
    ~DoActionNow() { KvModelController::sDoActionNow_ = m_previous; }
    DoActionNow(const DoActionNow&) = delete;
    DoActionNow& operator=(const DoActionNow&) = delete;

private:
    bool m_previous;
};

} // namespace

void KvModelController::ChangeAttributeEx(const KvChangeAttributeParams& params, bool deferred)
{
    KvProject* project = getProject_();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!animation || !animation->pack())
        return;
    KvUndoGroupScope group;

    ChangeRun run(params, animation);
    run.resolveAttributes();
    run.resolveParts();
    if (run.parts.empty())
        return;
    run.resolveFrames();
    run.filterParts();

    DoActionNow restore;
    sDoActionNow_ = true;
    run.makePartAnimes();
    sDoActionNow_ = !deferred;
    run.runParts();

    // Queued edits first: weights computed from the pose before the change would be stale.
    if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(animation->pack()))
        buffer->doActions();
    sDoActionNow_ = true;
    if (gController.needsModeRecalcMeshWeights() && run.touchesPosition()) {
        for (KvPart* part : run.parts) {
            if (gController.needsPartRecalcMeshWeights(part)) {
                gController.performRecalcMeshWeights();
                break;
            }
        }
    }
    KvGetEditorViewPort().partTreeOnChangeTime(gController.getTime_());
}

void KvPartTimePredicate_addKey(KvPart* part, int frame, const KvChangeAttributeParams& params)
{
    const KvAttributeKind kind = firstKind(params);
    if (static_cast<int>(kind) != -1) {
        if (KvCanSetAttribute(part->type, kind))
            gModelController.AddKeyframe(frame, kind, part, nullptr, nullptr);
        return;
    }
    // -1 first: the kinds listed after it, each where the part type can take it; -1 alone
    // gives the part type's default keys.
    if (params.attrs.size() <= 1) {
        gModelController.AddKeyframe(frame, kind, part, nullptr, nullptr);
        return;
    }
    for (size_t i = 1; i < params.attrs.size(); ++i)
        if (KvCanSetAttribute(part->type, params.attrs[i]))
            gModelController.AddKeyframe(frame, params.attrs[i], part, nullptr, nullptr);
}

void KvPartTimePredicate_removeKey(KvPart* part, int frame, const KvChangeAttributeParams& params)
{
    gModelController.RemoveKeyframe(frame, firstKind(params), part);
}

void KvChangeAttributeChild_(KvAttributeKind kind, float amount, KvPart* part)
{
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {kind};
    params.partTarget = ListedParts;
    for (KvNode* node = part; node; node = node->nextSibling())
        params.parts.push_back(static_cast<KvPart*>(node));
    params.timeTarget = KeyTimes;
    params.valuePredicate = &KvAttrValuePredicate_add;
    params.value.f = amount;
    gModelController.ChangeAttributeEx(params, true);
}
