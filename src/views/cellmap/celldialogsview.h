#pragma once
// The views' answer to the cell dialog port: each dialog over the main window (or alone
// while there is none), modal, on the given cell map.

#include "edit/cellmap/celldialogs.h"

class KvViewCellDialogs : public IKvCellDialogs {
public:
    bool showAutoCellDialog(KvCellMap* map) override;
    // After OK the results go into the map, which is marked modified.
    bool showCellMapSettingDialog(KvCellMap* map) override;
    bool showMeshEditor(KvCell* cell) override;
    // The indexed-name dialog at the mouse cursor; the names follow from the first index.
    bool askIndexedNames(KvIndexedNameRequest& request) override;
    bool askCellRect(KvCellRectRequest& request) override;
    // The cell tag editor at the mouse cursor.
    bool editCellTags(KvCellTagEditParams& params) override;
};
