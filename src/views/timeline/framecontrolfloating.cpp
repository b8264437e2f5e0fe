/*
 * Builds the time line panel's widgets and keeps a tree of rows that mirrors the model's part tree
 * for one animation. Rebuild switches to an animation and calls UpdateContent, which makes the
 * rows through RebuildSub, places them through UpdateContentSub and then redraws both images. The
 * selection, the visible-row list and the part-to-row map all hold plain pointers into that row
 * tree, so they have to be cleared or carried over by part before the tree is replaced. Other
 * methods turn template drops into undoable model changes and give the editor access to the
 * selection, play area and row flags. One panel can exist at a time, and it is reached through a
 * global pointer.
 */
#include "views/timeline/framecontrolfloating.h"
#include "gui/qtsupport/resourceicon.h"

#include "views/timeline/fmxcanvas.h"

#include "gui/commands/gui.h"
#include "gui/commands/uitexts.h"
#include "gui/widgets/integeredit.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelcontrollermove.h"
#include "edit/controllers/partability.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/templates/tmplate.h"
#include "edit/undo/partundo.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/text/strings.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/cellanime.h"
#include "model/cell/cellmap.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <stdexcept>

// Set by the constructor and cleared by the destructor. It does not own the panel.
TFrameControlFloatingWidget* FrameControlFloating = nullptr;

namespace {

// The position in this list is the colour slot number: FormCreate stores the colour of name i in
// m_Colors[i]. The order must therefore match the slot constants.
const char* const kSlotNames[TFrameControlFloatingWidget::SlotCount] = {
    "ChartSliderText", "ChartSliderLine", "ChartSliderThumb", "ChartSliderThumbBorder",
    "ChartSliderBottomLine", "TreeBack", "ChartBack", "ChartTimeLine", "ChartKeyDragOverlay",
    "ChartSelectedOverlay", "ChartAttrSelectedOverlay", "TreeDragOverBorder", "TreeDragOverItem",
    "ChartSliderRepeat", "ChartSliderRepeatBorder", "ChartSliderLabel", "ChartSliderOverlay",
    "ChartSliderLabelCurrent", "ChartTimeLineSelectionAvailable",
    "ChartSliderThumbSelectionAvailable", "ChartSliderThumbBorderSelectionAvailable",
    "ChartSliderStartEnd", "ChartSelectedBase1", "ChartSelectedBase2", "TreeSelectedBorder"};

// These are the buttons that updateEnablePlayButtonAndOther turns off in setup mode.
const char* const kPlayButtons[] = {"btn_GotoTopFrame", "btn_StepBack", "btn_playstop",
                                    "btn_StepForward", "btn_GotoBottomFrame", "btn_looptgl"};

// Button, tooltip command, linked command.
struct ButtonCommand {
    const char* button;
    const char* tooltip;
    const char* link;
};
// A null link means that the button gets a tooltip but is not tied to a command's state. The
// constructor, initCommand and the destructor all walk this one table, so a link added here is
// also released at the end.
const ButtonCommand kButtonCommands[] = {
    {"btn_GotoTopFrame", "AnimeGotoTopFrame", nullptr},
    {"btn_StepBack", "AnimeStepBack", nullptr},
    {"btn_playstop", "AnimeTogglePlayState", nullptr},
    {"btn_StepForward", "AnimeStepForward", nullptr},
    {"btn_GotoBottomFrame", "AnimeGotoBottomFrame", nullptr},
    {"btn_looptgl", "AnimeToggleLoop", "AnimeToggleLoop"},
    {"btn_zoomin", "FcZoomIn", nullptr},
    {"btn_zoomout", "FcZoomOut", nullptr},
    {"btn_EditAttr", "FcEditAttr", nullptr},
    {"setupButton", "LoToggleSetupMode", "LoToggleSetupMode"},
    {"addNullButton", "AddPart", "AddPart"},
    {"addShapeButton", "AddShapePart", "AddShapePart"},
    {"addTextButton", "AddTextPart", "AddTextPart"},
    {"addNinesButton", "AddNinesPart", "AddNinesPart"},
    {"addEffectButton", "AddEmitterPart", "AddEmitterPart"},
    {"addBoneButton", "AddBonePart", "AddBonePart"},
    {"addJointButton", "AddJointPart", "AddJointPart"},
    {"addSoundButton", "AddAudioPart", "AddAudioPart"},
    {"toAnime", "JumpToSourceAnime", "JumpToSourceAnime"},
    {"backAnime", "ReturnTopParentAnime", "ReturnTopParentAnime"},
};

KvAnimation* currentAnimation()
{
    // This is the project's current animation, which need not be the one the panel shows in
    // m_pAnimation.
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

bool loopFlag()
{
    KvAnimeController* player = gAnimeController.load();
    // Counts as off while there is no player.
    return player && player->isLoop();
}

template <typename Fn>
void forEachRow(TKVItem* row, Fn fn)
{
    // Visits a row before its children. The visitor is copied into each nested call, so whatever
    // it collects has to be captured by reference.
    if (!row)
        return;
    fn(*row);
    for (auto& child : row->children)
        forEachRow(child.get(), fn);
}

// Pre-order walk that a visitor may stop by returning false.
template <typename Fn>
bool walkRows(TKVItem* row, Fn fn)
{
    if (!row)
        return true;
    if (!fn(*row))
        return false;
    // A false from any depth is passed up through each level, so no further row is visited.
    for (auto& child : row->children)
        if (!walkRows(child.get(), fn))
            return false;
    return true;
}

const KvPartAnime::AttrKeyListDic* keyListsOf(KvAnimation* animation, KvPart* part)
{
    // The result points into the part's own animation data and is not a copy. Rows that keep it
    // must be refreshed when that data is replaced, as UpdatePartAnime does.
    const KvPartAnime* anime = animation && part ? animation->anime(part) : nullptr;
    return anime ? &anime->attrKeyListDic() : nullptr;
}

template <class T>
const T& held(const KvAttrValue& value)
{
    // The cast is unchecked, so the caller has to compare valueType with T first, as applyValue
    // does.
    return static_cast<const KvTAttrValue<T>&>(value).value;
}

// The captured cell, looked up by its map and name when the value no longer holds it.
KvCellAnime resolvedCell(const KvCellAnime& captured, KvAnimation* animation)
{
    // Works on a copy, which leaves the template's captured value untouched.
    KvCellAnime value = captured;
    if (value.cell())
        return value;
    KvProject* project = gController.getProject();
    if (!project)
        return value;
    KvAnimePack* pack = animation ? animation->pack() : nullptr;
    // mapId is an index into the pack's list of cell map names and is checked against both ends.
    // With two names, an id of 2 or -1 skips this step and goes on to the search through all maps.
    if (pack && value.mapId >= 0 && static_cast<size_t>(value.mapId) < pack->cellmapNames.size()) {
        if (auto* map = dynamic_cast<KvCellMap*>(
                project->getResource(pack->cellmapNames[static_cast<size_t>(value.mapId)])))
            value.setCell(map->findCellByName(value.name));
    }
    // Also reached when the named map exists but lacks the cell. The first map holding a cell of
    // that name wins, so with equal names in two maps the order of cellMaps() decides. If none has
    // it, the value goes back without a cell.
    if (!value.cell())
        for (const auto& [path, map] : project->cellMaps())
            if (KvCell* cell = map->findCellByName(value.name)) {
                value.setCell(cell);
                break;
            }
    return value;
}

// One template value at one frame of one part.
void applyValue(KvAttributeKind kind, const KvAttrValue& value, KvPart* part, int frame,
                KvAnimation* animation)
{
    // Cells take their own path because the captured one may first have to be found again in the
    // open project. The other types between invalid and num share one generic call, and the rest
    // are just logged.
    const KvValueType type = value.valueType;
    if (type == KvValueType::cell)
        gModelController.ChangeAttribute(kind, resolvedCell(held<KvCellAnime>(value), animation),
                                         true, part, frame, nullptr, animation);
    else if (type > KvValueType::invalid && type < KvValueType::num)
        KvChangeAttributeToValue(kind, value, true, part, frame, animation);
    else
        qDebug() << "not impl:" << static_cast<int>(type);
}

} // namespace

// ---- the form

struct TFrameControlFloatingWidget::Ui {
    // Filled by setupForm under each button's object name. Qt's parent widgets own the buttons,
    // and the map serves for lookup.
    std::map<QString, QPushButton*> buttons;
    QSplitter* splitter = nullptr;
    QPushButton* button(const char* name) const
    {
        // An unknown name gives null rather than a new empty entry.
        auto it = buttons.find(QString::fromLatin1(name));
        return it == buttons.end() ? nullptr : it->second;
    }
};

namespace {

QFrame* makeFrame(QWidget* parent, const char* name)
{
    // The parent owns the frame, so nothing has to delete it by hand. The same goes for the labels
    // and number boxes made below.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QLabel* makeLabel(QWidget* parent, const char* name, QLayout* layout)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    layout->addWidget(label);
    return label;
}

KvIntegerEdit* makeEdit(QWidget* parent, const char* name, QLayout* layout, int maximum)
{
    auto* edit = new KvIntegerEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(20);
    edit->setMaximumWidth(51);
    edit->setFixedHeight(22);
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setMaximum(maximum);
    layout->addWidget(edit);
    return edit;
}

} // namespace

// Creates the whole form in code. The header row with the number boxes, play buttons and info text
// sits on top; below it a splitter holds the tree side on the left and the chart side on the
// right.
void TFrameControlFloatingWidget::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TFrameControlFloatingWidget"));
    resize(1110, 494);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    QFrame* content = makeFrame(this, "ContentLayout");
    grid->addWidget(content, 0, 0);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);

    // Makes one flat icon button and enters it in m_pUi->buttons. The code finds buttons again by
    // this name, so it must match the names in kPlayButtons and kButtonCommands.
    auto button = [&](QWidget* parent, QLayout* layout, const char* name, const char* icon,
                      QSize iconSize = QSize()) {
        auto* b = new QPushButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        b->setIcon(KvResourceIcon(QString::fromLatin1(icon)));
        if (iconSize.isValid())
            b->setIconSize(iconSize);
        layout->addWidget(b);
        m_pUi->buttons[b->objectName()] = b;
        return b;
    };

    QFrame* header = makeFrame(content, "frame");
    header->setFixedHeight(28);
    header->setMaximumWidth(1059);
    contentLayout->addWidget(header);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(2, 0, 2, 0);
    QFrame* edits = makeFrame(header, "frame_7");
    edits->setMaximumHeight(32);
    headerLayout->addWidget(edits);
    auto* editsLayout = new QHBoxLayout(edits);
    editsLayout->setContentsMargins(0, 0, 0, 0);
    // Close gaps keep the row's least width low enough for the attribute column beside the
    // time line to show its columns whole on a 1280-pixel screen.
    editsLayout->setSpacing(3);
    makeLabel(edits, "Text_PartsCount", editsLayout)->setMaximumWidth(51);
    m_pPartsCountEdit = makeEdit(edits, "Text_PartsCountNum", editsLayout, 9999);
    m_pPartsCountEdit->setFocusPolicy(Qt::StrongFocus);
    m_pPartsCountEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The part count is a display and cannot be typed into; UpdateContent sets this again on each
    // run.
    m_pPartsCountEdit->setReadOnly(true);
    makeLabel(edits, "Text_PartsCount_2", editsLayout)->setMaximumWidth(51);
    m_pFrameEdit = makeEdit(edits, "FrameTimeEdit", editsLayout, 9999);
    m_pFrameEdit->setFocusPolicy(Qt::StrongFocus);
    QLabel* slash = makeLabel(edits, "Text_PartsCount_3", editsLayout);
    slash->setFixedSize(15, 21);
    slash->setText(QStringLiteral("/"));
    m_pTotalFramesEdit = makeEdit(edits, "TotalFramesEdit", editsLayout, 9999);
    makeLabel(edits, "Text_PartsCount_4", editsLayout);
    m_pStartFrameEdit = makeEdit(edits, "StartFrameEdit", editsLayout, 9999);
    makeLabel(edits, "Text_PartsCount_5", editsLayout);
    m_pEndFrameEdit = makeEdit(edits, "EndFrameEdit", editsLayout, 9999);
    QLabel* fpsLabel = makeLabel(edits, "Text_PartsCount_6", editsLayout);
    fpsLabel->setMaximumWidth(30);
    fpsLabel->setMargin(0);
    m_pFpsEdit = makeEdit(edits, "UnitTimeEdit", editsLayout, 120);
    m_pFpsEdit->setMinimumWidth(0);
    m_pFpsEdit->setMaximumWidth(30);
    m_pFpsEdit->setWrapping(false);
    m_pFpsEdit->setFrame(true);
    m_pFpsEdit->setSingleStep(1);
    m_pFpsEdit->setValue(0);
    button(edits, editsLayout, "btnFpsSelect", ":/FCI/TreeBtn2", QSize(12, 20))->setFixedSize(12, 22);

    QFrame* play = makeFrame(header, "frame_5");
    play->setFixedHeight(24);
    play->setMaximumWidth(220);
    headerLayout->addWidget(play);
    auto* playLayout = new QHBoxLayout(play);
    playLayout->setContentsMargins(0, 0, 0, 0);
    playLayout->setSpacing(0);
    button(play, playLayout, "btn_GotoTopFrame", ":/fmcUI/toStart")->setMinimumSize(28, 20);
    button(play, playLayout, "btn_StepBack", ":/fmcUI/stepBack");
    button(play, playLayout, "btn_playstop", ":/fmcUI/play");
    button(play, playLayout, "btn_StepForward", ":/fmcUI/stepForward");
    button(play, playLayout, "btn_GotoBottomFrame", ":/fmcUI/toEnd");
    QPushButton* loop = button(play, playLayout, "btn_looptgl", ":/fmcUI/loop");
    // Checkable because it shows a state. timerEvent keeps that state equal to the player's loop
    // flag.
    loop->setCheckable(true);
    loop->setChecked(false);
    button(play, playLayout, "btn_zoomin", ":/fmcUI/zoomIn");
    button(play, playLayout, "btn_zoomout", ":/fmcUI/zoomOut");
    QFrame* attr = makeFrame(header, "frame_8");
    attr->setFixedHeight(24);
    attr->setMaximumWidth(220);
    headerLayout->addWidget(attr);
    auto* attrLayout = new QHBoxLayout(attr);
    attrLayout->setContentsMargins(0, 0, 0, 0);
    button(attr, attrLayout, "btn_EditAttr", ":/FCI/TreeBtnMenu");
    m_pInfoText = makeLabel(attr, "InfoText", attrLayout);
    m_pInfoText->setMaximumSize(141, 21);
    // Shown only while it says something: a blank label reads as a gap. Its place stays kept.
    QSizePolicy infoPolicy = m_pInfoText->sizePolicy();
    // Hiding a widget normally frees its place in the layout. Keeping the place stops the header
    // from shifting each time the selection text comes and goes.
    infoPolicy.setRetainSizeWhenHidden(true);
    m_pInfoText->setSizePolicy(infoPolicy);
    m_pInfoText->hide();
    headerLayout->addStretch(1);

    QFrame* body = makeFrame(content, "frame_2");
    contentLayout->addWidget(body, 1);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_pUi->splitter = new QSplitter(Qt::Horizontal, body);
    m_pUi->splitter->setObjectName(QStringLiteral("splitter"));
    m_pUi->splitter->setHandleWidth(4);
    bodyLayout->addWidget(m_pUi->splitter);

    QFrame* left = makeFrame(m_pUi->splitter, "frame_3");
    auto* leftLayout = new QGridLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* toolbar = new QWidget(left);
    toolbar->setObjectName(QStringLiteral("ChartSlider_2"));
    toolbar->setMaximumSize(4991, 32);
    toolbar->setLayoutDirection(Qt::LeftToRight);
    auto* toolbarLayout = new QHBoxLayout(toolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->setSpacing(0);
    // The object names double as the keys for the tooltip and command table. Four of these buttons
    // are hidden again by the constructor.
    for (const auto& [name, icon] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"setupButton", ":/fmcUI/toSetup"}, {"addNullButton", ":/fmcUI/nullpart"},
             {"addShapeButton", ":/fmcUI/addShape"}, {"addTextButton", ":/fmcUI/addText"},
             {"addNinesButton", ":/fmcUI/addNines"}, {"addEffectButton", ":/fmcUI/addEffect"},
             {"addBoneButton", ":/fmcUI/addBone"}, {"addJointButton", ":/fmcUI/addJoint"},
             {"addCameraButton", ":/fmcUI/addCamera"},
             {"addEmptyInstanceButton", ":/fmcUI/addEmptyInstance"},
             {"addSoundButton", ":/fmcUI/addSound"}, {"toAnime", ":/fmcUI/toInstance"},
             {"backAnime", ":/fmcUI/backAnime"}})
        button(toolbar, toolbarLayout, name, icon, QSize(24, 24))->setMaximumSize(32, 32);
    toolbarLayout->addStretch(1);
    // The toolbar spans both columns. Below it the tree takes column 0 and its vertical scroll bar
    // column 1, with the horizontal bar under the tree alone.
    leftLayout->addWidget(toolbar, 0, 0, 1, 2);
    m_pTree = new QWidget(left);
    m_pTree->setObjectName(QStringLiteral("Tree"));
    // The tree takes no focus itself, and neither does the chart. The keyboard focus stays with
    // the panel, which sends keys on by the view last clicked.
    m_pTree->setFocusPolicy(Qt::NoFocus);
    leftLayout->addWidget(m_pTree, 1, 0);
    m_pTreeVSB = new QScrollBar(Qt::Vertical, left);
    m_pTreeVSB->setObjectName(QStringLiteral("TreeVSB"));
    leftLayout->addWidget(m_pTreeVSB, 1, 1);
    m_pTreeHSB = new QScrollBar(Qt::Horizontal, left);
    m_pTreeHSB->setObjectName(QStringLiteral("TreeHSB"));
    leftLayout->addWidget(m_pTreeHSB, 2, 0);

    QFrame* right = makeFrame(m_pUi->splitter, "frame_4");
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_pChartSlider = new QWidget(right);
    m_pChartSlider->setObjectName(QStringLiteral("ChartSlider"));
    // Equal to the toolbar's greatest height on the left, so that the tree and the chart begin
    // level when the toolbar takes its full height.
    m_pChartSlider->setFixedHeight(32);
    rightLayout->addWidget(m_pChartSlider);
    m_pChart = new QWidget(right);
    m_pChart->setObjectName(QStringLiteral("Chart"));
    m_pChart->setFocusPolicy(Qt::NoFocus);
    rightLayout->addWidget(m_pChart, 1);
    m_pChartHSB = new QScrollBar(Qt::Horizontal, right);
    m_pChartHSB->setObjectName(QStringLiteral("ChartHSB"));
    rightLayout->addWidget(m_pChartHSB);
    m_pContentFrame = content;

    // The tree and chart paint all of themselves from their images.
    for (QWidget* w : {m_pTree, m_pChart}) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setMinimumSize(1, 1);
    }
}

QPushButton* TFrameControlFloatingWidget::formButton(const char* name) const
{
    // Gives null for a name that is not on the form.
    return m_pUi->button(name);
}

QSplitter* TFrameControlFloatingWidget::formSplitter() const { return m_pUi->splitter; }

// ---- construction

TFrameControlFloatingWidget::TFrameControlFloatingWidget(QWidget* parent)
    : QWidget(parent), m_pUi(std::make_unique<Ui>()),
      m_Colors(SlotCount, KvTColor<unsigned char>{128, 128, 128, 255})
{
    // Stands before anything is registered. A constructor that throws does not run this class's
    // destructor, so the living panel stays the global one.
    if (FrameControlFloating)
        throw std::logic_error("the time line panel exists already");
    setupForm();
    // Extra width is shared 2 to 8, so of 100 added pixels the tree side takes about 20 and the
    // chart side about 80.
    m_pUi->splitter->setStretchFactor(0, 2);
    m_pUi->splitter->setStretchFactor(1, 8);
    for (KvIntegerEdit* edit :
         {m_pFrameEdit, m_pTotalFramesEdit, m_pStartFrameEdit, m_pEndFrameEdit, m_pFpsEdit})
        edit->setWheelEventEnabledWhenUnfocused(false);

    // A child of the panel and deleted with it. BeginChartTimeSync starts it, so it does not run
    // yet.
    m_pSyncPaintTimer = new QTimer(this);
    connect(m_pChartHSB, &QScrollBar::valueChanged, this,
            &TFrameControlFloatingWidget::change_scrollbar_chartsb);
    connect(m_pTreeHSB, &QScrollBar::valueChanged, this,
            &TFrameControlFloatingWidget::change_scrollbar_treehsb);
    connect(m_pTreeVSB, &QScrollBar::valueChanged, this,
            &TFrameControlFloatingWidget::change_scrollbar_treevsb);

    m_pFrameEdit->setMaximum(9999);
    m_pTotalFramesEdit->setMinimum(1);
    m_pTotalFramesEdit->setMaximum(9999);
    m_pStartFrameEdit->setMaximum(9999);
    m_pEndFrameEdit->setMaximum(9999);
    // Narrows the limit of 120 that setupForm gave this box.
    m_pFpsEdit->setMaximum(60);

    // The frame width is shared by all rows and goes into the chart's content width, so it is set
    // before the first layout. An option of 0 or less leaves the built-in width.
    if (KvOption* option = KvOption::getInstance())
        if (option->frameControlViewSettings.chartChipWidth > 0)
            TKVItem::ChartChipWidth = option->frameControlViewSettings.chartChipWidth;

    setAcceptDrops(true);
    m_pTree->setAcceptDrops(true);
    m_pChart->setAcceptDrops(true);
    m_pUi->button("btn_looptgl")->setChecked(loopFlag());
    KvGUI::SetCommandChecked("AnimeToggleLoop", loopFlag());

    // Set before the Rebuild and FormCreate calls below, so code that they reach through the
    // global pointer already finds this panel.
    FrameControlFloating = this;
    // The panel registered before is kept, and the destructor puts it back.
    m_previousPanel = KvSetFrameControlPanel(this);
    m_bUpdating = false;
    // The panel starts disabled because it has no animation yet. SetEnabled is the call that turns
    // it on.
    m_bWidgetEnabled = false;
    setEnabled(false);

    // The panel owns the filters, and Qt does not take them over. They must live as long as they
    // are installed, which is why the destructor detaches them first.
    m_pTreeHandler = std::make_unique<ViewEventHandler>(this);
    m_pChartHandler = std::make_unique<ViewEventHandler>(this);
    m_pSliderHandler = std::make_unique<ViewEventHandler>(this);
    m_pTree->installEventFilter(m_pTreeHandler.get());
    m_pChart->installEventFilter(m_pChartHandler.get());
    m_pChartSlider->installEventFilter(m_pSliderHandler.get());
    m_pUi->button("btn_playstop")->setCheckable(false);

    for (const char* fps : {"FcSetFPS10", "FcSetFPS20", "FcSetFPS30", "FcSetFPS40", "FcSetFPS60"})
        KvGUI::SetCommandEnabled(fps, true);
    for (const ButtonCommand& b : kButtonCommands)
        if (QPushButton* w = m_pUi->button(b.button))
            w->setToolTip(QString::fromStdString(KvGetCommandsString(b.tooltip)));
    // Hidden at the start, though they exist on the form and can be looked up and shown.
    for (const char* hidden : {"addCameraButton", "addEmptyInstanceButton", "toAnime", "backAnime"})
        m_pUi->button(hidden)->hide();

    initCommand();
    connectControls();
    // Polls the loop flag twice a second in timerEvent. A coarse timer may be off by about 5
    // percent, which does not matter here.
    m_loopTimer = startTimer(500, Qt::CoarseTimer);
    // Gives the image buffers, counters and row pointers a defined empty state. It has to come
    // before FormCreate, which runs UpdateContent on them.
    Rebuild(nullptr);
    FormCreate(this);
}

namespace {
// One hook for the whole program, not one for each panel. UpdateContent calls it last, and an
// empty hook is skipped.
TFrameControlFloatingWidget::PartTreeUpdateHook gPartTreeUpdateHook;
} // namespace

TFrameControlFloatingWidget::PartTreeUpdateHook
TFrameControlFloatingWidget::setPartTreeUpdateHook(PartTreeUpdateHook hook)
{
    // Returns the former hook, so that a caller can restore it.
    return std::exchange(gPartTreeUpdateHook, std::move(hook));
}

// The parent owns the new panel; with a null parent the caller has to delete it. A call while
// another panel lives throws std::logic_error from the base constructor.
TFrameControlFloatingWidget* TFrameControlFloatingWidget::CreateInstance(QWidget* parent)
{
    // The concrete panel: the hit of the last chart press and a flag, both only for the
    // chart's mouse handling.
    class FrameControlInternal final : public TFrameControlFloatingWidget {
    public:
        explicit FrameControlInternal(QWidget* p) : TFrameControlFloatingWidget(p) {}
        TKVItemFromPointResult chartMouseDownHit;
        bool flag = true;
    };
    return new FrameControlInternal(parent);
}

TFrameControlFloatingWidget::~TFrameControlFloatingWidget()
{
    // The views are child widgets and are deleted by the QWidget destructor, after the member
    // filters are gone. The filters are therefore detached while both sides still exist.
    m_pTree->removeEventFilter(m_pTreeHandler.get());
    m_pChart->removeEventFilter(m_pChartHandler.get());
    m_pChartSlider->removeEventFilter(m_pSliderHandler.get());
    FormDestroy(this);
    // The command links would outlive the buttons.
    for (const ButtonCommand& b : kButtonCommands)
        if (b.link)
            KvGUI::SetLinkPushButton(b.link, nullptr);
    // These cursors are numbers held by KvGUI, loaded in FormCreate. No destructor would release
    // them on its own.
    for (long cursor : m_DragCursors)
        KvGUI::ReleaseCustomCursor(cursor);
    // The former panel goes back only if this one is still registered. Otherwise the panel that
    // has taken its place stays.
    if (KvFrameControlPanel() == this)
        KvSetFrameControlPanel(m_previousPanel);
    if (FrameControlFloating == this)
        FrameControlFloating = nullptr;
}

void TFrameControlFloatingWidget::initCommand()
{
    // Ties each listed button to its command. The destructor undoes this by linking the same
    // commands to null.
    for (const ButtonCommand& b : kButtonCommands)
        if (b.link)
            KvGUI::SetLinkPushButton(b.link, m_pUi->button(b.button));
}

void TFrameControlFloatingWidget::FormCreate(QObject*)
{
    // The row resources and colours come first, because UpdateContent below already draws the tree
    // and chart images with them.
    TKVItem::InitChartResource();
    for (int i = 0; i < SlotCount; ++i)
        m_Colors[static_cast<size_t>(i)] = KvGUI::ColorTable(kSlotNames[i]);
    UpdateContent(false, false, false);
    for (const char* name : {"CursorChartDrag1", "CursorChartDrag2", "CursorChartDrag3", "CursorChartDrag4"})
        m_DragCursors.push_back(KvGUI::LoadCustomCursor(name, -1, -1));
    for (const char* name : {":/FCC/FcCursorConnectChild", ":/FCC/FcCursorConnectSibling",
                             ":/FCC/FcCursorDragMove"})
        m_CursorPixmaps.emplace_back(QString::fromLatin1(name));
    m_bMouseDown = false;
    m_MouseDownHit = {};
    // Fires once, 250 ms after each start, and has to be started again for the next click.
    m_ClickTimer.setSingleShot(true);
    m_ClickTimer.setInterval(250);
    connect(&m_ClickTimer, &QTimer::timeout, this, &TFrameControlFloatingWidget::onClickTimerTimeout);
}

void TFrameControlFloatingWidget::FormDestroy(QObject*)
{
    // The row pointers are dropped first, then the tree that owns the rows. In the other order
    // they would point to freed rows for a while.
    m_Sel.active = m_Sel.anchor = m_pLastVisibleItem = nullptr;
    m_Sel.owner = m_pDragTargetItem = nullptr;
    m_Sel.partCells.clear();
    m_Sel.boxPartCells.clear();
    m_VisibleRows.clear();
    m_pRootItem.reset();
    m_PartRows.clear();
}

void TFrameControlFloatingWidget::timerEvent(QTimerEvent* event)
{
    // Timers other than the loop poll belong to the base class.
    if (event->timerId() != m_loopTimer)
        return QWidget::timerEvent(event);
    QPushButton* loop = m_pUi->button("btn_looptgl");
    const bool flag = loopFlag();
    // Comparing first means that nothing is sent while button and player agree. A change made
    // elsewhere shows after about half a second.
    if (loop->isChecked() != flag) {
        loop->setChecked(flag);
        KvGUI::SetCommandChecked("AnimeToggleLoop", flag);
    }
}

void TFrameControlFloatingWidget::SetEnabled(bool enabled)
{
    // Keeps the wanted state in a member beside Qt's own flag, since Qt also reports a widget as
    // disabled when its parent is.
    m_bWidgetEnabled = enabled;
    setEnabled(enabled);
}

void TFrameControlFloatingWidget::updateEnablePlayButtonAndOther()
{
    // Playing makes no sense in setup mode, so the play, zoom-free step and loop buttons go off
    // together.
    const bool on = !gController.IsModeSetup();
    for (const char* name : kPlayButtons)
        m_pUi->button(name)->setEnabled(on);
}

void TFrameControlFloatingWidget::SetFPS(int fps) { m_pFpsEdit->setValue(fps); }

// ---- building and laying out the rows

void TFrameControlFloatingWidget::Rebuild(KvAnimation* animation)
{
    // Marks the value changes below as the panel's own. The old mark is put back at the end
    // instead of plain false, so a Rebuild inside another update does not end that update's mark;
    // UpdateContent does the same within this call.
    const bool updating = std::exchange(m_bUpdating, true);
    m_nTreeHPos = m_nTreeVPos = m_nChartHPos = 0;
    m_TreeViewSize = m_ChartViewSize = QSize(0, 0);
    m_bTreeScrollAdjusting = m_bChartScrollAdjusting = false;
    // These point into the row tree that is freed further down, so they are nulled first.
    m_Sel.active = m_pLastVisibleItem = m_Sel.anchor = nullptr;
    m_bMouseDown = m_bShowPendingSelection = m_bKeyDragging = false;
    m_nCurrentFrame = m_nFrameCount = 0;
    m_Sel.endAttrLineMode();
    // Empties the stored selection and tells the view controller, while m_pAnimation is still the
    // former animation.
    ClearChartSelection();

    m_pAnimation = animation;
    m_bTreeDragOver = false;
    m_pDragTargetItem = nullptr;
    m_nKeyDragFrame = -1;
    // A QImage of size 0 is a null image that cannot be painted on. One transparent pixel keeps
    // all four buffers usable until there is content.
    for (auto* image : {&m_pTreeBuffer, &m_pChartBuffer, &m_pTreeScratch, &m_pChartScratch}) {
        *image = std::make_unique<QImage>(1, 1, QImage::Format_RGBA8888);
        (*image)->fill(Qt::transparent);
    }
    // Without an animation the total shows 0 too; with one it is at least 1.
    m_pTotalFramesEdit->setMinimum(0);
    for (KvIntegerEdit* edit :
         {m_pFrameEdit, m_pTotalFramesEdit, m_pPartsCountEdit, m_pStartFrameEdit, m_pEndFrameEdit})
        edit->setValue(0);
    updateEnablePlayButtonAndOther();
    // The list of visible rows goes before the rows themselves, and the part map follows.
    // UpdateContent then starts from empty tables.
    m_VisibleRows.clear();
    m_pRootItem.reset();
    m_PartRows.clear();

    if (animation) {
        UpdateContent(true, false, false);
    } else {
        m_nFrameCount = m_nStartFrame = m_nEndFrame = m_nCurrentFrame = 0;
        // A width and height of -1 make the rectangles invalid, which marks them as having no
        // content.
        m_TreeContentRect = m_ChartContentRect = QRect(0, 0, -1, -1);
        m_bMouseDown = false;
        m_MouseDownHit = {};
        m_bWidgetEnabled = false;
        setEnabled(false);
    }

    // The animation that is playing has the say over its own loop setting. Without one the
    // player's flag is used.
    KvAnimeController* player = gAnimeController.load();
    KvAnimation* played = player ? player->anime() : nullptr;
    KvGUI::SetCommandChecked("AnimeToggleLoop", played ? played->settings.loop : loopFlag());
    // With no part chosen there is nothing to add to or jump from. FrameControlFucntionButtonShow
    // sets each of these commands again for a given part.
    for (const char* name : {"JumpToSourceAnime", "ReturnTopParentAnime", "AddPart",
                             "AddShapePart", "AddTextPart", "AddNinesPart", "AddEmitterPart",
                             "AddJointPart", "AddBonePart", "AddCameraPart",
                             "AddEmptyInstancePart", "AddAudioPart"})
        KvGUI::SetCommandEnabled(name, false);
    KvProject* project = gController.getProject();
    KvAnimation* current = project ? project->currentAnimation() : nullptr;
    // Asks the project's current animation, not the argument. Without one, or with a sequence, the
    // setup switch is off.
    KvGUI::SetCommandEnabled("LoToggleSetupMode", current && !current->isSequence());

    TreeResize();
    ChartResize();
    RepaintAll();
    m_bUpdating = updating;
}

// Brings boxes, rows and images in line with the animation. rebuildRows makes all rows anew, and
// the two keep flags say what is carried over. Since old rows are deleted, the carrying goes by
// KvPart pointer, so parts no longer in the tree drop out without notice.
void TFrameControlFloatingWidget::UpdateContent(bool rebuildRows, bool keepFoldState,
                                                bool keepChartSelection)
{
    m_pPartsCountEdit->setReadOnly(true);
    // In setup mode the frame, range and speed boxes are locked, as are the play buttons.
    const bool playable = !gController.IsModeSetup();
    for (const char* name : {"btnFpsSelect"})
        m_pUi->button(name)->setEnabled(playable);
    for (KvIntegerEdit* edit :
         {m_pFpsEdit, m_pFrameEdit, m_pTotalFramesEdit, m_pStartFrameEdit, m_pEndFrameEdit})
        edit->setEnabled(playable);
    updateEnablePlayButtonAndOther();

    if (m_pAnimation) {
        const bool updating = std::exchange(m_bUpdating, true);
        const KvAnimationSettings& s = m_pAnimation->settings;
        m_nFrameCount = s.frameCount;
        m_nStartFrame = s.startFrame;
        m_nEndFrame = s.endFrame;
        // Rebuild lowered this to 0 for the empty panel. It goes back to 1 before the real total
        // is set.
        m_pTotalFramesEdit->setMinimum(1);
        m_pTotalFramesEdit->setValue(s.frameCount);
        m_pStartFrameEdit->setValue(s.startFrame);
        m_pEndFrameEdit->setValue(s.endFrame);
        m_pFpsEdit->setValue(s.fps);
        if (KvAnimePack* pack = m_pAnimation->pack(); pack && pack->model())
            m_pPartsCountEdit->setValue(pack->model()->partsCount());
        m_bUpdating = updating;
    }

    // Noted as part and frame, because the row pointers in partCells may not survive a rebuild.
    // Rows without a part are left out.
    std::vector<std::pair<KvPart*, int>> savedChart;
    KvPart* attrSelectingPart = nullptr;
    if (keepChartSelection) {
        for (const auto& [row, frame] : m_Sel.partCells)
            if (row->Part)
                savedChart.emplace_back(row->Part, frame);
        m_Sel.partCells.clear();
    }
    // UpdateContentSub appends to this list, so it must start empty on each run.
    m_VisibleRows.clear();

    bool rebuilt = false;
    std::vector<KvPart*> selectedParts;
    KvPart* activePart = nullptr;
    std::vector<std::tuple<KvPart*, bool, bool>> folds;
    if (m_pAnimation && rebuildRows) {
        if (!keepChartSelection) {
            // Done while the old rows still exist. In the other case just the part of the
            // attribute selection's owner is noted, to find its new row later.
            ClearChartSelection();
        } else if (m_Sel.owner) {
            attrSelectingPart = m_Sel.owner->Part;
        }
        if (m_pRootItem) {
            // Reads selection and folding from the old rows before they are freed below.
            forEachRow(m_pRootItem.get(), [&](TKVItem& row) {
                if (row.selected)
                    selectedParts.push_back(row.Part);
                if (keepFoldState)
                    folds.emplace_back(row.Part, row.attributeLinesFolded, row.childrenFolded);
            });
            activePart = m_Sel.active ? m_Sel.active->Part : nullptr;
        }
        // Clears the direct pointers into the old tree right before it is deleted.
        m_Sel.active = m_pLastVisibleItem = m_Sel.anchor = nullptr;
        m_Sel.owner = nullptr;
        m_pDragTargetItem = nullptr;
        m_pRootItem.reset();
        m_PartRows.clear();
        if (KvAnimePack* pack = m_pAnimation->pack(); pack && pack->model()) {
            // The root part gets a row of its own, and RebuildSub hangs all its descendants below
            // it. Without a pack or model no tree is made and rebuilt stays false.
            KvPart* root = pack->model()->rootPart();
            m_pRootItem = std::make_unique<TKVItem>(QString::fromStdString(root->name()), root);
            RebuildSub(*m_pRootItem, root);
            // The first row of a part in tree order wins, as a walk from the root finds it.
            forEachRow(m_pRootItem.get(), [&](TKVItem& row) {
                if (row.Part)
                    m_PartRows.emplace(row.Part, &row);
            });
            rebuilt = true;
        }
    }

    m_TreeContentRect = QRect(0, 0, -1, -1);
    int maxFrame = 0;
    if (m_pRootItem) {
        m_pRootItem->hidden = false;
        // folds is filled only while rebuilding from an existing tree. In the other cases each row
        // takes the flags of its part, so expandAttribute false gives folded attribute lines. A
        // row without a part shows its children but not its lines.
        const bool noted = keepFoldState && !folds.empty();
        forEachRow(m_pRootItem.get(), [&](TKVItem& row) {
            if (!noted) {
                row.attributeLinesFolded = row.Part ? !row.Part->expandAttribute : true;
                row.childrenFolded = row.Part ? !row.Part->expandChildren : false;
                return;
            }
            if (!rebuilt)
                return;
            // A part that was not in the old tree has no entry here, and its row keeps the flags
            // it was made with.
            for (const auto& [part, lines, children] : folds)
                if (part == row.Part) {
                    row.attributeLinesFolded = lines;
                    row.childrenFolded = children;
                    return;
                }
        });
        int rowCounter = 0;
        // The extent grows as rows are placed: its bottom edge is where the next row starts. A
        // QRect of height 0 has its bottom at -1, so the first row begins there.
        QRect extent(0, 0, 0, 0);
        m_bAlwaysCellLine = KvOption::getInstance() &&
                            KvOption::getInstance()->boolValue("debug.showAlwaysCellKey");
        UpdateContentSub(*m_pRootItem, 0, 0, extent, maxFrame, rowCounter);
        m_TreeContentRect = extent;
    }
    int total = 0;
    for (TKVItem* row : m_VisibleRows)
        total += row->treeRect.bottom() - row->treeRect.top();
    // QRect counts both corner points, so this gives a height equal to total. Two rows of 20 make
    // total 40, a top of -38 and a bottom of 1, which spans 40 pixels.
    m_TreeContentRect = QRect(QPoint(0, 2 - total), QPoint(std::max(m_TreeContentRect.right(), 0), 1));
    if (!m_pRootItem)
        m_TreeContentRect.setWidth(0);
    // 100 frames at a chip width of 10 put the right edge at 1000. The height stays small, since
    // rows are placed by the tree side.
    m_ChartContentRect = QRect(QPoint(0, 0), QPoint(maxFrame * TKVItem::ChartChipWidth, 1));

    if (m_pRootItem) {
        forEachRow(m_pRootItem.get(), [&](TKVItem& row) {
            if (rebuilt) {
                // A part that was selected before is selected again, unless folding now hides its
                // row. The active row follows the same rule and stays null when its part is hidden
                // or gone.
                row.selected = std::find(selectedParts.begin(), selectedParts.end(), row.Part) !=
                               selectedParts.end() && !row.hidden;
                if (activePart && row.Part == activePart && !row.hidden)
                    m_Sel.active = &row;
            }
            if (row.Part)
                row.visible = row.Part->show;
        });
    }
    // Has an effect when the rows were kept. A rebuild has already set the owner to null, and the
    // method returns at once without one.
    RemoveInvalidSelection();

    if (keepChartSelection && !savedChart.empty()) {
        // Parts that no longer have a row lose their cells here.
        for (const auto& [part, frame] : savedChart)
            if (TKVItem* row = ItemFromPart(part))
                m_Sel.partCells.emplace(row, frame);
    }
    // After a rebuild the attribute-key selection follows its part into the new rows;
    // otherwise it stays only on a row of the kept chart selection.
    if (rebuilt) {
        m_Sel.owner = attrSelectingPart ? ItemFromPart(attrSelectingPart) : nullptr;
    } else {
        const bool kept = std::any_of(m_Sel.partCells.begin(), m_Sel.partCells.end(),
                                      [&](const auto& p) { return p.first == m_Sel.owner; });
        if (!(keepChartSelection && !savedChart.empty() && kept))
            m_Sel.owner = nullptr;
    }
    // Attribute mode means nothing without an owning row, so the mode and its cells go together.
    if (!m_Sel.owner && m_Sel.chartAttrMode) {
        m_Sel.chartAttrMode = false;
        m_Sel.attrCells.clear();
        m_Sel.boxAttrCells.clear();
    }

    UpdateSelectionStatus();
    resizeAndRedraw();
    // Comes last, so the hook sees finished rows, selection and images.
    if (gPartTreeUpdateHook)
        gPartTreeUpdateHook(rebuildRows, keepFoldState, keepChartSelection);
}

void TFrameControlFloatingWidget::resizeAndRedraw()
{
    // The views get their sizes first, the images are then drawn to fit, and the repaint shows
    // them. Drawing earlier would use the old sizes.
    TreeResize();
    ChartResize();
    UpdateTreeBuffer(nullptr, false);
    UpdateChartBuffer(nullptr, false);
    RepaintAll();
}

void TFrameControlFloatingWidget::UpdateSelectionStatus()
{
    // Selected part cells take precedence. Attribute cells are counted when there are none, so the
    // two numbers are not added up.
    const size_t count = !m_Sel.partCells.empty() ? m_Sel.partCells.size() : m_Sel.attrCells.size();
    if (count) {
        const QString format =
            qtliblayer::qtlStringResource::getTextsString("FrameControlStatusInfoSelection");
        // A missing text falls back to the bare number. The UTF-8 bytes are a temporary that lives
        // until the end of this statement, so the pointer must not be stored in a variable.
        m_pInfoText->setText(QString::fromStdString(
            dnlib::Format(format.isEmpty() ? "%d" : format.toUtf8().constData(), static_cast<int>(count))));
        m_pInfoText->show();
    } else {
        m_pInfoText->clear();
        m_pInfoText->hide();
    }
}

void TFrameControlFloatingWidget::RebuildSub(TKVItem& row, KvPart* part)
{
    // The row borrows the animation's key lists and does not own them. A null part or one without
    // animation data gives null.
    row.Attrs = keyListsOf(m_pAnimation, part);
    row.AttrsSetup = nullptr;
    // The setup lists stay null when the shown animation is itself a setup, as it has no second
    // layer below it.
    if (m_pAnimation && !m_pAnimation->isSetup)
        row.AttrsSetup = keyListsOf(m_pAnimation->getMySetupAnimation(), part);
    for (KvNode* node = part ? part->firstChild() : nullptr; node; node = node->nextSibling()) {
        auto* child = static_cast<KvPart*>(node);
        auto item = std::make_unique<TKVItem>(QString::fromStdString(child->name()), child);
        // Makes UpdateContentSub measure the title when it first places the row.
        item->titleChanged = true;
        // The reference is taken before the pointer is moved into the parent. The row stays at the
        // same address, so the reference remains good for the recursion.
        TKVItem& added = *item;
        row.AddChild(std::move(item));
        RebuildSub(added, child);
    }
}

// Places one row and then its children, depth first, so m_VisibleRows ends up in the order seen on
// screen. contentRect, maxFrame and rowCounter are shared by the whole walk, and each row
// continues from what the rows above left there.
void TFrameControlFloatingWidget::UpdateContentSub(TKVItem& row, int level, int depth,
                                                   QRect& contentRect, int& maxFrame,
                                                   int& rowCounter)
{
    maxFrame = std::max(maxFrame, m_nFrameCount);
    row.level = level;
    row.depth = depth;

    // Own lists go in first, and the setup's fill just the kinds still missing, as emplace does
    // not replace. If both have CELL, the row shows its own list; a kind found only in the setup
    // shows the setup's.
    row.AttrsMerged.clear();
    if (row.Attrs)
        for (const auto& [kind, list] : *row.Attrs)
            row.AttrsMerged[kind] = list;
    if (row.AttrsSetup)
        for (const auto& [kind, list] : *row.AttrsSetup)
            row.AttrsMerged.emplace(kind, list);
    const bool alwaysCell = m_bAlwaysCellLine;
    if (row.Part)
        for (auto it = row.AttrsMerged.begin(); it != row.AttrsMerged.end();) {
            // Drops kinds that the part's type cannot take. CELL can be kept regardless through
            // the debug option read in UpdateContent. erase returns the next entry, which keeps
            // the loop valid.
            const bool keep = KvCanSetAttribute(row.Part->type, it->first) ||
                              (it->first == KvAttributeKind::CELL && alwaysCell);
            it = keep ? std::next(it) : row.AttrsMerged.erase(it);
        }

    if (row.hidden) {
        // The empty rectangle takes the row off the screen. Its visibleRow number stays from an
        // earlier layout, which is why VisibleRowOf checks it against the list.
        row.treeRect = QRect();
    } else {
        row.visibleRow = static_cast<int>(m_VisibleRows.size());
        m_VisibleRows.push_back(&row);
        // Overwritten by each visible row, so after the walk it is the lowest one.
        m_pLastVisibleItem = &row;
        // Title sizes are kept between layouts and measured again just for rows marked as changed.
        if (row.titleChanged) {
            row.treeX = row.treeY = 0;
            row.titleRect = row.CalcTreeTitleRect();
            row.titleChanged = false;
        }
        const int left = level * TKVItem::TreeLevelWidth;
        // Despite its name this is the right edge, indent included. At level 2 the row starts two
        // indents in, and its own width is added from there.
        const int width = left + row.CalcTreeTotalRect().width() - 1;
        const int height = row.CalcTreeTotalHeight();
        contentRect.setRight(std::max(contentRect.right(), width));
        // Each row starts on the bottom edge of the one above. With heights of 20 the first runs
        // from -1 to 19 and the second from 19 to 39, so bottom minus top is the row's height.
        const int top = contentRect.bottom();
        row.treeRect = QRect(QPoint(left, top), QPoint(width, top + height));
        contentRect.setBottom(top + height);
        // Attribute lines count in the striping as well. A first row with three open lines raises
        // the counter from 0 to 4, so the next row has the same shade as the first; without the
        // lines it would have the other.
        row.shadeOne = rowCounter % 2 == 0;
        ++rowCounter;
        if (m_bShowAttrLines && !row.attributeLinesFolded && row.Attrs)
            rowCounter += static_cast<int>(row.Attrs->size());
    }
    for (auto& child : row.children) {
        // Hiding passes down: a row below a folded one is hidden even if its own parent is open.
        child->hidden = row.childrenFolded || row.hidden;
        if (child->hidden) {
            // A row that is hidden leaves the selection and stops being the active or anchor row,
            // so that later commands do not act on something the user cannot see.
            child->selected = false;
            if (m_Sel.active == child.get())
                m_Sel.active = nullptr;
            if (m_Sel.anchor == child.get())
                m_Sel.anchor = nullptr;
        }
        // Hidden children are walked too, since their rectangles and merged lists also need
        // renewing.
        UpdateContentSub(*child, level + 1, depth + 1, contentRect, maxFrame, rowCounter);
    }
}

void TFrameControlFloatingWidget::UpdatePartAnime(KvPart* part)
{
    if (!part || !m_pAnimation || !m_pRootItem)
        return;
    // Fetches the key list pointers again for this one row, for when the part's animation data has
    // been created or replaced. A part without a row is left alone.
    if (TKVItem* row = ItemFromPart(part)) {
        row->Attrs = keyListsOf(m_pAnimation, part);
        if (!m_pAnimation->isSetup)
            row->AttrsSetup = keyListsOf(m_pAnimation->getMySetupAnimation(), part);
    }
}

void TFrameControlFloatingWidget::UpdatePart(KvPart* part)
{
    // A null part has no row, so the block that reads the part is skipped. The redraw request
    // still goes out, with null.
    if (TKVItem* row = ItemFromPart(part)) {
        const QString name = QString::fromStdString(part->name());
        // Compared first, so that an unchanged name leaves the title as it is.
        if (row->title != name)
            row->SetTitle(name);
        row->visible = part->show;
        row->locked = part->locked;
    }
    UpdatePartAnime(part);
    RequestChartRedraw(part);
}

TKVItem* TFrameControlFloatingWidget::ItemFromPart(const KvPart* part) const
{
    // Null and parts outside the tree both give null, so callers have to check the result.
    auto it = part ? m_PartRows.find(part) : m_PartRows.end();
    return it != m_PartRows.end() ? it->second : nullptr;
}

bool TFrameControlFloatingWidget::isAlive(const TKVItem* row) const
{
    bool alive = false;
    // Compares addresses and does not read through the pointer. A caller may therefore pass a row
    // that has already been deleted.
    if (row)
        walkRows(m_pRootItem.get(), [&](TKVItem& r) {
            alive = &r == row;
            return !alive;
        });
    return alive;
}

// ---- selection

void TFrameControlFloatingWidget::GetSelectedItems(std::list<TKVItem*>& items) const
{
    // Delivers the rows in tree order, parents before children, which ExcludeChildrenFromItemList
    // depends on.
    forEachRow(m_pRootItem.get(), [&](TKVItem& row) {
        if (row.selected)
            items.push_back(&row);
    });
}

void TFrameControlFloatingWidget::GetSelectedAndChildrenItems(std::set<TKVItem*>& items) const
{
    forEachRow(m_pRootItem.get(), [&](TKVItem& row) {
        // A selected row below another selected row is reached twice. The set keeps it once.
        if (row.selected)
            forEachRow(&row, [&](TKVItem& r) { items.insert(&r); });
    });
}

void TFrameControlFloatingWidget::GetBetweenItems(std::set<TKVItem*>& items, TKVItem* a,
                                                  TKVItem* b) const
{
    KvTimelineRowsBetween(m_pRootItem.get(), a, b, items);
}

bool TFrameControlFloatingWidget::CheckSelectedItemsAncestorOf(const TKVItem* item) const
{
    if (!item)
        return false;
    // Starts at the parent, so the item's own selection does not count.
    for (const TKVItem* p = item->parent; p; p = p->parent)
        if (p->selected)
            return true;
    return false;
}

void TFrameControlFloatingWidget::ExcludeChildrenFromItemList(std::list<TKVItem*>& items) const
{
    std::list<TKVItem*> kept;
    for (TKVItem* row : items) {
        // Looks just at rows already kept, so a parent must come before its children in the list.
        // A, a child of A, then B becomes A, B; with the child in front of A, both would stay.
        const bool below = std::any_of(kept.begin(), kept.end(),
                                       [&](const TKVItem* k) { return k->IsAncestorOf(*row); });
        if (!below)
            kept.push_back(row);
    }
    items.swap(kept);
}

void TFrameControlFloatingWidget::ClearChartSelection()
{
    // Empties the cells, boxes and owner of the chart selection. The rows selected in the tree and
    // the play area are separate and stay.
    m_Sel.chartAttrMode = false;
    m_Sel.owner = nullptr;
    m_Sel.boxPartCells.clear();
    m_Sel.partCells.clear();
    m_Sel.boxAttrCells.clear();
    m_Sel.attrCells.clear();
    gViewController.OnUpdateChartSelection();
}

void TFrameControlFloatingWidget::RemoveInvalidSelection()
{
    if (!m_Sel.owner || m_Sel.attrCells.empty() || !m_pAnimation)
        return;
    const KvPartAnime* anime = m_pAnimation->anime(m_Sel.owner->Part);
    // Without animation data for the part the selection is left as it is.
    if (!anime)
        return;
    // Drops the selected attribute entries that no longer have a keyframe. erase gives the
    // following entry, so the loop does not step past it.
    for (auto it = m_Sel.attrCells.begin(); it != m_Sel.attrCells.end();)
        it = anime->hasKeyframe(it->first) ? std::next(it) : m_Sel.attrCells.erase(it);
}

// ---- drops

void TFrameControlFloatingWidget::setCells(const std::vector<KvCell*>& cells, KvPart* part, int frame)
{
    if (cells.empty())
        return;
    // Groups the changes into one undo step. The cells go on frames in a row: three cells dropped
    // at frame 10 land on 10, 11 and 12.
    KvUndoBuffer::setGroup(true);
    for (size_t i = 0; i < cells.size(); ++i)
        gModelController.ChangeAttribute(KvAttributeKind::CELL, KvCellAnime(cells[i]), true, part,
                                         frame + static_cast<int>(i), nullptr, nullptr);
    KvUndoBuffer::setGroup(false);
}

void TFrameControlFloatingWidget::insertParts(const KvTmplate* tmpl)
{
    KvAnimation* animation = currentAnimation();
    if (!animation || !tmpl)
        return;
    // Everything up to the closing call becomes one undo step. A return added in between would
    // leave the group open, so the loop skips a record with continue.
    KvUndoBuffer::setGroup(true);
    QList<KvTmplate::Part> records;
    tmpl->getParts(records);
    // Maps a record's number in the template to the part made for it, so that later records can
    // find their new parent.
    std::map<int, KvPart*> created;
    KvModel* model = animation->pack() ? animation->pack()->model() : nullptr;
    for (const KvTmplate::Part& record : records) {
        if (!record.part || !model)
            continue;
        // The drop target is the default parent. A parent made earlier in this loop replaces it,
        // which rebuilds the template's tree as long as parents come before their children.
        KvPart* parent = m_pDragTargetItem ? m_pDragTargetItem->Part : nullptr;
        if (auto it = created.find(record.parent); it != created.end())
            parent = it->second;
        // A copy takes the new name, so the template's own part stays unchanged.
        KvPart copy(*record.part);
        const std::string name = model->getUniquePartName(record.part->name(), false);
        copy.setName(name);
        // A skipped record is not entered in created, so its children go to the drop target
        // instead. With no target either, they are skipped as well.
        if (!parent || !canPartPaste(parent, copy.type))
            continue;
        KvPart* part = gModelController.CreatePart(name, copy.type, parent, KvNodeOffset::cbtm,
                                                   nullptr, nullptr, -1, nullptr);
        if (!part)
            continue;
        // CreatePart makes a new part from name and type alone. This second action carries over
        // the rest of the copy's settings and goes through the controller.
        gModelController.performAction_(animation->pack(), KvPartUndo::createChangeInfo(part, &copy));
        created[record.original] = part;
        // The captured attribute values are all set at frame 0.
        for (const auto& [kind, value] : record.values)
            if (value)
                applyValue(kind, *value, part, 0, animation);
    }
    KvUndoBuffer::setGroup(false);
}

void TFrameControlFloatingWidget::insertAttrs(const KvTmplate* tmpl, const TKVItemFromPointResult& hit)
{
    KvAnimation* animation = currentAnimation();
    // A setup animation takes no key drops.
    if (!animation || animation->isSetup || !tmpl || !hit.item)
        return;
    KvUndoBuffer::setGroup(true);
    QList<KvTmplate::Attr> records;
    tmpl->getAttrs(records);
    // Finds the earliest frame of the template, starting from a number larger than the frames in
    // use. Keys at 5 and 8 give 5, so a drop at frame 20 puts them at 20+5-5 = 20 and 20+8-5 = 23.
    int base = 99999;
    for (const KvTmplate::Attr& record : records)
        if (!record.horzs.empty())
            base = std::min(base, *record.horzs.begin());
    KvPart* part = hit.item->Part;
    // Records are spread over the parts by the distance between their original numbers, counted
    // from the part under the pointer. Originals 2 and 4 put the first on that part and the second
    // two parts further on.
    int previous = records.isEmpty() ? 0 : records.front().original;
    for (const KvTmplate::Attr& record : records) {
        for (int step = previous; part && step < record.original; ++step)
            part = part->nextPart(true);
        // The larger number is kept, so a record with the same or a lower original stays on the
        // present part. Once the parts run out, the remaining records are dropped.
        previous = std::max(previous, record.original);
        if (!part)
            break;
        for (const KvTmplate::Attr::Elem& key : record.elems) {
            if (!key.value)
                continue;
            const int t = hit.frame + key.time - base;
            // Sets the value first. The ChangeKeyframe call below then adds the interpolation
            // type, curve and easing for the same frame.
            applyValue(key.kind, *key.value, part, t, animation);
            KvKeyframe keyframe;
            keyframe.time = t;
            keyframe.ipType = key.ipType;
            keyframe.curve = key.curve;
            keyframe.easingRate = key.easingRate;
            // The keyframe gets a value of its own and does not share the template's.
            keyframe.setValue(key.value->clone());
            KvProject* project = gController.getProject();
            KvPart* current = project ? project->currentPart() : nullptr;
            // ChangeKeyframe is given no part, so the target is made the project's current part
            // for the call. The user's current part is put back straight after.
            if (project)
                project->setCurrentPart(part);
            gModelController.ChangeKeyframe(t, key.kind, keyframe);
            if (project)
                project->setCurrentPart(current);
        }
    }
    KvUndoBuffer::setGroup(false);
}

// ---- state the editor reads and writes

void TFrameControlFloatingWidget::SetPlayArea(int start, int end)
{
    // The range is stored both in the shared selection state and in the panel's own members, so
    // the two have to change together.
    m_Sel.playAreaEnabled = true;
    m_Sel.playAreaStart = start;
    m_Sel.playAreaEnd = end;
    m_playStart = start;
    m_playEnd = end;
    m_pChartSlider->update();
}

void TFrameControlFloatingWidget::ClearPlayArea()
{
    m_Sel.playAreaEnabled = false;
    m_Sel.playAreaStart = m_Sel.playAreaEnd = 0;
    // The panel's own range uses -1 for none, as 0 is a real frame. The selection state can hold
    // 0, because it has a separate enabled flag.
    m_playStart = m_playEnd = -1;
    m_pChartSlider->update();
    EndChartTimeSync(true, -1);
}

int TFrameControlFloatingWidget::GetPlayArea(int* start, int* end) const
{
    return KvTimelineGetPlayArea(m_Sel, start, end);
}

std::pair<int, int> TFrameControlFloatingWidget::ChartLeftTime_() const
{
    return KvTimelineChartLeftTime(chartHPos(), TKVItem::ChartChipWidth);
}

std::vector<KvPart*> TFrameControlFloatingWidget::GetVisibleParts() const
{
    // Top to bottom as on screen, with one entry for each visible row, so an index here matches
    // the row number from VisibleRowOf.
    std::vector<KvPart*> parts;
    for (TKVItem* row : m_VisibleRows)
        parts.push_back(row->Part);
    return parts;
}

int TFrameControlFloatingWidget::VisibleRowOf(const KvPart* part) const
{
    const TKVItem* row = ItemFromPart(part);
    // A hidden row still has the number of an earlier layout. A row once at 3 and now folded away
    // finds another row in place 3, or no such place, and gives -1.
    if (!row || row->visibleRow < 0 || static_cast<size_t>(row->visibleRow) >= m_VisibleRows.size() ||
        m_VisibleRows[static_cast<size_t>(row->visibleRow)] != row)
        return -1;
    return row->visibleRow;
}

void TFrameControlFloatingWidget::GetSelectedParts(std::list<KvPart*>& parts) const
{
    KvTimelineSelectedParts(m_pRootItem.get(), parts);
}

void TFrameControlFloatingWidget::SetActivePart(bool only, KvPart* part, KvAttributeKind kind)
{
    // Null clears the active row. A part without a row changes nothing.
    if (!part) {
        SetActiveItem(only, nullptr, -1);
        return;
    }
    if (TKVItem* row = ItemFromPart(part))
        SetActiveItem(only, row, static_cast<int>(kind));
}

KvPart* TFrameControlFloatingWidget::GetActivePart() const
{
    return m_Sel.active ? m_Sel.active->Part : nullptr;
}

bool TFrameControlFloatingWidget::IsPartsLocked(const KvPart* part) const
{
    const TKVItem* row = ItemFromPart(part);
    // The row's flag comes first. A part without a row answers with its own flag, and null counts
    // as locked.
    return row ? row->locked : part == nullptr || part->locked;
}

bool TFrameControlFloatingWidget::IsPartFolded(const KvPart* part) const
{
    const TKVItem* row = ItemFromPart(part);
    // Works as in IsPartsLocked, with null counting as folded. expandChildren has the opposite
    // sense and is turned round.
    return row ? row->childrenFolded : part == nullptr || !part->expandChildren;
}

void TFrameControlFloatingWidget::MoveChartSelection(int frame, bool force)
{
    KvTimelineMoveChartSelection(m_Sel, frame, force);
    // The selection is drawn into the chart's image, so the image is redrawn before the view is
    // asked to show it.
    UpdateChartBuffer(nullptr, false);
    m_pChart->update();
}

void TFrameControlFloatingWidget::ToggleChartSelection(int frame)
{
    KvTimelineToggleChartSelection(m_Sel, frame);
    UpdateChartBuffer(nullptr, false);
    m_pChart->update();
    // Toggling changes the number of selected cells, so the info text is refreshed and a listener,
    // if one is set, is told.
    UpdateSelectionStatus();
    if (onChartSelectionChange)
        onChartSelectionChange(m_Sel.partCells, m_Sel.attrCells);
}

KvTimelineSelectionHooks TFrameControlFloatingWidget::selectionHooks()
{
    // The functions hold a plain pointer to the panel and must not be kept longer than it lives.
    KvTimelineSelectionHooks hooks;
    hooks.rowOf = [this](const KvPart* part) { return ItemFromPart(part); };
    hooks.setActiveItem = [this](bool exclusive, TKVItem* row, int kind) {
        SetActiveItem(exclusive, row, kind);
    };
    // Lays out again after a fold change without making new rows, so the row pointers that the
    // selection code is holding stay good.
    hooks.unfolded = [this] { UpdateContent(false, true, false); };
    hooks.repaint = [this](bool) {
        // Entries without a keyframe go first, so that the count and the images show what is left.
        RemoveInvalidSelection();
        UpdateSelectionStatus();
        resizeAndRedraw();
    };
    return hooks;
}

bool TFrameControlFloatingWidget::SetFrameControlSelection(const KvFrameControlSelection& selection)
{
    return KvTimelineSetSelection(m_Sel, m_pRootItem.get(), selection, selectionHooks());
}

bool TFrameControlFloatingWidget::GetFrameControlSelection(KvFrameControlSelection& selection)
{
    // The one panel's selection, whichever object is asked.
    TFrameControlFloatingWidget* panel = FrameControlFloating ? FrameControlFloating : this;
    return KvTimelineGetSelection(panel->m_Sel, panel->m_pRootItem.get(), selection);
}

void TFrameControlFloatingWidget::RequestChartRedraw(KvPart* part)
{
    // Notes the part and asks Qt for a repaint. The drawing itself happens later, in the chart's
    // paint event.
    m_pChartRedrawPart = part;
    m_pChart->update();
}

void TFrameControlFloatingWidget::RepaintAll()
{
    m_pTree->update();
    m_pChart->update();
    m_pChartSlider->update();
}

// The new position in the argument is not used. The handlers get the scroll bar itself, and both
// tree bars share one handler.
void TFrameControlFloatingWidget::change_scrollbar_chartsb(int) { ChartSBChange(m_pChartHSB); }
void TFrameControlFloatingWidget::change_scrollbar_treehsb(int) { TreeSBChange(m_pTreeHSB); }
void TFrameControlFloatingWidget::change_scrollbar_treevsb(int) { TreeSBChange(m_pTreeVSB); }

// ---- the function buttons

void FrameControlFucntionButtonShow(KvPart* part)
{
    if (!part)
        return;
    // The six general add commands are judged by the parent's abilities, the others mostly by the
    // part's own. The root has no parent and stands in for it.
    const std::map<std::string, bool> own = enablePartFunction(part, kvPartAbilityCurrentMode);
    KvPart* parent = part->parentPart();
    const std::map<std::string, bool> parents =
        parent ? enablePartFunction(parent, kvPartAbilityCurrentMode) : own;
    auto flag = [](const std::map<std::string, bool>& map, const char* name) {
        // An ability that is not in the map counts as off.
        auto it = map.find(name);
        return it != map.end() && it->second;
    };
    auto set = [](const char* name, bool on) {
        // A command that is not possible is both disabled and hidden.
        KvGUI::SetCommandEnabled(name, on);
        KvGUI::SetCommandVisible(name, on);
    };
    for (const char* name : {"AddPart", "AddShapePart", "AddTextPart", "AddNinesPart",
                             "AddEmitterPart", "AddAudioPart"})
        set(name, flag(parents, name));
    for (const char* name : {"AddJointPart", "AddBonePart", "JumpToSourceAnime"})
        set(name, flag(own, name));
    set("ReturnTopParentAnime", KvModelController_Move::canReturnToInstancePart());
    for (const char* name : {"DeletePart", "DuplicatePart", "PastePart", "AddConstPart",
                             "AddBonePointPart", "AddCameraPart", "AddEmptyInstancePart"})
        set(name, flag(own, name));
}

KvAnimation* TFrameControlFloatingWidget::DisenableAnimation()
{
    // Returns the animation that was shown, or null if there was none, so that a caller can hand
    // it back to Rebuild later. The panel itself is emptied and disabled.
    KvAnimation* shown = m_pAnimation;
    if (shown)
        Rebuild(nullptr);
    return shown;
}
