#include "views/meshedit/mesheditordialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/files/path.h"
#include "foundation/interp/interpolation.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/trackpadwheel.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupmenu.h"
#include "model/anim/animation.h"
#include "model/anim/partanime.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/image/imagetexture.h"
#include "model/message/messagedisplay.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "playback/animecontroller.h"
#include "playback/opengl/opengltexture.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

bool checked(const char* command)
{
    return gCommandController.getCommand(QString::fromLatin1(command))->isChecked();
}

QColor argb(unsigned value) { return QColor::fromRgba(value); }

void toggle(std::vector<int> const& list, int index, MeshEditorModel& model, bool outer)
{
    if (index < 0)
        return;
    const bool present = std::find(list.begin(), list.end(), index) != list.end();
    if (outer)
        present ? model.cancelPolylineSelect(index) : model.addPolylineSelect(index);
    else
        present ? model.cancelInnerPointSelect(index) : model.addInnerPointSelect(index);
}

KvVector2 truncated(const KvVector2& p) { return KvVector2(std::trunc(p.x), std::trunc(p.y)); }

QLabel* label(QWidget* parent, const char* name, const char* textId)
{
    auto* l = new QLabel(ui(textId), parent);
    l->setObjectName(name);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* textId)
{
    auto* b = new QPushButton(ui(textId), parent);
    b->setObjectName(name);
    return b;
}

KvIntegerEdit* integerBox(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* e = new KvIntegerEdit(parent);
    e->setObjectName(name);
    e->setRange(min, max);
    e->setValue(value);
    return e;
}

QGroupBox* group(QWidget* parent, const char* name, const char* textId, int width = 0)
{
    auto* g = new QGroupBox(ui(textId), parent);
    g->setObjectName(name);
    if (width)
        g->setFixedWidth(width);
    return g;
}

} // namespace

// ---- the event filter of "Image1"

bool MeshEditorDialog::ImageEventHandler::eventFilter(QObject* watched, QEvent* event)
{
    MeshEditorDialog* d = m_dialog;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Image1MouseDown(watched, e->button(), e->modifiers(), float(e->position().x()),
                           float(e->position().y()));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Image1MouseUp(watched, e->button(), e->modifiers(), float(e->position().x()),
                         float(e->position().y()));
        return false;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        d->Image1MouseMove(watched, e->modifiers(), float(e->position().x()),
                           float(e->position().y()));
        return false;
    }
    case QEvent::HoverMove: {
        auto* e = static_cast<QHoverEvent*>(event);
        d->Image1MouseMove(watched, e->modifiers(), float(e->position().x()),
                           float(e->position().y()));
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* e = static_cast<QKeyEvent*>(event);
        // X11 repeats a held key as release and press pairs: only the real ones count.
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat())
            d->m_spaceHeld = event->type() == QEvent::KeyPress;
        return false;
    }
    case QEvent::Paint: {
        if (d->m_paintGuard)
            return true;
        d->m_paintGuard = true;
        auto* w = static_cast<QWidget*>(watched);
        QPainter painter(w);
        d->Image1Paint(watched, &painter, QRectF(w->rect()));
        event->accept();
        d->m_paintGuard = false;
        return true;
    }
    case QEvent::Resize:
        if (d->m_editPanel)
            d->m_editPanel->adjustPosition();
        if (d->m_viewPanel)
            d->m_viewPanel->adjustPosition();
        return false;
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        int delta = 0;
        if (qtliblayer::adjustWheelDeltaForTrackpad(e, &delta, 2, -1)) {
            e->ignore();
            return true;
        }
        bool handled = false;
        d->Image1MouseWheel(watched, e->modifiers(), delta, handled);
        return false;
    }
    case QEvent::HoverLeave:
        d->m_hoveredEdge = -1;
        d->m_image->update();
        return false;
    default:
        return false;
    }
}

// ---- construction

MeshEditorDialog::MeshEditorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName("MeshEditorDialog");
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    setSizeGripEnabled(true);
    resize(960, 640);
    buildForm_();
    m_imageFilter = std::make_unique<ImageEventHandler>(this);
    m_image->installEventFilter(m_imageFilter.get());
    m_model.setView(this);

    m_editPanel = new KvFloatingToolWidget(m_image);
    m_editPanel->setCaption(ui("Edit"));
    m_editPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_00")), "MeshEditorUndo", "Undo", "", false);
    m_editPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_01")), "MeshEditorRedo", "Redo", "", false);
    m_viewPanel = new KvFloatingToolWidget(m_image);
    m_viewPanel->setCaption(ui("View"));
    m_viewPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_02")), "MeshEditorAuto", "MeshEditorAuto",
                           "MeshEditor", true);
    m_viewPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_03")), "MeshEditorManual",
                           "MeshEditorManual", "MeshEditor", true);
    m_viewPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_04")), "MeshEditorSelect",
                           "MeshEditorSelect", "MeshEditor", true);
    m_viewPanel->addSeparator();
    m_viewPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_05")), "MeshEditorFit", "MeshEditorFit",
                           "MeshEditor", false);
    m_viewPanel->addButton(KvResourceIcon(QStringLiteral(":/MeshEditor/ToolBar32_06")), "MeshEditorBGColor",
                           "MeshEditorBGColor", "MeshEditor", false);
    connect(m_editPanel, &KvFloatingToolWidget::expanded, this,
            &MeshEditorDialog::onExpandedToolWidget);
    connect(m_viewPanel, &KvFloatingToolWidget::expanded, this,
            &MeshEditorDialog::onExpandedToolWidget);
    m_editPanel->setExpandTarget(findChild<QHBoxLayout*>("ToolWidgetEditLayout"));
    m_viewPanel->setExpandTarget(findChild<QHBoxLayout*>("ToolWidgetViewLayout"));
    m_editPanel->setExpand(true);
    m_viewPanel->setExpand(true);

    MeshEditor = this;
    m_closed = true;
    m_vertexCountPrefix = ui("MeshEditorVartexCountText");
    m_innerCountPrefix = ui("MeshEditorInnerPointCountText");
    QMetaObject::connectSlotsByName(this);
}

MeshEditorDialog::~MeshEditorDialog()
{
    m_model.setView(nullptr);
    if (MeshEditor == this)
        MeshEditor = nullptr;
    if (m_image)
        m_image->removeEventFilter(m_imageFilter.get());
}

void MeshEditorDialog::buildForm_()
{
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");

    auto* panel3 = new QWidget(this);
    panel3->setObjectName("Panel3");
    auto* top = new QHBoxLayout(panel3);
    top->setObjectName("horizontalLayout_2");
    top->addWidget(label(panel3, "TextCellPivotCellName", "CellPivotCellName"));
    m_cellNameEdit = new KvLineEdit(panel3);
    m_cellNameEdit->setObjectName("CellNameEdit");
    m_cellNameEdit->setMinimumWidth(192);
    m_cellNameEdit->setMaxLength(128);
    top->addWidget(m_cellNameEdit);
    m_toolBarLayout = new QWidget(panel3);
    m_toolBarLayout->setObjectName("ToolBarLayout");
    auto* docks = new QHBoxLayout(m_toolBarLayout);
    docks->setObjectName("horizontalLayout");
    docks->setContentsMargins(0, 0, 0, 0);
    auto* editDock = new QHBoxLayout;
    editDock->setObjectName("ToolWidgetEditLayout");
    auto* viewDock = new QHBoxLayout;
    viewDock->setObjectName("ToolWidgetViewLayout");
    docks->addLayout(editDock);
    docks->addLayout(viewDock);
    top->addWidget(m_toolBarLayout);
    top->addWidget(label(panel3, "TextMeshType", "MeshEditorTextMeshType"));
    m_meshType = new QComboBox(panel3);
    m_meshType->setObjectName("PopupBoxMeshType");
    // Never narrower than its longest entry: the row gives way elsewhere.
    m_meshType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    {
        const QSignalBlocker block(m_meshType);
        m_meshType->addItem(ui("MeshEditorFreeMesh"));
        m_meshType->addItem(ui("MeshEditorGridMesh"));
    }
    top->addWidget(m_meshType);
    top->addStretch();
    grid->addWidget(panel3, 0, 0, 1, 2);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* left = new QVBoxLayout(panel1);
    left->setObjectName("verticalLayout_7");
    left->setContentsMargins(0, 0, 0, 0);
    m_image = new QWidget(panel1);
    m_image->setObjectName("Image1");
    m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_image->setFocusPolicy(Qt::StrongFocus);
    m_image->setContextMenuPolicy(Qt::CustomContextMenu);
    m_image->setAttribute(Qt::WA_Hover, true);
    left->addWidget(m_image, 1);
    auto* state = new QHBoxLayout;
    state->setObjectName("PanelState");
    auto line = [panel1](const char* name) {
        auto* f = new QFrame(panel1);
        f->setObjectName(name);
        f->setFrameShape(QFrame::VLine);
        return f;
    };
    m_vertexCount = new QLabel(panel1);
    m_vertexCount->setObjectName("VartexCountText");
    m_innerCount = new QLabel(panel1);
    m_innerCount->setObjectName("InnerPointCountText");
    m_zoomRate = new QLabel(panel1);
    m_zoomRate->setObjectName("ZoomRateText");
    state->addWidget(m_vertexCount);
    state->addWidget(line("line"));
    state->addWidget(m_innerCount);
    state->addWidget(line("line_2"));
    state->addWidget(m_zoomRate);
    state->addWidget(line("line_3"));
    state->addStretch();
    left->addLayout(state);
    grid->addWidget(panel1, 1, 0);

    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    auto* right = new QVBoxLayout(panel2);
    right->setObjectName("verticalLayout");

    m_expandAuto = group(panel2, "ExpandAutoMesh", "MeshEditorExpanderAutoMesh", 320);
    auto* autoLayout = new QVBoxLayout(m_expandAuto);
    m_trackBarMargin = new KvCompositeSlider(m_expandAuto);
    m_trackBarMargin->setObjectName("TrackBarMargin");
    m_trackBarMargin->setCaption(ui("MeshEditorTextCoarse"));
    m_trackBarMargin->setMin(1);
    m_trackBarMargin->setMax(9);
    m_trackBarMargin->setStep(1);
    m_trackBarMargin->setValue(5);
    m_noInner = new QCheckBox(ui("MeshEditorCheckBoxNoInnerPoint"), m_expandAuto);
    m_noInner->setObjectName("checkBoxNoInnerPoint");
    autoLayout->addWidget(m_trackBarMargin);
    autoLayout->addWidget(m_noInner);
    autoLayout->addWidget(button(m_expandAuto, "ButtonAutoMeshApply", "ButtonApply"));
    right->addWidget(m_expandAuto);

    m_expandManual = group(panel2, "ExpandManual", "MeshEditorExpanderManual", 320);
    auto* manualLayout = new QVBoxLayout(m_expandManual);
    auto* vertexType = group(m_expandManual, "GroupBoxVertexType", "MeshEditorGroupBoxVertexType");
    auto* vtLayout = new QHBoxLayout(vertexType);
    m_outerpoint = new QRadioButton(ui("MeshEditorPointTypeVertex"), vertexType);
    m_outerpoint->setObjectName("RadioButtonOuterpoint");
    m_innerpoint = new QRadioButton(ui("MeshEditorPointTypeInnerPoint"), vertexType);
    m_innerpoint->setObjectName("RadioButtonInnerpoint");
    vtLayout->addWidget(m_outerpoint);
    vtLayout->addWidget(m_innerpoint);
    manualLayout->addWidget(vertexType);
    m_createMethod = group(m_expandManual, "GroupBoxCreateMethod", "MeshEditorGroupBoxCreateMethod");
    auto* cmLayout = new QHBoxLayout(m_createMethod);
    m_insert = new QRadioButton(ui("MeshEditorRadioButtonInsert"), m_createMethod);
    m_insert->setObjectName("RadioButtonInsert");
    m_pushback = new QRadioButton(ui("MeshEditorRadioButtonPushback"), m_createMethod);
    m_pushback->setObjectName("RadioButtonPushback");
    cmLayout->addWidget(m_insert);
    cmLayout->addWidget(m_pushback);
    manualLayout->addWidget(m_createMethod);
    auto* form = new QFormLayout;
    form->setObjectName("formLayout");
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The manual group has a fixed width: the repeat row's slider and count need the room.
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    auto* repeat = new QHBoxLayout;
    m_dragCreateCount = new KvCompositeSlider(m_expandManual);
    m_dragCreateCount->setObjectName("NumberBoxDragCreateVertexCount");
    m_dragCreateCount->setMin(1);
    m_dragCreateCount->setMax(100);
    m_dragCreateCount->setValue(30);
    m_dragCreateCount->layout()->setContentsMargins(0, 0, 0, 0);
    repeat->addWidget(m_dragCreateCount);
    repeat->addWidget(label(m_expandManual, "TextDragCreateVertexCount",
                            "MeshEditorTextDragCreateVertexCount"));
    form->addRow(label(m_expandManual, "TextRepeatRate", "MeshEditorTextRepeatRate"), repeat);
    m_textVertexDensity = label(m_expandManual, "TextVertexDensity", "MeshEditorTextVertexDensity");
    // The density row is a widget of its own so that it can be disabled as one.
    m_layoutDensity = new QWidget(m_expandManual);
    m_layoutDensity->setObjectName("LayoutDensity");
    auto* density = new QHBoxLayout(m_layoutDensity);
    density->setContentsMargins(0, 0, 0, 0);
    density->addStretch();
    density->addWidget(button(m_layoutDensity, "ButtonVertexDensityUP", "MeshEditorButtonVertexDensityUP"));
    density->addWidget(
        button(m_layoutDensity, "ButtonVertexDensityDOWN", "MeshEditorButtonVertexDensityDOWN"));
    form->addRow(m_textVertexDensity, m_layoutDensity);
    manualLayout->addLayout(form);
    right->addWidget(m_expandManual);

    m_expanderEdit = group(panel2, "ExpanderEdit", "MeshEditorExpanderTools", 320);
    auto* tools = new QVBoxLayout(m_expanderEdit);
    auto* align = new QHBoxLayout;
    align->addWidget(label(m_expanderEdit, "TextAlign", "MeshEditorTextAlign"));
    align->addStretch();
    align->addWidget(button(m_expanderEdit, "ButtonXAlign", "MeshEditorButtonXAlign"));
    align->addWidget(button(m_expanderEdit, "ButtonYAlign", "MeshEditorButtonYAlign"));
    tools->addLayout(align);
    auto* scale = group(m_expanderEdit, "GroupBoxScale", "MeshEditorGroupBoxScale");
    auto* scaleLayout = new QHBoxLayout(scale);
    auto* text4 = new QLabel("X", scale);
    text4->setObjectName("Text4");
    auto* text3 = new QLabel("Y", scale);
    text3->setObjectName("Text3");
    m_scaleX = integerBox(scale, "NumberBoxScaleX", 1, 1000, 100);
    m_scaleY = integerBox(scale, "NumberBoxScaleY", 1, 1000, 100);
    scaleLayout->addWidget(text4);
    scaleLayout->addWidget(m_scaleX);
    scaleLayout->addWidget(text3);
    scaleLayout->addWidget(m_scaleY);
    scaleLayout->addStretch();
    scaleLayout->addWidget(button(scale, "ButtonScale", "ButtonApply"));
    tools->addWidget(scale);
    auto* rotation = new QHBoxLayout;
    rotation->addWidget(label(m_expanderEdit, "TextRotation", "MeshEditorTextRotation"));
    m_rotation = integerBox(m_expanderEdit, "NumberBoxRotation", -1000, 1000, 0);
    rotation->addWidget(m_rotation);
    rotation->addStretch();
    rotation->addWidget(button(m_expanderEdit, "ButtonRotation", "ButtonApply"));
    tools->addLayout(rotation);
    right->addWidget(m_expanderEdit);

    m_expanderGrid = group(panel2, "ExpanderGrid", "MeshEditorExpanderGrid", 320);
    auto* gridLayout = new QVBoxLayout(m_expanderGrid);
    auto* split = group(m_expanderGrid, "GroupBoxBoxSplit", "MeshEditorGroupBoxGrid");
    auto* splitLayout = new QHBoxLayout(split);
    auto* text2 = new QLabel("X", split);
    text2->setObjectName("Text2");
    auto* text1 = new QLabel("Y", split);
    text1->setObjectName("Text1");
    m_splitX = integerBox(split, "NumberBoxBoxSplitX", 1, 100, 5);
    m_splitY = integerBox(split, "NumberBoxBoxSplitY", 1, 100, 5);
    splitLayout->addWidget(text2);
    splitLayout->addWidget(m_splitX);
    splitLayout->addWidget(text1);
    splitLayout->addWidget(m_splitY);
    splitLayout->addStretch();
    splitLayout->addWidget(button(split, "ButtonBoxSplit", "ButtonApply"));
    gridLayout->addWidget(split);
    right->addWidget(m_expanderGrid);
    m_expanderGrid->hide();
    right->addStretch();
    grid->addWidget(panel2, 1, 1);

    m_trackBarMargin->setEventHandler(this);
}

// ---- opening

void MeshEditorDialog::Open(KvCell* cell)
{
    m_width = std::max(m_width, 200);
    m_height = std::max(m_height, 200);
    setGeometry(m_x, m_y, m_width, m_height);
    m_cell = cell;
    m_model.setCell(cell);
    if (!cell)
        return;

    QImage* texture = cell->getSrcMapImageBitmapComponent();
    m_textureImage = texture ? texture->copy() : QImage();
    KvImage* image = cell->getSrcMapImage();
    int texWidth = KvGL_convPow2(m_textureImage.width());
    int texHeight = KvGL_convPow2(m_textureImage.height());
    if (image)
        if (const auto* t = dynamic_cast<const KvOpenGLTexture*>(image->getTexture())) {
            texWidth = t->getTexWidth();
            texHeight = t->getTexHeight();
        }
    QRect cut(cell->pos.x, cell->pos.y, cell->size.x, cell->size.y);
    const KvVector2& first = cell->uvs.front();
    const KvVector2& last = cell->uvs.back();
    if (last.x > first.x && last.y > first.y)
        cut = QRect(QPoint(int(first.x * texWidth), int(first.y * texHeight)),
                    QPoint(int(last.x * texWidth) - 1, int(last.y * texHeight) - 1));
    m_cellImage = m_textureImage.isNull() ? QImage() : m_textureImage.copy(cut);
    m_scratchImage = QImage(cell->size.x + 32, cell->size.y + 32, QImage::Format_RGBA8888);
    m_image->resize(m_scratchImage.size());
    m_imageOpacity = 1.0f;

    KvTriBuilder& builder = m_model.builder();
    m_model.builder().clear();
    m_model.previewBuilder().clear();
    std::vector<int> innerSelection;
    if (cell->ismesh) {
        builder.CopyFromCell(cell, m_model.autoMesh(), innerSelection, m_model.errorCode());
        builder.make(cell, m_model.autoMesh(), m_model.errorCode(), false);
        snapshot_(&m_initial);
        m_initial.divtype = int(cell->divtype);
        m_initial.divw = cell->divw;
        m_initial.divh = cell->divh;
    } else {
        m_initial.clear();
        builder.clear();
        builder.divtype = KvMeshDivType::unknown;
    }

    if (image)
        m_model.autoMesh().setImage(*image, cell->pos.x, cell->pos.y, cell->size.x, cell->size.y);
    const double m = std::min(cell->size.x, cell->size.y);
    auto& generator = m_model.autoMesh().generator();
    const double space = m / 5;
    generator.setSpace(space);
    generator.setMargin(5);
    generator.setEpsilon(1);
    generator.setArea(space * space * 0.5);

    m_opening = true;
    m_trackBarMargin->setValue(5);
    m_noInner->setChecked(false);
    m_cellHadNoMesh = !cell->ismesh;
    if (cell->ismesh && cell->divtype == KvMeshDivType::boxdiv) {
        funcManual();
        {
            const QSignalBlocker block(m_meshType);
            m_meshType->setCurrentIndex(1);
        }
        PopupBoxMeshTypeChange(nullptr);
        m_opening = false;
    } else if (cell->ismesh && cell->divtype == KvMeshDivType::polyline) {
        {
            const QSignalBlocker block(m_meshType);
            m_meshType->setCurrentIndex(0);
        }
        PopupBoxMeshTypeChange(nullptr);
        funcManual();
        m_opening = false;
    } else if (cell->ismesh) {
        m_opening = false;
    } else {
        {
            const QSignalBlocker block(m_meshType);
            m_meshType->setCurrentIndex(0);
        }
        PopupBoxMeshTypeChange(nullptr);
        funcAuto();
        m_opening = false;
        autoMeshValueChanged(5, false);
    }
    m_outerpoint->setChecked(true);
    m_model.setCreationKind(0);
    m_createMethod->setEnabled(true);
    m_insert->setChecked(true);
    m_image->update();
    setWindowTitle(ui("MeshEditorForm_Name"));

    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new MeshEditorDialogState(this));
    states->restoreFromJson("default.json", this);

    m_fitPending = true;
    exec();
    states->saveToJson("default.json", -1);
}

void MeshEditorDialog::snapshot_(MESHUNDODATA* s) const
{
    const KvTriBuilder& b = const_cast<MeshEditorModel&>(m_model).builder();
    s->clear();
    s->divtype = int(b.divtype);
    s->divw = b.divw;
    s->divh = b.divh;
    // Exact coordinates: a drag or rotation by less than a pixel is still a change to ask about.
    s->outerPoints = b.outerPoints;
    s->innerPoints = b.innerPoints;
}

// ---- state of the controls

MeshEditModes MeshEditorDialog::modes_() const
{
    MeshEditModes m;
    m.gridMesh = isGridType();
    m.autoMode = isAutomatic();
    m.insertMethod = m_insert->isChecked();
    return m;
}

bool MeshEditorDialog::isAutomatic() const { return checked("MeshEditorAuto"); }

bool MeshEditorDialog::isGridType() const { return m_meshType->currentIndex() == 1; }

bool MeshEditorDialog::canEditTools_() const
{
    return !isGridType() && const_cast<MeshEditorModel&>(m_model).builder().divtype !=
                                KvMeshDivType::boxdiv &&
           !isAutomatic();
}

void MeshEditorDialog::clearInteraction_()
{
    m_dragCreate = false;
    m_panning = m_moving = m_band = m_deselectOnRelease = false;
}

void MeshEditorDialog::updateToolBar()
{
    if (m_closed)
        return;
    const bool free = !isGridType();
    KvGUI::SetCommandEnabled("MeshEditorAuto", free);
    KvGUI::SetCommandEnabled("MeshEditorManual", free);
    KvGUI::SetCommandEnabled("MeshEditorSelect", free);
    KvGUI::SetCommandEnabled("MeshEditorUndo", m_model.canUndo());
    KvGUI::SetCommandEnabled("MeshEditorRedo", m_model.canRedo());
}

void MeshEditorDialog::updateExpander()
{
    if (m_closed)
        return;
    const bool automatic = isAutomatic();
    const bool free = !isGridType();
    const size_t selected = m_model.selectedOuter().size() + m_model.selectedInner().size();
    m_expandAuto->setEnabled(automatic);
    m_expandManual->setEnabled(!automatic && free);
    m_expanderEdit->setEnabled(selected > 1 && canEditTools_());
}

void MeshEditorDialog::updateContextMenu()
{
    if (m_closed)
        return;
    const bool automatic = isAutomatic();
    const size_t selected = m_model.selectedOuter().size() + m_model.selectedInner().size();
    const bool notGridDivision = m_model.builder().divtype != KvMeshDivType::boxdiv;
    KvGUI::SetCommandEnabled("MeshEditorDelete", !automatic);
    KvGUI::SetCommandEnabled("MeshEditorXAlign", selected > 1 && canEditTools_());
    KvGUI::SetCommandEnabled("MeshEditorYAlign", selected > 1 && canEditTools_());
    const bool selectable = !automatic && notGridDivision;
    KvGUI::SetCommandEnabled("MeshEditorSelectAll", selectable);
    KvGUI::SetCommandEnabled("MeshEditorSelectAllOP", selectable);
    KvGUI::SetCommandEnabled("MeshEditorSelectAllIP", selectable);
    m_layoutDensity->setEnabled(selectable);
    m_textVertexDensity->setEnabled(selectable);
}

void MeshEditorDialog::updateControl()
{
    if (m_closed)
        return;
    updateToolBar();
    updateExpander();
    updateContextMenu();
}

// ---- commands

bool MeshEditorDialog::callOperation(const std::string& op)
{
    using Fn = void (MeshEditorDialog::*)();
    static const std::pair<const char*, Fn> kOps[] = {
        {"funcUndo", &MeshEditorDialog::funcUndo},
        {"funcRedo", &MeshEditorDialog::funcRedo},
        {"funcAuto", &MeshEditorDialog::funcAuto},
        {"funcManual", &MeshEditorDialog::funcManual},
        {"funcSelect", &MeshEditorDialog::funcSelect},
        {"funcFit", &MeshEditorDialog::funcFit},
        {"funcBGColor", &MeshEditorDialog::funcBGColor},
        {"funcFreeMesh", &MeshEditorDialog::funcFreeMesh},
        {"funcGridMesh", &MeshEditorDialog::funcGridMesh},
        {"funcVertexInsert", &MeshEditorDialog::funcVertexInsert},
        {"funcVertexPushback", &MeshEditorDialog::funcVertexPushback},
        {"funcOuterPointCreate", &MeshEditorDialog::funcOuterPointCreate},
        {"funcInnerPointCreate", &MeshEditorDialog::funcInnerPointCreate},
        {"funcSelectAll", &MeshEditorDialog::funcSelectAll},
        {"funcSelectAllOuterPoints", &MeshEditorDialog::funcSelectAllOuterPoints},
        {"funcSelectAllInnerPoints", &MeshEditorDialog::funcSelectAllInnerPoints},
        {"funcSelectClear", &MeshEditorDialog::funcSelectClear},
        {"funcXAlign", &MeshEditorDialog::funcXAlign},
        {"funcYAlign", &MeshEditorDialog::funcYAlign},
        {"funcRotation", &MeshEditorDialog::funcRotation},
        {"funcScale", &MeshEditorDialog::funcScale},
        {"funcVertexDensityUP", &MeshEditorDialog::funcVertexDensityUP},
        {"funcVertexDensityDOWN", &MeshEditorDialog::funcVertexDensityDOWN},
        {"funcDelete", &MeshEditorDialog::funcDelete},
    };
    for (const auto& [name, fn] : kOps)
        if (op == name) {
            (this->*fn)();
            return true;
        }
    return false;
}

void MeshEditorDialog::funcUndo() { m_model.ButtonUndoClick(modes_()); }

void MeshEditorDialog::funcRedo() { m_model.ButtonRedoClick(modes_()); }

void MeshEditorDialog::funcAuto()
{
    if (isGridType())
        return;
    KvGUI::SetCommandChecked("MeshEditorAuto", true);
    KvGUI::SetCommandChecked("MeshEditorManual", false);
    KvGUI::SetCommandChecked("MeshEditorSelect", false);
    autoMeshValueChanged(int(m_trackBarMargin->getValue()), m_noInner->isChecked());
    refresh();
}

void MeshEditorDialog::funcManual()
{
    if (isGridType())
        return;
    KvGUI::SetCommandChecked("MeshEditorAuto", false);
    KvGUI::SetCommandChecked("MeshEditorManual", true);
    KvGUI::SetCommandChecked("MeshEditorSelect", false);
    refresh();
}

void MeshEditorDialog::funcSelect()
{
    if (isGridType())
        return;
    KvGUI::SetCommandChecked("MeshEditorAuto", false);
    KvGUI::SetCommandChecked("MeshEditorManual", false);
    KvGUI::SetCommandChecked("MeshEditorSelect", true);
    refresh();
}

void MeshEditorDialog::funcFreeMesh()
{
    const QSignalBlocker block(m_meshType);
    m_meshType->setCurrentIndex(0);
    PopupBoxMeshTypeChange(nullptr);
}

void MeshEditorDialog::funcGridMesh()
{
    const QSignalBlocker block(m_meshType);
    m_meshType->setCurrentIndex(1);
    PopupBoxMeshTypeChange(nullptr);
}

void MeshEditorDialog::funcVertexInsert()
{
    if (isGridType() || m_innerpoint->isChecked() || isAutomatic())
        return;
    m_insert->setChecked(true);
    m_image->update();
}

void MeshEditorDialog::funcVertexPushback()
{
    if (isGridType() || m_innerpoint->isChecked() || isAutomatic())
        return;
    m_pushback->setChecked(true);
    m_image->update();
}

void MeshEditorDialog::funcOuterPointCreate()
{
    if (isGridType() || isAutomatic())
        return;
    m_model.setCreationKind(0);
    m_createMethod->setEnabled(true);
    m_outerpoint->setChecked(true);
    updateControl();
}

void MeshEditorDialog::funcInnerPointCreate()
{
    if (isGridType() || isAutomatic())
        return;
    m_model.setCreationKind(1);
    m_createMethod->setEnabled(false);
    m_innerpoint->setChecked(true);
    updateControl();
}

void MeshEditorDialog::funcSelectAll()
{
    m_image->setFocus();
    if (m_model.builder().divtype == KvMeshDivType::boxdiv || isAutomatic())
        return;
    m_model.ButtonAllSelectClick();
}

void MeshEditorDialog::funcSelectAllOuterPoints()
{
    m_image->setFocus();
    if (m_model.builder().divtype == KvMeshDivType::boxdiv || isAutomatic())
        return;
    m_model.funcSelectAllOuterPoints();
}

void MeshEditorDialog::funcSelectAllInnerPoints()
{
    m_image->setFocus();
    if (m_model.builder().divtype == KvMeshDivType::boxdiv || isAutomatic())
        return;
    m_model.funcSelectAllInnerPoints();
}

void MeshEditorDialog::funcSelectClear() { m_model.funcSelectClear(); }

void MeshEditorDialog::funcXAlign()
{
    if (canEditTools_())
        m_model.ButtonXAlignClick();
}

void MeshEditorDialog::funcYAlign()
{
    if (canEditTools_())
        m_model.ButtonYAlignClick();
}

void MeshEditorDialog::funcRotation()
{
    if (canEditTools_())
        on_ButtonRotation_clicked();
}

void MeshEditorDialog::funcScale()
{
    if (canEditTools_())
        on_ButtonScale_clicked();
}

void MeshEditorDialog::funcVertexDensityUP()
{
    if (canEditTools_())
        m_model.ButtonVertexDensityUPClick();
}

void MeshEditorDialog::funcVertexDensityDOWN()
{
    if (canEditTools_())
        m_model.ButtonVertexDensityDOWNClick();
}

void MeshEditorDialog::funcDelete()
{
    if (isAutomatic() && !isGridType())
        return;
    m_model.ButtonDeleteClick(modes_());
}

// ---- form slots

void MeshEditorDialog::on_PopupBoxMeshType_currentIndexChanged(int) { PopupBoxMeshTypeChange(nullptr); }

void MeshEditorDialog::PopupBoxMeshTypeChange(QObject*)
{
    if (isGridType()) {
        m_expandAuto->hide();
        m_expandManual->hide();
        m_expanderEdit->hide();
        m_expanderGrid->show();
        m_model.SelectClear();
        m_image->setMouseTracking(false);
        updateControl();
    } else {
        // Hidden before the others show, so the window never needs room for all of them.
        m_expanderGrid->hide();
        m_expandAuto->show();
        m_expandManual->show();
        m_expanderEdit->show();
        if (isAutomatic())
            autoMeshValueChanged(int(m_trackBarMargin->getValue()), m_noInner->isChecked());
        updateControl();
    }
    imageUpdated();
    m_image->setFocus();
}

void MeshEditorDialog::onValueChanged(QWidget* sender, double)
{
    if (sender == m_trackBarMargin)
        autoMeshValueChanged(int(m_trackBarMargin->getValue()), m_noInner->isChecked());
}

void MeshEditorDialog::on_checkBoxNoInnerPoint_stateChanged(int state)
{
    autoMeshValueChanged(int(m_trackBarMargin->getValue()), state != 0);
}

bool MeshEditorDialog::exe_autoMesh(double x, bool noInner)
{
    if (!m_cell)
        return false;
    try {
        const double m = std::min(m_cell->size.x, m_cell->size.y);
        const double space = std::max(1.0, x * (m * 0.5) + (1 - x) * (m / 20));
        auto& generator = m_model.autoMesh().generator();
        generator.setSpace(space);
        generator.setMargin(m / 50);
        generator.setEpsilon(std::max(1.0, m / 50));
        generator.setArea(space * space * 0.5);
        KvTriBuilder& preview = m_model.previewBuilder();
        preview.clear();
        for (const auto& p : m_model.autoMesh().getOuterPoints())
            preview.pushbackOuterPoint(std::trunc(p.x), std::trunc(p.y));
        if (!noInner)
            for (const auto& p : m_model.autoMesh().getInnerPoints())
                preview.pushbackInnerPoint(std::trunc(p.x), std::trunc(p.y));
        return preview.make(m_cell, m_model.autoMesh(), m_model.errorCode(), false);
    } catch (...) {
        return false;
    }
}

void MeshEditorDialog::autoMeshValueChanged(int v, bool noInner)
{
    if (m_opening)
        return;
    {
        // The slider and the box reflect the values without asking again.
        const QSignalBlocker blockBox(m_noInner);
        KvCompositeSlider::EventHandler* none = nullptr;
        m_trackBarMargin->setEventHandler(none);
        m_trackBarMargin->setValue(v);
        m_trackBarMargin->setEventHandler(this);
        m_noInner->setChecked(noInner);
    }
    bool ok = exe_autoMesh(v / 9.0, noInner);
    for (int w = v + 1; !ok && w <= 9; ++w)
        ok = exe_autoMesh(w / 9.0, noInner);
    imageUpdated();
    if (!ok)
        m_model.showMeshErrorMessage();
}

void MeshEditorDialog::on_ButtonAutoMeshApply_clicked()
{
    m_model.save();
    m_model.SelectClear();
    KvTriBuilder& b = m_model.builder();
    b.clear();
    b.divtype = KvMeshDivType::polyline;
    const KvTriBuilder& preview = m_model.previewBuilder();
    for (const KvVector2& p : preview.outerPoints)
        b.pushbackOuterPoint(p.x, p.y);
    for (const KvVector2& p : preview.innerPoints)
        b.pushbackInnerPoint(p.x, p.y);
    m_model.build(false);
    funcManual();
}

void MeshEditorDialog::on_ButtonBoxSplit_clicked()
{
    m_model.save();
    m_model.SelectClear();
    KvTriBuilder& b = m_model.builder();
    b.clear();
    b.makeBox(m_cell, m_splitX->value(), m_splitY->value(), m_model.errorCode());
    m_splitX->setValue(b.divw);
    m_splitY->setValue(b.divh);
    m_model.build(false);
    refresh();
}

void MeshEditorDialog::on_ButtonXAlign_clicked() { m_model.ButtonXAlignClick(); }
void MeshEditorDialog::on_ButtonYAlign_clicked() { m_model.ButtonYAlignClick(); }

void MeshEditorDialog::on_ButtonScale_clicked()
{
    int x = m_scaleX->value();
    int y = m_scaleY->value();
    m_model.ButtonScaleClick(x, y, modes_());
    m_scaleX->setValue(x);
    m_scaleY->setValue(y);
}

void MeshEditorDialog::on_ButtonRotation_clicked()
{
    int r = m_rotation->value();
    m_model.ButtonRotationClick(r, modes_());
    m_rotation->setValue(r);
}

void MeshEditorDialog::on_ButtonVertexDensityUP_clicked() { m_model.ButtonVertexDensityUPClick(); }
void MeshEditorDialog::on_ButtonVertexDensityDOWN_clicked() { m_model.ButtonVertexDensityDOWNClick(); }

void MeshEditorDialog::on_RadioButtonOuterpoint_toggled(bool)
{
    m_model.setCreationKind(0);
    m_createMethod->setEnabled(true);
}

void MeshEditorDialog::on_RadioButtonInnerpoint_toggled(bool)
{
    m_model.setCreationKind(1);
    m_createMethod->setEnabled(false);
}

void MeshEditorDialog::on_RadioButtonInsert_toggled(bool) { m_image->update(); }
void MeshEditorDialog::on_RadioButtonPushback_toggled(bool) { m_image->update(); }

void MeshEditorDialog::on_Image1_customContextMenuRequested(const QPoint& pos)
{
    PopupMenu menu("?", "", this);
    menu.addAction(QString("MeshEditorUndo"), QString(), QString(), QString(), false);
    menu.addAction(QString("MeshEditorRedo"), QString(), QString(), QString(), false);
    menu.addSeparator();
    menu.addAction(QString("MeshEditorSelectAll"), QString(), QString(), QString(), false);
    menu.addAction(QString("MeshEditorSelectAllOP"), QString(), QString(), QString(), false);
    menu.addAction(QString("MeshEditorSelectAllIP"), QString(), QString(), QString(), false);
    menu.addSeparator();
    menu.addAction(QString("MeshEditorDelete"), QString(), QString(), QString(), false);
    menu.addAction(QString("MeshEditorXAlign"), QString(), QString(), QString(), false);
    menu.addAction(QString("MeshEditorYAlign"), QString(), QString(), QString(), false);
    menu.setPosition(m_image->mapToGlobal(pos));
    menu.exec(m_image->mapToGlobal(pos));
}

void MeshEditorDialog::onExpandedToolWidget(bool)
{
    m_toolBarLayout->setVisible(!m_toolBarLayout->children().isEmpty());
}

// ---- background colour and key scope

void MeshEditorDialog::setBGColor(const KvTColor<unsigned char>& color)
{
    m_bgColor = color;
    m_image->update();
}

void MeshEditorDialog::SpeedButtonBGColorClick(QObject*)
{
    const KvTColor<unsigned char> before = m_bgColor;
    PopupColorDialog popup(this);
    popup.setEventHandler(this);
    popup.setCaption(ui("Bg Color"));
    popup.setColorType(0);
    popup.setColor(QColor(before.r, before.g, before.b, before.a));
    popup.setPosition(KvGUI::GetCursorPosition());
    if (!popup.getColor().isValid())
        setBGColor(before);
    imageUpdated();
}

void MeshEditorDialog::onColorChanged(QWidget*, const QColor& color)
{
    setBGColor(KvTColor<unsigned char>((unsigned char)color.red(), (unsigned char)color.green(),
                                       (unsigned char)color.blue(), 255));
}

QString MeshEditorDialog::adjustAlias(const QString& command, const QString& target) const
{
    if (command == "Undo")
        return "MeshEditorUndo";
    if (command == "Redo")
        return "MeshEditorRedo";
    if (command == "Delete")
        return "MeshEditorDelete";
    if (command == "MeshEditorVertexCreate")
        return "MeshEditorOuterPointCreate";
    if (command == "MeshEditorVertexFreeInsert")
        return "MeshEditorVertexInsert";
    if (command == "MeshEditorAllSelect")
        return "MeshEditorSelectAll";
    if (target.isEmpty())
        return QString();
    return command;
}

bool MeshEditorDialog::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

// ---- view

void MeshEditorDialog::ZoomRateUpdated()
{
    m_zoomRate->setText(QString::fromStdString(KvGUIStringArgs("CellEditZoomRate", m_zoomPercent)));
    m_drawScale = float(m_zoomPercent) * 0.5f;
}

void MeshEditorDialog::imageUpdated()
{
    m_image->update();
    m_vertexCount->setText(m_vertexCountPrefix +
                           QString::number(m_model.builder().outerPoints.size()));
    m_innerCount->setText(m_innerCountPrefix + QString::number(m_model.builder().innerPoints.size()));
}

void MeshEditorDialog::Image1MouseWheel(QObject*, Qt::KeyboardModifiers, int delta, bool& handled)
{
    if (delta > 0)
        m_wheelPosition = std::min(m_wheelPosition + 60, 3200.0f);
    else
        m_wheelPosition = std::max(m_wheelPosition - 60, 20.0f);
    m_zoomPercent = int(KvInterpolate(KvInterpolationType::acceleration, 1,
                                      m_wheelPosition / 3200.0f, 20, 3200, nullptr));
    ZoomRateUpdated();
    imageUpdated();
    handled = true;
}

void MeshEditorDialog::fitZoom_(double width, double height)
{
    // A flat box has no ratio in that direction: the zoom stays.
    if (width <= 0 || height <= 0) {
        ZoomRateUpdated();
        imageUpdated();
        return;
    }
    const float r = std::min(float(m_image->width() / width), float(m_image->height() / height));
    const int k = int(r * 100) / 10;
    m_zoomPercent = k < 1 ? 20 : std::min(20 * k, 3200);
    m_wheelPosition = float(std::sqrt((m_zoomPercent - 20) / 3180.0) * 3200);
    ZoomRateUpdated();
    imageUpdated();
}

void MeshEditorDialog::ButtonFitClick(QObject*)
{
    if (!m_cell)
        return;
    KvTriBuilder* b = &m_model.builder();
    if (b->outerPoints.size() <= 2) {
        if (!isAutomatic()) {
            m_model.errorCode() = KvTriBuilder::VertexError;
            m_model.showMeshErrorMessage();
            clearInteraction_();
            return;
        }
        b = &m_model.previewBuilder();
    }
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const auto* list : {&b->outerPoints, &b->innerPoints})
        for (const KvVector2& p : *list) {
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    KvVector2 c;
    m_model.MeshCenterPoint(b, &c, false);
    m_panOffset = KvVector2(float(m_cell->size.x * 0.5 - c.x), float(m_cell->size.y * 0.5 - c.y));
    fitZoom_(maxX - minX, maxY - minY);
}

void MeshEditorDialog::funcFitCell()
{
    m_panOffset = KvVector2(0, 0);
    if (m_cell)
        fitZoom_(m_cell->size.x, m_cell->size.y);
}

int MeshEditorDialog::isPolylinePoint(float x, float y) const
{
    const float s = m_drawScale / 100;
    const auto& points = const_cast<MeshEditorModel&>(m_model).builder().outerPoints;
    for (size_t i = 0; i < points.size(); ++i)
        if (KvIsInCircle(KvVector2(x, y), 6, KvVector2(points[i].x * s, points[i].y * s)))
            return int(i);
    return -1;
}

int MeshEditorDialog::isInnerPointPoint(float x, float y) const
{
    const float s = m_drawScale / 100;
    const auto& points = const_cast<MeshEditorModel&>(m_model).builder().innerPoints;
    for (size_t i = 0; i < points.size(); ++i)
        if (KvIsInCircle(KvVector2(x, y), 6, KvVector2(points[i].x * s, points[i].y * s)))
            return int(i);
    return -1;
}

KvVector2 MeshEditorDialog::toCell_(float x, float y) const
{
    const float s = m_drawScale / 100;
    return KvVector2(float((x - m_originX) / s), float((y - m_originY) / s));
}

void MeshEditorDialog::Image1Paint(QObject*, QPainter* p, const QRectF& rect)
{
    if (m_closed || !m_cell)
        return;
    m_lastPaintRect = rect;
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setOpacity(1);
    p->fillRect(rect, QColor(m_bgColor.r, m_bgColor.g, m_bgColor.b, m_bgColor.a));
    const double s = m_drawScale / 100.0;
    const QPointF centre = rect.center();
    const double cw = m_cell->size.x, ch = m_cell->size.y;
    m_originX = centre.x() + m_panOffset.x * s - cw * s * 0.5;
    m_originY = centre.y() + m_panOffset.y * s - ch * s * 0.5;
    auto at = [this, s](const KvVector2& v) {
        return QPointF(m_originX + v.x * s, m_originY + v.y * s);
    };

    p->setOpacity(m_imageOpacity);
    if (!m_textureImage.isNull())
        p->drawImage(QRectF(m_originX - m_cell->pos.x * s, m_originY - m_cell->pos.y * s,
                            m_textureImage.width() * s, m_textureImage.height() * s),
                     m_textureImage, QRectF(0, 0, m_textureImage.width(), m_textureImage.height()));
    if (!m_cellImage.isNull())
        p->drawImage(QRectF(m_originX, m_originY, cw * s, ch * s), m_cellImage,
                     QRectF(0, 0, cw, ch));
    p->setOpacity(1);

    auto circle = [p](const QPointF& c, double r, const QColor& colour) {
        p->setPen(QPen(colour));
        p->setBrush(colour);
        p->drawEllipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    };
    auto triangles = [&](const KvTriBuilder& b) {
        for (const auto& t : b.indices) {
            if (std::any_of(t.begin(), t.end(),
                            [&](int i) { return i < 0 || size_t(i) >= b.vertices.size(); }))
                continue;
            const QPointF a = at(b.vertices[t[0]]), bb = at(b.vertices[t[1]]),
                          c = at(b.vertices[t[2]]);
            p->drawLine(a, bb);
            p->drawLine(bb, c);
            p->drawLine(c, a);
        }
    };

    if (isAutomatic() && !isGridType()) {
        p->setPen(QPen(argb(0x80ff8000), 2));
        p->setBrush(argb(0x80ff8000));
        const KvTriBuilder& preview = m_model.previewBuilder();
        triangles(preview);
        for (const KvVector2& v : preview.outerPoints)
            circle(at(v), 2, argb(0xffff8000));
        return;
    }

    const KvTriBuilder& b = m_model.builder();
    if (!m_moving) {
        p->setPen(QPen(argb(0xff808080), 1));
        p->setBrush(Qt::white);
        triangles(b);
    }
    auto moved = [&](const KvVector2& v, bool selected) {
        if (!selected)
            return v;
        KvVector2 r(v.x + m_moveOffset.x, v.y + m_moveOffset.y);
        return m_snap ? truncated(r) : r;
    };
    if (b.divtype == KvMeshDivType::polyline) {
        const bool free = !isGridType();
        const bool hoverMarks = m_insert->isChecked() && m_outerpoint->isChecked() &&
                                !checked("MeshEditorSelect") && free && !m_band;
        std::vector<KvVector2> pts;
        for (size_t i = 0; i < b.outerPoints.size(); ++i)
            pts.push_back(moved(b.outerPoints[i], m_model.isPolylineSelect(int(i))));
        for (size_t i = 0; i < pts.size(); ++i) {
            const QColor colour = hoverMarks && int(i) == m_hoveredEdge ? argb(0xff00ffff) : Qt::white;
            p->setOpacity(0.7);
            p->setPen(QPen(colour, 2));
            p->drawLine(at(pts[i == 0 ? 0 : i - 1]), at(pts[i]));
        }
        if (!pts.empty()) {
            QColor colour = Qt::white;
            if (hoverMarks && m_hoveredEdge == 0)
                colour = argb(0xff00ffff);
            else if (m_pushback->isChecked() && m_outerpoint->isChecked() &&
                     !checked("MeshEditorSelect") && free)
                colour = argb(0xff00ffff);
            p->setPen(QPen(colour, 2));
            p->drawLine(at(pts.back()), at(pts.front()));
        }
        p->setOpacity(1);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (m_model.isPolylineSelect(int(i)))
                circle(at(pts[i]), 4, argb(0xffff0000));
            const bool last = i + 1 == pts.size() && !m_insert->isChecked();
            circle(at(pts[i]), 2, last ? argb(0xff0080ff) : argb(0xff00ff00));
        }
    }
    for (size_t i = 0; i < b.innerPoints.size(); ++i) {
        const bool selected = m_model.isInnerPointSelect(int(i));
        const QPointF c = at(moved(b.innerPoints[i], selected));
        if (selected)
            circle(c, 4, argb(0xffff0000));
        circle(c, 2, argb(0xff008000));
    }
    if (m_band && (m_lastMouseX != m_bandEnd.x || m_lastMouseY != m_bandEnd.y)) {
        p->setPen(QPen(argb(0xffffff00), 1));
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
        const QRectF band =
            QRectF(at(KvVector2(m_lastMouseX, m_lastMouseY)), at(m_bandEnd)).normalized();
        p->drawRect(band.toRect());
        p->setRenderHint(QPainter::Antialiasing, true);
    }
}

void MeshEditorDialog::Image1MouseDown(QObject*, Qt::MouseButton button,
                                       Qt::KeyboardModifiers modifiers, float x, float y)
{
    m_image->setFocus();
    if (isAutomatic() && !isGridType()) {
        clearInteraction_();
        return;
    }
    const float s = m_drawScale / 100;
    const float px = float(x - m_originX), py = float(y - m_originY);
    const KvVector2 c(px / s, py / s);
    m_hitOuter = isPolylinePoint(px, py);
    m_hitInner = isInnerPointPoint(px, py);
    m_image->setMouseTracking(true);
    if (button == Qt::MiddleButton || m_spaceHeld) {
        clearInteraction_();
        m_panning = true;
        m_image->setCursor(KvGUI::crSizeAll);
        m_lastMouseX = x;
        m_lastMouseY = y;
        return;
    }
    if (isGridType() || isAutomatic())
        return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool hit = m_hitOuter >= 0 || m_hitInner >= 0;
    const bool anySelected = !m_model.selectedOuter().empty() || !m_model.selectedInner().empty();
    if ((checked("MeshEditorSelect") || (modifiers & Qt::ShiftModifier)) && !hit) {
        clearInteraction_();
        m_model.SelectClear();
        m_band = true;
        m_lastMouseX = c.x;
        m_lastMouseY = c.y;
        m_bandEnd = c;
        return;
    }
    if (!hit && !ctrl) {
        if (anySelected) {
            clearInteraction_();
            m_deselectOnRelease = true;
            m_image->update();
            return;
        }
        m_model.save();
        m_model.SelectClear();
        m_model.pointCreate(c.x, c.y, modes_());
        m_model.builder().make(m_cell, m_model.autoMesh(), m_model.errorCode(), true);
        m_dragCreateCounter = 0;
        m_panning = m_moving = m_band = m_deselectOnRelease = false;
        m_dragCreate = true;
        imageUpdated();
        return;
    }
    if (hit) {
        if (ctrl) {
            if (anySelected) {
                m_moving = true;
                m_lastMouseX = x;
                m_lastMouseY = y;
            }
            toggle(m_model.selectedOuter(), m_hitOuter, m_model, true);
            toggle(m_model.selectedInner(), m_hitInner, m_model, false);
        } else {
            const bool outerSelected = m_hitOuter >= 0 && m_model.isPolylineSelect(m_hitOuter);
            const bool innerSelected = m_hitInner >= 0 && m_model.isInnerPointSelect(m_hitInner);
            if (anySelected) {
                m_moving = true;
                m_lastMouseX = x;
                m_lastMouseY = y;
            }
            if (outerSelected || (m_hitOuter < 0 && innerSelected) || innerSelected) {
                m_image->update();
                return;
            }
            m_model.SelectClear();
            if (m_hitOuter >= 0)
                m_model.addPolylineSelect(m_hitOuter);
            else
                m_model.addInnerPointSelect(m_hitInner);
        }
    }
    clearInteraction_();
    m_moving = true;
    m_lastMouseX = x;
    m_lastMouseY = y;
    updateControl();
    m_image->update();
}

void MeshEditorDialog::Image1MouseMove(QObject*, Qt::KeyboardModifiers modifiers, float x, float y)
{
    const float s = m_drawScale / 100;
    if (m_panning) {
        m_panOffset = KvVector2(m_panOffset.x + (x - m_lastMouseX) / s,
                                m_panOffset.y + (y - m_lastMouseY) / s);
        m_lastMouseX = x;
        m_lastMouseY = y;
        m_image->update();
        return;
    }
    const float px = float(x - m_originX), py = float(y - m_originY);
    m_mouseCellX = std::trunc(px / s);
    m_mouseCellY = std::trunc(py / s);
    const int edge =
        KvAutoMesh::nearestEdge(m_model.builder().outerPoints, KvVector2(m_mouseCellX, m_mouseCellY));
    if (edge != m_hoveredEdge) {
        m_hoveredEdge = edge;
        m_image->update();
    }
    if (m_band) {
        m_bandEnd = KvVector2(px / s, py / s);
        m_image->update();
        return;
    }
    if (m_dragCreate) {
        ++m_dragCreateCounter;
        const int every = std::max(1, int(m_dragCreateCount->getValue()));
        if (m_dragCreateCounter % every != 0)
            return;
        float cx = px / s, cy = py / s;
        if (modifiers & Qt::ShiftModifier) {
            cx = std::trunc(cx);
            cy = std::trunc(cy);
        }
        m_model.pointCreate(cx, cy, modes_());
        m_model.builder().make(m_cell, m_model.autoMesh(), m_model.errorCode(), true);
        imageUpdated();
        return;
    }
    if (!m_moving) {
        m_hitOuter = isPolylinePoint(px, py);
        m_hitInner = isInnerPointPoint(px, py);
        const QCursor& want = (m_hitOuter >= 0 || m_hitInner >= 0) ? KvGUI::crSizeAll : KvGUI::crDefault;
        if (m_image->cursor().shape() != want.shape())
            m_image->setCursor(want);
        return;
    }
    m_moveOffset = KvVector2((x - m_lastMouseX) / s, (y - m_lastMouseY) / s);
    m_snap = modifiers & Qt::ShiftModifier;
    m_image->update();
}

void MeshEditorDialog::Image1MouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float)
{
    if (m_panning) {
        m_image->setCursor(KvGUI::crDefault);
        m_image->setMouseTracking(false);
        m_panning = false;
        m_image->update();
    } else if (m_band) {
        m_band = false;
        m_image->setMouseTracking(false);
        const float x0 = std::min(m_lastMouseX, m_bandEnd.x), x1 = std::max(m_lastMouseX, m_bandEnd.x);
        const float y0 = std::min(m_lastMouseY, m_bandEnd.y), y1 = std::max(m_lastMouseY, m_bandEnd.y);
        auto inside = [&](const KvVector2& p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
        const KvTriBuilder& b = m_model.builder();
        for (size_t i = 0; i < b.outerPoints.size(); ++i)
            if (inside(b.outerPoints[i]))
                m_model.addPolylineSelect(int(i));
        for (size_t i = 0; i < b.innerPoints.size(); ++i)
            if (inside(b.innerPoints[i]))
                m_model.addInnerPointSelect(int(i));
        m_bandEnd = KvVector2(0, 0);
        refresh();
    } else if (m_moving) {
        m_model.commitMove(m_moveOffset, m_snap);
        m_moving = false;
        m_image->setMouseTracking(false);
    } else if (m_deselectOnRelease) {
        m_model.SelectClear();
        m_deselectOnRelease = false;
        m_image->setMouseTracking(false);
        updateControl();
        m_image->update();
    } else if (m_dragCreate) {
        m_model.build(false);
        m_dragCreate = false;
        m_image->setMouseTracking(false);
        refresh();
    }
}

// ---- Qt events

void MeshEditorDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_fitPending)
        return;
    m_fitPending = false;
    if (m_cellHadNoMesh)
        funcFitCell();
    else
        ButtonFitClick(nullptr);
}

void MeshEditorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_shown) {
        m_x = x();
        m_y = y();
        m_width = width();
        m_height = height();
    }
}

void MeshEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    gKeyBindController.addHandler(this, QList<QString>{"MeshEditor", ""});
    m_closed = false;
    m_model.clearHistory();
    m_model.SelectClear();
    m_panOffset = KvVector2(0, 0);
    m_lastMouseX = m_lastMouseY = 0;
    clearInteraction_();
    m_dragCreateCounter = 0;
    ZoomRateUpdated();
    m_model.setCreationKind(0);
    updateControl();
    const bool packed = m_cell && m_cell->getSrcMap() && m_cell->getSrcMap()->isPacked();
    m_cellNameEdit->setEnabled(!packed);
    m_splitX->setValue(5);
    m_splitY->setValue(5);
    m_scaleX->setValue(100);
    m_scaleY->setValue(100);
    if (m_cell)
        m_cellNameEdit->setText(QString::fromStdString(m_cell->name()));
    if (!m_shown && m_cellNameEdit->isEnabled())
        m_cellNameEdit->setFocus();
    imageUpdated();
    m_shown = true;
}

void MeshEditorDialog::closeEvent(QCloseEvent* event)
{
    bool allow = true;
    onClose(allow);
    if (!allow) {
        event->ignore();
        return;
    }
    gKeyBindController.removeHandler(this);
    // QDialog's own close would go round through reject() again.
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void MeshEditorDialog::accept() { close(); }

void MeshEditorDialog::reject() { close(); }

// ---- close and commit

void MeshEditorDialog::on_CellNameEdit_editingFinished()
{
    const std::string text = m_cellNameEdit->text().trimmed().toStdString();
    if (text.empty()) {
        if (m_cell)
            m_cellNameEdit->setText(QString::fromStdString(m_cell->name()));
        return;
    }
    m_cellNameEdit->setText(QString::fromStdString(text));
    std::string cleaned = KvPath::replaceUnusableLettersForFilename(text, " ");
    m_cellNameEdit->setText(QString::fromStdString(cleaned));
    if (KvEqualsOSReservedWord(cleaned))
        cleaned += "_";
    m_cellNameEdit->setText(QString::fromStdString(cleaned));
}

bool MeshEditorDialog::isDeformKey(bool remove)
{
    if (!m_cell)
        return false;
    std::vector<KvPartAnime*> users;
    if (m_cell->getPartAnimeReferences(&users) == 0)
        return false;
    bool r = false;
    for (KvPartAnime* pa : users) {
        if (!pa || !pa->keyframes(KvAttributeKind::DEFM))
            continue;
        r = true;
        if (!remove)
            break;
        KvPartAnimeUndo::removeAllKeyframes(pa, KvAttributeKind::DEFM);
    }
    return r;
}

bool MeshEditorDialog::removeAllMeshBind(bool remove)
{
    if (!m_cell)
        return false;
    std::vector<KvPartAnime*> users;
    m_cell->getPartAnimeReferences(&users);
    bool r = false;
    for (KvPartAnime* pa : users) {
        if (!pa || !pa->part() || pa->part()->type != KvPartType::mesh)
            continue;
        r = true;
        if (remove && pa->animation())
            gModelController.removeBindInfo(pa->animation()->pack(), pa->part());
    }
    return r;
}

void MeshEditorDialog::onClose(bool& allow)
{
    if (m_cellNameEdit->hasFocus())
        on_CellNameEdit_editingFinished();
    allow = true;
    if (m_closed)
        return;
    m_x = x();
    m_y = y();
    m_width = width();
    m_height = height();
    m_shown = false;
    snapshot_(&m_closing);
    const std::string name = m_cellNameEdit->text().toStdString();
    if (!m_cell || (m_closing == m_initial && name == m_cell->name())) {
        m_closed = true;
        return;
    }
    const bool meshPart = removeAllMeshBind(false);
    const char* question =
        isDeformKey(false) || meshPart ? "Message_InfoMeshRemoveDeformKey" : "Message_InfoMeshApply";
    const KvQueryResult answer =
        KvShowMessageDirect_(question, KvMsgDlgType_Information,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes);
    if (answer == KvQueryResult_No) {
        m_closed = true;
        return;
    }
    KvTriBuilder& b = m_model.builder();
    b.make(m_cell, m_model.autoMesh(), m_model.errorCode(), false);
    if (m_model.errorCode() != KvTriBuilder::NoError) {
        m_model.showMeshErrorMessage();
        clearInteraction_();
        m_shown = true;
        allow = false;
        return;
    }
    if (!m_cell->name().empty() && name != m_cell->name())
        gModelController.RenameObjectName(m_cell, name, nullptr);
    if (gUndoBuffer)
        gUndoBuffer->beginGrouping();
    b.CopyToCell(m_cell);
    // Deform keys fit only the old vertices, whichever animation is shown.
    isDeformKey(true);
    removeAllMeshBind(true);
    KvProject* project = gController.getProject();
    if (project && project->currentPart())
        gModelController.UpdateAttibuteWindowsRequest(m_cell->getSrcMap());
    if (KvAnimeController* anime = gAnimeController.load())
        anime->rebuild();
    if (m_cellNameEdit->isEnabled())
        m_cellNameEdit->setFocus();
    m_closed = true;
    if (gUndoBuffer)
        gUndoBuffer->endGrouping();
}

// ---- window state

MeshEditorDialogState::MeshEditorDialogState(QWidget* window) : QtlWindowState(window) {}

void MeshEditorDialogState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    // Once the dialog is gone the colour it closed with is still written.
    if (auto* d = qobject_cast<MeshEditorDialog*>(getWindow()))
        color = d->getBGColor();
    json["bgcolorR"] = int(color.r);
    json["bgcolorG"] = int(color.g);
    json["bgcolorB"] = int(color.b);
    json["bgcolorA"] = int(color.a);
}

void MeshEditorDialogState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    auto* d = qobject_cast<MeshEditorDialog*>(getWindow());
    if (!d)
        return;
    // A present key sets its component, 0 included: a black background stays black.
    auto take = [&json](const char* key, unsigned char& component) {
        const QJsonValue v = json.value(key);
        if (v.isDouble())
            component = (unsigned char)std::clamp(v.toInt(), 0, 255);
    };
    take("bgcolorR", color.r);
    take("bgcolorG", color.g);
    take("bgcolorB", color.b);
    take("bgcolorA", color.a);
    d->setBGColor(color);
}

void MeshEditorDialogState::reset()
{
    QtlWindowState::reset();
    color = KvTColor<unsigned char>(0, 0, 255, 255);
}
