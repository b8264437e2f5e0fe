#pragma once
// The dialog in which the user sets up one optimiser run: the project file (or folder of
// project files) to re-pack, where the optimised copy goes, and the packing switches and
// sizes. It edits a copy of the option record and hands it back; it runs nothing itself.

#include "edit/optimiser/projectoptimizer.h"

#include <QDialog>

#include <memory>
#include <string>

// Combo rows of the sheet size (256 to 8192) and of the paddings (0, 1, 2, 4, 8).
int LimitSizeToIndex(int size);
int IndexToLimitSize(int index);
int PaddingToIndex(int padding);
int IndexToPadding(int index);
// Shows the first fault of the path and answers false; the output flag picks the message of a
// relative path.
bool CheckPath(std::string path, bool output);

class ProjectOptimizeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProjectOptimizeDialog(QWidget* parent = nullptr);
    ~ProjectOptimizeDialog() override;

    // The widgets show it when the dialog is shown.
    void SetOption(const KvProjectOptimizer::Option& option);
    KvProjectOptimizer::Option& GetOption() { return m_option; }
    void SetInput(const std::string& path);
    void SetOutput(const std::string& path);
    std::string GetInput();
    std::string GetOutput();
    std::string getOutputFrom(const std::string& input) const;

public slots:
    void on_ProjectOptimizeDialog_finished(int result);
    void on_CheckBoxInputIsFolder_clicked(bool checked);
    void on_CheckBoxInputIsFolder_stateChanged(int state);
    void on_CheckBoxCompressOneColor_stateChanged(int state);
    void on_ButtonInputBrowse_clicked();
    void on_ButtonOutputBrowse_clicked();
    void on_ButtonInputCurrent_clicked();
    void on_ButtonOutputAuto_clicked();
    void on_TextBoxInput_textChanged(const QString& text);
    void on_LimitButton_clicked();
    void on_ButtonOK_clicked();
    void on_ButtonCancel_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool inputIsFolder() const;

    struct Form;
    std::unique_ptr<Form> m_form;
    KvProjectOptimizer::Option m_option;
};
