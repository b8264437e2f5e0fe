#pragma once
// Collects what a part paste or duplication made, one record per new part in call order,
// for the caller to read once the undo object is built.

#include "edit/undo/partundo.h"

#include <vector>

namespace kvtmp {

class KvPartDuplicateHandler : public KvPartUndoHandler {
public:
    struct Record {
        KvPart* newPart = nullptr;
        KvPart* sourcePart = nullptr;
        KvPartAnime* sourcePartAnime = nullptr;
        KvPartAnime* newPartAnime = nullptr;
    };

    void onPartPasted(KvPart* newPart, KvPart* sourcePart, KvPartAnime* newPartAnime,
                      KvPartAnime* sourcePartAnime) override
    {
        records.push_back({newPart, sourcePart, sourcePartAnime, newPartAnime});
    }

    std::vector<Record> records;
};

} // namespace kvtmp
