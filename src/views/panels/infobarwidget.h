#pragma once
// The small info bar form: a line edit, an info tool button and a "?" link button at fixed
// places. It has no behaviour of its own.

#include <QWidget>

class KvLineEdit;
class QCommandLinkButton;
class QToolButton;

class InfobarWidget : public QWidget {
    Q_OBJECT
public:
    explicit InfobarWidget(QWidget* parent = nullptr);

    KvLineEdit* lineEdit() const { return m_lineEdit; }
    QToolButton* toolButton() const { return m_toolButton; }
    QCommandLinkButton* commandLinkButton() const { return m_linkButton; }

private:
    KvLineEdit* m_lineEdit = nullptr;
    QToolButton* m_toolButton = nullptr;
    QCommandLinkButton* m_linkButton = nullptr;
};
