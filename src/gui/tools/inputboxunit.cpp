#include "gui/tools/inputboxunit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

InputBoxUnit::InputBoxUnit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InputBoxUnit"));
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_line = new QLineEdit(this);
    m_spin = new QSpinBox(this);
    m_spin->setRange(-INT_MAX, INT_MAX);
    m_spin->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_line);
    layout->addWidget(m_spin);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_line, &QLineEdit::returnPressed, this, &QDialog::accept);
}

void InputBoxUnit::setTexts_(const std::string& caption, const std::string& prompt)
{
    setWindowTitle(QString::fromStdString(caption));
    m_prompt->setText(QString::fromStdString(prompt));
}

void InputBoxUnit::SetExecutionData(const std::string& caption, const std::string& prompt,
                                    const std::string& text, const std::string* mask,
                                    unsigned maxLength)
{
    setTexts_(caption, prompt);
    m_numberMode = false;
    m_spin->hide();
    m_line->show();
    m_line->setInputMask(mask ? QString::fromStdString(*mask) : QString());
    m_line->setMaxLength(maxLength > 0 && maxLength < unsigned(INT_MAX) ? int(maxLength) : 32767);
    m_line->setText(QString::fromStdString(text));
    m_line->selectAll();
}

void InputBoxUnit::SetExecutionData(const std::string& caption, const std::string& prompt,
                                    int value, const int* min, const int* max)
{
    setTexts_(caption, prompt);
    m_numberMode = true;
    m_line->hide();
    m_spin->show();
    m_spin->setRange(min ? *min : -INT_MAX, max ? *max : INT_MAX);
    m_spin->setValue(value);
}

QString InputBoxUnit::GetResultStr() const
{
    return m_numberMode ? QString::number(m_spin->value()) : m_line->text();
}
