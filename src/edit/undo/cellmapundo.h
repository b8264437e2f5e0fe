#pragma once
// Undoable edits of cell maps and cells: adding and removing cells, replacing a map's image
// (with its cells rescaled), moving cells in the list order, sorting it, and replacing a
// cell's settings. Each factory returns an object not yet performed, owned by the caller.

#include "foundation/values/point.h"
#include "model/undo/undoobject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class KvCell;
class KvCellMap;
class KvImage;

class KvCellMapAddCellUndo : public KvUndoObject {
public:
    KvCellMapAddCellUndo(KvCellMap* cellMap, const KvCell* source, KvCell* before);
    ~KvCellMapAddCellUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;
    KvCell* newCell() const { return m_cell; }

private:
    KvCellMap* m_cellMap;
    KvCell* m_cell;
    KvCell* m_before;
};

class KvCellMapRemoveCellUndo : public KvUndoObject {
public:
    KvCellMapRemoveCellUndo(KvCellMap* cellMap, KvCell* cell, KvCell* current);
    ~KvCellMapRemoveCellUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvCellMap* m_cellMap;
    KvCell* m_cell;
    KvCell* m_current;
    KvCell* m_follower;
};

class KvCellMapChangeImage : public KvUndoObject {
public:
    KvCellMapChangeImage(KvCellMap* cellMap, KvImage* image, bool scale);
    ~KvCellMapChangeImage() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    void setImage_(const std::string& path);
    void onSizeChanged_(const KvPoint2& oldSize, const KvPoint2& newSize);

    KvCellMap* m_cellMap;
    std::string m_newPath;
    std::string m_oldPath;
    bool m_scale;
    // Copies of every cell in name order, taken when the object was made.
    std::vector<std::unique_ptr<KvCell>> m_saved;
    bool m_performing = true;
    bool m_projectDirty = false;
    KvImage* m_set = nullptr;
    KvImage* m_replaced = nullptr;
};

class KvCellMapMoveCellIndexUndo : public KvUndoObject {
public:
    KvCellMapMoveCellIndexUndo(KvCellMap* cellMap, KvCell* cell, KvCell* before);
    KvCellMapMoveCellIndexUndo(KvCellMap* cellMap, const std::vector<KvCell*>& cells,
                               KvCell* before);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    void move_(KvCell* cell, KvCell* before);

    KvCellMap* m_cellMap;
    std::vector<KvCell*>* m_list;
    KvCell* m_cell = nullptr;
    KvCell* m_before;
    KvCell* m_follower = nullptr;
    std::map<KvCell*, KvCell*> m_followers;
    std::vector<KvCell*> m_cells;
    // The whole order before the move: putting moved cells back before their old followers
    // one by one goes wrong when the cells were given out of list order.
    std::vector<KvCell*> m_beforeOrder;
};

class KvCellMapSortCellListUndo : public KvUndoObject {
public:
    using Compare = bool (*)(const KvCell*, const KvCell*);
    KvCellMapSortCellListUndo(KvCellMap* cellMap, Compare compare);
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

private:
    KvCellMap* m_cellMap;
    Compare m_compare;
    std::vector<KvCell*> m_saved;
    KvCell* m_current;
};

class KvCellChangeInfoUndo : public KvUndoObject {
public:
    KvCellChangeInfoUndo(KvCell* cell, const KvCell& settings);
    ~KvCellChangeInfoUndo() override;
    void onPerform() override;
    void onDeperform() override;
    void onRequestUpdates() override;

    size_t childCount() const { return m_children.size(); }

private:
    void apply_(const KvCell& settings);

    KvCell* m_cell;
    std::unique_ptr<KvCell> m_old;
    std::unique_ptr<KvCell> m_new;
    // The dirty marks and emitter renames a rename brings along.
    std::vector<KvUndoObject*> m_children;
};

class KvCellMapUndo {
public:
    // The new cell copies source's settings (a default cell for null), is named after the map
    // when it has no name, and gets a name free in the map.
    static KvCellMapAddCellUndo* createAddCell(KvCellMap* cellMap, const KvCell* source,
                                               KvCell* before, KvCell** newCell);
    static KvCellMapRemoveCellUndo* createRemoveCell(KvCellMap* cellMap, KvCell* cell,
                                                     KvCell* current);
    static KvCellMapChangeImage* createChangeImage(KvCellMap* cellMap, KvImage* image, bool scale);
    static KvCellMapMoveCellIndexUndo* createMoveCellIndex(KvCellMap* cellMap, KvCell* cell,
                                                           KvCell* before);
    static KvCellMapMoveCellIndexUndo* createMoveCellIndex(KvCellMap* cellMap,
                                                           const std::vector<KvCell*>& cells,
                                                           KvCell* before);
    static KvCellMapSortCellListUndo* createSortCellList(KvCellMap* cellMap,
                                                         KvCellMapSortCellListUndo::Compare compare);
};

class KvCellUndo {
public:
    static KvCellChangeInfoUndo* createChangeInfo(KvCell* cell, const KvCell* settings);
};
