/*
 * Keeps the signal settings dialog's working state in three vectors: commands, values and lists.
 * Parameters and items have no vector here because they nest inside a value or a list, so working
 * on one depends on which parent is current. The Apply and Swap methods take no parent argument
 * and must find it in the dialog's own state. Form stays opaque, so code including this header
 * does not depend on its layout.
 */
#pragma once
// Edits copies of the signal definitions (commands, values with their parameters, lists with
// their items); OK writes them back into gSignal, rebuilds its lookups and saves its file.

#include "edit/signals/signal.h"

#include <QDialog>

#include <vector>

class KvIntegerEdit;
class KvLineEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

class SignalSettingsEditor : public QDialog {
    Q_OBJECT
public:
    explicit SignalSettingsEditor(QWidget* parent);
    ~SignalSettingsEditor() override;

    void ApplyToCommands();
    void ApplyToValues();
    void ApplyToParams();
    void ApplyToLists();
    void ApplyToItems();
    void SwapCommands(int a, int b);
    void SwapValues(int a, int b);
    void SwapParams(int a, int b);
    void SwapLists(int a, int b);
    void SwapItems(int a, int b);

    // These references show the working copies live, including edits not yet confirmed. They are
    // valid only while the dialog exists, and adding or removing an entry can invalidate iterators
    // and element pointers taken from them.
    const std::vector<KvSignalCommandSettings>& commands() const { return m_commands; }
    const std::vector<KvSignalValueSettings>& values() const { return m_values; }
    const std::vector<KvSignalListSettings>& lists() const { return m_lists; }

public slots:
    // Qt's currentRowChanged passes -1 when no row is current, so the row handlers can run without
    // a selection.
    void on_ListBoxCommands_currentRowChanged(int);
    // Qt's textChanged, unlike textEdited, also fires when code sets the text, so filling a pane
    // can enter slots like this one.
    void on_EditCommandId_textChanged(const QString& text);
    void on_EditCommandName_textChanged(const QString& text);
    void on_PopupBoxCommandValueId_currentIndexChanged(int);
    void on_ButtonAddCommand_clicked();
    void on_ButtonRemoveCommand_clicked();
    void on_ButtonMoveUpCommand_clicked();
    void on_ButtonMoveDownCommand_clicked();
    void on_ListBoxValues_currentRowChanged(int);
    void on_EditValueId_textChanged(const QString& text);
    void on_ButtonAddValue_clicked();
    void on_ButtonRemoveValue_clicked();
    void on_ButtonMoveUpValue_clicked();
    void on_ButtonMoveDownValue_clicked();
    void on_ListBoxParams_currentRowChanged(int);
    void on_EditParamId_textChanged(const QString& text);
    void on_EditParamName_textChanged(const QString& text);
    void on_PopupBoxParamType_currentIndexChanged(int index);
    void on_PopupBoxParamListId_currentIndexChanged(int);
    void on_ButtonAddParam_clicked();
    void on_ButtonRemoveParam_clicked();
    void on_ButtonMoveUpParam_clicked();
    void on_ButtonMoveDownParam_clicked();
    void on_ListBoxLists_currentRowChanged(int);
    void on_EditListId_textChanged(const QString& text);
    void on_ButtonAddList_clicked();
    void on_ButtonRemoveList_clicked();
    void on_ButtonMoveUpList_clicked();
    void on_ButtonMoveDownList_clicked();
    void on_ListBoxItems_currentRowChanged(int);
    void on_EditItemId_valueChanged(int value);
    void on_EditItemName_textChanged(const QString& text);
    void on_ButtonAddItem_clicked();
    void on_ButtonRemoveItem_clicked();
    void on_ButtonMoveUpItem_clicked();
    void on_ButtonMoveDownItem_clicked();
    void on_ButtonOK_clicked();
    // Escape and the window's close button go to QDialog::reject(), which is not overridden here,
    // so they do not pass through this slot.
    void on_ButtonCancel_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    KvSignalCommandSettings* currentCommand();
    KvSignalValueSettings* currentValue();
    KvSignalParamSettings* currentParam();
    KvSignalListSettings* currentList();
    KvSignalListItem* currentItem();
    // After a removal at row of a list now holding count rows: the same row, the new last
    // one, or, for an empty list, the row handler that empties the pane.
    void selectAfterRemoval(QListWidget* list, int row, int count, void (SignalSettingsEditor::*changed)(int));

    std::vector<KvSignalCommandSettings> m_commands;
    std::vector<KvSignalValueSettings> m_values;
    std::vector<KvSignalListSettings> m_lists;

    struct Form;
    Form* m_form;
};
