/*
 * Edits one KvUserAnime, m_value, through a form built in code. update() loads m_value from the
 * key list and copies it into the widgets, and the change slots copy edits back. Ticking or
 * unticking a group commits at once through changeValue(0), while a number or text typed into a
 * group already ticked is marked modified and committed when its field loses focus. The change
 * slots return early while isBlockUpdate() holds, so that filling the widgets need not count as an
 * edit. beforeChange() saves m_value in m_lastValue, which the set-last button writes back.
 */
#include "views/valuedialogs/attrusereditdialog.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/textedit.h"
#include "model/anim/attrkeylist.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <cstring>

namespace {
// Looks the id up in the program's own GUI strings. init() uses it to replace the texts formText()
// gave the widgets during setup.
QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }
QString formText(const char* id) { return QCoreApplication::translate("AttrUserEditDialog", id); }
// Used with both signs, so the number fields run from -2147483647 to 2147483647, and the lowest
// 32-bit integer, -2147483648, lies outside their range.
constexpr int kNumberLimit = 2147483647;
} // namespace

// Plain pointers to widgets that belong to the dialog through Qt's parent ownership. Deleting the
// Form therefore frees the struct and leaves the widgets to the dialog.
struct AttrUserEditDialog::Form {
    QPushButton* setLast = nullptr;
    QCheckBox* integerCheck = nullptr;
    QLabel* integerLabel = nullptr;
    KvIntegerEdit* integerBox = nullptr;
    QCheckBox* rectCheck = nullptr;
    QLabel* rectLabels[4] = {};
    KvIntegerEdit* rectBoxes[4] = {};
    QCheckBox* posCheck = nullptr;
    QLabel* posLabels[2] = {};
    KvIntegerEdit* posBoxes[2] = {};
    QCheckBox* stringCheck = nullptr;
    QLabel* stringLength = nullptr;
    KvTextEdit* memo = nullptr;

    // Each entry serves twice, as part of the object names and as the text id of the label, so
    // changing one affects both. The order must match the indices of rectBoxes.
    static constexpr const char* kRectNames[4] = {"Left", "Top", "Right", "Bottom"};

    // Has to run before anything else uses the form, because the pointers are null until the
    // widgets are created here.
    void setup(QDialog* dialog)
    {
        dialog->setObjectName("AttrUserEditDialog");
        dialog->resize(600, 442);
        dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* vertical = new QVBoxLayout(dialog);
        vertical->setObjectName("verticalLayout");
        vertical->setContentsMargins(8, 8, 8, 8);
        auto* grid = new QGridLayout;
        grid->setObjectName("gridLayout");
        vertical->addLayout(grid);

        setLast = new QPushButton(formText("UserDataEditorSetLastValueButton"), dialog);
        setLast->setObjectName("SetLastValueButton");
        grid->addWidget(setLast, 0, 0, 1, 3);

        integerCheck = check(dialog, "IntegerCheckBox", "ValueTypeNumeric");
        grid->addWidget(integerCheck, 1, 0, 2, 1);
        integerLabel = label(dialog, "IntegerLabel", formText("UserDataEditorIntegerLabel"));
        grid->addWidget(integerLabel, 1, 1, 1, 2);
        integerBox = number(dialog, "IntegerNumberBox");
        grid->addWidget(integerBox, 2, 1);

        rectCheck = check(dialog, "RectCheckBox", "ValueTypeRectangle");
        grid->addWidget(rectCheck, 3, 0, 2, 1);
        // For i = 2 this makes RectRightLabel and RectRightNumberBox, both in column 3, one in row
        // 3 and the other in row 4. The box's name must fit its slot, here
        // on_RectRightNumberBox_valueChanged.
        for (int i = 0; i < 4; ++i) {
            const QString side = QString::fromLatin1(kRectNames[i]);
            rectLabels[i] = label(dialog, ("Rect" + side + "Label").toLatin1().constData(),
                                  formText(kRectNames[i]));
            grid->addWidget(rectLabels[i], 3, 1 + i);
            rectBoxes[i] = number(dialog, ("Rect" + side + "NumberBox").toLatin1().constData());
            grid->addWidget(rectBoxes[i], 4, 1 + i);
        }

        posCheck = check(dialog, "PosCheckBox", "ValueTypePosition");
        grid->addWidget(posCheck, 5, 0, 2, 1);
        posLabels[0] = label(dialog, "PosXLabel", QStringLiteral("X"));
        posLabels[1] = label(dialog, "PosYLabel", QStringLiteral("Y"));
        posBoxes[0] = number(dialog, "PosXNumberBox");
        posBoxes[1] = number(dialog, "PosYNumberBox");
        for (int i = 0; i < 2; ++i) {
            grid->addWidget(posLabels[i], 5, 1 + i);
            grid->addWidget(posBoxes[i], 6, 1 + i);
        }

        stringCheck = check(dialog, "StringCheckBox", "ValueTypeString");
        grid->addWidget(stringCheck, 7, 0);
        stringLength = label(dialog, "StringLengthLabel", formText("UserDataEditorStringLengthLabel"));
        grid->addWidget(stringLength, 7, 1, 1, 2);
        memo = new KvTextEdit(dialog);
        memo->setObjectName("StringMemo");
        grid->addWidget(memo, 8, 1, 1, 4);

        // Neighbouring entries are chained in pairs, so the array order is the order in which the
        // Tab key visits the fields.
        QWidget* order[] = {setLast,      integerCheck, integerBox,   rectCheck,   rectBoxes[0],
                            rectBoxes[1], rectBoxes[2], rectBoxes[3], posCheck,    posBoxes[0],
                            posBoxes[1],  stringCheck,  memo};
        for (size_t i = 1; i < std::size(order); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        dialog->setWindowTitle(formText("UserDataEditorCaption"));
        // Qt pairs slots named on_<object name>_<signal> with the children that exist now, so this
        // comes after the widgets are created and named. Renaming an object without its slot
        // leaves that widget unconnected.
        QMetaObject::connectSlotsByName(dialog);
    }

    static QCheckBox* check(QWidget* parent, const char* name, const char* textId)
    {
        auto* box = new QCheckBox(formText(textId), parent);
        box->setObjectName(name);
        return box;
    }
    static QLabel* label(QWidget* parent, const char* name, const QString& text)
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        return l;
    }
    static KvIntegerEdit* number(QWidget* parent, const char* name)
    {
        auto* box = new KvIntegerEdit(parent);
        box->setObjectName(name);
        box->setRange(-kNumberLimit, kNumberLimit);
        return box;
    }
};

AttrUserEditDialog::AttrUserEditDialog(QWidget* parent)
    : AttrEditDialog(KvAttributeKind::USER, parent), m_form(new Form)
{
    // The boxes must exist before the filters are installed and before init() sets their texts.
    // The filters bring the fields' focus-out events to eventFilter(), which commits what was
    // typed.
    m_form->setup(this);
    m_form->integerBox->installEventFilter(this);
    for (KvIntegerEdit* box : m_form->rectBoxes)
        box->installEventFilter(this);
    for (KvIntegerEdit* box : m_form->posBoxes)
        box->installEventFilter(this);
    m_form->memo->installEventFilter(this);
    // The base gets the address of m_value, so edits are made in that same object and it is never
    // replaced by another.
    setValueObject(&m_value);
    init();
}

AttrUserEditDialog::~AttrUserEditDialog() { delete m_form; }

void AttrUserEditDialog::init()
{
    setWindowTitle(uiText("UserDataEditorCaption"));
    m_form->setLast->setText(uiText("UserDataEditorSetLastValueButton"));
    m_form->integerCheck->setText(uiText("ValueTypeNumeric"));
    m_form->rectCheck->setText(uiText("ValueTypeRectangle"));
    m_form->posCheck->setText(uiText("ValueTypePosition"));
    m_form->stringCheck->setText(uiText("ValueTypeString"));
    m_form->integerLabel->setText(uiText("UserDataEditorIntegerLabel"));
    for (int i = 0; i < 4; ++i)
        m_form->rectLabels[i]->setText(uiText(Form::kRectNames[i]));
    // The number's place in the translated text, wherever the translation puts it.
    m_byteCountTemplate = QString::fromStdString(KvGUIStringArgs("UserDataEditorStringLengthLabel", 12345));
    // A label that reads "Bytes: 12345" becomes the template "Bytes: %d", which showByteCount()
    // fills in.
    m_byteCountTemplate.replace(QStringLiteral("12345"), QStringLiteral("%d"));
    m_form->stringLength->setText(m_byteCountTemplate);
}

// Loads the value for the current time and shows it. Numbers and flags are set unconditionally,
// but the memo is touched only when its text differs from the stored string.
void AttrUserEditDialog::update(KvAttrKeyList* keys)
{
    // value() alone is not enough: unless equalKey() also succeeds for this time, whatever value()
    // filled in is dropped and a default value is shown.
    if (!keys || !keys->value(time(), &m_value) || !keys->equalKey(time()))
        m_value = KvUserAnime();
    // Without a project the widgets keep what they show, although m_value has already been
    // reloaded above.
    if (!project())
        return;
    m_form->integerBox->setValue(m_value.integer);
    m_form->rectBoxes[0]->setValue(m_value.rect.x);
    m_form->rectBoxes[1]->setValue(m_value.rect.y);
    // w and h are copied as edges, with no x or y added: a rect with x 10 and w 50 shows Left 10
    // and Right 50.
    m_form->rectBoxes[2]->setValue(m_value.rect.w);
    m_form->rectBoxes[3]->setValue(m_value.rect.h);
    m_form->posBoxes[0]->setValue(m_value.point.x);
    m_form->posBoxes[1]->setValue(m_value.point.y);
    const std::string& s = m_value.string;
    // The shown text stops at the first zero byte. For the five bytes "ab", zero, "cd", strlen
    // gives 2, so two bytes are decoded.
    const size_t end = std::min(s.size(), std::strlen(s.c_str()));
    const QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(end));
    // The refresh that follows a commit of the text being typed leaves it and its caret alone.
    if (memoString() != s) {
        m_form->memo->selectAll();
        m_form->memo->setPlainText(text);
    }
    showByteCount(s);
    m_form->integerCheck->setChecked(m_value.useInteger);
    m_form->rectCheck->setChecked(m_value.useRect);
    m_form->posCheck->setChecked(m_value.usePoint);
    m_form->stringCheck->setChecked(m_value.useString);
}

// flag is a member of m_value, so it has to be written before changeValue(0) for the commit to
// include it.
void AttrUserEditDialog::flagChanged(bool& flag, QCheckBox* box)
{
    if (isBlockUpdate())
        return;
    flag = box->isChecked();
    modified();
    changeValue(0);
}

void AttrUserEditDialog::on_IntegerCheckBox_stateChanged(int)
{
    flagChanged(m_value.useInteger, m_form->integerCheck);
}

void AttrUserEditDialog::on_RectCheckBox_stateChanged(int) { flagChanged(m_value.useRect, m_form->rectCheck); }

void AttrUserEditDialog::on_PosCheckBox_stateChanged(int) { flagChanged(m_value.usePoint, m_form->posCheck); }

void AttrUserEditDialog::on_StringCheckBox_stateChanged(int)
{
    flagChanged(m_value.useString, m_form->stringCheck);
}

// The field is stored before the group is ticked, because setChecked() runs flagChanged()
// synchronously and that commits m_value. Typing 5 with Integer unticked stores 5, then ticks the
// box, and the commit carries both. Changing 5 to 7 afterwards finds the box ticked, so it is only
// marked modified and waits for the focus to leave.
void AttrUserEditDialog::numberChanged(int32_t& field, int value, QCheckBox* group)
{
    if (isBlockUpdate())
        return;
    field = value;
    if (!group->isChecked())
        group->setChecked(true);
    modified();
}

void AttrUserEditDialog::on_IntegerNumberBox_valueChanged(int value)
{
    numberChanged(m_value.integer, value, m_form->integerCheck);
}

// The rectangle's four fields in order are its left, top, right and bottom.
void AttrUserEditDialog::on_RectLeftNumberBox_valueChanged(int value)
{
    numberChanged(m_value.rect.x, value, m_form->rectCheck);
}

void AttrUserEditDialog::on_RectTopNumberBox_valueChanged(int value)
{
    numberChanged(m_value.rect.y, value, m_form->rectCheck);
}

void AttrUserEditDialog::on_RectRightNumberBox_valueChanged(int value)
{
    numberChanged(m_value.rect.w, value, m_form->rectCheck);
}

void AttrUserEditDialog::on_RectBottomNumberBox_valueChanged(int value)
{
    numberChanged(m_value.rect.h, value, m_form->rectCheck);
}

void AttrUserEditDialog::on_PosXNumberBox_valueChanged(int value)
{
    numberChanged(m_value.point.x, value, m_form->posCheck);
}

void AttrUserEditDialog::on_PosYNumberBox_valueChanged(int value)
{
    numberChanged(m_value.point.y, value, m_form->posCheck);
}

void AttrUserEditDialog::on_StringMemo_textChanged()
{
    if (isBlockUpdate())
        return;
    // Ticking String commits at once, and the refresh after it shows the stored string: that
    // string is what has been typed, or the refresh would take the typing back.
    m_value.string = memoString();
    // The count follows the typing, not only the refresh after a commit.
    showByteCount(m_value.string);
    if (!m_form->stringCheck->isChecked())
        m_form->stringCheck->setChecked(true);
    modified();
}

// Writes the remembered value as a whole, flags included. If the dialog showed integer 5 when
// beforeChange() last ran, a click puts 5 into the current key. Before the first beforeChange()
// the remembered value is a default one.
void AttrUserEditDialog::on_SetLastValueButton_clicked()
{
    if (isBlockUpdate())
        return;
    modified();
    m_value = m_lastValue;
    changeValue(0);
}

// Commits typed values when a field loses focus. The memo goes through StringMemoExit(), which
// reads its text again first, while the number slots have already stored their values in m_value.
bool AttrUserEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_form->memo) {
            StringMemoExit(watched);
        } else {
            for (QObject* box : {static_cast<QObject*>(m_form->integerBox),
                                 static_cast<QObject*>(m_form->rectBoxes[0]),
                                 static_cast<QObject*>(m_form->rectBoxes[1]),
                                 static_cast<QObject*>(m_form->rectBoxes[2]),
                                 static_cast<QObject*>(m_form->rectBoxes[3]),
                                 static_cast<QObject*>(m_form->posBoxes[0]),
                                 static_cast<QObject*>(m_form->posBoxes[1])})
                if (watched == box)
                    changeValue(0);
        }
    }
    // The event is passed on rather than swallowed, so the field still handles its own loss of
    // focus.
    return QDialog::eventFilter(watched, event);
}

// Works on a copy, because replace() edits in place and the template must keep its %d for the next
// call. The size is in bytes, so a single "é" counts as 2.
void AttrUserEditDialog::showByteCount(const std::string& text)
{
    m_form->stringLength->setText(
        QString(m_byteCountTemplate).replace(QStringLiteral("%d"), QString::number(text.size())));
}

// "a\r\nb" comes back as "a\nb", and an empty memo gives an empty string. update() compares this
// result with the stored string, so commits have to use the same form.
std::string AttrUserEditDialog::memoString() const
{
    QStringList lines = m_form->memo->toPlainText().split(QLatin1Char('\n'));
    for (QString& line : lines)
        line.remove(QLatin1Char('\r'));
    return lines.join(QLatin1Char('\n')).toStdString();
}

void AttrUserEditDialog::StringMemoExit(QObject*)
{
    m_value.string = memoString();
    changeValue(0);
}

// Must run while m_value still holds the old context's value, since update() overwrites it.
void AttrUserEditDialog::beforeChange(KvObject*) { m_lastValue = m_value; }

// Together with hidden(), keeps the command's check mark in step with the dialog's visibility.
void AttrUserEditDialog::shown() { KvGUI::SetCommandChecked("ShowUserDataEditor", true); }

void AttrUserEditDialog::hidden() { KvGUI::SetCommandChecked("ShowUserDataEditor", false); }
