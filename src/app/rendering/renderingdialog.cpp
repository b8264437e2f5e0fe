/*
 * Builds the export dialog in code, moves render settings between the stored options and the
 * widgets, and runs one export at a time. prepare() picks the project and the options to save to,
 * then restoreSettings_() copies them into a working set and fills the widgets. Some slots write
 * their field back at once; the rest is gathered by uiToSettings_() when the dialog closes or
 * defaults are stored. Pressing OK checks the input, turns widgets and working set into a request
 * and registers a renderer as a hook, which a timer polls until it is no longer live. Pixel sizes,
 * ratios and margins depend on each other, so m_busy keeps one programmatic change from setting
 * off the next.
 */
#include "app/rendering/renderingdialog.h"

#include "app/support/help.h"
#include "app/support/kelvoramark.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editqueries.h"
#include "edit/controllers/viewcontroller.h"
#include "edit/rendering/animerenderer.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/hooks/hookmanager.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/time/tickcount.h"
#include "gui/qtsupport/windowstate.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The image-size memory every dialog of the run shares.
struct SizeMemory {
    // Both ratios are percentages of the base size that computeBase_() sets up, so 100 stands for
    // the base size itself.
    int ratioW = 100;
    int ratioH = 100;
    bool byPixel = true;
    bool lock = false;
    int margins[4] = {0, 0, 0, 0}; // top, bottom, left, right
};

// restoreSettings_(), expansionChanged_() and storeImageSize_() keep this in step with the boxes.
// computeBase_() and request_() take the margins from here and not from the widgets, so a margin
// changed without updating this would not reach the output.
SizeMemory g_memory;
// Set when a pass is accepted and read at its end for the AVI size warning. Empty when the chosen
// type has no single output file.
std::string g_lastOutputFile;
// Tick count at the start of the pass; onTimeout() subtracts it to log the duration.
int64_t g_startTick = 0;

// A static inside a function is constructed at its first use, so the slot is ready even if
// setClock() is called early. An empty clock means system time.
RenderingDialog::Clock& clockSlot()
{
    static RenderingDialog::Clock clock;
    return clock;
}

// The one source of time for the time-stamp folder, so a clock given to setClock() makes the
// folder name predictable.
QDateTime now() { return clockSlot() ? clockSlot()() : QDateTime::currentDateTime(); }

// Looks up an interface text by its id. fromStdString() reads the bytes as UTF-8.
QString text(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// The text colour is set with the background, so the labels stay readable under either style.
const char* kButtonStyle =
    "QPushButton{background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #828282, "
    "stop:0.7 #595959); color: #ffffff; padding: 4px; border: 1px solid #404040; border-radius: 3px;}"
    "QPushButton:default{border: 1px solid #3a7bd5;}"
    "QPushButton:disabled{color: rgba(255, 255, 255, 77);}";

// Hands back the same pointer with its own type, so creation and naming fit in one expression. The
// names are more than labels: connectSlotsByName() matches them to the on_name_signal slots, and
// the options panels are looked up by them.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The limits go in before the value, so the value is set against its own range and not against the
// slider's initial one.
KvCompositeSlider* slider(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* s = named(new KvCompositeSlider(parent), name);
    s->setValueType(KvCompositeSlider::Integer);
    s->setMin(min);
    s->setMax(max);
    s->setValue(value);
    return s;
}

// Sliders report a double; the fraction is cut toward zero, so 2.9 gives 2.
int trunc(const KvCompositeSlider* s) { return static_cast<int>(std::trunc(s->getValue())); }

// QColor gives each channel as an int from 0 to 255, so the narrowing casts lose nothing.
KvTColor<unsigned char> bytes(const QColor& c)
{
    return KvTColor<unsigned char>(static_cast<unsigned char>(c.red()),
                                   static_cast<unsigned char>(c.green()),
                                   static_cast<unsigned char>(c.blue()),
                                   static_cast<unsigned char>(c.alpha()));
}

class RenderingDialogState : public QtlWindowState {
public:
    using QtlWindowState::QtlWindowState;
    // A reset asked of this window state leaves the dialog's geometry as it is.
    void reset() override {}
};

// Reuses an opacity effect already on the widget and creates one only the first time. The widget
// owns the effect, and installing another would delete the one in place.
void setOpacity(QWidget* widget, double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

// One working set for the whole run, which each dialog points at through m_settings. Its content
// outlives the dialog, but prepare() overwrites it before the next use, so nothing should be read
// from it as a stored setting.
KvRenderingSettings& RenderingDialog::workingSettings()
{
    static KvRenderingSettings settings;
    return settings;
}

// Returns the clock that was in place, so a caller can put it back afterwards. An empty clock
// returns to system time.
RenderingDialog::Clock RenderingDialog::setClock(Clock clock)
{
    return std::exchange(clockSlot(), std::move(clock));
}

// m_initialising is cleared only once the widgets exist and are connected; the combo slots that
// test it ignore index changes before that.
RenderingDialog::RenderingDialog(QWidget* parent) : QDialog(parent)
{
    m_settings = &workingSettings();
    build_();
    m_initialising = false;
}

// The timer is destroyed together with the dialog, so onTimeout() can no longer make the call that
// normally ends a pass; it is made here instead.
RenderingDialog::~RenderingDialog()
{
    // A mark of a pass still running goes with the dialog.
    if (running())
        KvPrepareRenderWaterMark("PNGs", 0, 0);
}

// Order matters here. Widgets are created and given start values first, then the combos are
// filled, then the minimum width is measured, and slots are connected last, so that no slot runs
// on a half-built dialog. A new widget needs its object name set before the end of this function
// if it has an on_name_signal slot.
void RenderingDialog::build_()
{
    setObjectName(QStringLiteral("RenderingDialog"));
    resize(709, 1017);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text("RenderingDialogTitle"));
    setStyleSheet(QLatin1String(kButtonStyle));
    // Polls a running pass about 60 times a second; the timer itself is started only by
    // on_BtnOK_clicked().
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &RenderingDialog::onTimeout);
    auto* root = new QVBoxLayout(this);
    // The settings scroll and the button row stays, so the dialog fits any screen.
    m_scroll = named(new QScrollArea(this), "scrollArea");
    // The settings follow the width of the viewport. With the horizontal bar switched off there is
    // no way to scroll sideways, which is why a minimum width is worked out further down.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = named(new QWidget(m_scroll), "scrollAreaWidgetContents");
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(body);
    root->addWidget(m_scroll, 1);

    // Output file
    GroupBox1 = named(new QGroupBox(text("RenderingDialogFileSetting"), body), "GroupBox1");
    auto* files = new QFormLayout(GroupBox1);
    textOutputPathPreview = named(new KvLineEdit(GroupBox1), "textOutputPathPreview");
    textOutputPathPreview->setReadOnly(true);
    textOutputPathPreview->setFrame(false);
    textOutputPathPreview->setMaxLength(500);
    // The Tab key passes over the preview, while a click still allows its text to be selected and
    // copied.
    textOutputPathPreview->setFocusPolicy(Qt::ClickFocus);
    textOutputPathPreview->setStyleSheet(QStringLiteral("background: transparent;"));
    files->addRow(named(new QLabel(tr("_OutputPathPreview"), GroupBox1), "labelOutputPathPreview"),
                  textOutputPathPreview);
    auto* folderRow = new QHBoxLayout;
    outFilepath = named(new KvLineEdit(GroupBox1), "outFilepath");
    BtnFind = named(new QPushButton(QStringLiteral("..."), GroupBox1), "BtnFind");
    BtnFind->setFixedSize(34, 22);
    // Push buttons in a dialog are auto-default and would take over the default role on focus;
    // this one leaves it with the output button.
    BtnFind->setAutoDefault(false);
    folderRow->addWidget(outFilepath);
    folderRow->addWidget(BtnFind);
    files->addRow(named(new QLabel(text("RenderingDialogOutPath"), GroupBox1), "Label1"), folderRow);
    BaseFilename = named(new KvLineEdit(GroupBox1), "BaseFilename");
    BaseFilename->setText(QStringLiteral("Image"));
    files->addRow(named(new QLabel(text("RenderingDialogBaseFilename"), GroupBox1), "Label3"),
                  BaseFilename);
    startNumber = slider(GroupBox1, "startNumber", 0, 999999, 0);
    files->addRow(named(new QLabel(text("RenderingDialogNumber"), GroupBox1), "Label5"), startNumber);
    CheckAddAnimeNameFolder =
        named(new QCheckBox(text("RenderingDialogChkAnimeName"), GroupBox1), "CheckAddAnimeNameFolder");
    CheckAddTimeStampFolder = named(new QCheckBox(text("RenderingDialogChkTimestamp"), GroupBox1),
                                    "CheckAddTimeStampFolder");
    files->addRow(CheckAddAnimeNameFolder);
    files->addRow(CheckAddTimeStampFolder);
    bodyLayout->addWidget(GroupBox1);

    // Image
    GroupBox2 = named(new QGroupBox(text("RenderingDialogDataSetting"), body), "GroupBox2");
    auto* image = new QFormLayout(GroupBox2);
    // Both frame sliders start with the empty range 0 to 0; restoreSettings_() widens it to the
    // frames of the current animation.
    startFrame = slider(GroupBox2, "startFrame", 0, 0, 0);
    endFrame = slider(GroupBox2, "endFrame", 0, 0, 0);
    outInterval = slider(GroupBox2, "outInterval", 1, 100, 1);
    NumberBox_loopcount = slider(GroupBox2, "NumberBox_loopcount", 0, 9999, 0);
    image->addRow(named(new QLabel(text("RenderingDialogStartF"), GroupBox2), "Label2"), startFrame);
    image->addRow(named(new QLabel(text("RenderingDialogEndF"), GroupBox2), "Label4"), endFrame);
    image->addRow(named(new QLabel(text("RenderingDialogInterval"), GroupBox2), "Label6"), outInterval);
    image->addRow(named(new QLabel(text("RenderingDialogloopcount"), GroupBox2), "Label_loopcount"),
                  NumberBox_loopcount);
    renderBackground = named(new KvColorButton(GroupBox2), "renderBackground");
    renderBackground->setFixedSize(48, 24);
    Label11 = named(new QLabel(text("RenderingDialogBackground"), GroupBox2), "Label11");
    image->addRow(Label11, renderBackground);
    ChkAddAlpha = named(new QCheckBox(text("RenderingDialogChkAlpha"), GroupBox2), "ChkAddAlpha");
    ChkAddAlpha->setChecked(true);
    image->addRow(named(new QLabel(tr("Others"), GroupBox2), "label"), ChkAddAlpha);
    checkBox_OutputHTML = named(new QCheckBox(GroupBox2), "checkBox_OutputHTML");
    const QString htmlText = text("RenderingDialogOutputPreviewHTML");
    // Falls back to a built-in wording when the text table gives nothing for the id, so the box is
    // not left without a label.
    checkBox_OutputHTML->setText(htmlText.isEmpty() ? tr("Write an HTML page to preview the output")
                                                    : htmlText);
    checkBox_usepixart = named(new QCheckBox(text("RenderingDialogusepixart"), GroupBox2),
                               "checkBox_usepixart");
    image->addRow(checkBox_OutputHTML);
    image->addRow(checkBox_usepixart);
    pbOutputType = named(new QComboBox(GroupBox2), "pbOutputType");
    image->addRow(named(new QLabel(text("RenderingDialogOutGroup"), GroupBox2), "labelOutput"),
                  pbOutputType);

    // Holds one panel for each kind of type-specific options. It stays disabled until a type that
    // has options is chosen.
    groupOptions = named(new QGroupBox(text("MakeSpriteExpandOption"), GroupBox2), "groupOptions");
    groupOptions->setEnabled(false);
    auto* options = new QVBoxLayout(groupOptions);
    layoutMP4Options = named(new QWidget(groupOptions), "layoutMP4Options");
    auto* mp4 = new QFormLayout(layoutMP4Options);
    // Made without the helper because it gets no start value here: restoreSettings_() supplies it.
    // The box counts in units of 1024, so 100 stands for a bitrate of 102400.
    nbMP4Bitrate = named(new KvCompositeSlider(layoutMP4Options), "nbMP4Bitrate");
    nbMP4Bitrate->setValueType(KvCompositeSlider::Integer);
    nbMP4Bitrate->setMin(100);
    nbMP4Bitrate->setMax(9999);
    mp4->addRow(named(new QLabel(text("MP4Option_Bitrate"), layoutMP4Options), "textMP4Bitrate"),
                nbMP4Bitrate);
    layoutWebPOptions = named(new QWidget(groupOptions), "layoutWebPOptions");
    auto* webp = new QVBoxLayout(layoutWebPOptions);
    auto* webpType = new QFormLayout;
    pbWebPLossyType = named(new QComboBox(layoutWebPOptions), "pbWebPLossyType");
    webpType->addRow(named(new QLabel(text("AWebPOption_LossyType"), layoutWebPOptions),
                           "labelWebPLossyType"),
                     pbWebPLossyType);
    webp->addLayout(webpType);
    layoutWebPLossless = named(new QWidget(layoutWebPOptions), "layoutWebPLossless");
    auto* lossless = new QFormLayout(layoutWebPLossless);
    nbWebPCompLevel = slider(layoutWebPLossless, "nbWebPCompLevel", 0, 9, 6);
    lossless->addRow(named(new QLabel(text("AWebPOption_CompLevel"), layoutWebPLossless),
                           "textWebPCompLevel"),
                     nbWebPCompLevel);
    LayoutWebPLossy = named(new QWidget(layoutWebPOptions), "LayoutWebPLossy");
    auto* lossy = new QFormLayout(LayoutWebPLossy);
    nbWebPQuality = slider(LayoutWebPLossy, "nbWebPQuality", 0, 100, 75);
    nbWebPCompMethod = slider(LayoutWebPLossy, "nbWebPCompMethod", 0, 6, 4);
    lossy->addRow(named(new QLabel(text("AWebPOption_Quality"), LayoutWebPLossy), "textWebPQuality"),
                  nbWebPQuality);
    lossy->addRow(named(new QLabel(text("AWebPOption_CompMethod"), LayoutWebPLossy),
                        "textWebPCompMethod"),
                  nbWebPCompMethod);
    webp->addWidget(layoutWebPLossless);
    webp->addWidget(LayoutWebPLossy);
    layoutGIFOptions = named(new QWidget(groupOptions), "layoutGIFOptions");
    auto* gif = new QVBoxLayout(layoutGIFOptions);
    GIF_KeepBGColor = named(new QCheckBox(text("GifOption_KeepBGColor"), layoutGIFOptions),
                            "GIF_KeepBGColor");
    gif->addWidget(GIF_KeepBGColor);
    layoutKVOptions = named(new QWidget(groupOptions), "layoutKVOptions");
    auto* kvLayout = new QVBoxLayout(layoutKVOptions);
    auto* cellMap = named(new QGroupBox(text("KVOption_CellMapSettings"), layoutKVOptions),
                          "layoutKVCellMapSettings");
    auto* kv = new QFormLayout(cellMap);
    pbKVLimitWidth = named(new QComboBox(cellMap), "pbKVLimitWidth");
    pbKVLimitHeight = named(new QComboBox(cellMap), "pbKVLimitHeight");
    kv->addRow(named(new QLabel(text("KVOption_LimitWidth"), cellMap), "textKVLimitWidth"),
               pbKVLimitWidth);
    kv->addRow(named(new QLabel(text("KVOption_LimitHeight"), cellMap), "textKVLimitHeight"),
               pbKVLimitHeight);
    CheckAdjustSquare = named(new QCheckBox(text("KVOption_AdjustSquare"), cellMap), "CheckAdjustSquare");
    CheckRemoveSameCell =
        named(new QCheckBox(text("KVOption_RemoveSameCell"), cellMap), "CheckRemoveSameCell");
    kv->addRow(CheckAdjustSquare);
    kv->addRow(CheckRemoveSameCell);
    kvLayout->addWidget(cellMap);
    // Every panel starts hidden, and on_pbOutputType_currentIndexChanged() shows at most one of
    // them, found by the object name given above.
    for (QWidget* panel : {layoutWebPOptions, layoutMP4Options, layoutKVOptions, layoutGIFOptions}) {
        options->addWidget(panel);
        panel->hide();
    }
    image->addRow(groupOptions);

    auto* canvas = named(new QGroupBox(text("RenderingDialogCanvasSize"), GroupBox2), "CanvasSizeGroupBox");
    auto* cross = new QGridLayout(canvas);
    // The order is top, bottom, left, right, the same as in the margins array. The index is passed
    // on by the valueChanged slots, so reordering this list alone would swap margins.
    KvIntegerEdit** boxes[4] = {&CanvasSize0NumberBox, &CanvasSize1NumberBox, &CanvasSize2NumberBox,
                                &CanvasSize3NumberBox};
    const char* boxNames[4] = {"CanvasSize0NumberBox", "CanvasSize1NumberBox", "CanvasSize2NumberBox",
                               "CanvasSize3NumberBox"};
    const char* labelIds[4] = {"RenderingDialogCanvasSize0Label", "RenderingDialogCanvasSize1Label",
                               "RenderingDialogCanvasSize2Label", "RenderingDialogCanvasSize3Label"};
    // Row and column of each label, with its box one column to the right. This lays the margins
    // out as a cross: top and bottom in columns 2 and 3, left in 0 and 1, right in 4 and 5 of the
    // middle row.
    const int cells[4][2] = {{0, 2}, {2, 2}, {1, 0}, {1, 4}};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = named(new KvIntegerEdit(canvas), boxNames[i]);
        (*boxes[i])->setRange(0, 8192);
        cross->addWidget(new QLabel(text(labelIds[i]), canvas), cells[i][0], cells[i][1]);
        cross->addWidget(*boxes[i], cells[i][0], cells[i][1] + 1);
    }
    image->addRow(canvas);

    auto* sizeGroup = named(new QGroupBox(text("RenderingDialogImageSize"), GroupBox2), "GroupBox3");
    auto* sizes = new QVBoxLayout(sizeGroup);
    rbByPixel = named(new QRadioButton(text("RenderingDialogScalePix"), sizeGroup), "rbByPixel");
    // Matches the ratio panel being disabled below. The two radio buttons share a parent, so
    // checking one clears the other.
    rbByPixel->setChecked(true);
    LayoutScalePix = named(new QWidget(sizeGroup), "LayoutScalePix");
    auto* pix = new QFormLayout(LayoutScalePix);
    NumberBox1 = slider(LayoutScalePix, "NumberBox1", 1, 8192, 256);
    NumberBox2 = slider(LayoutScalePix, "NumberBox2", 1, 8192, 256);
    pix->addRow(new QLabel(text("RenderingDialogPWidth"), LayoutScalePix), NumberBox1);
    pix->addRow(new QLabel(text("RenderingDialogPHeight"), LayoutScalePix), NumberBox2);
    rbByRatio = named(new QRadioButton(text("RenderingDialogScaleRatio"), sizeGroup), "rbByRatio");
    LayoutScaleRatio = named(new QWidget(sizeGroup), "LayoutScaleRatio");
    LayoutScaleRatio->setEnabled(false);
    auto* ratio = new QFormLayout(LayoutScaleRatio);
    NumberBox3 = slider(LayoutScaleRatio, "NumberBox3", 1, 1000, 100);
    NumberBox4 = slider(LayoutScaleRatio, "NumberBox4", 1, 1000, 100);
    ratio->addRow(new QLabel(text("RenderingDialogRWidth"), LayoutScaleRatio), NumberBox3);
    ratio->addRow(new QLabel(text("RenderingDialogRHeight"), LayoutScaleRatio), NumberBox4);
    cbLockAspectRatio = named(new QCheckBox(text("RenderingDialogAspect"), sizeGroup), "cbLockAspectRatio");
    cbApplyViewportSize = named(new QCheckBox(tr("Apply viewport size"), sizeGroup), "cbApplyViewportSize");
    for (QWidget* w : std::initializer_list<QWidget*>{rbByPixel, LayoutScalePix, rbByRatio, LayoutScaleRatio,
                                                      cbLockAspectRatio, cbApplyViewportSize})
        sizes->addWidget(w);
    image->addRow(sizeGroup);
    bodyLayout->addWidget(GroupBox2);
    // Takes up spare height, so the groups keep their natural size at the top instead of being
    // stretched.
    bodyLayout->addStretch();
    for (KvCompositeSlider* box : {NumberBox1, NumberBox2, NumberBox3, NumberBox4})
        box->setEventHandler(this);

    LayoutNormal = named(new QWidget(this), "LayoutNormal");
    auto* normal = new QHBoxLayout(LayoutNormal);
    // Buttons appear in the order of the calls; the stretch added between them separates the
    // settings buttons on the left from the action buttons on the right.
    auto button = [&](const char* name, const QString& label) {
        auto* b = named(new QPushButton(label, LayoutNormal), name);
        b->setMinimumSize(96, 24);
        normal->addWidget(b);
        return b;
    };
    BtnReset = button("BtnReset", text("ButtonResetSetting"));
    BtnRestoreFromDefault = button("BtnRestoreFromDefault", text("RenderingDialogButtonRestoreFromDefault"));
    BtnApplyToDefault = button("BtnApplyToDefault", text("RenderingDialogButtonApplyToDefault"));
    normal->addStretch();
    BtnOK = button("BtnOK", text("ButtonOutput"));
    BtnOK->setDefault(true);
    BtnCancel = button("BtnCancel", text("ButtonClose"));
    HelpButton = button("HelpButton", text("ButtonHelp"));
    root->addWidget(LayoutNormal);
    LayoutRunning = named(new QWidget(this), "LayoutRunning");
    auto* runningRow = new QHBoxLayout(LayoutRunning);
    ProgressBar1 = named(new QProgressBar(LayoutRunning), "ProgressBar1");
    // Shows the current value and the maximum, such as 12/60, instead of a percentage.
    ProgressBar1->setFormat(QStringLiteral("%v/%m"));
    ProgressBar1->setValue(0);
    BtnStop = named(new QPushButton(text("ButtonAbort"), LayoutRunning), "BtnStop");
    runningRow->addWidget(ProgressBar1);
    runningRow->addWidget(BtnStop);
    root->addWidget(LayoutRunning);
    // This row and LayoutNormal take turns: on_BtnOK_clicked() shows this one for a pass and
    // setIdle_() brings the other back.
    LayoutRunning->hide();

    // The combo index is used directly as an index into this table, so entries must be added in
    // table order and none left out. A label is either literal text or an id to look up.
    for (const RenderingOutputType& type : KvRenderingOutputTypes())
        pbOutputType->addItem(type.labelIsText ? QString::fromStdString(type.label)
                                               : text(type.label.c_str()));
    // The position in this list is what KvRenderingLossyTypeName() receives and what
    // KvRenderingLossyTypeIndex() supplies, so the order must agree with those two.
    pbWebPLossyType->addItems({text("AWebPOption_Lossless"), text("AWebPOption_Lossy"),
                               text("AWebPOption_Mixed")});
    for (const char* name : {"lossless", "lossy", "mixed"})
        KvRenderingLossyTypeIndex(name);
    // Both combos hold the same sizes in the same order; the square option relies on this when it
    // copies an index from width to height.
    for (QComboBox* limit : {pbKVLimitWidth, pbKVLimitHeight})
        limit->addItems({"256", "512", "1024", "2048", "4096", "8192"});
    // Narrower than its settings the dialog would cut them: only the height scrolls.
    int widest = m_scroll->widget()->minimumSizeHint().width();
    // A hidden panel does not count in the size hint, so each is shown for a moment, measured and
    // hidden again. The widest one decides, and switching the output type later never needs more
    // width.
    for (QWidget* panel : {layoutWebPOptions, layoutMP4Options, layoutKVOptions, layoutGIFOptions}) {
        panel->show();
        widest = std::max(widest, m_scroll->widget()->minimumSizeHint().width());
        panel->hide();
    }
    // Room for the vertical scroll bar is added, because when it appears it takes its width from
    // the viewport.
    m_scroll->setMinimumWidth(widest + m_scroll->verticalScrollBar()->sizeHint().width());
    // Links signals to slots by object name. Coming last, it finds all the named widgets and keeps
    // the filling above from calling any slot.
    QMetaObject::connectSlotsByName(this);
}

// Must succeed before the dialog is shown. It needs a project with a current animation and an
// animation in the controller; otherwise it returns false before touching playback or the dialog's
// state.
bool RenderingDialog::prepare()
{
    KvProject* project = gController.getProject();
    KvAnimeController* controller = KvAnimeController::instance();
    if (!project || !project->currentAnimation() || !controller->anime())
        return false;
    if (controller->isPlaying())
        controller->stop();
    // Set before restoreSettings_(), which reads names and frame range from it. The save target is
    // the application's own settings, not the copy held in the project.
    m_project = project;
    m_saveTarget = &KvOption::getInstance()->renderingSettings;
    restoreSettings_(m_saveTarget);
    m_stopRequested = false;
    m_renderer = nullptr;
    m_busy = false;
    setIdle_();
    // Makes the next showEvent() do its one-time work, also when the same dialog is prepared
    // again.
    m_firstShow = true;
    return true;
}

// Returns true once the dialog has been shown and closed, whatever the user did in it; false means
// only that prepare() refused.
bool RenderingDialog::Open()
{
    if (!prepare())
        return false;
    QtlWindowStateFile* layouts = QtlWindowStateFile::getInstance();
    layouts->addWindowState(new RenderingDialogState(this));
    // The stored layout is applied first and fitted afterwards, so a size saved on a larger screen
    // is cut to the present one.
    layouts->restoreFromJson(QStringLiteral("default.json"), this);
    fitToScreen_();
    // Blocks until the dialog is closed, so the layout saved next is the one the user left behind.
    exec();
    layouts->saveToJson(QStringLiteral("default.json"), -1);
    return true;
}

// Before it is shown the dialog is not yet on a particular screen, so the region is taken from the
// parent's window. Once visible, or without a parent, the dialog itself decides.
void RenderingDialog::fitToScreen_()
{
    fitIntoArea(KvPopupPlacement::screenRegion(isVisible() || !parentWidget() ? this : parentWidget()->window()));
}

// Width only grows to what the content needs, while height follows the content both ways; the area
// limits both. With an area 1080 high and a border of 30, the room is 1050: content wanting 1400
// gives a dialog 1050 high that scrolls, and content wanting 800 gives 800.
void RenderingDialog::fitIntoArea(const QRect& area)
{
    QWidget* body = m_scroll->widget();
    // What the whole dialog asks for: the scrolled settings at full height beside the fixed rows.
    const QMargins margins = layout()->contentsMargins();
    // A layout can report a negative spacing when it has no single value, which would shrink the
    // sum; it counts as 0 then.
    const int spacing = std::max(layout()->spacing(), 0);
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    // Only the row now shown takes up height: the buttons when idle or the progress bar during a
    // pass.
    int rows = 0;
    for (QWidget* row : {LayoutNormal, LayoutRunning})
        if (!row->isHidden())
            rows += row->sizeHint().height() + spacing;
    const QSize bodyHint = body->sizeHint().expandedTo(body->minimumSizeHint());
    QSize wanted(bodyHint.width() + scrollBar + margins.left() + margins.right(),
                 bodyHint.height() + rows + margins.top() + margins.bottom());
    // With long translated labels the button row can be wider than the settings above it. The
    // height of 0 leaves the wanted height as it is.
    wanted = wanted.expandedTo(QSize(LayoutNormal->sizeHint().width() + margins.left() + margins.right(), 0));
    // The title bar and borders, once a window manager has given them (none before the show).
    const QSize border = KvPopupPlacement::frameOf(this).size() - size();
    const QSize room = area.size() - border;
    const QSize size(std::min(std::max(width(), wanted.width()), room.width()),
                     std::min(wanted.height(), room.height()));
    // The limit comes last on purpose: if the minimum size and the available room conflict, the
    // room wins and the dialog stays on the screen.
    resize(size.expandedTo(minimumSizeHint()).boundedTo(room));
    // Remembered for moveEvent(), which fits again only when the border differs from this one.
    m_fittedBorder = border;
    // Left unplaced, the dialog is centred on its parent when shown, inside the screen.
    if (isVisible() || testAttribute(Qt::WA_Moved))
        KvPopupPlacement::keepInside(this, area);
}

// Fitting can itself move the dialog and so lead back here. That ends by itself, because the
// border then equals m_fittedBorder. Moves during the first show are left to showEvent().
void RenderingDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // A window manager gives the frame after the show: the dialog is fitted again with it.
    if (isVisible() && !m_firstShow && KvPopupPlacement::frameOf(this).size() - size() != m_fittedBorder)
        fitToScreen_();
}

// Undoes the switch to the running state made by on_BtnOK_clicked(). Used when the dialog is
// prepared and when a pass was stopped.
void RenderingDialog::setIdle_()
{
    GroupBox1->setEnabled(true);
    GroupBox2->setEnabled(true);
    LayoutNormal->show();
    LayoutRunning->hide();
    ProgressBar1->setValue(0);
}

// Must run after a change of margins and before pixels or ratios are converted, since both
// conversions use m_size. Without an animation a canvas of 256 by 256 is assumed.
void RenderingDialog::computeBase_()
{
    KvAnimation* animation = KvAnimeController::instance()->anime();
    const KvPoint2 canvas = animation ? animation->settings.canvasSize : KvPoint2(256, 256);
    m_size.setBase(static_cast<int>(canvas.x), static_cast<int>(canvas.y), g_memory.margins[0],
                   g_memory.margins[1], g_memory.margins[2], g_memory.margins[3]);
}

// The mixed type uses the lossy controls. A name that is neither lossy nor mixed shows the
// lossless ones.
void RenderingDialog::applyPanels_(const std::string& lossyType)
{
    const bool lossy = lossyType == "lossy" || lossyType == "mixed";
    layoutWebPLossless->setVisible(!lossy);
    LayoutWebPLossy->setVisible(lossy);
}

// Loads a set of settings into the working copy and the widgets. Setting a widget can run its
// slot, which writes back into the working copy, so several fields are saved beforehand or
// assigned again afterwards. The source is only read; the stored options change on closing or on
// applying defaults.
void RenderingDialog::restoreSettings_(const KvRenderingSettings* source)
{
    KvRenderingSettings& s = *m_settings;
    s = *source;
    outFilepath->setText(QString::fromStdString(s.outputFolder));
    KvAnimation* animation = m_project ? m_project->currentAnimation() : nullptr;
    if (animation) {
        const std::string pack = animation->pack() ? animation->pack()->filenameOnly() : std::string();
        BaseFilename->setText(QString::fromStdString(pack + "_" + animation->name()));
        // The last valid frame index: 60 frames give 59, and a count of 0 or 1 gives 0.
        const int last = std::max(animation->settings.frameCount, 1) - 1;
        for (KvCompositeSlider* frame : {startFrame, endFrame}) {
            frame->setMin(0);
            frame->setMax(last);
        }
        startFrame->setValue(animation->settings.startFrame);
        endFrame->setValue(animation->settings.endFrame);
    }
    const int index = KvRenderingOutputTypeIndex(s.outputType);
    // The slot called below overwrites outputType with the key found at the index. The stored text
    // is kept and put back, so that it survives even where it differs from that key.
    const std::string storedType = s.outputType;
    {
        const QSignalBlocker block(pbOutputType);
        pbOutputType->setCurrentIndex(index);
    }
    // Called by hand with the combo's signal blocked, because a combo does not signal when its
    // index stays the same. This way the panels and enabled states are refreshed exactly once in
    // either case.
    on_pbOutputType_currentIndexChanged(index);
    s.outputType = storedType;
    startNumber->setValue(s.outStartNum);
    outInterval->setValue(s.frameInterval);
    NumberBox_loopcount->setValue(s.loopCount);
    renderBackground->setColor(QColor(s.bgColor.r, s.bgColor.g, s.bgColor.b, s.bgColor.a));
    CheckAddAnimeNameFolder->setChecked(s.addAnimeName);
    CheckAddTimeStampFolder->setChecked(s.addTimeStamp);
    ChkAddAlpha->setChecked(s.addAlphaChanel);
    // Set directly, since setChecked() sends no signal when the box already has that state and the
    // slot would not run.
    setOpacity(renderBackground, ChkAddAlpha->isChecked() ? 0.25 : 1.0);
    s.addAlphaChanel = ChkAddAlpha->isChecked();
    checkBox_OutputHTML->setChecked(s.outputPreviewHTML);
    checkBox_usepixart->setChecked(s.usepixart);
    s.outputPreviewHTML = checkBox_OutputHTML->isChecked();

    g_memory.ratioW = s.imageSizeRatioW;
    g_memory.ratioH = s.imageSizeRatioH;
    g_memory.lock = s.imageSizeRatioFix;
    g_memory.byPixel = s.imageSizeIsPixcel;
    const int margins[4] = {s.imageSizeExpansion0, s.imageSizeExpansion1, s.imageSizeExpansion2,
                            s.imageSizeExpansion3};
    KvIntegerEdit* boxes[4] = {CanvasSize0NumberBox, CanvasSize1NumberBox, CanvasSize2NumberBox,
                               CanvasSize3NumberBox};
    for (int i = 0; i < 4; ++i) {
        g_memory.margins[i] = margins[i];
        // Blocked so that expansionChanged_() does not recompute the size four times with margins
        // only partly loaded. computeBase_() runs once after the loop with all four.
        const QSignalBlocker block(boxes[i]);
        boxes[i]->setValue(margins[i]);
    }
    cbLockAspectRatio->setChecked(g_memory.lock);
    computeBase_();
    UpdatePixel();
    // Both pixel boxes take the base size as a pair. Without the flag, onValueChanged() would
    // react to the first one and, with the aspect lock on, derive the second from it.
    m_busy = true;
    NumberBox1->setValue(m_size.base().x);
    NumberBox2->setValue(m_size.base().y);
    m_busy = false;
    // In ratio mode the flag is off again, so a change in these boxes passes through
    // onValueChanged() and recalculates the pixels from the stored ratios.
    if (!g_memory.byPixel) {
        const int ratioH = g_memory.ratioH;
        NumberBox3->setValue(g_memory.ratioW);
        NumberBox4->setValue(ratioH);
    }
    rbByPixel->setChecked(g_memory.byPixel);
    rbByRatio->setChecked(!g_memory.byPixel);
    // Comes after all size changes, because onValueChanged() unticks this box, and because ticking
    // it replaces the pixel sizes with those of the project's viewport.
    cbApplyViewportSize->setChecked(s.applyViewportSize);
    GIF_KeepBGColor->setChecked(s.gifSettings.keepBGColor);
    {
        const std::string lossyType = s.webpSettings.lossyType;
        const QSignalBlocker block(pbWebPLossyType);
        pbWebPLossyType->setCurrentIndex(KvRenderingLossyTypeIndex(lossyType));
        // The blocked combo does not run its slot, so the matching panel is chosen here.
        applyPanels_(lossyType);
    }
    nbWebPCompLevel->setValue(s.webpSettings.losslessPreset);
    nbWebPQuality->setValue(s.webpSettings.qualityFactor);
    nbWebPCompMethod->setValue(s.webpSettings.compMethod);
    // The integer division turns 2048000 into 2000 and drops any remainder; uiToSettings_()
    // multiplies by 1024 on the way back.
    nbMP4Bitrate->setValue(s.mp4Settings.bitrate / 1024);
    // A stored size that is not among the combo's entries leaves the present selection as it is.
    for (auto [combo, value] : {std::pair{pbKVLimitWidth, s.kvSettings.width},
                                std::pair{pbKVLimitHeight, s.kvSettings.height}})
        if (const int i = combo->findText(QString::number(value)); i >= 0)
            combo->setCurrentIndex(i);
    // Set after both combos are filled in, since ticking it copies the width's index to the height
    // and disables the height.
    CheckAdjustSquare->setChecked(s.kvSettings.square);
    CheckRemoveSameCell->setChecked(s.kvSettings.samecell);
}

// Gathers what the slots have not written yet. Output type, folder, lossy type and the alpha,
// name, time-stamp, HTML and pixel-art flags are already in the working set by the time this runs.
// Base file name and frame range are not kept at all: restoreSettings_() takes them from the
// animation each time.
void RenderingDialog::uiToSettings_()
{
    KvRenderingSettings& s = *m_settings;
    s.outStartNum = trunc(startNumber);
    s.frameInterval = trunc(outInterval);
    s.loopCount = trunc(NumberBox_loopcount);
    s.bgColor = bytes(renderBackground->getColor());
    // The margins must be in g_memory before storeImageSize_(), which copies them from there into
    // the settings.
    g_memory.margins[0] = CanvasSize0NumberBox->value();
    g_memory.margins[1] = CanvasSize1NumberBox->value();
    g_memory.margins[2] = CanvasSize2NumberBox->value();
    g_memory.margins[3] = CanvasSize3NumberBox->value();
    storeImageSize_();
    s.applyViewportSize = cbApplyViewportSize->isChecked();
    s.gifSettings.keepBGColor = GIF_KeepBGColor->isChecked();
    s.webpSettings.losslessPreset = trunc(nbWebPCompLevel);
    s.webpSettings.qualityFactor = static_cast<float>(nbWebPQuality->getValue());
    s.webpSettings.compMethod = trunc(nbWebPCompMethod);
    s.mp4Settings.bitrate = static_cast<int>(std::trunc(nbMP4Bitrate->getValue() * 1024));
    // The combo's text, such as 2048, is turned into a number, so its entries must stay in a form
    // that KvRenderingPageLimit() can read.
    s.kvSettings.width = KvRenderingPageLimit(pbKVLimitWidth->currentText().toStdString());
    s.kvSettings.height = KvRenderingPageLimit(pbKVLimitHeight->currentText().toStdString());
    s.kvSettings.square = CheckAdjustSquare->isChecked();
    s.kvSettings.samecell = CheckRemoveSameCell->isChecked();
}

// Goes from the boxes to g_memory and from there to the settings. on_BtnOK_clicked() calls it
// without reading the margin boxes first, which works because expansionChanged_() records each
// change as it happens.
void RenderingDialog::storeImageSize_()
{
    KvRenderingSettings& s = *m_settings;
    g_memory.ratioW = trunc(NumberBox3);
    g_memory.ratioH = trunc(NumberBox4);
    g_memory.lock = cbLockAspectRatio->isChecked();
    g_memory.byPixel = rbByPixel->isChecked();
    s.imageSizeRatioW = g_memory.ratioW;
    s.imageSizeRatioH = g_memory.ratioH;
    s.imageSizeRatioFix = g_memory.lock;
    s.imageSizeIsPixcel = g_memory.byPixel;
    s.imageSizeExpansion0 = g_memory.margins[0];
    s.imageSizeExpansion1 = g_memory.margins[1];
    s.imageSizeExpansion2 = g_memory.margins[2];
    s.imageSizeExpansion3 = g_memory.margins[3];
}

// Returns the folder it displays, and on_BtnOK_clicked() uses that result as the real target. The
// time is read on each call, so with the time-stamp option the folder carries the moment of the
// click, not that of the last preview.
std::string RenderingDialog::updateOutputPathPreview()
{
    const std::string projectFolder = m_project ? m_project->projectDir() : std::string();
    KvAnimation* animation = m_project ? m_project->currentAnimation() : nullptr;
    const std::string name = animation ? animation->name() : std::string();
    const QDateTime stamp = now();
    // A null pointer leaves the name or the time stamp out of the path. Both locals live until the
    // call returns, as the pointers require.
    const std::string folder = KvRenderingOutputFolder(
        outFilepath->text().toStdString(), projectFolder,
        CheckAddAnimeNameFolder->isChecked() ? &name : nullptr,
        CheckAddTimeStampFolder->isChecked() ? &stamp : nullptr);
    textOutputPathPreview->setText(QString::fromStdString(folder));
    return folder;
}

// Converts the present percentages to pixels. Setting the boxes can report back to
// onValueChanged(), so callers that want no further reaction hold m_busy.
void RenderingDialog::UpdatePixel()
{
    NumberBox1->setValue(m_size.pixelWidth(trunc(NumberBox3)));
    NumberBox2->setValue(m_size.pixelHeight(trunc(NumberBox4)));
}

// The opposite direction of UpdatePixel(), with the same need for m_busy. Both read whole numbers,
// so fractions of a percent or pixel are not carried over.
void RenderingDialog::UpdateRatio()
{
    NumberBox3->setValue(m_size.ratioWidth(trunc(NumberBox1)));
    NumberBox4->setValue(m_size.ratioHeight(trunc(NumberBox2)));
}

// Called for the four size boxes. The box just edited leads: with the lock its partner follows,
// then the other pair is recalculated from both. Typing 50 in NumberBox3 with the lock on puts 50
// into NumberBox4 and then updates both pixel boxes. m_busy makes the calls caused by these
// changes return at once.
void RenderingDialog::onValueChanged(QWidget* box, double value)
{
    if (m_busy)
        return;
    m_busy = true;
    const bool lock = cbLockAspectRatio->isChecked();
    const int v = static_cast<int>(std::trunc(value));
    if (box == NumberBox1 || box == NumberBox2) {
        // The partner is set before UpdateRatio(), which reads both pixel boxes.
        if (lock && box == NumberBox1)
            NumberBox2->setValue(m_size.lockedHeight(v));
        else if (lock)
            NumberBox1->setValue(m_size.lockedWidth(v));
        // A size entered by hand no longer follows the viewport. Unticking has no further effect,
        // as the box's slot acts only on the checked state.
        cbApplyViewportSize->setChecked(false);
        UpdateRatio();
    } else if (box == NumberBox3 || box == NumberBox4) {
        if (lock)
            (box == NumberBox3 ? NumberBox4 : NumberBox3)->setValue(v);
        cbApplyViewportSize->setChecked(false);
        UpdatePixel();
    }
    m_busy = false;
}

// The percentages stay and the pixels follow the new base. With m_busy held, neither the aspect
// lock nor the viewport tick reacts. The former flag value is put back instead of false, so a call
// from within a guarded change does not lift that guard.
void RenderingDialog::expansionChanged_(int index, int value)
{
    g_memory.margins[index] = value;
    computeBase_();
    const bool busy = std::exchange(m_busy, true);
    UpdatePixel();
    m_busy = busy;
}

void RenderingDialog::on_CanvasSize0NumberBox_valueChanged(int value) { expansionChanged_(0, value); }
void RenderingDialog::on_CanvasSize1NumberBox_valueChanged(int value) { expansionChanged_(1, value); }
void RenderingDialog::on_CanvasSize2NumberBox_valueChanged(int value) { expansionChanged_(2, value); }
void RenderingDialog::on_CanvasSize3NumberBox_valueChanged(int value) { expansionChanged_(3, value); }

// Takes the pixel size from the project and derives the ratios from it. The flag is needed because
// onValueChanged() would otherwise untick this very box. Unticking leaves the sizes as they are.
void RenderingDialog::on_cbApplyViewportSize_stateChanged(int state)
{
    if (state != Qt::Checked || !m_project)
        return;
    const bool busy = std::exchange(m_busy, true);
    NumberBox1->setValue(m_project->settings().simulatePixelArtWidth);
    NumberBox2->setValue(m_project->settings().simulatePixelArtHeight);
    UpdateRatio();
    m_busy = busy;
}

// Switching between the radio buttons runs this slot and the next one; both arrive at the same
// state, so their order does not matter.
void RenderingDialog::on_rbByPixel_toggled(bool checked)
{
    LayoutScalePix->setEnabled(checked);
    LayoutScaleRatio->setEnabled(!checked);
}

void RenderingDialog::on_rbByRatio_toggled(bool checked)
{
    LayoutScaleRatio->setEnabled(checked);
    LayoutScalePix->setEnabled(!checked);
}

// Also called by hand from restoreSettings_(). A cleared combo reports -1, which the range check
// rejects along with anything beyond the table.
void RenderingDialog::on_pbOutputType_currentIndexChanged(int index)
{
    const auto& types = KvRenderingOutputTypes();
    if (m_initialising || index < 0 || index >= static_cast<int>(types.size()))
        return;
    const RenderingOutputType& type = types[index];
    m_settings->outputType = type.key;
    NumberBox_loopcount->setEnabled(type.loopCountEnabled);
    ChkAddAlpha->setEnabled(type.alphaEnabled);
    renderBackground->setVisible(type.backgroundShown);
    Label11->setVisible(type.backgroundShown);
    checkBox_OutputHTML->setEnabled(type.htmlEnabled);
    groupOptions->setEnabled(type.hasOptions);
    groupOptions->setVisible(type.hasOptions);
    // The old panel is hidden before the new one is looked up, so a type without options, or one
    // whose panel name is not found, ends with none shown.
    if (m_shownPanel)
        m_shownPanel->hide();
    m_shownPanel = nullptr;
    if (type.hasOptions && !type.optionsPanel.empty())
        if ((m_shownPanel = findChild<QWidget*>(QString::fromStdString(type.optionsPanel))))
            m_shownPanel->show();
    // Grown for the options shown, as small again when they go, once the form has laid the
    // change out.
    if (isVisible())
        QTimer::singleShot(0, this, [this] { fitToScreen_(); });
}

// Writes the type's name, not its index, into the settings and switches the panel to match.
void RenderingDialog::on_pbWebPLossyType_currentIndexChanged(int index)
{
    if (m_initialising)
        return;
    m_settings->webpSettings.lossyType = KvRenderingLossyTypeName(index);
    applyPanels_(m_settings->webpSettings.lossyType);
}

// Replacing the text below would call this slot again; m_inFolderRule stops that and stays set
// while the message is open. The cleaned text is what goes into the settings, whether or not
// anything was removed.
void RenderingDialog::on_outFilepath_textChanged(const QString& value)
{
    if (m_inFolderRule)
        return;
    m_inFolderRule = true;
    bool changed = false;
    const std::string cleaned = KvRenderingCleanFolderText(value.toStdString(), &changed);
    if (changed) {
        KvShowMessage_(KvMessageId::ErrorFilePathInvalid, KvPath::unusablePathLetters().c_str());
        outFilepath->setText(QString::fromStdString(cleaned));
    }
    m_settings->outputFolder = cleaned;
    updateOutputPathPreview();
    m_inFolderRule = false;
}

// Unsuitable characters are removed, not replaced by others. The name is not stored in the
// settings; on_BtnOK_clicked() reads it from the box.
void RenderingDialog::on_BaseFilename_textChanged(const QString& value)
{
    if (m_inNameRule)
        return;
    const std::string name = value.toStdString();
    if (!KvPath::isUnusableLettersUsedInFilename(name))
        return;
    m_inNameRule = true;
    KvShowMessage_(KvMessageId::ErrorFileNameInvalid, name.c_str());
    BaseFilename->setText(QString::fromStdString(KvPath::replaceUnusableLettersForFilename(name, "")));
    m_inNameRule = false;
}

void RenderingDialog::on_CheckAddAnimeNameFolder_stateChanged(int state)
{
    m_settings->addAnimeName = state == Qt::Checked;
    updateOutputPathPreview();
}

void RenderingDialog::on_CheckAddTimeStampFolder_stateChanged(int state)
{
    m_settings->addTimeStamp = state == Qt::Checked;
    updateOutputPathPreview();
}

// The colour button is faded while alpha is on and shown at full strength when it is off.
void RenderingDialog::on_ChkAddAlpha_stateChanged(int state)
{
    setOpacity(renderBackground, state == Qt::Checked ? 0.25 : 1.0);
    m_settings->addAlphaChanel = state == Qt::Checked;
}

// Picking a background colour implies an opaque output. Unticking the box runs its slot, which
// restores the button's opacity and updates the setting.
void RenderingDialog::on_renderBackground_pressed() { ChkAddAlpha->setChecked(false); }

void RenderingDialog::on_checkBox_OutputHTML_stateChanged(int state)
{
    m_settings->outputPreviewHTML = state == Qt::Checked;
}

void RenderingDialog::on_checkBox_usepixart_stateChanged(int state)
{
    m_settings->usepixart = state == Qt::Checked;
}

// Keeps the page square by copying the index, which stands for the same size in both combos.
void RenderingDialog::on_pbKVLimitWidth_currentIndexChanged(int index)
{
    if (!m_initialising && CheckAdjustSquare->isChecked())
        pbKVLimitHeight->setCurrentIndex(index);
}

// While ticked the height is locked and takes over the width's choice at once; unticking releases
// it without changing it.
void RenderingDialog::on_CheckAdjustSquare_stateChanged(int state)
{
    pbKVLimitHeight->setEnabled(state != Qt::Checked);
    if (state == Qt::Checked)
        pbKVLimitHeight->setCurrentIndex(pbKVLimitWidth->currentIndex());
}

// Cancelling returns an empty string and leaves the text alone. A chosen folder passes through
// on_outFilepath_textChanged() and so follows the same rules as typed text.
void RenderingDialog::on_BtnFind_clicked()
{
    std::string start = outFilepath->text().toStdString();
    if (m_project)
        start = m_project->getFolderOpenDialogPath(start);
    const QString folder = QFileDialog::getExistingDirectory(
        this, text("FolderDialogTitleOutDest"), QString::fromStdString(start), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        outFilepath->setText(folder);
}

// Loads freshly constructed settings into the dialog. The stored options keep their values until
// the dialog closes.
void RenderingDialog::on_BtnReset_clicked()
{
    const KvRenderingSettings defaults;
    restoreSettings_(&defaults);
}

// Reads the defaults that on_BtnApplyToDefault_clicked() stores.
void RenderingDialog::on_BtnRestoreFromDefault_clicked()
{
    const KvRenderingSettings backup = KvOption::getInstance()->projectSettings.renderingSettings;
    restoreSettings_(&backup);
}

// The widgets are gathered first, as many of them reach the working set only that way. The
// defaults are then saved to the options file at once, without waiting for the dialog to close.
void RenderingDialog::on_BtnApplyToDefault_clicked()
{
    uiToSettings_();
    KvOption* option = KvOption::getInstance();
    option->projectSettings.renderingSettings = *m_settings;
    option->saveToFile(KvFileObject::s_defaultFilePath, KvFileObject::s_defaultFileIoOption, true);
}

// Goes through closeEvent(), so the settings are stored on this path too.
void RenderingDialog::on_BtnCancel_clicked()
{
    emit rejected();
    close();
}

void RenderingDialog::on_HelpButton_clicked() { KvHelp::open("urlRendering"); }

// Everything after the check runs once per prepare(). Besides fitting the dialog, the first show
// clears an output folder still stored in the project; the folder used by the dialog is the one in
// the application options.
void RenderingDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!std::exchange(m_firstShow, false))
        return;
    // Fitted as it shows, and again once a window manager has framed it.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            fitToScreen_();
    });
    KvPopupPlacement::whenFramed(this, [this] {
        if (isVisible())
            fitToScreen_();
    });
    if (!m_project)
        return;
    std::string& stored = m_project->settings().renderingSettings.outputFolder;
    // A new project holds the default, which no user chose: nothing to clear.
    if (stored.empty() || stored == KvRenderingSettings().outputFolder)
        return;
    KvLogId(INF, "InfoClearedRenderingOutputFolder");
    KvOption* option = KvOption::getInstance();
    // A reference, so what the hook writes through its address later changes the option itself and
    // not a copy.
    bool& dontAsk = option->getValues<bool>()["env.other.dontQueryClearRenderingOutputFolder"];
    if (!dontAsk) {
        // The hook is read by swapping in an empty one, then put back straight away, so it stays
        // installed for later messages. It is called before the message it belongs to.
        KvStopAskingHook hook = KvSetStopAskingHook({});
        KvSetStopAskingHook(hook);
        if (hook)
            hook(KvGUIStringArgs("DoNotShowThisMessageAgain"), &dontAsk);
        KvShowMessageDirect_("InfoClearedRenderingOutputFolder", KvMsgDlgType_Information,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    }
    // The folder is cleared whether or not the message was shown; the option silences only the
    // notice.
    stored.clear();
    m_project->setDirty_(true);
    gViewController.UpdateProject(m_project);
}

// During a pass, closing only requests a stop and the dialog stays open. onTimeout() then returns
// it to the idle state, and it takes another close to leave. Otherwise the working set is written
// to the save target and to disk before the window goes.
void RenderingDialog::closeEvent(QCloseEvent* event)
{
    if (running()) {
        event->ignore();
        on_BtnStop_clicked();
        return;
    }
    uiToSettings_();
    if (m_saveTarget)
        *m_saveTarget = *m_settings;
    KvOption::getInstance()->saveToFile(KvFileObject::s_defaultFilePath,
                                        KvFileObject::s_defaultFileIoOption, true);
    QDialog::closeEvent(event);
}

// Escape calls close(), because the dialog's own handling would hide it without a close event and
// skip both the saving and the check for a running pass. Other keys end here too, so the base
// class's handling of Return does not run.
void RenderingDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    event->accept();
}

// Frames, sizes and most switches come straight from the widgets, while the codec and page options
// come from the working set. on_BtnOK_clicked() therefore has to store those options, the folder
// and the base name before calling this.
KvRenderingRequest RenderingDialog::request_() const
{
    const KvRenderingSettings& s = *m_settings;
    KvRenderingRequest r;
    r.key = s.outputType;
    KvAnimation* animation = KvAnimeController::instance()->anime();
    r.fps = animation ? animation->settings.fps : 30;
    r.outputFolder = m_outputFolder;
    r.baseFileName = m_baseFileName;
    r.startFrame = trunc(startFrame);
    r.endFrame = trunc(endFrame);
    r.startNumber = trunc(startNumber);
    r.frameStep = trunc(outInterval);
    // The box can stay ticked while the chosen type has disabled it; alpha is requested only if
    // both hold.
    r.addAlpha = ChkAddAlpha->isChecked() && ChkAddAlpha->isEnabled();
    r.outputHtml = checkBox_OutputHTML->isChecked();
    r.pixelArt = checkBox_usepixart->isChecked();
    r.width = trunc(NumberBox1);
    r.height = trunc(NumberBox2);
    r.background = bytes(renderBackground->getColor());
    r.keepGifBgColor = GIF_KeepBGColor->isChecked();
    r.loopCount = trunc(NumberBox_loopcount);
    r.marginTop = g_memory.margins[0];
    r.marginBottom = g_memory.margins[1];
    r.marginLeft = g_memory.margins[2];
    r.marginRight = g_memory.margins[3];
    r.lossyType = s.webpSettings.lossyType;
    r.quality = s.webpSettings.qualityFactor;
    r.method = s.webpSettings.compMethod;
    r.losslessLevel = s.webpSettings.losslessPreset;
    r.bitrate = s.mp4Settings.bitrate;
    r.pageWidth = s.kvSettings.width;
    r.pageHeight = s.kvSettings.height;
    r.squarePages = s.kvSettings.square;
    r.removeSameCell = s.kvSettings.samecell;
    return r;
}

// Checks the input, stores what the request needs, and starts the pass. Each early return leaves
// the dialog idle with its settings editable. The target folder is created before the later
// questions, so it can exist even when the user then declines.
void RenderingDialog::on_BtnOK_clicked()
{
    KvRenderingSettings& s = *m_settings;
    storeImageSize_();
    const std::string folder = updateOutputPathPreview();
    // Equal values are accepted and mean a single frame; a start after the end does nothing.
    if (startFrame->getValue() > endFrame->getValue())
        return;
    if (!KvPath::createDirectory(folder) || !KvPath::isWritable(folder)) {
        KvShowMessage_(KvMessageId::ErrorCreateFilePathInvalid, folder.c_str());
        return;
    }
    m_baseFileName = BaseFilename->text().toStdString();
    m_outputFolder = folder;
    m_key = s.outputType;
    // An empty extension means that this type has no single output file, and the path built from
    // it stays empty.
    const std::string extension = KvRenderingSingleOutputExtension(m_key, s.outputPreviewHTML);
    std::string single;
    if (!extension.empty())
        single = KvPath::yenToSlash(KvPath::combine(folder, m_baseFileName + extension));
    // Empty when nothing would be replaced, in which case no question is asked.
    const std::string replaced = KvRenderingFileToReplace(m_key, s.outputPreviewHTML, folder, m_baseFileName);
    if (!replaced.empty() &&
        KvShowMessageDirect_("Message_QueryOverwriteFile", KvMsgDlgType_Question,
                             KvMsgDlgBtn_Yes | KvMsgDlgBtn_No, KvMsgDlgBtn_Yes,
                             replaced.c_str()) != KvQueryResult_Yes)
        return;
    g_lastOutputFile = single;
    const int width = trunc(NumberBox1);
    const int height = trunc(NumberBox2);
    // MP4 needs even sides of at least 16 pixels: 16 by 16 passes, 14 by 256 is too small and 256
    // by 255 is odd.
    if (m_key == "MP4" && (width < 16 || height < 16 || width % 2 || height % 2)) {
        KvShowMessage_(KvMessageId::ErrorIllegalFrameSizeForMP4);
        return;
    }
    // Only the options of the chosen type are brought up to date here. request_() reads them from
    // the settings, and without this step it would use the values from before the latest edits.
    if (m_key == "AWebP") {
        s.webpSettings.losslessPreset = trunc(nbWebPCompLevel);
        s.webpSettings.qualityFactor = static_cast<float>(nbWebPQuality->getValue());
        s.webpSettings.compMethod = trunc(nbWebPCompMethod);
    } else if (m_key == "MP4") {
        s.mp4Settings.bitrate = static_cast<int>(std::trunc(nbMP4Bitrate->getValue() * 1024));
    } else if (m_key == "KV") {
        s.kvSettings.width = KvRenderingPageLimit(pbKVLimitWidth->currentText().toStdString());
        s.kvSettings.height = KvRenderingPageLimit(pbKVLimitHeight->currentText().toStdString());
        s.kvSettings.square = CheckAdjustSquare->isChecked();
        s.kvSettings.samecell = CheckRemoveSameCell->isChecked();
    }
    m_renderer = KvCreateRenderer(request_());
    KvPrepareRenderWaterMark(m_key, width, height);
    // The id is how onTimeout() finds out whether the pass is still going.
    m_hookId = KvHookManager::ResistFunction(m_renderer);
    // The request is already complete, so edits during the pass would have no effect on it; the
    // groups are locked until setIdle_().
    GroupBox1->setEnabled(false);
    GroupBox2->setEnabled(false);
    LayoutNormal->hide();
    LayoutRunning->show();
    // The first tick can come only after control is back in the event loop, so the stop flag and
    // start time below are set before onTimeout() needs them.
    m_timer.start();
    m_stopRequested = false;
    KvLog(INF, "Rendering %s is going to start.", m_key.c_str());
    g_startTick = KvGetTickCount();
}

// While the hook is live this only moves the progress bar. The first tick after that finishes the
// pass: it reports errors, checks the AVI size and either closes the dialog or makes it idle
// again.
void RenderingDialog::onTimeout()
{
    if (!m_project || !KvAnimeController::instance()->anime())
        return;
    if (KvHookManager::isLive(m_hookId)) {
        ProgressBar1->setMaximum(m_renderer->endFrame);
        ProgressBar1->setValue(m_renderer->currentFrame);
        return;
    }
    m_renderer = nullptr;
    KvLog(INF, "Rendering was finished in %d msec.", static_cast<int>(KvGetTickCount() - g_startTick));
    // Stopped before any message is shown. A message box runs its own event loop, and another tick
    // in it would carry out the ending a second time.
    m_timer.stop();
    // Zero means success. Code 10100 has a message of its own, and other codes share the general
    // one. An error does not keep the dialog open.
    const int code = KvHookManager::GetErrorCode();
    if (code == 10100) {
        KvLogId(ERR, "ErrorKVRender", code);
        KvShowMessageDirect_("Message_ErrorKVRender", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, code);
    } else if (code != 0) {
        KvLogId(ERR, "ErrorRender", code);
        KvShowMessageDirect_("Message_ErrorRender", KvMsgDlgType_Error, KvMsgDlgBtn_Ok,
                             KvMsgDlgBtn_Ok, code);
    }
    if (m_key == "AVI") {
        KvFile file;
        if (file.open(g_lastOutputFile, KvFile::Existing, KvFile::Read)) {
            // The limit is 2 to the power of 32 bytes, or 4 GiB: a file of 4294967295 bytes gives
            // no warning, one byte more does. A file that cannot be opened is passed over.
            if (file.size() >= 4294967296LL)
                KvShowMessageDirect_("Message_WarningAVISizeOver", KvMsgDlgType_Warning,
                                     KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
            file.close();
        }
    }
    // After a stop the dialog stays open for another try. Otherwise it closes, which also stores
    // the settings through closeEvent().
    if (m_stopRequested)
        setIdle_();
    else
        close();
    // Stopped or finished, the user is shown what the pass wrote.
    KvDesktopServices::KvOpenFolderWindow(m_outputFolder, false);
    KvPrepareRenderWaterMark("PNGs", 0, 0);
}

// Only asks for the stop and does not wait. The end is handled by onTimeout() once the hook is no
// longer live, and the flag tells it to keep the dialog open.
void RenderingDialog::on_BtnStop_clicked()
{
    m_stopRequested = true;
    KvHookManager::stop();
}
