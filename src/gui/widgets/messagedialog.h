#pragma once
// The application's message box: an icon by kind, a caption, a read-only text, any set of
// twelve standard buttons and four own buttons, and an optional check box bound to a
// caller's flag. The main window makes the one instance, which registers itself in
// gMessageDialog and as the message display's box.

#include "model/message/messagedisplay.h"

#include <QDialog>
#include <QMap>

#include <string>
#include <vector>

class KvDialogButtonBox;
class KvPushButton;
class KvTextEdit;
class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QIcon;
class QPushButton;
class QVBoxLayout;

class KvMessageDialog : public QDialog, public KvMessageBoxHook {
    Q_OBJECT
public:
    explicit KvMessageDialog(QWidget* parent);
    ~KvMessageDialog() override;

    // Modal; answers the KvQueryResult of the last pressed button, Cancel when none.
    int Open(KvMsgDlgType type, const std::string& caption, const std::string& text,
             unsigned int buttons, KvMsgDlgBtn defaultButton,
             const std::vector<std::string>* labels, KvMsgDlgHandler* handler,
             QWidget* owner) override;

    // Binds the check box to *value for the next Open; the binding ends when the box closes.
    void setCheckBox(const std::string& label, bool* value);
    // Another parent window for the one instance; null restores the main window.
    static void setParentWindow(QWidget* parent);

    void updateButtons(unsigned int set);
    QPushButton* getButton(KvMsgDlgBtn bit);
    using QDialog::resize;
    // Sizes the box to its text; the argument has no effect.
    void resize(bool);
    void initPos();
    void ButtonClick(QObject* button);

private slots:
    void on_LayoutButtons_clicked(QAbstractButton* button);
    void on_pushButton_1_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_CheckBox1_stateChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;
    // A button's underlined letter, typed alone or with Alt, presses that button.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm_();
    void attachToMainWindow_();
    void releaseCheckBox_();

    QVBoxLayout* verticalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QPushButton* IconImage = nullptr;
    KvTextEdit* Memo = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* buttons = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    KvDialogButtonBox* LayoutButtons = nullptr;
    KvPushButton* pushButton_1 = nullptr;
    KvPushButton* pushButton_2 = nullptr;
    KvPushButton* pushButton_3 = nullptr;
    KvPushButton* pushButton_4 = nullptr;

    QMap<int, QIcon*> m_iconMap;
    QMap<int, int> m_resultMap;
    QMap<int, QString> m_acceleratorMap;
    QMap<int, QPushButton*> m_buttonMap;
    KvMsgDlgHandler* m_handler = nullptr;
    int m_result = KvQueryResult_Cancel;
    bool* m_pCheckValue = nullptr;
    QWidget* m_owner = nullptr;
};

extern KvMessageDialog* gMessageDialog;
