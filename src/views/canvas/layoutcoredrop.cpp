// A cell or an animation dropped on the canvas becomes a part where it was let go.
#include "views/canvas/layoutcore.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/partability.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cell.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "views/timeline/modelframecontrolholder.h"

#include <string>

namespace {

// The parent field is read together with offset: for a child offset it is the part that receives
// the new one, for next it is the part the new one follows.
struct Placement {
    KvPart* parent = nullptr;
    KvNodeOffset offset = KvNodeOffset::next;
};

// Turns the option's word into a place beside the reference. "topSibling" on a part that has no
// parent falls back to the reference itself, so with the root as reference the new part becomes
// the root's first child.
Placement placementFor(const std::string& where, KvPart* reference, KvPart* root)
{
    KvPart* parent = reference ? static_cast<KvPart*>(reference->parent()) : nullptr;
    if (where == "topChild")
        return {reference, KvNodeOffset::ctop};
    if (where == "bottomChild")
        return {reference, KvNodeOffset::cbtm};
    if (where == "topSibling")
        return {parent ? parent : reference, KvNodeOffset::ctop};
    if (where == "bottomSibling")
        return {parent, KvNodeOffset::cbtm};
    // "nextToCurrent" and any other word: after the reference part, under the root at the top.
    if (!reference || reference == root)
        return {reference, KvNodeOffset::ctop};
    // With next, the reference itself goes into the parent field and the offset tells that the new
    // part stands after it, not inside it.
    return {reference, KvNodeOffset::next};
}

} // namespace

KvPartType getCellType(KvCell* cell)
{
    // No cell means that an animation was dropped, and that becomes an instance part.
    if (!cell)
        return KvPartType::instance;
    return cell->ismesh ? KvPartType::mesh : KvPartType::normal;
}

bool LayoutCore::dropAddPart(KvCell* cell, KvAnimation* animation, KvVector2 position, bool execute)
{
    if (!cell && !animation)
        return false;
    KvProject* project = gController.getProject();
    KvAnimation* current = project ? project->currentAnimation() : nullptr;
    KvModel* model = current && current->pack() ? current->pack()->model() : nullptr;
    KvPart* root = model ? model->rootPart() : nullptr;
    KvPart* reference = project ? project->currentPart() : nullptr;
    // Without a current part the root serves as reference, so an unknown word then gives the top
    // place under the root.
    if (!reference)
        reference = root;
    const Placement place =
        placementFor(KvOption::getInstance()->strValue("layout.treePosWherePartsAdd"), reference, root);

    const KvPartType type = getCellType(cell);
    std::string name;
    // An animation's part joins both names: pack "hero" with animation "walk" gives "hero_walk",
    // and an animation without a pack gives "_walk".
    if (cell)
        name = cell->name();
    else
        name = (animation->pack() ? animation->pack()->name() : std::string()) + "_" + animation->name();
    const bool allowed =
        isEnablePartFunction(place.parent, type == KvPartType::mesh ? "AddMesh" : "AddPart", 0);
    // With execute false the permission is the whole answer and nothing has been changed yet, so a
    // caller can ask before it drops.
    if (!execute || !allowed)
        return allowed;

    // The drop point becomes local to the new part's parent through the played state, which a
    // rebuild since the last paint leaves unevaluated.
    if (KvAnimeController* player = gAnimeController.load())
        player->update();
    KvCreatePartParams params;
    params.name = name;
    params.type = type;
    params.parent = place.parent;
    params.placement = place.offset;
    params.cell = cell;
    // This points to the function's own copy of the position, so it is valid only until
    // dropAddPart returns.
    params.dropPosition = &position;
    params.keepFreeName = true;
    KvPart* part = gModelController.CreatePart(params);
    if (!part)
        return true;
    // The selection is emptied first, and the new part becomes current only once its animation is
    // in place.
    gController.SetCurrentPart(nullptr, -1, false);
    if (!cell)
        part->setRefAnime_(animation);
    gController.SetCurrentPart(part, -1, false);
    if (ModelFrameControlHolder* timeLine = ModelFrameControlHolder::getHolder())
        timeLine->TreeExpandActivePartAttributeLinesOnly();
    // The animation was set after CreatePart, so the player is rebuilt to play it; a cell's part
    // was complete at creation.
    if (!cell)
        if (KvAnimeController* player = gAnimeController.load())
            player->rebuild();
    return true;
}
