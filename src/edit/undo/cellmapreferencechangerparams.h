#pragma once
// What the cell-map reference change does: which map's cells each source map's cell keys
// move to, and what becomes of keys whose cell the destination lacks or that lost their cell.
// The change's dialog fills it and the undo objects keep a copy.

#include <map>
#include <string>

class KvCellMap;

class KvCellmapReferenceChangerParams {
public:
    // The three flags by name, each followed by 1 or 0:
    // "addCellIfNotFoundInDstCellmap1removeInvalidCellRefKeys1selectedOnly1" for the defaults.
    virtual std::string toString() const;
    operator std::string() const { return toString(); }

    std::map<KvCellMap*, KvCellMap*> pairs;
    bool addCellIfNotFoundInDstCellmap = true;
    bool removeInvalidCellRefKeys = true;
    bool selectedOnly = true;
};
