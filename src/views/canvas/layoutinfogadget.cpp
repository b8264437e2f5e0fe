/*
 * Shows the canvas settings of one animation in form fields and hands edits to gModelController.
 * Rebuild carries data from the animation into the widgets and the slots carry it back;
 * m_rebuilding and signal blockers keep the first path from setting off the second. The panel
 * holds the animation pointer given to Rebuild without owning it, plus copies of the two image
 * settings, so Rebuild has to be called again when the animation changes or goes away. The image
 * popup is filled from those copies.
 */
#include "views/canvas/layoutinfogadget.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/message/localizedstrings.h"
#include "model/project/project.h"
#include "views/popups/popupcanvasimagesettingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Set on the whole panel, so it reaches the push buttons inside it. The two small buttons carry
// kDotsStyle themselves, and a widget's own style sheet wins over that of its parent.
const char kStyle[] =
    "QPushButton { padding: 4px; max-height: 1024px; max-width: 1024px; min-height: 16px; "
    "min-width: 64px; background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #828282, "
    "stop: 0.7 #595959); }";
const char kDotsStyle[] =
    "QPushButton { padding: 4px; margin-left: 8px; min-height: 12px; max-height: 12px; min-width: 24px; "
    "max-width: 24px; background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #828282, "
    "stop: 0.7 #595959); }";

constexpr int kMaxSize = 99999;

QString text(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// Returns the widget, so that creating, naming and storing it fit in one expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* sizeBox(QWidget* parent, const char* name)
{
    auto* box = named(new QSpinBox(parent), name);
    // Wider than the limit, so that a typed 120000 arrives and is limited.
    box->setRange(0, 999999);
    // Without keyboard tracking the box does not report a new value for each typed digit, just the
    // finished number.
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

// An anchor packs its column and row as column * 16 + row, with row 0 at the top and y upwards. 17
// is column 1, row 1 and gives 0, 0; 32 is column 2, row 0 and gives 0.5, 0.5. A value outside the
// nine anchors, negative ones included, falls back to the centre.
KvVector2 LayoutInfoGadget::pivotOf(KvAnchorButton::Anchor anchor)
{
    const int h = anchor / 16, v = anchor % 16;
    if (anchor < 0 || h > 2 || v > 2)
        return {0, 0};
    return {-0.5f + 0.5f * static_cast<float>(h), 0.5f - 0.5f * static_cast<float>(v)};
}

KvAnchorButton::Anchor LayoutInfoGadget::anchorOf(const KvVector2& pivot)
{
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) {
            const KvVector2 p = pivotOf(h * 16 + v);
            if (p.x == pivot.x && p.y == pivot.y)
                return h * 16 + v;
        }
    return KvAnchorNone;
}

LayoutInfoGadget::LayoutInfoGadget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LayoutInfoGadget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    m_content = named(new QWidget(this), "contents");
    outer->addWidget(m_content);
    outer->addStretch(1);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_group = named(new QGroupBox(m_content), "CanvasFrameGroup");
    column->addWidget(m_group);
    auto* grid = new QGridLayout(m_group);
    m_widthText = named(new QLabel(m_group), "Text1");
    m_width = sizeBox(m_group, "Edit1");
    m_heightText = named(new QLabel(m_group), "Text5");
    m_height = sizeBox(m_group, "Edit2");
    m_pivotText = named(new QLabel(m_group), "Text2");
    m_pivot = named(new KvAnchorButton(m_group), "PivotButton");
    m_sortText = named(new QLabel(m_group), "PartsSortModeText");
    m_sort = named(new QComboBox(m_group), "PartsSortModePopupBox");
    // As wide as the longest mode of any project from the start: a box that widened at a
    // rebuild would widen its dock and narrow the canvas under the user's hands.
    m_sort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The size hint depends on the final font and style, so the box is polished before it is
    // measured. The two modes are put in just for the measuring; Rebuild fills in those of the
    // project.
    m_sort->ensurePolished();
    for (KvPartsSortMode mode : {KvPartsSortMode::prio, KvPartsSortMode::z})
        m_sort->addItem(QString::fromStdString(KvToLocalizedString(mode)));
    m_sort->setMinimumWidth(m_sort->sizeHint().width());
    m_sort->clear();
    grid->addWidget(m_widthText, 0, 0);
    grid->addWidget(m_width, 0, 1);
    grid->addWidget(m_heightText, 1, 0);
    grid->addWidget(m_height, 1, 1);
    grid->addWidget(m_pivotText, 2, 0);
    grid->addWidget(m_pivot, 2, 1);
    grid->addWidget(m_sortText, 3, 0);
    grid->addWidget(m_sort, 3, 1);
    // Builds one row of a check box and its small button. The pointers are passed by reference
    // because the lambda fills in the panel's members, which the connections below need.
    const auto imageRow = [&](const char* dispName, const char* buttonName, QCheckBox*& disp,
                              QPushButton*& button) {
        auto* row = new QHBoxLayout;
        disp = named(new QCheckBox(m_content), dispName);
        button = named(new QPushButton(QStringLiteral("..."), m_content), buttonName);
        button->setStyleSheet(QString::fromLatin1(kDotsStyle));
        row->addWidget(disp, 1);
        row->addWidget(button);
        column->addLayout(row);
    };
    imageRow("Button_FrontImageDisp", "Button_FrontImage", m_frontDisp, m_front);
    imageRow("Button_BackImageDisp", "Button_BackImage", m_backDisp, m_back);
    setStyleSheet(QString::fromLatin1(kStyle));

    // Selected before the signals are connected, so the starting anchor, the centre, does not
    // reach the slot as an edit.
    m_pivot->select(17);
    connect(m_pivot, &KvAnchorButton::anchorChanged, this, &LayoutInfoGadget::on_PivotButton_anchorChanged);
    connect(m_width, &QSpinBox::editingFinished, this, &LayoutInfoGadget::on_Edit1_editingFinished);
    connect(m_height, &QSpinBox::editingFinished, this, &LayoutInfoGadget::on_Edit2_editingFinished);
    connect(m_sort, &QComboBox::currentIndexChanged, this,
            &LayoutInfoGadget::on_PartsSortModePopupBox_currentIndexChanged);
    connect(m_frontDisp, &QCheckBox::stateChanged, this, &LayoutInfoGadget::on_Button_FrontImageDisp_stateChanged);
    connect(m_backDisp, &QCheckBox::stateChanged, this, &LayoutInfoGadget::on_Button_BackImageDisp_stateChanged);
    connect(m_front, &QPushButton::clicked, this, &LayoutInfoGadget::on_Button_FrontImage_clicked);
    connect(m_back, &QPushButton::clicked, this, &LayoutInfoGadget::on_Button_BackImage_clicked);
    m_pForm = this;
    Rebuild(nullptr);
    adjustSize();
}

LayoutInfoGadget::~LayoutInfoGadget()
{
    // Cleared only while it still points here, since a panel built later would have put itself in
    // its place.
    if (m_pForm == this)
        m_pForm = nullptr;
    // The member is emptied before the popup is destroyed, so popup() gives null rather than a
    // dying object during the deletion.
    delete std::exchange(m_popup, nullptr);
}

// Disables the contents and not the panel widget itself.
void LayoutInfoGadget::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    m_content->setEnabled(enabled);
}

// Brings the check boxes and their buttons in line with the stored settings. The blockers are
// needed because setChecked would otherwise run the stateChanged slots and send the model a change
// nobody made. A popup button can be pressed only while its image is shown.
void LayoutInfoGadget::imageDispUpdate()
{
    const QSignalBlocker front(m_frontDisp), back(m_backDisp);
    m_frontDisp->setChecked(m_frontSettings.imageDisp);
    m_backDisp->setChecked(m_backSettings.imageDisp);
    m_front->setEnabled(m_frontSettings.imageDisp);
    m_back->setEnabled(m_backSettings.imageDisp);
}

// Fills the fields from the animation and remembers it for the edit slots. With null the sizes
// show 0 and the pivot its centre, while the sort list and the image boxes keep what they had.
// Texts are set here rather than in the constructor, so each call fetches them afresh.
void LayoutInfoGadget::Rebuild(KvAnimation* animation, bool)
{
    // The former value is put back at both exits instead of false, so a nested Rebuild does not
    // lift the guard of the outer one. A new early return has to restore it too.
    const bool wasRebuilding = std::exchange(m_rebuilding, true);
    m_animation = animation;
    {
        const QSignalBlocker quiet(m_pivot);
        // Deselected first, because a pivot that matches no anchor selects nothing below and the
        // former anchor would stay marked.
        m_pivot->deselect();
        m_group->setTitle(text("CanvasFrame"));
        m_widthText->setText(text("RenderingDialogPWidth"));
        m_heightText->setText(text("RenderingDialogPHeight"));
        m_pivotText->setText(text("CanvasPivot"));
        m_sortText->setText(text("PartsSortMode"));
        m_frontDisp->setText(text("LayoutInfoExpanderFront"));
        m_backDisp->setText(text("LayoutInfoExpanderBack"));
        if (!animation) {
            m_width->setValue(0);
            m_height->setValue(0);
            m_pivot->select(17);
            m_rebuilding = wasRebuilding;
            return;
        }
        m_width->setValue(animation->settings.canvasSize.x);
        m_height->setValue(animation->settings.canvasSize.y);
        const KvAnchorButton::Anchor anchor = anchorOf(animation->settings.pivot);
        if (anchor != KvAnchorNone)
            m_pivot->select(anchor);
    }
    // Entry n of the box stands for m_sortModes[n], so the two are cleared and filled together.
    // Clearing and filling change the current index, which the slot ignores while m_rebuilding is
    // set.
    m_sort->clear();
    m_sortModes.clear();
    if (KvProject* project = gController.getProject())
        for (KvPartsSortMode mode : project->supportedPartsSortModes_) {
            // An invalid entry ends the list; modes behind it are not offered.
            if (mode == KvPartsSortMode::invalid)
                break;
            m_sortModes.push_back(static_cast<int>(mode));
            m_sort->addItem(QString::fromStdString(KvToLocalizedString(mode)));
        }
    // A mode the project does not support leaves the box without a selection instead of showing a
    // wrong one. With fewer than two modes there is nothing to choose, so the box is disabled.
    const auto at = std::find(m_sortModes.begin(), m_sortModes.end(), static_cast<int>(animation->settings.sortMode));
    m_sort->setCurrentIndex(at == m_sortModes.end() ? -1 : static_cast<int>(at - m_sortModes.begin()));
    m_sort->setEnabled(m_sortModes.size() >= 2);
    m_frontSettings = animation->settings.bgSettings[0];
    m_backSettings = animation->settings.bgSettings[1];
    imageDispUpdate();
    m_rebuilding = wasRebuilding;
}

// 120000 becomes 99999 and 0 becomes 1. The blocker keeps the correction from being reported as a
// further change of value.
int LayoutInfoGadget::limited_(QSpinBox* box)
{
    const int value = std::clamp(box->value(), 1, kMaxSize);
    const QSignalBlocker quiet(box);
    box->setValue(value);
    return value;
}

void LayoutInfoGadget::on_Edit1_editingFinished()
{
    if (!m_animation)
        return;
    // The height comes from the animation and not from the other box, so a number still being
    // typed there is not taken over. The slot also runs when the box merely loses focus, so the
    // same size can be sent again.
    gModelController.ChangeAnimationCanvasSize({limited_(m_width), m_animation->settings.canvasSize.y});
}

void LayoutInfoGadget::on_Edit2_editingFinished()
{
    if (!m_animation)
        return;
    gModelController.ChangeAnimationCanvasSize({m_animation->settings.canvasSize.x, limited_(m_height)});
}

void LayoutInfoGadget::on_PivotButton_anchorChanged(KvAnchorButton::Anchor anchor)
{
    KvProject* project = gController.getProject();
    // Rebuild also selects anchors, and that must not count as an edit. Here the project's current
    // animation has to exist, not the one stored in m_animation.
    if (m_rebuilding || !project || !project->currentAnimation())
        return;
    gModelController.ChangeAnimationPivot(pivotOf(anchor));
}

void LayoutInfoGadget::on_PartsSortModePopupBox_currentIndexChanged(int index)
{
    // The index is -1 when the box is emptied or shows no mode, and it has to be within
    // m_sortModes before it is used there.
    if (m_rebuilding || index < 0 || index >= static_cast<int>(m_sortModes.size()))
        return;
    gModelController.ChangeAnimationPartsSortMode(static_cast<KvPartsSortMode>(m_sortModes[static_cast<size_t>(index)]));
}

// Type 0 is the front image, any other value the back one. The local settings are updated first,
// then sent whole, so the other image options travel along unchanged.
void LayoutInfoGadget::imageDisp_(int type, bool shown)
{
    KvBgImageSettings& settings = type == 0 ? m_frontSettings : m_backSettings;
    (type == 0 ? m_front : m_back)->setEnabled(shown);
    settings.imageDisp = shown;
    // settings refers to a member that Rebuild overwrites; the copy stays the same even if the
    // change leads back there during the call.
    const KvBgImageSettings copy = settings;
    if (type == 0)
        gModelController.ChangeAnimationBGImageFront(copy);
    else
        gModelController.ChangeAnimationBGImageBack(copy);
    imageDispUpdate();
}

void LayoutInfoGadget::on_Button_FrontImageDisp_stateChanged(int state) { imageDisp_(0, state != Qt::Unchecked); }

void LayoutInfoGadget::on_Button_BackImageDisp_stateChanged(int state) { imageDisp_(1, state != Qt::Unchecked); }

void LayoutInfoGadget::openImagePopup_(int type)
{
    // Made on first use: the panel is built at start-up, its popup seldom wanted.
    if (!m_popup)
        m_popup = new PopupCanvasImageSettingDialog(this);
    // One popup serves both images, so position, type, settings and image are set anew at each
    // opening, before rebuild and show. Without an animation the image is null.
    m_popup->setPosition(KvPopupPlacement::cursorPosition());
    m_popup->setType(type);
    m_popup->setSettings(type == 0 ? m_frontSettings : m_backSettings);
    m_popup->setImage(m_animation ? (type == 0 ? m_animation->bgImageFront() : m_animation->bgImageBack()) : nullptr);
    m_popup->rebuild();
    m_popup->show();
}

void LayoutInfoGadget::on_Button_FrontImage_clicked() { openImagePopup_(0); }

void LayoutInfoGadget::on_Button_BackImage_clicked() { openImagePopup_(1); }

// Together with hideEvent this keeps the check mark of the command in step with the panel,
// whichever way it was shown or hidden.
void LayoutInfoGadget::showEvent(QShowEvent* event)
{
    KvGUI::SetCommandChecked("ShowLayoutInfo", true);
    QWidget::showEvent(event);
}

void LayoutInfoGadget::hideEvent(QHideEvent* event)
{
    KvGUI::SetCommandChecked("ShowLayoutInfo", false);
    QWidget::hideEvent(event);
}
