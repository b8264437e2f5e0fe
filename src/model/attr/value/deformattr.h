#pragma once
// The value of the mesh deform attribute: one offset per vertex of the mesh of a part's cell.
// Files keep only the vertices that moved, as one compact text, to two decimals.

#include "foundation/values/vector.h"
#include "model/attr/value/cellref.h"

#include <string>
#include <vector>

class KvCell;
class KvXmlOArchive;
class KvXmlIArchive;

class KvDeformAttr {
public:
    KvDeformAttr() = default;
    explicit KvDeformAttr(KvCell* cell) { setMesh(cell); }

    // " cell: <name> verticeChgList: #0 <offset> ..."
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "vsize" and "vchg" (DeformEncoder). The cell is not stored: whoever makes or loads a
    // deform key binds it with setMesh.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // The list becomes "vsize" zero offsets with the moved ones set; a damaged text yields the
    // offsets up to the damage, and offsets past the end are dropped.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // Binds or (null) clears the cell whose mesh is deformed.
    void setMesh(KvCell* cell) { cellRef.reset(cell); }
    KvCell* getMesh() const { return cellRef.get(); }

    // The offsets only, exactly; the cells are not compared.
    bool operator==(const KvDeformAttr& other) const
    {
        return verticeChgList == other.verticeChgList;
    }

    KvWeakCellRef cellRef;
    std::vector<KvVector2> verticeChgList; // indexed by vertex number
};

// "N i x y i x y ... " for the N entries that are not (0, 0), coordinates with two decimals.
std::string DeformEncoder(const std::vector<KvVector2>& list);
