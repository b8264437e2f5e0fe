#include "app/preferences/backupselectordialog.h"

#include "app/support/optionupgrade.h"
#include "edit/controllers/controller.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"
#include "gui/commands/command.h"
#include "gui/shell/inputbox.h"
#include "gui/widgets/popupplacement.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"

#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The comment box's limit.
constexpr unsigned kCommentLength = 50;

QPushButton* makeButton(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

void addLine(QWidget* parent, QVBoxLayout* layout, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
}

void runCommand(QWidget* target, const char* name, const QString& argument)
{
    gCommandController.getCommand(QString::fromLatin1(name))->execute(target, argument);
}

} // namespace

BackupSelectorDialog::BackupSelectorDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupSelectorDialog"));
    resize(615, 273);
    setWindowTitle(tr("Dialog"));

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("treeWidget"));
    m_tree->setColumnCount(5);
    m_tree->setHeaderLabels({tr("Applied"), tr("Time"), tr("Trigger"), tr("Type"), tr("Comment")});
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QFont font = m_tree->font();
    font.setPointSize(9);
    m_tree->setFont(font);
    QFont headerFont = m_tree->header()->font();
    headerFont.setPointSize(10);
    m_tree->header()->setFont(headerFont);
    m_tree->setAccessibleName(QStringLiteral("backupselector"));
    m_tree->setRootIsDecorated(false);
    left->addWidget(m_tree);
    grid->addLayout(left, 1, 0, 3, 1);

    auto* right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_R"));
    m_apply = makeButton(this, right, "btnApply", tr("Apply"));
    m_openFolder = makeButton(this, right, "btnOpenFolder", tr("OpenFolder"));
    m_create = makeButton(this, right, "btnCreate", tr("CreateFull"));
    m_createDiff = makeButton(this, right, "btnCreateDiff", tr("CreateDiff"));
    addLine(this, right, "line");
    m_delete = makeButton(this, right, "btnDelete", tr("Delete"));
    m_deleteAll = makeButton(this, right, "btnDeleteAll", tr("DeleteAll"));
    addLine(this, right, "line_2");
    m_settings = makeButton(this, right, "btnSettings", tr("Settings"));
    right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_close = makeButton(this, right, "btnClose", tr("Close"));
    grid->addLayout(right, 1, 1);

    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_openFolder, &QPushButton::clicked, this, &BackupSelectorDialog::openFolder_);
    connect(m_apply, &QPushButton::clicked, this, &BackupSelectorDialog::on_applyButtonClicked);
    connect(m_delete, &QPushButton::clicked, this, &BackupSelectorDialog::on_deleteButtonClicked);
    connect(m_deleteAll, &QPushButton::clicked, this,
            &BackupSelectorDialog::on_deleteAllButtonClicked);
    connect(m_create, &QPushButton::clicked, this, &BackupSelectorDialog::on_createButtonClickedFull);
    connect(m_createDiff, &QPushButton::clicked, this,
            &BackupSelectorDialog::on_createButtonClickedDiff);
    connect(m_settings, &QPushButton::clicked, this, &BackupSelectorDialog::on_settingsButtonClicked);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            &BackupSelectorDialog::on_itemDoubleClicked);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            &BackupSelectorDialog::on_currentItemChanged);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            &BackupSelectorDialog::on_selectionChanged);

    on_selectionChanged();
    KvPopupPlacement::placeInside(this, KvPopupPlacement::cursorPosition(), KvPopupPlacement::screenRegion());
    KvProject* project = gController.getProject();
    m_createDiff->setEnabled(project && project->hasModifiedResource());
}

BackupSelectorDialog::~BackupSelectorDialog() = default;

void BackupSelectorDialog::addItem(const KvBackupInfo& record, bool append)
{
    // Looked up once, as the translations do not change while the editor runs.
    static const std::array<QString, 3> triggers = {tr("Auto"), tr("Manual"), tr("Crash")};
    static const std::array<QString, 2> types = {tr("Diff"), tr("Full")};
    auto* item = new QTreeWidgetItem;
    item->setText(0, record.applied ? tr("applied") : tr("not applied"));
    item->setText(1, QString::fromStdString(KvBackup::makeTimeString(
                         &record.time, ' ', "%04d/%02d/%02d%c%02d:%02d:%02d")));
    if (record.trigger >= 0 && record.trigger < static_cast<int>(triggers.size()))
        item->setText(2, triggers[static_cast<size_t>(record.trigger)]);
    if (record.type >= 0 && record.type < static_cast<int>(types.size()))
        item->setText(3, types[static_cast<size_t>(record.type)]);
    item->setText(4, QString::fromStdString(record.comment));
    if (append) {
        m_tree->addTopLevelItem(item);
        backupInfos.push_back(record);
    } else {
        m_tree->insertTopLevelItem(0, item);
        backupInfos.insert(backupInfos.begin(), record);
    }
    QFont font = m_tree->font();
    font.setPixelSize(12);
    for (int column = 0; column < m_tree->columnCount(); ++column)
        item->setFont(column, font);
}

void BackupSelectorDialog::addBackups(const std::vector<std::string>& indexPaths)
{
    for (const std::string& path : indexPaths) {
        KvBackupInfo record;
        if (record.loadFromFile(path))
            addItem(record, true);
        else
            KvLog(ERR, "Failed to load backup info file: " + path);
    }
}

int BackupSelectorDialog::currentRow_() const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    const int row = item ? m_tree->indexOfTopLevelItem(item) : -1;
    return row >= 0 && static_cast<size_t>(row) < backupInfos.size() ? row : -1;
}

void BackupSelectorDialog::on_selectionChanged()
{
    const bool selected = !m_tree->selectedItems().isEmpty();
    m_apply->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_openFolder->setEnabled(selected);
}

void BackupSelectorDialog::openFolder_()
{
    const int row = currentRow_();
    if (row >= 0)
        KvDesktopServices::KvOpenFolderWindow(
            KvPath::getDirectory(backupInfos[static_cast<size_t>(row)].infoPath), false);
}

void BackupSelectorDialog::on_applyButtonClicked()
{
    KvProject* project = gController.getProject();
    const int row = currentRow_();
    if (!project || row < 0)
        return;
    if (project->hasModifiedResource() &&
        KvShowMessageDirect_("QueryLostChangesAndApplyBackup", KvMsgDlgType_Question,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_No) != KvQueryResult_Yes)
        return;
    std::vector<std::string> restored;
    std::string why;
    if (!KvApplyBackup(project, backupInfos[static_cast<size_t>(row)].infoPath, restored, &why)) {
        KvShowMessageDirect_("FailedToApplyBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Close,
                             KvMsgDlgBtn_Close, why.c_str());
        return;
    }
    // Reopened once the dialog has gone, so that the files in memory, which a later save
    // would write over the restored ones, are dropped.
    QPointer<QWidget> target(parentWidget());
    const QString path = QString::fromStdString(project->fullPath());
    KvAddTimerCallback(
        [target, path](void*) {
            runCommand(target.data(), "CloseProject", QStringLiteral("NoQuery"));
            runCommand(target.data(), "OpenProject", path);
            return true;
        },
        nullptr, 1);
    close();
}

void BackupSelectorDialog::on_deleteButtonClicked()
{
    const int row = currentRow_();
    if (row < 0)
        return;
    KvDeleteBackup(backupInfos[static_cast<size_t>(row)].infoPath);
    delete m_tree->takeTopLevelItem(row);
    backupInfos.erase(backupInfos.begin() + row);
}

void BackupSelectorDialog::on_deleteAllButtonClicked()
{
    if (KvShowMessageDirect_("QueryContinueToDeleteAllBackups", KvMsgDlgType_Warning,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_No) != KvQueryResult_Yes)
        return;
    qDebug() << "backupInfos.size" << backupInfos.size();
    for (const KvBackupInfo& info : backupInfos) {
        qDebug() << info.infoPath.c_str();
        if (!KvDeleteBackup(info.infoPath))
            KvLog(ERR, "Failed to delete backup: " + info.infoPath);
    }
    m_tree->clear();
    backupInfos.clear();
}

void BackupSelectorDialog::createBackup(bool full)
{
    KvProject* project = gController.getProject();
    if (!project)
        return;
    std::string comment;
    if (!KvDialogInputBox().KvInputBox(windowTitle().toStdString(),
                                       KvGetMessageDirect_("InputBackupComment"), "", comment,
                                       nullptr, kCommentLength))
        return;
    KvBackupParams params;
    params.project = project;
    params.backupPath = KvMakeBackupFolder(KvAutoBackup::instance()->savePath());
    params.full = full;
    KvBackupInfo record;
    record.trigger = KvBackupInfo::Manual;
    record.comment = comment;
    record.infoPath = KvPath::combine(params.backupPath, KvBackup::backupInfoFileName());
    // A backup that wrote nothing has no index to list.
    if (KvCreateBackup(&record, params) && params.savedCount > 0)
        addItem(record, false);
    else
        KvShowMessageDirect_("FailedToCreateBackup", KvMsgDlgType_Error, KvMsgDlgBtn_Close,
                             KvMsgDlgBtn_Close);
}

void BackupSelectorDialog::on_settingsButtonClicked() { runCommand(this, "OpenBackupSetting", QString()); }

void KvOpenBackupSelector(QWidget* parent)
{
    KvProject* project = gController.getProject();
    if (!project)
        return;
    BackupSelectorDialog dialog(parent);
    std::vector<std::string> paths;
    KvGetBackup(project, KvAutoBackup::instance()->savePath(), paths);
    dialog.addBackups(paths);
    dialog.exec();
}
