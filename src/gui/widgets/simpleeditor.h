#pragma once
// The inline rename editor of the simple list and tree, and their width request.

#include <QEvent>
#include <QLineEdit>

// The inline rename editor: Return commits, Escape gives the starting text back, and
// losing the focus (except to a popup) commits.
class KvSimpleListWidgetEditor : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    void setInitText(const QString& text) { initText_ = text; }

Q_SIGNALS:
    void accepted(const QString& text);
    void ignored(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString initText_;
};

// The width request the widget posts to itself; at most one is pending.
class KvSimpleListWidgetEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(1100);
    KvSimpleListWidgetEvent() : QEvent(kType) {}
};
