/*
 * Builds the modal effect editor window in code and wires it up: the preview on the left, the tree
 * with the playback controls in the middle, and the element pages in collapsible boxes on the
 * right. The constructor runs in a fixed order: the form first, then the boxes, the edit panel,
 * the slider listeners and the texts. Each element page reports a change through one handler,
 * together with the key of its box. The destructor detaches the preview and the sliders before
 * their handlers disappear. A separate state class saves and restores the splitter position as
 * JSON.
 */
#include "views/effecteditor/effecteditordialog.h"

#include "foundation/qtsupport/guistring.h"
#include "gui/qtsupport/resourceicon.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "model/effect/effectelement.h"
#include "playback/effect/effectrenderlegacy.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/state/partstate.h"
#include "views/effecteditor/effecteditorlocal.h"
#include "views/effecteditor/effecteditorpages.h"
#include "views/effecteditor/effectelementpages.h"
#include "views/popups/collapsiblebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using effecteditor::ui;

namespace {

// The parent owns the button. A null icon gives a bare button to which the caller can add text.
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
        // A picture that fails to load has an empty size, so the default icon size is kept then.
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

// The layout is made without a parent. The caller must add it to another layout, which then owns
// it.
QHBoxLayout* row(const char* name, int spacing)
{
    auto* l = new QHBoxLayout;
    l->setObjectName(QString::fromLatin1(name));
    l->setSpacing(spacing);
    return l;
}

// An item of no size of its own that takes the spare width, which keeps the widgets before it
// together on the left.
void spacer(QBoxLayout* layout)
{
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

} // namespace

const std::vector<std::string>& EffectEditorDialog::elementKeys()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs.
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
    // Stays true until the last line of the constructor. The form's slots are already connected
    // when values are set further down, so a handler they set off runs with this flag on.
    m_populating = true;
    // Comes first, since everything below uses the widgets made here.
    buildForm_();
    m_gl->setEventHandler(this);
    m_background->setEventHandler(this);
    // Allows about 66 ticks a second. The constructor only prepares the timer and does not start
    // it.
    m_timer.setInterval(15);
    connect(&m_timer, &QTimer::timeout, this, &EffectEditorDialog::onTimeout);
    // Needs the box splitter from buildForm_, and must run before the loop below that disables the
    // splitter's handles.
    createBoxes_();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_editPanel = new KvFloatingToolWidget(m_gl);
    // Connected before setExpand below, so the handler is in place for a signal raised by that
    // call.
    connect(m_editPanel, &KvFloatingToolWidget::expanded, this, &EffectEditorDialog::onExpandedToolWidget);
    m_editPanel->setCaption(ui("Edit"));
    m_editPanel->addButton(KvResourceIcon(QStringLiteral(":/ToolbarIcons/MainToolBar04")), "EffectEditorUndo", "Undo", "", false);
    m_editPanel->addButton(KvResourceIcon(QStringLiteral(":/ToolbarIcons/MainToolBar05")), "EffectEditorRedo", "Redo", "", false);
    // The layout is found by the name that buildForm_ gives it; a change of the name there must be
    // made here too.
    m_editPanel->setExpandTarget(findChild<QHBoxLayout*>(QStringLiteral("ToolWidgetEditLayout")));
    m_editPanel->setExpand(true);

    // The dialog owns the listeners and the sliders only get plain pointers, which the destructor
    // takes back. Both scale sliders share one listener, so a change to either arrives as the same
    // kind.
    m_timeListener = std::make_unique<SliderListener>(this, SliderListener::time);
    m_scaleListener = std::make_unique<SliderListener>(this, SliderListener::layoutScale);
    m_gridListener = std::make_unique<SliderListener>(this, SliderListener::gridSize);
    m_timeSlider->setEventHandler(m_timeListener.get());
    m_scaleX->setEventHandler(m_scaleListener.get());
    m_scaleY->setEventHandler(m_scaleListener.get());
    m_gridSize->setEventHandler(m_gridListener.get());

    // Disabled handles cannot be dragged, so the user cannot resize the boxes by hand.
    for (int i = 0; i < m_boxSplitter->count(); ++i)
        m_boxSplitter->handle(i)->setEnabled(false);
    // The two right panes ask for 336 each. The preview is the one pane with a stretch factor, so
    // it takes the rest of the width; the 0 does not hide it, as children cannot collapse.
    m_splitter->setSizes({0, 336, 336});

    m_undoEnabled = false;
    myInst = this;
    m_pForm = nullptr;
    m_partState = std::make_unique<KvPartState>();

    setWindowTitle(ui("EffectEditerForm_Name"));
    // The results of findChild are used without a check. Text3, Text5 and groupBox must therefore
    // keep these names in buildForm_, or this is a call through a null pointer.
    findChild<QLabel*>(QStringLiteral("Text3"))->setText(ui("EffectEditerForm_tree"));
    m_seedLock->setText(ui("EffectEditerForm_lockRandom"));
    m_randmake->setText(ui("EffectEditerForm_makeRandom"));
    findChild<QLabel*>(QStringLiteral("Text5"))->setText(ui("EffectEditerForm_Parametor"));
    m_debugDraw->setText(ui("EffectEditerForm_DebugGuide"));
    m_gridDraw->setText(ui("EffectEditerForm_DebugGrid"));
    m_warning->setText(ui("EffectEditerForm_PMAXWARNING"));
    // The label keeps its text but takes no room in the preview pane until it is shown.
    m_warning->hide();
    findChild<QGroupBox*>(QStringLiteral("groupBox"))->setTitle(ui("EffectEditerForm_makeRandom"));
    // By pointer: the element pages have labels of the same names.
    m_backgroundLabel->setText(ui("BackgroundColor"));
    m_speedLabel->setText(ui("PlaySpeed"));

    // Type, range and step are set before the value, so 100 is judged against the final range of 0
    // to 1000 in steps of 5.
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
    // Starts from the stored spacing, not from a fixed number as the scale sliders do.
    m_gridSize->setValue(s_gridSpacing);

    InitializeEffectFuncFactory();
    // Replaces the name set in buildForm_, so a search for the window by object name has to use
    // this one. The slots are connected by the names of the children and are not affected.
    setObjectName(QStringLiteral("EffectEditor"));
    m_populating = false;
}

EffectEditorDialog::~EffectEditorDialog()
{
    m_active = false;
    // Off the view before its ticker stops: no callback reaches a half-destroyed window.
    m_gl->setEventHandler(nullptr);
    m_gl->stop();
    // The listeners are members and are destroyed before the base class deletes the child widgets.
    // Without these calls the sliders would outlive the objects they point to.
    m_timeSlider->setEventHandler(nullptr);
    m_scaleX->setEventHandler(nullptr);
    m_scaleY->setEventHandler(nullptr);
    m_gridSize->setEventHandler(nullptr);
    // The backdrop is released with the preview's OpenGL context current, because OpenGL objects
    // can be freed only in a context that knows them.
    m_gl->makeCurrent();
    m_backdrop.release();
    m_gl->doneCurrent();
    // The panel is a child of the preview. Deleting it here takes it out of that parent, so it is
    // not deleted twice, and it goes while the dialog is still whole.
    delete m_editPanel;
    // Cleared only when it still points here, so a window created later keeps its entry.
    if (myInst == this)
        myInst = nullptr;
    if (m_pForm == this)
        m_pForm = nullptr;
}

// Object names do real work in this method: slots are connected by them and the constructor finds
// widgets by them. Widgets created with a splitter as parent become its panes in the order of
// creation, so moving the blocks would reorder the panes.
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
    // The other two panes have no horizontal stretch, so extra window width goes to the preview.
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
    // Left empty here; the constructor hands it to the edit panel as the place to expand into.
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
    // Move events arrive even with no button pressed. With the focus policy below, the view takes
    // keyboard focus when clicked.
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
    // Has no parent until setWidget further down, which takes ownership. That call comes after the
    // layout is filled, because Qt does not show a layout's widgets if the layout is added to the
    // contents later.
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setMinimumWidth(256);
    // Applies to every push button inside these contents, however deep; a button that needs
    // another size must bring its own style, as btnRandmake does.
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
    // Hiding the container hides its six disabled buttons as well, and the layout reserves no
    // space for it.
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
    // A right click makes the tree emit customContextMenuRequested and opens no menu by itself.
    // The line below stops names from being edited in place by a double click or a key.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAlternatingRowColors(true);
    auto* bg = new QWidget(split2);
    bg->setObjectName(QStringLiteral("bg"));
    QSizePolicy vstretch(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // With the splitter's extra height going to this lower part, the tree stays near the height it
    // has.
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
    // Play and loop start pressed. The slots are connected at the end of this method, so setting
    // them here calls none.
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
    // Each entry doubles the one before, so index i means 6.25% times 2 to the power i; index 4
    // gives 6.25 * 16 = 100%. New entries must keep this order or the index chosen below changes
    // its meaning.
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
    // Makes btnRnd1 to btnRnd5, each with the picture of the same number. The byte arrays live
    // until the call returns, and flatButton copies their text.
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
    // Overrides the 24 px rule of the surrounding contents, which would otherwise squeeze this
    // text button to icon width.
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
    // Both boxes get the same entries in the same order and are hidden before they join the row.
    for (QComboBox* box : {m_versionBox, m_versionBox2}) {
        box->addItems({"Version 1.0", "Version 2.0"});
        box->hide();
        h10->addWidget(box);
    }
    v10->addLayout(h10);
    // An empty widget with vertical stretch takes the spare height at the bottom, so the controls
    // above stay together at the top.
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
    // Starts empty; createCollapsibleBox_ adds the boxes one below the other.
    m_boxSplitter = new QSplitter(Qt::Vertical, contents2);
    m_boxSplitter->setObjectName(QStringLiteral("splitter_3"));
    m_boxSplitter->setChildrenCollapsible(false);
    v6->addWidget(m_boxSplitter);
    m_pageScroll->setWidget(contents2);
    v5->addWidget(m_pageScroll);

    // Set before the slots are connected, so the starting speed does not count as a choice by the
    // user.
    m_speed->setCurrentIndex(4);
    // Must stay last: only children that exist and have names by now are connected. The element
    // pages and the edit panel come later and use explicit connections. A renamed widget loses its
    // slot with no more than a warning at run time.
    QMetaObject::connectSlotsByName(this);
}

// Wraps the page in a titled box and adds it at the end of the splitter. The page becomes a child
// of the box and the box a child of the splitter, so Qt deletes both. The box is also entered in
// m_boxes under its key, and a second box with the same key would replace the first entry there.
KvCollapsibleBox* EffectEditorDialog::createCollapsibleBox_(const QString& caption, const QString& key,
                                                            QWidget* page)
{
    auto* box = new KvCollapsibleBox(m_boxSplitter);
    box->setTitle(caption);
    page->setParent(box);
    box->addWidget(page);
    m_boxSplitter->addWidget(box);
    // The boxes share one handler for folding and unfolding.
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
    // Takes the image and list boxes out of the table again, so that it holds the element boxes
    // alone. The two stay reachable through m_imageBox and m_listBox. Clearing after the loop
    // below would lose the element boxes.
    m_boxes.clear();
    // The order of the specs is the order of the boxes on screen. The key of a spec serves as
    // table key, as name in the change handler and as end of the title's text id: a key Gravity
    // would look up EffectFunctionName_Gravity.
    for (const KvElementPageSpec& spec : KvElementPageSpecs()) {
        const QString key = QString::fromLatin1(spec.key);
        auto* page = new EffectEditorPageElement(spec);
        createCollapsibleBox_(QString::fromStdString(KvGUIStringArgs(std::string("EffectFunctionName_") + spec.key)),
                              key, page);
        // The page's signal carries only an id and two numbers, so the lambda adds the key. It is
        // captured by value because the variable ends with each pass of the loop.
        connect(page, &EffectEditorPageElement::changed, this,
                [this, key](int id, double value, double subvalue) { onElementValueChanged(key, id, value, subvalue); });
    }
    // An empty last pane, which gives spare height a place to go below the boxes. It has to be
    // added after them to stay at the bottom.
    auto* filler = new QWidget(m_boxSplitter);
    filler->setObjectName(QStringLiteral("boxFiller"));
    m_boxSplitter->addWidget(filler);
}

// ---- window state

EffectEditorDialogState::EffectEditorDialogState(QWidget* window) : QtlWindowState(window) {}

void EffectEditorDialogState::save(QJsonObject& json)
{
    // The base class writes its part first, and the splitter entry is added to the same object.
    QtlWindowState::save(json);
    if (auto* window = qobject_cast<EffectEditorDialog*>(getWindow()))
        splitterState = QString::fromLatin1(window->getSplitterState().toHex());
    // The splitter state is binary, so it is stored as hex text that JSON can hold; a byte of 255
    // becomes ff. If the window is not an effect editor, the text remembered last is written.
    json[QStringLiteral("splitter_state")] = splitterState;
}

void EffectEditorDialogState::restore(const QJsonObject& json)
{
    QtlWindowState::restore(json);
    auto* window = qobject_cast<EffectEditorDialog*>(getWindow());
    const QJsonValue value = json.value(QStringLiteral("splitter_state"));
    // A missing entry, or one that is not text, leaves the splitter as it is and keeps the
    // remembered state.
    if (!window || !value.isString())
        return;
    splitterState = value.toString();
    window->setSplitterState(QByteArray::fromHex(splitterState.toLatin1()));
}

void EffectEditorDialogState::reset()
{
    QtlWindowState::reset();
    // Forgets only the remembered text; the splitter on screen does not move, and a later save
    // reads its state from the window again.
    splitterState.clear();
}
