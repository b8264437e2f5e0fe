#pragma once
// The editor's one-line input box: a prompt above either a text field or a number field,
// with OK and Cancel. The shell's input-box service builds, places and runs it.

#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"
#include "gui/widgets/spinbox.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <string>

class QLabel;

class InputBoxUnit : public QDialog {
    Q_OBJECT
public:
    explicit InputBoxUnit(QWidget* parent = nullptr);

    // Text mode: the initial text, the refused texts joined by ":" (null for none) and the
    // longest text.
    void SetExecutionData(const std::string& caption, const std::string& prompt,
                          const std::string& text, const std::string* refused,
                          unsigned maxLength);
    // Number mode: the initial number and optional limits (0 and 999,999 without them).
    void SetExecutionData(const std::string& caption, const std::string& prompt, int value,
                          const int* min, const int* max);
    // The entered text, or in number mode the number as text; after a cancel what the set-up
    // put there.
    QString GetResultStr() const { return m_result; }
    // True shows the text field, false the number field.
    void ModeChange(bool textMode);

    KvLineEdit* lineEdit() const { return m_line; }
    KvSpinBox* spinBox() const { return m_spin; }
    KvPushButton* okButton() const { return m_ok; }

public Q_SLOTS:
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
    void LineEditReturnPressed();
    void SpinBoxReturnPressed();
    void maskLabel(const QString& text);

    // Takes the field's value as the result.
    void accept() override;

private:

    QLabel* m_prompt = nullptr;
    KvLineEdit* m_line = nullptr;
    KvSpinBox* m_spin = nullptr;
    KvPushButton* m_ok = nullptr;
    KvPushButton* m_cancel = nullptr;
    QString m_result;
    bool m_textMode = true;
    QStringList m_refused;
};

// A bare OK/Cancel dialog of the input box's family, with no field of its own.
class InputPopBoxUnit : public QDialog {
    Q_OBJECT
public:
    explicit InputPopBoxUnit(QWidget* parent = nullptr);
};
