// Resizing after a texture image changed size: the cell maps' cells first, then the
// animations that show them, asked once for everything queued while images loaded.

#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/animepredicate.h"

#include "edit/controllers/controller.h"
#include "edit/undo/animationundo.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/partundo.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/message/messagedisplay.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"

#include <algorithm>
#include <cstdarg>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Collects size changes of cell maps and animations in two queues on the model controller and
// applies them later, after asking the user. The hooks installed at the end fill the queues, and
// the two query functions empty them. Cell map requests have to be answered first, because
// ResizeCellMap is what turns a confirmed map change into an animation request with a scale. The
// animation query then either scales animations and bones or adds size keys that hold the old
// look. Changes to animations and bones run through undo objects, mostly inside undo group scopes.
void resizeOne(KvAnimation* animation, const KvVector3& scale)
{
    // The change is recorded on the pack when there is one, so animations of one pack share an
    // owner; an animation without a pack is its own owner.
    KvObject* owner = animation->pack() ? static_cast<KvObject*>(animation->pack()) : animation;
    gModelController.performAction_(owner, KvAnimationUndo::createResizeXYUndo(animation, scale));
}

// Exact comparison is enough here: ResizeCellMap divides the sizes in double before narrowing, so
// equal ratios such as 512/256 and 1024/512 give the same 2.0. Ratios that differ by a single
// pixel count as different scales.
bool sameScale(const KvVector3& a, const KvVector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The animations showing the map's cells, each once, in address order.
std::vector<KvAnimation*> usersOf(const KvCellMap* cellMap)
{
    // A null map gives an empty list, so callers can pass the map of a request without checking
    // it.
    std::vector<KvAnimation*> users;
    if (cellMap)
        cellMap->getAnimeReferences(&users);
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    return users;
}

// The message's text with its arguments, as a box would show it.
std::string messageText(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    std::string text = KvGetMessageDirectVA(name, args);
    va_end(args);
    return text;
}

// The question of three own buttons, its "%s" filled with rows; 0, 1 or 2 for the button
// chosen, -1 when the box was closed.
int askThreeWay(const char* name, const std::string& rows, const char* first, const char* second,
                const char* third)
{
    const unsigned buttons = KvMsgDlgBtn_Custom1 | KvMsgDlgBtn_Custom2 | KvMsgDlgBtn_Custom3;
    // No button is named as the default; -1 stands for none.
    const auto none = static_cast<KvMsgDlgBtn>(-1);
    int answer = KvQueryResult_Cancel;
    if (KvMessageBoxHook* box = KvGetMessageBoxHook()) {
        const std::vector<std::string> labels = {KvGUIStringArgs(first), KvGUIStringArgs(second),
                                                 KvGUIStringArgs(third)};
        answer = box->Open(KvMsgDlgType_Question, std::string(), messageText(name, rows.c_str()),
                           buttons, none, &labels, nullptr, nullptr);
    } else {
        // Without a hook the box is shown without the three labels, but its result passes through
        // the same switch, so callers get the same 0, 1, 2 or -1.
        answer = KvShowMessageDirect_(name, KvMsgDlgType_Question, buttons, none, rows.c_str());
    }
    switch (answer) {
    case KvQueryResult_Custom1: return 0;
    case KvQueryResult_Custom2: return 1;
    case KvQueryResult_Custom3: return 2;
    default: return -1;
    }
}

// A box of one OK button, its "%s" filled with rows.
void tell(KvMsgDlgType type, const char* name, const std::string& rows = {})
{
    KvShowMessageDirect_(name, type, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok, rows.c_str());
}

// Empty for an animation without a pack, which keeps the warning and result rows printable.
std::string packPath(const KvAnimation* animation)
{
    return animation->pack() ? animation->pack()->filePath : std::string();
}

} // namespace

bool KvModelController::ResizeAnimation(const std::vector<KvAnimation*>& animations,
                                        const KvVector3& scale)
{
    // The predicate keeps a reference to the caller's scale instead of a copy, so it must not live
    // longer than this call.
    class Resizer final : public KvAnimePredicate {
    public:
        explicit Resizer(const KvVector3& scale) : m_scale(scale) {}
        std::string name() const override { return "ResizeAnimation"; }
        void apply(KvAnimation* animation) override { resizeOne(animation, m_scale); }

    private:
        const KvVector3& m_scale;
    } resizer(scale);
    // A failed run is taken back by the batch and reported as a failure.
    return DoInAnimations(std::vector<KvObject*>(animations.begin(), animations.end()), resizer);
}

// Queues one request and changes nothing yet. An animation is accepted once until the queue is
// cleared: a second request for it is logged and dropped, even with another scale. The request
// itself is queued even if all its animations were dropped, since queryRequestedResizeAnimations
// works from the scale and the map and looks up the users of the map again.
void KvModelController::requestResizeAnimations(const std::vector<KvAnimation*>& animations,
                                                const KvVector3& scale, KvCellMap* cellMap)
{
    ResizeAnimationRequest request;
    request.scale = scale;
    request.cellMap = cellMap;
    for (KvAnimation* animation : animations) {
        if (m_requestedAnimations.count(animation)) {
            KvLog(WRN, "Resize animation request is redundant, so this is ignored. %s x:%f y:%f z:%f",
                  animation->name().c_str(), static_cast<double>(scale.x),
                  static_cast<double>(scale.y), static_cast<double>(scale.z));
            continue;
        }
        request.animations.push_back(animation);
        m_requestedAnimations.insert(animation);
    }
    m_resizeAnimationRequests.push_back(std::move(request));
}

void KvModelController::doRequestedResizeAnimations()
{
    // Spans the whole loop, so the changes of all requests fall into one global undo group. The
    // queue is not emptied here; that is left to the caller.
    KvGlobalUndoGroupScope history;
    for (const ResizeAnimationRequest& request : m_resizeAnimationRequests)
        ResizeAnimation(request.animations, request.scale);
}

// Scales the given animations, then the bones of every pack involved, then recalculates mesh
// weights. A pack in objects brings in its bones and meshes but not its animations; an animation
// brings in itself and its pack. The bones must be scaled before the weights are calculated from
// them.
bool KvModelController::ResizeAnimationAndBoneParts(KvProject*, const std::vector<KvObject*>& objects,
                                                    const KvVector3& scale, bool resizeBones)
{
    std::vector<KvAnimation*> animations;
    std::vector<KvAnimePack*> packs;
    // Keeps each pack once. With two animations of one pack and a scale of 2, a bone of length 10
    // must become 20; a pack listed twice would make it 40.
    auto addPack = [&packs](KvAnimePack* pack) {
        if (pack && std::find(packs.begin(), packs.end(), pack) == packs.end())
            packs.push_back(pack);
    };
    for (KvObject* object : objects) {
        // The null check has to precede typeid, which throws when given a dereferenced null
        // pointer.
        if (!object)
            continue;
        // Compares exact types, so an object of a derived class is passed over like any other
        // kind. That exact match is what makes the static_cast valid.
        if (typeid(*object) == typeid(KvAnimePack)) {
            addPack(static_cast<KvAnimePack*>(object));
        } else if (typeid(*object) == typeid(KvAnimation)) {
            auto* animation = static_cast<KvAnimation*>(object);
            animations.push_back(animation);
            addPack(animation->pack());
        }
    }
    KvGlobalUndoGroupScope history;
    ResizeAnimation(animations, scale);
    for (KvAnimePack* pack : packs) {
        KvUndoGroupScope group;
        if (!resizeBones || !pack->model())
            continue;
        for (KvPart* part : pack->model()->partArray()) {
            if (part->type != KvPartType::armature)
                continue;
            // The new values are set on a copy and the part is left alone here; the undo object
            // gets both and carries the change, so it can be taken back.
            KvPart copy;
            copy = *part;
            // A length has no axis of its own and follows the horizontal scale, while positions
            // scale per axis. With scale (2, 0.5), length 10 becomes 20 and position (4, 4)
            // becomes (8, 2).
            copy.boneLength *= scale.x;
            copy.bonePosition.x *= scale.x;
            copy.bonePosition.y *= scale.y;
            copy.extraVector.x *= scale.x;
            copy.extraVector.y *= scale.y;
            performAction_(pack, KvPartUndo::createChangeInfo(part, &copy));
        }
    }
    // Every mesh of the packs gets weights from the scaled bones, posed by the setup
    // animation; then playback goes on where it was.
    KvAnimeController* played = gAnimeController.load();
    // Without an anime controller there is nothing to pose the meshes with, so the bones stay
    // scaled and no weights are calculated.
    if (!played)
        return true;
    // Read before the loop, because change() replaces the played animation. The frame loses its
    // fraction, and is 0 if there is no state.
    KvAnimation* previous = played->anime();
    const KvAnimeState* state = played->animeState();
    const int frame = state ? static_cast<int>(state->currentFrame) : 0;
    for (KvAnimePack* pack : packs) {
        played->change(pack->getSetupAnimation());
        played->update();
        applyMeshWeightAll({});
    }
    played->change(previous);
    played->setFrame(frame);
    played->update();
    return true;
}

// Returns false when nothing was queued and true once the question was asked, whatever the answer.
// Button 0 scales animations and bones, button 1 keeps the old look through size keys, and the
// third button or closing the box changes nothing. The queue is emptied in each of these cases, so
// the same question does not come back.
bool KvModelController::queryRequestedResizeAnimations(QWidget*)
{
    if (m_resizeAnimationRequests.empty())
        return false;
    std::string rows;
    for (const ResizeAnimationRequest& request : m_resizeAnimationRequests)
        rows += messageText("QueryResizeAnimeFromImageModifiedRow",
                            request.cellMap ? request.cellMap->filePath.c_str() : "");
    const int answer = askThreeWay("QueryResizeAnimeFromImageModifiedAll", rows, "ButtonResize",
                                   "ButtonKeep", "ButtonNo");
    if (answer == 0 || answer == 1) {
        // One scale per pack: a pack asked for two scales is left alone.
        std::vector<std::pair<KvAnimePack*, KvVector3>> agreed, conflictingPacks;
        // Each map once; later passed on as the filter that limits the size keys to cells of the
        // resized maps.
        std::vector<KvCellMap*> resizedMaps;
        auto find = [](auto& list, auto* key) {
            return std::find_if(list.begin(), list.end(),
                                [key](const auto& entry) { return entry.first == key; });
        };
        // First pass, deciding per pack. If a pack's animations use map A with scale 2 and map B
        // with scale 1.5, A enters it in agreed and B moves it to conflictingPacks. A third map is
        // then skipped for that pack, even if its scale is 2 again.
        for (const ResizeAnimationRequest& request : m_resizeAnimationRequests) {
            if (request.cellMap &&
                std::find(resizedMaps.begin(), resizedMaps.end(), request.cellMap) ==
                    resizedMaps.end())
                resizedMaps.push_back(request.cellMap);
            for (KvAnimation* animation : usersOf(request.cellMap)) {
                KvAnimePack* pack = animation->pack();
                if (find(conflictingPacks, pack) != conflictingPacks.end())
                    continue;
                const auto it = find(agreed, pack);
                if (it == agreed.end()) {
                    agreed.push_back({pack, request.scale});
                } else if (!sameScale(it->second, request.scale)) {
                    conflictingPacks.push_back(*it);
                    agreed.erase(it);
                }
            }
        }
        std::vector<std::pair<KvAnimation*, KvVector3>> toResize, conflicting;
        // The second pass needs the finished list of conflicting packs: a conflict found at the
        // last request also rules out animations that an earlier request would have accepted.
        // Ruled out animations are kept for the warning, each listed once.
        for (const ResizeAnimationRequest& request : m_resizeAnimationRequests) {
            for (KvAnimation* animation : usersOf(request.cellMap)) {
                if (find(conflicting, animation) != conflicting.end())
                    continue;
                if (find(conflictingPacks, animation->pack()) != conflictingPacks.end()) {
                    conflicting.push_back({animation, request.scale});
                    continue;
                }
                const auto it = find(toResize, animation);
                if (it == toResize.end()) {
                    toResize.push_back({animation, request.scale});
                } else if (!sameScale(it->second, request.scale)) {
                    conflicting.push_back(*it);
                    toResize.erase(it);
                }
            }
        }
        std::vector<KvAnimePack*> donePacks;
        bool warned = false;
        for (const auto& [animation, scale] : toResize) {
            KvAnimePack* pack = animation->pack();
            // True for the first animation of a pack only. The calls below handle one animation at
            // a time, so without this flag three animations of one pack at scale 2 would take a
            // bone from 10 to 80 instead of 20.
            const bool first =
                std::find(donePacks.begin(), donePacks.end(), pack) == donePacks.end();
            donePacks.push_back(pack);
            if (answer == 0) {
                ResizeAnimationAndBoneParts(nullptr, {animation}, scale, first);
                continue;
            }
            KvProject* project = getProject_();
            // Shown at most once per call, before the first keys are made. It only informs: the
            // size keys are added even if the project has one of the two attributes switched off.
            if (!warned && project &&
                (!project->isAttributeEnabled(KvAttributeKind::SIZX) ||
                 !project->isAttributeEnabled(KvAttributeKind::SIZY))) {
                KvShowMessageDirect_("WarningXYSizeAttributeUnavailable", KvMsgDlgType_Warning,
                                     KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
                warned = true;
            }
            KvUndoGroupScope group;
            // The factors are the inverse of the scale, because the cells have already grown. With
            // scale 2, a cell now 200 wide gets a size key of 100, its width before the change.
            addXYSizeKeyForTexturedParts(animation, KvVector2(1.0f / scale.x, 1.0f / scale.y),
                                         resizedMaps);
        }
        if (!conflicting.empty()) {
            std::string list;
            for (const auto& [animation, scale] : conflicting)
                list += messageText("Message_WarningResizeAnimeFromImageModifiedRow",
                                    packPath(animation).c_str(), animation->name().c_str());
            tell(KvMsgDlgType_Warning, "Message_WarningResizeAnimeFromImageModifiedAll", list);
        }
        // Resized or kept animations are reported after the warning, so one run can show both
        // boxes; if no animation qualified, the second box says so.
        if (toResize.empty()) {
            tell(KvMsgDlgType_Information, "Message_InfoResizeAnimeFromImageModifiedNot");
        } else {
            std::string list;
            for (const auto& [animation, scale] : toResize)
                list += messageText("Message_InfoResizeAnimeFromImageModifiedRow",
                                    packPath(animation).c_str(), animation->name().c_str());
            tell(KvMsgDlgType_Information, "Message_InfoResizeAnimeFromImageModifiedAll", list);
        }
    }
    m_resizeAnimationRequests.clear();
    // Must be emptied together with the requests. An animation left in this set would have its
    // next request dropped as redundant.
    m_requestedAnimations.clear();
    return true;
}

// Writes explicit size keys where a normal or mask part changes its cell, each being the cell's
// size times the factors. An empty cellMaps means cells of any map. An axis that already has keys
// is left untouched, so a part with X keys but no Y keys gets Y keys alone.
void KvModelController::addXYSizeKeyForTexturedParts(KvAnimation* animation,
                                                     const KvVector2& factors,
                                                     const std::vector<KvCellMap*>& cellMaps)
{
    KvUndoGroupScope group;
    const KvAnimation::PartAnimeDic partAnimes = animation->partAnimeDic();
    for (const auto& [part, partAnime] : partAnimes) {
        if (!part || (part->type != KvPartType::normal && part->type != KvPartType::mask))
            continue;
        const KvAttrKeyList* cells = partAnime->keyframes(KvAttributeKind::CELL);
        // Both flags are read before the loop, so they tell the keys found at the start from those
        // added below. Testing again per frame would stop after the first added key.
        const bool hadX = partAnime->hasKeyframe(KvAttributeKind::SIZX);
        const bool hadY = partAnime->hasKeyframe(KvAttributeKind::SIZY);
        if (!cells || (hadX && hadY))
            continue;
        const KvCell* last = nullptr;
        // A copy, like the part dictionary above, so adding keys does not disturb the container
        // being walked.
        const KvAttrKeyList::KeyframeDic keys = cells->keyframeDic();
        for (const auto& [frame, key] : keys) {
            const auto* value = static_cast<const KvTAttrValue<KvCellAnime>*>(key->value);
            const KvCell* cell = value ? value->value.cell() : nullptr;
            // A key without a cell or map leaves last as it was, so the same cell coming back
            // after it gets no new size key.
            if (!cell || !cell->map)
                continue;
            if (!cellMaps.empty() &&
                std::find(cellMaps.begin(), cellMaps.end(), cell->map) == cellMaps.end()) {
                // A cell of another map gets no key but is remembered. For cells A, A, B, A at
                // frames 0, 5, 10 and 15, with B from another map, keys are made at 0 and 15:
                // frame 5 repeats A, while at 15 A follows B.
                last = cell;
                continue;
            }
            if (cell != last) {
                auto add = [&, frame = frame, partAnime = partAnime](KvAttributeKind kind, float size) {
                    const KvTAttrValue<float> v(size);
                    if (KvKeyframe* made = KvPartAnimeUndo::addKeyframe(partAnime, kind, frame, &v))
                        made->ipType = KvInterpolationType::none;
                };
                if (!hadX)
                    add(KvAttributeKind::SIZX, static_cast<float>(cell->size.x) * factors.x);
                if (!hadY)
                    add(KvAttributeKind::SIZY, static_cast<float>(cell->size.y) * factors.y);
            }
            last = cell;
        }
    }
}

// The pack must not be null; empty entries among its animations are skipped.
void KvModelController::addXYSizeKeyForTexturedParts(KvAnimePack* pack, const KvVector2& factors,
                                                     const std::vector<KvCellMap*>& cellMaps)
{
    for (const auto& [name, animation] : pack->animes())
        if (animation)
            addXYSizeKeyForTexturedParts(animation, factors, cellMaps);
}

// Recalculates the cells at once but merely queues the animations, which wait for their own
// question. cellMap must not be null.
bool KvModelController::ResizeCellMap(KvCellMap* cellMap, const KvPoint2& oldSize,
                                      const KvPoint2& newSize, bool adjustCells, bool keepOldSize)
{
    cellMap->recalcUvsOfAllCells(oldSize, newSize, adjustCells);
    // A map of unknown size has no scale to pass on.
    if (adjustCells && oldSize.x > 0 && oldSize.y > 0) {
        // For a change from 256x256 to 512x128 this gives (2, 0.5, 1); depth never changes with an
        // image.
        const KvVector3 scale(
            static_cast<float>(static_cast<double>(newSize.x) / static_cast<double>(oldSize.x)),
            static_cast<float>(static_cast<double>(newSize.y) / static_cast<double>(oldSize.y)),
            1.0f);
        gModelController.requestResizeAnimations(usersOf(cellMap), scale, cellMap);
    }
    // Puts the old size back after the recalculation, for a question that was cancelled.
    if (keepOldSize)
        cellMap->pixelSize = oldSize;
    if (oldSize.x != newSize.x || oldSize.y != newSize.y)
        if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(cellMap))
            buffer->setDirtyUntilSave();
    return true;
}

void KvModelController::requestResizeCellMaps(const KvPoint2& oldSize, const KvPoint2& newSize,
                                              KvCellMap* cellMap)
{
    m_resizeCellMapRequests.push_back({oldSize, newSize, cellMap});
}

void KvModelController::doRequestedResizeCellMaps(bool adjustCells, bool keepOldSize)
{
    // Works on a copy, so a request queued while a map is being resized cannot change the list
    // under the loop.
    const std::list<ResizeCellMapRequest> requests = m_resizeCellMapRequests;
    for (const ResizeCellMapRequest& r : requests)
        ResizeCellMap(r.cellMap, r.oldSize, r.newSize, adjustCells, keepOldSize);
}

void KvModelController::clearResizeCellMapRequests() { m_resizeCellMapRequests.clear(); }

// Drops everything pending without asking. The set of requested animations goes too, or later
// requests for them would be ignored.
void KvModelController::clearResizeRequests()
{
    m_resizeAnimationRequests.clear();
    m_requestedAnimations.clear();
    clearResizeCellMapRequests();
}

bool KvModelController::queryRequestedResizeCellMaps(QWidget*)
{
    if (m_resizeCellMapRequests.empty())
        return false;
    std::string rows;
    for (const ResizeCellMapRequest& r : m_resizeCellMapRequests)
        rows += messageText("Message_QueryImageSizeModifiedRow", r.cellMap->filePath.c_str(),
                            r.oldSize.x, r.oldSize.y, r.newSize.x, r.newSize.y);
    const KvQueryResult answer =
        KvShowMessageDirect_("Message_QueryImageSizeModifiedAll", KvMsgDlgType_Question,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes, rows.c_str());
    // Yes adjusts the cells, which also queues the animation requests. No recalculates without
    // adjusting and accepts the new size. Cancel does not adjust either, and restores the old
    // pixel size.
    doRequestedResizeCellMaps(answer == KvQueryResult_Yes, answer == KvQueryResult_Cancel);
    clearResizeCellMapRequests();
    return true;
}

// Connects the model's cell maps to the editor's queues. The hooks just record what changed, so no
// box opens and no animation is edited while images are still loading.
void KvInstallResizeRequests()
{
    KvCellMap::setResizeCellMapsHook(
        [](const KvPoint2& oldSize, const KvPoint2& newSize, KvCellMap* cellMap) {
            gModelController.requestResizeCellMaps(oldSize, newSize, cellMap);
        });
    KvCellMap::setResizeAnimationsHook(
        [](const std::vector<KvAnimation*>& animations, const KvVector3& scale, KvCellMap* map) {
            gModelController.requestResizeAnimations(animations, scale, map);
        });
}
