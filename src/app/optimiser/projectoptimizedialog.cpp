#include "app/optimiser/projectoptimizedialog.h"

#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/controller.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "gui/shell/openfiledialog.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/pushbutton.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Option = KvProjectOptimizer::Option;
constexpr const char* kContext = "ProjectOptimizeDialog";
constexpr const char* kIndented = "padding-left:16px;margin-right:8px;";
constexpr const char* kOptimized = "optimized";
constexpr int kPaddings[] = {1, 2, 4, 8};

QString formTr(const char* source) { return kvtools::formSourceText(kContext, source); }

std::string openProjectPath()
{
    KvProject* project = gController.getProject();
    return project ? project->filePath : std::string();
}

std::string upOneLevel(const std::string& path)
{
    QDir dir(QString::fromStdString(path));
    dir.cdUp();
    return KvPath::getDirectory(dir.path().toStdString());
}

// Inside or equal to folder.
bool within(const std::string& path, const std::string& folder)
{
    const QString p = QDir::cleanPath(QString::fromStdString(path));
    const QString f = QDir::cleanPath(QString::fromStdString(folder));
    return !f.isEmpty() && (p == f || p.startsWith(f + QLatin1Char('/')));
}

} // namespace

int LimitSizeToIndex(int size)
{
    int s = Option::LIMIT_SIZE_MIN;
    int row = 0;
    while (s < size) {
        s *= 2;
        ++row;
        if (s >= Option::LIMIT_SIZE_MAX)
            break;
    }
    return row;
}

int IndexToLimitSize(int index)
{
    int s = Option::LIMIT_SIZE_MIN;
    for (int row = 0; row < index && s < Option::LIMIT_SIZE_MAX; ++row)
        s *= 2;
    return s;
}

int PaddingToIndex(int padding)
{
    if (padding <= 0)
        return 0;
    if (padding > 8)
        return 4;
    int row = 1;
    for (int p = padding; p > 1; p /= 2)
        ++row;
    return row;
}

int IndexToPadding(int index)
{
    if (index < 1)
        return 0;
    if (index > 4)
        return 8;
    return kPaddings[index - 1];
}

bool CheckPath(std::string path, bool output)
{
    if (path.empty()) {
        KvShowMessageDirect_("Message_ErrorFileNameEmpty", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, path.c_str());
        return false;
    }
    KvMessageId fault = KvMessageId(0);
    if (KvPath::isUnusableLettersUsedInPath(path))
        fault = KvMessageId::ErrorFilePathInvalid;
    else if (KvPath::isUnusableLettersUsedInFilename(KvPath::getFilename(path)))
        fault = KvMessageId::ErrorFileNameInvalid;
    else if (!KvPath::isAbsolute(path))
        fault = output ? KvMessageId::ErrorFileCreateFailed : KvMessageId::ErrorFileOpenFailed;
    if (fault == KvMessageId(0))
        return true;
    KvShowMessage_(fault, path.c_str());
    return false;
}

struct ProjectOptimizeDialog::Form {
    QCheckBox* CheckBoxCombineCellMap = nullptr;
    QCheckBox* CheckBoxAdjustSafeSize = nullptr;
    QCheckBox* CheckBoxKeepSquare = nullptr;
    QCheckBox* CheckBoxInputIsFolder = nullptr;
    QCheckBox* CheckBoxProcSubFolders = nullptr;
    QCheckBox* CheckBoxFitToImage = nullptr;
    QCheckBox* CheckBoxMargeSameImage = nullptr;
    QCheckBox* CheckBoxCompressOneColor = nullptr;
    QCheckBox* CheckBoxIncludeZeroAlpha = nullptr;
    QComboBox* ComboBoxLimitSize = nullptr;
    QComboBox* ComboBoxBorderPadding = nullptr;
    QComboBox* ComboBoxShapePadding = nullptr;
    KvLineEdit* TextBoxInput = nullptr;
    QToolButton* ButtonInputBrowse = nullptr;
    QToolButton* ButtonInputCurrent = nullptr;
    KvLineEdit* TextBoxOutput = nullptr;
    QToolButton* ButtonOutputBrowse = nullptr;
    QToolButton* ButtonOutputAuto = nullptr;
    KvPushButton* LimitButton = nullptr;
    KvPushButton* ButtonOK = nullptr;
    KvPushButton* ButtonCancel = nullptr;

    static QCheckBox* box(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text,
                          bool indented = false)
    {
        auto* b = kvtools::makeNamed<QCheckBox>(parent, name);
        b->setText(text);
        if (indented) {
            b->setStyleSheet(QLatin1String(kIndented));
            b->setEnabled(false);
        }
        layout->addWidget(b);
        return b;
    }
    static QComboBox* combo(QWidget* parent, QGridLayout* grid, int row, const char* label,
                            const char* name, const char* textId)
    {
        auto* l = kvtools::makeNamed<QLabel>(parent, label);
        l->setText(kvtools::uiText(textId));
        auto* c = kvtools::makeNamed<QComboBox>(parent, name);
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row, 1);
        return c;
    }
    static QGroupBox* pathGroup(QWidget* parent, QVBoxLayout* layout, const char* name, const char* textId,
                                KvLineEdit** edit, const char* editName, QToolButton** browse,
                                const char* browseName, QToolButton** extra, const char* extraName,
                                const char* extraText)
    {
        auto* group = kvtools::makeNamed<QGroupBox>(parent, name);
        group->setTitle(kvtools::uiText(textId));
        auto* row = new QHBoxLayout(group);
        *edit = kvtools::makeNamed<KvLineEdit>(group, editName);
        *browse = kvtools::makeNamed<QToolButton>(group, browseName);
        (*browse)->setText(QStringLiteral("..."));
        *extra = kvtools::makeNamed<QToolButton>(group, extraName);
        (*extra)->setText(formTr(extraText));
        row->addWidget(*edit);
        row->addWidget(*browse);
        row->addWidget(*extra);
        layout->addWidget(group);
        return group;
    }

    void setupUi(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("ProjectOptimizeDialog"));
        dialog->resize(382, 474);
        auto* layout = new QVBoxLayout(dialog);
        CheckBoxCombineCellMap = box(dialog, layout, "CheckBoxCombineCellMap",
                                     kvtools::uiText("ProjectOptimizeDialogCheckBoxCombineCellMap"));
        CheckBoxAdjustSafeSize = box(dialog, layout, "CheckBoxAdjustSafeSize",
                                     kvtools::uiText("ProjectOptimizeDialogCheckBoxAdjustSafeSize"));
        CheckBoxKeepSquare = box(dialog, layout, "CheckBoxKeepSquare",
                                 kvtools::uiText("ProjectOptimizeDialogCheckBoxKeepSquare"));
        CheckBoxInputIsFolder = box(dialog, layout, "CheckBoxInputIsFolder",
                                    kvtools::uiText("ProjectOptimizeDialogCheckBoxInputIsFolder"));
        CheckBoxProcSubFolders = box(dialog, layout, "CheckBoxProcSubFolders",
                                     kvtools::uiText("ProjectOptimizeDialogCheckBoxProcSubFolders"), true);
        CheckBoxFitToImage = box(dialog, layout, "CheckBoxFitToImage", formTr("FitToImage"));
        CheckBoxMargeSameImage = box(dialog, layout, "CheckBoxMargeSameImage", formTr("MargeSameImage"));
        CheckBoxCompressOneColor = box(dialog, layout, "CheckBoxCompressOneColor", formTr("CompressOneColor"));
        CheckBoxIncludeZeroAlpha = box(dialog, layout, "CheckBoxIncludeZeroAlpha", formTr("IncludeZeroAlpha"), true);
        auto* grid = new QGridLayout;
        ComboBoxLimitSize = combo(dialog, grid, 0, "LabelLimitSize", "ComboBoxLimitSize",
                                  "ProjectOptimizeDialogLabelLimitSize");
        ComboBoxBorderPadding = combo(dialog, grid, 1, "LabelBorderPadding", "ComboBoxBorderPadding",
                                      "ProjectOptimizeDialogLabelBorderPadding");
        ComboBoxShapePadding = combo(dialog, grid, 2, "LabelShapePadding", "ComboBoxShapePadding",
                                     "ProjectOptimizeDialogLabelShapePadding");
        layout->addLayout(grid);
        pathGroup(dialog, layout, "GroupBoxInput", "ProjectOptimizeDialogGroupBoxInput", &TextBoxInput,
                  "TextBoxInput", &ButtonInputBrowse, "ButtonInputBrowse", &ButtonInputCurrent,
                  "ButtonInputCurrent", "InputCurrent");
        pathGroup(dialog, layout, "GroupBoxOutput", "ProjectOptimizeDialogGroupBoxOutput", &TextBoxOutput,
                  "TextBoxOutput", &ButtonOutputBrowse, "ButtonOutputBrowse", &ButtonOutputAuto,
                  "ButtonOutputAuto", "OutputAuto");
        auto* buttons = new QHBoxLayout;
        LimitButton = kvtools::makeNamed<KvPushButton>(dialog, "LimitButton");
        LimitButton->setText(kvtools::uiText("ButtonHelp"));
        LimitButton->setAutoDefault(false);
        ButtonOK = kvtools::makeNamed<KvPushButton>(dialog, "ButtonOK");
        ButtonOK->setText(kvtools::uiText("ButtonConvert"));
        ButtonOK->setDefault(true);
        ButtonCancel = kvtools::makeNamed<KvPushButton>(dialog, "ButtonCancel");
        ButtonCancel->setText(kvtools::uiText("ButtonCancel"));
        ButtonCancel->setAutoDefault(false);
        buttons->addWidget(LimitButton);
        buttons->addStretch();
        buttons->addWidget(ButtonOK);
        buttons->addWidget(ButtonCancel);
        layout->addLayout(buttons);
        dialog->setWindowTitle(kvtools::uiText("ProjectOptimizeDialogTitle"));
        QMetaObject::connectSlotsByName(dialog);
    }
};

ProjectOptimizeDialog::ProjectOptimizeDialog(QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Form>())
{
    m_form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    for (int s = Option::LIMIT_SIZE_MIN; s <= Option::LIMIT_SIZE_MAX; s *= 2)
        m_form->ComboBoxLimitSize->addItem(QString::number(s));
    for (QComboBox* combo : {m_form->ComboBoxBorderPadding, m_form->ComboBoxShapePadding})
        for (int row = 0; row <= 4; ++row)
            combo->addItem(QString::number(IndexToPadding(row)));
    on_CheckBoxInputIsFolder_clicked(false);
    on_TextBoxInput_textChanged(m_form->TextBoxInput->text());
}

ProjectOptimizeDialog::~ProjectOptimizeDialog() = default;

void ProjectOptimizeDialog::SetOption(const KvProjectOptimizer::Option& option) { m_option = option; }

void ProjectOptimizeDialog::SetInput(const std::string& path)
{
    m_form->TextBoxInput->setText(QString::fromStdString(path));
    m_option.inputPath = path;
}

void ProjectOptimizeDialog::SetOutput(const std::string& path)
{
    m_form->TextBoxOutput->setText(QString::fromStdString(path));
    m_option.outputPath = path;
}

std::string ProjectOptimizeDialog::GetInput()
{
    m_option.inputPath = m_form->TextBoxInput->text().toStdString();
    return m_option.inputPath;
}

std::string ProjectOptimizeDialog::GetOutput()
{
    m_option.outputPath = m_form->TextBoxOutput->text().toStdString();
    return m_option.outputPath;
}

bool ProjectOptimizeDialog::inputIsFolder() const { return m_form->CheckBoxInputIsFolder->isChecked(); }

std::string ProjectOptimizeDialog::getOutputFrom(const std::string& input) const
{
    const std::string project = "." + KvProject::defaultFileExtension();
    if (inputIsFolder()) {
        if (input.empty())
            return KvGetUserBaseDirectory();
        const std::string name = KvPath::getFilenameOnly(input);
        std::string parent = upOneLevel(input);
        if (parent.empty())
            parent = input;
        return KvPath::combine(KvPath::combine(parent, kOptimized), name);
    }
    if (input.empty())
        return KvPath::combine(KvGetUserBaseDirectory(), kOptimized + project);
    const std::string base = KvPath::getFilenameOnly(input);
    const std::string dir = KvPath::getDirectory(input);
    const std::string dirName = KvPath::getFilenameOnly(dir);
    std::string up = upOneLevel(QFileInfo(QString::fromStdString(input)).path().toStdString());
    if (up.empty())
        up = dir;
    return KvPath::combine(KvPath::combine(KvPath::combine(up, kOptimized), dirName), base + project);
}

void ProjectOptimizeDialog::showEvent(QShowEvent* event)
{
    Form& f = *m_form;
    f.CheckBoxCombineCellMap->setChecked(m_option.combineCellMap);
    f.CheckBoxAdjustSafeSize->setChecked(m_option.adjustSafeSize);
    f.CheckBoxKeepSquare->setChecked(m_option.keepSquare);
    f.CheckBoxInputIsFolder->setChecked(m_option.inputIsFolder);
    f.CheckBoxProcSubFolders->setChecked(m_option.procSubFolders);
    f.CheckBoxFitToImage->setChecked(m_option.fitToImage);
    f.CheckBoxMargeSameImage->setChecked(m_option.margeSameImage);
    f.CheckBoxCompressOneColor->setChecked(m_option.compressOneColor);
    f.CheckBoxIncludeZeroAlpha->setChecked(m_option.includeZeroAlpha);
    f.ComboBoxLimitSize->setCurrentIndex(LimitSizeToIndex(m_option.limitSize));
    f.ComboBoxBorderPadding->setCurrentIndex(PaddingToIndex(m_option.borderPadding));
    f.ComboBoxShapePadding->setCurrentIndex(PaddingToIndex(m_option.shapePadding));
    const std::string input = m_option.inputPath, output = m_option.outputPath;
    SetInput(input);
    SetOutput(output);
    f.ButtonInputCurrent->setEnabled(gController.getProject() && !inputIsFolder());
    QDialog::showEvent(event);
    adjustSize();
    setFixedSize(size());
}

void ProjectOptimizeDialog::on_ProjectOptimizeDialog_finished(int)
{
    Form& f = *m_form;
    GetInput();
    GetOutput();
    m_option.combineCellMap = f.CheckBoxCombineCellMap->isChecked();
    m_option.adjustSafeSize = f.CheckBoxAdjustSafeSize->isChecked();
    m_option.keepSquare = f.CheckBoxKeepSquare->isChecked();
    m_option.inputIsFolder = f.CheckBoxInputIsFolder->isChecked();
    m_option.procSubFolders = f.CheckBoxProcSubFolders->isChecked();
    m_option.fitToImage = f.CheckBoxFitToImage->isChecked();
    m_option.margeSameImage = f.CheckBoxMargeSameImage->isChecked();
    m_option.compressOneColor = f.CheckBoxCompressOneColor->isChecked();
    m_option.includeZeroAlpha = f.CheckBoxIncludeZeroAlpha->isChecked();
    m_option.limitSize = IndexToLimitSize(f.ComboBoxLimitSize->currentIndex());
    m_option.borderPadding = IndexToPadding(f.ComboBoxBorderPadding->currentIndex());
    m_option.shapePadding = IndexToPadding(f.ComboBoxShapePadding->currentIndex());
}

void ProjectOptimizeDialog::on_CheckBoxInputIsFolder_clicked(bool checked)
{
    m_form->CheckBoxProcSubFolders->setEnabled(checked);
    if (!checked)
        m_form->CheckBoxProcSubFolders->setChecked(false);
    SetInput(std::string());
    SetOutput(std::string());
}

void ProjectOptimizeDialog::on_CheckBoxInputIsFolder_stateChanged(int)
{
    m_form->CheckBoxProcSubFolders->setEnabled(inputIsFolder());
    m_form->ButtonInputCurrent->setEnabled(gController.getProject() && !inputIsFolder());
}

void ProjectOptimizeDialog::on_CheckBoxCompressOneColor_stateChanged(int)
{
    m_form->CheckBoxIncludeZeroAlpha->setEnabled(m_form->CheckBoxCompressOneColor->isChecked());
}

void ProjectOptimizeDialog::on_ButtonInputBrowse_clicked()
{
    std::string start = m_form->TextBoxInput->text().toStdString();
    QString chosen;
    if (inputIsFolder()) {
        if (start.empty())
            start = KvGetUserBaseDirectory();
        chosen = QFileDialog::getExistingDirectory(nullptr, QString(), QString::fromStdString(start),
                                                   QFileDialog::ShowDirsOnly);
    } else {
        if (start.empty())
            start = gController.getProject() ? openProjectPath() : KvGetUserBaseDirectory();
        chosen = QFileDialog::getOpenFileName(nullptr, QString(), QString::fromStdString(start),
                                              QString::fromStdString(KvProject::fileFilter()));
    }
    if (chosen.isEmpty())
        return;
    SetInput(chosen.toStdString());
    if (m_form->TextBoxOutput->text().isEmpty())
        SetOutput(getOutputFrom(GetInput()));
}

void ProjectOptimizeDialog::on_ButtonOutputBrowse_clicked()
{
    std::string input = GetInput();
    std::string output = GetOutput();
    if (output.empty()) {
        if (input.empty() && gController.getProject()) {
            input = openProjectPath();
            SetInput(input);
        }
        output = getOutputFrom(input);
    }
    std::string chosen;
    if (inputIsFolder()) {
        chosen = QFileDialog::getExistingDirectory(nullptr, QString(), QString::fromStdString(output),
                                                   QFileDialog::ShowDirsOnly)
                     .toStdString();
    } else {
        KvOpenFileDialogOption option;
        option.saveMode = true;
        option.initialPath = KvPath::exists(KvPath::getDirectory(output)) ? output : KvPath::getDirectory(input);
        option.defaultExtension = KvProject::defaultFileExtension();
        option.filter = KvProject::fileFilter();
        option.title = kvtools::uiText("FileDialogTitleSaveAs").toStdString();
        if (KvShowFileDialog(option) && !option.files.empty())
            chosen = option.files.front();
    }
    if (!chosen.empty())
        SetOutput(chosen);
}

void ProjectOptimizeDialog::on_ButtonInputCurrent_clicked()
{
    if (gController.getProject())
        SetInput(openProjectPath());
}

void ProjectOptimizeDialog::on_ButtonOutputAuto_clicked()
{
    if (!m_form->TextBoxInput->text().isEmpty())
        SetOutput(getOutputFrom(GetInput()));
}

void ProjectOptimizeDialog::on_TextBoxInput_textChanged(const QString& text)
{
    m_form->ButtonOutputAuto->setEnabled(!text.isEmpty());
}

void ProjectOptimizeDialog::on_LimitButton_clicked()
{
    // OK alone, so that the box always has a button to close it.
    KvShowMessageDirect_("Message_ProjectOptimizeNotice", KvMsgDlgType_Question, KvMsgDlgBtn_Ok,
                         KvMsgDlgBtn_Ok);
}

void ProjectOptimizeDialog::on_ButtonOK_clicked()
{
    const std::string input = GetInput();
    const std::string output = GetOutput();
    if (!CheckPath(input, false) || !CheckPath(output, true))
        return;
    // The optimised copy never replaces its own input nor lands among the input's files.
    const std::string inputFolder = inputIsFolder() ? input : KvPath::getDirectory(input);
    if (within(output, input) || within(output, inputFolder)) {
        KvShowMessage_(KvMessageId::ErrorFileCreateFailed, output.c_str());
        return;
    }
    const bool found = inputIsFolder() ? KvPath::exists(input) : KvFile::exists(input);
    if (!found) {
        KvShowMessage_(KvMessageId::ErrorFileNotFound, input.c_str());
        return;
    }
    if (!inputIsFolder() && !KvFile::exists(output)) {
        // Made only now, so that a refused OK leaves nothing behind.
        QFile file(QString::fromStdString(output));
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    accept();
}

void ProjectOptimizeDialog::on_ButtonCancel_clicked() { reject(); }
