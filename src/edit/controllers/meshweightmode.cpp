// When edits of parts ask for the mesh weights to be calculated again.

#include "edit/controllers/controller.h"

#include "model/options/option.h"
#include "model/part/part.h"

#include <utility>

namespace {
KvController::MeshWeightApply& meshWeightApply()
{
    // Built on the first call, so the hook can be set while other static objects are still being
    // constructed.
    static KvController::MeshWeightApply apply;
    return apply;
}
} // namespace

bool KvController::needsModeRecalcMeshWeights() const
{
    const KvLayoutViewSettings& layout = KvOption::getInstance()->layoutViewSettings;
    // Manual weighting overrides the automatic setting: with both switched on, nothing is
    // recalculated.
    return getProject() && IsModeSetup() && layout.autoWeight && !layout.manualWeight;
}

bool KvController::needsPartRecalcMeshWeights(const KvPart* part) const
{
    return part && (part->type == KvPartType::armature || part->type == KvPartType::mesh);
}

void KvController::performRecalcMeshWeights()
{
    // Without an installed hook the request does nothing.
    if (const MeshWeightApply& apply = meshWeightApply())
        apply();
}

KvController::MeshWeightApply KvController::setMeshWeightApplyHook(MeshWeightApply apply)
{
    // The previous hook is handed back, so a caller can restore it later.
    return std::exchange(meshWeightApply(), std::move(apply));
}
