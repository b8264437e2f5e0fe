#pragma once
// What the cell-map reference change does: which map's cells each source map's cell keys
// move to, and what becomes of keys whose cell the destination lacks or that lost their cell.

#include <map>
#include <string>

class KvCellMap;

class KvCellmapReferenceChangerParams {
public:
    virtual ~KvCellmapReferenceChangerParams() = default;
    // The undo log's text.
    virtual operator std::string() const;

    std::map<KvCellMap*, KvCellMap*> cellMaps;
    bool addCellIfNotFoundInDstCellmap = false;
    bool removeInvalidCellRefKeys = false;
    bool selectedOnly = false;
};
