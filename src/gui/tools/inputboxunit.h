#pragma once
// The editor's one-line input box: a prompt above either a text field or a number field,
// with OK and Cancel. The shell's input-box service builds, places and runs it.

#include <QDialog>
#include <QString>

#include <string>

class QLabel;
class QLineEdit;
class QSpinBox;

class InputBoxUnit : public QDialog {
    Q_OBJECT
public:
    explicit InputBoxUnit(QWidget* parent = nullptr);

    // Text mode: the initial text, an input mask (null for none) and the longest text.
    void SetExecutionData(const std::string& caption, const std::string& prompt,
                          const std::string& text, const std::string* mask, unsigned maxLength);
    // Number mode: the initial number and optional limits.
    void SetExecutionData(const std::string& caption, const std::string& prompt, int value,
                          const int* min, const int* max);
    // The entered text; in number mode the number as text.
    QString GetResultStr() const;

    QLineEdit* lineEdit() const { return m_line; }
    QSpinBox* spinBox() const { return m_spin; }

private:
    void setTexts_(const std::string& caption, const std::string& prompt);

    QLabel* m_prompt = nullptr;
    QLineEdit* m_line = nullptr;
    QSpinBox* m_spin = nullptr;
    bool m_numberMode = false;
};
