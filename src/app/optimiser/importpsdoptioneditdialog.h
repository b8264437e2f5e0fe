#pragma once
// A plain editor of the raw PSD import record: one row per converter switch, labelled with
// its key, without value lists or checks. The record is shown on every show and taken back
// on every close.

#include "model/options/importpsdoption.h"

#include <QDialog>

#include <memory>

class ImportPsdOptionEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportPsdOptionEditDialog(QWidget* parent = nullptr);
    ~ImportPsdOptionEditDialog() override;

    // The widgets show it at the next show.
    void setOption(const ImportPsdOption& option) { m_option = option; }
    ImportPsdOption getOption() const { return m_option; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Form;
    std::unique_ptr<Form> m_form;
    ImportPsdOption m_option;
};
