/*
 * Applies or resets mesh weights, for the selected meshes or, once the user agrees, for the whole
 * model. Both public methods only fill a WeightRun with their messages and calls; runWeights makes
 * the decisions they share.
 */
#include "views/canvas/layoutcore.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/part/part.h"

#include <vector>

namespace {

// The selection call is a member of KvModelController, while all is a plain function pointer, so
// only a lambda without captures fits it.
struct WeightRun {
    const char* noMesh;
    const char* askAll;
    void (KvModelController::*selection)(const std::vector<KvPart*>&);
    void (*all)();
};

void runWeights(const WeightRun& run)
{
    // Without a project or outside setup mode nothing happens, and no message appears.
    if (!gController.getProject() || !gController.IsModeSetup())
        return;
    KvFrameControlSelection selection;
    gController.GetFrameControlSelection(selection);
    // A null treePartSelection counts as an empty selection, which leads to the question about all
    // meshes.
    const std::list<KvPart*> selected =
        selection.treePartSelection ? *selection.treePartSelection : std::list<KvPart*>();
    if (!selected.empty()) {
        std::vector<KvPart*> meshes;
        for (KvPart* part : selected)
            if (part && part->type == KvPartType::mesh)
                meshes.push_back(part);
        // A selection without a mesh ends here with a notice; it does not fall through to the
        // whole model.
        if (meshes.empty()) {
            KvShowMessageDirect_(run.noMesh, KvMsgDlgType_Information, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
            return;
        }
        (gModelController.*run.selection)(meshes);
        return;
    }
    // Yes, No and Cancel, none of them the default.
    if (KvShowMessageDirect_(run.askAll, KvMsgDlgType_Warning, 11, KvMsgDlgBtn(0)) == KvQueryResult_Yes)
        run.all();
}

} // namespace

void LayoutCore::ApplyMeshWeightAll()
{
    runWeights({"InfoSelectMeshPartsBeforeRecalcWeight", "QueryApplyMeshWeightAll",
                &KvModelController::applyMeshWeightSelection,
                [] { gModelController.applyMeshWeightAll({}); }});
}

void LayoutCore::ResetMeshWeightAll()
{
    runWeights({"InfoSelectMeshPartsBeforeResetWeight", "QueryResetMeshWeightAll",
                &KvModelController::resetMeshWeightSelection,
                [] { gModelController.resetMeshWeightAll(); }});
}
