#pragma once
// Builds numbered names such as cell_0001 from a base name, a separator, a digit count and
// a first number, previews the first name and checks it against the object-name rules.

#include <QString>
#include <QWidget>

class KvIntegerEdit;
class KvLineEdit;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;

class IndexedNameForm : public QWidget {
    Q_OBJECT
public:
    explicit IndexedNameForm(QWidget* parent = nullptr);
    ~IndexedNameForm() override;

    void setBaseName(const QString& name);
    QString getBaseName() const;
    // 0 none, 1 hyphen, 2 underline.
    void setSeparator(int index);
    int getSeparator() const;
    void setDecimal(int digits);
    int getDecimal() const;
    void setDecimalRange(int min, int max);
    void setBegin(int number);
    int getBegin() const;
    void setBeginRange(int min, int max);
    QString getSeparatorName(int index) const;
    // A refused name gives the warning text instead, and false in valid.
    QString makeIndexedName(const QString& base, const QString& separator, int digits,
                            int number, bool* valid) const;
    QString makeIndexedName(int number, bool* valid) const;
    void updatePreview();
    QString previewText() const;

Q_SIGNALS:
    void previewChanged(const QString& name, bool valid);

public Q_SLOTS:
    void on_Edit0_textChanged(const QString& text);
    void on_Edit1_currentIndexChanged(int index);
    void on_Edit2_valueChanged(int value);
    void on_Edit3_valueChanged(int value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Form;
    Form* form_;
};
