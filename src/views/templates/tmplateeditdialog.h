#pragma once
// Edits the title and icon of one template and shows, read-only, what it holds. It changes
// nothing itself: the caller reads the title and icon back when the dialog ends with 1, which
// every close but Escape does.

#include "gui/qtsupport/imagestore.h"

#include <QDialog>

class KvIconButton;
class KvTmplate;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class TmplateEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit TmplateEditDialog(QWidget* parent = nullptr);
    ~TmplateEditDialog() override;

    // Replaces the view of the contents; null keeps the icon and title shown.
    void setTmplate(const KvTmplate* tmplate);
    const KvTmplate* getTmplate() const { return m_tmplate; }
    KvImageStore::IconId getIconId() const;
    QString getTitle() const;

    QWidget* centerWidget() const { return m_center; }
    KvIconButton* iconButton() const { return m_icon; }
    QLineEdit* titleEdit() const { return m_title; }
    QPushButton* closeButton() const { return m_close; }

public Q_SLOTS:
    void on_pushButtonClose_clicked();
    void on_lineEditTitle_editingFinished();
    void centerWidget_scrollArea_shown();
    void centerWidget_scrollArea_hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void dropCenter_();

    KvIconButton* m_icon = nullptr;
    QLineEdit* m_title = nullptr;
    QVBoxLayout* m_centerLayout = nullptr;
    QPushButton* m_close = nullptr;
    QWidget* m_center = nullptr;
    const KvTmplate* m_tmplate = nullptr;
};
