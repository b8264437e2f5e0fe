#pragma once
// Spin boxes that pass relative entries ("++5", "--1", "**2", "//4") to the property as
// its editor text instead of evaluating them; the attribute panel applies them.

#include "gui/propertybrowser/propertymanagers.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

// What a spin box keeps of its last relative or non-numeric entry until a factory takes it.
class KvEditedText {
public:
    // Typed since the last Return or step: what a focus loss drops, and says it drops.
    bool typed = false;
    QString typedText;
    // The pending text, handed out once; empty otherwise.
    QString take();
    // A step's own text ("++5", "--1"); entries interpreted during the step keep it.
    void beginStep(bool down, const QString& magnitude);
    void endStep() { stepping_ = false; }
    void setCommitting(bool committing) { committing_ = committing; }
    // Text is taken only with Enter or a step; the item view also interprets an editor's
    // text when focus leaves it, and the box when it hides, and those keep the value.
    bool interpreting() const { return stepping_ || committing_; }
    void interpreted(const QString& text, bool parsed);

private:
    bool pending_ = false;
    QString text_;
    bool stepping_ = false;
    bool committing_ = false;
};

class KvAttrSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit KvAttrSpinBox(QWidget* parent = nullptr);

    QString getEditedText() { return edited_.take(); }
    QValidator::State validate(QString& text, int& pos) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    mutable KvEditedText edited_;
};

class KvAttrDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit KvAttrDoubleSpinBox(QWidget* parent = nullptr);
    ~KvAttrDoubleSpinBox() override;

    QString getEditedText() { return edited_.take(); }
    QValidator::State validate(QString& text, int& pos) const override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;

private Q_SLOTS:
    void on_valueChanged(double x);

private:
    mutable KvEditedText edited_;
};

// Opens a box per editor; any number may be open. The boxes do not follow later changes
// of their property; they report through the manager.
template <class Manager, class Box>
class KvAttrSpinBoxFactoryBase : public QtAbstractEditorFactory<Manager> {
public:
    explicit KvAttrSpinBoxFactoryBase(QObject* parent) : QtAbstractEditorFactory<Manager>(parent)
    {
    }

protected:
    void connectPropertyManager(Manager*) override {}
    void disconnectPropertyManager(Manager*) override {}
    QWidget* createEditor(Manager* manager, QtProperty* property, QWidget* parent) override;

    // The box's value changed: its pending text goes to the property, then its value.
    void slotSetValue();
    // Editing finished without a value change: a pending entry still reaches the panel.
    void slotEdited();
    void slotEditorDestroyed(QObject* object);

private:
    Box* senderBox(QtProperty** property);

    QMap<Box*, QtProperty*> editorToProperty_;
};

class KvSpinBoxFactory : public KvAttrSpinBoxFactoryBase<KvIntPropertyManager, KvAttrSpinBox> {
    Q_OBJECT
public:
    explicit KvSpinBoxFactory(QObject* parent = nullptr) : KvAttrSpinBoxFactoryBase(parent) {}
};

class KvDoubleSpinBoxFactory
    : public KvAttrSpinBoxFactoryBase<KvDoublePropertyManager, KvAttrDoubleSpinBox> {
    Q_OBJECT
public:
    explicit KvDoubleSpinBoxFactory(QObject* parent = nullptr) : KvAttrSpinBoxFactoryBase(parent)
    {
    }
};

// The attribute browser's delegate: an editor only in the value column, and Return or
// Enter asks the panel to move to the next (Shift: previous) row.
class KvAttributeKeyEditorDelegate : public QtPropertyEditorDelegate {
    Q_OBJECT
public:
    explicit KvAttributeKeyEditorDelegate(QObject* parent = nullptr)
        : QtPropertyEditorDelegate(parent)
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

Q_SIGNALS:
    void moveRow(QEvent* event, int step);
};

// The attribute panel's reading of an edited value: a relative entry of the editor text
// applied to current, else the text evaluated as an absolute value, else reported. A
// division by zero, or a relative entry whose rest does not evaluate to a usable divisor,
// leaves current unchanged.
double KvApplyEditorText(const QString& editorText, double current, double reported);
