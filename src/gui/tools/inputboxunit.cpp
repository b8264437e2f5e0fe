#include "gui/tools/inputboxunit.h"

#include "gui/commands/gui.h"
#include "gui/tools/tooltexts.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"
#include "gui/widgets/spinbox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString text(const char* id) { return kvtools::formText("InputBoxUnit", id); }
} // namespace

InputBoxUnit::InputBoxUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBoxUnit"));
    setFixedSize(352, 110);
    setWindowTitle(text("InputNameDlg"));

    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(text("InputNameDlgDesc"), this);
    m_prompt->setObjectName(QStringLiteral("label"));
    m_prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_prompt);

    auto* field = new QWidget(this);
    field->setObjectName(QStringLiteral("widget"));
    auto* fieldLayout = new QHBoxLayout(field);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    m_line = new KvLineEdit(field);
    m_line->setObjectName(QStringLiteral("lineEdit"));
    m_line->setMaxLength(32456);
    m_line->setFrame(true);
    m_line->setClearButtonEnabled(false);
    m_spin = new KvSpinBox(field);
    m_spin->setObjectName(QStringLiteral("spinBox"));
    m_spin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spin->setAcceptDrops(false);
    m_spin->setRange(0, 1000000000);
    fieldLayout->addWidget(m_line);
    fieldLayout->addWidget(m_spin);
    layout->addWidget(field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new KvPushButton(this);
    m_ok->setObjectName(QStringLiteral("pushButton_2"));
    m_ok->setText(text("ButtonOk"));
    m_cancel = new KvPushButton(this);
    m_cancel->setObjectName(QStringLiteral("pushButton"));
    m_cancel->setText(text("ButtonCancel"));
    // Return belongs to the fields, which accept only while OK may be pressed; no button
    // takes it over.
    for (KvPushButton* button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    QMetaObject::connectSlotsByName(this);
    connect(m_line, &QLineEdit::returnPressed, this, &InputBoxUnit::LineEditReturnPressed);
    connect(m_spin, &KvSpinBox::returnPressed, this, &InputBoxUnit::SpinBoxReturnPressed);
    ModeChange(true);
}

void InputBoxUnit::SetExecutionData(const std::string& caption, const std::string& prompt,
                                    const std::string& initial, const std::string* refused,
                                    unsigned maxLength)
{
    setWindowTitle(QString::fromStdString(caption));
    m_prompt->setText(QString::fromStdString(prompt));
    m_line->setText(QString::fromStdString(initial));
    m_result = QString::fromStdString(initial);
    m_line->setFocus();
    if (refused) {
        m_refused = QString::fromStdString(*refused).split(QLatin1Char(':'));
        connect(m_line, &QLineEdit::textEdited, this, &InputBoxUnit::maskLabel,
                Qt::UniqueConnection);
    }
    m_line->setMaxLength(static_cast<int>(std::min<unsigned>(maxLength, 32767)));
    m_textMode = true;
    ModeChange(true);
    move(KvGUI::GetCursorPosition());
}

void InputBoxUnit::SetExecutionData(const std::string& caption, const std::string& prompt,
                                    int value, const int* min, const int* max)
{
    setWindowTitle(QString::fromStdString(caption));
    m_prompt->setText(QString::fromStdString(prompt));
    m_spin->setValue(value);
    m_result = QString::number(value);
    m_textMode = false;
    ModeChange(false);
    m_spin->setMinimum(min ? *min : 0);
    m_spin->setMaximum(max ? *max : 999999);
    move(KvGUI::GetCursorPosition());
}

void InputBoxUnit::ModeChange(bool textMode)
{
    m_line->setVisible(textMode);
    m_spin->setVisible(!textMode);
}

void InputBoxUnit::accept()
{
    m_result = m_textMode ? m_line->text() : QString::number(m_spin->value());
    QDialog::accept();
}

void InputBoxUnit::on_pushButton_2_clicked() { accept(); }

void InputBoxUnit::on_pushButton_clicked() { reject(); }

// A refused text cannot be confirmed by Return either.
void InputBoxUnit::LineEditReturnPressed()
{
    if (m_ok->isEnabled())
        accept();
}

void InputBoxUnit::SpinBoxReturnPressed()
{
    if (m_ok->isEnabled())
        accept();
}

void InputBoxUnit::maskLabel(const QString& edited)
{
    m_ok->setEnabled(!m_refused.contains(edited, Qt::CaseSensitive));
}

InputPopBoxUnit::InputPopBoxUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputPopBoxUnit"));
    resize(400, 300);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setGeometry(30, 240, 341, 32);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setWindowTitle(kvtools::formText("InputPopBoxUnit", "InputNameDlg"));
}
