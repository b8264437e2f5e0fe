#include "app/optimiser/psdimportdialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/filechooser.h"
#include "edit/optimiser/importpsd.h"
#include "foundation/files/path.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/filepathvalidator.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/stringconvert.h"
#include "gui/shell/openfiledialog.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/project/filetype.h"
#include "model/project/project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr const char* kContext = "PsdImportDialog";

QString formTr(const char* source) { return kvtools::formSourceText(kContext, source); }

std::string decomposed(const QString& text) { return KvNormalizeUnicode(text).toStdString(); }

// The first item whose data is the value, or none.
template <class Value> void selectData(QComboBox* combo, const Value& value)
{
    combo->setCurrentIndex(combo->findData(QVariant::fromValue(value)));
}

} // namespace

struct PsdImportDialog::Form {
    QGroupBox* groupBoxInput = nullptr;
    QLabel* labelInputFile = nullptr;
    KvLineEdit* textEditInputFile = nullptr;
    QPushButton* buttonOpenInputFile = nullptr;
    QGroupBox* groupBoxOutput = nullptr;
    QLabel* labelOutputFolder = nullptr;
    KvLineEdit* textEditOutputFolder = nullptr;
    QPushButton* buttonOpenOutputFolder = nullptr;
    QLabel* labelOutputFilename = nullptr;
    KvLineEdit* textEditOutputFilename = nullptr;
    QCheckBox* checkBoxCreateNewProject = nullptr;
    QCheckBox* checkBoxCreateAnimation = nullptr;
    QCheckBox* checkBoxQueryOverwriteFile = nullptr;
    QGroupBox* groupBoxCellmap = nullptr;
    QComboBox* comboBoxTextureWidth = nullptr;
    QComboBox* comboBoxTextureHeight = nullptr;
    QComboBox* comboBoxSortMode = nullptr;
    KvIntegerEdit* integerEditCellDistance = nullptr;
    KvIntegerEdit* integerEditCellMargin = nullptr;
    KvIntegerEdit* integerEditCellPadding = nullptr;
    QCheckBox* checkBoxMergeCellmap = nullptr;
    QCheckBox* checkBoxApplyPivotLayer = nullptr;
    KvIntegerEdit* integerEditCellmapBorder = nullptr;
    QGroupBox* groupBoxAnimation = nullptr;
    QCheckBox* checkBoxApplyRootLayer = nullptr;
    QCheckBox* checkBoxAddNullPart = nullptr;
    KvIntegerEdit* integerEditPriorityAddition = nullptr;
    QComboBox* comboBoxCanvasSize = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnClose = nullptr;

    static QLabel* label(QWidget* parent, const char* name, const char* text, const char* tip = nullptr)
    {
        auto* l = kvtools::makeNamed<QLabel>(parent, name);
        l->setText(formTr(text));
        if (tip)
            l->setToolTip(formTr(tip));
        return l;
    }
    static QCheckBox* check(QWidget* parent, const char* name, const char* text, const char* tip)
    {
        auto* b = kvtools::makeNamed<QCheckBox>(parent, name);
        b->setText(formTr(text));
        b->setToolTip(formTr(tip));
        return b;
    }
    static KvIntegerEdit* integer(QWidget* parent, const char* name, const char* tip)
    {
        auto* e = kvtools::makeNamed<KvIntegerEdit>(parent, name);
        e->setRange(0, 8192);
        if (tip)
            e->setToolTip(formTr(tip));
        return e;
    }
    static QPushButton* folderButton(QWidget* parent, const char* name)
    {
        auto* b = kvtools::makeNamed<QPushButton>(parent, name);
        b->setIcon(KvResourceIcon(QStringLiteral(":/ToolbarIcons/MainToolBar02")));
        b->setAutoDefault(false);
        return b;
    }

    void setupUi(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("PsdImportDialog"));
        dialog->resize(688, 543);
        dialog->setModal(true);
        dialog->setSizeGripEnabled(false);
        auto* grid = new QGridLayout(dialog);
        auto* left = new QVBoxLayout;

        groupBoxInput = kvtools::makeNamed<QGroupBox>(dialog, "groupBoxInput");
        groupBoxInput->setMinimumHeight(80);
        groupBoxInput->setTitle(formTr("InputSettings"));
        auto* inputRow = new QHBoxLayout(groupBoxInput);
        labelInputFile = label(groupBoxInput, "labelInputFile", "Input file");
        textEditInputFile = kvtools::makeNamed<KvLineEdit>(groupBoxInput, "textEditInputFile");
        buttonOpenInputFile = folderButton(groupBoxInput, "buttonOpenInputFile");
        inputRow->addWidget(labelInputFile);
        inputRow->addWidget(textEditInputFile);
        inputRow->addWidget(buttonOpenInputFile);
        left->addWidget(groupBoxInput);

        groupBoxOutput = kvtools::makeNamed<QGroupBox>(dialog, "groupBoxOutput");
        groupBoxOutput->setMinimumSize(564, 150);
        groupBoxOutput->setTitle(formTr("OutputSettings"));
        auto* output = new QGridLayout(groupBoxOutput);
        labelOutputFolder = label(groupBoxOutput, "labelOutputFolder", "Output folder");
        textEditOutputFolder = kvtools::makeNamed<KvLineEdit>(groupBoxOutput, "textEditOutputFolder");
        buttonOpenOutputFolder = folderButton(groupBoxOutput, "buttonOpenOutputFolder");
        labelOutputFilename = label(groupBoxOutput, "labelOutputFilename", "Output filename", "HintOutputFilename");
        textEditOutputFilename = kvtools::makeNamed<KvLineEdit>(groupBoxOutput, "textEditOutputFilename");
        textEditOutputFilename->setMaximumHeight(24);
        textEditOutputFilename->setToolTip(formTr("HintOutputFilename"));
        checkBoxCreateNewProject =
            check(groupBoxOutput, "checkBoxCreateNewProject", "Create new project", "HintCreateNewProject");
        checkBoxCreateAnimation =
            check(groupBoxOutput, "checkBoxCreateAnimation", "Create Setup data", "HintCreateSetupData");
        checkBoxQueryOverwriteFile = check(groupBoxOutput, "checkBoxQueryOverwriteFile",
                                           "Query overwrting file", "HintQueryOverwriteFile");
        output->addWidget(labelOutputFolder, 0, 0);
        output->addWidget(textEditOutputFolder, 0, 1, 1, 2);
        output->addWidget(buttonOpenOutputFolder, 0, 3);
        output->addWidget(labelOutputFilename, 1, 0);
        output->addWidget(textEditOutputFilename, 1, 1, 1, 3);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(checkBoxCreateNewProject);
        boxes->addWidget(checkBoxCreateAnimation);
        boxes->addWidget(checkBoxQueryOverwriteFile);
        output->addLayout(boxes, 2, 0, 1, 4);
        left->addWidget(groupBoxOutput);

        groupBoxCellmap = kvtools::makeNamed<QGroupBox>(dialog, "groupBoxCellmap");
        groupBoxCellmap->setMinimumHeight(152);
        groupBoxCellmap->setTitle(formTr("CellmapSettings"));
        auto* cells = new QGridLayout(groupBoxCellmap);
        cells->addWidget(label(groupBoxCellmap, "labelTextureSize", "Texture size", "HintTextureSize"), 0, 0);
        comboBoxTextureWidth = kvtools::makeNamed<QComboBox>(groupBoxCellmap, "comboBoxTextureWidth");
        comboBoxTextureHeight = kvtools::makeNamed<QComboBox>(groupBoxCellmap, "comboBoxTextureHeight");
        auto* size = new QHBoxLayout;
        size->addWidget(comboBoxTextureWidth);
        size->addWidget(label(groupBoxCellmap, "labelTextureSize_x", "x"));
        size->addWidget(comboBoxTextureHeight);
        cells->addLayout(size, 0, 1);
        cells->addWidget(label(groupBoxCellmap, "labelSortMode", "Sort mode", "HintSortMode"), 0, 2);
        comboBoxSortMode = kvtools::makeNamed<QComboBox>(groupBoxCellmap, "comboBoxSortMode");
        comboBoxSortMode->setToolTip(formTr("HintSortMode"));
        cells->addWidget(comboBoxSortMode, 0, 3);
        cells->addWidget(label(groupBoxCellmap, "labelCellDistance", "Cell distance", "HintCellDistance"), 1, 0);
        integerEditCellDistance = integer(groupBoxCellmap, "integerEditCellDistance", "HintCellDistance");
        cells->addWidget(integerEditCellDistance, 1, 1);
        cells->addWidget(label(groupBoxCellmap, "labelCellMargin", "Cell margin", "HintCellMargin"), 1, 2);
        integerEditCellMargin = integer(groupBoxCellmap, "integerEditCellMargin", "HintCellMargin");
        cells->addWidget(integerEditCellMargin, 1, 3);
        cells->addWidget(label(groupBoxCellmap, "labelCellPadding", "Cell padding", "HintCellPadding"), 1, 4);
        integerEditCellPadding = integer(groupBoxCellmap, "integerEditCellPadding", "HintCellPadding");
        cells->addWidget(integerEditCellPadding, 1, 5);
        checkBoxMergeCellmap = check(groupBoxCellmap, "checkBoxMergeCellmap", "Merge cellmap", "HintMergeCellmap");
        checkBoxApplyPivotLayer =
            check(groupBoxCellmap, "checkBoxApplyPivotLayer", "Apply pivot layer", "HintApplyPivotLayer");
        cells->addWidget(checkBoxMergeCellmap, 2, 0, 1, 2);
        cells->addWidget(checkBoxApplyPivotLayer, 2, 2, 1, 2);
        cells->addWidget(label(groupBoxCellmap, "labelCellmapBorder", "Cellmap border", "HintCellmapBorder"), 2, 4);
        integerEditCellmapBorder = integer(groupBoxCellmap, "integerEditCellmapBorder", nullptr);
        cells->addWidget(integerEditCellmapBorder, 2, 5);
        for (QComboBox* c : {comboBoxTextureWidth, comboBoxTextureHeight}) {
            c->setMaximumWidth(60);
            c->setToolTip(formTr("HintTextureSize"));
        }
        left->addWidget(groupBoxCellmap);

        groupBoxAnimation = kvtools::makeNamed<QGroupBox>(dialog, "groupBoxAnimation");
        groupBoxAnimation->setMinimumHeight(98);
        groupBoxAnimation->setTitle(formTr("AnimationSettings"));
        auto* anim = new QGridLayout(groupBoxAnimation);
        checkBoxApplyRootLayer =
            check(groupBoxAnimation, "checkBoxApplyRootLayer", "Apply root layer", "HintApplyRootLayer");
        checkBoxAddNullPart = check(groupBoxAnimation, "checkBoxAddNullPart", "Add null part", "HintAddNullPart");
        anim->addWidget(checkBoxApplyRootLayer, 0, 0, 1, 2);
        anim->addWidget(checkBoxAddNullPart, 0, 2, 1, 2);
        anim->addWidget(label(groupBoxAnimation, "labelPrioAddition", "Priority addition", "HintPriorityAddition"),
                        1, 0);
        integerEditPriorityAddition = integer(groupBoxAnimation, "integerEditPriorityAddition", "HintPriorityAddition");
        anim->addWidget(integerEditPriorityAddition, 1, 1);
        anim->addWidget(label(groupBoxAnimation, "labelCanvasSize", "Canvas size", "HintCanvasSize"), 1, 2);
        comboBoxCanvasSize = kvtools::makeNamed<QComboBox>(groupBoxAnimation, "comboBoxCanvasSize");
        comboBoxCanvasSize->setToolTip(formTr("HintCanvasSize"));
        anim->addWidget(comboBoxCanvasSize, 1, 3);
        left->addWidget(groupBoxAnimation);
        left->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

        auto* right = new QVBoxLayout;
        right->setObjectName(QStringLiteral("verticalLayout_R"));
        right->setContentsMargins(4, 0, 4, 0);
        btnImport = kvtools::makeNamed<QPushButton>(dialog, "btnImport");
        btnImport->setText(formTr("Import"));
        btnImport->setMaximumWidth(128);
        auto* line = kvtools::makeNamed<QFrame>(dialog, "line");
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        btnClose = kvtools::makeNamed<QPushButton>(dialog, "btnClose");
        btnClose->setText(formTr("Close"));
        btnClose->setMaximumWidth(128);
        right->addWidget(btnImport);
        right->addWidget(line);
        right->addWidget(btnClose);
        right->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

        grid->addLayout(left, 0, 0);
        grid->addLayout(right, 0, 1);
        grid->setColumnStretch(0, 1);
        dialog->setWindowTitle(formTr("PSD Import"));
    }
};

PsdImportDialog::PsdImportDialog(QWidget* parent)
    : QDialog(parent), m_form(std::make_unique<Form>()), m_option(std::make_unique<ImportPsdOption>())
{
    Form& f = *m_form;
    f.setupUi(this);
    setResult(QDialog::Rejected);
    for (QComboBox* c : {f.comboBoxTextureWidth, f.comboBoxTextureHeight}) {
        c->addItem(formTr("Auto"), 0);
        for (int size : {256, 512, 1024, 2048, 4096, 8192})
            c->addItem(QString::number(size), size);
    }
    f.comboBoxSortMode->addItem(formTr("Area Size"), QStringLiteral("rectmax"));
    f.comboBoxSortMode->addItem(formTr("Width"), QStringLiteral("wmax"));
    f.comboBoxSortMode->addItem(formTr("Height"), QStringLiteral("hmax"));
    f.comboBoxSortMode->addItem(formTr("Name"), QStringLiteral("none"));
    f.comboBoxCanvasSize->addItem(formTr("Default"), 0);
    f.comboBoxCanvasSize->addItem(formTr("From layer size"), 1);
    f.textEditInputFile->setValidator(KvGetFilePathValidator(true));
    f.textEditOutputFolder->setValidator(KvGetFilePathValidator(true));
    f.textEditOutputFilename->setValidator(KvGetFilePathValidator(false));

    connect(f.textEditInputFile, &QLineEdit::textChanged, this, [&f](const QString& text) {
        f.textEditOutputFilename->setText(
            QString::fromStdString(KvPath::getFilenameOnly(text.toStdString())));
    });
    connect(f.checkBoxCreateNewProject, &QCheckBox::stateChanged, this,
            [this](int state) { setOutputFolderEnabled(state == Qt::Checked); });
    connect(f.checkBoxCreateAnimation, &QCheckBox::stateChanged, this,
            [&f](int state) { f.groupBoxAnimation->setEnabled(state == Qt::Checked); });
    connect(f.buttonOpenInputFile, &QPushButton::clicked, this, &PsdImportDialog::on_buttonOpenInputFileClicked);
    connect(f.buttonOpenOutputFolder, &QPushButton::clicked, this,
            &PsdImportDialog::on_buttonOpenOutputFolderClicked);
    connect(f.btnImport, &QPushButton::clicked, this, &PsdImportDialog::on_btnImportClicked);
    connect(f.btnClose, &QPushButton::clicked, this, &PsdImportDialog::on_btnCloseClicked);
}

PsdImportDialog::~PsdImportDialog() = default;

void PsdImportDialog::setOption(const ImportPsdOption& option)
{
    Form& f = *m_form;
    *m_option = option;
    const ImportPsdOption& o = *m_option;
    f.textEditInputFile->setText(QString::fromStdString(o.inputPath));
    f.textEditInputFile->end(false);
    f.textEditOutputFolder->setText(QString::fromStdString(o.outputpath));
    f.textEditOutputFilename->setText(QString::fromStdString(o.outputname));
    f.checkBoxCreateNewProject->setChecked(o.out_kvpj);
    f.checkBoxCreateAnimation->setChecked(o.out_kvae);
    f.checkBoxQueryOverwriteFile->setChecked(o.queryOverwriteFile);
    setOutputFolderEnabled(o.out_kvpj);
    selectData(f.comboBoxTextureWidth, o.texture_width);
    selectData(f.comboBoxTextureHeight, o.texture_height);
    selectData(f.comboBoxSortMode, QString::fromStdString(o.sortmode));
    selectData(f.comboBoxCanvasSize, o.canvas_size);
    f.integerEditCellDistance->setValue(o.pack_padding);
    f.integerEditCellMargin->setValue(o.pading_shape);
    f.checkBoxMergeCellmap->setChecked(o.use_oldpivot);
    f.checkBoxApplyPivotLayer->setChecked(o.use_layer_pivot);
    f.integerEditCellmapBorder->setValue(o.padding_border);
    f.checkBoxApplyRootLayer->setChecked(o.use_layer_root);
    f.checkBoxAddNullPart->setChecked(o.add_null);
    f.integerEditPriorityAddition->setValue(o.add_priority);
    f.groupBoxAnimation->setEnabled(o.out_kvae);
}

ImportPsdOption PsdImportDialog::getOption()
{
    applyUiToOptions();
    return *m_option;
}

void PsdImportDialog::applyUiToOptions()
{
    Form& f = *m_form;
    ImportPsdOption& o = *m_option;
    o.inputPath = decomposed(f.textEditInputFile->text());
    o.outputpath = decomposed(f.textEditOutputFolder->text());
    o.outputname = decomposed(f.textEditOutputFilename->text());
    o.out_kvpj = f.checkBoxCreateNewProject->isChecked();
    o.out_kvae = f.checkBoxCreateAnimation->isChecked();
    o.queryOverwriteFile = f.checkBoxQueryOverwriteFile->isChecked();
    o.overwrite = o.out_kvpj || o.out_kvae;
    // No selection gives 0 and an empty text.
    o.texture_width = f.comboBoxTextureWidth->currentData().toInt();
    o.texture_height = f.comboBoxTextureHeight->currentData().toInt();
    o.canvas_size = f.comboBoxCanvasSize->currentData().toInt();
    o.sortmode = f.comboBoxSortMode->currentData().toString().toStdString();
    o.pack_padding = f.integerEditCellDistance->value();
    o.pading_shape = f.integerEditCellMargin->value();
    o.use_oldpivot = f.checkBoxMergeCellmap->isChecked();
    o.use_layer_pivot = f.checkBoxApplyPivotLayer->isChecked();
    o.padding_border = f.integerEditCellmapBorder->value();
    o.use_layer_root = f.checkBoxApplyRootLayer->isChecked();
    o.add_null = f.checkBoxAddNullPart->isChecked();
    o.add_priority = f.integerEditPriorityAddition->value();
}

void PsdImportDialog::setCreateNewProjectOptionEnabled(bool enabled)
{
    m_form->checkBoxCreateNewProject->setEnabled(enabled);
}

void PsdImportDialog::setOutputFolderEnabled(bool enabled)
{
    m_form->labelOutputFolder->setEnabled(enabled);
    m_form->textEditOutputFolder->setEnabled(enabled);
    m_form->buttonOpenOutputFolder->setEnabled(enabled);
}

void PsdImportDialog::on_buttonOpenInputFileClicked(bool)
{
    KvOpenFileDialogOption ask;
    ask.initialPath = m_option->inputPath;
    ask.defaultExtension = "psd";
    for (const std::string& filter : ImportPsd::fileFilters())
        ask.filters.push_back(filter);
    if (!KvOpenFileDialog(ask) || ask.path.empty())
        return;
    m_form->textEditInputFile->setText(QString::fromStdString(ask.path));
    m_form->textEditInputFile->end(false);
}

void PsdImportDialog::on_buttonOpenOutputFolderClicked(bool)
{
    std::string start = m_form->textEditOutputFolder->text().toStdString();
    std::string chosen;
    if (KvBrowseFolderDialog(this, KvGUIStringArgs("ProjectOptionPage3FolderDlg"), &start, &chosen))
        m_form->textEditOutputFolder->setText(QString::fromStdString(chosen));
}

void PsdImportDialog::on_btnImportClicked(bool)
{
    applyUiToOptions();
    ImportPsdOption& o = *m_option;
    KvProject* project = gController.getProject();
    const std::string cellMap = "." + std::string(gKvFileExtEditCell);
    std::string lengthPath = o.outputpath;
    if (project)
        lengthPath = KvPath::combine(lengthPath, project->getBaseDir(KvBaseDirType::CellMap));
    lengthPath = KvPath::combine(lengthPath, o.outputname + cellMap);
    if (static_cast<int>(lengthPath.size()) >= KvGetMaxPathLength()) {
        KvShowMessageDirect_("ErrorFilePathTooLong", KvMsgDlgType_Error, KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok,
                             lengthPath.c_str(), KvGetMaxPathLength());
        return;
    }
    if (o.queryOverwriteFile) {
        KvProject* merge = o.out_kvpj ? nullptr : project;
        // The place the converter writes a kind to: below the project's folder of that kind
        // when merging.
        const auto target = [&](KvBaseDirType type, const char* extension) {
            std::string path = o.outputpath;
            if (merge)
                path = KvPath::combine(path, merge->getBaseDir(type));
            return KvPath::combine(path, o.outputname + "." + extension);
        };
        const auto refused = [](const std::string& path) {
            return QFile::exists(QString::fromStdString(path)) &&
                   KvShowMessage_(KvMessageId::QueryOverwriteFile, path.c_str()) == KvQueryResult_No;
        };
        // "overwrite" replaces the project file too: it is asked about like the cell map.
        if (o.out_kvpj && refused(KvPath::combine(o.outputpath, o.outputname + "." + gKvFileExtProject))) {
            setResult(QDialog::Rejected);
            return;
        }
        if (!o.use_oldpivot && refused(target(KvBaseDirType::CellMap, gKvFileExtEditCell))) {
            setResult(QDialog::Rejected);
            return;
        }
        if (o.out_kvae) {
            o.overwrite_kvae = true;
            if (refused(target(KvBaseDirType::Anime, gKvFileExtEditAnime)))
                o.overwrite_kvae = false;
        }
    }
    done(QDialog::Accepted);
}

void PsdImportDialog::on_btnCloseClicked(bool) { done(QDialog::Rejected); }

void PsdImportDialog::showEvent(QShowEvent* event)
{
    resize(1, 1);
    QDialog::showEvent(event);
    const QSize smallest = size().expandedTo(minimumSizeHint());
    resize(smallest);
    setMinimumSize(smallest);
    setMaximumSize(smallest);
}
