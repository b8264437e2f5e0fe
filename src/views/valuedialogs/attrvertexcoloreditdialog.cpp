/*
 * Edits a parts colour or a colour blend record through one set of widgets. The constructor picks
 * the record by kind and binds m_values to its fields, so the other methods write through those
 * pointers without knowing which record it is. Opening a colour popup selects the slot m_current
 * points to, colour changes are written there and committed at once, and closing a cancelled popup
 * undoes them. onShowColorDialog() and onExitColorDialog() must come in pairs, as they open and
 * close an undo group. Slot 0 is the whole-part colour and slots 1 to 4 the corners, in m_buttons
 * as in m_values.entries.
 */
#include "views/valuedialogs/attrvertexcoloreditdialog.h"


#include "edit/controllers/controller.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/log/assert.h"
#include "foundation/qtsupport/guistring.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/message/localizedstrings.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

namespace {
QString uiText(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// QRgb packs alpha in the top byte, then red, green and blue, while the record takes alpha last:
// 0x80FF0000 becomes {255, 0, 0, 128}.
KvTColor<unsigned char> toRgba(const QColor& color)
{
    const QRgb v = color.rgba();
    return {static_cast<unsigned char>((v >> 16) & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
            static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 24) & 0xFF)};
}

} // namespace

// The reverse of toRgba(). The casts come before the shifts because an unsigned char would be
// promoted to int, where 255 << 24 does not fit. fromRgba() is used since it keeps the alpha.
QColor KvToButtonColor(const KvTColor<unsigned char>& c)
{
    return QColor::fromRgba(static_cast<QRgb>(c.a) << 24 | static_cast<QRgb>(c.r) << 16 |
                            static_cast<QRgb>(c.g) << 8 | c.b);
}

// ---- the colour button

KvColorEditButton::KvColorEditButton(QWidget* parent) : KvColorButton(parent)
{
    // Each of the four pixels is set because a new QImage starts uninitialised. Scaling 2x2 to
    // 16x16 gives cells of 8 pixels, and the fast transformation keeps their edges hard instead of
    // blending them to grey.
    QImage cells(2, 2, QImage::Format_ARGB32);
    cells.setPixel(0, 0, 0xFFFFFFFF);
    cells.setPixel(1, 1, 0xFFFFFFFF);
    cells.setPixel(1, 0, 0xFF000000);
    cells.setPixel(0, 1, 0xFF000000);
    m_checker.setTexture(QPixmap::fromImage(cells).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Calls QPushButton's painting directly, passing over KvColorButton's own, and then lays the
// checkerboard and the colour on top in that order, so a translucent colour lets the pattern
// through. The inset of 2 leaves the button's frame visible.
void KvColorEditButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRectF inner = QRectF(event->rect()).adjusted(2, 2, -2, -2);
    QPainterPath clip;
    clip.addRoundedRect(inner, 2, 2, Qt::AbsoluteSize);
    painter.setClipPath(clip);
    painter.fillRect(inner, m_checker);
    painter.fillRect(inner, QBrush(getColor()));
}

// ---- the dialog

namespace {
// Both colour records have the same fields.
template <class Record> void bind(AttrVertexColorEditDialog::Values& values, Record& value)
{
    // The pointers lead into the caller's record, so a write through Values changes that record.
    // It has to outlive the Values and stay at the same address.
    values.target = &value.target;
    values.blendType = &value.blendType;
    values.entries[0] = &value.color;
    for (int i = 0; i < 4; ++i)
        values.entries[i + 1] = &value.colors[static_cast<size_t>(i)];
}
} // namespace

void AttrVertexColorEditDialog::Values::set(KvColorAnime& value) { bind(*this, value); }

void AttrVertexColorEditDialog::Values::set(KvPartsColorAnime& value) { bind(*this, value); }

// Pointers to child widgets of the dialog, which owns them; the destructor frees just this struct.
struct AttrVertexColorEditDialog::Form {
    QRadioButton* single = nullptr;
    QRadioButton* vertex = nullptr;
    QComboBox* blendTypes = nullptr;
    QPushButton* reset = nullptr;
    QLabel* blendText = nullptr;
};

AttrVertexColorEditDialog::AttrVertexColorEditDialog(KvAttributeKind kind, QWidget* parent)
    : AttrEditDialog(kind, parent), m_form(new Form)
{
    setObjectName("AttrVertexColorEditDialog");
    resize(256, 128);
    setMinimumSize(256, 128);
    setMaximumSize(400, 152);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    auto* form = new QFormLayout;
    form->setObjectName("formLayout");
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(24);
    form->setVerticalSpacing(4);
    grid->addLayout(form, 0, 0);
    // The dialog registers itself as the button's event handler, which is how popups opening,
    // changing colour and closing reach the on...ColorDialog() and onColorChanged() methods.
    auto makeButton = [this](const char* name) {
        auto* b = new KvColorEditButton(this);
        b->setObjectName(name);
        b->setMinimumSize(40, 24);
        b->setMaximumSize(48, 24);
        b->setEventHandler(this);
        b->setColorType(1);
        return b;
    };
    m_form->single = new QRadioButton(uiText("ColorBlendSingleRadioButton"), this);
    m_form->single->setObjectName("SingleRadioButton");
    auto* singleGrid = new QGridLayout;
    singleGrid->setObjectName("gridLayout_3");
    singleGrid->setSpacing(4);
    m_buttons[0] = makeButton("SingleColorButton");
    singleGrid->addWidget(m_buttons[0], 0, 0);
    // Fills the second cell with the width of a corner button at its widest, so the single button
    // sits over the left column of corners.
    auto* spacer = new QWidget(this);
    spacer->setObjectName("widget");
    spacer->setFixedSize(48, 24);
    singleGrid->addWidget(spacer, 0, 1);
    form->addRow(m_form->single, singleGrid);
    // Both radio buttons have the dialog as parent, which makes them exclude each other without a
    // button group.
    m_form->vertex = new QRadioButton(uiText("ColorBlendVertexRadioButton"), this);
    m_form->vertex->setObjectName("VertexRadioButton");
    auto* cornerGrid = new QGridLayout;
    cornerGrid->setObjectName("gridLayout_2");
    cornerGrid->setSpacing(4);
    const char* corners[] = {"LTVertexColorButton", "RTVertexColorButton", "LBVertexColorButton",
                             "RBVertexColorButton"};
    // The names are in reading order: i = 2, the left bottom corner, goes to row 1, column 0, and
    // becomes slot 3.
    for (int i = 0; i < 4; ++i) {
        m_buttons[i + 1] = makeButton(corners[i]);
        cornerGrid->addWidget(m_buttons[i + 1], i / 2, i % 2);
    }
    form->addRow(m_form->vertex, cornerGrid);
    m_form->blendText = new QLabel(uiText("ColorBlendBlendTypeText"), this);
    m_form->blendText->setObjectName("BlendTypeText");
    m_form->blendText->setAlignment(Qt::AlignCenter);
    m_form->blendTypes = new QComboBox(this);
    m_form->blendTypes->setObjectName("BlendTypePopupBox");
    // As wide as its longest blend type, which the project's player decides.
    m_form->blendTypes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(m_form->blendText, m_form->blendTypes);
    auto* side = new QVBoxLayout;
    side->setObjectName("verticalLayout");
    side->addSpacerItem(new QSpacerItem(20, 4));
    m_form->reset = new QPushButton(uiText("ColorBlendResetButton"), this);
    m_form->reset->setObjectName("ResetButton");
    m_form->reset->setMinimumHeight(26);
    m_form->reset->setMaximumHeight(28);
    side->addWidget(m_form->reset);
    side->addSpacerItem(new QSpacerItem(20, 50));
    auto* rect = new QWidget(this);
    rect->setObjectName("ColorRect");
    rect->setMinimumWidth(64);
    rect->hide();
    side->addWidget(rect);
    grid->addLayout(side, 0, 2);
    setTabOrder(m_form->single, m_buttons[0]);
    setTabOrder(m_buttons[0], m_form->vertex);
    setTabOrder(m_form->vertex, m_buttons[1]);
    for (int i = 1; i < 4; ++i)
        setTabOrder(m_buttons[i], m_buttons[i + 1]);
    setTabOrder(m_buttons[4], m_form->blendTypes);

    // Binding and setValueObject() must name the same record, or the edits would go to one and the
    // commit would take the other.
    if (kind == KvAttributeKind::PCOL) {
        m_values.set(m_partsColor);
        setValueObject(&m_partsColor);
        setWindowTitle(uiText("PartsColorEditorCaption"));
    } else {
        m_values.set(m_colorBlend);
        setValueObject(&m_colorBlend);
        setWindowTitle(uiText("ColorBlendEditorCaption"));
    }
    // Gives m_current a valid slot from the start, before a popup or a refresh has chosen one.
    m_current = m_values.entries[0];
    QMetaObject::connectSlotsByName(this);
}

AttrVertexColorEditDialog::~AttrVertexColorEditDialog() { delete m_form; }

// Without a project or a current animation nothing is committed, though the edits stay in the
// record.
void AttrVertexColorEditDialog::commitNow()
{
    KvProject* project = gController.getProject();
    if (!project || !project->currentAnimation())
        return;
    modified();
    changeValue(0);
}

void AttrVertexColorEditDialog::paintButtons(bool singleOpaque)
{
    QColor single = KvToButtonColor(m_values.entries[0]->rgba);
    if (singleOpaque)
        single.setAlpha(255);
    else if (*m_values.blendType == KvBlendType::mix && *m_values.target == KvColorBlendTarget::whole)
        single.setAlphaF(m_values.entries[0]->rate);
    m_buttons[0]->setColor(single);
    for (int i = 1; i < 5; ++i)
        m_buttons[i]->setColor(KvToButtonColor(m_values.entries[i]->rgba));
}

// The record is assigned in place, so the pointers in m_values stay valid. It is set to defaults
// first, so that an absent key list leaves no values from the previous part or frame.
void AttrVertexColorEditDialog::update(KvAttrKeyList* keys)
{
    if (getKind() == KvAttributeKind::PCOL) {
        m_partsColor = KvPartsColorAnime();
        if (keys)
            keys->value(time(), &m_partsColor);
    } else {
        m_colorBlend = KvColorAnime();
        if (keys)
            keys->value(time(), &m_colorBlend);
    }
    KvProject* owner = project();
    if (!owner)
        return;
    m_form->blendTypes->clear();
    int selected = -1;
    // An entry of -1 ends the list early. Nothing before it is skipped, so a row in the combo box
    // has the same index as in the project's list, which the index slot relies on. A blend type
    // that is not listed leaves selected at -1, and the combo box shows no choice.
    for (KvBlendType type : owner->supportedPartsColorTypes_) {
        if (static_cast<int>(type) == -1)
            break;
        if (type == *m_values.blendType && selected < 0)
            selected = m_form->blendTypes->count();
        m_form->blendTypes->addItem(QString::fromStdString(KvToLocalizedString(type)));
    }
    // The list grows with the player's longest blend type; the window follows it, within its
    // maximum, so that no entry is cut.
    const int missing = m_form->blendTypes->sizeHint().width() - m_form->blendTypes->width();
    // The window is only ever widened here: 30 missing pixels turn a width of 256 into 286, and
    // 390 into the maximum of 400.
    if (missing > 0)
        resize(std::min(width() + missing, maximumWidth()), height());
    paintButtons(false);
    {
        // setChecked() emits toggled at once, and the toggled slots would commit unless
        // isBlockUpdate() holds, so the section covers both calls.
        UpdateSection section(this);
        // m_colorIndex is -1 for the single colour and 0 to 3 for the corners, hence the + 1.
        // Keeping it across refreshes means that a commit made while a popup is open leaves
        // m_current on the slot being edited.
        if (*m_values.target == KvColorBlendTarget::vertex) {
            m_form->vertex->setChecked(true);
            m_current = m_values.entries[m_colorIndex < 0 ? 0 : m_colorIndex + 1];
        } else {
            m_form->single->setChecked(true);
            m_current = m_values.entries[0];
        }
    }
    m_form->blendTypes->setCurrentIndex(selected);
    // One mesh part in the selection is enough to hide the vertex choice and the corner buttons.
    bool mesh = false;
    for (KvPart* part : gController.GetPartsSelectionInTree())
        mesh = mesh || (part && part->type == KvPartType::mesh);
    m_form->vertex->setVisible(!mesh);
    for (int i = 1; i < 5; ++i)
        m_buttons[i]->setVisible(!mesh);
}

// Opens the undo group and notes the top of both undo stacks before any colour is tried, so that
// onExitColorDialog() can tell whether a step was added. This comes before the early returns
// because the exit handler closes the group in every case.
void AttrVertexColorEditDialog::onShowColorDialog(QWidget* sender)
{
    KvUndoBuffer::setGroup(true);
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    m_popupBuffer = animation ? KvUndoBufferManager::getBuffer(animation->pack()) : nullptr;
    m_popupTop = m_popupBuffer && !m_popupBuffer->undoStack().empty() ? m_popupBuffer->undoStack().back() : nullptr;
    m_popupGlobalTop = gUndoBuffer && gUndoBuffer->isUndoable() ? gUndoBuffer->undoStack().back() : nullptr;
    if (isBlockUpdate())
        return;
    UpdateSection section(this);
    // INT_MAX marks a sender that is none of the five buttons; -1 cannot, since it stands for the
    // single colour.
    m_colorIndex = INT_MAX;
    for (int slot = 0; slot < 5; ++slot)
        if (sender == m_buttons[slot])
            m_colorIndex = slot - 1;
    KV_ASSERT_MSG(m_colorIndex != INT_MAX, "%s", "colorIndex_ != INT_MAX");
    if (m_colorIndex == INT_MAX)
        return;
    // Opening a popup already switches the target to the kind of button pressed, but without a
    // commit. The choice is written with the first colour change, or by hidden().
    if (m_colorIndex < 0) {
        m_form->single->setChecked(true);
        *m_values.target = KvColorBlendTarget::whole;
    } else {
        m_form->vertex->setChecked(true);
        *m_values.target = KvColorBlendTarget::vertex;
    }
    m_current = m_values.entries[m_colorIndex + 1];
}

// The group is closed before anything is undone. The buffer pointer is cleared on the way, so a
// second call without a new popup finds nothing to undo.
void AttrVertexColorEditDialog::onExitColorDialog(QWidget* sender)
{
    KvUndoBuffer::setGroup(false);
    KvUndoBuffer* buffer = std::exchange(m_popupBuffer, nullptr);
    auto* button = static_cast<KvColorButton*>(sender);
    // An unchanged top entry means the popup added no step, and undoing would remove an older
    // edit. With a stack of [A] at opening and [A, B] on cancel, B is undone; with [A] still
    // there, nothing happens.
    if (!button || !button->popupCancelled() || !buffer || buffer->undoStack().empty() ||
        buffer->undoStack().back() == m_popupTop)
        return;
    // A cancelled popup leaves the key as it was: the one step its tried colours made is undone,
    // through the editor's undo when that holds it, and forgotten.
    if (gUndoBuffer && gUndoBuffer->isUndoable() && gUndoBuffer->undoStack().back() != m_popupGlobalTop) {
        gUndoBuffer->undo();
        gUndoBuffer->discardRedo();
    } else {
        buffer->undo();
    }
    buffer->discardRedo();
}

// The colour is read from the button, not from the argument, and sender must be a KvColorButton
// since the cast is unchecked. Opacity is stored twice, as a byte and as a fraction, because
// paintButtons() reads one or the other by blend type: alpha 128 gives a rate of about 0.502.
void AttrVertexColorEditDialog::onColorChanged(QWidget* sender, const QColor&)
{
    auto* colorButton = static_cast<KvColorButton*>(sender);
    const QColor color = colorButton->getColor();
    m_current->rgba = toRgba(color);
    m_current->rate = static_cast<float>(color.alpha() / 255.0);
    commitNow();
}

// Switching emits toggled for both radio buttons, so the one being unchecked is ignored and a
// click commits once.
void AttrVertexColorEditDialog::on_SingleRadioButton_toggled(bool checked)
{
    if (!checked || isBlockUpdate())
        return;
    UpdateSection section(this);
    *m_values.target = KvColorBlendTarget::whole;
    commitNow();
}

void AttrVertexColorEditDialog::on_VertexRadioButton_toggled(bool checked)
{
    if (!checked || isBlockUpdate())
        return;
    UpdateSection section(this);
    *m_values.target = KvColorBlendTarget::vertex;
    commitNow();
}

void AttrVertexColorEditDialog::on_BlendTypePopupBox_currentIndexChanged(int index)
{
    KvProject* owner = project();
    if (isBlockUpdate() || index < 0 || !owner)
        return;
    UpdateSection section(this);
    // The previous type is kept before it is overwritten, as blendtypeParamChack() needs both to
    // see whether the change crosses mix.
    const KvBlendType old = *m_values.blendType;
    *m_values.blendType = owner->supportedPartsColorTypes_[static_cast<size_t>(index)];
    blendtypeParamChack(old);
    commitNow();
}

// Makes all five slots opaque when the type changes to or from mix, leaving red, green and blue
// alone. Going from mix at rate 0.3 to another type gives alpha 255 and rate 1, while a change
// between two types other than mix keeps the opacity.
void AttrVertexColorEditDialog::blendtypeParamChack(KvBlendType old)
{
    if (static_cast<int>(old) == -1)
        return;
    const bool wasMix = old == KvBlendType::mix;
    const bool isMix = *m_values.blendType == KvBlendType::mix;
    if (wasMix == isMix)
        return;
    for (KvColorBlendValue* slot : m_values.entries) {
        slot->rgba.a = 255;
        slot->rate = 1.0f;
    }
    paintButtons(true);
}

// Resets the colours of the active target only: slots 1 to 4 for vertex, slot 0 for whole. The
// target, the blend type and the other slots are kept.
void AttrVertexColorEditDialog::on_ResetButton_clicked()
{
    if (isBlockUpdate())
        return;
    UpdateSection section(this);
    const KvTColor<unsigned char> reset = KvPartsColorAnime::defaultColor;
    const bool vertex = *m_values.target == KvColorBlendTarget::vertex;
    for (int slot = vertex ? 1 : 0; slot < (vertex ? 5 : 1); ++slot) {
        m_values.entries[slot]->rgba = reset;
        m_values.entries[slot]->rate = 0.0f;
        // Painted straight from the default colour, not through paintButtons(), which under mix
        // would take the rate of 0 as full transparency.
        m_buttons[slot]->setColor(KvToButtonColor(reset));
    }
    commitNow();
}

void AttrVertexColorEditDialog::hidden()
{
    if (!gController.getProject())
        return;
    // What the dialog shows is written as it goes, changed or not (a target picked by
    // opening a popup and left without a colour included).
    commitNow();
    KvUndoBuffer::updateView();
}
