#pragma once
// Asks for a numbered-name pattern (base name, separator, digit count, first index) with a
// live preview; OK stays disabled while the previewed name is no valid object name.
// Afterwards the owner asks it for the name of each index.

#include <QDialog>
#include <QString>

class IndexedNameForm;
class QPushButton;

class InputIndexedNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit InputIndexedNameDialog(QWidget* parent = nullptr);

    void setDecimalRange(int min, int max);
    void setBeginRange(int min, int max);
    void setBaseName(const QString& name);
    // 0 none, 1 hyphen, 2 underline.
    void setSeparator(int index);
    void setDecimal(int digits);
    void setBegin(int number);
    QString getBaseName() const;
    int getSeparator() const;
    int getDecimal() const;
    int getBegin() const;
    // A refused name gives the warning text, and false in valid.
    QString makeIndexedName(int index, bool* valid = nullptr) const;

    IndexedNameForm* form() const { return m_form; }
    QPushButton* okButton() const { return m_ok; }

public Q_SLOTS:
    void on_Button1_clicked();
    void on_Button2_clicked();
    void on_widget_previewChanged(const QString& name, bool valid);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    IndexedNameForm* m_form = nullptr;
    QPushButton* m_ok = nullptr;
};
