/*
 * Builds the export dialog by hand, loads a settings record into its widgets, runs it and copies
 * the widgets back when the user accepts. setupUi() names the widgets and then connects the slots
 * by those names, so the slots are already live while Open() fills the form, and the chosen
 * version decides which boxes show. The typed folder may be relative; a second, read-only field
 * carries its absolute form, and that form is what OK tests. The window layout is restored before
 * the dialog runs and stored afterwards whatever the answer.
 */
#include "app/tools/oldversionexporterdialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "app/support/help.h"
#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/controller.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "gui/shell/openfiledialog.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"
#include "model/message/messagedisplay.h"
#include "model/options/oldversionexportersettings.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The newest version is the editor's own and never an export target.
constexpr int kOfferedVersions = static_cast<int>(KvEditorVersionId::v7_5_0);
// Targets below this id offer the box for removing setup data; from this id on, the box is
// unticked, disabled and hidden.
constexpr int kFirstWithoutSetup = static_cast<int>(KvEditorVersionId::v6_0);
constexpr const char* kLayoutFile = "default.json";
constexpr int kMinimumWidth = 400;

// The base for relative output folders. With no project open it falls back to the current
// directory, so an absolute form can still be shown.
std::string projectDir()
{
    const KvProject* project = gController.getProject();
    return project ? project->projectDir() : KvPath::currentDirectory();
}

// The object name must match the middle part of the on_name_signal slot, or the automatic
// connection will not find the box. A null tip leaves it without a tooltip.
QCheckBox* makeCheck(QWidget* parent, const char* name, const char* text, const char* tip)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(kvtools::uiText(text));
    if (tip)
        box->setToolTip(kvtools::uiText(tip));
    return box;
}

KvPushButton* makeIconButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new KvPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(KvResourceIcon(QLatin1String(icon)));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this icon button instead of OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Plain pointers to the widgets and layouts. Qt's parent chain owns and deletes them, so
// destroying the Form frees nothing but the pointers.
struct OldVersionExporterDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* centralWidget = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* labelNewPlatform = nullptr;
    QComboBox* comboNewPlatform = nullptr;
    KvPushButton* buttonHelp = nullptr;
    QLabel* labelOutputFolder = nullptr;
    KvLineEdit* editOutputFolder = nullptr;
    KvPushButton* buttonOutputFolder = nullptr;
    KvLineEdit* textOutputFolder = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QCheckBox* checkOpenOutputFolder = nullptr;
    QCheckBox* checkDontPerform = nullptr;
    QCheckBox* checkLogWarningOnly = nullptr;
    QCheckBox* checkRemoveSetup = nullptr;
    QCheckBox* cb_createKVWFile = nullptr;
    QCheckBox* cb_reverseZRotSignForNegativeScale = nullptr;
    QCheckBox* cb_convertZRotCurveParamAsRadian = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    KvPushButton* buttonOK = nullptr;
    KvPushButton* buttonCancel = nullptr;

    void setupUi(QDialog* dialog);
};

void OldVersionExporterDialog::Form::setupUi(QDialog* dialog)
{
    // The saved window layout is filed under this name, so renaming it orphans the placement that
    // users already have.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("OldVersionExporterDialog"));
    dialog->resize(kMinimumWidth, 340);
    dialog->setMinimumWidth(kMinimumWidth);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    centralWidget = new QWidget(dialog);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    verticalLayout_2 = new QVBoxLayout(centralWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

    gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    labelNewPlatform = new QLabel(centralWidget);
    labelNewPlatform->setObjectName(QStringLiteral("labelNewPlatform"));
    comboNewPlatform = new QComboBox(centralWidget);
    comboNewPlatform->setObjectName(QStringLiteral("comboNewPlatform"));
    comboNewPlatform->setMinimumWidth(144);
    buttonHelp = makeIconButton(centralWidget, "buttonHelp", ":/consoleicons/info16");
    gridLayout_2->addWidget(labelNewPlatform, 0, 0);
    gridLayout_2->addWidget(comboNewPlatform, 0, 1);
    // The stretch sits in column 2, so the combo box stays narrow while the two folder fields
    // below, which span columns 1 and 2, can use the whole width.
    gridLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum),
                          0, 2);
    gridLayout_2->addWidget(buttonHelp, 0, 3);
    labelOutputFolder = new QLabel(centralWidget);
    labelOutputFolder->setObjectName(QStringLiteral("labelOutputFolder"));
    editOutputFolder = new KvLineEdit(centralWidget);
    editOutputFolder->setObjectName(QStringLiteral("editOutputFolder"));
    buttonOutputFolder =
        makeIconButton(centralWidget, "buttonOutputFolder", ":/ToolbarIcons/MainToolBar02");
    gridLayout_2->addWidget(labelOutputFolder, 1, 0);
    gridLayout_2->addWidget(editOutputFolder, 1, 1, 1, 2);
    gridLayout_2->addWidget(buttonOutputFolder, 1, 3);
    textOutputFolder = new KvLineEdit(centralWidget);
    textOutputFolder->setObjectName(QStringLiteral("textOutputFolder"));
    // Read-only and transparent, so the resolved path reads like a label beneath the typed one.
    textOutputFolder->setReadOnly(true);
    textOutputFolder->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
    gridLayout_2->addWidget(textOutputFolder, 2, 1, 1, 2);
    verticalLayout_2->addLayout(gridLayout_2);

    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    checkOpenOutputFolder = makeCheck(centralWidget, "checkOpenOutputFolder",
                                      "OldVersionExporterDialog.OpenOutputFolder", nullptr);
    checkDontPerform =
        makeCheck(centralWidget, "checkDontPerform", "OldVersionExporterDialog.DontPerform",
                  "OldVersionExporterDialog.Hint_DontPerform");
    checkLogWarningOnly =
        makeCheck(centralWidget, "checkLogWarningOnly", "OldVersionExporterDialog.LogWarningOnly",
                  "OldVersionExporterDialog.Hint_LogWarningOnly");
    checkRemoveSetup =
        makeCheck(centralWidget, "checkRemoveSetup", "OldVersionExporterDialog.RemoveSetup",
                  "OldVersionExporterDialog.Hint_RemoveSetupData");
    cb_createKVWFile =
        makeCheck(centralWidget, "cb_createKVWFile", "OldVersionExporterDialog.CreateKVWFile",
                  "OldVersionExporterDialog.Hint_CreateKVWFile");
    cb_reverseZRotSignForNegativeScale =
        makeCheck(centralWidget, "cb_reverseZRotSignForNegativeScale",
                  "OldVersionExporterDialog.ReverseZRotSignForNegativeScale",
                  "OldVersionExporterDialog.Hint_ReverseZRotSignForNegativeScale");
    cb_convertZRotCurveParamAsRadian =
        makeCheck(centralWidget, "cb_convertZRotCurveParamAsRadian",
                  "OldVersionExporterDialog.ConvertZRotCurveParamAsRadian",
                  "OldVersionExporterDialog.Hint_ConvertZRotCurveParamAsRadian");
    // Hidden boxes take no room in the layout, so all of them are added here and the version slot
    // shows those that apply.
    for (QCheckBox* box : {checkOpenOutputFolder, checkDontPerform, checkLogWarningOnly,
                           checkRemoveSetup, cb_createKVWFile, cb_reverseZRotSignForNegativeScale,
                           cb_convertZRotCurveParamAsRadian})
        verticalLayout_3->addWidget(box);
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_2->addLayout(verticalLayout_3, 1);

    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOK = new KvPushButton(centralWidget);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonOK->setMaximumWidth(100);
    buttonCancel = new KvPushButton(centralWidget);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setMaximumWidth(100);
    buttonCancel->setAutoDefault(false);
    horizontalLayout->addWidget(buttonOK);
    horizontalLayout->addWidget(buttonCancel);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout->addWidget(centralWidget);

    QWidget::setTabOrder(comboNewPlatform, buttonHelp);
    QWidget::setTabOrder(buttonHelp, editOutputFolder);
    QWidget::setTabOrder(editOutputFolder, buttonOutputFolder);
    QWidget::setTabOrder(buttonOutputFolder, textOutputFolder);
    // Connects by object name, so it has to follow the creation and naming of the last child; a
    // widget added after it would get no slot.
    QMetaObject::connectSlotsByName(dialog);
}

OldVersionExporterDialog::OldVersionExporterDialog(QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    // Replaces the whole set of window flags, which leaves a close button but no context-help
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(kvtools::uiText("OldVersionExporterDialog.Title"));
    m_form->labelNewPlatform->setText(kvtools::uiText("OldVersionExporterDialog.OutputVersion"));
    m_form->labelOutputFolder->setText(kvtools::uiText("OldVersionExporterDialog.OutputFolder"));
    m_form->buttonOK->setText(kvtools::uiText("OldVersionExporterDialog.OutputButton"));
    m_form->buttonCancel->setText(kvtools::uiText("ButtonCancel"));
}

// Defined here, where Form is complete, because unique_ptr cannot delete a type that is merely
// declared, as it is in the header.
OldVersionExporterDialog::~OldVersionExporterDialog() = default;

// Fills the boxes, then the version list and the folder, restores the placement, runs and copies
// back. The record is not written before acceptance, so Cancel and the window's close button leave
// it as it was.
bool OldVersionExporterDialog::Open(KvOldVersionExporterSettings* settings)
{
    if (!settings) {
        KvLog(DBG, "ioSettings not found,from OldVersionExporterDialog");
        return false;
    }
    Form& f = *m_form;
    m_settings = settings;
    m_chosenVersion = static_cast<int>(settings->destVersion);
    f.checkOpenOutputFolder->setChecked(settings->openOutputFolder);
    f.checkDontPerform->setChecked(settings->dontPerform);
    f.checkLogWarningOnly->setChecked(settings->logWarningOnly);
    f.checkRemoveSetup->setChecked(settings->removeSetup);
    f.cb_createKVWFile->setChecked(settings->createKVWFile);
    f.cb_convertZRotCurveParamAsRadian->setChecked(settings->zRotCurveParamAsRadian);
    f.cb_reverseZRotSignForNegativeScale->setChecked(settings->reverseZRotSignForNegativeScale);

    m_versionIds.clear();
    // When the dialog is opened a second time, clearing reports row -1, which the version slot
    // ignores.
    f.comboNewPlatform->clear();
    for (int id = 0; id < kOfferedVersions; ++id) {
        // Pushed before the item is added, because the first item becomes current at once and runs
        // the version slot, which looks its row up in m_versionIds.
        m_versionIds.push_back(id);
        f.comboNewPlatform->addItem(QString::fromStdString(
            KvGetFileVersionDesc(static_cast<KvEditorVersionId>(id)).name));
    }
    // A stored version that is not on offer, such as one at or above kOfferedVersions, falls back
    // to row 0.
    int row = 0;
    for (size_t i = 0; i < m_versionIds.size(); ++i)
        if (m_versionIds[i] == static_cast<int>(settings->destVersion))
            row = static_cast<int>(i);
    f.comboNewPlatform->setCurrentIndex(row);
    // Comparing a row with a version id works because the loop above offers ids 0, 1, 2 and so on
    // without gaps, so row and id are equal. Skipping a version there would break this test.
    f.checkRemoveSetup->setEnabled(row < kFirstWithoutSetup);

    f.editOutputFolder->setText(QString::fromStdString(settings->outputFolder));
    // Setting the text does not count as finished editing, so the slot is called by hand to put in
    // the default for an empty folder and to fill the absolute field.
    on_editOutputFolder_editingFinished();
    f.buttonOK->setFocus();
    f.textOutputFolder->setFocusPolicy(Qt::NoFocus);
    f.buttonOutputFolder->setFocusPolicy(Qt::NoFocus);

    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new OldVersionExporterDialogState(this));
    states->restoreFromJson(QLatin1String(kLayoutFile), this);
    // Follows the restore, since a stored size may be too small for the boxes that the current
    // version shows.
    fitShownBoxes();

    const bool accepted = exec() == QDialog::Accepted;
    if (accepted) {
        settings->destVersion = static_cast<KvEditorVersionId>(m_chosenVersion);
        settings->outputFolder = f.editOutputFolder->text().toStdString();
        settings->openOutputFolder = f.checkOpenOutputFolder->isChecked();
        settings->dontPerform = f.checkDontPerform->isChecked();
        settings->logWarningOnly = f.checkLogWarningOnly->isChecked();
        settings->removeSetup = f.checkRemoveSetup->isChecked();
        settings->createKVWFile = f.cb_createKVWFile->isChecked();
        settings->zRotCurveParamAsRadian = f.cb_convertZRotCurveParamAsRadian->isChecked();
        settings->reverseZRotSignForNegativeScale =
            f.cb_reverseZRotSignForNegativeScale->isChecked();
        // Comes after the last assignment, so the option file gets the complete record.
        kvtools::saveOptionFile();
    }
    // Also done after Cancel: where the window was placed is no part of the export settings.
    states->saveToJson(QLatin1String(kLayoutFile), -1);
    return accepted;
}

// An absolute entry is shown unchanged, while a relative one such as "export" is resolved against
// projectDir(). The edit field is not touched, so the record can keep the relative form.
void OldVersionExporterDialog::editToTextOutputFolder()
{
    const std::string folder = m_form->editOutputFolder->text().toStdString();
    const std::string shown =
        KvPath::isAbsolute(folder) ? folder : KvPath::makeAbsolute(projectDir(), folder);
    m_form->textOutputFolder->setText(QString::fromStdString(shown));
}

void OldVersionExporterDialog::on_buttonOK_clicked()
{
    // Tests the resolved path, so a relative entry is judged where it lies in the project. If the
    // folder exists but cannot be written, the message appears and the dialog stays open, as
    // neither accept() nor reject() is called.
    const std::string folder = m_form->textOutputFolder->text().toStdString();
    // A folder that does not exist yet is made by the export.
    if (!KvPath::exists(folder) || KvPath::isWritable(folder)) {
        accept();
        return;
    }
    KvShowMessageDirect_("Message_ErrorCreateFilePathInvalid", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                         KvMsgDlgBtn_Ok, folder.c_str());
}

void OldVersionExporterDialog::on_buttonCancel_clicked() { reject(); }

void OldVersionExporterDialog::on_buttonHelp_clicked() { KvHelp::open("urlOldVersionExporter"); }

void OldVersionExporterDialog::on_buttonOutputFolder_clicked()
{
    // The folder button takes no focus, so clicking it does not end editing in the folder field.
    // Without this call the picker would start from an outdated path.
    on_editOutputFolder_editingFinished();
    std::string path = m_form->textOutputFolder->text().toStdString();
    if (!KvOpenFolderDialog(this, std::string(), &path))
        return;
    const KvProject* project = gController.getProject();
    // A picked folder is stored relative to the project when one is open; otherwise the path stays
    // as the picker returned it.
    const std::string relative = project ? project->makeRelPath(path, std::string()) : path;
    m_form->editOutputFolder->setText(QString::fromStdString(relative));
    editToTextOutputFolder();
}

// Also runs while Open() fills the list, not just on a user's choice. Each change of version ticks
// the setup box again for targets below kFirstWithoutSetup and unticks it for the others.
void OldVersionExporterDialog::on_comboNewPlatform_currentIndexChanged(int row)
{
    if (row < 0 || row >= static_cast<int>(m_versionIds.size()))
        return;
    m_chosenVersion = m_versionIds[static_cast<size_t>(row)];
    Form& f = *m_form;
    const bool keepsSetup = m_chosenVersion < kFirstWithoutSetup;
    f.checkRemoveSetup->setChecked(keepsSetup);
    f.checkRemoveSetup->setEnabled(keepsSetup);
    f.checkRemoveSetup->setVisible(keepsSetup);
    // These three boxes show for a single target. For the others they are merely hidden: their
    // ticks stay, and Open() still stores them.
    const bool kvax = m_chosenVersion == static_cast<int>(KvEditorVersionId::v4_2);
    f.cb_createKVWFile->setVisible(kvax);
    f.cb_convertZRotCurveParamAsRadian->setVisible(kvax);
    f.cb_reverseZRotSignForNegativeScale->setVisible(kvax);
    fitShownBoxes();
}

void OldVersionExporterDialog::fitShownBoxes()
{
    // A set minimum width keeps the layout from widening the dialog by itself.
    const QSize needed = layout()->totalMinimumSize();
    // Recomputed on each call, so the minimum can shrink again: boxes needing 460 pixels give 460,
    // boxes needing 380 give kMinimumWidth, 400.
    setMinimumWidth(std::max(kMinimumWidth, needed.width()));
    // Grows the window but does not shrink it. A 400 by 340 dialog that needs 460 by 300 becomes
    // 460 by 340.
    resize(size().expandedTo(needed));
}

void OldVersionExporterDialog::on_editOutputFolder_editingFinished()
{
    QString folder = m_form->editOutputFolder->text();
    // An empty field takes the folder of a default-constructed settings record, so the default is
    // defined in one place.
    if (folder.isEmpty())
        folder = QString::fromStdString(KvOldVersionExporterSettings().outputFolder);
    m_form->editOutputFolder->setText(folder.trimmed());
    editToTextOutputFolder();
}
