#pragma once
// The modal dialog in which the user ticks project objects in a two-level check tree before a
// batch tool runs on them, with room for the tool's option panel beside the tree. It knows
// nothing of the objects: the caller adds named items under parent paths and hands over the
// records that the dialog writes back when accepted.

#include "gui/qtsupport/windowstate.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

class QTreeWidgetItem;

// One tree item the caller wants back.
struct KvObjectCheckState {
    // The parent item's key; empty for a top-level item.
    std::string parentPath;
    std::string name;
    std::type_index classId = typeid(void);
    // In: as the caller added the item; out, on OK only: whether it is fully ticked.
    bool isChecked = false;
    // What "Select Updates" ticks.
    bool isModified = false;
};

struct ObjectSelectorParams {
    const std::string* label = nullptr;
    const std::string* title = nullptr;
    QWidget* parent = nullptr;
    // May be null; its close() slot runs on OK before the records are written.
    QWidget* upperRightWidget = nullptr;
    std::vector<KvObjectCheckState>* states = nullptr;
};

// Sets the tick of item and of all its descendants.
void checkSubTree(QTreeWidgetItem* item, Qt::CheckState state);

class ObjectSelector : public QDialog {
    Q_OBJECT
public:
    explicit ObjectSelector(QWidget* parent = nullptr);
    explicit ObjectSelector(ObjectSelectorParams* params);
    ~ObjectSelector() override;

    // Under the item keyed parentPath, or top-level when there is none; parents come first.
    void addTreeChildObject(const QString& parentPath, const QString& name, bool tick);
    QTreeWidgetItem* getTreeItem(const KvObjectCheckState& state) const;
    void setDialogTitle(const std::string* title);
    void setUpperRightWidget(QWidget* widget);
    void ableUpperRight(bool on);
    void setSplitterState(const QByteArray& state);
    QByteArray getSplitterState() const;

public slots:
    // Writes every record's isChecked from its item; run when the dialog is accepted.
    bool close();
    void on_OkButton_clicked();
    void on_CancelButton_clicked();
    void on_AllButton_clicked();
    void on_ModOnlyButton_clicked();
    void on_ClearButton_clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    ObjectSelectorParams* m_params = nullptr;
    QHash<QString, QTreeWidgetItem*> m_items;
};

// The selector's placement and its splitter, kept in the window layout file.
class ObjectSelectorState : public QtlWindowState {
public:
    explicit ObjectSelectorState(QWidget* widget) : QtlWindowState(widget) {}
    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;

    const QString& splitterState() const { return m_splitterState; }

private:
    // Hexadecimal, without separators.
    QString m_splitterState;
};
