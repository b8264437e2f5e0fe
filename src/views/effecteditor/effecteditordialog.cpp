// GLEW before anything that brings gl.h in.
#include <GL/glew.h>

#include "views/effecteditor/effecteditordialog.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/viewcontroller.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/thread/criticalsection.h"
#include "foundation/time/tickcount.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/shell/inputbox.h"
#include "gui/qtsupport/resourceicon.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/openglprochost.h"
#include "gui/widgets/popupmenu.h"
#include "gui/widgets/popupplacement.h"
#include "model/effect/effectbehavior.h"
#include "model/effect/effectelement.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undohooks.h"
#include "playback/animecontroller.h"
#include "playback/effect/effectrenderlegacy.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/opengl.h"
#include "playback/overlay/openglfont.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/effecteditor/effecteditorpages.h"
#include "views/effecteditor/effectelementpages.h"
#include "views/effecteditor/effectpreviewgl.h"
#include "views/popups/collapsiblebox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QThread>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

bool askName(const std::string& caption, const std::string& prompt, const std::string& initial,
             std::string* answer)
{
    KvDialogInputBox box;
    return box.KvInputBox(caption, prompt, initial, *answer, nullptr, 255);
}

QPushButton* flatButton(QWidget* parent, const char* name, const char* icon, bool checkable)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(26, 26);
    b->setFlat(true);
    if (icon) {
        // Drawn at the art's own size: a 24 px picture shrunk to the 16 px default blurs.
        const QPixmap art(QString::fromLatin1(icon));
        b->setIcon(QIcon(art));
        if (!art.isNull())
            b->setIconSize(art.size());
    }
    b->setCheckable(checkable);
    return b;
}

KvCompositeSlider* panelSlider(QWidget* parent, const char* name)
{
    auto* s = new KvCompositeSlider(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setMinimumHeight(24);
    s->setFrameShape(QFrame::StyledPanel);
    s->setFrameShadow(QFrame::Raised);
    return s;
}

QHBoxLayout* row(const char* name, int spacing)
{
    auto* l = new QHBoxLayout;
    l->setObjectName(QString::fromLatin1(name));
    l->setSpacing(spacing);
    return l;
}

void spacer(QBoxLayout* layout)
{
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

int depthOf(const KvNode* node)
{
    int depth = 0;
    for (const KvNode* n = node->parent(); n; n = n->parent())
        ++depth;
    return depth;
}

int childCount(const KvNode* node)
{
    int count = 0;
    for (const KvNode* c = node ? node->firstChild() : nullptr; c; c = c->nextSibling())
        ++count;
    return count;
}

const float kSpeeds[] = {0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

} // namespace

const std::vector<std::string>& EffectEditorDialog::elementKeys()
{
    static const std::vector<std::string> keys = {
        "Basic",           "OverWriteSeed",    "Delay",             "Gravity",
        "init_position",   "trans_speed",      "init_rotation",     "trans_rotation",
        "add_tangentiala", "add_pointgravity", "init_vertexcolor",  "trans_vertexcolor",
        "init_size",       "trans_size",       "trans_colorfade",   "TurnToDirection",
        "InfiniteEmit"};
    return keys;
}

// ---- construction

EffectEditorDialog::EffectEditorDialog(QWidget* parent) : QDialog(parent)
{
    m_populating = true;
    buildForm_();
    m_gl->setEventHandler(this);
    m_background->setEventHandler(this);
    m_timer.setInterval(15);
    connect(&m_timer, &QTimer::timeout, this, &EffectEditorDialog::onTimeout);
    createBoxes_();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_editPanel = new KvFloatingToolWidget(m_gl);
    connect(m_editPanel, &KvFloatingToolWidget::expanded, this, &EffectEditorDialog::onExpandedToolWidget);
    m_editPanel->setCaption(ui("Edit"));
    m_editPanel->addButton(KvResourceIcon(QStringLiteral(":/ToolbarIcons/MainToolBar04")), "EffectEditorUndo", "Undo", "", false);
    m_editPanel->addButton(KvResourceIcon(QStringLiteral(":/ToolbarIcons/MainToolBar05")), "EffectEditorRedo", "Redo", "", false);
    m_editPanel->setExpandTarget(findChild<QHBoxLayout*>(QStringLiteral("ToolWidgetEditLayout")));
    m_editPanel->setExpand(true);

    m_timeListener = std::make_unique<SliderListener>(this, SliderListener::time);
    m_scaleListener = std::make_unique<SliderListener>(this, SliderListener::layoutScale);
    m_gridListener = std::make_unique<SliderListener>(this, SliderListener::gridSize);
    m_timeSlider->setEventHandler(m_timeListener.get());
    m_scaleX->setEventHandler(m_scaleListener.get());
    m_scaleY->setEventHandler(m_scaleListener.get());
    m_gridSize->setEventHandler(m_gridListener.get());

    for (int i = 0; i < m_boxSplitter->count(); ++i)
        m_boxSplitter->handle(i)->setEnabled(false);
    m_splitter->setSizes({0, 336, 336});

    m_undoEnabled = false;
    myInst = this;
    m_pForm = nullptr;
    m_partState = std::make_unique<KvPartState>();

    setWindowTitle(ui("EffectEditerForm_Name"));
    findChild<QLabel*>(QStringLiteral("Text3"))->setText(ui("EffectEditerForm_tree"));
    m_seedLock->setText(ui("EffectEditerForm_lockRandom"));
    m_randmake->setText(ui("EffectEditerForm_makeRandom"));
    findChild<QLabel*>(QStringLiteral("Text5"))->setText(ui("EffectEditerForm_Parametor"));
    m_debugDraw->setText(ui("EffectEditerForm_DebugGuide"));
    m_gridDraw->setText(ui("EffectEditerForm_DebugGrid"));
    m_warning->setText(ui("EffectEditerForm_PMAXWARNING"));
    m_warning->hide();
    findChild<QGroupBox*>(QStringLiteral("groupBox"))->setTitle(ui("EffectEditerForm_makeRandom"));
    // By pointer: the element pages have labels of the same names.
    m_backgroundLabel->setText(ui("BackgroundColor"));
    m_speedLabel->setText(ui("PlaySpeed"));

    for (KvCompositeSlider* s : {m_scaleX, m_scaleY}) {
        s->setMin(0);
        s->setMax(1000);
        s->setValueType(KvCompositeSlider::Integer);
        s->setStep(5);
        s->setValue(100);
    }
    m_scaleX->setCaption(ui("EffectEditor.LayoutScaleX"));
    m_scaleY->setCaption(ui("EffectEditor.LayoutScaleY"));
    m_gridSize->setCaption(ui("EffectEditerForm_GridSize"));
    m_gridSize->setValueType(KvCompositeSlider::Integer);
    m_gridSize->setMin(0);
    m_gridSize->setMax(1000);
    m_gridSize->setValue(s_gridSpacing);

    InitializeEffectFuncFactory();
    setObjectName(QStringLiteral("EffectEditor"));
    m_populating = false;
}

EffectEditorDialog::~EffectEditorDialog()
{
    m_active = false;
    // Off the view before its ticker stops: no callback reaches a half-destroyed window.
    m_gl->setEventHandler(nullptr);
    m_gl->stop();
    m_timeSlider->setEventHandler(nullptr);
    m_scaleX->setEventHandler(nullptr);
    m_scaleY->setEventHandler(nullptr);
    m_gridSize->setEventHandler(nullptr);
    m_gl->makeCurrent();
    m_backdrop.release();
    m_gl->doneCurrent();
    delete m_editPanel;
    if (myInst == this)
        myInst = nullptr;
    if (m_pForm == this)
        m_pForm = nullptr;
}

void EffectEditorDialog::buildForm_()
{
    setObjectName(QStringLiteral("EffectEditorDialog"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    resize(1024, 560);
    setSizeGripEnabled(true);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    outer->addWidget(m_splitter);

    // preview pane
    auto* layout2 = new QWidget(m_splitter);
    layout2->setObjectName(QStringLiteral("Layout2"));
    QSizePolicy stretch(QSizePolicy::Preferred, QSizePolicy::Preferred);
    stretch.setHorizontalStretch(1);
    layout2->setSizePolicy(stretch);
    auto* v1 = new QVBoxLayout(layout2);
    v1->setObjectName(QStringLiteral("verticalLayout"));
    v1->setContentsMargins(0, 0, 0, 0);
    v1->setSpacing(0);
    m_toolBarLayout = new QWidget(layout2);
    m_toolBarLayout->setObjectName(QStringLiteral("ToolBarLayout"));
    auto* bar = new QHBoxLayout(m_toolBarLayout);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(2);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* editLayout = new QHBoxLayout;
    editLayout->setObjectName(QStringLiteral("ToolWidgetEditLayout"));
    editLayout->setSpacing(0);
    bar->addLayout(editLayout);
    spacer(bar);
    v1->addWidget(m_toolBarLayout);
    m_warning = new QLabel(QStringLiteral("_EffectEditorWarning"), layout2);
    m_warning->setObjectName(QStringLiteral("WarningLabel"));
    m_warning->setMinimumSize(128, 48);
    m_warning->setMaximumHeight(48);
    v1->addWidget(m_warning);
    m_gl = new KvOpenGLWidget(layout2);
    m_gl->setObjectName(QStringLiteral("GLDrawer"));
    m_gl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_gl->setMouseTracking(true);
    m_gl->setFocusPolicy(Qt::ClickFocus);
    v1->addWidget(m_gl);

    // tree and playback pane
    auto* layout1 = new QWidget(m_splitter);
    layout1->setObjectName(QStringLiteral("Layout1"));
    auto* v2 = new QVBoxLayout(layout1);
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setContentsMargins(0, 0, 0, 0);
    auto* text3 = new QLabel(layout1);
    text3->setObjectName(QStringLiteral("Text3"));
    text3->setMinimumSize(128, 24);
    text3->setMaximumHeight(24);
    text3->setAlignment(Qt::AlignCenter);
    v2->addWidget(text3);
    auto* scroll = new QScrollArea(layout1);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setMinimumWidth(256);
    contents->setStyleSheet(QStringLiteral(
        "QPushButton { min-width: 24px; max-width: 24px; min-height: 24px; max-height: 24px; padding: 0px; }"));
    auto* v3 = new QVBoxLayout(contents);
    v3->setObjectName(QStringLiteral("verticalLayout_3"));
    v3->setContentsMargins(0, 0, 20, 0);
    auto* buttons = new QWidget(contents);
    buttons->setObjectName(QStringLiteral("widget"));
    auto* v11 = new QVBoxLayout(buttons);
    v11->setObjectName(QStringLiteral("verticalLayout_11"));
    auto* h9 = row("horizontalLayout_9", 4);
    v11->addLayout(h9);
    for (const char* name : {"buttonAddEmiter", "buttonDeleteObject", "buttonRename", "buttonCopy",
                             "buttonPaste", "buttonDuplicate"}) {
        QPushButton* b = flatButton(buttons, name, nullptr, false);
        b->setText(QStringLiteral("..."));
        b->setEnabled(false);
        h9->addWidget(b);
    }
    spacer(h9);
    buttons->hide();
    v3->addWidget(buttons);
    auto* split2 = new QSplitter(Qt::Vertical, contents);
    split2->setObjectName(QStringLiteral("splitter_2"));
    split2->setChildrenCollapsible(false);
    v3->addWidget(split2);
    m_tree = new QTreeWidget(split2);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setColumnCount(1);
    m_tree->header()->setVisible(false);
    m_tree->setMinimumHeight(128);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAlternatingRowColors(true);
    auto* bg = new QWidget(split2);
    bg->setObjectName(QStringLiteral("bg"));
    QSizePolicy vstretch(QSizePolicy::Preferred, QSizePolicy::Preferred);
    vstretch.setVerticalStretch(1);
    bg->setSizePolicy(vstretch);
    auto* v10 = new QVBoxLayout(bg);
    v10->setObjectName(QStringLiteral("verticalLayout_10"));
    v10->setSpacing(4);
    v10->setContentsMargins(0, 0, 0, 0);
    m_timeLabel = new QLabel(bg);
    m_timeLabel->setObjectName(QStringLiteral("Label1"));
    m_timeLabel->setFixedHeight(24);
    v10->addWidget(m_timeLabel);
    m_timeSlider = panelSlider(bg, "ScrollBar1");
    v10->addWidget(m_timeSlider);

    auto* h2 = row("horizontalLayout_2", 4);
    m_play = flatButton(bg, "btnPlay", ":/fmcUI/play", true);
    m_play->setChecked(true);
    h2->addWidget(m_play);
    h2->addWidget(flatButton(bg, "btnStop", ":/fmcUI/stop", false));
    h2->addWidget(flatButton(bg, "btnReload", ":/fmcUI/nazonoIcon", false));
    m_loop = flatButton(bg, "chkLoop", ":/fmcUI/loop", true);
    m_loop->setChecked(true);
    h2->addWidget(m_loop);
    m_reverse = flatButton(bg, "ReversePlayCheckBox", ":/fmcUI/stepBack", true);
    h2->addWidget(m_reverse);
    m_speedLabel = new QLabel(bg);
    m_speedLabel->setObjectName(QStringLiteral("label_2"));
    h2->addWidget(m_speedLabel);
    m_speed = new QComboBox(bg);
    m_speed->setObjectName(QStringLiteral("PopSpeed"));
    m_speed->addItems({"6.25%", "12.5%", "25%", "50%", "100%", "200%", "400%"});
    h2->addWidget(m_speed);
    spacer(h2);
    v10->addLayout(h2);

    auto* h3 = row("horizontalLayout_3", 4);
    auto* widget2 = new QWidget(bg);
    widget2->setObjectName(QStringLiteral("widget_2"));
    auto* h4 = new QHBoxLayout(widget2);
    h4->setObjectName(QStringLiteral("horizontalLayout_4"));
    h4->setContentsMargins(0, 0, 0, 0);
    m_backgroundLabel = new QLabel(widget2);
    m_backgroundLabel->setObjectName(QStringLiteral("label"));
    m_backgroundLabel->setFixedHeight(24);
    h4->addWidget(m_backgroundLabel);
    m_background = new KvColorButton(widget2);
    m_background->setObjectName(QStringLiteral("renderBackground"));
    m_background->setFixedSize(26, 26);
    m_background->setIconSize(QSize(24, 24));
    m_background->setAutoDefault(false);
    m_background->setFlat(false);
    h4->addWidget(m_background);
    h3->addWidget(widget2);
    m_fps = new QComboBox(bg);
    m_fps->setObjectName(QStringLiteral("PopFPS"));
    m_fps->addItems({"30FPS", "60FPS"});
    m_fps->setFixedWidth(128);
    h3->addWidget(m_fps);
    spacer(h3);
    v10->addLayout(h3);

    auto* group = new QGroupBox(bg);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* v8 = new QVBoxLayout(group);
    v8->setObjectName(QStringLiteral("verticalLayout_8"));
    v8->setContentsMargins(0, 0, 0, 0);
    auto* v7 = new QVBoxLayout;
    v7->setObjectName(QStringLiteral("verticalLayout_7"));
    v7->setSpacing(4);
    v8->addLayout(v7);
    auto* h5 = row("horizontalLayout_5", 4);
    for (int i = 1; i <= 5; ++i) {
        const QByteArray name = "btnRnd" + QByteArray::number(i);
        const QByteArray icon = ":/EffectEditorUI/rnd" + QByteArray::number(i);
        h5->addWidget(flatButton(group, name.constData(), icon.constData(), true));
    }
    spacer(h5);
    v7->addLayout(h5);
    auto* h6 = row("horizontalLayout_6", 4);
    m_randmake = new QPushButton(group);
    m_randmake->setObjectName(QStringLiteral("btnRandmake"));
    m_randmake->setFixedSize(130, 26);
    m_randmake->setStyleSheet(QStringLiteral(
        "QPushButton { min-width: 128px; max-width: 128px; min-height: 24px; max-height: 24px; }"));
    h6->addWidget(m_randmake);
    m_seedLock = new QCheckBox(group);
    m_seedLock->setObjectName(QStringLiteral("chkSeedLock"));
    m_seedLock->setFixedHeight(24);
    h6->addWidget(m_seedLock);
    spacer(h6);
    v7->addLayout(h6);
    v10->addWidget(group);

    m_scaleX = panelSlider(bg, "layoutScaleX");
    m_scaleY = panelSlider(bg, "layoutScaleY");
    v10->addWidget(m_scaleX);
    v10->addWidget(m_scaleY);
    auto* v9 = new QVBoxLayout;
    v9->setObjectName(QStringLiteral("verticalLayout_9"));
    v9->setSpacing(4);
    auto* h7 = row("horizontalLayout_7", 24);
    m_debugDraw = new QCheckBox(bg);
    m_debugDraw->setObjectName(QStringLiteral("DebugDrawCheck"));
    m_debugDraw->setFixedHeight(24);
    m_gridDraw = new QCheckBox(bg);
    m_gridDraw->setObjectName(QStringLiteral("GridDrawCheck"));
    m_gridDraw->setFixedHeight(24);
    h7->addWidget(m_debugDraw);
    h7->addWidget(m_gridDraw);
    spacer(h7);
    v9->addLayout(h7);
    auto* h8 = row("horizontalLayout_8", 4);
    m_gridSize = panelSlider(bg, "GridSizeNumberBox");
    h8->addWidget(m_gridSize);
    v9->addLayout(h8);
    v10->addLayout(v9);
    auto* h10 = row("horizontalLayout_10", 4);
    m_versionBox = new QComboBox(bg);
    m_versionBox->setObjectName(QStringLiteral("Version"));
    m_versionBox2 = new QComboBox(bg);
    m_versionBox2->setObjectName(QStringLiteral("_Version"));
    for (QComboBox* box : {m_versionBox, m_versionBox2}) {
        box->addItems({"Version 1.0", "Version 2.0"});
        box->hide();
        h10->addWidget(box);
    }
    v10->addLayout(h10);
    auto* widget3 = new QWidget(bg);
    widget3->setObjectName(QStringLiteral("widget_3"));
    widget3->setSizePolicy(vstretch);
    v10->addWidget(widget3);
    scroll->setWidget(contents);
    v2->addWidget(scroll);

    // element pane
    auto* layout3 = new QWidget(m_splitter);
    layout3->setObjectName(QStringLiteral("Layout3"));
    auto* v5 = new QVBoxLayout(layout3);
    v5->setObjectName(QStringLiteral("verticalLayout_5"));
    v5->setContentsMargins(0, 0, 0, 0);
    auto* text5 = new QLabel(layout3);
    text5->setObjectName(QStringLiteral("Text5"));
    text5->setMinimumSize(128, 24);
    text5->setMaximumHeight(24);
    text5->setBaseSize(320, 24);
    text5->setAlignment(Qt::AlignCenter);
    v5->addWidget(text5);
    m_pageScroll = new QScrollArea(layout3);
    m_pageScroll->setObjectName(QStringLiteral("VertScrollBox1"));
    m_pageScroll->setWidgetResizable(true);
    auto* contents2 = new QWidget;
    contents2->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    contents2->setMinimumWidth(312);
    auto* v6 = new QVBoxLayout(contents2);
    v6->setObjectName(QStringLiteral("verticalLayout_6"));
    v6->setContentsMargins(0, 0, 20, 0);
    m_boxSplitter = new QSplitter(Qt::Vertical, contents2);
    m_boxSplitter->setObjectName(QStringLiteral("splitter_3"));
    m_boxSplitter->setChildrenCollapsible(false);
    v6->addWidget(m_boxSplitter);
    m_pageScroll->setWidget(contents2);
    v5->addWidget(m_pageScroll);

    m_speed->setCurrentIndex(4);
    QMetaObject::connectSlotsByName(this);
}

KvCollapsibleBox* EffectEditorDialog::createCollapsibleBox_(const QString& caption, const QString& key,
                                                            QWidget* page)
{
    auto* box = new KvCollapsibleBox(m_boxSplitter);
    box->setTitle(caption);
    page->setParent(box);
    box->addWidget(page);
    m_boxSplitter->addWidget(box);
    connect(box, &KvCollapsibleBox::collapsed, this, &EffectEditorDialog::onCollapsed);
    m_boxes[key] = box;
    return box;
}

void EffectEditorDialog::createBoxes_()
{
    m_imagePage = new EffectEditorPageImage;
    m_imageBox = createCollapsibleBox_(ui("EffectEditerForm_Image"), QStringLiteral("Image"), m_imagePage);
    connect(m_imagePage, &EffectEditorPageImage::imageClicked, this, &EffectEditorDialog::onImageClicked);
    connect(m_imagePage, &EffectEditorPageImage::imagePaint, this, &EffectEditorDialog::onImagePaint);
    connect(m_imagePage, &EffectEditorPageImage::blendChanged, this, &EffectEditorDialog::onImageBlendChanged);
    m_listPage = new EffectEditorPageAttribute;
    m_listBox = createCollapsibleBox_(ui("EffectEditerForm_CommandSelected"), QStringLiteral("CommandSelected"),
                                      m_listPage);
    connect(m_listPage, &EffectEditorPageAttribute::selectionChanged, this,
            &EffectEditorDialog::onAttributeListSelectionChanged);
    connect(m_listPage, &EffectEditorPageAttribute::itemCheckStateChanged, this,
            &EffectEditorDialog::onAttributeListItemCheckStateChanged);
    m_boxes.clear();
    for (const KvElementPageSpec& spec : KvElementPageSpecs()) {
        const QString key = QString::fromLatin1(spec.key);
        auto* page = new EffectEditorPageElement(spec);
        createCollapsibleBox_(QString::fromStdString(KvGUIStringArgs(std::string("EffectFunctionName_") + spec.key)),
                              key, page);
        connect(page, &EffectEditorPageElement::changed, this,
                [this, key](int id, double value, double subvalue) { onElementValueChanged(key, id, value, subvalue); });
    }
    auto* filler = new QWidget(m_boxSplitter);
    filler->setObjectName(QStringLiteral("boxFiller"));
    m_boxSplitter->addWidget(filler);
}

// ---- opening and finishing

void EffectEditorDialog::Open(KvEffectFile* file)
{
    KvCriticalSection scope;
    m_undoEnabled = false;
    m_beforePending = false;
    if (!m_renderer1)
        m_renderer1 = std::make_unique<KvEffectRenderer>();
    if (!m_renderer2)
        m_renderer2 = std::make_unique<KvEffectRenderV3>();
    m_populating = true;
    m_seedButtons.clear();
    for (int i = 1; i <= 5; ++i)
        m_seedButtons.push_back(button(("btnRnd" + std::to_string(i)).c_str()));
    m_selectedRow = 0;
    const KvEffectEditorSettings& settings = KvOption::getInstance()->effectEditorSettings;
    m_debugDraw->setChecked(settings.debugDraw);
    m_gridDraw->setChecked(settings.gridDraw);

    m_pForm = this;
    m_file = file;
    KvEffectModel* model = file ? &file->model() : nullptr;
    if (model) {
        UpdateRandamSeedPanel(static_cast<unsigned>(model->lockRandSeed));
        m_seedLock->setChecked(model->isLockRandSeed);
    }
    chkSeedLockChange(nullptr);

    m_zoom = 1.0f;
    m_speed->setCurrentIndex(4);
    m_playSpeed = 1.0f;
    m_partState->update_matrix();
    if (KvAnimeController* controller = gAnimeController.load())
        controller->stop();
    m_background->setColor(QColor(0, 0, 0, 255));
    if (!file) {
        m_populating = false;
        return;
    }

    if (KvEffectRootPart* root = model->root()) {
        m_currentNode = static_cast<KvEffectNode*>(root->firstChild());
        UpdateTreeButtonState();
        m_currentBehavior = m_currentNode ? m_currentNode->behavior() : nullptr;
        m_background->setColor(QColor(model->bgcolor.r, model->bgcolor.g, model->bgcolor.b, model->bgcolor.a));
    }

    m_version = -1;
    {
        const QSignalBlocker block(m_versionBox);
        m_versionBox->setCurrentIndex(1);
    }
    _VersionChange(nullptr);

    m_renderer->setParentState(m_partState.get());
    const int fps = m_renderer->getCurrentFPS();
    if (fps == 30 || fps == 60) {
        const QSignalBlocker block(m_fps);
        m_fps->setCurrentIndex(fps == 60 ? 1 : 0);
    }
    m_renderer->stop();
    m_renderer->setSeed(static_cast<unsigned>(KvGetTickCount() % 31));
    m_renderer->setLoop(m_loop->isChecked());
    m_renderer->setReversePlay(m_reverse->isChecked());

    // Both scales are read before either slider is filled: filling one reports both.
    const int scaleX = model->layoutScaleX, scaleY = model->layoutScaleY;
    m_scaleX->setValue(scaleX);
    m_scaleY->setValue(scaleY);

    UpdateAttributeList();
    m_listPage->setItemIndex(-1);
    UpdateTreeView();

    m_lastTick = static_cast<unsigned>(KvGetTickCount());
    m_active = true;
    m_populating = false;
    m_play->setChecked(true);
    m_frameText = KvGUIStringArgs("EffectEditerFrameText");
    reloadProc();
    m_renderer->play();
    m_timer.start();
    m_gl->start();
    m_timeSlider->setEnabled(false);

    setWindowTitle(QString::fromStdString(file->filename()) + " - " + ui("EffectEditerForm_Name"));
    if (KvProject* project = gController.getProject()) {
        s_gridSpacing = project->settings().effectSettings.gridSize;
        m_gridSize->setValue(s_gridSpacing);
    }

    m_position = 0;
    m_pending.reset();
    m_history.clear();
    m_undoEnabled = true;
    m_opening = std::make_unique<EFFECTUNDODATA>();
    getUndoData(m_opening.get());
    updateToolBar();

    m_Width = std::max(m_Width, 200);
    m_Height = std::max(m_Height, 200);
    setGeometry(m_Left, m_Top, m_Width, m_Height);
    // A place remembered on a larger screen, or the first one on a small screen, may lie off it.
    KvPopupPlacement::showInside(this, QPoint(m_Left, m_Top), KvGUI::GetScreenRegion(nullptr));
    exec();
}

void EffectEditorDialog::finish_()
{
    if (m_pForm != this)
        return;
    KvCriticalSection scope;
    m_active = false;
    m_timer.stop();
    m_gl->stop();
    if (m_renderer) {
        m_renderer->stop();
        m_renderer = nullptr;
        m_renderer1.reset();
        m_renderer2.reset();
    }
    if (DirtyCheck())
        if (KvUndoBuffer* buffer = KvUndoHooks::getBuffer(m_file))
            buffer->setDirtyUntilSave();
    const QRect g = geometry();
    m_Left = g.left();
    m_Top = g.top();
    m_Width = g.width();
    m_Height = g.height();
    m_pForm = nullptr;
    m_currentBehavior = nullptr;
    m_currentNode = nullptr;
    clearTree_();
    gViewController.UpdateEffect(m_file);
    if (KvAnimeController* controller = gAnimeController.load())
        if (controller->anime() && controller->animeState())
            controller->animeState()->restartTriger();
    if (KvProject* project = gController.getProject()) {
        const int size = static_cast<int>(m_gridSize->getValue());
        if (size != project->settings().effectSettings.gridSize) {
            project->settings().effectSettings.gridSize = size;
            gViewController.UpdateProject(project);
        }
    }
    destroyHistory_();
    m_opening.reset();
    m_partState.reset();
}

void EffectEditorDialog::destroyHistory_()
{
    m_history.clear();
    m_pending.reset();
    m_beforePending = false;
    m_position = 0;
}

void EffectEditorDialog::clearTree_()
{
    m_treeGuard = true;
    m_itemMap.clear();
    m_tree->clear();
    m_treeGuard = false;
}

bool EffectEditorDialog::callOperation(const std::string& operation)
{
    static const std::map<std::string, void (EffectEditorDialog::*)()> operations = {
        {"Undo", &EffectEditorDialog::Undo},
        {"Redo", &EffectEditorDialog::Redo},
        {"AddEmitterToTree", &EffectEditorDialog::AddEmitterToTree},
        {"DeleteObjectFromTree", &EffectEditorDialog::DeleteObjectFromTree},
        {"RenameObjectByTree", &EffectEditorDialog::RenameObjectByTree},
        {"CopyObjectFromTree", &EffectEditorDialog::CopyObjectFromTree},
        {"PasteObjectFromTree", &EffectEditorDialog::PasteObjectFromTree},
        {"DuplicateObjectFromTree", &EffectEditorDialog::DuplicateObjectFromTree},
    };
    auto it = operations.find(operation);
    if (it == operations.end())
        return false;
    (this->*it->second)();
    return true;
}

void EffectEditorDialog::updateToolBar()
{
    KvGUI::SetCommandEnabled("EffectEditorUndo", m_position > 0, false);
    KvGUI::SetCommandEnabled("EffectEditorRedo", m_position < static_cast<int>(m_history.size()), false);
    if (!m_file)
        return;
    const QString name = QString::fromStdString(m_file->filename());
    setWindowTitle((DirtyCheck() ? "* " + name : name) + " - " + ui("EffectEditerForm_Name"));
}

bool EffectEditorDialog::DirtyCheck()
{
    if (!m_opening || !m_file)
        return false;
    EFFECTUNDODATA now;
    fillUndoData(&now, m_file->model());
    return !isEqualUndoState(now, *m_opening);
}

void EffectEditorDialog::_VersionChange(QObject*)
{
    KvCriticalSection outer;
    KvCriticalSection inner;
    const int index = m_versionBox->currentIndex();
    if (index + 1 == m_version)
        return;
    m_version = index + 1;
    m_renderer = index == 0 ? m_renderer1.get() : m_renderer2.get();
    m_timeSlider->setVisible(index >= 1);
    m_timeLabel->setVisible(index >= 1);
    if (!m_renderer || !m_file)
        return;
    m_renderer->setEffectData(&m_file->model());
    m_renderer->setLoop(m_loop->isChecked());
    m_renderer->setReversePlay(m_reverse->isChecked());
    m_file->model().renderVersion = m_renderer->getVersion();
    m_renderer->setParentState(m_partState.get());
}

void EffectEditorDialog::setSplitterState(const QByteArray& state) { m_splitter->restoreState(state); }

QByteArray EffectEditorDialog::getSplitterState() const { return m_splitter->saveState(); }

QString EffectEditorDialog::adjustAlias(const QString& command, const QString& scope) const
{
    if (command == "Undo")
        return QStringLiteral("EffectEditorUndo");
    if (command == "Redo")
        return QStringLiteral("EffectEditorRedo");
    return scope.isEmpty() ? QString() : command;
}

bool EffectEditorDialog::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

void EffectEditorDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        close();
}

void EffectEditorDialog::moveEvent(QMoveEvent* e)
{
    const double ratio = devicePixelRatioF();
    if (ratio != m_lastRatio && m_glSize.width > 0) {
        m_gl->makeCurrent();
        onResizeGL(m_glSize.width, m_glSize.height);
        m_gl->doneCurrent();
    }
    m_lastRatio = ratio;
    QDialog::moveEvent(e);
}

void EffectEditorDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    gKeyBindController.addHandler(this, QList<QString>{QStringLiteral("EffectEditor"), QString()});
    QtlWindowStateFile* states = QtlWindowStateFile::getInstance();
    states->addWindowState(new EffectEditorDialogState(this));
    states->restoreFromJson(QStringLiteral("default.json"), this);
}

void EffectEditorDialog::closeEvent(QCloseEvent* e)
{
    finish_();
    gKeyBindController.removeHandler(this);
    QtlWindowStateFile::getInstance()->saveToJson(QStringLiteral("default.json"), -1);
    e->accept();
    QDialog::done(QDialog::Rejected);
}

// Every way out of the modal loop goes through the close and its finishing steps.
void EffectEditorDialog::reject() { close(); }

void EffectEditorDialog::accept() { close(); }

void EffectEditorDialog::onExpandedToolWidget(bool) { m_toolBarLayout->show(); }

QWidget* EffectEditorDialog::preview() const { return m_gl; }

QPushButton* EffectEditorDialog::button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

IKvEffectRenderer* EffectEditorDialog::renderer() const { return m_renderer; }

int EffectEditorDialog::gridSpacing() { return s_gridSpacing; }

// ---- tree

std::string EffectEditorDialog::nodeToItemText(const KvEffectNode* node)
{
    return node->name() + "[" + node->typeName() + "]";
}

void EffectEditorDialog::UpdateTreeView()
{
    for (auto& [item, node] : m_itemMap)
        if (node)
            node->expanded = item->isExpanded();
    clearTree_();
    m_itemToSelect = nullptr;
    if (m_file && m_file->model().root()) {
        KvEffectRootPart* root = m_file->model().root();
        auto* item = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("root")));
        item->setExpanded(true);
        m_itemMap[item] = root;
        m_itemToSelect = item;
        updateTreeViewSub_(item, static_cast<KvEffectNode*>(root->firstChild()), 1, 1);
    }
    if (m_itemToSelect)
        m_tree->setCurrentItem(m_itemToSelect);
}

void EffectEditorDialog::updateTreeViewSub_(QTreeWidgetItem* parent, KvEffectNode* node, int depth, int index)
{
    for (; node; node = static_cast<KvEffectNode*>(node->nextSibling()), ++index) {
        std::string text = nodeToItemText(node);
        if (depth > 4 || index > 10)
            text = "[X]" + text;
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(text)));
        item->setExpanded(node->expanded);
        if (node == m_currentNode)
            m_itemToSelect = item;
        m_itemMap[item] = node;
        updateTreeViewSub_(item, static_cast<KvEffectNode*>(node->firstChild()), depth + 1, 1);
    }
}

bool EffectEditorDialog::setSelectItem(const std::string& text)
{
    const QString wanted = QString::fromStdString(text);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->text(0) == wanted) {
            m_tree->setCurrentItem(*it);
            return true;
        }
        (*it)->setSelected(false);
    }
    return false;
}

KvEffectNode* EffectEditorDialog::getNode(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        auto found = m_itemMap.find(*it);
        if (found != m_itemMap.end() && found->second && found->second->name() == name)
            return found->second;
    }
    return nullptr;
}

void EffectEditorDialog::on_TreeView1_itemSelectionChanged()
{
    if (m_treeGuard)
        return;
    KvCriticalSection scope;
    auto found = m_itemMap.find(m_tree->currentItem());
    if (found != m_itemMap.end() && found->second) {
        m_currentNode = found->second;
        m_currentBehavior = m_currentNode->behavior();
        UpdateTreeButtonState();
    }
    UpdateAttributeList();
}

void EffectEditorDialog::UpdateTreeButtonState()
{
    bool add = false, del = false, rename = false, copy = false, paste = false, duplicate = false;
    if (KvEffectNode* node = m_currentNode) {
        const std::string type = node->typeName();
        if (type == "Root")
            add = paste = true;
        else if (type == "Emitter")
            del = rename = copy = duplicate = true;
        else if (type == "Particle")
            add = rename = paste = true;
        const int depth = depthOf(node);
        if (depth > 3 || childCount(node) >= 10)
            add = paste = false;
        if (depth > 4 || childCount(node->parent()) >= 10)
            duplicate = false;
    }
    button("buttonAddEmiter")->setEnabled(add);
    button("buttonDeleteObject")->setEnabled(del);
    button("buttonRename")->setEnabled(rename);
    button("buttonCopy")->setEnabled(copy);
    button("buttonPaste")->setEnabled(paste);
    button("buttonDuplicate")->setEnabled(duplicate);
}

std::string EffectEditorDialog::CurrentNodeType() const
{
    return m_currentNode ? m_currentNode->typeName() : std::string();
}

std::string EffectEditorDialog::GetCurrentObjectName() const
{
    return m_currentNode ? m_currentNode->name() : std::string();
}

// ---- element list and pages

void EffectEditorDialog::UpdateAttributeList()
{
    KvCriticalSection scope;
    for (KvCollapsibleBox* box : m_shownBoxes)
        box->hide();
    m_shownBoxes.clear();
    m_listPage->clear();
    if (!m_currentBehavior) {
        m_listBox->hide();
        ParticleCellImageUpdate();
        return;
    }
    const auto& modules = m_currentBehavior->getModules();
    for (KvEffectElementBase* element : modules) {
        m_listPage->addItem(QString::fromStdString(KvGUIStringArgs("EffectFunctionName_" + element->name())));
        const QString key = QString::fromStdString(element->name());
        KvCollapsibleBox* box = findCollapsibleBox(key);
        if (box) {
            box->setVisible(element->inUse);
            box->setEnabled(true);
        }
        m_shownBoxes.append(box);
        setElement(key, element);
    }
    m_refillGuard = true;
    for (int i = 0; i < static_cast<int>(modules.size()); ++i)
        m_listPage->getItem(i)->setCheckState(modules[i]->inUse ? Qt::Checked : Qt::Unchecked);
    m_listBox->setVisible(m_listPage->getItemCount() > 0);
    ParticleCellImageUpdate();
    m_refillGuard = false;
}

void EffectEditorDialog::ExpandAttributeListChangeCheck(QObject*)
{
    if (m_refillGuard)
        return;
    KvCriticalSection scope;
    m_selectedRow = m_listPage->getItemIndex();
    if (m_listPage->getItemCount() > 0) {
        // The first element of an emitter cannot be switched off.
        const QSignalBlocker block(m_listPage->list());
        m_listPage->getItem(0)->setCheckState(Qt::Checked);
    }
    for (KvCollapsibleBox* box : m_shownBoxes)
        if (box)
            box->hide();
    if (m_selectedRow >= 0 && m_selectedRow < m_shownBoxes.size() && m_shownBoxes[m_selectedRow]) {
        m_shownBoxes[m_selectedRow]->show();
        m_shownBoxes[m_selectedRow]->setEnabled(true);
    }
    if (m_currentBehavior) {
        const auto& modules = m_currentBehavior->getModules();
        for (int i = 0; i < m_listPage->getItemCount() && i < static_cast<int>(modules.size()); ++i) {
            const bool on = m_listPage->getItem(i)->checkState() == Qt::Checked;
            modules[i]->inUse = on;
            if (!on && i < m_shownBoxes.size() && m_shownBoxes[i])
                m_shownBoxes[i]->setEnabled(false);
        }
    }
    reloadProc();
    on_btnStop_clicked();
}

void EffectEditorDialog::onAttributeListSelectionChanged(int)
{
    addUndoBufferBefore();
    on_btnStop_clicked();
    ExpandAttributeListChangeCheck(nullptr);
    addUndoBufferAfter();
}

void EffectEditorDialog::onAttributeListItemCheckStateChanged(int)
{
    addUndoBufferBefore();
    ExpandAttributeListChangeCheck(nullptr);
    addUndoBufferAfter();
}

// A control with the focus reports its value when its page hides, which happens while nodes
// are replaced: the pages must not hold the elements of deleted nodes by then.
void EffectEditorDialog::detachPages_()
{
    for (KvCollapsibleBox* box : std::as_const(m_boxes))
        if (auto* page = box ? dynamic_cast<IEffectElementAccessor*>(box->getWidget(0)) : nullptr)
            page->setElement(nullptr);
}

KvCollapsibleBox* EffectEditorDialog::findCollapsibleBox(const QString& key) const
{
    return m_boxes.value(key, nullptr);
}

void EffectEditorDialog::setElement(const QString& key, KvEffectElementBase* element)
{
    KvCollapsibleBox* box = findCollapsibleBox(key);
    auto* page = box ? dynamic_cast<IEffectElementAccessor*>(box->getWidget(0)) : nullptr;
    if (!page)
        return;
    page->setElement(element);
    page->applyElement();
}

KvEffectElementBase* EffectEditorDialog::getElement(const QString& key) const
{
    KvCollapsibleBox* box = findCollapsibleBox(key);
    auto* page = box ? dynamic_cast<IEffectElementAccessor*>(box->getWidget(0)) : nullptr;
    return page ? page->getElement() : nullptr;
}

void EffectEditorDialog::onCollapsed(bool)
{
    QList<int> sizes;
    for (int i = 0; i < m_boxSplitter->count(); ++i)
        sizes.append(0);
    m_boxSplitter->setSizes(sizes);
}

void EffectEditorDialog::onElementValueChanged(const QString& key, int index, double left, double right)
{
    if (m_elementEditing)
        return;
    KvCollapsibleBox* box = findCollapsibleBox(key);
    auto* page = box ? dynamic_cast<EffectEditorPageElement*>(box->getWidget(0)) : nullptr;
    KvEffectElementBase* element = page ? page->getElement() : nullptr;
    // A page let go of its element while its node is replaced: nothing to write to.
    if (!element)
        return;
    m_elementEditing = true;
    addUndoBufferBefore();
    page->writeControl(*element, index, left, right);
    addUndoBufferAfter();
    m_elementEditing = false;
    if (m_populating)
        return;
    on_btnStop_clicked();
    reloadProc();
}

// ---- image page

void EffectEditorDialog::ParticleCellImageUpdate()
{
    const std::string type = CurrentNodeType();
    if (type.empty() || type == "Root") {
        m_imageBox->hide();
        return;
    }
    m_imageBox->setVisible(type == "Emitter");
    update();
    if (m_currentBehavior) {
        const QSignalBlocker block(m_imagePage);
        m_imagePage->setBlendIndex(m_currentBehavior->blendType);
    }
}

void EffectEditorDialog::onImageClicked()
{
    KvCriticalSection scope;
    addUndoBufferBefore();
    m_undoEnabled = false;
    const KvCellPathPropertyEdit::CellPicker& picker = KvCellPathPropertyEdit::cellPicker();
    KvProject* project = gController.getProject();
    KvCell* chosen = nullptr;
    if (picker && project)
        chosen = picker(this, m_currentBehavior ? m_currentBehavior->refCell() : nullptr,
                        &project->settings().cellTags);
    onCellSelectorClose(chosen);
    m_undoEnabled = true;
    addUndoBufferAfter();
}

void EffectEditorDialog::onCellSelectorClose(KvCell* cell)
{
    if (!cell || !m_currentBehavior)
        return;
    m_currentBehavior->setRefCell(cell);
    m_currentBehavior->cellName = cell->name();
    m_currentBehavior->cellMapName = cell->getSrcMap() ? cell->getSrcMap()->filePath : std::string();
    reloadProc();
    on_btnStop_clicked();
    ParticleCellImageUpdate();
}

void EffectEditorDialog::onImagePaint(QPainter& painter, const QRect& rect)
{
    const QColor black(0, 0, 0, 255);
    if (!m_currentNode) {
        painter.fillRect(rect, black);
        return;
    }
    if (!m_currentBehavior)
        return;
    KvProject* project = gController.getProject();
    const auto* map = project && !m_currentBehavior->cellMapName.empty()
                          ? dynamic_cast<const KvCellMap*>(project->getResource(m_currentBehavior->cellMapName))
                          : nullptr;
    if (!map) {
        painter.fillRect(rect, black);
        return;
    }
    // The picture renews the cell from the names: a cell gone from its map lets go of it.
    KvCell* cell = map->findCellByName(m_currentBehavior->cellName);
    m_currentBehavior->setRefCell(cell);
    painter.fillRect(rect, black);
    const QImage* image = cell ? cell->getSrcMapImageBitmapComponent() : nullptr;
    if (!cell || !image)
        return;
    const int w = cell->size.x, h = cell->size.y;
    if (w <= 0 || h <= 0)
        return;
    const float s = w > h ? static_cast<float>(rect.width()) / static_cast<float>(w)
                          : static_cast<float>(rect.height()) / static_cast<float>(h);
    const float dw = s * static_cast<float>(w), dh = s * static_cast<float>(h);
    const QRectF target(static_cast<int>((static_cast<float>(rect.width()) - dw) * 0.5f),
                        static_cast<int>((static_cast<float>(rect.height()) - dh) * 0.5f), static_cast<int>(dw),
                        static_cast<int>(dh));
    painter.drawImage(target, *image, QRectF(cell->pos.x, cell->pos.y, w, h));
}

void EffectEditorDialog::onImageBlendChanged(int)
{
    if (m_refillGuard)
        return;
    addUndoBufferBefore();
    const int index = m_imagePage->getBlendIndex();
    if (m_currentBehavior && m_currentBehavior->blendType != index)
        m_currentBehavior->blendType = index;
    addUndoBufferAfter();
}

// ---- node editing

void EffectEditorDialog::AddEmitterToTree()
{
    addUndoBufferBefore();
    on_btnStop_clicked();
    if (KvEffectNode* current = m_currentNode) {
        if (current->typeName() == "Emitter" || !addEmitterCheck(current))
            return;
        KvEffectEmitterPart* emitter = KvEffectModelController::AddEmmiterNode(current);
        m_file->model().updateNodeList();
        UpdateTreeView();
        if (emitter && !emitter->name().empty())
            setSelectItem(nodeToItemText(emitter));
        on_TreeView1_itemSelectionChanged();
    }
    UpdateTreeView();
    addUndoBufferAfter();
}

void EffectEditorDialog::DeleteObjectFromTree()
{
    addUndoBufferBefore();
    on_btnStop_clicked();
    KvCriticalSection scope;
    QThread::msleep(30);
    if (m_currentNode && m_currentNode->typeName() != "Root" && m_currentNode->typeName() != "Particle") {
        detachPages_();
        m_currentNode->del();
        m_currentNode = nullptr;
        if (m_file)
            m_file->model().updateNodeList();
    }
    m_currentBehavior = nullptr;
    reloadProc();
    clearTree_();
    UpdateTreeView();
    UpdateAttributeList();
    ParticleCellImageUpdate();
    addUndoBufferAfter();
}

void EffectEditorDialog::RenameObjectByTree()
{
    if (!m_currentNode || m_currentNode->typeName().empty() || m_currentNode->typeName() == "Root")
        return;
    std::string answer;
    if (!askName(KvGUIStringArgs("InputNameDlg"), KvGUIStringArgs("InputNameDlgDesc"), m_currentNode->name(),
                 &answer))
        return;
    if (answer.empty() || answer == m_currentNode->name())
        return;
    addUndoBufferBefore();
    on_btnStop_clicked();
    m_currentNode->setName(answer);
    UpdateTreeView();
    addUndoBufferAfter();
}

void EffectEditorDialog::CopyObjectFromTree()
{
    if (!m_currentNode || m_currentNode->typeName() != "Emitter")
        return;
    m_copy = std::make_unique<COPYDATA>();
    copyEffectNodeData(m_copy.get(), m_currentNode);
}

void EffectEditorDialog::pasteUnder_(const COPYDATA* data, KvEffectNode* parent)
{
    KvCriticalSection scope;
    KvEffectNode* emitter = KvPasteCopyData(data, parent, m_file->model(), KvCopyNaming::unique);
    ParticleCellImageUpdate();
    UpdateAttributeList();
    UpdateTreeView();
    if (emitter && !emitter->name().empty())
        setSelectItem(nodeToItemText(emitter));
    on_TreeView1_itemSelectionChanged();
    reloadProc();
    on_btnStop_clicked();
}

void EffectEditorDialog::PasteObjectFromTree()
{
    addUndoBufferBefore();
    if (!m_copy)
        return;
    if (KvEffectNode* current = m_currentNode) {
        if (current->typeName() == "Emitter" || !addEmitterCheck(current))
            return;
        pasteUnder_(m_copy.get(), current);
    }
    addUndoBufferAfter();
}

void EffectEditorDialog::DuplicateObjectFromTree()
{
    addUndoBufferBefore();
    if (!m_currentNode || m_currentNode->typeName() != "Emitter") {
        addUndoBufferAfter();
        return;
    }
    auto* parent = static_cast<KvEffectNode*>(m_currentNode->parent());
    if (!addEmitterCheck(parent))
        return;
    m_duplicate = std::make_unique<COPYDATA>();
    copyEffectNodeData(m_duplicate.get(), m_currentNode);
    pasteUnder_(m_duplicate.get(), parent);
    addUndoBufferAfter();
}

bool EffectEditorDialog::commandChangeCheck(const COPYDATA* data) const
{
    KvEffectNode* node = getNode(data->nodeName);
    if (!node)
        return false;
    if (KvEffectBehavior* b = node->behavior()) {
        const auto& modules = b->getModules();
        for (size_t i = 0; i < modules.size() && i < data->elements.size(); ++i)
            if (modules[i]->inUse != data->elements[i]->inUse)
                return false;
    }
    for (const COPYDATA* child : data->children)
        if (!commandChangeCheck(child))
            return false;
    return true;
}

void EffectEditorDialog::copyDataClear()
{
    m_copy.reset();
    m_duplicate.reset();
}

void EffectEditorDialog::on_TreeView1_customContextMenuRequested(const QPoint& pos)
{
    const QPoint global = m_tree->mapToGlobal(pos);
    KvGUI::SetCommandEnabled("EffectEditorAddEmiter", button("buttonAddEmiter")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorCopy", button("buttonCopy")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorPaste", button("buttonPaste")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorDuplicate", button("buttonDuplicate")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorDeleteObject", button("buttonDeleteObject")->isEnabled(), false);
    KvGUI::SetCommandEnabled("EffectEditorRename", button("buttonRename")->isEnabled(), false);
    PopupMenu menu(QStringLiteral("EffectEditorTreeContextMenu"), QString(), this);
    menu.addAction(QStringLiteral("EffectEditorAddEmiter"), QString(), QStringLiteral("E"), false);
    menu.addAction(QStringLiteral("EffectEditorCopy"), QString(), QStringLiteral("C"), false);
    menu.addAction(QStringLiteral("EffectEditorPaste"), QString(), QStringLiteral("P"), false);
    menu.addAction(QStringLiteral("EffectEditorDuplicate"), QString(), QStringLiteral("U"), false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("EffectEditorDeleteObject"), QString(), QStringLiteral("D"), false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("EffectEditorRename"), QString(), QStringLiteral("R"), false);
    menu.setPosition(global);
    menu.exec();
}

// ---- undo

void EffectEditorDialog::addUndoBufferBefore()
{
    if (!m_undoEnabled || m_populating || m_beforePending)
        return;
    m_pending = std::make_unique<UndoRecord>();
    getUndoData(&m_pending->before);
    m_beforePending = true;
}

void EffectEditorDialog::addUndoBufferAfter()
{
    if (!m_undoEnabled || m_populating || !m_beforePending)
        return;
    getUndoData(&m_pending->after);
    if (isEqualUndoStep(m_pending->before, m_pending->after)) {
        m_pending.reset();
    } else {
        m_history.resize(static_cast<size_t>(m_position));
        m_history.push_back(std::move(m_pending));
        m_position = static_cast<int>(m_history.size());
        updateToolBar();
    }
    m_beforePending = false;
}

void EffectEditorDialog::collectItems_(QTreeWidgetItem* item, std::vector<std::string>* texts,
                                       std::vector<bool>* expanded) const
{
    if (texts)
        texts->push_back(item->text(0).toStdString());
    if (expanded)
        expanded->push_back(item->isExpanded());
    for (int i = 0; i < item->childCount(); ++i)
        collectItems_(item->child(i), texts, expanded);
}

void EffectEditorDialog::setExpanded_(QTreeWidgetItem* item, const std::vector<bool>& flags, size_t* position)
{
    if (*position < flags.size())
        item->setExpanded(flags[*position]);
    ++*position;
    for (int i = 0; i < item->childCount(); ++i)
        setExpanded_(item->child(i), flags, position);
}

void EffectEditorDialog::getUndoData(EFFECTUNDODATA* data)
{
    if (!m_undoEnabled || !m_file)
        return;
    fillUndoData(data, m_file->model());
    if (QTreeWidgetItem* current = m_tree->currentItem())
        data->currentItemText = current->text(0).toStdString();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        collectItems_(m_tree->topLevelItem(i), &data->itemTexts, &data->expanded);
    data->elementRow = m_listPage->getItemIndex();
}

void EffectEditorDialog::setUndoData(EFFECTUNDODATA* data)
{
    if (!m_undoEnabled || !m_file)
        return;
    m_undoEnabled = false;
    KvCriticalSection scope;
    on_btnStop_clicked();
    std::vector<std::string> texts;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        collectItems_(m_tree->topLevelItem(i), &texts, nullptr);
    const QTreeWidgetItem* current = m_tree->currentItem();
    const std::string currentText = current ? current->text(0).toStdString() : std::string();
    QScrollBar* bar = m_pageScroll->verticalScrollBar();
    const int scroll = bar ? bar->value() : -1;
    bool keepScroll = texts == data->itemTexts && currentText == data->currentItemText &&
                      m_listPage->getItemIndex() == data->elementRow;
    for (const COPYDATA* child : data->nodeData.children)
        keepScroll = keepScroll && commandChangeCheck(child);

    KvEffectModel& model = m_file->model();
    model.isLockRandSeed = data->isLockRandSeed;
    model.lockRandSeed = static_cast<int>(data->lockRandSeed);
    model.layoutScaleX = data->layoutScaleX;
    model.layoutScaleY = data->layoutScaleY;
    {
        const QSignalBlocker block(m_seedLock);
        m_seedLock->setChecked(data->isLockRandSeed);
    }
    chkSeedLockChange(nullptr);
    UpdateRandamSeedPanel(data->lockRandSeed);
    m_populating = true;
    m_scaleX->setValue(data->layoutScaleX);
    m_scaleY->setValue(data->layoutScaleY);
    m_populating = false;

    // Every node below the root goes; a current node among them goes with it.
    KvEffectRootPart* root = model.root();
    if (m_currentNode && m_currentNode != root) {
        m_currentNode = nullptr;
        m_currentBehavior = nullptr;
        UpdateTreeButtonState();
    }
    detachPages_();
    while (root && root->firstChild())
        root->firstChild()->del();
    clearTree_();
    m_tree->clearSelection();
    for (const COPYDATA* child : data->nodeData.children)
        KvPasteCopyData(child, root, model, KvCopyNaming::stored);
    model.updateNodeList();

    UpdateTreeView();
    if (!data->currentItemText.empty())
        setSelectItem(data->currentItemText);
    on_TreeView1_itemSelectionChanged();
    size_t position = 0;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        setExpanded_(m_tree->topLevelItem(i), data->expanded, &position);
    UpdateAttributeList();
    m_listPage->setItemIndex(data->elementRow);
    if (data->elementRow != -1)
        ExpandAttributeListChangeCheck(nullptr);
    if (keepScroll && bar && scroll != -1)
        bar->setValue(scroll);
    ParticleCellImageUpdate();
    reloadProc();
    m_undoEnabled = true;
}

void EffectEditorDialog::Undo()
{
    if (m_position > 0) {
        --m_position;
        setUndoData(&m_history[static_cast<size_t>(m_position)]->before);
    }
    updateToolBar();
}

void EffectEditorDialog::Redo()
{
    if (m_position < static_cast<int>(m_history.size())) {
        setUndoData(&m_history[static_cast<size_t>(m_position)]->after);
        ++m_position;
    }
    updateToolBar();
}

// ---- preview

void EffectEditorDialog::SliderListener::onValueChanged(QWidget*, double value)
{
    if (!m_window)
        return;
    if (m_kind == time) {
        if (m_window->m_renderer && !m_window->m_renderer->isPlay())
            m_window->m_renderer->setFrame(static_cast<float>(static_cast<int>(value)));
        m_window->updateTimeLabel();
    } else if (m_kind == gridSize) {
        static bool running = false;
        if (running)
            return;
        running = true;
        s_gridSpacing = static_cast<int>(value);
        m_window->m_gl->update();
        running = false;
    }
}

void EffectEditorDialog::SliderListener::onEditFinished(QWidget*, double)
{
    // A drag of a scale is one step, taken when it ends.
    if (m_window && m_kind == layoutScale)
        m_window->onLayoutScaleValueChanged();
}

void EffectEditorDialog::onInitializeGL()
{
    KvOpenGLProcHost().initOpenGL();
    m_lastTick = static_cast<unsigned>(KvGetTickCount());
}

void EffectEditorDialog::onResizeGL(int w, int h)
{
    if (m_editPanel)
        m_editPanel->adjustPosition();
    KvEffectPreviewResize(m_gl, w, h, &m_glSize);
}

void EffectEditorDialog::onProgress()
{
    // On the ticker thread: the repaint is queued to the window's own thread.
    if (m_active)
        KvEffectPreviewRequestRepaint(m_gl);
}

void EffectEditorDialog::onMouseWheel(int delta, int)
{
    m_zoom = delta < 0 ? std::max(0.2f, m_zoom - 0.2f) : std::min(3.0f, m_zoom + 0.2f);
}

void EffectEditorDialog::onPaintGL()
{
    const unsigned now = static_cast<unsigned>(KvGetTickCount());
    const unsigned elapsed = now - m_lastTick;
    IKvEffectRenderer* renderer = m_renderer;
    const KvEffectEditorSettings& settings = KvOption::getInstance()->effectEditorSettings;
    const bool grid = m_active && renderer && settings.gridDraw && s_gridSpacing > 0;
    if (grid)
        m_backdrop.draw(m_gl->context(), m_glSize, m_zoom, m_background->getColor(), s_gridSpacing);
    else
        KvEffectPreviewBegin(m_glSize, m_zoom, m_background->getColor());

    if (m_active && renderer) {
        m_partState->update_matrix();
        const int fps = renderer->getCurrentFPS();
        const float frameTime = 1000.0f / static_cast<float>(fps);
        float delta = static_cast<float>(elapsed) / frameTime * m_playSpeed;
        if (m_version == 2 && renderer->reversePlay) {
            delta = -delta;
            const int f = static_cast<int>(renderer->getFrame());
            if (f == 0 && !renderer->isLoop())
                delta = 0;
            else if (f < 0) {
                auto* v3 = static_cast<KvEffectRenderV3*>(renderer);
                renderer->setFrame(renderer->isLoop() ? static_cast<float>(v3->getEffectTimeLength()) : 0.0f);
            }
        }
        if (!grid)
            KvEffectPreviewBlend();
        if (settings.debugDraw)
            renderer->debugDraw();
        if (renderer->isPlay() && m_version == 2)
            m_recordedFrame = static_cast<int>(renderer->getFrame());
        renderer->update(delta);
        renderer->draw();
        if (m_version == 2)
            drawStatistics_(renderer);
    }
    glFlush();
    m_lastTick = now;
}

void EffectEditorDialog::drawStatistics_(IKvEffectRenderer* renderer)
{
    auto* v3 = static_cast<KvEffectRenderV3*>(renderer);
    const int w = m_glSize.width, h = m_glSize.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, m_glSize.pixelWidth, m_glSize.pixelHeight);
    glOrtho(-(w / 2), w / 2, -(h / 2), h / 2, -100, 100);
    glScaled(1, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float x0 = static_cast<float>(32 - w / 2), y0 = static_cast<float>(h / 2 - 32);
    const int figures[3] = {renderer->getDrawCountThisDraw(), renderer->getMaxDrawCount(),
                            renderer->getDrawTime()};
    static const wchar_t* const kNames[3] = {L"draw particles = ", L"max particle = ",
                                             L"update time = "};
    for (int i = 0; i < 3; ++i) {
        Statistic& line = m_statistics[i];
        // The font's rows run the other way from this projection's y.
        line.label.flip = true;
        if (line.figure != figures[i] || line.label.text().empty()) {
            line.figure = figures[i];
            line.label.setText((kNames[i] + std::to_wstring(figures[i])).c_str());
        }
        line.label.draw(KvVector2(x0, y0 - 16.0f * i), nullptr);
    }
    glDisable(GL_TEXTURE_2D);
    const float gx = x0 + 250, gy = y0 - 64;
    const float cap = static_cast<float>(h / 2);
    const float frameTime = 1000.0f / static_cast<float>(renderer->getCurrentFPS());
    const std::vector<float>& times = v3->getFrameTimes();
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    const int frame = static_cast<int>(renderer->getFrame());
    if (frame != 0 && frame != 1) {
        // The table ends where the renderer's does, however long the effect.
        const int length = std::min<int>(v3->getEffectTimeLength(), static_cast<int>(times.size()));
        m_graphEnds.clear();
        m_graphColours.clear();
        for (int i = 1; i < length; ++i) {
            const float a = times[static_cast<size_t>(i - 1)], b = times[static_cast<size_t>(i)];
            m_graphColours.push_back(a > frameTime ? KvTColor<float>(1, 0, 0, 0.8f) : KvTColor<float>(0, 1, 0, 0.8f));
            m_graphEnds.emplace_back(gx + 2.0f * (i - 1), std::min(cap, gy + 2 * a));
            m_graphEnds.emplace_back(gx + 2.0f * i, std::min(cap, gy + 2 * b));
        }
        render.drawLines(m_graphEnds, m_graphColours, 2);
    }
    render.drawLine(gx + 2.0f * frame - 2, gy, gx + 2.0f * frame - 2, gy - 8, KvTColor<float>(0, 1, 1, 0.8f), 1);
}

void EffectEditorDialog::setTimeLabel_(int frame)
{
    auto* v3 = dynamic_cast<KvEffectRenderV3*>(m_renderer);
    if (!v3)
        return;
    char text[64];
    if (v3->isInfinite())
        std::snprintf(text, sizeof text, " : %04d/", std::min(frame, 9999));
    else
        std::snprintf(text, sizeof text, " : %04d/%04d", frame, v3->getEffectTimeLength());
    QString label = QString::fromStdString(m_frameText + text);
    if (v3->isInfinite())
        label += QChar(0x221E);
    if (m_timeLabel->text() != label)
        m_timeLabel->setText(label);
}

void EffectEditorDialog::reloadProc()
{
    KvCriticalSection scope;
    if (!m_renderer || m_version == 1 || m_populating)
        return;
    const float frame = m_renderer->getFrame();
    m_renderer->reload();
    m_renderer->setFrame(frame);
    setTimeLabel_(static_cast<int>(frame));
    auto* v3 = static_cast<KvEffectRenderV3*>(m_renderer);
    m_timeSlider->setMax(v3->getEffectTimeLength());
    m_timeSlider->setStep(1);
    m_warning->setVisible(v3->isNestError());
}

void EffectEditorDialog::updateTimeLabel()
{
    if (m_version != 2 || !m_renderer)
        return;
    const int frame = static_cast<int>(m_renderer->getFrame());
    if (!m_renderer->isPlay())
        on_btnStop_clicked();
    setTimeLabel_(frame);
}

void EffectEditorDialog::onTimeout()
{
    if (m_version != 2)
        return;
    // Each tick: set only what has changed.
    if (m_timeSlider->getValue() != m_recordedFrame)
        m_timeSlider->setValue(m_recordedFrame);
    updateTimeLabel();
}

void EffectEditorDialog::on_btnPlay_clicked()
{
    KvCriticalSection scope;
    if (!m_renderer)
        return;
    if (m_play->isChecked()) {
        m_renderer->play();
        m_timer.start();
    } else {
        m_renderer->stop();
        m_timer.stop();
    }
    m_timeSlider->setEnabled(!m_play->isChecked());
}

void EffectEditorDialog::on_btnStop_clicked()
{
    KvCriticalSection scope;
    if (m_renderer)
        m_renderer->stop();
    m_play->setChecked(false);
    m_timeSlider->setEnabled(true);
    m_timer.stop();
    if (m_renderer && m_version == 2)
        m_timeSlider->setValue(m_renderer->getFrame());
}

void EffectEditorDialog::on_btnReload_clicked()
{
    KvCriticalSection scope;
    if (!m_renderer)
        return;
    m_renderer->setSeed(static_cast<unsigned>(KvGetTickCount() % 31));
    reloadProc();
    m_renderer->setFrame(0);
    m_play->setChecked(true);
    on_btnPlay_clicked();
}

void EffectEditorDialog::on_chkLoop_toggled(bool)
{
    if (m_renderer)
        m_renderer->setLoop(m_loop->isChecked());
}

void EffectEditorDialog::on_ReversePlayCheckBox_toggled(bool)
{
    if (m_renderer)
        m_renderer->setReversePlay(m_reverse->isChecked());
}

void EffectEditorDialog::on_PopSpeed_currentIndexChanged(int index)
{
    if (m_refillGuard || myInst != this)
        return;
    if (m_file)
        m_playSpeed = index >= 0 && index < 7 ? kSpeeds[index] : 1.0f;
    updateToolBar();
}

void EffectEditorDialog::on_PopFPS_currentIndexChanged(int index)
{
    if (m_refillGuard || myInst != this)
        return;
    if (m_file)
        m_file->model().fps = index == 1 ? 60 : 30;
    updateToolBar();
}

unsigned EffectEditorDialog::UpdateRandamSeedPanel(unsigned seed)
{
    unsigned value = 0;
    for (int i = 0; i < static_cast<int>(m_seedButtons.size()); ++i) {
        const bool on = (seed >> i) & 1u;
        const QSignalBlocker block(m_seedButtons[static_cast<size_t>(i)]);
        m_seedButtons[static_cast<size_t>(i)]->setChecked(on);
        if (on)
            value |= 1u << i;
    }
    if (!m_populating && m_file)
        m_file->model().lockRandSeed = static_cast<int>(value);
    return value;
}

void EffectEditorDialog::onBtnRndClicked()
{
    addUndoBufferBefore();
    unsigned seed = 0;
    for (int i = 0; i < static_cast<int>(m_seedButtons.size()); ++i)
        if (m_seedButtons[static_cast<size_t>(i)]->isChecked())
            seed |= 1u << i;
    seed = UpdateRandamSeedPanel(seed);
    if (m_file)
        m_file->model().lockRandSeed = static_cast<int>(seed);
    reloadProc();
    if (!m_populating)
        addUndoBufferAfter();
}

void EffectEditorDialog::on_btnRandmake_clicked()
{
    addUndoBufferBefore();
    {
        KvCriticalSection scope;
        const unsigned seed = UpdateRandamSeedPanel(static_cast<unsigned>(std::rand() % 31));
        if (m_file)
            m_file->model().lockRandSeed = static_cast<int>(seed);
        reloadProc();
    }
    if (!m_populating) {
        on_btnStop_clicked();
        addUndoBufferAfter();
    }
}

void EffectEditorDialog::on_chkSeedLock_stateChanged(int) { chkSeedLockChange(nullptr); }

void EffectEditorDialog::chkSeedLockChange(QObject*)
{
    addUndoBufferBefore();
    const bool locked = m_seedLock->isChecked();
    for (QAbstractButton* b : m_seedButtons)
        b->setEnabled(locked);
    m_randmake->setEnabled(locked);
    if (m_file)
        m_file->model().isLockRandSeed = locked;
    if (!m_populating)
        addUndoBufferAfter();
}

void EffectEditorDialog::onLayoutScaleValueChanged()
{
    if (!m_file || m_populating)
        return;
    addUndoBufferBefore();
    m_file->model().layoutScaleX = static_cast<int>(m_scaleX->getValue());
    m_file->model().layoutScaleY = static_cast<int>(m_scaleY->getValue());
    reloadProc();
    addUndoBufferAfter();
}

void EffectEditorDialog::on_DebugDrawCheck_stateChanged(int)
{
    KvOption::getInstance()->effectEditorSettings.debugDraw = m_debugDraw->isChecked();
}

void EffectEditorDialog::on_GridDrawCheck_stateChanged(int)
{
    KvOption::getInstance()->effectEditorSettings.gridDraw = m_gridDraw->isChecked();
}

void EffectEditorDialog::onExitColorDialog(QWidget* sender)
{
    // A cancelled popup has put the button back on its old colour; so goes the effect.
    onColorChanged(sender, m_background->getColor());
}

void EffectEditorDialog::onColorChanged(QWidget*, const QColor& color)
{
    if (m_file)
        m_file->model().bgcolor = KvTColor<unsigned char>(static_cast<unsigned char>(color.red()),
                                                          static_cast<unsigned char>(color.green()),
                                                          static_cast<unsigned char>(color.blue()),
                                                          static_cast<unsigned char>(color.alpha()));
    updateToolBar();
}

// ---- window state

EffectEditorDialogState::EffectEditorDialogState(QWidget* window) : QtlWindowState(window) {}

void EffectEditorDialogState::save(QJsonObject& json)
{
    QtlWindowState::save(json);
    if (auto* window = qobject_cast<EffectEditorDialog*>(getWindow()))
        splitterState = QString::fromLatin1(window->getSplitterState().toHex());
    json[QStringLiteral("splitter_state")] = splitterState;
}

void EffectEditorDialogState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    auto* window = qobject_cast<EffectEditorDialog*>(getWindow());
    const QJsonValue value = json.value(QStringLiteral("splitter_state"));
    if (!window || !value.isString())
        return;
    splitterState = value.toString();
    window->setSplitterState(QByteArray::fromHex(splitterState.toLatin1()));
}

void EffectEditorDialogState::reset()
{
    QtlWindowState::reset();
    splitterState.clear();
}
