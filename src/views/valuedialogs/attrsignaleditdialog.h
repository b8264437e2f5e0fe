#pragma once
// The signal key of the current part at the current frame: its commands as rows that can be
// added, deleted, reordered and switched on or off, and the current command's definition,
// parameters and note.

#include "edit/signals/signal.h"
#include "model/attr/value/signalattr.h"
#include "views/valuedialogs/attreditdialog.h"

#include <vector>

class KvTextEdit;
class QComboBox;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// The window of the signal commands used before; the application supplies it.
class SignalHistoryDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // A copy, active, unless an equal command is there already; false then.
    virtual bool AppendHistory(const KvSignalCommand& command) = 0;

signals:
    void shown();
    void hidden();
    void sendTo(const std::vector<KvSignalCommand>& commands);
};

// The signal create dialog and the history window. Until the application supplies them the
// create dialog accepts the command it starts from and there is no history window.
class IKvSignalDialogs {
public:
    virtual ~IKvSignalDialogs() = default;
    // Runs modally from command; true, with the command built, when accepted.
    virtual bool runCreateDialog(QWidget* parent, KvSignalCommand* command);
    // A new history window over parent, or null.
    virtual SignalHistoryDialog* createHistoryDialog(QWidget* parent);
};

IKvSignalDialogs& KvGetSignalDialogs();
// Not owned; null brings the built-in back. Returns the previous one (null for the built-in).
IKvSignalDialogs* KvSetSignalDialogs(IKvSignalDialogs* dialogs);

class AttrSignalEditDialog : public AttrEditDialog {
    Q_OBJECT
public:
    explicit AttrSignalEditDialog(QWidget* parent);
    ~AttrSignalEditDialog() override;

    void UpdateSigParams();
    void RefreshParamList();
    void ApplyToParamList();
    void ApplyFromParamList();
    // The definition at the combo box's index in file order; the placeholder without one.
    KvSignalCommandSettings* GetSelectedCommandSettings();
    // The active command of the definition id (the smallest id for an empty one), its
    // parameters at zero.
    static void SetDefaultCommand(KvSignalCommand& command, std::string id);
    void CreateHistoryDialog();
    void DestroyHistoryDialog();

    const KvSignalAttr& value() const { return m_value; }
    SignalHistoryDialog* historyDialog() const { return m_history; }

public slots:
    void onShownHistoryDialog();
    void onHiddenHistoryDialog();
    void onSendToHistoryDialog(const std::vector<KvSignalCommand>& commands);
    void onIndexChanged(QTreeWidgetItem* row, int value);
    void onIntegerChanged(QTreeWidgetItem* row, int value);
    void onFloatingChanged(QTreeWidgetItem* row, double value);
    void onTextChanged(QTreeWidgetItem* row, QString value);
    void on_ButtonAddSig_clicked();
    void on_ButtonRemoveSig_clicked();
    void on_ButtonMoveUpSig_clicked();
    void on_ButtonMoveDownSig_clicked();
    void on_ButtonOpenHist_toggled(bool checked);
    void on_ListBoxSig_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void on_ListBoxSig_itemChanged(QTreeWidgetItem* item, int column);
    void on_ListBoxItemParams_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*) {}
    void on_ComboBoxItemCommand_currentIndexChanged(int index);
    void on_MemoItemMemo_textChanged();

protected:
    void beforeChange(KvObject* object) override;
    void update(KvAttrKeyList* keys) override;
    void shown() override;
    void hidden() override;

private:
    // The current row's index when it lies inside the value's command list, else -1.
    int currentCommandIndex() const;
    void parameterEdited(QTreeWidgetItem* row);
    // The row's command into the value, then a commit after delayMs.
    void storeRow(int index, int delayMs);
    void commitAppended(const std::vector<KvSignalCommand>& commands);
    // Whether the rows show the value's commands as they are.
    bool showsValue() const;

    struct Form;
    Form* m_form;
    SignalHistoryDialog* m_history = nullptr;
    KvSignalCommandSettings m_placeholder;
    KvSignalAttr m_value;
    int m_pendingSelection = -1;
    int m_paramRowInUse = -1;
    int m_pendingCaret = -1;
};
