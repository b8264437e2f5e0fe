#pragma once
// The in-place editor of a property naming another object (choose and edit buttons whose
// requests go to a listener), a scrolling column of widgets under a group name, and a
// tool-tip window that shows one widget.

#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class KvReferencePropertyEdit : public QWidget {
    Q_OBJECT
public:
    // The request events the listener receives.
    static constexpr int kChooseEvent = 1110;
    static constexpr int kEditEvent = 1111;

    explicit KvReferencePropertyEdit(QWidget* parent = nullptr);
    void setReference(const QString& reference);
    QString getReference() const { return reference_; }
    void setListener(QObject* listener) { listener_ = listener; }
    void setEditable(bool editable);
    bool getEditable() const { return editable_; }
    void updateText();
    QLineEdit* lineEdit() const { return lineEdit_; }
    QPushButton* chooseButton() const { return pushButtonRef_; }
    QPushButton* editButton() const { return pushButtonEdit_; }

Q_SIGNALS:
    void referenceChanged(QString reference);

public Q_SLOTS:
    void on_pushButtonRef_clicked();
    void on_pushButtonEdit_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void request(int type);

    QHBoxLayout* layout_ = nullptr;
    QLineEdit* lineEdit_ = nullptr;
    QPushButton* pushButtonRef_ = nullptr;
    QPushButton* pushButtonEdit_ = nullptr;
    QString reference_;
    QObject* listener_ = nullptr;
    bool editable_ = true;
};

class KvSnippetContainer : public QWidget {
    Q_OBJECT
public:
    explicit KvSnippetContainer(QWidget* parent = nullptr);
    ~KvSnippetContainer() override;
    void setGroup(const QString& group) { group_ = group; }
    QString getGroup() const { return group_; }
    void addWidget(QWidget* widget);
    const QList<QWidget*>& widgets() const { return widgets_; }
    QVBoxLayout* snippetLayout() const { return layoutSnippets_; }
    QWidget* contents() const { return contents_; }

private:
    QVBoxLayout* verticalLayout_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* contents_ = nullptr;
    QVBoxLayout* verticalLayout3_ = nullptr;
    QVBoxLayout* layoutSnippets_ = nullptr;
    QString group_;
    QList<QWidget*> widgets_;
};

class KvToolTip : public QWidget {
    Q_OBJECT
public:
    explicit KvToolTip(QWidget* parent = nullptr);
    // The widget stays its owner's: it is taken out and hidden when replaced or when the
    // tool tip goes.
    ~KvToolTip() override;
    void setWidget(QWidget* widget);
    QWidget* widget() const { return widget_; }

private:
    void release();

    QVBoxLayout* layout_ = nullptr;
    QWidget* widget_ = nullptr;
};
