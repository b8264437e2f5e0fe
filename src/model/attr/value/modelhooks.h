#pragma once
// What the attribute values ask of the model above them: cells and cell maps, the animation
// pack being saved or loaded, and one setting of the current project. The layers that own the
// answers register them when they start; until then the answers are those of an editor with
// nothing open: no cell can be bound, no pack is being saved or loaded, colours blend the
// current way.
//
// Registrations are plain process-wide state: one file is saved or loaded at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class KvCell;
class KvCellMap;
class KvObject;

// Cells and cell maps, as cell references and deform values need them.
class IKvCellModel {
public:
    // The cell as an object (its name, self reference and deleting mark); null for a cell
    // that cannot be referred to.
    virtual KvObject* cellObject(KvCell* cell) const = 0;
    // The cell map that holds the cell, null when it belongs to none.
    virtual KvCellMap* cellMapOf(KvCell* cell) const = 0;
    // The map's file path relative to the project's cell map folder.
    virtual std::string cellMapPath(const KvCellMap* map) const = 0;
    // False for a map whose file failed to load; such a map is never searched.
    virtual bool isCellMapLoaded(const KvCellMap* map) const = 0;
    // Exact match; null when the map holds no cell of that name.
    virtual KvCell* findCellByName(const KvCellMap* map, const std::string& name) const = 0;

protected:
    ~IKvCellModel() = default;
};

// The animation pack whose file is being saved or loaded.
class IKvSerializingPack {
public:
    virtual bool isSerializing() const = 0;
    // The pack's cell map list: entry i is the map that cell references with map index i
    // name, null when that file is not part of the project.
    virtual int cellMapCount() const = 0;
    virtual KvCellMap* cellMapAt(int index) const = 0;
    // The index of the map in that list, -1 when it is not listed.
    virtual int savedCellMapId(const KvCellMap* map) const = 0;
    // Where a load stands, for messages: nothing for what is not being loaded.
    virtual std::optional<std::string> packPath() const = 0;
    virtual std::optional<std::string> animationName() const = 0;
    virtual std::optional<std::string> partName() const = 0;
    virtual std::optional<int32_t> keyTime() const = 0;

protected:
    ~IKvSerializingPack() = default;
};

// Each setter returns the previous registration (null for the built-in answers); null
// brings the built-in answers back.
IKvCellModel* KvSetCellModel(IKvCellModel* model);
IKvCellModel& KvCellModel();
IKvSerializingPack* KvSetSerializingPack(IKvSerializingPack* pack);
IKvSerializingPack& KvSerializingPack();

// The current project's "interpolateColorBlendAsVer4"; false while no project is current.
bool KvAttrValueBlendsColorAsVer4();
