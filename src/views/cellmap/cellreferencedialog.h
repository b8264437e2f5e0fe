#pragma once
// The cell picker: the project's cell maps on the left, the chosen map's cells on the right
// (thumbnail, name and tag chips) under a tag filter. A caller describes one run in a
// CellSelectorParams record and reads the chosen cell and the filter text back from it; a
// modal run returns after the picker closed (a cell only when one was double-clicked), a
// non-modal one reports through its callbacks.

#include "foundation/values/tag.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/editablelistwidget.h"

#include <QDialog>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSplitter>

#include <map>
#include <string>
#include <vector>

class KvCell;
class KvCellMap;
class KvEditableListWidget;
class KvFloatingToolWidget;
class QComboBox;
class QListWidget;
class QListWidgetItem;
struct CellSelectorParams;

class CellSelectorHandler {
public:
    virtual ~CellSelectorHandler() = default;
    virtual void onCellSelected(CellSelectorParams* params) = 0;
};

struct CellSelectorParams {
    bool modal = true;
    KvCell* cell = nullptr;
    const std::vector<KvTag>* tagList = nullptr;
    std::string tag;
    CellSelectorHandler* handler = nullptr;
    void (*methodHandler)(CellSelectorParams*) = nullptr;
    QWidget* parent = nullptr;
    std::string resultTag;
    KvCell* resultCell = nullptr;
};

enum class CellReferenceFormDispType { MeshOnly = 1, AllCells = 2 };

// One row of the cell list: a paint surface drawing the cell's thumbnail, name and tags.
class CellRefListItem : public QObject, public KvEditableListWidgetItem {
    Q_OBJECT
public:
    CellRefListItem(KvEditableListWidget* list, KvCell* cell);

    KvCell* cell() const { return m_cell; }
    QWidget* surface() const { return m_surface; }
    QString getMimeType() override;
    // The cell's address, then the row's, each as a 64-bit integer.
    QByteArray getMimeData() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintRow(QPainter& painter);

    KvCell* m_cell;
    QWidget* m_surface;
};

class CellReferenceDialogState : public QtlWindowState {
    Q_OBJECT
public:
    CellReferenceDialogState(QWidget* window, QSplitter* splitter);
    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;
    const QString& splitterText() const { return m_splitter; }

private:
    // The registry keeps the state after the dialog is gone; it then saves the kept text.
    QPointer<QSplitter> m_splitterWidget;
    QString m_splitter;
};

class CellReferenceDialog : public QDialog {
    Q_OBJECT
public:
    explicit CellReferenceDialog(QWidget* parent = nullptr);
    ~CellReferenceDialog() override;

    static CellReferenceDialog* m_pForm;

    bool Execute(CellSelectorParams* params, CellReferenceFormDispType dispType);
    void refreshItemHeight();

    KvCell* currentCell() const { return m_cell; }
    KvCellMap* currentCellMap() const { return m_cellMap; }
    QListWidget* cellMapList() const { return m_mapList; }
    KvEditableListWidget* cellList() const { return m_cellList; }
    QComboBox* tagFilter() const { return m_tagFilter; }
    QSplitter* splitter() const { return m_splitter; }

public Q_SLOTS:
    void on_TreeViewType_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_ListBox_currentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void on_ListBox_itemDoubleClicked(QListWidgetItem* item);
    void on_TagFilter_ComboBox_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void buildForm();
    void Init();
    void RebuildList();
    void TreeViewTypeChange();
    void Timer1Timer();
    void FormClose();
    void recordRect();
    void clearLists();
    bool passes(const KvCell* cell) const;

    CellSelectorParams* m_params = nullptr;
    KvCell* m_cell = nullptr;
    KvCellMap* m_cellMap = nullptr;
    CellReferenceFormDispType m_dispType = CellReferenceFormDispType::AllCells;
    int m_rowHeight = 0;
    QRect m_rect;
    bool m_closing = true;
    bool m_initialised = false;
    // A cell was double-clicked in this run.
    bool m_chosen = false;
    std::map<std::string, QIcon> m_icons;

    QSplitter* m_splitter = nullptr;
    QListWidget* m_mapList = nullptr;
    QComboBox* m_tagFilter = nullptr;
    KvEditableListWidget* m_cellList = nullptr;
    KvFloatingToolWidget* m_toolPanel = nullptr;
};
