/*
 * Shows one cell's image with a cross at its pivot and lets the user move that pivot by number
 * fields, anchor button, mouse or arrow keys. The shared state is m_pivot, measured from the
 * cell's centre in fractions of its size with y upwards, so (-0.5, 0.5) is the top left corner. An
 * input changes m_pivot or the fields, updateMarker turns it into a screen position, PivotUpdated
 * writes it to the fields, and commit reads the fields and changes the edited cell together with
 * the cells selected in the list. Zoom and m_origin place the image; after a change of zoom or
 * cell, updateDisplaySize has to run before updateMarker, which uses its result. The name field is
 * a separate path that renames the cell when it loses the focus or the window closes.
 */
#include "views/cellmap/celleditordialog.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/math/kvmath.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/qtsupport/resourceloader.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/trackpadwheel.h"
#include "gui/commands/gui.h"
#include "gui/widgets/anchorbutton.h"
#include "gui/widgets/flowbox.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupplacement.h"
#include "gui/widgets/pushbutton.h"
#include "model/attr/attributekind.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/bitmap.h"
#include "model/message/messagedisplay.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"
#include "playback/animecontroller.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTransform>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The one editor. The destructor clears it, so a later getInstance() makes a new dialog instead of
// returning a dead pointer.
CellEditorDialog* CellEditorDialog::m_pSelf = nullptr;
// Set while the code itself changes the name or the keep-pivot box, so that the handlers these
// changes set off return at once.
bool CellEditorDialog::m_bUpdating = false;

namespace {

constexpr QRgb kActiveLine = 0xFFFFFF00u;
constexpr QRgb kInactiveLine = 0xFFC0C000u;
// Zoom is in percent: at 100 one image pixel takes one view pixel.
constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 1000;
constexpr int kZoomStep = 20;

QString formText(const char* id)
{
    return qtliblayer::qtlStringResource::getTextsString("CellEditorDialog", id);
}

QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// The object names are not decoration: connectSlotsByName joins a slot such as on_Button1_clicked
// to the child called "Button1". Renaming a widget without its slot silently cuts the connection.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Halves away from zero.
int nearest(double v) { return static_cast<int>(std::lround(v)); }

// An anchor button code and its pivot. The codes are 16 * column + row, counted from the top left:
// 33 is column 2, row 1, the middle of the right edge at (0.5, 0).
struct AnchorPivot {
    int anchor;
    float x, y;
};
// These fractions are exact in a float, which lets selectAnchor compare with ==.
constexpr AnchorPivot kAnchors[] = {{0, -0.5f, 0.5f}, {1, -0.5f, 0.0f}, {2, -0.5f, -0.5f},
                                    {16, 0.0f, 0.5f}, {17, 0.0f, 0.0f}, {18, 0.0f, -0.5f},
                                    {32, 0.5f, 0.5f}, {33, 0.5f, 0.0f}, {34, 0.5f, -0.5f}};

KvOption& options() { return *KvOption::getInstance(); }

// The project's current map and cell point at another cell while it is changed, and back.
class CurrentCellScope {
public:
    // Without a project both the constructor and the destructor do nothing.
    explicit CurrentCellScope(KvCell* cell) : m_project(gController.getProject())
    {
        if (!m_project)
            return;
        m_map = m_project->currentCellMap();
        m_cell = m_project->currentCell();
        m_project->setCurrentCellMap(cell->getSrcMap());
        m_project->setCurrentCell(cell);
    }
    ~CurrentCellScope()
    {
        if (!m_project)
            return;
        m_project->setCurrentCellMap(m_map);
        m_project->setCurrentCell(m_cell);
    }
    // A copy would restore the saved map and cell a second time, perhaps in the middle of another
    // scope.
    CurrentCellScope(const CurrentCellScope&) = delete;
    CurrentCellScope& operator=(const CurrentCellScope&) = delete;

private:
    KvProject* m_project;
    KvCellMap* m_map = nullptr;
    KvCell* m_cell = nullptr;
};

} // namespace

// Plain pointers to the widgets buildForm makes. Their Qt parents own them, so nothing is deleted
// through this struct.
struct CellEditorDialog::Form {
    QWidget* topLayout = nullptr;
    KvLineEdit* cellNameEdit = nullptr;
    KvDecimalEdit* positionX = nullptr;
    KvDecimalEdit* positionY = nullptr;
    KvIntegerEdit* pixelX = nullptr;
    KvIntegerEdit* pixelY = nullptr;
    KvFlowBox* toolBar = nullptr;
    KvAnchorButton* pivotButton = nullptr;
    QWidget* imageLayout = nullptr;
    QWidget* bottomLayout = nullptr;
    QLabel* zoomRateText = nullptr;
    QLabel* imageSizeText = nullptr;
    KvPushButton* resetButton = nullptr;
    QCheckBox* adjustXY = nullptr;
    // Can be changed only while adjustXY is checked; Init and the slot of adjustXY both keep it
    // so.
    QCheckBox* adjustLocked = nullptr;
};

// The parent counts on the first call alone; while the dialog exists, later calls return it
// unchanged.
CellEditorDialog* CellEditorDialog::createInstance(QWidget* parent)
{
    if (!m_pSelf)
        m_pSelf = new CellEditorDialog(parent);
    return m_pSelf;
}

CellEditorDialog* CellEditorDialog::getInstance() { return createInstance(nullptr); }

CellEditorDialog::CellEditorDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool), m_form(std::make_unique<Form>())
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Has to come before connectSlotsByName, which searches the children made here, and before the
    // connections and filters below, which use their pointers.
    buildForm();
    m_pattern = KvReadImage(QStringLiteral(":/CellListUI/Background16_00"));
    QMetaObject::connectSlotsByName(this);
    // These two are connected by hand because their slots do not follow the on_name_signal
    // pattern.
    connect(m_form->pivotButton, &KvAnchorButton::anchorChanged, this,
            &CellEditorDialog::onAnchorChanged);
    connect(m_keepPivotBox, &QCheckBox::stateChanged, this, &CellEditorDialog::onStateChanged);
    // The image is a plain QWidget, so its painting, mouse, wheel and keys are all handled in
    // eventFilter. The name field is watched for the loss of focus.
    m_image->installEventFilter(this);
    m_form->cellNameEdit->installEventFilter(this);
    setLineColours(false);
}

CellEditorDialog::~CellEditorDialog()
{
    // Compares first, so that destroying some other instance would not clear the shared pointer.
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

void CellEditorDialog::buildForm()
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("CellEditorDialog"));
    setWindowTitle(formText("CaptionCellPivot"));
    resize(600, 400);
    auto* outer = named(new QVBoxLayout(this), "verticalLayout");
    outer->setContentsMargins(4, 4, 4, 4);

    f.topLayout = named(new QWidget(this), "TopLayout");
    auto* top = new QHBoxLayout(f.topLayout);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(named(new QLabel(formText("CellPivotCellName"), f.topLayout), "Text1"));
    f.cellNameEdit = named(new KvLineEdit(f.topLayout), "CellNameEdit");
    f.cellNameEdit->setMaxLength(128);
    top->addWidget(f.cellNameEdit);

    auto* formWidget = named(new QWidget(f.topLayout), "formWidget");
    auto* form = new QFormLayout(formWidget);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(24);
    form->setVerticalSpacing(4);
    form->setContentsMargins(0, 0, 0, 0);
    const KvAttributeTraits* pvtx = KvAttributeConst::get(KvAttributeKind::PVTX);
    const KvAttributeTraits* pvty = KvAttributeConst::get(KvAttributeKind::PVTY);
    // The limits come from the pivot attributes themselves, so a value typed here stays within
    // what those attributes declare.
    auto decimal = [&](const char* name, const KvAttributeTraits* traits) {
        auto* edit = named(new KvDecimalEdit(formWidget), name);
        edit->setDecimals(4);
        edit->setSingleStep(0.01);
        edit->setRange(traits->minValue, traits->maxValue);
        return edit;
    };
    // The range reaches far below zero and beyond a usual image size, because a pivot may lie
    // outside its cell.
    auto integer = [&](const char* name) {
        auto* edit = named(new KvIntegerEdit(formWidget), name);
        edit->setRange(-999999, 999999);
        return edit;
    };
    auto row = [&](const char* labelX, QWidget* x, const char* labelY, QWidget* y) {
        auto* box = new QWidget(formWidget);
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(named(new QLabel(QStringLiteral("X :"), box), labelX));
        layout->addWidget(x);
        layout->addWidget(named(new QLabel(QStringLiteral("Y :"), box), labelY));
        layout->addWidget(y);
        return box;
    };
    f.positionX = decimal("PositionTextX", pvtx);
    f.positionY = decimal("PositionTextY", pvty);
    form->addRow(named(new QLabel(formText("CellEditPositionText"), formWidget), "Text2"),
                 row("label", f.positionX, "label_2", f.positionY));
    f.pixelX = integer("PivotPixelEditX");
    f.pixelY = integer("PivotPixelEditY");
    form->addRow(named(new QLabel(formText("CellEditPositionPix"), formWidget), "PositionPixelText"),
                 row("label_3", f.pixelX, "label_4", f.pixelY));
    top->addWidget(formWidget);
    f.toolBar = named(new KvFlowBox(f.topLayout), "ToolBarLayout");
    f.toolBar->hide();
    top->addWidget(f.toolBar);
    f.pivotButton = named(new KvAnchorButton(f.topLayout), "PivotButton");
    f.pivotButton->setFrameShape(QFrame::StyledPanel);
    f.pivotButton->setFrameShadow(QFrame::Raised);
    top->addWidget(f.pivotButton);
    outer->addWidget(f.topLayout);

    f.imageLayout = named(new QWidget(this), "ImageLayout");
    f.imageLayout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* imageBox = new QVBoxLayout(f.imageLayout);
    imageBox->setContentsMargins(0, 0, 0, 0);
    m_image = named(new QWidget(f.imageLayout), "Image");
    m_image->setMinimumSize(48, 48);
    // A plain widget takes no keyboard focus by itself; without this the arrow keys and the space
    // bar would not reach it.
    m_image->setFocusPolicy(Qt::StrongFocus);
    imageBox->addWidget(m_image);
    // The stretch of 1 gives spare height to the image, while the rows above and below keep
    // theirs.
    outer->addWidget(f.imageLayout, 1);

    f.bottomLayout = named(new QWidget(this), "BottomLayout");
    auto* grid = new QGridLayout(f.bottomLayout);
    grid->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; grid->addLayout below takes it over.
    auto* state = named(new QHBoxLayout, "PanelState");
    state->setContentsMargins(4, 4, 4, 4);
    f.zoomRateText = named(new QLabel(formText("CellEditZoomRate"), f.bottomLayout), "ZoomRateText");
    state->addWidget(f.zoomRateText);
    auto line = [&](const char* name) {
        auto* l = named(new QFrame(f.bottomLayout), name);
        l->setFrameShape(QFrame::VLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    state->addWidget(line("line"));
    f.imageSizeText =
        named(new QLabel(formText("CellEditImageSize"), f.bottomLayout), "ImageSizeText");
    state->addWidget(f.imageSizeText);
    state->addWidget(line("line_2"));
    state->addStretch(1);
    grid->addLayout(state, 0, 0);
    f.resetButton = named(new KvPushButton(f.bottomLayout), "Button1");
    f.resetButton->setText(formText("CellPivotReset"));
    // In a QDialog, Return presses an auto-default button. Left on, finishing a field with Return
    // could reset the pivot.
    f.resetButton->setAutoDefault(false);
    grid->addWidget(f.resetButton, 0, 1);
    f.adjustXY = named(new QCheckBox(formText("CellEditAdjustXYPosAfterCellPivotChange"),
                                     f.bottomLayout),
                       "CheckBox_CellEditAdjustXYPosAfterCellPivotChange");
    grid->addWidget(f.adjustXY, 1, 0);
    f.adjustLocked = named(new QCheckBox(formText("CellEditAdjustXYPosEvenIfPartsAreLocked"),
                                         f.bottomLayout),
                           "CheckBox_CellEditAdjustXYPosEvenIfPartsAreLocked");
    grid->addWidget(f.adjustLocked, 2, 0);
    m_keepPivotBox = named(new QCheckBox(uiText("CellEditKeepPivotPosition"), f.bottomLayout),
                           "checkBox");
    grid->addWidget(m_keepPivotBox, 3, 0);
    outer->addWidget(f.bottomLayout);
}

// ---- operations

bool CellEditorDialog::execute(KvCell* cell, KvBitmap* bitmap, QListWidgetItem* item)
{
    // A null cell is the one refusal. A null bitmap is accepted and shows the background without
    // an image.
    if (!cell)
        return false;
    Init(cell, bitmap, item);
    updateMarker();
    m_image->update();
    // The frame, title bar included, at the pointer and inside the screen.
    if (!isVisible()) {
        KvPopupPlacement::showInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
        activateWindow();
    }
    return true;
}

// Switches the editor to another cell. The old cell, zoom and origin are needed for the shift
// below, so that is worked out before the state is cleared.
void CellEditorDialog::Init(KvCell* cell, KvBitmap* bitmap, QListWidgetItem* item)
{
    Form& f = *m_form;
    // Keep the pivot on its screen spot when going from one cell to the next.
    bool shifted = false;
    KvVector2 target;
    // Example at zoom 200: the old pivot is at pixel (10, 10) and the new one at (30, 20). On
    // screen the new one would lie 40 right and 20 down, so the origin moves 40 left and 20 up.
    if (options().keepPivotView && cell && m_cell) {
        const QPoint before = pixelPivot(m_cell->pivot, m_cell->rotated ? m_cell->size.y : m_cell->size.x,
                                         m_cell->rotated ? m_cell->size.x : m_cell->size.y);
        const QPoint after = pixelPivot(cell->pivot, cell->rotated ? cell->size.y : cell->size.x,
                                        cell->rotated ? cell->size.x : cell->size.y);
        const float sx = float(after.x() * m_zoom) / 100.0f - float(before.x() * m_zoom) / 100.0f;
        const float sy = float(after.y() * m_zoom) / 100.0f - float(before.y() * m_zoom) / 100.0f;
        target = KvVector2(m_origin.x - sx, m_origin.y - sy);
        shifted = true;
    }
    // Drops a drag that was still running on the previous cell, so its release cannot commit to
    // the new one.
    m_captured = false;
    m_cell = nullptr;
    m_pivot = KvVector2(0.0f, 0.0f);
    // One-pixel images stand in until loadImages runs, and stay when there is no bitmap;
    // Button1Click copies from m_sourceImage without a null test.
    m_sourceImage = std::make_unique<QImage>(1, 1, QImage::Format_RGBA8888);
    m_workImage = std::make_unique<QImage>(1, 1, QImage::Format_RGBA8888);
    m_item = nullptr;
    m_refreshing = false;

    m_cell = cell;
    m_item = item;
    f.cellNameEdit->setText(QString::fromStdString(cell->name()));
    loadImages(bitmap);
    // The name of a cell in a packed map cannot be edited here.
    f.cellNameEdit->setEnabled(!(cell->getSrcMap() && cell->getSrcMap()->isPacked()));

    m_pivot = cell->pivot;
    // Needs m_cell for the size. With the pixel unit option on it may already round m_pivot, but
    // the cell keeps its own pivot until a commit.
    PivotUpdated();
    ZoomRateUpdated();

    {
        // The boxes are set from the options; without the blockers their slots would run and write
        // the options back.
        const QSignalBlocker b1(f.adjustXY);
        const QSignalBlocker b2(f.adjustLocked);
        const QSignalBlocker b3(m_keepPivotBox);
        f.adjustXY->setChecked(options().adjustXYPosAfterCellPivotChange);
        f.adjustLocked->setChecked(options().adjustXYPosEvenIfPartsAreLocked);
        f.adjustLocked->setEnabled(f.adjustXY->isChecked());
        m_keepPivotBox->setChecked(options().keepPivotPosition);
    }
    // Hidden, yet still kept equal to its option.
    m_keepPivotBox->hide();
    // Takes the focus only when the window is about to open; going from cell to cell leaves it
    // where the user works.
    if (!isVisible() && f.cellNameEdit->isEnabled())
        f.cellNameEdit->setFocus();

    const int areaW = f.imageLayout->width();
    const int areaH = f.imageLayout->height();
    // Centres the image: an area 600 wide and a cell of 100 at zoom 200 give 300 - 100 = 200 as
    // the left edge.
    m_origin = KvVector2(float(areaW / 2) - float(baseWidth() * m_zoom) / 100.0f / 2.0f,
                         float(areaH / 2) - float(baseHeight() * m_zoom) / 100.0f / 2.0f);
    m_lastPointer = KvVector2(0.0f, 0.0f);
    m_panning = false;
    m_panStarted = false;
    // The kept pivot position wins over centring. It lasts while the window stays open, since
    // FormShow centres again on showing.
    if (shifted)
        m_origin = target;
    updateDisplaySize();
    updateMarker();
    m_image->update();
    ZoomRateUpdated();

    // With the marker awake, the first click on the new cell already moves the pivot instead of
    // just waking it.
    m_markerActive = true;
    setLineColours(true);
    KvGUI::SetCommandChecked("SeToggleShowBGColor", options().cellEditViewSettings.showBgColor);
}

void CellEditorDialog::update() { updateFromCell(); }

// Reads image and pivot from the cell again after a change made elsewhere. A pivot not yet
// committed is lost; zoom and origin stay. Hidden or without a cell it does nothing, as execute()
// loads everything anyway.
void CellEditorDialog::updateFromCell()
{
    if (!isVisible() || !m_cell)
        return;
    // This places the marker with the old pivot, so updateMarker runs again once m_pivot is new.
    updateBkGndSize();
    m_pivot = m_cell->pivot;
    updateMarker();
    m_image->update();
    PivotUpdated();
}

void CellEditorDialog::setEnable(bool on)
{
    m_form->topLayout->setEnabled(on);
    m_form->imageLayout->setEnabled(on);
    m_form->bottomLayout->setEnabled(on);
    m_image->setEnabled(on);
    // Disabling also puts the marker to sleep. Enabling does not wake it; that takes a click on
    // the image, or Init.
    if (!on) {
        m_markerActive = false;
        setLineColours(false);
    }
}

// An awake marker has the bright lines and follows the mouse; a sleeping one has the dim lines,
// and the next click merely wakes it.
void CellEditorDialog::pivotEditSetFocus(bool on)
{
    m_markerActive = on;
    setLineColours(on);
}

void CellEditorDialog::setLineColours(bool active)
{
    m_vLineColour = m_hLineColour = active ? kActiveLine : kInactiveLine;
    m_image->update();
}

void CellEditorDialog::setName(const QString& name) { m_form->cellNameEdit->setText(name); }

void CellEditorDialog::ToggleShowBGColor()
{
    bool& show = options().cellEditViewSettings.showBgColor;
    show = !show;
    KvGUI::SetCommandChecked("SeToggleShowBGColor", show);
    // Besides painting with the new background this reloads the cell, since it is the general
    // refresh.
    updateFromCell();
}

void CellEditorDialog::updateCheckBoxes()
{
    // The flag makes onStateChanged return, so following the option does not run the toggle
    // command. The former value is put back, not false, so that nested use works.
    const bool previous = std::exchange(m_bUpdating, true);
    m_keepPivotBox->setChecked(options().keepPivotPosition);
    m_bUpdating = previous;
}

// Returns false for an unknown name, so the caller can tell that nothing ran.
bool CellEditorDialog::runOperation(const std::string& operation)
{
    if (operation == "ToggleShowBGColor")
        ToggleShowBGColor();
    else if (operation == "updateCheckBoxes")
        updateCheckBoxes();
    else if (operation == "update")
        update();
    else
        return false;
    return true;
}

// ---- view arithmetic

int CellEditorDialog::baseWidth() const
{
    // A rotated cell is stored on its side and shown turned upright, so its sides swap: 40 by 100
    // in the image is shown 100 wide and 40 high. Without a cell both sides are 0.
    return m_cell ? (m_cell->rotated ? m_cell->size.y : m_cell->size.x) : 0;
}

int CellEditorDialog::baseHeight() const
{
    return m_cell ? (m_cell->rotated ? m_cell->size.x : m_cell->size.y) : 0;
}

void CellEditorDialog::updateDisplaySize()
{
    // Cut down to whole view pixels: 33 at zoom 120 is 39.6 and becomes 39.
    m_displayW = static_cast<int>(double(baseWidth()) * m_zoom / 100.0);
    m_displayH = static_cast<int>(double(baseHeight()) * m_zoom / 100.0);
}

// Turns m_pivot into view pixels; call it after a change to origin, pivot or display size. With
// the left edge at 200, a shown width of 200 and a pivot x of 0.25, the line is at 200 + 100 + 50
// = 350. The y part is subtracted because the view counts downwards.
void CellEditorDialog::updateMarker()
{
    m_originX = static_cast<int>(m_origin.x);
    m_originY = static_cast<int>(m_origin.y);
    const int cx = m_originX + m_displayW / 2;
    const int cy = m_originY + m_displayH / 2;
    m_markerX = nearest(float(cx) + m_pivot.x * float(m_displayW));
    m_markerY = nearest(float(cy) - m_pivot.y * float(m_displayH));
}

QPoint CellEditorDialog::pixelPivot(const KvVector2& pivot, int a, int b) const
{
    // Pixels from the top left corner; a and b are the shown width and height. In 100 by 50 the
    // pivot (0, 0.5) is (50, 0). The y value is rounded before it is taken from b, so the centre
    // of a 5 by 5 cell is (3, 2): 2.5 rounds to 3 both times, and 5 - 3 is 2.
    return {nearest((pivot.x + 0.5f) * float(a)), b - nearest((pivot.y + 0.5f) * float(b))};
}

bool CellEditorDialog::pixelUnit() const
{
    return options().boolValue("edit.AdjustCellPivotToPixelUnit");
}

// ---- pivot fields

void CellEditorDialog::PivotUpdated()
{
    Form& f = *m_form;
    // While this is set, onAnchorChanged ignores the button, so a selection made here is not taken
    // for a click that would commit.
    const bool previous = std::exchange(m_refreshing, true);
    const int a = baseWidth();
    const int b = baseHeight();
    f.positionX->setValue(m_pivot.x);
    f.positionY->setValue(m_pivot.y);
    const QPoint pixel = pixelPivot(m_pivot, a, b);
    f.pixelX->setValue(pixel.x());
    f.pixelY->setValue(pixel.y());
    // With the option on, the rounded pixel decides and m_pivot itself changes: in a width of 5 a
    // pivot of 0 becomes pixel 3, then 3 / 5 - 0.5 = 0.1. The size test prevents a division by
    // zero.
    if (pixelUnit() && a > 0 && b > 0) {
        m_pivot.x = float(f.pixelX->value()) / float(a) - 0.5f;
        m_pivot.y = float(b - f.pixelY->value()) / float(b) - 0.5f;
        f.positionX->setValue(m_pivot.x);
        f.positionY->setValue(m_pivot.y);
    }
    selectAnchor(m_pivot.x, m_pivot.y);
    m_refreshing = previous;
}

// The match is exact, so a pivot of 0.4999 lights no anchor.
void CellEditorDialog::selectAnchor(float x, float y)
{
    for (const AnchorPivot& anchor : kAnchors)
        if (anchor.x == x && anchor.y == y) {
            m_form->pivotButton->select(anchor.anchor);
            return;
        }
    m_form->pivotButton->deselect();
}

// Carries the pixel fields over to the pivot. In 200 by 100 the pixel (50, 25) gives 50 / 200 -
// 0.5 = -0.25 and 75 / 100 - 0.5 = 0.25. A cell without area leaves everything as it is.
void CellEditorDialog::toText()
{
    Form& f = *m_form;
    const int a = baseWidth();
    const int b = baseHeight();
    if (a <= 0 || b <= 0)
        return;
    const bool previous = std::exchange(m_refreshing, true);
    const float px = float(f.pixelX->value()) / float(a) - 0.5f;
    const float py = float(b - f.pixelY->value()) / float(b) - 0.5f;
    f.positionX->setValue(px);
    f.positionY->setValue(py);
    selectAnchor(px, py);
    // Taken from the fields and not from px and py, so the pivot is what the fields hold after
    // their own limits.
    m_pivot = KvVector2(float(f.positionX->value()), float(f.positionY->value()));
    updateMarker();
    m_image->update();
    PivotUpdated();
    m_refreshing = previous;
}

void CellEditorDialog::commitPivot()
{
    m_pivot = KvVector2(float(m_form->positionX->value()), float(m_form->positionY->value()));
    updateMarker();
    m_image->update();
    PivotUpdated();
    // The rule depends on which fields were edited: the decimal handlers set m_decimalCommit
    // around this call, the pixel handlers clear it first.
    commit(m_decimalCommit ? Rule::Decimal : Rule::Pixel);
}

// Writes the pivot to the edited cell and the cells selected in the list. True means that at least
// one of them got a value other than m_pivot.
bool CellEditorDialog::commit(Rule rule)
{
    if (!m_cell)
        return false;
    // The values below are read from the fields, but a drag or an arrow key has changed only
    // m_pivot. Without this the commit would write the old position.
    PivotUpdated();
    std::vector<KvCell*> targets = KvGetEditorViewPort().cellListSelectedCells();
    // The edited cell takes part even if the list selection does not include it.
    if (std::find(targets.begin(), targets.end(), m_cell) == targets.end())
        targets.push_back(m_cell);
    const Form& f = *m_form;
    const int pixelX = f.pixelX->value();
    const int pixelY = f.pixelY->value();
    const double vx = f.positionX->value();
    const double vy = f.positionY->value();
    const bool snap = pixelUnit();
    bool differs = false;
    const KvGlobalUndoGroupScope history;
    // The group stays open for the whole loop and is closed after it, so the loop must not return
    // early.
    KvUndoBuffer::setGroup(true);
    for (KvCell* t : targets) {
        // The formulas below divide by both sides, so an empty cell is passed over.
        if (!t || t->size.x <= 0 || t->size.y <= 0)
            continue;
        const int tw = t->size.x;
        const int th = t->size.y;
        KvVector2 q;
        // Keeps the same distance in pixels from the top left in cells of different size: pixel x
        // 50 is a pivot of 0 in a width of 100 but -0.25 in a width of 200.
        if (rule == Rule::Pixel) {
            q = KvVector2(float(pixelX) / float(tw) - 0.5f, float(th - pixelY) / float(th) - 0.5f);
        } else if (snap) {
            // Cuts down to a whole pixel of this target: 0.27 in a width of 10 is 7.7, becomes 7
            // and gives 0.2.
            q = KvVector2(float(std::trunc(tw * (vx + 0.5)) / tw - 0.5),
                          float(std::trunc(th * (vy + 0.5)) / th - 0.5));
        } else {
            // The size cancels out, so apart from float rounding the targets all get the same
            // relative pivot.
            const float fx = float(vx);
            const float fy = float(vy);
            q = KvVector2((float(tw) * (fx + 0.5f)) / float(tw) - 0.5f,
                          (float(th) * (fy + 0.5f)) / float(th) - 0.5f);
        }
        if (q.x != m_pivot.x || q.y != m_pivot.y)
            differs = true;
        // Lives for one turn of the loop: the project points at this target while its pivot
        // changes, and back at the user's cell before the next.
        const CurrentCellScope current(t);
        gController.ChangeCellPivot(t, q);
    }
    KvUndoBuffer::setGroup(false);
    return differs;
}

// Both coordinates are read, so the Y field can share this handler. The flag is cleared afterwards
// so that it does not decide a later commit.
void CellEditorDialog::on_PositionTextX_editingFinished()
{
    m_pivot = KvVector2(float(m_form->positionX->value()), float(m_form->positionY->value()));
    updateMarker();
    m_image->update();
    PivotUpdated();
    m_decimalCommit = true;
    commitPivot();
    m_decimalCommit = false;
}

void CellEditorDialog::on_PositionTextY_editingFinished() { on_PositionTextX_editingFinished(); }

void CellEditorDialog::on_PivotPixelEditX_editingFinished()
{
    // Has to come first, because commitPivot reads the decimal fields, which still hold the old
    // position.
    toText();
    m_decimalCommit = false;
    commitPivot();
}

void CellEditorDialog::on_PivotPixelEditY_editingFinished() { on_PivotPixelEditX_editingFinished(); }

void CellEditorDialog::onAnchorChanged(int anchor)
{
    // PivotUpdated and toText select anchors too; only a change that comes from the user goes on.
    if (m_refreshing)
        return;
    for (const AnchorPivot& each : kAnchors)
        if (each.anchor == anchor)
            m_pivot = KvVector2(each.x, each.y);
    // The guard keeps a reaction to the new field values from running as a second anchor change.
    const bool previous = std::exchange(m_refreshing, true);
    m_form->positionX->setValue(m_pivot.x);
    m_form->positionY->setValue(m_pivot.y);
    m_refreshing = previous;
    const bool differs = commit(Rule::Decimal);
    // With pixel units on, an anchor may fall between pixels. The view is refreshed first, so the
    // user sees the position in use behind the warning.
    if (differs && pixelUnit()) {
        updateMarker();
        m_image->update();
        PivotUpdated();
        KvShowMessageDirect_("Warning_CellEdit_CantApplyForcingPixelUnit", KvMsgDlgType_Warning,
                             KvMsgDlgBtn_Ok, KvMsgDlgBtn_Ok);
    }
}

void CellEditorDialog::on_Button1_clicked() { Button1Click(); }

// Resets to the centre and commits at once, so this changes the selected cells as well, not just
// the view.
void CellEditorDialog::Button1Click()
{
    m_pivot = KvVector2(0.0f, 0.0f);
    m_workImage = std::make_unique<QImage>(*m_sourceImage);
    // There is a shown image only when the cell has a bitmap; the placeholder must not appear in
    // its place.
    if (m_shownImage)
        makeShownImage();
    updateMarker();
    m_image->update();
    PivotUpdated();
    ZoomRateUpdated();
    // By the pixel fields: the centre of an odd size lands on the pixel past it.
    commit(Rule::Pixel);
}

void CellEditorDialog::ZoomRateUpdated()
{
    m_form->zoomRateText->setText(QString::fromStdString(KvGUIStringArgs("CellEditZoomRate", m_zoom)));
}

// ---- check boxes

void CellEditorDialog::on_CheckBox_CellEditAdjustXYPosAfterCellPivotChange_stateChanged(int state)
{
    // Just records the choice; no pivot is moved here.
    options().adjustXYPosAfterCellPivotChange = state == Qt::Checked;
    m_form->adjustLocked->setEnabled(state == Qt::Checked);
}

void CellEditorDialog::on_CheckBox_CellEditAdjustXYPosEvenIfPartsAreLocked_stateChanged(int state)
{
    options().adjustXYPosEvenIfPartsAreLocked = state == Qt::Checked;
}

void CellEditorDialog::onStateChanged(int state)
{
    // The command runs when box and option disagree. Once they agree there is nothing to do, and
    // running a toggle then would part them again.
    if (m_bUpdating || (state == Qt::Checked) == options().keepPivotPosition)
        return;
    KvGUI::DoCommand("CmToggleAnchorPivotPos");
}

// ---- name

void CellEditorDialog::on_CellNameEdit_returnPressed() { m_form->cellNameEdit->clearFocus(); }

// Called when the name field loses the focus. Renaming may itself move the focus, for instance
// through a message, and m_bUpdating stops that from starting a second rename.
void CellEditorDialog::commitName()
{
    if (m_bUpdating || !m_cell)
        return;
    const bool previous = std::exchange(m_bUpdating, true);
    const std::string text = m_form->cellNameEdit->text().toStdString();
    // A cell without a name is left alone, and an unchanged text causes no rename.
    if (!m_cell->name().empty() && text != m_cell->name()) {
        if (gModelController.RenameObjectName(m_cell, text, nullptr)) {
            // Playback is rebuilt after the name has changed; there may be no controller yet.
            if (KvAnimeController* anime = gAnimeController.load())
                anime->rebuild();
        } else {
            // A refused rename puts the old name back, so the field does not show a name the cell
            // lacks.
            const QSignalBlocker block(m_form->cellNameEdit);
            m_form->cellNameEdit->setText(QString::fromStdString(m_cell->name()));
        }
    }
    m_bUpdating = previous;
}

bool CellEditorDialog::FormCloseQuery()
{
    {
        // The blocker holds back signals, not events: if the field had the focus, the FocusOut
        // still reaches eventFilter and commits the name there. The test below handles a text that
        // still differs afterwards.
        const QSignalBlocker block(m_form->cellNameEdit);
        m_form->cellNameEdit->clearFocus();
    }
    if (m_cell && !m_cell->name().empty()) {
        const std::string text = m_form->cellNameEdit->text().toStdString();
        // A refused rename keeps the window open with the text in place.
        if (text != m_cell->name() && !gModelController.RenameObjectName(m_cell, text, nullptr))
            return false;
    }
    return true;
}

void CellEditorDialog::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Rebuilt on closing whether or not a name changed; commitName has its own rebuild for renames
    // made while the window is open.
    if (KvAnimeController* anime = gAnimeController.load())
        anime->rebuild();
}

// ---- image view

bool CellEditorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not swallowed, so the line edit still gets its own FocusOut.
    if (watched == m_form->cellNameEdit && event->type() == QEvent::FocusOut)
        commitName();
    if (watched != m_image)
        return QDialog::eventFilter(watched, event);
    // A disabled image takes no input, but it is still painted, and the release of the space bar
    // still counts. Otherwise the editor could come back believing the bar is held.
    const bool enabled = m_image->isEnabled();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (enabled) {
            auto* e = static_cast<QMouseEvent*>(event);
            BkGndRectMouseDown(e->button(), float(e->position().x()), float(e->position().y()));
        }
        break;
    case QEvent::MouseMove:
        if (enabled) {
            auto* e = static_cast<QMouseEvent*>(event);
            BkGndRectMouseMove(float(e->position().x()), float(e->position().y()));
        }
        break;
    case QEvent::HoverMove:
        if (enabled) {
            auto* e = static_cast<QHoverEvent*>(event);
            BkGndRectMouseMove(float(e->position().x()), float(e->position().y()));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (enabled)
            BkGndRectMouseUp();
        break;
    case QEvent::KeyPress:
        if (enabled)
            BkGndRectKeyDown(static_cast<QKeyEvent*>(event)->key());
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
            m_spaceHeld = false;
        break;
    case QEvent::Wheel:
        // True means the wheel event was used up by the trackpad handling, so it goes no further.
        if (enabled && FormMouseWheel(static_cast<QWheelEvent*>(event)))
            return true;
        break;
    case QEvent::Paint: {
        // The painter ends with this block, before the event goes on to the widget; two painters
        // may not be active on one widget.
        QPainter painter(m_image);
        PaintImage(painter, m_image->rect());
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void CellEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void CellEditorDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

// Centres the image each time the window is shown, replacing the origin that Init set; zoom is
// kept.
void CellEditorDialog::FormShow()
{
    // Laid out before the first show, so the area has its size.
    if (layout())
        layout()->activate();
    updateDisplaySize();
    m_originX = m_form->imageLayout->width() / 2 - m_displayW / 2;
    m_originY = m_form->imageLayout->height() / 2 - m_displayH / 2;
    m_origin = KvVector2(float(m_originX), float(m_originY));
    updateMarker();
    m_image->update();
}

// Resizing keeps the origin, so the image stays where the user moved it and is not centred again.
void CellEditorDialog::FormResize()
{
    updateMarker();
    m_image->update();
}

bool CellEditorDialog::FormMouseWheel(QWheelEvent* event)
{
    int delta = event->angleDelta().y();
    // May change delta before it is used; when it returns true there is no zoom step for this
    // event.
    if (qtliblayer::adjustWheelDeltaForTrackpad(event, &delta, 2, -1)) {
        event->ignore();
        return true;
    }
    zoomStep(delta > 0);
    return false;
}

void CellEditorDialog::zoomStep(bool in)
{
    const int before = m_zoom;
    if (in)
        m_zoom = m_zoom < kMaxZoom - kZoomStep ? m_zoom + kZoomStep : kMaxZoom;
    else
        m_zoom = m_zoom >= 2 * kZoomStep ? m_zoom - kZoomStep : kMinZoom;
    const float a = float(baseWidth());
    const float b = float(baseHeight());
    // Half the change in size goes to the origin, so the image's centre stays put: a width of 100
    // going from zoom 100 to 120 moves the left edge by 50 - 60 = -10.
    m_origin.x += float(double(a) * before / 100.0) / 2.0f - float(double(a) * m_zoom / 100.0) / 2.0f;
    m_origin.y += float(double(b) * before / 100.0) / 2.0f - float(double(b) * m_zoom / 100.0) / 2.0f;
    updateDisplaySize();
    updateMarker();
    m_image->update();
    ZoomRateUpdated();
}

// Decides what a press means, in this order: pan the view, wake a sleeping marker, or start
// dragging the pivot.
void CellEditorDialog::BkGndRectMouseDown(Qt::MouseButton button, float x, float y)
{
    if (button == Qt::MiddleButton || m_spaceHeld || m_panning) {
        m_panning = true;
        m_form->imageLayout->setCursor(KvGUI::crCloseHand);
        m_image->setMouseTracking(true);
        m_captured = true;
        // The first move after this only notes the pointer, so the image does not jump by the
        // distance from the last pan.
        m_panStarted = false;
        return;
    }
    if (!m_markerActive) {
        // Returns without capturing, so neither moving nor releasing changes the pivot.
        pivotEditSetFocus(true);
        return;
    }
    const QRect area(m_form->imageLayout->x(), 0, m_form->imageLayout->width(),
                     m_form->imageLayout->height());
    if (area.contains(int(x), int(y))) {
        m_image->setMouseTracking(true);
        // Captured before the call, which would otherwise return at once. The pivot thus jumps to
        // the pointer on the press, without waiting for a move.
        m_captured = true;
        BkGndRectMouseMove(x, y);
    }
}

void CellEditorDialog::BkGndRectMouseMove(float x, float y)
{
    if (!m_captured)
        return;
    if (m_panning) {
        const KvVector2 pointer(x, y);
        const KvVector2 delta = m_panStarted ? KvVector2(pointer.x - m_lastPointer.x,
                                                         pointer.y - m_lastPointer.y)
                                             : KvVector2(0.0f, 0.0f);
        m_panStarted = true;
        m_lastPointer = pointer;
        m_origin = KvVector2(m_origin.x + delta.x, m_origin.y + delta.y);
        updateMarker();
        m_image->update();
        return;
    }
    // Nothing is shown, so there is no scale to convert by; this also guards the divisions below,
    // as a shown side above 0 needs a cell side above 0.
    if (m_displayW <= 0 || m_displayH <= 0)
        return;
    const int a = baseWidth();
    const int b = baseHeight();
    const float cx = float(m_originX + m_displayW / 2);
    const float cy = float(m_originY + m_displayH / 2);
    // The pointer as a fraction of the shown size from its centre: with the centre at 300 and a
    // width of 200, x = 350 gives 0.25.
    const float nx = (x - cx) / float(m_displayW);
    const float ny = -(y - cy) / float(m_displayH);
    // A drag moves in whole cell pixels, whatever the pixel unit option says. In a width of 100,
    // 0.253 becomes 50 + 25 = 75 and so 0.25; at the centre of a width of 5 it is 3 + 0, a pivot
    // of 0.1.
    m_pivot.x = float(nearest(0.5 * a) + nearest(double(nx) * a)) / float(a) - 0.5f;
    m_pivot.y = float(nearest(0.5 * b) + nearest(double(ny) * b)) / float(b) - 0.5f;
    updateMarker();
    m_image->update();
    PivotUpdated();
}

void CellEditorDialog::BkGndRectMouseUp()
{
    m_image->setMouseTracking(false);
    // A pan changes the view alone, so it ends without a commit.
    if (m_panning) {
        m_form->imageLayout->setCursor(KvGUI::crDefault);
        m_captured = false;
        m_panning = false;
        return;
    }
    // Only a drag commits: a click that merely woke the marker would otherwise move the pivot
    // of an odd-sized cell half a pixel through the pixel rule.
    if (std::exchange(m_captured, false))
        commit(Rule::Pixel);
}

void CellEditorDialog::BkGndRectKeyDown(int key)
{
    if (key == Qt::Key_Space) {
        // Remembered until the key is released; a press of a mouse button in between pans.
        m_spaceHeld = true;
        return;
    }
    // With the command modifier the keys zoom, and other keys are ignored, so an arrow does not
    // move the pivot then.
    if (KvGUI::ContainsCommand(KvGUI::GetShiftState())) {
        if (key == '+' || key == ';')
            zoomStep(true);
        else if (key == '-')
            zoomStep(false);
        return;
    }
    if (!m_cell || m_cell->size.x <= 0 || m_cell->size.y <= 0)
        return;
    // One key press is one pixel of the cell: in a width of 50 the pivot moves by 0.02. Up adds,
    // because the pivot's y points upwards.
    const double w = m_cell->size.x;
    const double h = m_cell->size.y;
    switch (key) {
    case Qt::Key_Left: m_pivot.x = float(m_pivot.x - 1.0 / w); break;
    case Qt::Key_Right: m_pivot.x = float(m_pivot.x + 1.0 / w); break;
    case Qt::Key_Up: m_pivot.y = float(m_pivot.y + 1.0 / h); break;
    case Qt::Key_Down: m_pivot.y = float(m_pivot.y - 1.0 / h); break;
    default: return;
    }
    // Comes before the marker is placed, because commit calls PivotUpdated, which can round
    // m_pivot to a pixel.
    commit(Rule::Pixel);
    updateMarker();
    m_image->update();
    PivotUpdated();
}

void CellEditorDialog::PaintImage(QPainter& painter, const QRect& rect)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const KvOption& o = options();
    QBrush brush;
    // The switch belongs to this editor, but the colour is the one set for the cell map view.
    if (o.cellEditViewSettings.showBgColor) {
        const auto& c = o.cellMapViewSettings.bgColor;
        brush = QBrush(QColor(c.r, c.g, c.b, c.a));
    } else {
        brush = QBrush(m_pattern);
    }
    const QRect target(m_originX, m_originY, m_displayW, m_displayH);
    painter.fillRect(target, brush);
    if (m_shownImage)
        painter.drawImage(target, *m_shownImage, m_shownImage->rect());
    // Smoothing would spread a one-pixel line over two. The lines cross the whole widget, so a
    // pivot outside the cell can still be found.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgba(m_vLineColour), 1));
    painter.drawLine(m_markerX, 0, m_markerX, rect.height());
    painter.setPen(QPen(QColor::fromRgba(m_hLineColour), 1));
    painter.drawLine(0, m_markerY, rect.width(), m_markerY);
}

// Builds the upright picture from m_workImage. A rotated cell is turned a quarter anticlockwise,
// with fast transformation so that the pixels are not blended; m_cell has to be set before.
void CellEditorDialog::makeShownImage()
{
    if (m_cell && m_cell->rotated)
        m_shownImage = std::make_unique<QImage>(
            m_workImage->transformed(QTransform().rotate(-90.0), Qt::FastTransformation));
    else
        m_shownImage = std::make_unique<QImage>(m_workImage->copy());
}

// Keeps the bitmap twice, as the source for a reset and as the working image the shown one is made
// from. The size text and the turning both read m_cell, so that comes first.
void CellEditorDialog::loadImages(KvBitmap* bitmap)
{
    if (bitmap && bitmap->image) {
        m_sourceImage = std::make_unique<QImage>(*bitmap->image);
        m_workImage = std::make_unique<QImage>(*bitmap->image);
        makeShownImage();
    } else {
        m_shownImage.reset();
    }
    m_form->imageSizeText->setText(
        QString::fromStdString(KvGUIStringArgs("CellEditImageSize", baseWidth(), baseHeight())));
}

void CellEditorDialog::updateBkGndSize()
{
    // Takes a fresh bitmap from the cell. Its size may have changed too, so the shown size and
    // then the marker follow.
    loadImages(m_cell ? m_cell->updateBitmap() : nullptr);
    updateDisplaySize();
    updateMarker();
}
