/*
 * Answers reverse lookups over the open project: which parts, anime packs and sequence packs point
 * at a given animation, pack or effect. Part queries run through collectParts, which walks the
 * model of each anime pack and applies a test. Pack queries build on the part query and climb from
 * a part to its model's owner. Every query clears its output list first, so a caller can reuse one
 * vector.
 */
#include "editor/controllers/modelcontroller.h"

#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/effect/effectfile.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/sequence/sequencepack.h"

#include <algorithm>

namespace {

template <class T>
void appendOnce(std::vector<T*>* out, T* item)
{
    // A linear search keeps the order in which items were first found.
    if (std::find(out->begin(), out->end(), item) == out->end())
        out->push_back(item);
}

// The parts of every pack, in project order, that take the test, each pack's in tree order.
template <class Test>
void collectParts(std::vector<KvPart*>* out, const KvProject* project, Test&& test)
{
    out->clear();
    if (!project)
        return;
    for (const auto& [path, file] : project->animePacks()) {
        // The cast also turns a null entry into a null pack, so both kinds of misfit are skipped
        // by one test.
        const auto* pack = dynamic_cast<const KvAnimePack*>(file);
        if (!pack || !pack->model())
            continue;
        for (KvPart* part : pack->model()->partArray())
            if (test(part))
                out->push_back(part);
    }
}

} // namespace

void KvModelController::EnumerateInstancePartsReferTo(std::vector<KvPart*>* out,
                                                      const KvAnimation* animation)
{
    collectParts(out, getProject_(), [animation](const KvPart* part) {
        // Compared by pointer, so a null animation selects the instance parts whose reference
        // resolves to null.
        return part->type == KvPartType::instance && part->getRefAnime_() == animation;
    });
}

void KvModelController::EnumerateAnimePacksHavingInstancePartsReferTo(
    std::vector<KvAnimePack*>* out, const KvAnimation* animation)
{
    out->clear();
    std::vector<KvPart*> parts;
    EnumerateInstancePartsReferTo(&parts, animation);
    for (const KvPart* part : parts)
        if (KvModel* model = part->model())
            if (KvAnimePack* pack = model->owner())
                appendOnce(out, pack);
}

void KvModelController::EnumerateAnimePacksHavingInstancePartsReferTo(
    std::vector<KvAnimePack*>* out, const KvAnimePack* pack)
{
    out->clear();
    if (!getProject_())
        return;
    // The call below clears its output each time, so its hits land here and are merged; a pack
    // that refers to two of the animations is still listed once.
    std::vector<KvAnimePack*> found;
    for (const auto& [name, animation] : pack->animes()) {
        EnumerateAnimePacksHavingInstancePartsReferTo(&found, animation);
        for (KvAnimePack* other : found)
            appendOnce(out, other);
    }
}

void KvModelController::EnumerateSequencePacksHavingSequenceItemsReferTo(
    std::vector<KvSequencePack*>* out, const KvAnimation* animation)
{
    out->clear();
    const KvProject* project = getProject_();
    // Sequence items hold names, not pointers, so an animation without a pack has nothing to be
    // matched by and gives an empty list.
    const KvAnimePack* owner = animation ? animation->pack() : nullptr;
    if (!project || !owner)
        return;
    for (const auto& [path, sequencePack] : project->sequencePacks()) {
        bool found = false;
        for (const auto& [name, sequence] : sequencePack->sequences()) {
            for (const KvSequenceItem& item : sequence->list)
                if (item.refAnime == animation->name() && item.refAnimePack == owner->name()) {
                    // One match is enough: the flag ends both inner loops, and the pack is added
                    // once.
                    found = true;
                    break;
                }
            if (found)
                break;
        }
        if (found)
            out->push_back(sequencePack);
    }
}

void KvModelController::EnumerateEffectPartsReferTo(std::vector<KvPart*>* out,
                                                    const KvEffectFile* effect)
{
    collectParts(out, getProject_(), [effect](const KvPart* part) {
        // Effects are matched by name, so `effect` must not be null here.
        return part->type == KvPartType::effect && part->refEffectName == effect->name();
    });
}
