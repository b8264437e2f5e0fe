/*
 * Shows a number dial, a check box and a Close button in one titled group. The constructor builds
 * and names the widgets, then connects the button by name; the setters and getters pass straight
 * through to the dial and the check box. The dialog keeps no copy of the values, so the getters
 * read the widgets themselves, also after the popup has closed.
 */
#include "gui/widgets/popupdroppriotermdialog.h"

#include "gui/widgets/popupaligndialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PopupDropPrioTermDialog::PopupDropPrioTermDialog(QWidget* parent) : PopupDialog(parent)
{
    // The strings are lookup keys in the translation context named here; a key without a
    // translation is shown as it is written.
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("PopupDropPrioTermDialog", text);
    };
    setObjectName(QStringLiteral("PopupDropPrioTermDialog"));
    resize(340, 127);
    setWindowTitle(QString());
    // A widget has one style sheet, so this replaces the one that PopupDialog's constructor set.
    setStyleSheet(KvFlatPopupButtonStyleSheet());
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    auto* group = new QGroupBox(tr("GroupBoxPartTreePrioDropTerm"), this);
    group->setObjectName(QStringLiteral("groupBoxPartTreePrioDropTerm"));
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* inner = new QVBoxLayout(group);
    inner->setObjectName(QStringLiteral("verticalLayout_16"));

    auto* frame = new QFrame(group);
    frame->setObjectName(QStringLiteral("framePartTreePrioDropTerm"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    auto* form = new QFormLayout(frame);
    form->setObjectName(QStringLiteral("formLayout_3"));
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(8);
    form->setContentsMargins(8, 8, 8, 8);
    auto* label = new QLabel(tr("Val"), frame);
    label->setObjectName(QStringLiteral("labelPartTreePrioDropTermVal"));
    m_dial = new KvCompositeDial(frame);
    m_dial->setObjectName(QStringLiteral("dialPartTreePrioDropTermVal"));
    m_dial->setFrameShape(QFrame::StyledPanel);
    m_dial->setFrameShadow(QFrame::Raised);
    form->addRow(label, m_dial);
    inner->addWidget(frame);

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_ask = new QCheckBox(tr("CheckBoxPartTreePrioDropTermAsk"), group);
    m_ask->setObjectName(QStringLiteral("checkBoxPartTreePrioDropTermAsk"));
    // Asking is the default until setAsk() or the user changes it.
    m_ask->setChecked(true);
    m_close = new QPushButton(tr("Close"), group);
    m_close->setObjectName(QStringLiteral("pushButtonClose"));
    m_close->setAutoDefault(false);
    row->addWidget(m_ask);
    row->addWidget(m_close);
    inner->addLayout(row);
    vertical->addWidget(group);
    // Return presses Close.
    m_close->setDefault(true);
    // Binds on_pushButtonClose_clicked() to the button of that name, so it must follow the
    // setObjectName() calls.
    QMetaObject::connectSlotsByName(this);
}

// Unlike in PopupValueDialog, the range setters here do not fit the popup again. setPosition()
// does, so it is best called after them.
void PopupDropPrioTermDialog::setMin(int value) { m_dial->setMin(value); }
void PopupDropPrioTermDialog::setMax(int value) { m_dial->setMax(value); }
void PopupDropPrioTermDialog::setVal(int value) { m_dial->setValue(value); }
// A dial value of 2.9 gives 2, and -2.9 gives -2.
int PopupDropPrioTermDialog::getVal() const { return int(m_dial->getValue()); }
void PopupDropPrioTermDialog::setAsk(bool ask) { m_ask->setChecked(ask); }
bool PopupDropPrioTermDialog::getAsk() const { return m_ask->isChecked(); }
