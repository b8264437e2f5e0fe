/*
 * Ties a label to its nested panel through a small Owner object, and a tool button to a form of
 * typed editors. The label gives that object to the panel, which calls back through it when the
 * pointer comes and goes. The button passes option calls on to its container and adds the folding,
 * which the user can work once an option has been added or setOptionEnable(true) called.
 */
#pragma once
// A caption that highlights itself while the pointer is over it or over the nested panel
// it opens; a command button with an optional drop-down panel of named options; and that
// panel of options.

#include "gui/widgets/nestcomponent.h"

#include <QFrame>
#include <QLabel>
#include <QMap>
#include <QVariant>

class QFormLayout;
class QToolButton;
class QVBoxLayout;

class KvNestLabel : public QLabel {
    Q_OBJECT
public:
    explicit KvNestLabel(QWidget* parent = nullptr);
    ~KvNestLabel() override;

    // Makes the panel once, below the label; always true.
    bool createComponent(QWidget* parent);
    // Null until createComponent has run.
    KvNestComponent* getComponent() const { return component_; }
    void onEnterSelf();
    void onLeaveSelf();
    void onEnterClient();
    void onLeaveClient();
    bool isAnyEnter() const { return selfEntered_ || clientEntered_; }
    // The exact opposite of isAnyEnter.
    bool isAllLeave() const { return !selfEntered_ && !clientEntered_; }
    void doActive();
    void doDeactive();
    static QString lookSheet(bool active);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Turns the panel's callbacks into calls on the label. The label owns this object, so label_
    // outlives it.
    class Owner : public KvNestComponent::Owner {
    public:
        explicit Owner(KvNestLabel* label) : label_(label) { ownerWidget = label; }
        void onEnterClient() override { label_->onEnterClient(); }
        void onLeaveClient() override { label_->onLeaveClient(); }

    private:
        KvNestLabel* label_;
    };
    void enter();

    // Owned, and deleted after component_, which was given this pointer.
    Owner* owner_;
    KvNestComponent* component_ = nullptr;
    bool selfEntered_ = false;
    bool clientEntered_ = false;
};

class KvPropertyOptionContainer : public QWidget {
    Q_OBJECT
public:
    // An editor with the tag that tells getValue which class to cast it to. The editor is a child
    // widget of the container, so Option does not delete it.
    struct Option {
        enum Type { None = 0, Check = 1, Int = 2, Double = 3, Line = 4, Combo = 5 };
        Type type = None;
        QWidget* editor = nullptr;
        QVariant getValue() const;
    };

    explicit KvPropertyOptionContainer(QWidget* parent = nullptr);
    // False for a name already taken and for a type or list shape with no matching editor.
    bool addOption(const QString& name, QVariant& value);
    // False with out untouched when there are no options; else out holds exactly them.
    bool getOptions(QMap<QString, QVariant>& out) const;
    const QMap<QString, Option>& options() const { return options_; }
    QFormLayout* formLayout() const { return formLayout_; }

    // The add...Row methods put an editor on the given layout and return it, but do not enter it
    // in options_: getOptions does not report a row added directly.
    QWidget* addBoolRow(QFormLayout* layout, const QString& name, bool value);
    QWidget* addIntRow(QFormLayout* layout, const QString& name, int value);
    QWidget* addDoubleRow(QFormLayout* layout, const QString& name, double value);
    QWidget* addStringRow(QFormLayout* layout, const QString& name, const QString& value);
    QWidget* addListRow(QFormLayout* layout, const QString& name, int index,
                        const QStringList& items);
    QWidget* addRangeIntRow(QFormLayout* layout, const QString& name, int value, int min,
                            int max);
    QWidget* addRangeDoubleRow(QFormLayout* layout, const QString& name, double value,
                               double min, double max);

private:
    QFormLayout* formLayout_ = nullptr;
    QMap<QString, Option> options_;
};

class KvPropertyButton : public QFrame {
    Q_OBJECT
public:
    explicit KvPropertyButton(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setShortcut(const QKeySequence& keys);
    QKeySequence getShortcut() const;
    // Success also enables folding, even after setOptionEnable(false).
    bool addOption(const QString& name, QVariant& value);
    bool getOptions(QMap<QString, QVariant>& out) const;
    void setOptionEnable(bool enable);
    // Does not ask whether options are enabled, so code can open the panel without an arrow to
    // close it.
    void setOptionVisible(bool visible);
    bool isOptionEnabled() const { return optionEnabled_; }
    bool isOptionVisible() const { return optionVisible_; }
    QToolButton* toolButton() const { return toolButton_; }
    KvPropertyOptionContainer* optionContainer() const { return container_; }

Q_SIGNALS:
    void triggered(KvPropertyButton& sender);

public Q_SLOTS:
    // Qt finds these three slots by name, made of on_, the child's object name and the signal;
    // renaming either side breaks the connection.
    void on_toolButton_clicked();
    void on_toolButton_pressed();
    void on_toolButton_released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* layout_ = nullptr;
    QToolButton* toolButton_ = nullptr;
    KvPropertyOptionContainer* container_ = nullptr;
    // Set by a press in eventFilter; a release, the pointer leaving or a signal of the button
    // clears it.
    bool pressed_ = false;
    bool optionEnabled_ = false;
    bool optionVisible_ = false;
};
