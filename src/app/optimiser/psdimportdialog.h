#pragma once
// The dialog in which the user confirms one PSD import: the input file, where the converter
// writes and under which name, whether a new project is made, and the converter's packing
// and animation switches. It edits its own copy of the options and runs nothing itself;
// Import asks about files it would overwrite first.

#include "model/options/importpsdoption.h"

#include <QDialog>

#include <memory>

class PsdImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit PsdImportDialog(QWidget* parent = nullptr);
    ~PsdImportDialog() override;

    void setOption(const ImportPsdOption& option);
    // The widgets applied to the record, then a copy of it.
    ImportPsdOption getOption();
    void applyUiToOptions();
    void setCreateNewProjectOptionEnabled(bool enabled);
    void setOutputFolderEnabled(bool enabled);

public slots:
    void on_buttonOpenInputFileClicked(bool checked);
    void on_buttonOpenOutputFolderClicked(bool checked);
    void on_btnImportClicked(bool checked);
    void on_btnCloseClicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    std::unique_ptr<ImportPsdOption> m_option;
};
