/*
 * Builds a popup with two groups of two number fields, one group per curve handle, and a reset
 * button. The constructor makes the widgets without visible texts; setParams() fills in the texts,
 * the start values and the values the button restores. The caller then runs the dialog and reads
 * the four getters. Two slots watch the frame fields and flip a value of the wrong sign, so the
 * left one settles at zero or above and the right one at zero or below.
 */
#include "gui/widgets/popupcurveparameditdialog.h"

#include "gui/widgets/integeredit.h"
#include "foundation/qtsupport/guistring.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

} // namespace

PopupCurveParamEditDialog::PopupCurveParamEditDialog(QWidget* parent) : PopupDialog(parent)
{
    setObjectName(QStringLiteral("PopupCurveParamEditDialog"));
    resize(314, 119);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(4);
    vertical->setContentsMargins(4, 4, 4, 4);
    auto* groups = new QHBoxLayout;
    groups->setObjectName(QStringLiteral("horizontalLayout"));
    groups->setSpacing(4);

    // The last four parameters are references to member pointers, so a call both builds a group
    // and sets two labels and two fields of the dialog.
    const auto group = [this, groups](const char* name, const char* layoutName,
                                      const char* topText, const char* topEdit,
                                      const char* bottomText, const char* bottomEdit,
                                      QLabel*& top, KvDecimalEdit*& topField, QLabel*& bottom,
                                      KvDecimalEdit*& bottomField) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(name));
        auto* form = new QFormLayout(box);
        form->setObjectName(QString::fromLatin1(layoutName));
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->setHorizontalSpacing(24);
        form->setVerticalSpacing(4);
        form->setContentsMargins(0, 0, 0, 0);
        const auto row = [box, form](const char* text, const char* edit, QLabel*& label,
                                     KvDecimalEdit*& field) {
            label = new QLabel(box);
            label->setObjectName(QString::fromLatin1(text));
            field = new KvDecimalEdit(box);
            field->setObjectName(QString::fromLatin1(edit));
            // The range is symmetric, so the sign flips in the valueChanged slots stay within it:
            // -9999 becomes 9999.
            field->setRange(-9999.0, 9999.0);
            form->addRow(label, field);
        };
        row(topText, topEdit, top, topField);
        row(bottomText, bottomEdit, bottom, bottomField);
        groups->addWidget(box);
        return box;
    };
    // The label numbers do not follow the rows: m_text2 and m_text3 stand before the frame fields,
    // m_text1 and m_text4 before the value fields. setParams() sets the texts by this pairing.
    m_left = group("GroupBox1", "formLayout", "Text2", "EditLeftX", "Text1", "EditLeftY", m_text2,
                   m_leftX, m_text1, m_leftY);
    m_right = group("GroupBox2", "formLayout_2", "Text3", "EditRightX", "Text4", "EditRightY",
                    m_text3, m_rightX, m_text4, m_rightY);
    vertical->addLayout(groups);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(4);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(m_reset);
    vertical->addLayout(buttons);
    // Connects the on_..._clicked and on_..._valueChanged slots by object name, so it has to run
    // after the children are named. Renaming "EditLeftX" or "Button3" without its slot would break
    // the connection.
    QMetaObject::connectSlotsByName(this);
}

void PopupCurveParamEditDialog::setParams(float& leftX, float& leftY, float& rightX, float& rightY,
                                          float resetLeftX, float resetLeftY, float resetRightX,
                                          float resetRightY)
{
    // Kept as copies, so the reset button can restore them at any time while the dialog is open.
    m_resetLeftX = resetLeftX;
    m_resetLeftY = resetLeftY;
    m_resetRightX = resetRightX;
    m_resetRightY = resetRightY;
    setWindowTitle(uiText("CurveEditorValueDlgCaption"));
    m_left->setTitle(uiText("CurveEditorValueDlgLeftHandle"));
    m_right->setTitle(uiText("CurveEditorValueDlgRightHandle"));
    m_text2->setText(uiText("Frame"));
    m_text3->setText(uiText("Frame"));
    m_text1->setText(uiText("Value"));
    m_text4->setText(uiText("Value"));
    m_reset->setText(uiText("ButtonReset"));
    m_leftX->setValue(leftX);
    m_leftY->setValue(leftY);
    m_rightX->setValue(rightX);
    m_rightY->setValue(rightY);
}

float PopupCurveParamEditDialog::getLeftX() const { return float(m_leftX->value()); }
float PopupCurveParamEditDialog::getLeftY() const { return float(m_leftY->value()); }
float PopupCurveParamEditDialog::getRightX() const { return float(m_rightX->value()); }
float PopupCurveParamEditDialog::getRightY() const { return float(m_rightY->value()); }

void PopupCurveParamEditDialog::on_Button3_clicked()
{
    m_leftX->setValue(m_resetLeftX);
    m_leftY->setValue(m_resetLeftY);
    m_rightX->setValue(m_resetRightX);
    m_rightY->setValue(m_resetRightY);
}

void PopupCurveParamEditDialog::on_EditLeftX_valueChanged(double value)
{
    // Typing -5 gives 5. If setValue() brings the slot back with 5, the test fails, so the flip
    // ends after one step.
    if (value < 0.0)
        m_leftX->setValue(-value);
}

void PopupCurveParamEditDialog::on_EditRightX_valueChanged(double value)
{
    // The mirror of the left field: 5 becomes -5, and zero stays as it is.
    if (value > 0.0)
        m_rightX->setValue(-value);
}
