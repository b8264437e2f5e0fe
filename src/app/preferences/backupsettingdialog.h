#pragma once
// The automatic backup's settings: whether it runs, how often, only while the editor is
// idle, on a crash, and how many backups of a project are kept, and a backup made at once.
// There is no OK or Cancel: however the dialog closes (its Close button, Escape, the title
// bar), the values are applied, the option file is saved and the automatic backup is
// re-armed with them.

#include <QDialog>

struct KvBackupSettings;
class KvIntegerEdit;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class BackupSettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupSettingDialog(QWidget* parent = nullptr);

    // Stops the automatic backup, shows the record and runs modally until closed.
    void Open(KvBackupSettings* settings);

public slots:
    // The values are taken when the dialog closes.
    void on_PerformWhenCrashed_CheckBox_stateChanged(int) {}
    void on_Enabled_CheckBox_stateChanged(int) {}
    void on_PerformWhileIdling_CheckBox_stateChanged(int) {}
    void on_OpenSaveFolderButton_clicked();
    // One automatic backup of the open project's modified files now.
    void on_BackupNowButton_clicked();
    void on_CloseButton_clicked() { close(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing (Escape, the title bar, a reject from outside) ends here.
    void done(int result) override;

private:
    void apply_();

    KvBackupSettings* m_settings = nullptr;
    QCheckBox* m_crashed = nullptr;
    QCheckBox* m_enabled = nullptr;
    QCheckBox* m_idling = nullptr;
    QLabel* m_intervalLabel = nullptr;
    KvIntegerEdit* m_interval = nullptr;
    QLabel* m_historyLabel = nullptr;
    QSpinBox* m_history = nullptr;
    QPushButton* m_openFolder = nullptr;
    QPushButton* m_backupNow = nullptr;
    QPushButton* m_close = nullptr;
};
