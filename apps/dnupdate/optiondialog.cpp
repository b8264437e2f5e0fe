#include "optiondialog.h"

#include "utility.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const char* const kDnUpdaterVersion = "6.4.2";

namespace {
QString tr2(const char* context, const char* key) { return QCoreApplication::translate(context, key); }

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// OK then Cancel, as the form places them; the constructor swaps them afterwards.
QHBoxLayout* buttonRow(QWidget* parent, const char* context, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = named(new QHBoxLayout, "horizontalLayout");
    row->addStretch();
    ok = named(new QPushButton(tr2(context, "ButtonOk"), parent), "pushButton_2");
    ok->setDefault(true);
    cancel = named(new QPushButton(tr2(context, "ButtonCancel"), parent), "pushButton");
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
} // namespace

OptionDialog::OptionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionDialog"));
    const char* ctx = "OptionDialog";
    setWindowTitle(tr2(ctx, "DNUpdateSettingsTitle"));
    setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    groupBox = named(new QGroupBox(tr2(ctx, "SettingStartupApplication"), this), "groupBox");
    auto* inner = new QVBoxLayout(groupBox);
    checkBox_update = named(new QCheckBox(tr2(ctx, "CheckProgramUpdate"), groupBox), "checkBox_update");
    checkBox_update->setShortcut(QKeySequence(QStringLiteral("Alt+U")));
    checkBox_rss = named(new QCheckBox(tr2(ctx, "DrawIfNewsUpdated"), groupBox), "checkBox_rss");
    checkBox_rss->setShortcut(QKeySequence(QStringLiteral("Alt+S")));
    inner->addWidget(checkBox_update);
    inner->addWidget(checkBox_rss);
    layout->addWidget(groupBox);
    layout->addLayout(buttonRow(this, ctx, pushButton_2, pushButton));
    setTabOrder(pushButton_2, pushButton);
    QMetaObject::connectSlotsByName(this);

    swapButtons = true;
    Utility::MakeFixedDialog(this, true);
    Utility::SwapButtons(swapButtons, pushButton, pushButton_2);
}

OptionDialog::~OptionDialog() = default;

void OptionDialog::SetOptionInit(bool autoCheckUpdate, bool showOnNewInformation)
{
    checkBox_update->setChecked(autoCheckUpdate);
    checkBox_rss->setChecked(showOnNewInformation);
}

bool OptionDialog::GetAutoCheckUpdate() const { return checkBox_update->checkState() == Qt::Checked; }
bool OptionDialog::GetShowOnNewInformation() const { return checkBox_rss->checkState() == Qt::Checked; }
void OptionDialog::on_pushButton_2_clicked() { accept(); }
void OptionDialog::on_pushButton_clicked() { reject(); }

OptionDialog_Classic::OptionDialog_Classic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionDialog_Classic"));
    const char* ctx = "OptionDialog_Classic";
    setWindowTitle(tr2(ctx, "DNUpdateSettingsTitle"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = named(new QLabel(this), "label");
    label->setFixedSize(64, 64);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(QStringLiteral(":/Icons/resource/Application - 256x256x32.png")));
    top->addWidget(label);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(named(new QLabel(QStringLiteral("Version :"), this), "label_3"));
    label_2 = named(new QLabel(QStringLiteral("0.0.0"), this), "label_2");
    versionRow->addWidget(label_2);
    versionRow->addStretch();
    top->addLayout(versionRow);
    layout->addLayout(top);

    auto* groupBox = named(new QGroupBox(tr2(ctx, "SettingStartupApplication"), this), "groupBox");
    auto* inner = new QVBoxLayout(groupBox);
    radioButton = named(new QRadioButton(tr2(ctx, "DontDrawInformation"), groupBox), "radioButton");
    radioButton_2 = named(new QRadioButton(tr2(ctx, "DrawIfAnyInfomation"), groupBox), "radioButton_2");
    radioButton_3 = named(new QRadioButton(tr2(ctx, "DrawIfAnyProgramUpdate"), groupBox), "radioButton_3");
    radioButton->setChecked(true);
    inner->addWidget(radioButton);
    inner->addWidget(radioButton_2);
    inner->addWidget(radioButton_3);
    layout->addWidget(groupBox);
    layout->addLayout(buttonRow(this, ctx, pushButton_2, pushButton));
    QMetaObject::connectSlotsByName(this);

    swapButtons = true;
    Utility::MakeFixedDialog(this, true);
    Utility::SwapButtons(swapButtons, pushButton, pushButton_2);
    label_2->setText(QString::fromLatin1(kDnUpdaterVersion));
}

OptionDialog_Classic::~OptionDialog_Classic() = default;

void OptionDialog_Classic::SetShowOptionInitValue(int value)
{
    showOption = value;
    QRadioButton* buttons[] = {radioButton, radioButton_2, radioButton_3};
    if (value >= 0 && value <= 2)
        buttons[value]->setChecked(true);
}

int OptionDialog_Classic::GetShowOptionValue() const { return showOption; }
void OptionDialog_Classic::on_radioButton_clicked() { showOption = 0; }
void OptionDialog_Classic::on_radioButton_2_clicked() { showOption = 1; }
void OptionDialog_Classic::on_radioButton_3_clicked() { showOption = 2; }
void OptionDialog_Classic::on_pushButton_2_clicked() { accept(); }
void OptionDialog_Classic::on_pushButton_clicked() { reject(); }
