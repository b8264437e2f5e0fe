#pragma once
// The preferences dialog over the editor options: a tree of pages on the left, the page of
// the chosen row on the right. Only OK writes the options and saves the option file; the
// rename trigger alone is written the moment it is chosen.

#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/editablelistwidget.h"

#include <QDialog>
#include <QListWidgetItem>

#include <map>
#include <memory>
#include <string>

class KvOption;
class QComboBox;
class QTreeWidgetItem;
struct EnvironmentPage1Form;

// The dialog's saved geometry; nothing of its own.
class EnvironmentPage1UnitState : public QtlWindowState {
    Q_OBJECT
public:
    explicit EnvironmentPage1UnitState(QWidget* dialog) : QtlWindowState(dialog) {}
    void save(QJsonObject& json) override { QtlWindowState::save(json); }
    void restore(const QJsonObject& json) override { QtlWindowState::restore(json); }
    void reset() override {}
};

// One zoom step of the Layout page's zoom list, named "<value> %". A committed name is read
// back as digits, limited to 5 to 3200, and the row marks itself changed for the dialog to
// sort it in.
class ZoomTableListWidgetItem : public KvEditableListWidgetItem {
public:
    static constexpr int valueRole = Qt::UserRole;
    static constexpr int changedRole = Qt::UserRole + 1;

    // A negative row appends.
    ZoomTableListWidgetItem(QListWidget* list, int value, int row = -1);

    int value() const { return data(valueRole).toInt(); }
    void setValue(int value);
    bool isChanged() const { return data(changedRole).toBool(); }

    QString getMimeType() override { return {}; }
    QByteArray getMimeData() override { return {}; }
    void onBeginEditName(QWidget* row, QString& editText) override;
    void onEndEditName(QWidget* row, const QString& name) override;
    void onCancelEditName(QWidget* row, const QString& name) override;

private:
    void commit(const QString& name);
};

class EnvironmentPage1Unit : public QDialog {
    Q_OBJECT
public:
    // One button group of the canvas tool bar: its name and an Expand / Embed choice.
    class LayoutButtonGroupItem : public QListWidgetItem {
    public:
        LayoutButtonGroupItem(const QString& name, QListWidget* list);
        void setMode(int mode);
        int getMode() const;
        QComboBox* combo() const { return m_combo; }

    private:
        QComboBox* m_combo = nullptr;
    };

    EnvironmentPage1Unit(QWidget* parent, KvOption& option);
    ~EnvironmentPage1Unit() override;

    // The modal run; true when the user left with OK.
    bool execDialog();
    void initDialog();
    // Writes every control into the options and saves the option file.
    void save();
    // The controls from a default-constructed option store; nothing written until OK.
    void reset();
    void addTreeChildObject(QTreeWidgetItem* parent, const QString& text, QWidget* page);
    void currentChangedTreeItem(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // Writes the chosen rename trigger into the options at once; not undone by Cancel.
    void on_renameTriggerIndexChanged(int index);

    const EnvironmentPage1Form& form() const { return *m_form; }
    LayoutButtonGroupItem* buttonGroup(int index) const { return m_buttonGroups[index]; }
    QTreeWidgetItem* extraSettingsRow(const std::string& key) const;
    // The label of the page-tree row shown last in this run of the program.
    static QString& shownPageLabel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override {}
    void closeEvent(QCloseEvent*) override {}

private slots:
    void on_button_reset_clicked();
    void on_button_ok_clicked();
    void on_button_cancel_clicked();
    void on_button_help_clicked();
    void on_NewProjectSettingButton_clicked();
    void on_CellItemHeightEdit_editingFinished();
    void on_pushButtonAddZoom_clicked();
    void on_pushButtonRemoveZoom_clicked();
    void on_pushButtonResetZoomTable_clicked();
    void on_listWidgetLayoutZoomTable_currentRowChanged(int row);
    void on_listWidgetLayoutZoomTable_itemChanged(QListWidgetItem* item);
    void on_pushButtonOpenShell_clicked();

private:
    // Expanded, the extra-settings group takes the page's height; folded, one line.
    void showExtraSettings(bool on);
    void fillControls();
    void fillExtraSettings(const KvOption& defaults);
    // resetting skips the controls Reset leaves; a string value outside its list shows the
    // entry of defaults.
    void setControls(const KvOption& from, const KvOption& defaults, bool resetting);
    void writeControls(bool useDX, bool useDXSoftware);
    void setZoomTable(const std::vector<int>& steps);
    bool buttonGroupModesChanged() const;

    std::unique_ptr<EnvironmentPage1Form> m_form;
    KvOption& m_option;
    std::map<QTreeWidgetItem*, QWidget*> m_pages;
    std::map<std::string, QTreeWidgetItem*> m_extraSettings;
    LayoutButtonGroupItem* m_buttonGroups[8] = {};
    bool m_accepted = false;
};
