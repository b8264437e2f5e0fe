#pragma once
// The updater's two settings dialogs: two check boxes, or the classic three show rules.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class OptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit OptionDialog(QWidget* parent = nullptr);
    ~OptionDialog() override;

    void SetOptionInit(bool autoCheckUpdate, bool showOnNewInformation);
    bool GetAutoCheckUpdate() const;
    bool GetShowOnNewInformation() const;

private slots:
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();

private:
    QGroupBox* groupBox = nullptr;
    QCheckBox* checkBox_update = nullptr;
    QCheckBox* checkBox_rss = nullptr;
    QPushButton* pushButton_2 = nullptr;
    QPushButton* pushButton = nullptr;
    bool swapButtons = false;
};

class OptionDialog_Classic : public QDialog {
    Q_OBJECT
public:
    explicit OptionDialog_Classic(QWidget* parent = nullptr);
    ~OptionDialog_Classic() override;

    void SetShowOptionInitValue(int value);
    int GetShowOptionValue() const;

private slots:
    void on_radioButton_clicked();
    void on_radioButton_2_clicked();
    void on_radioButton_3_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();

private:
    QRadioButton* radioButton = nullptr;
    QRadioButton* radioButton_2 = nullptr;
    QRadioButton* radioButton_3 = nullptr;
    QPushButton* pushButton_2 = nullptr;
    QPushButton* pushButton = nullptr;
    QLabel* label_2 = nullptr;
    int showOption = 1;
    bool swapButtons = false;
};

// The updater's own version text, shown in the classic dialog.
extern const char* const kDnUpdaterVersion;
