/*
 * Works out new draw priorities and writes them as keys, either numbering the eligible parts in
 * order or mapping each distinct keyed value to a new one. The phase number drives it: proc() goes
 * from 0 (not started) through 1 to 4 and stops at 5 (ready to write), then commit() goes from 5
 * through 6 and 7 to 8 (finished). The phase methods advance the number themselves once their
 * counter reaches the target count. The target list carries the results from proc() to commit(),
 * and no key is written before commit().
 */
#include "edit/valuedialogs/attrprioprocessors.h"

#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/undo/undobuffer.h"

#include <algorithm>

using Base = EditAttrPrioDialogBase;
using Result = Base::Result;
using Processor = Result::Processor;

namespace {
constexpr KvAttributeKind kPrio = KvAttributeKind::PRIO;

KvAttrKeyList* prioKeys(KvAnimation* animation, KvPart* part)
{
    KvPartAnime* partAnime = animation ? animation->anime(part) : nullptr;
    return partAnime ? partAnime->keyframes(kPrio) : nullptr;
}
} // namespace

// ---- processor base

bool Processor::proc()
{
    // When a phase fails, init() empties the targets, leaves the phase at 1 and returns true,
    // which ends the calculation. A commit() after that takes its default branch and writes
    // nothing.
    switch (m_phase) {
    case 0:
        init();
        return false;
    case 1:
    case 2:
    case 3:
    case 4: {
        bool done = false;
        switch (m_phase) {
        case 1:
            done = prepare();
            break;
        case 2:
            done = calcKeyframe();
            break;
        case 3:
            done = calcValue();
            break;
        default:
            done = finish();
            break;
        }
        // Only a processor without animation fails a phase: it ends with no targets.
        return done ? false : init();
    }
    default:
        return true;
    }
}

bool Processor::commit()
{
    switch (m_phase) {
    case 5:
        begin();
        return false;
    case 6:
        // True from edit() means the step went through, including the last one that only moves on
        // to phase 7. False means there is no animation, so the group is closed at once.
        return edit() ? false : end();
    case 7:
        end();
        return false;
    case 8:
        return true;
    default:
        return end();
    }
}

int Processor::getProgressPercent() const
{
    if (m_count <= 0)
        return 100;
    // Rounds up to a whole percent by way of tenths: 1 of 3 targets gives 333, then 342 / 10 = 34.
    if (m_phase > 5)
        return (m_editIndex * 1000 / m_count + 9) / 10;
    // Four counters each run up to the target count, so each calculation phase is worth a quarter.
    return ((m_prepare + m_key + m_value + m_finish) * 1000 / (m_count * 4) + 9) / 10;
}

void Processor::beginEdit()
{
    // The flag is static and so shared by all processors; a second call must not open another
    // group.
    if (m_bBeginEdit)
        return;
    KvUndoBuffer::setGroup(true);
    m_bBeginEdit = true;
}

void Processor::endEdit()
{
    // end() also runs when begin() never did, so without an open group this has to do nothing.
    if (!m_bBeginEdit)
        return;
    KvUndoBuffer::setGroup(false);
    KvGetEditorViewPort().partTreeRefresh();
    m_bBeginEdit = false;
}

int Processor::clamped(int i) const
{
    // With begin 10, step 10 and maximum 25 the positions give 10, 20, 25, 25: values past a bound
    // repeat it. The maximum wins if the bounds cross.
    return std::min(maximum, std::max(minimum, beginValue + i * step));
}

void Processor::resetTargets()
{
    m_targets.clear();
    m_count = m_prepare = m_key = m_value = m_finish = m_editIndex = 0;
    m_phase = 1;
}

std::vector<KvPart*> Processor::eligibleParts() const
{
    std::vector<KvPart*> parts;
    KvModel* model = animation && animation->pack() ? animation->pack()->model() : nullptr;
    if (!model)
        return parts;
    for (KvPart* part : model->partArray())
        if (part && part->type != KvPartType::kvaudio && KvCanSetAttribute(part->type, kPrio))
            parts.push_back(part);
    return parts;
}

bool Processor::calcValue()
{
    if (m_value >= m_count) {
        m_phase = 4;
        return true;
    }
    // The value depends only on the position in the list, so the order in which targets were added
    // decides the numbering.
    auto it = std::next(m_targets.begin(), m_value);
    const int value = clamped(m_value);
    if (auto* setnum = dynamic_cast<TargetSetnum*>(it->get()))
        setnum->setDstValue(value);
    else if (auto* renum = dynamic_cast<TargetAnimationRenum*>(it->get()))
        renum->setDstValue(value);
    ++m_value;
    return true;
}

bool Processor::finish()
{
    if (!animation)
        return false;
    // Takes two calls: the first fills the counter so that progress reaches 100, the second
    // changes the phase.
    if (m_finish < m_count)
        m_finish = m_count;
    else
        m_phase = 5;
    return true;
}

bool Processor::begin()
{
    beginEdit();
    m_editIndex = 0;
    m_phase = 6;
    return true;
}

bool Processor::end()
{
    endEdit();
    m_phase = 8;
    return true;
}

// ---- numbering in part order

bool Result::ProcessorSetnum::init()
{
    resetTargets();
    for (KvPart* part : eligibleParts()) {
        std::unique_ptr<TargetSetnum> target;
        if (atSetup())
            target = std::make_unique<TargetSetupSetnum>();
        else
            target = std::make_unique<TargetAnimationSetnum>();
        target->setSrcPart(part);
        m_targets.push_back(std::move(target));
    }
    m_count = static_cast<int>(m_targets.size());
    return true;
}

bool Result::ProcessorSetnum::prepare()
{
    if (!animation)
        return false;
    // There is nothing to gather per part here, so one step completes the counter and the next
    // changes the phase.
    if (m_prepare < m_count)
        m_prepare = m_count;
    else
        m_phase = 2;
    return true;
}

bool Result::ProcessorSetnum::calcKeyframe()
{
    if (m_key >= m_count) {
        m_phase = 3;
        return true;
    }
    auto* target = static_cast<TargetSetnum*>(std::next(m_targets.begin(), m_key)->get());
    if (KvAttrKeyList* keys = prioKeys(animation, target->getSrcPart())) {
        KvKeyframe* key = nullptr;
        // For the setup numbering the first key counts only if it lies at frame 0; otherwise the
        // key must lie exactly on the chosen frame. The key is only recorded in the target: edit()
        // writes by part and frame, whether or not one was found.
        if (atSetup()) {
            KvKeyframe* top = keys->topKey();
            key = top && top->time == 0 ? top : nullptr;
        } else {
            key = keys->equalKey(frame);
        }
        target->setSrcKeyframe(key);
    }
    ++m_key;
    return true;
}

bool Result::ProcessorSetnum::edit()
{
    if (!animation)
        return false;
    if (m_editIndex >= m_count) {
        m_phase = 7;
        return true;
    }
    auto* target = static_cast<TargetSetnum*>(std::next(m_targets.begin(), m_editIndex)->get());
    gModelController.ChangeAttribute(kPrio, static_cast<int32_t>(target->getDstValue()), true,
                                     target->getSrcPart(), keyFrame(), nullptr, animation);
    ++m_editIndex;
    return true;
}

// ---- renumbering of the keyed values

bool Result::ProcessorAnimationRenum::init()
{
    resetTargets();
    m_pairs.clear();
    m_table.clear();
    for (KvPart* part : eligibleParts()) {
        KvAttrKeyList* keys = prioKeys(animation, part);
        if (!keys)
            continue;
        for (const auto& [time, key] : keys->keyframeDic())
            m_pairs.emplace_back(part, key);
    }
    // Provisional: this counts keys until prepare() has merged equal values and replaces it with
    // the number of distinct ones.
    m_count = static_cast<int>(m_pairs.size());
    return true;
}

bool Result::ProcessorAnimationRenum::prepare()
{
    if (!animation)
        return false;
    if (m_prepare < m_count) {
        const auto& [part, key] = m_pairs[static_cast<size_t>(m_prepare)];
        const int value = static_cast<int>(KvKeyframeNumber(key));
        // The table stays sorted by old value, which keeps the order of priorities. Keys holding
        // 5, 30, 5, 12 with begin 0 and step 10 make the targets 5, 12, 30, which become 0, 10, 20
        // if the bounds allow; both keys of 5 get 0.
        auto it = std::lower_bound(m_table.begin(), m_table.end(), value,
                                   [](const auto& entry, int v) { return entry.first < v; });
        if (it == m_table.end() || it->first != value) {
            auto target = std::make_unique<TargetAnimationRenum>();
            target->setSrcValue(value);
            // Inserting invalidates the old iterator, so the returned one is used below.
            it = m_table.emplace(it, value, std::move(target));
        }
        it->second->addSrcKeyframe(part, key);
        ++m_prepare;
        return true;
    }
    m_pairs.clear();
    for (auto& entry : m_table)
        m_targets.push_back(std::move(entry.second));
    m_table.clear();
    // Setting both to the new count keeps this phase at its full quarter of the progress.
    m_count = m_prepare = static_cast<int>(m_targets.size());
    m_phase = 2;
    return true;
}

bool Result::ProcessorAnimationRenum::calcKeyframe()
{
    if (m_key < m_count)
        m_key = m_count;
    else
        m_phase = 3;
    return true;
}

bool Result::ProcessorAnimationRenum::edit()
{
    if (!animation)
        return false;
    if (m_editIndex >= m_count) {
        m_phase = 7;
        return true;
    }
    auto* target =
        static_cast<TargetAnimationRenum*>(std::next(m_targets.begin(), m_editIndex)->get());
    // Keys were grouped before the first write, so a new value that equals another target's old
    // value is not renumbered again. The key pointers are read here, so the keys must still exist
    // when commit() runs.
    for (const auto& [part, key] : target->getSrcKeyframeList())
        gModelController.ChangeAttribute(kPrio, static_cast<int32_t>(target->getDstValue()), true,
                                         part, key->time, nullptr, animation);
    ++m_editIndex;
    return true;
}

// ---- result

void Result::setupProcessor(EditAttrPrioDialogBase::Target target, KvAnimation* animation,
                            int frame, int begin, int step, int minimum, int maximum)
{
    // The new processor starts at phase 0 and replaces the previous one along with its targets.
    switch (target) {
    case AnimationSetnum:
        m_processor = std::make_unique<ProcessorAnimationSetnum>();
        break;
    case AnimationRenum:
        m_processor = std::make_unique<ProcessorAnimationRenum>();
        break;
    default:
        m_processor = std::make_unique<ProcessorSetupSetnum>();
        break;
    }
    m_processor->animation = animation;
    m_processor->frame = frame;
    m_processor->beginValue = begin;
    m_processor->step = step;
    m_processor->minimum = minimum;
    m_processor->maximum = maximum;
}
