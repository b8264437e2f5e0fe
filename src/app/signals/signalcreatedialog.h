#pragma once
// Builds one signal command from the current signal definitions: a command, an editor per
// parameter of its value definition, and a memo.

#include "edit/signals/signal.h"
#include "model/attr/value/signalattr.h"

#include <QDialog>
#include <QTreeWidgetItem>

#include <string>

class KvTextEdit;
class QComboBox;
class QSplitter;
class QTreeWidget;

class CreateParamItem : public QTreeWidgetItem {
public:
    CreateParamItem(QTreeWidget* tree, const KvSignalParamSettings& definition);

    void SetSettings(const KvSignalParamSettings& definition);
    // Shows the value in the editor without its signals.
    void SetParam(const KvSignalParam& param);
    // The editor's value into the parameter, in the definition's representation.
    void UpdateParam();

    const KvSignalParamSettings& definition() const { return m_definition; }
    const KvSignalParam& param() const { return m_param; }
    QWidget* editor() const { return m_editor; }

private:
    KvSignalParamSettings m_definition;
    KvSignalParam m_param;
    QWidget* m_editor = nullptr;
};

class SignalCreateDialog : public QDialog {
    Q_OBJECT
public:
    explicit SignalCreateDialog(QWidget* parent);
    ~SignalCreateDialog() override;

    void SetSignalCommand(const KvSignalCommand& command);
    const KvSignalCommand& GetSignalCommand() const { return m_command; }
    static void SetDefaultCommand(KvSignalCommand& command, std::string id);

    void UpdateSigParams();
    void RefreshParamList();
    void ApplyToParamList();
    void SetCurrent(KvSignalCommand& command);
    const KvSignalCommandSettings& GetSelectedCommandSettings() const;

public slots:
    void on_ButtonOK_clicked();
    void on_ButtonCancel_clicked();
    void on_ComboBoxItemCommand_currentIndexChanged(int index);
    void on_ListBoxItemParams_currentItemChanged(QTreeWidgetItem*, QTreeWidgetItem*) {}
    void on_MemoItemMemo_textChanged() {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_commandCombo = nullptr;
    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_params = nullptr;
    KvTextEdit* m_memo = nullptr;
    KvSignalCommandSettings m_fallback;
    KvSignalCommand m_command;
};
