// Cell edits of the model controller: settings, adding, removing, ordering and merging cells,
// a new image for a cell map, missing cell references linked again, and the CELL key of the
// selection.

#include "edit/controllers/celledits.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/undobuffermanager.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/attr/value/shaderanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

// A set of empty functions that stands in when nothing is installed. gFactories therefore never is
// null, and callers test only the single function they need.
const KvCellUndoFactories kNoFactories;
const KvCellUndoFactories* gFactories = &kNoFactories;

// Lets the public edits accept null for "the current map". The result can still be null when there
// is no project or no current map, so each caller tests it.
KvCellMap* orCurrentMap(KvCellMap* map)
{
    if (map)
        return map;
    KvProject* project = gController.getProject();
    return project ? project->currentCellMap() : nullptr;
}

// Performs the object on the map; an edit without its factory or its object does nothing.
void perform(KvCellMap* map, KvUndoObject* undo)
{
    if (map && undo)
        gModelController.performAction_(map, undo);
    else
        delete undo;
}

void changeSettings(KvCell* cell, const KvCell& settings)
{
    const KvCellUndoFactories& f = KvGetCellUndoFactories();
    // The entry is recorded on the map the cell belongs to, which need not be the current one.
    // Callers pass a local KvCell as settings, so the undo object has to hold its own copy.
    if (cell && f.changeInfo)
        perform(cell->getSrcMap(), f.changeInfo(cell, &settings));
}

void removeCell(KvCellMap* map, KvCell* cell, KvCell* nextCurrent)
{
    const KvCellUndoFactories& f = KvGetCellUndoFactories();
    if (f.removeCell)
        perform(map, f.removeCell(map, cell, nextCurrent));
}

// Bounding rectangle of the added cells. The limits start inverted so that the first add sets all
// four. A cell at (10,10) sized 20x20 and one at (40,5) sized 10x10 give left 10, top 5, right 50,
// bottom 30, hence a merged cell at (10,5) sized 40x25. At least one cell must be added before the
// size is taken, as the differences of the starting values overflow an int.
struct Box {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    void add(const KvCell* cell)
    {
        left = std::min(left, cell->pos.x);
        top = std::min(top, cell->pos.y);
        right = std::max(right, cell->pos.x + cell->size.x);
        bottom = std::max(bottom, cell->pos.y + cell->size.y);
    }
};

// target's settings with the box as its rectangle, in one group with the removals that follow.
void mergeInto(KvCell* target, const Box& box, const std::vector<KvCell*>& others, KvCellMap* map)
{
    KvUndoGroupScope group;
    // Starting from all of the target's settings means that only position and size differ in the
    // recorded change.
    KvCell settings;
    settings.copySettingsFrom(*target);
    settings.pos = KvPoint2(box.left, box.top);
    settings.size = KvPoint2(box.right - box.left, box.bottom - box.top);
    changeSettings(target, settings);
    for (KvCell* other : others)
        if (other != target)
            removeCell(map, other, target);
}

// The references of the part animation's CELL keys, then both of each SHDR key.
std::vector<KvCellAnime*> cellReferences(const KvPartAnime* partAnime)
{
    // The pointers lead straight into the key values, so writing through them changes the
    // animation, and they hold only while those keys exist. The valueType tests make the
    // static_casts valid, since a key's value is reached through its base type.
    std::vector<KvCellAnime*> out;
    if (const KvAttrKeyList* cells = partAnime->keyframes(KvAttributeKind::CELL))
        for (const auto& [time, key] : cells->keyframeDic())
            if (key->value && key->value->valueType == KvValueType::cell)
                out.push_back(&static_cast<KvTAttrValue<KvCellAnime>*>(key->value)->value);
    if (const KvAttrKeyList* shaders = partAnime->keyframes(KvAttributeKind::SHDR))
        for (const auto& [time, key] : shaders->keyframeDic())
            if (key->value && key->value->valueType == KvValueType::shader) {
                KvShaderAnime& shader = static_cast<KvTAttrValue<KvShaderAnime>*>(key->value)->value;
                out.push_back(&shader.map[0]);
                out.push_back(&shader.map[1]);
            }
    return out;
}

} // namespace

const KvCellUndoFactories* KvSetCellUndoFactories(const KvCellUndoFactories* factories)
{
    // The built-in empty set is reported as null, so a caller can pass the result back later and
    // get exactly the earlier state.
    const KvCellUndoFactories* previous = gFactories == &kNoFactories ? nullptr : gFactories;
    gFactories = factories ? factories : &kNoFactories;
    return previous;
}

const KvCellUndoFactories& KvGetCellUndoFactories() { return *gFactories; }

bool KvCellNameLess(const KvCell* a, const KvCell* b)
{
    const std::string& x = a->name();
    const std::string& y = b->name();
    // Compares the common length first and lets the size decide a tie. Digits have no numeric
    // meaning: "cell10" sorts before "cell2", because '1' is less than '2'.
    const int order = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    return order != 0 ? order < 0 : x.size() < y.size();
}

bool KvModelController::ChangeCell(KvCell* cell, KvCell* newSettings)
{
    if (!cell || !newSettings)
        return false;
    // The result tells only that both pointers were given; it does not report whether an undo
    // entry was made.
    changeSettings(cell, *newSettings);
    return true;
}

// Changes the current cell of the current map. A null argument leaves that setting as it is, so
// the position, size and pivot methods below pass one pointer and null for the rest, and several
// settings given together form one undo entry.
bool KvModelController::ChangeCellInfo(const std::string* name, const KvPoint2* pos,
                                       const KvPoint2* size, const KvVector2* pivot,
                                       const bool* trimmed, const KvPoint2* untrimmedSize)
{
    KvProject* project = getProject_();
    KvCell* cell = project ? project->currentCell() : nullptr;
    if (!project || !project->currentCellMap() || !cell)
        return false;
    KvCell settings;
    // The full copy comes first because the undo entry replaces the settings as a whole; a field
    // not copied would fall back to its default.
    settings.copySettingsFrom(*cell);
    if (name)
        settings.setName(*name);
    if (pos)
        settings.pos = *pos;
    if (size)
        settings.size = *size;
    if (pivot)
        settings.pivot = *pivot;
    if (trimmed)
        settings.trimmed = *trimmed;
    if (untrimmedSize)
        settings.untrimmedSize = *untrimmedSize;
    changeSettings(cell, settings);
    return true;
}

bool KvModelController::ChangeCellPos(const KvPoint2& pos)
{
    return ChangeCellInfo(nullptr, &pos, nullptr, nullptr, nullptr, nullptr);
}

bool KvModelController::ChangeCellSize(const KvPoint2& size)
{
    return ChangeCellInfo(nullptr, nullptr, &size, nullptr, nullptr, nullptr);
}

void KvModelController::ChangeCellPivot(const KvVector2& pivot)
{
    ChangeCellInfo(nullptr, nullptr, nullptr, &pivot, nullptr, nullptr);
}

KvCell* KvModelController::CreateCell(const KvCell* templ, KvCellMap* map, KvCell* to)
{
    map = orCurrentMap(map);
    const KvCellUndoFactories& f = KvGetCellUndoFactories();
    if (!map || !f.addCell)
        return nullptr;
    // The factory fills made while it builds the undo object, before anything is performed. The
    // map gets the cell only through perform, so the pointer is returned after that.
    KvCell* made = nullptr;
    KvUndoObject* undo = f.addCell(map, templ, to, &made);
    if (!undo)
        return nullptr;
    perform(map, undo);
    return made;
}

void KvModelController::DeleteCell(KvCell* cell, KvCellMap* map, KvCell* nextCurrent)
{
    map = orCurrentMap(map);
    // Null means the current cell, looked up in the project and not in the map argument. A caller
    // that names another map should therefore name the cell too.
    if (!cell) {
        KvProject* project = getProject_();
        cell = project ? project->currentCell() : nullptr;
    }
    if (map && cell)
        removeCell(map, cell, nextCurrent);
}

void KvModelController::MoveCellIndexTo(KvCell* cell, KvCell* to, KvCellMap* map)
{
    if (!cell) {
        KvProject* project = getProject_();
        cell = project ? project->currentCell() : nullptr;
    }
    // With no cell given and none current, the list stays empty and the overload below does
    // nothing.
    std::list<KvCell*> cells;
    if (cell)
        cells.push_back(cell);
    MoveCellIndexTo(cells, to, map);
}

void KvModelController::MoveCellIndexTo(std::list<KvCell*>& cells, KvCell* to, KvCellMap* map)
{
    map = orCurrentMap(map);
    const KvCellUndoFactories& f = KvGetCellUndoFactories();
    // An empty list is stopped here, so no undo entry is made for a move of nothing.
    if (map && !cells.empty() && f.moveCellIndex)
        perform(map, f.moveCellIndex(map, cells, to));
}

void KvModelController::MergeCell(KvCell* target, KvCell* other)
{
    KvProject* project = getProject_();
    KvCellMap* map = project ? project->currentCellMap() : nullptr;
    if (!target || !other || !map)
        return;
    // A mesh cell and an ordinary one go through different project checks, and a false result from
    // the one that applies brings up the question. Only other is checked, since it is the cell
    // that will be removed.
    const bool asked = other->ismesh ? !project->chackCellDisenabledMesh(other)
                                     : !project->chackDeleteUseCell(other);
    if (asked) {
        const char* message =
            other->ismesh ? "Message_InfoDeleteMeshCell" : "Message_QueryDeleteUsingCell";
        // No is the preset button, and any answer but Yes ends the merge before an edit has been
        // made.
        if (KvShowMessageDirect_(message, KvMsgDlgType_Warning, KvMsgDlgBtn_Yes | KvMsgDlgBtn_No,
                                 KvMsgDlgBtn_No) != KvQueryResult_Yes)
            return;
    }
    Box box;
    box.add(target);
    box.add(other);
    mergeInto(target, box, {other}, map);
}

// Merges any number of cells without the question MergeCell asks, so a caller that wants a
// confirmation must get it first. The target may be in the list: adding it to the box twice
// changes nothing, and mergeInto skips its removal.
void KvModelController::MergeCells(KvCell* target, std::vector<KvCell*>& cells)
{
    KvProject* project = getProject_();
    KvCellMap* map = project ? project->currentCellMap() : nullptr;
    if (!target || !map || cells.empty())
        return;
    Box box;
    box.add(target);
    for (const KvCell* cell : cells)
        box.add(cell);
    mergeInto(target, box, cells, map);
}

void KvModelController::SortCellList(KvCellMap* map, bool (*less)(const KvCell*, const KvCell*))
{
    map = orCurrentMap(map);
    const KvCellUndoFactories& f = KvGetCellUndoFactories();
    // less is a plain function pointer, so a custom order cannot carry state of its own; null
    // selects the order by name.
    if (map && f.sortCellList)
        perform(map, f.sortCellList(map, less ? less : &KvCellNameLess));
}

void KvModelController::SetCellMeshFlag(KvCell* cell, bool on)
{
    // A flag that already has the wanted value makes no undo entry.
    if (!cell || cell->ismesh == on)
        return;
    KvCell settings;
    settings.copySettingsFrom(*cell);
    settings.ismesh = on;
    changeSettings(cell, settings);
}

bool KvModelController::ChangeCellMapImage(KvImage* image, KvCellMap* map)
{
    map = orCurrentMap(map);
    const KvCellUndoFactories& f = KvGetCellUndoFactories();
    if (!image || !map || !f.changeImage)
        return false;
    KvImage* present = map->getImage();
    // The images are compared by full path, not by content, so choosing the file already in use
    // counts as no change.
    if (present && present->fullPath() == image->fullPath())
        return false;
    bool adjust = false;
    // The user is asked only when an image is present and its size differs. A first image, or one
    // of equal size, goes in with adjust false.
    if (present && (present->getWidth() != image->getWidth() ||
                    present->getHeight() != image->getHeight())) {
        const int oldWidth = present->getWidth();
        const int oldHeight = present->getHeight();
        const int answer =
            KvShowMessage_(KvMessageId::QueryImageSizeModified, map->filePath.c_str(), oldWidth,
                           oldHeight, image->getWidth(), image->getHeight());
        // Cancel drops the whole change, while No still sets the image but leaves the cells
        // unscaled.
        if (answer == KvQueryResult_Cancel)
            return false;
        adjust = answer == KvQueryResult_Yes;
        // The old size is the divisor, so a zero width or height must not get through. Going from
        // 256x128 to 512x128 gives a scale of (2, 1, 1), requested for the animations that refer
        // to this map.
        if (adjust && oldWidth > 0 && oldHeight > 0) {
            const KvVector3 scale(
                static_cast<float>(image->getWidth()) / static_cast<float>(oldWidth),
                static_cast<float>(image->getHeight()) / static_cast<float>(oldHeight), 1.0f);
            std::vector<KvAnimation*> animations;
            map->getAnimeReferences(&animations);
            KvCellMap::requestResizeAnimations(animations, scale, map);
        }
    }
    KvUndoObject* undo = f.changeImage(map, image, adjust);
    if (!undo)
        return false;
    perform(map, undo);
    return true;
}

// Goes through every CELL and SHDR key of the pack and gives references without a cell a new one,
// found by the map's and the cell's name. The links are written directly into the keys and not
// through undo objects, which is why the end of the method deals with the history itself.
void KvModelController::LinkMissingCellKeyToCellMap(KvProject* project, KvAnimePack* pack,
                                                    bool relinkWithoutAsking)
{
    if (!project || !pack)
        return;
    // Both answers are local, so a "to all" reply holds for this pack only and the next pack asks
    // again. relinkWithoutAsking acts like a Yes to all given in advance.
    bool yesToAll = relinkWithoutAsking;
    bool noToAll = false;
    bool changed = false;
    const int names = static_cast<int>(pack->cellmapNames.size());
    for (const auto& [animeName, animation] : pack->animes()) {
        for (const auto& [part, partAnime] : animation->partAnimeDic()) {
            for (KvCellAnime* reference : cellReferences(partAnime)) {
                // mapId is an index into the pack's cellmapNames: with 3 names, 0 to 2 can be
                // looked up and -1 or 3 is skipped. References that already have a cell are left
                // alone.
                if (reference->cell() || reference->mapId < 0 || reference->mapId >= names)
                    continue;
                const std::string& mapName = pack->cellmapNames[static_cast<size_t>(reference->mapId)];
                // The cast gives null both when no resource has that name and when the resource is
                // not a cell map.
                auto* map = dynamic_cast<KvCellMap*>(project->getResource(mapName));
                if (!map)
                    continue;
                // Only maps flagged as missing need consent and count as a change. References to
                // other maps are linked silently, even after a No to all.
                if (map->missing) {
                    if (!yesToAll) {
                        if (noToAll)
                            continue;
                        const int answer = KvShowMessage_(
                            KvMessageId::QueryLinkMissingCellRefToOtherCellMap,
                            pack->filePath.c_str(), animation->name().c_str(),
                            part->name().c_str(), mapName.c_str(), map->filePath.c_str());
                        if (answer == KvQueryResult_NoToAll)
                            noToAll = true;
                        if (answer == KvQueryResult_YesToAll)
                            yesToAll = true;
                        if (answer != KvQueryResult_Yes && answer != KvQueryResult_YesToAll)
                            continue;
                    }
                    changed = true;
                }
                KvCell* cell = map->findCellByName(reference->name);
                // If the map has no cell of that name, the reference is set to null again. The
                // cell learns of the part animation only when there is one, which keeps the two
                // directions in step.
                reference->setCell(cell);
                if (cell)
                    cell->addAnimeReference(partAnime);
            }
        }
    }
    // Without a confirmed link to a missing map, the undo history stays as it was. Otherwise the
    // pack is marked as changed until it is saved and the history is cleared, since no entry
    // describes the new links.
    if (!changed || !gUndoBuffer)
        return;
    if (KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(pack))
        buffer->setDirtyUntilSave();
    gController.ClearUndo();
}

void KvModelController::LinkMissingCellKeyToCellMap(KvProject* project, bool relinkWithoutAsking)
{
    if (!project)
        return;
    // Entries that are not a KvAnimePack are passed over by the cast.
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file))
            LinkMissingCellKeyToCellMap(project, pack, relinkWithoutAsking);
}

// Builds one attribute change for the CELL attribute alone and leaves finding the parts and times
// to ChangeAttributeEx.
void changeAttributeCellValueOnTime(KvCell* cell)
{
    const KvCellAnime value(cell);
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {KvAttributeKind::CELL};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    // Read from the options on each call, so a changed setting applies from the next edit on.
    params.createKey = KvOption::getInstance()->attributeViewSettings.createKeyAtSetValue;
    params.valuePredicate = &KvAttrValuePredicate_set;
    // params holds only the address of the local value, so value must live until ChangeAttributeEx
    // returns.
    params.value.p = &value;
    gModelController.ChangeAttributeEx(params, true);
}
