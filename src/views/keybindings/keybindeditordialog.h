#pragma once
// The key-binding editor: a tool window that edits a working copy of the user's key-binding
// file as two trees (application commands and window commands), checks it for keys used
// twice or left incomplete, searches it, imports preset files, and writes it back into the
// user's file before the running bindings reload it. One instance for the whole run.

#include "gui/qtsupport/windowstate.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class KkbeCommandItem;
class KkbeDomParser;
class KvKeyBindEditorWindowSettings;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

class KeyBindEditorDialog : public QDialog {
    Q_OBJECT
public:
    struct Form {
        QVBoxLayout* verticalLayout = nullptr;
        QWidget* LayoutTop = nullptr;
        QPushButton* action_Del = nullptr;
        QPushButton* action_F = nullptr;
        QPushButton* menu_I = nullptr;
        QPushButton* menu_H = nullptr;
        QWidget* widget = nullptr;
        QGroupBox* groupBoxFind = nullptr;
        QComboBox* comboBoxKeyCodeFind = nullptr;
        QCheckBox* checkBoxDefFind = nullptr;
        QCheckBox* checkBoxShiftFind = nullptr;
        QCheckBox* checkBoxAltFind = nullptr;
        QCheckBox* checkBoxCtrlFind = nullptr;
        QLineEdit* lineEditNameFind = nullptr;
        QGroupBox* groupBoxPlatform = nullptr;
        QComboBox* comboBoxPlatform = nullptr;
        QTabWidget* tabWidget1 = nullptr;
        QTreeWidget* treeWidget1 = nullptr;
        QTreeWidget* treeWidget2 = nullptr;
        QComboBox* comboBoxKeyCode = nullptr;
        QCheckBox* checkBoxDef = nullptr;
        QCheckBox* checkBoxShift = nullptr;
        QCheckBox* checkBoxAlt = nullptr;
        QCheckBox* checkBoxCtrl = nullptr;
        QPushButton* buttonClear = nullptr;
        QPushButton* buttonApply = nullptr;
        QPushButton* buttonClose = nullptr;
        QWidget* LayoutBottom = nullptr;
        QAction* context_Del = nullptr;
    };

    // The first call makes the dialog with that parent; later calls ignore the parent.
    static KeyBindEditorDialog* createInstance(QWidget* parent);
    // Made on first use, under the main window when there is one, placed as the working
    // layout has it.
    static KeyBindEditorDialog* getInstance();
    // Null while none exists.
    static KeyBindEditorDialog* existingInstance();
    // Deletes the instance; the main window's teardown and tests call it.
    static void destroyInstance();

    // Restores the placement from "default.json", shows the window (at the mouse when asked
    // and hidden), then saves every window state.
    void Open(bool atCursor);
    // Hides the window, keeping the working copy, and saves every window state.
    void Close();
    // Start-up: the saved shown flag shows or hides the window.
    void Restore();

    void SetInputPath(const QString& path) { m_inputPath = path; }
    void GetWindowSettings(KvKeyBindEditorWindowSettings* settings) const;
    void SetWindowSettings(const KvKeyBindEditorWindowSettings& settings);
    void ResetWindowSettings();
    void FromPlatform();
    void ToPlatform();
    void ApplyPlatform();
    void updateFilter();
    void saveConfig() {}

    void loadConfig();
    void loadSetting();
    void saveSetting();
    void loadSettingOverwrite();
    void loadSettingMerge();
    void showHelp();
    void ShowLoadErrorMessage(const QString& path);
    void ShowSaveErrorMessage(const QString& path);
    void init();
    void upDateUI();

    void ApplyFromItem(KkbeCommandItem* row);
    void ApplyToItem(KkbeCommandItem* row);
    void clearAssign();
    void ResetKeyCodeList(bool full);
    bool IsGlobalSetting() const;
    void ScrollTo(KkbeCommandItem* row);

    // Marks the rows in trouble; with showMessages, tells the first problem or lists the
    // conflicts and answers false then.
    bool checkKeycode(bool showMessages);
    void ApplyFilter();

    const Form& form() const { return *m_form; }
    QMenu* importMenu() const { return m_importMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QAction* overwriteAction() const { return m_actionW; }
    QAction* mergeAction() const { return m_actionM; }
    QAction* helpAction() const { return m_actionHelp; }
    bool isLoaded() const { return m_loaded; }
    bool isShown() const { return m_shown; }
    const QString& inputPath() const { return m_inputPath; }
    KkbeDomParser* workingCopy() const { return m_parser.get(); }
    // The command row of a command name in either tree; null when none shows it.
    KkbeCommandItem* findCommandRow(const QString& command) const;

    // The help page: the maker's support site, path "/cs/kv7_sckey_ja/", fragment
    // "#osshortcut".
    static QString helpPageAddress();

private slots:
    void on_action_Del_clicked();
    void on_action_F_toggled(bool checked);
    void on_action_W_triggered();
    void on_action_M_triggered();
    void on_actionHelp_triggered();
    void on_context_Del_triggered();
    void on_buttonClear_clicked();
    void on_buttonApply_clicked();
    void on_buttonClose_clicked();
    void on_tabWidget1_currentChanged(int index);
    void on_treeWidget1_itemSelectionChanged();
    void on_treeWidget2_itemSelectionChanged();
    void on_treeWidget1_itemExpanded(QTreeWidgetItem* item);
    void on_treeWidget2_itemExpanded(QTreeWidgetItem* item);
    void on_comboBoxKeyCode_currentIndexChanged(int index);
    void on_checkBoxDef_stateChanged(int state);
    void on_checkBoxShift_stateChanged(int state);
    void on_checkBoxAlt_stateChanged(int state);
    void on_checkBoxCtrl_stateChanged(int state);
    void on_comboBoxKeyCodeFind_currentIndexChanged(int index);
    void on_checkBoxDefFind_stateChanged(int state);
    void on_checkBoxShiftFind_stateChanged(int state);
    void on_checkBoxAltFind_stateChanged(int state);
    void on_checkBoxCtrlFind_stateChanged(int state);
    void on_lineEditNameFind_textChanged(const QString& text);
    void on_comboBoxPlatform_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit KeyBindEditorDialog(QWidget* parent);
    ~KeyBindEditorDialog() override;

    void buildForm_();
    void buildMenus_();
    void registerState_();
    void setEditRowVisible_(bool visible);
    void clearTrees_();
    // Loads the path into the working copy, then rebuilds the rows; the load's result.
    bool loadInto_(const QString& path);
    KkbeCommandItem* currentRowOfCurrentTab_() const;
    QTreeWidget* treeOfTab_(int index) const;
    void expanded_(QTreeWidget* tree, QTreeWidgetItem* item);
    // The key at the key-code box's index by the list it holds.
    QString keyAtBox_() const;
    void selectKeyInBox_(const QString& key);
    void fillKeyCodeBox_(bool full);
    QString chooseFile_();
    void message_(const QString& text);
    bool ask_(const QString& text);

    static KeyBindEditorDialog* m_pSelf;

    std::unique_ptr<Form> m_form;
    QMenu* m_importMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_actionW = nullptr;
    QAction* m_actionM = nullptr;
    QAction* m_actionHelp = nullptr;
    std::unique_ptr<KkbeDomParser> m_parser;
    // Rows that no tree took (ineligible ones, commands before the first category).
    std::vector<std::unique_ptr<KkbeCommandItem>> m_unplaced;
    QPointer<QtlWindowState> m_state;
    QString m_inputPath;
    bool m_loaded = false;
    bool m_updating = false;
    bool m_fullList = true;
    bool m_shown = false;
};

// The dialog's saved placement plus whether it was shown ("isShow").
class KeyBindEditorDialogState : public QtlShownWindowState {
    Q_OBJECT
public:
    explicit KeyBindEditorDialogState(QWidget* window);
};
