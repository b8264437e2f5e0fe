/*
 * Declares small QWidget forms that take their data through setters and hold their child widgets
 * behind a unique_ptr to a struct left incomplete here. A caller picks the class by the type of
 * the value, then gives it a title, a mode and the value; the integer and decimal forms also take
 * limits. The two colour forms share one field struct type. The forms from AttrShaderEdit down
 * share another and have empty mode and value setters, so for them the title is all that counts.
 */
#pragma once
// The small forms that show one captured attribute value in the template views, one per
// value type. They have an editable mode but report nothing back: no signal, no getter. In
// read-only mode the colour buttons, combo boxes and the user form's check boxes swallow the
// mouse, so nothing opens or changes.
//
//   auto* form = new AttrIntegerEdit(view);
//   form->setTitle(name);
//   form->setReadOnly(true);
//   form->setMinimum(0);
//   form->setMaximum(10);
//   form->setValue(12); // shows 10

#include "model/attr/value/attrvalue.h"

#include <QString>
#include <QWidget>

#include <memory>

class AttrBooleanEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrBooleanEdit(QWidget* parent = nullptr);
    // Declared here and defined where Form is complete, because the unique_ptr deletes its Form in
    // the destructor. Defaulting it in this header would fail to compile, and the same holds for
    // every form below.
    ~AttrBooleanEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(bool value);

private Q_SLOTS:
    void onToggled(bool checked);

private:
    struct Form;
    std::unique_ptr<Form> ui;
    // This is the one form that keeps a mode flag in the class itself; the others have no such
    // member here.
    bool m_readOnly = false;
};

class AttrIntegerEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrIntegerEdit(QWidget* parent = nullptr);
    ~AttrIntegerEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    // The limits are separate calls, so a caller that changes both passes through a state with one
    // new and one old limit.
    void setMinimum(int value);
    void setMaximum(int value);
    void setValue(int value);

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

class AttrDecimalEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrDecimalEdit(QWidget* parent = nullptr);
    ~AttrDecimalEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    // Limits and value are floats. Widened to double, a float is not the decimal it was written
    // as: 0.1f becomes about 0.100000001, which matters if the result is compared or shown with
    // many digits.
    void setMinimum(float value);
    void setMaximum(float value);
    void setValue(float value);

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

class AttrCellEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrCellEdit(QWidget* parent = nullptr);
    ~AttrCellEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(const KvCellAnime& value);

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

// The colour forms' fields, shared by the whole-colour and the part-colour form.
struct AttrColorFields;

class AttrPartsColorEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrPartsColorEdit(QWidget* parent = nullptr);
    ~AttrPartsColorEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(const KvPartsColorAnime& value);

protected:
    // Qt calls an installed filter before the watched widget sees the event, and a result of true
    // keeps the event from that widget. This lets a mouse press be swallowed without disabling the
    // widget.
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    // The name has the on_object_signal form that QMetaObject::connectSlotsByName() matches, so
    // renaming the slot or the button matters wherever that call makes the connection.
    void on_pushButtonMore_toggled(bool checked);

private:
    std::unique_ptr<AttrColorFields> ui;
};

// Has the same interface as the part-colour form and differs in the value type, so a change to one
// usually concerns the other.
class AttrColorEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrColorEdit(QWidget* parent = nullptr);
    ~AttrColorEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(const KvColorAnime& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void on_pushButtonMore_toggled(bool checked);

private:
    // The struct type is shared with the part-colour form but the object is not: each form owns
    // its own fields.
    std::unique_ptr<AttrColorFields> ui;
};

class AttrUserEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrUserEdit(QWidget* parent = nullptr);
    ~AttrUserEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(const KvUserAnime& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

class AttrAudioEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrAudioEdit(QWidget* parent = nullptr);
    ~AttrAudioEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(const KvAudioAttr& value);

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

class AttrTexChangeEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrTexChangeEdit(QWidget* parent = nullptr);
    ~AttrTexChangeEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool readOnly);
    void setValue(const KvTexChangeAttr& value);

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

// The value types that show only their title.
struct AttrLabelFields;

class AttrShaderEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrShaderEdit(QWidget* parent = nullptr);
    ~AttrShaderEdit() override;
    void setTitle(const QString& title);
    // The empty setters keep the calls of the other forms available, so code written against
    // title, mode and value compiles for this type too.
    void setReadOnly(bool) {}
    void setValue(const KvShaderAnime&) {}

private:
    std::unique_ptr<AttrLabelFields> ui;
};

class AttrVertexEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrVertexEdit(QWidget* parent = nullptr);
    ~AttrVertexEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool) {}
    void setValue(const KvVertexAnime&) {}

private:
    // The label struct is incomplete here as well, so the rule for the destructors applies even to
    // the forms that show just a title.
    std::unique_ptr<AttrLabelFields> ui;
};

class AttrSignalEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrSignalEdit(QWidget* parent = nullptr);
    ~AttrSignalEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool) {}
    void setValue(const KvSignalAttr&) {}

private:
    std::unique_ptr<AttrLabelFields> ui;
};

class AttrInstanceEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrInstanceEdit(QWidget* parent = nullptr);
    ~AttrInstanceEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool) {}
    void setValue(const KvInstanceAttr&) {}

private:
    std::unique_ptr<AttrLabelFields> ui;
};

class AttrEffectEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrEffectEdit(QWidget* parent = nullptr);
    ~AttrEffectEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool) {}
    void setValue(const KvEffectAttr&) {}

private:
    std::unique_ptr<AttrLabelFields> ui;
};

class AttrDeformEdit : public QWidget {
    Q_OBJECT
public:
    explicit AttrDeformEdit(QWidget* parent = nullptr);
    ~AttrDeformEdit() override;
    void setTitle(const QString& title);
    void setReadOnly(bool) {}
    void setValue(const KvDeformAttr&) {}

private:
    std::unique_ptr<AttrLabelFields> ui;
};
