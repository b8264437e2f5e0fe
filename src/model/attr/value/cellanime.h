#pragma once
// The value of the cell attribute: a cell named by the index of its cell map in the animation
// pack and its name, bound to the live cell through a weak reference. The name is what
// survives: a deleted cell stops resolving, its map index and name are still saved, and the
// next load finds a cell of that name again.

#include "model/attr/value/cellref.h"

#include <cstdint>
#include <string>

class KvCell;
class KvXmlOArchive;
class KvXmlIArchive;

class KvCellAnime {
public:
    KvCellAnime() = default;
    // Binds the cell only; the map index and name follow when the value is saved.
    explicit KvCellAnime(KvCell* cell) { setCell(cell); }

    // The address of the bound cell as a stream prints it.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "mapId" and "name". Saving takes the identity from the live cell first.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Reads the identity and looks the cell up in the pack being loaded; a cell that cannot
    // be found is logged and the value keeps its identity and previous binding.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    KvCell* cell() const { return cellRef.get(); }
    // Binds or (null) clears the live cell; the map index and name stay.
    void setCell(KvCell* cell) { cellRef.reset(cell); }

    // The same live cell (two unbound references are equal whatever their names).
    bool operator==(const KvCellAnime& other) const { return cell() == other.cell(); }

    // The identity, refreshed from the live cell by every save.
    mutable int32_t mapId = -1;
    mutable std::string name;
    KvWeakCellRef cellRef;
};

// While true, loading a cell reference reads its identity only (no lookup, no message).
extern bool gIgnoreCellmapValidationInCellAnimeLoader;
