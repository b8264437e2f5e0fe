/*
 * Builds small forms that each present one attribute value as a caption over indented rows of
 * fields. Shared helpers create, name and place the widgets, and setValue copies a record into
 * them; no code here hands an edited value back. Read-only works in three ways: spin boxes and
 * text fields use their own property, check boxes, combo boxes and colour buttons lose their mouse
 * clicks to an event filter, and the boolean form hides the choice that is not set. In each
 * constructor the children must exist and carry their names before slots are connected by name.
 */
#include "views/templates/attrvalueforms.h"

#include "foundation/values/enumnames.h"
#include "gui/widgets/colorbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {

// Counts QString characters, not the bytes of the UTF-8 source. QLineEdit applies it to text set
// by code as well, so a longer name is shown cut off.
constexpr int kTextLimit = 127;
// Spin boxes clamp what they are given: 12000 shows as 9999. AttrIntegerEdit and AttrDecimalEdit
// let the caller set another range.
constexpr int kNumberLimit = 9999;

// The length is passed along, so the text does not end at an embedded zero byte.
QString utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// Returns its argument, so a widget or layout can be created, named and stored in one expression.
// The name is what connectSlotsByName matches against the on_..._... slots.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The start every form shares: name, design size, policy, the layout and its caption.
QVBoxLayout* setUp(QWidget* form, const char* className, int w, int h, const char* caption,
                   QLabel** label)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QString::fromLatin1(className));
    form->resize(w, h);
    // The form may grow in width but keeps the height its layout asks for, so spare height in a
    // parent is not spread over the rows. setSizePolicy replaces the whole policy, which is why
    // the height-for-width flag is carried over first.
    QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    policy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
    form->setSizePolicy(policy);
    auto* layout = named(new QVBoxLayout(form), "verticalLayout");
    *label = named(new QLabel(QString::fromLatin1(caption), form), "label");
    layout->addWidget(*label);
    return layout;
}

// The left margin of 24 indents the fields below the caption, and -1 leaves the other sides to the
// style. The row has no parent yet: the caller must add it to a layout, which then owns it.
QHBoxLayout* fieldRow(const char* name)
{
    auto* row = named(new QHBoxLayout(), name);
    row->setContentsMargins(24, -1, -1, -1);
    return row;
}

// The alignment keeps the widget at its preferred width; without it the widget would be stretched
// over the whole cell.
void addField(QHBoxLayout* row, QWidget* widget) { row->addWidget(widget, 0, Qt::AlignLeft); }

// Takes up the spare width at the end of the row, so several fields stay together at the left and
// do not drift apart.
void addSpacer(QHBoxLayout* row)
{
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

QSpinBox* spinBox(QWidget* parent, const char* name)
{
    auto* box = named(new QSpinBox(parent), name);
    // Neither a click nor the Tab key gives the box the keyboard.
    box->setFocusPolicy(Qt::NoFocus);
    box->setRange(-kNumberLimit, kNumberLimit);
    return box;
}

QDoubleSpinBox* doubleSpinBox(QWidget* parent, const char* name)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setFocusPolicy(Qt::NoFocus);
    box->setRange(-kNumberLimit, kNumberLimit);
    return box;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaxLength(kTextLimit);
    return edit;
}

QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* box = named(new QComboBox(parent), name);
    // Needed for read-only as well: the event filter stops mouse buttons only, so with focus the
    // box could still be changed from the keyboard. The same holds for the colour buttons and the
    // check boxes.
    box->setFocusPolicy(Qt::NoFocus);
    box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return box;
}

KvColorButton* colorButton(QWidget* parent, const char* name)
{
    auto* button = named(new KvColorButton(parent), name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A row of one labelled integer box: the shape of the cell, sound and texture fields.
QSpinBox* spinRow(QWidget* form, QVBoxLayout* layout, const char* row, const char* name)
{
    QHBoxLayout* r = fieldRow(row);
    QSpinBox* box = spinBox(form, name);
    addField(r, box);
    // The layout takes over the row, while the box already belongs to the form, so neither has to
    // be deleted by hand.
    layout->addLayout(r);
    return box;
}

QLineEdit* lineRow(QWidget* form, QVBoxLayout* layout, const char* row, const char* name)
{
    QHBoxLayout* r = fieldRow(row);
    QLineEdit* edit = lineEdit(form, name);
    addField(r, edit);
    layout->addLayout(r);
    return edit;
}

// The double click has to be listed: Qt sends it in place of the second press, and a quick second
// click would otherwise get through the filter.
bool isMouseButton(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// Repeated calls with the same state do no harm. Qt keeps a filter object once per watched object,
// so one removal is enough, and removing a filter that is not installed is ignored.
void watch(QObject* filter, QObject* watched, bool on)
{
    if (on)
        watched->installEventFilter(filter);
    else
        watched->removeEventFilter(filter);
}

// Carries the colour and its alpha only; the rate of the blend value goes to a spin box of its own
// in show.
QColor colorOf(const KvColorBlendValue& value)
{
    return QColor::fromRgb(value.rgba.r, value.rgba.g, value.rgba.b, value.rgba.a);
}

} // namespace

// ---- boolean

struct AttrBooleanEdit::Form {
    // Plain pointers here and in the other field structs: the widgets are children of the form and
    // the layouts hang on it, so Qt deletes them and the struct only gives access.
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QRadioButton* radioButtonOn = nullptr;
    QRadioButton* radioButtonOff = nullptr;
};

AttrBooleanEdit::AttrBooleanEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrBooleanEdit", 134, 64, "boolean", &ui->label);
    ui->horizontalLayout = fieldRow("horizontalLayout");
    // Both buttons have the form as parent, and radio buttons with a common parent exclude each
    // other. That is all that links them.
    ui->radioButtonOn = named(new QRadioButton(QStringLiteral("on"), this), "radioButtonOn");
    ui->radioButtonOff = named(new QRadioButton(QStringLiteral("off"), this), "radioButtonOff");
    for (QRadioButton* b : {ui->radioButtonOn, ui->radioButtonOff}) {
        b->setFocusPolicy(Qt::NoFocus);
        addField(ui->horizontalLayout, b);
    }
    ui->radioButtonOff->setChecked(true);
    addSpacer(ui->horizontalLayout);
    ui->verticalLayout->addLayout(ui->horizontalLayout);
    QMetaObject::connectSlotsByName(this);
    m_readOnly = false;
    // Connected after the initial choice, so building the form does not call onToggled. A switch
    // makes both buttons emit toggled, and the last call sees the final state.
    connect(ui->radioButtonOn, &QRadioButton::toggled, this, &AttrBooleanEdit::onToggled);
    connect(ui->radioButtonOff, &QRadioButton::toggled, this, &AttrBooleanEdit::onToggled);
}

// Defined here, where Form is a complete type, because unique_ptr needs that to delete it. The
// other destructors below are placed here for the same reason.
AttrBooleanEdit::~AttrBooleanEdit() = default;

// Replaces the caption given at construction. QLabel detects rich text by itself, so a title with
// tags in it is shown formatted, here and in the other forms.
void AttrBooleanEdit::setTitle(const QString& title) { ui->label->setText(title); }

// Read-only leaves just the checked button visible. No event filter is needed for it, since
// clicking the checked button of an exclusive pair does not uncheck it. Leaving read-only shows
// both again.
void AttrBooleanEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (QRadioButton* b : {ui->radioButtonOn, ui->radioButtonOff})
        b->setVisible(!readOnly || b->isChecked());
}

// Checks the wanted button and lets exclusivity clear the other. Unchecking the current one would
// have no effect, because Qt keeps one button of such a pair checked.
void AttrBooleanEdit::setValue(bool value) { (value ? ui->radioButtonOn : ui->radioButtonOff)->setChecked(true); }

// Keeps the read-only view right when setValue changes the choice: the newly checked button was
// hidden until then and has to trade places with the old one.
void AttrBooleanEdit::onToggled(bool)
{
    if (!m_readOnly)
        return;
    for (QRadioButton* b : {ui->radioButtonOn, ui->radioButtonOff})
        b->setVisible(b->isChecked());
}

// ---- integer and decimal

struct AttrIntegerEdit::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spinBoxEdit = nullptr;
};

AttrIntegerEdit::AttrIntegerEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrIntegerEdit", 99, 67, "integer", &ui->label);
    ui->spinBoxEdit = spinRow(this, ui->verticalLayout, "horizontalLayout", "spinBoxEdit");
    QMetaObject::connectSlotsByName(this);
}

AttrIntegerEdit::~AttrIntegerEdit() = default;
void AttrIntegerEdit::setTitle(const QString& title) { ui->label->setText(title); }
void AttrIntegerEdit::setReadOnly(bool readOnly) { ui->spinBoxEdit->setReadOnly(readOnly); }
// The range belongs before setValue, because the box clamps at once: setting 20000 and then a
// maximum of 30000 leaves 9999.
void AttrIntegerEdit::setMinimum(int value) { ui->spinBoxEdit->setMinimum(value); }
void AttrIntegerEdit::setMaximum(int value) { ui->spinBoxEdit->setMaximum(value); }
void AttrIntegerEdit::setValue(int value) { ui->spinBoxEdit->setValue(value); }

struct AttrDecimalEdit::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QDoubleSpinBox* doubleSpinBoxEdit = nullptr;
};

AttrDecimalEdit::AttrDecimalEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrDecimalEdit", 114, 67, "decimal", &ui->label);
    // Built by hand, since spinRow makes integer boxes only.
    QHBoxLayout* row = fieldRow("horizontalLayout");
    ui->doubleSpinBoxEdit = doubleSpinBox(this, "doubleSpinBoxEdit");
    addField(row, ui->doubleSpinBoxEdit);
    ui->verticalLayout->addLayout(row);
    QMetaObject::connectSlotsByName(this);
}

AttrDecimalEdit::~AttrDecimalEdit() = default;
void AttrDecimalEdit::setTitle(const QString& title) { ui->label->setText(title); }
void AttrDecimalEdit::setReadOnly(bool readOnly) { ui->doubleSpinBoxEdit->setReadOnly(readOnly); }
void AttrDecimalEdit::setMinimum(float value) { ui->doubleSpinBoxEdit->setMinimum(value); }
void AttrDecimalEdit::setMaximum(float value) { ui->doubleSpinBoxEdit->setMaximum(value); }
// The box has Qt's default of two decimals and rounds to them: 0.126 becomes 0.13. This also hides
// the noise of widening a float to double, so 0.1f shows as 0.10.
void AttrDecimalEdit::setValue(float value) { ui->doubleSpinBoxEdit->setValue(value); }

// ---- cell, sound and texture

struct AttrCellEdit::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spinBoxEdit = nullptr;
    QLineEdit* lineEdit = nullptr;
};

AttrCellEdit::AttrCellEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrCellEdit", 151, 99, "cell", &ui->label);
    ui->spinBoxEdit = spinRow(this, ui->verticalLayout, "horizontalLayout", "spinBoxEdit");
    ui->lineEdit = lineRow(this, ui->verticalLayout, "horizontalLayout_2", "lineEdit");
    QMetaObject::connectSlotsByName(this);
}

AttrCellEdit::~AttrCellEdit() = default;
void AttrCellEdit::setTitle(const QString& title) { ui->label->setText(title); }

// The property holds back the user, not the program, so setValue goes on working while the form is
// read-only.
void AttrCellEdit::setReadOnly(bool readOnly)
{
    ui->spinBoxEdit->setReadOnly(readOnly);
    ui->lineEdit->setReadOnly(readOnly);
}

// The limits of the fields touch the display only; the record is read and never changed.
void AttrCellEdit::setValue(const KvCellAnime& value)
{
    ui->spinBoxEdit->setValue(value.mapId);
    ui->lineEdit->setText(utf8(value.name));
}

// From top to bottom the rows show SoundListID, SoundName and LoopNum.
struct AttrAudioEdit::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QSpinBox* spinBoxEdit = nullptr;
    QLineEdit* lineEdit = nullptr;
    QSpinBox* spinBoxEdit_2 = nullptr;
};

AttrAudioEdit::AttrAudioEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrAudioEdit", 151, 132, "audio", &ui->label);
    ui->spinBoxEdit = spinRow(this, ui->verticalLayout, "horizontalLayout", "spinBoxEdit");
    ui->lineEdit = lineRow(this, ui->verticalLayout, "horizontalLayout_2", "lineEdit");
    ui->spinBoxEdit_2 = spinRow(this, ui->verticalLayout, "horizontalLayout_3", "spinBoxEdit_2");
    QMetaObject::connectSlotsByName(this);
}

AttrAudioEdit::~AttrAudioEdit() = default;
void AttrAudioEdit::setTitle(const QString& title) { ui->label->setText(title); }

void AttrAudioEdit::setReadOnly(bool readOnly)
{
    ui->spinBoxEdit->setReadOnly(readOnly);
    ui->lineEdit->setReadOnly(readOnly);
    ui->spinBoxEdit_2->setReadOnly(readOnly);
}

void AttrAudioEdit::setValue(const KvAudioAttr& value)
{
    ui->spinBoxEdit->setValue(value.SoundListID);
    ui->lineEdit->setText(utf8(value.SoundName));
    ui->spinBoxEdit_2->setValue(value.LoopNum);
}

struct AttrTexChangeEdit::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
};

AttrTexChangeEdit::AttrTexChangeEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrTexChangeEdit", 151, 66, "texchange", &ui->label);
    ui->lineEdit = lineRow(this, ui->verticalLayout, "horizontalLayout", "lineEdit");
    QMetaObject::connectSlotsByName(this);
}

AttrTexChangeEdit::~AttrTexChangeEdit() = default;
void AttrTexChangeEdit::setTitle(const QString& title) { ui->label->setText(title); }
void AttrTexChangeEdit::setReadOnly(bool readOnly) { ui->lineEdit->setReadOnly(readOnly); }
void AttrTexChangeEdit::setValue(const KvTexChangeAttr& value) { ui->lineEdit->setText(utf8(value.TextureName)); }

// ---- the two colour forms

struct AttrColorFields {
    // Runs in the initializer list of the owning form, before its ui pointer is set. Connecting
    // slots by name is therefore left to the constructor body of the form, as
    // on_pushButtonMore_toggled goes through ui.
    AttrColorFields(QWidget* form, const char* className, const char* caption)
    {
        verticalLayout = setUp(form, className, 186, 293, caption, &label);
        QHBoxLayout* row = fieldRow("horizontalLayout");
        comboBoxEdit = comboBox(form, "comboBoxEdit");
        addField(row, comboBoxEdit);
        verticalLayout->addLayout(row);
        // The pointer is free for reuse, because verticalLayout owns the row just added.
        row = fieldRow("horizontalLayout_2");
        comboBoxEdit_2 = comboBox(form, "comboBoxEdit_2");
        addField(row, comboBoxEdit_2);
        verticalLayout->addLayout(row);
        row = fieldRow("horizontalLayout_3");
        buttons[0] = colorButton(form, "pushButtonEdit");
        rates[0] = doubleSpinBox(form, "doubleSpinBoxEdit");
        addField(row, buttons[0]);
        addField(row, rates[0]);
        addSpacer(row);
        verticalLayout->addLayout(row);

        pushButtonMore = named(new QPushButton(QStringLiteral("more"), form), "pushButtonMore");
        pushButtonMore->setCheckable(true);
        pushButtonMore->setFlat(true);
        // Starts checked, in step with the visible corner rows. The form unchecks it later, and
        // only a real change emits toggled; if it started unchecked, that call would do nothing
        // and the rows would stay open.
        pushButtonMore->setChecked(true);
        verticalLayout->addWidget(pushButtonMore);

        // One container for the corner rows, so hiding it folds all of them at once.
        widgetMore = named(new QWidget(form), "widgetMore");
        auto* more = named(new QVBoxLayout(widgetMore), "verticalLayout_2");
        // The rows add the 24 of fieldRow to this, so the corner fields are indented by 48.
        more->setContentsMargins(24, 0, 0, 0);
        static const char* const rows[] = {"horizontalLayout_4", "horizontalLayout_5",
                                           "horizontalLayout_6", "horizontalLayout_7"};
        static const char* const buttonNames[] = {"pushButtonEdit_2", "pushButtonEdit_3",
                                                  "pushButtonEdit_4", "pushButtonEdit_5"};
        static const char* const rateNames[] = {"doubleSpinBoxEdit_2", "doubleSpinBoxEdit_3",
                                                "doubleSpinBoxEdit_4", "doubleSpinBoxEdit_5"};
        for (int i = 0; i < 4; ++i) {
            row = fieldRow(rows[i]);
            // Index 0 is taken by the whole colour, so corner i sits at i + 1: the first corner is
            // pushButtonEdit_2 in buttons[1].
            buttons[i + 1] = colorButton(widgetMore, buttonNames[i]);
            rates[i + 1] = doubleSpinBox(widgetMore, rateNames[i]);
            addField(row, buttons[i + 1]);
            addField(row, rates[i + 1]);
            addSpacer(row);
            more->addLayout(row);
        }
        verticalLayout->addWidget(widgetMore);
    }

    // The combo boxes and colour buttons that the read-only filter watches.
    std::array<QWidget*, 7> watched() const
    {
        // pushButtonMore is left out on purpose of the rule: it changes no value, so folding keeps
        // working in a read-only form.
        return {comboBoxEdit, comboBoxEdit_2, buttons[0], buttons[1], buttons[2], buttons[3], buttons[4]};
    }

    // The filter must be the form whose eventFilter calls swallows. The rate boxes have a
    // read-only property and need no filter.
    void setReadOnly(QObject* filter, bool readOnly)
    {
        for (QWidget* w : watched())
            watch(filter, w, readOnly);
        for (QDoubleSpinBox* rate : rates)
            rate->setReadOnly(readOnly);
    }

    // Has no read-only flag to test, because the filter is installed only while the form is
    // read-only. True stops the event before the widget gets it.
    bool swallows(QObject* object, const QEvent* event) const
    {
        if (!isMouseButton(event))
            return false;
        for (QWidget* w : watched())
            if (w == object)
                return true;
        return false;
    }

    // Works for a record with target, blendType, color and at least four entries in colors, which
    // is how both colour forms share it.
    template <class Value>
    void show(const Value& value)
    {
        // Each combo box holds a single entry, the name of the current value, and offers no other
        // choices. Without clearing, entries would pile up over repeated calls and index 0 would
        // keep showing the first value ever set.
        comboBoxEdit->clear();
        comboBoxEdit_2->clear();
        comboBoxEdit->addItem(utf8(KvToString(value.target)));
        comboBoxEdit_2->addItem(utf8(KvToString(value.blendType)));
        comboBoxEdit->setCurrentIndex(0);
        comboBoxEdit_2->setCurrentIndex(0);
        buttons[0]->setColor(colorOf(value.color));
        rates[0]->setValue(value.color.rate);
        for (int i = 0; i < 4; ++i) {
            buttons[i + 1]->setColor(colorOf(value.colors[i]));
            rates[i + 1]->setValue(value.colors[i].rate);
        }
    }

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBoxEdit = nullptr;
    QComboBox* comboBoxEdit_2 = nullptr;
    // The whole colour, then the corners left-top, right-top, left-bottom, right-bottom.
    std::array<KvColorButton*, 5> buttons{};
    // Runs parallel to buttons: the rate at an index belongs to the colour at the same index.
    std::array<QDoubleSpinBox*, 5> rates{};
    QPushButton* pushButtonMore = nullptr;
    QWidget* widgetMore = nullptr;
};

AttrPartsColorEdit::AttrPartsColorEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrColorFields>(this, "AttrPartsColorEdit", "partscolor"))
{
    // Must come before the button is unchecked, because widgetMore is hidden by the slot that this
    // connects.
    QMetaObject::connectSlotsByName(this);
    // The corner rows start folded away.
    ui->pushButtonMore->setChecked(false);
}

AttrPartsColorEdit::~AttrPartsColorEdit() = default;
void AttrPartsColorEdit::setTitle(const QString& title) { ui->label->setText(title); }
void AttrPartsColorEdit::setReadOnly(bool readOnly) { ui->setReadOnly(this, readOnly); }
void AttrPartsColorEdit::setValue(const KvPartsColorAnime& value) { ui->show(value); }
void AttrPartsColorEdit::on_pushButtonMore_toggled(bool checked) { ui->widgetMore->setVisible(checked); }

// Clicks on watched widgets end here; other events go on to the base class.
bool AttrPartsColorEdit::eventFilter(QObject* watched, QEvent* event)
{
    return ui->swallows(watched, event) || QWidget::eventFilter(watched, event);
}

AttrColorEdit::AttrColorEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrColorFields>(this, "AttrColorEdit", "color"))
{
    // The same order as in AttrPartsColorEdit: connect first, then fold by unchecking.
    QMetaObject::connectSlotsByName(this);
    ui->pushButtonMore->setChecked(false);
}

AttrColorEdit::~AttrColorEdit() = default;
void AttrColorEdit::setTitle(const QString& title) { ui->label->setText(title); }
void AttrColorEdit::setReadOnly(bool readOnly) { ui->setReadOnly(this, readOnly); }
void AttrColorEdit::setValue(const KvColorAnime& value) { ui->show(value); }
void AttrColorEdit::on_pushButtonMore_toggled(bool checked) { ui->widgetMore->setVisible(checked); }

bool AttrColorEdit::eventFilter(QObject* watched, QEvent* event)
{
    return ui->swallows(watched, event) || QWidget::eventFilter(watched, event);
}

// ---- user data

struct AttrUserEdit::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QFormLayout* formLayout = nullptr;
    std::array<QCheckBox*, 4> checks{}; // integer, point, rect, string
    QSpinBox* spinBoxEditI = nullptr;
    QSpinBox* spinBoxEditPx = nullptr;
    QSpinBox* spinBoxEditPy = nullptr;
    QSpinBox* spinBoxEditRx = nullptr;
    QSpinBox* spinBoxEditRy = nullptr;
    QSpinBox* spinBoxEditRw = nullptr;
    QSpinBox* spinBoxEditRh = nullptr;
    QPlainTextEdit* plainTextEditS = nullptr;

    // Serves setReadOnly; an integer box missing from this list would stay editable in a read-only
    // form.
    std::array<QSpinBox*, 7> spins() const
    {
        return {spinBoxEditI,  spinBoxEditPx, spinBoxEditPy, spinBoxEditRx,
                spinBoxEditRy, spinBoxEditRw, spinBoxEditRh};
    }
};

AttrUserEdit::AttrUserEdit(QWidget* parent) : QWidget(parent), ui(std::make_unique<Form>())
{
    ui->verticalLayout = setUp(this, "AttrUserEdit", 392, 335, "user", &ui->label);
    ui->formLayout = named(new QFormLayout(), "formLayout");
    ui->formLayout->setContentsMargins(24, -1, -1, -1);
    // The index is both the row of the form and the slot in checks, so it has to agree with the
    // order in which setValue fills them. The check box takes the label column and the fields
    // share the other. The fields must be created before the call, since their pointers are copied
    // into the list at that moment.
    auto addRow = [this](int index, const char* checkName, const char* caption, const char* rowName,
                         std::initializer_list<QWidget*> fields, bool spacer) {
        auto* check = named(new QCheckBox(QString::fromLatin1(caption), this), checkName);
        check->setFocusPolicy(Qt::NoFocus);
        ui->checks[static_cast<size_t>(index)] = check;
        QHBoxLayout* row = fieldRow(rowName);
        for (QWidget* field : fields)
            addField(row, field);
        if (spacer)
            addSpacer(row);
        ui->formLayout->setWidget(index, QFormLayout::LabelRole, check);
        ui->formLayout->setLayout(index, QFormLayout::FieldRole, row);
    };
    ui->spinBoxEditI = spinBox(this, "spinBoxEditI");
    addRow(0, "checkBoxI", "integer", "horizontalLayoutI", {ui->spinBoxEditI}, false);
    ui->spinBoxEditPx = spinBox(this, "spinBoxEditPx");
    ui->spinBoxEditPy = spinBox(this, "spinBoxEditPy");
    addRow(1, "checkBoxP", "point", "horizontalLayoutP", {ui->spinBoxEditPx, ui->spinBoxEditPy}, true);
    ui->spinBoxEditRx = spinBox(this, "spinBoxEditRx");
    ui->spinBoxEditRy = spinBox(this, "spinBoxEditRy");
    ui->spinBoxEditRw = spinBox(this, "spinBoxEditRw");
    ui->spinBoxEditRh = spinBox(this, "spinBoxEditRh");
    addRow(2, "checkBoxR", "rect", "horizontalLayoutR",
           {ui->spinBoxEditRx, ui->spinBoxEditRy, ui->spinBoxEditRw, ui->spinBoxEditRh}, true);
    // Unlike the line edits, this field gets no length limit, so a long string is shown whole.
    ui->plainTextEditS = named(new QPlainTextEdit(this), "plainTextEditS");
    ui->plainTextEditS->setFocusPolicy(Qt::NoFocus);
    ui->plainTextEditS->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    addRow(3, "checkBoxS", "string", "horizontalLayoutS", {ui->plainTextEditS}, false);
    // The form layout was created without a parent and gets its owner only here.
    ui->verticalLayout->addLayout(ui->formLayout);
    QMetaObject::connectSlotsByName(this);
}

AttrUserEdit::~AttrUserEdit() = default;
void AttrUserEdit::setTitle(const QString& title) { ui->label->setText(title); }

void AttrUserEdit::setReadOnly(bool readOnly)
{
    // Check boxes have no read-only property, so their clicks are caught in eventFilter instead.
    for (QCheckBox* check : ui->checks)
        watch(this, check, readOnly);
    for (QSpinBox* spin : ui->spins())
        spin->setReadOnly(readOnly);
    ui->plainTextEditS->setReadOnly(readOnly);
}

// Flags and contents are independent: with useInteger false the number is still shown beside an
// unchecked box. The read-only filter does not get in the way, as it sees events and not calls to
// setChecked.
void AttrUserEdit::setValue(const KvUserAnime& value)
{
    ui->checks[0]->setChecked(value.useInteger);
    ui->checks[1]->setChecked(value.usePoint);
    ui->checks[2]->setChecked(value.useRect);
    ui->checks[3]->setChecked(value.useString);
    ui->spinBoxEditI->setValue(value.integer);
    ui->spinBoxEditPx->setValue(value.point.x);
    ui->spinBoxEditPy->setValue(value.point.y);
    ui->spinBoxEditRx->setValue(value.rect.x);
    ui->spinBoxEditRy->setValue(value.rect.y);
    ui->spinBoxEditRw->setValue(value.rect.w);
    ui->spinBoxEditRh->setValue(value.rect.h);
    ui->plainTextEditS->setPlainText(utf8(value.string));
}

bool AttrUserEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Applies the rule of AttrColorFields::swallows to the check boxes; the spin boxes and the
    // text field never pass through here on account of setReadOnly.
    if (isMouseButton(event))
        for (QCheckBox* check : ui->checks)
            if (check == watched)
                return true;
    return QWidget::eventFilter(watched, event);
}

// ---- the forms that show only their title

struct AttrLabelFields {
    // Shared by six forms that differ in class name, starting width and caption, with one height
    // of 34.
    AttrLabelFields(QWidget* form, const char* className, int w, const char* caption)
    {
        // The nullptr initializers of the members run before this body, so the label pointer that
        // setUp writes through its last argument is kept.
        verticalLayout = setUp(form, className, w, 34, caption, &label);
        QMetaObject::connectSlotsByName(form);
    }
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
};

// The fields are built after the QWidget base, which has to exist before a layout and a label can
// be attached to it. Nothing is left for the body to do.
AttrShaderEdit::AttrShaderEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrLabelFields>(this, "AttrShaderEdit", 53, "shader")) {}
AttrShaderEdit::~AttrShaderEdit() = default;
void AttrShaderEdit::setTitle(const QString& title) { ui->label->setText(title); }

AttrVertexEdit::AttrVertexEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrLabelFields>(this, "AttrVertexEdit", 50, "vertex")) {}
AttrVertexEdit::~AttrVertexEdit() = default;
void AttrVertexEdit::setTitle(const QString& title) { ui->label->setText(title); }

AttrSignalEdit::AttrSignalEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrLabelFields>(this, "AttrSignalEdit", 49, "signal")) {}
AttrSignalEdit::~AttrSignalEdit() = default;
void AttrSignalEdit::setTitle(const QString& title) { ui->label->setText(title); }

AttrInstanceEdit::AttrInstanceEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrLabelFields>(this, "AttrInstanceEdit", 62, "instance")) {}
AttrInstanceEdit::~AttrInstanceEdit() = default;
void AttrInstanceEdit::setTitle(const QString& title) { ui->label->setText(title); }

AttrEffectEdit::AttrEffectEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrLabelFields>(this, "AttrEffectEdit", 48, "effect")) {}
AttrEffectEdit::~AttrEffectEdit() = default;
// A longer title raises the width the layout asks for, beyond the starting width given at
// construction.
void AttrEffectEdit::setTitle(const QString& title) { ui->label->setText(title); }

AttrDeformEdit::AttrDeformEdit(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<AttrLabelFields>(this, "AttrDeformEdit", 56, "deform")) {}
AttrDeformEdit::~AttrDeformEdit() = default;
void AttrDeformEdit::setTitle(const QString& title) { ui->label->setText(title); }
