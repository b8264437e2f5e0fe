#pragma once
// The modal dialog that sets up the export of the open project to an older file version:
// the target version, the output folder and the export's switches. It edits the settings
// record kept in the editor options and saves the option file on Output; the caller exports.

#include "gui/qtsupport/windowstate.h"

#include <QDialog>

#include <memory>
#include <vector>

struct KvOldVersionExporterSettings;

class OldVersionExporterDialog : public QDialog {
    Q_OBJECT
public:
    explicit OldVersionExporterDialog(QWidget* parent = nullptr);
    ~OldVersionExporterDialog() override;

    // Shows the record, runs modally and, on Output, writes the record back and saves the
    // option file. True exactly when accepted; false at once for a null record.
    bool Open(KvOldVersionExporterSettings* settings);
    // The read-only absolute form of the typed folder, against the project's folder.
    void editToTextOutputFolder();

public slots:
    void on_buttonOK_clicked();
    void on_buttonCancel_clicked();
    void on_buttonHelp_clicked();
    void on_buttonOutputFolder_clicked();
    void on_comboNewPlatform_currentIndexChanged(int row);
    void on_editOutputFolder_editingFinished();
    // The boxes are read only on acceptance.
    void on_checkOpenOutputFolder_stateChanged(int) {}
    void on_checkDontPerform_stateChanged(int) {}
    void on_checkLogWarningOnly_stateChanged(int) {}
    void on_checkRemoveSetup_stateChanged(int) {}

private:
    // Widens the dialog past its minimum width where the shown boxes' texts need it.
    void fitShownBoxes();

    struct Form;
    std::unique_ptr<Form> m_form;
    KvOldVersionExporterSettings* m_settings = nullptr;
    // The version id of each combo row.
    std::vector<int> m_versionIds;
    int m_chosenVersion = 0;
};

// What the base window state keeps, under the dialog's object name.
class OldVersionExporterDialogState : public QtlWindowState {
    Q_OBJECT
public:
    explicit OldVersionExporterDialogState(QWidget* window) : QtlWindowState(window) {}
    void save(QJsonObject& json) override { QtlWindowState::save(json); }
    void restore(const QJsonObject& json) override { QtlWindowState::restore(json); }
    void reset() override {}
};
