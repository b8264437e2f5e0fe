#pragma once
// The user data key of the current part at the current frame: an integer, a rectangle, a
// point and a string, each switched on or off. Also keeps the value shown before the editing
// context last moved, which one button writes to the new part or frame.

#include "model/attr/value/useranime.h"
#include "views/valuedialogs/attreditdialog.h"

class KvIntegerEdit;
class KvTextEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class AttrUserEditDialog : public AttrEditDialog {
    Q_OBJECT
public:
    explicit AttrUserEditDialog(QWidget* parent);
    ~AttrUserEditDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // The memo's text, carriage returns dropped, becomes the string.
    void StringMemoExit(QObject* memo);

    const KvUserAnime& value() const { return m_value; }
    const KvUserAnime& lastValue() const { return m_lastValue; }

public Q_SLOTS:
    void on_IntegerCheckBox_stateChanged(int state);
    void on_RectCheckBox_stateChanged(int state);
    void on_PosCheckBox_stateChanged(int state);
    void on_StringCheckBox_stateChanged(int state);
    void on_IntegerNumberBox_valueChanged(int value);
    void on_RectLeftNumberBox_valueChanged(int value);
    void on_RectTopNumberBox_valueChanged(int value);
    void on_RectRightNumberBox_valueChanged(int value);
    void on_RectBottomNumberBox_valueChanged(int value);
    void on_PosXNumberBox_valueChanged(int value);
    void on_PosYNumberBox_valueChanged(int value);
    void on_StringMemo_textChanged();
    void on_SetLastValueButton_clicked();

protected:
    void beforeChange(KvObject* object) override;
    void update(KvAttrKeyList* keys) override;
    void shown() override;
    void hidden() override;

private:
    void init();
    // A number of a group: stored, the group switched on (which commits), marked modified.
    void numberChanged(int32_t& field, int value, QCheckBox* group);
    void flagChanged(bool& flag, QCheckBox* box);
    // The memo's text as the string is stored: UTF-8, without carriage returns.
    std::string memoString() const;
    // "Bytes: n" for the text's length in bytes (UTF-8), in the translated label's form.
    void showByteCount(const std::string& text);

    struct Form;
    Form* m_form;
    KvUserAnime m_value;
    KvUserAnime m_lastValue;
    QString m_byteCountTemplate;
};
