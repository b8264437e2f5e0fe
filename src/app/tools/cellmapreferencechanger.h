#pragma once
// The option panel of the cell-map reference change: for every cell map of the project the
// user picks the map that replaces it, and whether missing cells are added to the destination
// and keys left without a cell removed. It edits the caller's map of pairs only when its
// dialog is accepted; the change itself is the model controller's. Shown inside the animation
// selector, or on its own for the current animation.

#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class KvCellMap;
class KvLineEdit;
class KvProject;
class QComboBox;
class QGridLayout;
class QLabel;

class CellmapReferenceChanger : public QWidget {
    Q_OBJECT
public:
    explicit CellmapReferenceChanger(QWidget* parent = nullptr);
    ~CellmapReferenceChanger() override;

    // Shows or hides the panel's own OK and Cancel.
    void ebleLowerLayout(bool on);
    // One row per cell map of the project, each showing its pair's destination.
    void setCellmapPairsToChange(KvProject* project, std::map<KvCellMap*, KvCellMap*>* pairs);
    // The panel in a modal dialog of its own over parent; 1 when accepted, else 0. The panel
    // leaves the dialog again afterwards.
    int execAsDialog(QWidget* parent);

    void updateCellmapReferencePair();
    bool ISaddCellIfNotFoundInDstCellmap() const;
    bool ISremoveInvalidCellRefKeys() const;
    KvCellMap* cellMapFromQString(const QString& name) const;
    int indexFromCellmap_(KvCellMap* map) const;
    KvCellMap* cellMapFromIndex(int index) const;

public slots:
    // Writes the rows into the pairs; run when the surrounding dialog is accepted.
    bool close();

private:
    struct Row {
        // The map the row stands for; same-named maps stay apart.
        KvCellMap* source = nullptr;
        KvLineEdit* current = nullptr;
        QComboBox* changeTo = nullptr;
    };

    struct Form;
    std::unique_ptr<Form> m_form;
    KvProject* m_project = nullptr;
    std::map<KvCellMap*, KvCellMap*>* m_pairs = nullptr;
    std::map<int, KvCellMap*> m_index;
    std::vector<Row> m_rows;
    QLabel* m_currentHeader = nullptr;
    QLabel* m_changeToHeader = nullptr;
};
