#include "app/preferences/backupsettingdialog.h"

#include "edit/controllers/controller.h"
#include "edit/preferences/backup.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/pushbutton.h"
#include "model/object/fileobject.h"
#include "model/options/backupsettings.h"
#include "model/options/option.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <ctime>
#include <string>

namespace {

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

QCheckBox* makeBox(QWidget* parent, const char* name, const char* text, const char* tip)
{
    auto* box = new QCheckBox(uiText(text), parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(uiText(tip));
    return box;
}

// Return and Enter never press it: the values are taken on close only.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new KvPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

} // namespace

BackupSettingDialog::BackupSettingDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupSettingDialog"));
    resize(259, 174);
    setWindowTitle(uiText("BackupDialog_Title"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_crashed = makeBox(this, "PerformWhenCrashed_CheckBox", "BackupDialog_PerformWhenCrashed",
                        "BackupDialog_Hint_PerformWhenCrashed");
    m_enabled = makeBox(this, "Enabled_CheckBox", "BackupDialog_Enabled", "BackupDialog_Hint_Enabled");
    m_idling = makeBox(this, "PerformWhileIdling_CheckBox", "BackupDialog_PerformWhileIdling",
                       "BackupDialog_Hint_PerformWhileIdling");
    layout->addWidget(m_crashed);
    layout->addWidget(m_enabled);
    layout->addWidget(m_idling);

    auto* numbers = new QGridLayout;
    numbers->setObjectName(QStringLiteral("gridLayout"));
    m_intervalLabel = new QLabel(uiText("BackupDialog_Interval"), this);
    m_intervalLabel->setObjectName(QStringLiteral("Interval_Label"));
    m_intervalLabel->setToolTip(uiText("BackupDialog_Hint_Interval"));
    m_interval = new KvIntegerEdit(this);
    m_interval->setObjectName(QStringLiteral("Interval_SpinBox"));
    m_interval->setMaximumWidth(40);
    m_interval->setRange(KvBackupSettings::intervalMin, KvBackupSettings::intervalMax);
    m_historyLabel = new QLabel(tr("numOfHistorySaved"), this);
    m_historyLabel->setObjectName(QStringLiteral("numOfHistorySavedLabel"));
    m_historyLabel->setToolTip(tr("numOfHistorySavedToolTip"));
    m_history = new QSpinBox(this);
    m_history->setObjectName(QStringLiteral("numOfHistorySavedSpinBox"));
    m_history->setMaximumWidth(40);
    m_history->setRange(1, 30);
    numbers->addWidget(m_intervalLabel, 0, 0);
    numbers->addWidget(m_interval, 0, 1);
    numbers->addWidget(m_historyLabel, 1, 0);
    numbers->addWidget(m_history, 1, 1);
    layout->addLayout(numbers);

    m_openFolder = makeButton(this, "OpenSaveFolderButton", uiText("BackupDialog_OpenSaveFolderButton"));
    m_backupNow = makeButton(this, "BackupNowButton", tr("BackupNow"));
    m_backupNow->setToolTip(tr("BackupNowToolTip"));
    layout->addWidget(m_openFolder);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttonLayout"));
    m_close = makeButton(this, "CloseButton", tr("Close"));
    buttons->addWidget(m_backupNow);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    setTabOrder(m_crashed, m_enabled);
    setTabOrder(m_enabled, m_idling);
    setTabOrder(m_idling, m_interval);
    setTabOrder(m_interval, m_history);
    setTabOrder(m_history, m_openFolder);
    setTabOrder(m_openFolder, m_backupNow);
    setTabOrder(m_backupNow, m_close);

    QMetaObject::connectSlotsByName(this);
    // At least the form's size, and whatever its texts need.
    setFixedSize(size().expandedTo(minimumSizeHint()));
}

void BackupSettingDialog::Open(KvBackupSettings* settings)
{
    KvAutoBackup::instance()->stop();
    m_settings = settings;
    m_enabled->setChecked(settings->enabled);
    m_idling->setChecked(settings->performWhileIdling);
    m_crashed->setChecked(settings->performWhenCrashed);
    m_interval->setValue(settings->interval);
    m_history->setValue(settings->numOfHistorySaved);
    KvProject* project = gController.getProject();
    m_backupNow->setEnabled(project && KvHasUnsavedFiles(project));
    exec();
}

void BackupSettingDialog::on_OpenSaveFolderButton_clicked()
{
    KvDesktopServices::KvOpenFolderWindow(KvAutoBackup::instance()->savePath(), false);
}

void BackupSettingDialog::on_BackupNowButton_clicked()
{
    KvProject* project = gController.getProject();
    if (!project)
        return;
    KvAutoBackup* backup = KvAutoBackup::instance();
    const std::time_t started = std::time(nullptr);
    const std::string before = backup->currentPath;
    backup->doBackup();
    // The status line says what was made, or that nothing was: the button gives no other sign.
    const std::string folder = backup->currentPath;
    KvBackupInfo info;
    int copies = 0;
    // A folder of this click, not one an earlier backup left in currentPath.
    if (folder != before && info.loadFromFile(KvPath::combine(folder, KvBackup::backupInfoFileName())) &&
        info.time >= started)
        for (const KvBackupInfo::FileInfo& file : info.files)
            copies += KvFile::exists(KvPath::combine(folder, file.filename)) ? 1 : 0;
    const std::string shown = KvPath::convertSeparatorToNative(folder);
    if (copies > 0)
        KvLog(INF, "Backed up %d %s of the project into %s.", copies, copies == 1 ? "file" : "files",
              shown.c_str());
    else if (folder != before)
        KvLog(WRN, "No backup was made: no file could be written into %s.", shown.c_str());
    else
        KvLog(WRN, "No backup was made: the project has no unsaved changes.");
    m_backupNow->setEnabled(KvHasUnsavedFiles(project));
}

void BackupSettingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_interval->setFocus();
    KvPopupPlacement::placeInside(this, KvPopupPlacement::cursorPosition(), KvPopupPlacement::screenRegion());
}

void BackupSettingDialog::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter must not close it: the values are taken on close only.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        event->ignore();
}

void BackupSettingDialog::done(int result)
{
    if (m_settings)
        apply_();
    m_settings = nullptr;
    QDialog::done(result);
}

void BackupSettingDialog::apply_()
{
    // A number still being typed counts, as it would once the box lost the focus.
    m_enabled->setFocus();
    m_interval->setFocus();
    m_interval->interpretText();
    m_history->interpretText();
    m_settings->interval = m_interval->value();
    m_settings->numOfHistorySaved = m_history->value();
    m_settings->performWhenCrashed = m_crashed->isChecked();
    m_settings->enabled = m_enabled->isChecked();
    m_settings->performWhileIdling = m_idling->isChecked();
    KvOption::getInstance()->saveToFile(KvFileObject::s_defaultFilePath,
                                        KvFileObject::s_defaultFileIoOption, true);
    KvAutoBackup* backup = KvAutoBackup::instance();
    backup->init(*m_settings);
    if (m_settings->enabled)
        backup->start();
}
