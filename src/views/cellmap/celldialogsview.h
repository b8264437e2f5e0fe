#pragma once
// The views' answer to the cell dialog port: each dialog over the main window (or alone
// while there is none), modal, on the given cell map.

#include "edit/cellmap/celldialogs.h"

#include <string>
#include <vector>

class KvCell;
class KvTag;
class QWidget;

// The modal cell picker over all cells of the current project, from initial with the tag
// filter tag; the cell current when it closed (initial when none became current), and in
// *chosenTag (when given) the filter text it showed.
KvCell* KvPickCell(QWidget* parent, KvCell* initial, const std::vector<KvTag>* tags,
                   const std::string& tag = {}, std::string* chosenTag = nullptr);

class KvViewCellDialogs : public IKvCellDialogs {
public:
    bool showAutoCellDialog(KvCellMap* map) override;
    // After OK the results go into the map, which is marked modified.
    bool showCellMapSettingDialog(KvCellMap* map) override;
    bool showMeshEditor(KvCell* cell) override;
    // The main window's cell editor, made on first use where there is none.
    bool cellEditorVisible() override;
    void setCellEditorEnabled(bool on) override;
    void editCell(KvCell* cell) override;
    // The indexed-name dialog at the mouse cursor; the names follow from the first index.
    bool askIndexedNames(KvIndexedNameRequest& request) override;
    bool askCellRect(KvCellRectRequest& request) override;
    // The cell tag editor at the mouse cursor.
    bool editCellTags(KvCellTagEditParams& params) override;
};
