/*
 * Runs the manual bone weight window as a front end to m_edit, which owns the weight rows, the
 * vertex selection and the undo history. Notices about the project, animation, part and selection
 * set the pointers kept here and then call update(), which has m_edit reload its rows and builds
 * one list item per row, each holding a raw pointer to its row. User input goes the other way: a
 * handler changes m_edit, then refreshRows_() copies the rows back into the list. The busy flag on
 * m_edit separates the two directions, since handlers return early while the window itself is
 * writing to its widgets. Closing ends in the finished slot, which hands the edits to the pack of
 * the animation still set at that moment, so notices close the window before they replace that
 * pointer.
 */
#include "views/meshedit/manualweightdialog.h"
#include "gui/qtsupport/resourceicon.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/previewrequest.h"
#include "foundation/math/kvmath.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/command.h"
#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/lineedit.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "views/popups/popupmanualweightbrushsettingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The position in this array is also the index into m_cutCopyPasteDelete, and the loops in Show()
// and Hide() run to a literal 4, so a new entry means changing those places too.
const char* const kClipboardCommands[] = {"Cut", "Copy", "Paste", "Delete"};

// Set on the whole dialog, so it reaches the child buttons by style sheet inheritance. The paint
// and erase column sets kIconButtonStyle on its own container, which takes precedence there.
const char kButtonStyle[] =
    "QPushButton {\nbackground-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
    "#828282, stop: 0.7 #595959);\nmax-height: 24px;\nmax-width: 128px;\nmin-height: "
    "24px;\nmin-width: 128px;\n}";
const char kIconButtonStyle[] =
    "QPushButton {\npadding: 0px;\nmax-height: 24px;\nmax-width: 24px;\nmin-height: "
    "24px;\nmin-width: 24px;\n}";

QString ui(const char* id) { return QString::fromStdString(KvGUIStringArgs(id)); }

// A reference into the shared option object, so what is written through it is changed in the
// application's options at once, not in a copy held by the dialog.
KvManualWeightOption& weightOption() { return KvOption::getInstance()->manualWeightOption; }

// The name matters beyond styling: buttons whose pointer is not kept are reached only through it,
// when buildForm_() connects slots by name.
QPushButton* textButton(QWidget* parent, const char* name, const char* textId, bool checkable = false)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(ui(textId));
    b->setFixedSize(130, 26);
    b->setCheckable(checkable);
    return b;
}

QPushButton* iconButton(QWidget* parent, const char* name, const char* icon)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(26, 26);
    b->setFlat(true);
    b->setCheckable(true);
    b->setIcon(KvResourceIcon(QLatin1String(icon)));
    b->setIconSize(QSize(24, 24));
    return b;
}

QLabel* label(QWidget* parent, const char* name, const char* textId)
{
    auto* l = new QLabel(ui(textId), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The busy flag of the edit for a scope, given back afterwards.
class Busy {
public:
    // m_was takes the earlier value before the body sets the flag. Scopes nest, as when update()
    // calls rebuildRows_() and that calls refreshRows_(): the inner ones give back true, and the
    // flag drops only when the outermost one ends.
    explicit Busy(KvManualWeightEdit& edit) : m_edit(edit), m_was(edit.busy()) { edit.setBusy(true); }
    ~Busy() { m_edit.setBusy(m_was); }
    // A copy would restore the flag a second time, possibly while another scope still needs it.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    KvManualWeightEdit& m_edit;
    bool m_was;
};

} // namespace

// buildForm_() has to come first because the lines after it use the widgets it makes. The closing
// setCircleSize() ticks the Medium button; the UpdateView() it calls returns at once, as the
// window is not visible yet.
ManualWeightDialog::ManualWeightDialog(QWidget* parent) : QDialog(parent, Qt::Tool)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm_();
    m_list->setEventHandler(this);
    m_repeat->setEventHandler(this);
    m_opacity->setEventHandler(this);
    setupListBoxBoneHeaderItem();
    // adjustAlias() answers with this command for keys that come without a target.
    gCommandController.getCommand(QStringLiteral("ManualWeightNop"))->setEnable(true);
    // The slots were connected by name inside buildForm_(), so changing the object name here no
    // longer affects them.
    setObjectName(QStringLiteral("KvManualWeight"));

    m_repeat->setValueType(KvCompositeSlider::Decimal);
    m_repeat->setMin(0);
    m_repeat->setMax(100);
    m_repeat->setStep(0.01);
    // The slider works in whole percent while the option stores a fraction: ApplyOption() turns
    // 0.5 into 50, and onValueChanged() turns 50 back into 0.5.
    m_opacity->setValueType(KvCompositeSlider::Integer);
    m_opacity->setMin(0);
    m_opacity->setMax(100);
    m_opacity->setStep(1);

    // These callbacks are how m_edit reaches the window without knowing its class. They capture
    // this, so they must not be called once the dialog is gone.
    m_edit.onRefreshCommands = [] { gController.RefreshUndoRedoCommand(true); };
    m_edit.onUpdateView = [this] { UpdateView(); };
    m_edit.onReload = [this] { update(); };
    setCircleSize(Medium);
}

ManualWeightDialog::~ManualWeightDialog()
{
    // The rows point into the brush entries and the edit's table; both go first.
    m_list->clearItem();
    // Clearing the combo box reports a change to index -1. The slot for it then finds no current
    // brush and returns, so the stored brush choice survives.
    m_brushList->clear();
}

// Builds the widget tree and connects it. The object names given here are part of the wiring:
// renaming one breaks its on_Name_signal slot without a compile error.
void ManualWeightDialog::buildForm_()
{
    // The connections by name need the object name while the children are made.
    setObjectName(QStringLiteral("ManualWeightDialog"));
    resize(560, 512);
    setWindowTitle(ui("ManualWeightCaption"));
    setStyleSheet(QLatin1String(kButtonStyle));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    auto* top = new QGridLayout;
    auto* labelName = label(this, "LabelName", "ManualWeightLabelName");
    labelName->setMinimumSize(128, 24);
    m_editName = new KvLineEdit(this);
    m_editName->setObjectName(QStringLiteral("EditName"));
    m_editName->setReadOnly(true);
    auto* labelId = label(this, "LabelId", "ManualWeightLabelId");
    labelId->setMinimumSize(128, 24);
    m_editId = new KvLineEdit(this);
    m_editId->setObjectName(QStringLiteral("EditId"));
    m_editId->setReadOnly(true);
    auto* finish = textButton(this, "ButtonFinish", "ManualWeightButtonFinish");
    top->addWidget(labelName, 0, 0);
    top->addWidget(m_editName, 0, 1);
    top->addWidget(finish, 0, 2);
    top->addWidget(labelId, 1, 0);
    top->addWidget(m_editId, 1, 1);
    outer->addLayout(top);

    auto* view = new QGroupBox(ui("ManualWeightGroupBoxView"), this);
    view->setObjectName(QStringLiteral("GroupBoxView"));
    view->setMinimumHeight(56);
    auto* viewRow = new QHBoxLayout(view);
    m_buttonView = iconButton(view, "ButtonView", ":/ManualWeightUI/view16");
    auto* select = iconButton(view, "ButtonSelect", ":/ManualWeightUI/select16");
    auto* line = new QFrame(view);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // The array is indexed by WeightCircleSize, and setCircleSize() compares loop counters 0 to 2
    // with the enum, so the three enum values must stay within that range.
    m_buttonCircle[Large] = iconButton(view, "ButtonCircleLarge", ":/ManualWeightUI/circleL24");
    m_buttonCircle[Medium] = iconButton(view, "ButtonCircleMedium", ":/ManualWeightUI/circleM24");
    m_buttonCircle[Small] = iconButton(view, "ButtonCircleSmall", ":/ManualWeightUI/circleS24");
    for (QWidget* w : {static_cast<QWidget*>(m_buttonView), static_cast<QWidget*>(select), static_cast<QWidget*>(line),
                       static_cast<QWidget*>(m_buttonCircle[Large]),
                       static_cast<QWidget*>(m_buttonCircle[Medium]),
                       static_cast<QWidget*>(m_buttonCircle[Small])})
        viewRow->addWidget(w);
    viewRow->addStretch();
    select->hide();
    outer->addWidget(view);

    auto* modes = new QHBoxLayout;
    m_buttonModeDirect = textButton(this, "ButtonModeDirect", "ManualWeightButtonModeDirect", true);
    m_buttonModeDirect->setChecked(true);
    m_buttonModeBrush = textButton(this, "ButtonModeBrush", "ManualWeightButtonModeBrush", true);
    modes->addWidget(m_buttonModeDirect);
    modes->addWidget(m_buttonModeBrush);
    modes->addStretch();
    outer->addLayout(modes);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("LayoutContent"));
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);

    m_groupDirect = new QGroupBox(ui("ManualWeightGroupBoxModeDirect"), m_content);
    m_groupDirect->setObjectName(QStringLiteral("GroupBoxModeDirect"));
    auto* direct = new QHBoxLayout(m_groupDirect);
    // Copy and Paste share one container so that SetEditable() can disable both with a single
    // call.
    m_flowCopyPaste = new QWidget(m_groupDirect);
    m_flowCopyPaste->setObjectName(QStringLiteral("FlowLayout1"));
    auto* flow = new QHBoxLayout(m_flowCopyPaste);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(textButton(m_flowCopyPaste, "ButtonCopy", "ManualWeightButtonCopy"));
    flow->addWidget(textButton(m_flowCopyPaste, "ButtonPaste", "ManualWeightButtonPaste"));
    flow->addStretch();
    direct->addWidget(m_flowCopyPaste);
    content->addWidget(m_groupDirect);

    m_groupBrush = new QGroupBox(ui("ManualWeightGroupBoxModeBrush"), m_content);
    m_groupBrush->setObjectName(QStringLiteral("GroupBoxModeBrush"));
    auto* brush = new QGridLayout(m_groupBrush);
    auto* paintErase = new QWidget(m_groupBrush);
    paintErase->setObjectName(QStringLiteral("FlowLayout2"));
    paintErase->setStyleSheet(QLatin1String(kIconButtonStyle));
    paintErase->setFixedWidth(80);
    auto* paintEraseRow = new QVBoxLayout(paintErase);
    m_buttonPaint = iconButton(paintErase, "ButtonPaint", ":/ManualWeightUI/paint24");
    m_buttonPaint->setChecked(true);
    m_buttonErase = iconButton(paintErase, "ButtonErase", ":/ManualWeightUI/erase24");
    paintEraseRow->addWidget(m_buttonPaint);
    paintEraseRow->addWidget(m_buttonErase);
    brush->addWidget(paintErase, 0, 0, 2, 1);
    m_brushList = new QComboBox(m_groupBrush);
    m_brushList->setObjectName(QStringLiteral("PopupBoxBrush"));
    m_brushList->setFixedSize(144, 24);
    brush->addWidget(m_brushList, 0, 1, 1, 2, Qt::AlignRight);
    auto* strength = new QWidget(m_groupBrush);
    auto* strengthRow = new QHBoxLayout(strength);
    strengthRow->setContentsMargins(0, 0, 0, 0);
    m_analog = new QCheckBox(ui("ManualWeightCheckBoxAnalog"), strength);
    m_analog->setObjectName(QStringLiteral("CheckBoxAnalog"));
    auto* textRepeat = label(strength, "TextRepeat", "ManualWeightTextRepeat");
    m_repeat = new KvCompositeSlider(strength);
    m_repeat->setObjectName(QStringLiteral("NumberBoxRepeat"));
    auto* repeatUnit = label(strength, "LabelRepeatUnit", "ManualWeightLabelRepeatUnit");
    auto* textOpacity = label(strength, "TextOpacity", "ManualWeightTextOpacity");
    m_opacity = new KvCompositeSlider(strength);
    m_opacity->setObjectName(QStringLiteral("NumberBoxOpacity"));
    auto* opacityUnit = label(strength, "LabelOpacityUnit", "ManualWeightLabelOpacityUnit");
    for (QWidget* w : {static_cast<QWidget*>(m_analog), static_cast<QWidget*>(textRepeat),
                       static_cast<QWidget*>(m_repeat), static_cast<QWidget*>(repeatUnit),
                       static_cast<QWidget*>(textOpacity), static_cast<QWidget*>(m_opacity),
                       static_cast<QWidget*>(opacityUnit)})
        strengthRow->addWidget(w);
    brush->addWidget(strength, 1, 1);
    auto* previewCell = new QWidget(m_groupBrush);
    previewCell->setObjectName(QStringLiteral("FlowLayout3"));
    auto* previewRow = new QHBoxLayout(previewCell);
    previewRow->setContentsMargins(0, 0, 0, 0);
    // More than a picture: the hardness and power set on this widget are read back by
    // OnWeightPaint() as the values of the stroke.
    m_imageBrush = new KvCircleGradient(previewCell);
    m_imageBrush->setObjectName(QStringLiteral("ImageBrush"));
    m_imageBrush->setFixedSize(48, 48);
    previewRow->addWidget(m_imageBrush);
    previewRow->addWidget(textButton(previewCell, "ButtonEditBrush", "ManualWeightButtonEditBrush"));
    brush->addWidget(previewCell, 1, 2);
    content->addWidget(m_groupBrush);

    m_list = new KvHeaderedListBox(m_content);
    m_list->setObjectName(QStringLiteral("ListBoxBone"));
    content->addWidget(m_list, 1);

    m_buttonRow = new QWidget(m_content);
    m_buttonRow->setObjectName(QStringLiteral("Layout3"));
    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* resetColour = textButton(m_buttonRow, "ButtonResetColor", "ManualWeightButtonResetColor");
    buttons->addWidget(resetColour);
    buttons->addWidget(textButton(m_buttonRow, "ButtonSmoothWeight", "ManualWeightButtonSmoothWeight"));
    buttons->addWidget(textButton(m_buttonRow, "ButtonAvgWeight", "ManualWeightButtonAvgWeight"));
    buttons->addWidget(textButton(m_buttonRow, "ButtonResetWeight", "ManualWeightButtonResetWeight"));
    content->addWidget(m_buttonRow);
    outer->addWidget(m_content, 1);

    // Hiding the brush group matches the Direct button checked above. ChangeModeBrush() and
    // ChangeModeDirect() swap the two groups later.
    for (QWidget* w : {static_cast<QWidget*>(resetColour), static_cast<QWidget*>(m_analog),
                       static_cast<QWidget*>(textRepeat), static_cast<QWidget*>(m_repeat),
                       static_cast<QWidget*>(repeatUnit), static_cast<QWidget*>(m_groupBrush)})
        w->hide();
    // Must come after the named children exist, since it searches the tree for them. It also
    // covers the dialog itself, which is how on_ManualWeightDialog_finished gets connected to the
    // finished signal.
    QMetaObject::connectSlotsByName(this);
}

// Needs m_list, so it runs after buildForm_(). The number given to each label's mouse handler is
// the label index 0 to 2, which onMouseDown() receives as its column id; the check box in front
// shifts the list's own columns by one.
void ManualWeightDialog::setupListBoxBoneHeaderItem()
{
    m_lockAll = new QCheckBox(QString(), this);
    static const char* const kTexts[] = {"ManualWeightTextBoneName", "ManualWeightTextWeightNow",
                                         "ManualWeightTextWeightReset"};
    for (int i = 0; i < 3; ++i) {
        m_headerLabels[i] = new QLabel(ui(kTexts[i]), this);
        m_headerLabels[i]->setCursor(Qt::PointingHandCursor);
        // Made as the label's child, it goes with the label.
        new TextListBoxBoneHeaderMouseDown(m_headerLabels[i], this, i);
    }
    const int widths[] = {24, 216, 256, 64};
    QWidget* cells[] = {m_lockAll, m_headerLabels[0], m_headerLabels[1], m_headerLabels[2]};
    for (int i = 0; i < 4; ++i) {
        const int column = m_list->addHeaderWidget(cells[i]);
        m_list->setHeaderWidgetWidth(column, widths[i], true);
        m_list->setHeaderWidgetHandleEnable(column, false);
    }
    m_list->setHeaderHeight(32);
    // Connected by hand because the check box is made after the connection by name and has no
    // object name.
    connect(m_lockAll, &QCheckBox::stateChanged, this,
            &ManualWeightDialog::CheckBoxBoneLockAllChange);
}

// ---- opening and closing

void ManualWeightDialog::Open(bool atCursor)
{
    // Only a hidden window is placed at the cursor, so calling this for an open one does not make
    // it jump.
    if (atCursor && isHidden())
        KvPopupPlacement::placeInside(this, KvGUI::GetCursorPosition(), KvGUI::GetScreenRegion(nullptr));
    Show();
}

// done() emits finished, and the slot for that does the real closing work. Calling Hide() directly
// would skip applyChanges() and lose that step.
void ManualWeightDialog::Close() { done(0); }

// show() has to come first, because update() and UpdateView() return without doing anything while
// the window is not visible.
void ManualWeightDialog::Show()
{
    show();
    for (int i = 0; i < 4; ++i) {
        // The state is read before the command is disabled; the other way round would record false
        // for each of the four.
        m_cutCopyPasteDelete[i] = isCommandEnabled(kClipboardCommands[i]);
        KvGUI::SetCommandEnabled(kClipboardCommands[i], false);
    }
    KvGUI::SetCommandChecked("LoToggleManualWeight", true);
    KvOption::getInstance()->layoutViewSettings.manualWeight = true;
    // Opening starts with fresh edit data and an empty history, so the undo and redo commands are
    // refreshed after both calls and before the rows are loaded.
    m_edit.ResetEditData();
    m_edit.clearHistory();
    gController.RefreshUndoRedoCommand(true);
    update();
    UpdateView();
}

void ManualWeightDialog::Hide()
{
    hide();
    for (int i = 0; i < 4; ++i)
        KvGUI::SetCommandEnabled(kClipboardCommands[i], m_cutCopyPasteDelete[i]);
    KvOption::getInstance()->layoutViewSettings.manualWeight = false;
    KvGUI::SetCommandChecked("LoToggleManualWeight", false);
    gController.RefreshUndoRedoCommand(true);
    // UpdateView() would return here, as the window is already hidden, so the rebuild and the
    // preview request are made directly.
    if (m_project) {
        // The pointer is loaded once into a local so that the test and the call use the same
        // value, and a missing controller is simply skipped.
        if (KvAnimeController* controller = gAnimeController.load())
            controller->rebuild();
        KvRequestPreviewRebuild();
    }
}

void ManualWeightDialog::on_ButtonFinish_clicked() { Close(); }

// Reached however the dialog is finished, whether by the Finish button, by Escape or by
// closeApplying_(). The list is emptied before applyChanges(), so no item still points to a row
// while the edit works on its data. Without an animation the pack passed on is null.
void ManualWeightDialog::on_ManualWeightDialog_finished(int)
{
    Hide();
    m_list->clearItem();
    m_edit.applyChanges(m_animation ? m_animation->pack() : nullptr);
}

// The content is enabled by update() only with a project, an animation and a mesh part, so true
// here means there is something to edit as well as an open window.
bool ManualWeightDialog::IsEnable() { return isVisible() && m_content->isEnabled(); }

// ---- refresh

KvAnimeState* ManualWeightDialog::animeState_() const
{
    // May return null when there is no controller. Callers pass the result straight on to m_edit
    // without testing it.
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

// Reloads the whole window from the current project, part and selection. It hides
// QWidget::update(), so the same call through a QWidget pointer would only schedule a repaint.
void ManualWeightDialog::update()
{
    Busy busy(m_edit);
    if (!isVisible())
        return;
    // This is set before the return for a missing project, so the content is also greyed out when
    // the project goes away.
    m_content->setEnabled(m_project && m_animation && m_part && m_part->type == KvPartType::mesh);
    if (!m_project)
        return;
    const bool mesh = m_part && m_part->type == KvPartType::mesh;
    m_editName->setText(mesh ? QString::fromStdString(m_part->name()) : QString());
    QStringList ids;
    // Vertices 3, 7 and 12 appear as "3, 7, 12".
    for (int v : m_edit.selection())
        ids << QString::number(v);
    m_editId->setText(ids.join(QStringLiteral(", ")));
    // The widgets point into the rows the reload replaces.
    m_list->clearItem();
    // With vertices selected the rows are loaded for them. Without a selection the bones are still
    // listed, and rebuildRows_() then takes editable() and boneOnly() from the edit to decide what
    // is shown.
    if (!m_edit.selection().empty())
        m_edit.UpdateBoneList(animeState_(), m_part);
    else
        m_edit.UpdateBoneOnlyList(animeState_(), m_part, 0);
    rebuildRows_();
    ApplyOption();
}

// Makes new list items for the present rows. The items borrow their rows from m_edit, so this must
// run again whenever the edit replaces them; refreshRows_() is enough when only values or order
// change.
void ManualWeightDialog::rebuildRows_()
{
    Busy busy(m_edit);
    m_list->beginUpdate();
    m_list->clearItem();
    for (const auto& r : m_edit.rows()) {
        auto* item = new KvListBoxBoneItem(m_list);
        item->setRow(r.get());
        item->SetIndex(r->boneId);
        item->SetRectangleColor(r->colour);
        item->SetBoneName(QString::fromStdString(r->boneName));
        item->SetBoneLock(r->active);
        item->SetWeightNow(r->weight);
        item->SetWeightReset(r->previous);
        item->UpdateCircle();
        // The handler is attached after the fields are filled, so the initial values are not
        // reported back as user changes.
        item->setEventHandler(this);
        m_list->addItem(item);
    }
    m_list->endUpdate();
    // If this changes the tick, stateChanged fires and CheckBoxBoneLockAllChange() runs. The busy
    // flag makes it return instead of setting each row to the same lock state.
    m_lockAll->setChecked(m_edit.allActive());
    // New items know nothing of the present mode, so it is applied to them here, after they have
    // been added.
    SetEditable(m_edit.editable(), m_edit.boneOnly());
    refreshRows_();
}

// Brings the existing items in line with m_edit: order first, then values, then the current row.
// It does not sort the table itself; SortListBoxBoneItem() does that beforehand.
void ManualWeightDialog::refreshRows_()
{
    Busy busy(m_edit);
    // The widgets take the table's order.
    struct ByTable : KvHeaderedListBox::SortCompare {
        explicit ByTable(const KvManualWeightEdit& e) : edit(e) {}
        int compare(KvListBoxItem* a, KvListBoxItem* b) override
        {
            // Compares positions in the table: an item at 2 against one at 5 gives -3 and goes
            // first. The cast relies on the list holding only the bone items that rebuildRows_()
            // adds.
            return edit.rowIndex(static_cast<KvListBoxBoneItem*>(a)->row()) -
                   edit.rowIndex(static_cast<KvListBoxBoneItem*>(b)->row());
        }
        const KvManualWeightEdit& edit;
    } byTable(m_edit);
    m_list->beginUpdate();
    m_list->sortRow(&byTable);
    for (int i = 0; i < m_list->getItemCount(); ++i) {
        KvListBoxBoneItem* item = rowWidget(i);
        KvWeightRow* r = item->row();
        item->SetBoneLock(r->active);
        item->SetWeightNow(r->weight);
        // The edit works out the circle for the row first; the item then updates its own from
        // there.
        m_edit.UpdateCircle(r);
        item->UpdateCircle();
    }
    // The current row belongs to the table, not to a list position. If sorting moved it from 4 to
    // 1, the list is set to 1 here, and the busy flag keeps onCurrentRowChanged() from treating
    // that as a choice by the user.
    const int current = m_edit.rowIndex(m_edit.currentRow());
    if (m_list->getCurrentRow() != current)
        m_list->setCurrentRow(current);
    m_list->endUpdate();
}

// Neither the index nor the type is checked, so callers keep i between 0 and getItemCount() - 1.
KvListBoxBoneItem* ManualWeightDialog::rowWidget(int i) const
{
    return static_cast<KvListBoxBoneItem*>(m_list->getItem(i));
}

// Refreshes what depends on the weights and the current bone: the circles in the list, then the
// playback controller, then the preview. Order and weight fields are left to refreshRows_().
void ManualWeightDialog::UpdateView()
{
    if (!isVisible() || !m_project)
        return;
    for (int i = 0; i < m_list->getItemCount(); ++i) {
        KvListBoxBoneItem* item = rowWidget(i);
        m_edit.UpdateCircle(item->row());
        item->UpdateCircle();
    }
    if (KvAnimeController* controller = gAnimeController.load())
        controller->rebuild();
    KvRequestPreviewRebuild();
}

// Applies the mode to the widgets and stores it in m_edit, where the next rebuildRows_() picks it
// up again. The name header stays visible in bone-only mode; the two weight headers, the copy and
// paste buttons and the bottom row of buttons do not stay usable.
void ManualWeightDialog::SetEditable(bool editable, bool boneOnly)
{
    for (int i = 0; i < m_list->getItemCount(); ++i)
        rowWidget(i)->SetEditable(editable, boneOnly);
    m_headerLabels[1]->setVisible(!boneOnly);
    m_headerLabels[2]->setVisible(!boneOnly);
    m_flowCopyPaste->setEnabled(!boneOnly);
    m_buttonRow->setEnabled(!boneOnly);
    m_edit.setEditable(editable, boneOnly);
}

// The table is sorted first, because refreshRows_() only follows the order it finds there.
void ManualWeightDialog::SortListBoxBoneItem()
{
    m_edit.sortRows();
    refreshRows_();
}

void ManualWeightDialog::UpdateBoneListHeader()
{
    // Label i is highlighted when the sort mode equals kModes[i], so mode 4 lights the second
    // label. With a mode outside this list the three labels look alike.
    static const int kModes[] = {1, 4, 6};
    for (int i = 0; i < 3; ++i)
        m_headerLabels[i]->setStyleSheet(m_edit.sortMode() == kModes[i]
                                             ? QStringLiteral("QLabel { font-weight: medium; color: #40FFFF; }")
                                             : QStringLiteral("QLabel { font-weight: normal; color: #FFFFFF; }"));
}

// ---- list handlers

void ManualWeightDialog::onCurrentRowChanged(int row)
{
    // The window's own reloads and reorders keep the current row themselves.
    if (m_edit.busy())
        return;
    // A row outside the list, such as -1 when nothing is selected, becomes a null current row.
    KvListBoxBoneItem* item = row >= 0 && row < m_list->getItemCount() ? rowWidget(row) : nullptr;
    m_edit.setCurrentRow(item ? item->row() : nullptr);
    UpdateView();
}

void ManualWeightDialog::OnChangeBoneLock(QObject*)
{
    if (m_edit.busy())
        return;
    // With three active rows, switching one off unticks the header box. Without the flag, that
    // change would run CheckBoxBoneLockAllChange() and switch off the other two as well.
    Busy busy(m_edit);
    // Starts true, so an empty table leaves the header box ticked.
    bool all = true;
    for (const auto& r : m_edit.rows())
        all = all && r->active;
    m_lockAll->setChecked(all);
    SortListBoxBoneItem();
}

void ManualWeightDialog::CheckBoxBoneLockAllChange(int)
{
    if (m_edit.busy())
        return;
    // The opposite direction to OnChangeBoneLock(): the flag stops each SetBoneLock() below from
    // coming back there and changing the header box halfway through the loop.
    Busy busy(m_edit);
    for (int i = 0; i < m_list->getItemCount(); ++i)
        rowWidget(i)->SetBoneLock(m_lockAll->isChecked());
    SortListBoxBoneItem();
}

// The sender is one of the items built by rebuildRows_(), which makes the cast valid. The whole
// list is refreshed afterwards, so changes the edit makes to other rows show up too.
void ManualWeightDialog::OnChangeWeightNow(QObject* row)
{
    if (m_edit.busy())
        return;
    m_edit.OnChangeWeightNow(static_cast<KvListBoxBoneItem*>(row)->row());
    refreshRows_();
}

// The edit handles the click first, since both the header colours and the list order are read from
// it.
void ManualWeightDialog::onMouseDown(int columnId)
{
    m_edit.clickColumn(columnId);
    UpdateBoneListHeader();
    refreshRows_();
}

// ---- modes and view

void ManualWeightDialog::ChangeModeDirect()
{
    // The two mode buttons have no button group, so the pair is kept exclusive by hand. Clicking
    // the button that is already checked would untick it; this line ticks it again. setChecked()
    // does not emit clicked, so the slot is not entered twice.
    m_buttonModeDirect->setChecked(true);
    m_buttonModeBrush->setChecked(false);
    m_groupDirect->show();
    m_groupBrush->hide();
    SetEditable(true, m_edit.boneOnly());
    UpdateView();
}

void ManualWeightDialog::ChangeModeBrush()
{
    m_buttonModeDirect->setChecked(false);
    m_buttonModeBrush->setChecked(true);
    m_groupDirect->hide();
    m_groupBrush->show();
    // In brush mode the weights come from strokes, so the row fields are made read-only. Whether
    // only bones are listed depends on the selection and is passed through unchanged.
    SetEditable(false, m_edit.boneOnly());
    UpdateView();
}

void ManualWeightDialog::on_ButtonModeDirect_clicked() { ChangeModeDirect(); }
void ManualWeightDialog::on_ButtonModeBrush_clicked() { ChangeModeBrush(); }
void ManualWeightDialog::on_ButtonPaint_clicked() { ChangePaint(); }
void ManualWeightDialog::on_ButtonErase_clicked() { ChangeErase(); }
void ManualWeightDialog::on_ButtonView_clicked() { UpdateView(); }
void ManualWeightDialog::on_ButtonCircleLarge_clicked() { setCircleSize(Large); }
void ManualWeightDialog::on_ButtonCircleMedium_clicked() { setCircleSize(Medium); }
void ManualWeightDialog::on_ButtonCircleSmall_clicked() { setCircleSize(Small); }

bool ManualWeightDialog::IsPaint() { return m_buttonPaint->isChecked(); }
bool ManualWeightDialog::IsErase() { return m_buttonErase->isChecked(); }

void ManualWeightDialog::ChangePaint()
{
    // Paint and erase are kept exclusive in the same way as the mode buttons, and OnWeightPaint()
    // reads both states for its brush.
    m_buttonPaint->setChecked(true);
    m_buttonErase->setChecked(false);
}

void ManualWeightDialog::ChangeErase()
{
    m_buttonPaint->setChecked(false);
    m_buttonErase->setChecked(true);
}

bool ManualWeightDialog::IsViewFilter() { return m_buttonView->isChecked(); }

void ManualWeightDialog::SetViewFilter(bool on)
{
    m_buttonView->setChecked(on);
    UpdateView();
}

void ManualWeightDialog::setCircleSize(WeightCircleSize size)
{
    m_circleSize = size;
    for (int i = 0; i < 3; ++i)
        m_buttonCircle[i]->setChecked(i == size);
    UpdateView();
}

int ManualWeightDialog::GetWeightCircleSize()
{
    switch (m_circleSize) {
    case Small:
        return 2;
    case Medium:
        return 3;
    case Large:
        return 5;
    }
    // Reached only if the stored size is none of the three enumerators.
    return 0;
}

// ---- brushes

void ManualWeightDialog::ApplyOption()
{
    // Without the flag, the first addItem() below, which makes entry 0 current, would write that
    // brush's index into the option.
    Busy busy(m_edit);
    KvManualWeightOption& option = weightOption();
    m_analog->setChecked(option.brushPressure);
    m_repeat->setValue(option.paintRepeat);
    m_opacity->setValue(option.paintPower * 100);
    // An empty brush list gets one brush, "NewBrush_1" with index 0, so there is always something
    // to choose. It is added to the shared option itself, and before the loop below takes
    // addresses of the entries.
    if (option.brushParams.empty()) {
        KvManualWeightOption::BrushParam brush;
        brush.index = 0;
        brush.name = "NewBrush_" + std::to_string(1);
        brush.radius = 50;
        brush.hardness = 0.5f;
        option.brushParams.push_back(brush);
        option.currentIndex = 0;
    }
    const int current = option.currentIndex;
    m_brushList->setUpdatesEnabled(false);
    // The combo entries hold raw pointers to the objects in m_brushItems, so the entries go first
    // and the objects after them.
    m_brushList->clear();
    m_brushItems.clear();
    for (KvManualWeightOption::BrushParam& brush : option.brushParams) {
        auto item = std::make_unique<KvPopupBoxBrushItem>();
        // The item points into the option's own entry. Once entries are added, removed or
        // replaced, this method has to run again to renew the pointers.
        item->SetBrushParam(&brush);
        m_brushList->addItem(QString::fromStdString(brush.name),
                             QVariant::fromValue(item.get()));
        // Moving the unique_ptr leaves the object where it is, so the pointer stored in the combo
        // box stays good.
        m_brushItems.push_back(std::move(item));
    }
    // currentIndex is a brush's own index, not its place in the list. With brushes of index 3 and
    // 7 and a current index of 7, chosen becomes 1. If no brush matches it stays -1 and the combo
    // box has no current entry.
    int chosen = -1;
    for (int i = 0; i < m_brushList->count(); ++i)
        if (m_brushList->itemData(i).value<KvPopupBoxBrushItem*>()->GetIndex() == current) {
            chosen = i;
            break;
        }
    m_brushList->setCurrentIndex(chosen);
    m_brushList->setUpdatesEnabled(true);
    m_brushList->repaint();
    RedrawImageBrush();
}

// Also decides how strokes behave, since OnWeightPaint() takes hardness and power from this
// widget. A change to either must therefore pass through here before it affects painting.
void ManualWeightDialog::RedrawImageBrush()
{
    const KvPopupBoxBrushItem* item = GetCurrentBrushItem();
    m_imageBrush->setHardness(item ? item->GetHardness() : 1.0);
    m_imageBrush->setPower(weightOption().paintPower);
    m_imageBrush->repaint();
}

void ManualWeightDialog::on_PopupBoxBrush_currentIndexChanged(int)
{
    const KvPopupBoxBrushItem* item = GetCurrentBrushItem();
    // No item means the combo box is empty or being cleared; the stored choice is then left as it
    // was.
    if (!item || m_edit.busy())
        return;
    Busy busy(m_edit);
    weightOption().currentIndex = item->GetIndex();
    RedrawImageBrush();
}

void ManualWeightDialog::onValueChanged(QWidget*, double)
{
    if (m_edit.busy())
        return;
    Busy busy(m_edit);
    // A slider value of 35 is stored as 0.35. RedrawImageBrush() then passes the new power to the
    // preview.
    weightOption().paintPower = static_cast<float>(m_opacity->getValue() * 0.01);
    RedrawImageBrush();
}

KvPopupBoxBrushItem* ManualWeightDialog::GetCurrentBrushItem() const
{
    const int i = m_brushList->currentIndex();
    // With no current entry the result is null, and the getters below fall back to index -1 and
    // radius 1.
    return i < 0 ? nullptr : m_brushList->itemData(i).value<KvPopupBoxBrushItem*>();
}

int ManualWeightDialog::GetCurrentBrushIndex()
{
    const KvPopupBoxBrushItem* item = GetCurrentBrushItem();
    return item ? item->GetIndex() : -1;
}

float ManualWeightDialog::GetCurrentBrushRadius()
{
    const KvPopupBoxBrushItem* item = GetCurrentBrushItem();
    return item ? item->GetRadius() : 1.0f;
}

void ManualWeightDialog::GetBrushMap(std::map<int, std::string>& map)
{
    map.clear();
    // Keyed by the brush's own index, so if two brushes shared one, the later name would replace
    // the earlier.
    for (const KvManualWeightOption::BrushParam& brush : weightOption().brushParams)
        map[brush.index] = brush.name;
}

void ManualWeightDialog::ChangeBrush(int index)
{
    // Takes a brush's own index, not a list position. An unknown index leaves the current brush as
    // it is.
    for (int i = 0; i < m_brushList->count(); ++i)
        if (m_brushList->itemData(i).value<KvPopupBoxBrushItem*>()->GetIndex() == index) {
            m_brushList->setCurrentIndex(i);
            return;
        }
}

void ManualWeightDialog::AddCurrentBrushRadius(float delta, bool snap)
{
    KvPopupBoxBrushItem* item = GetCurrentBrushItem();
    if (!item)
        return;
    float r = item->GetRadius() + delta;
    // Snapping lands on a multiple of delta in either direction. Radius 53 with delta 10 gives 63,
    // 6.3 floors to 6, result 60; with delta -10 it gives 43, -4.3 floors to -5, result 50. A
    // delta of 0 is excluded because it would divide by zero.
    if (snap && delta != 0)
        r = static_cast<float>(KvMath::Floor(r / delta)) * delta;
    item->SetRadius(r);
}

void ManualWeightDialog::AddCurrentBrushPower(float delta, bool snap)
{
    // Here delta is in percent, as on the slider, not in the 0 to 1 scale of paintPower. With
    // snapping, 72 and a delta of 5 give 77 and then 75.
    float s = static_cast<float>(m_opacity->getValue()) + delta;
    if (snap && delta != 0)
        s = static_cast<float>(KvMath::Floor(s / delta)) * delta;
    m_opacity->setValue(s);
}

void ManualWeightDialog::EditBrush()
{
    PopupManualWeightBrushSettingDialog popup;
    popup.setGeometry(QRect());
    popup.setPosition(KvGUI::GetCursorPosition());
    // The popup works on the live option, not on a copy. After a result of 0 the combo box is
    // rebuilt, because its items point into the brush entries.
    popup.setOption(&weightOption());
    if (popup.exec() == 0)
        ApplyOption();
}

void ManualWeightDialog::on_ButtonEditBrush_clicked() { EditBrush(); }

// ---- bones

int ManualWeightDialog::GetCurrentBoneIndex()
{
    // Returns the bone id stored in the item, not its row, so the answer does not depend on the
    // sort order. It is -1 when no valid row is current.
    const int row = m_list->getCurrentRow();
    return row >= 0 && row < m_list->getItemCount() ? rowWidget(row)->GetIndex() : -1;
}

void ManualWeightDialog::ChangeBone(int boneId)
{
    // An id that is not listed leaves the current row alone.
    for (int i = 0; i < m_list->getItemCount(); ++i)
        if (rowWidget(i)->GetIndex() == boneId) {
            m_list->setCurrentRow(i);
            return;
        }
}

bool ManualWeightDialog::HasBone(int boneId)
{
    for (int i = 0; i < m_list->getItemCount(); ++i)
        if (rowWidget(i)->GetIndex() == boneId)
            return true;
    return false;
}

void ManualWeightDialog::GetBoneMap(std::map<int, std::string>& map)
{
    map.clear();
    for (int i = 0; i < m_list->getItemCount(); ++i)
        map[rowWidget(i)->GetIndex()] = rowWidget(i)->GetBoneName().toStdString();
}

// ---- edits

void ManualWeightDialog::OnWeightPaint(int, const KvVector2& position, float zoom)
{
    // Only the radius comes from the brush entry. Hardness and strength are those last given to
    // the preview by RedrawImageBrush(), so the stroke matches what is shown there.
    KvManualWeightEdit::Brush brush;
    brush.radius = GetCurrentBrushRadius();
    brush.hardness = m_imageBrush->hardness();
    brush.strength = m_imageBrush->power();
    brush.paint = IsPaint();
    brush.erase = IsErase();
    m_edit.OnWeightPaint(animeState_(), m_part, position, zoom, brush);
    refreshRows_();
}

void ManualWeightDialog::OnWeightPaintCommit(int, const KvVector2&, float)
{
    // Ends the stroke that the OnWeightPaint() calls built up; the list is then refreshed from the
    // result.
    m_edit.OnWeightPaintCommit();
    refreshRows_();
}

void ManualWeightDialog::on_ButtonSmoothWeight_clicked()
{
    // Unlike average() and reset(), this needs the animation state and the part, which may both be
    // null.
    m_edit.recalculate(animeState_(), m_part);
    refreshRows_();
}

void ManualWeightDialog::on_ButtonAvgWeight_clicked()
{
    m_edit.average();
    refreshRows_();
}

void ManualWeightDialog::on_ButtonResetWeight_clicked()
{
    m_edit.reset();
    refreshRows_();
}

void ManualWeightDialog::Copy() { m_edit.Copy(); }

void ManualWeightDialog::Paste()
{
    m_edit.Paste();
    refreshRows_();
}

void ManualWeightDialog::on_ButtonCopy_clicked() { Copy(); }
void ManualWeightDialog::on_ButtonPaste_clicked() { Paste(); }

// No refresh follows here, in contrast to Paste(). The edit reaches the window through the
// callbacks set in the constructor.
void ManualWeightDialog::Undo() { m_edit.Undo(); }
void ManualWeightDialog::Redo() { m_edit.Redo(); }

// ---- keys

QString ManualWeightDialog::adjustAlias(const QString& command, const QString& target) const
{
    // Checked before the target rules, so these commands work even when aimed at "Layout": "Undo"
    // becomes "ManualWeightUndo" there too. LoResetViewPosition maps to itself for that reason, as
    // the Layout rule would otherwise drop it.
    static const std::pair<const char*, const char*> kAliases[] = {
        {"Undo", "ManualWeightUndo"},
        {"Redo", "ManualWeightRedo"},
        {"ZoomIn", "LoZoomIn"},
        {"ZoomOut", "LoZoomOut"},
        {"ZoomReset", "LoZoomReset"},
        {"LoResetViewPosition", "LoResetViewPosition"},
    };
    for (const auto& [from, to] : kAliases)
        if (command == QLatin1String(from))
            return QLatin1String(to);
    // Other Layout commands get an empty name, and commands without a target get the no-op
    // command. With any other target the command passes unchanged.
    if (target == QLatin1String("Layout"))
        return QString();
    if (target.isEmpty())
        return QStringLiteral("ManualWeightNop");
    return command;
}

bool ManualWeightDialog::event(QEvent* e)
{
    if (e->type() == KvKeyBindController::KvKeyBindAdjustAliasEvent::kType) {
        auto* alias = static_cast<KvKeyBindController::KvKeyBindAdjustAliasEvent*>(e);
        // The answer travels back inside the event: the new name replaces the old one for the
        // sender to read. Returning true ends the handling here.
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QDialog::event(e);
}

// ---- notices

void ManualWeightDialog::closeApplying_()
{
    // Runs the full closing path, including applyChanges(), before it returns. Callers must
    // therefore still have the old m_animation in place.
    if (isVisible())
        Close();
}

void ManualWeightDialog::forget_(bool part)
{
    if (part)
        m_part = nullptr;
    // The selection is a list of vertex numbers, which mean nothing for another part, so it is
    // dropped whether or not the part is.
    m_edit.setSelection({});
}

void ManualWeightDialog::OnCloseProject(KvProject* project)
{
    // A notice about some other project must not close the window or clear its state.
    if (project != m_project)
        return;
    // Comes before the pointers are cleared, or the changes would be applied with a null pack.
    closeApplying_();
    m_project = nullptr;
    m_animation = nullptr;
    forget_(true);
    update();
}

void ManualWeightDialog::OnChangeProject(KvProject* project)
{
    if (!project)
        closeApplying_();
    m_project = project;
    m_animation = nullptr;
    forget_(true);
    update();
}

void ManualWeightDialog::OnChangeAnimation(KvAnimation* animation)
{
    if (!animation) {
        closeApplying_();
        forget_(true);
        m_animation = nullptr;
        update();
        return;
    }
    // The changes go to the pack of the animation that is still current.
    if (!animation->isSetup)
        closeApplying_();
    // Another animation of the same pack keeps the part, the selection and the pending edits,
    // because the edits belong to the pack. Only the pointer changes and the rows are reloaded.
    if (m_animation && animation->pack() == m_animation->pack()) {
        m_animation = animation;
        update();
        return;
    }
    // For a different pack the edits are first applied to the old one. If the window was already
    // closed above, this does nothing.
    closeApplying_();
    forget_(true);
    m_animation = animation;
    update();
}

void ManualWeightDialog::OnChangePart(KvPart* part)
{
    // The part may be null or not a mesh; update() then disables the content and leaves the name
    // field empty.
    m_part = part;
    m_edit.setSelection({});
    update();
}

void ManualWeightDialog::OnChangeVertexSelection(const std::vector<int>& vertices)
{
    m_edit.setSelection(vertices);
    update();
}

void ManualWeightDialog::OnUpdate()
{
    // The history is cleared together with the edit data it refers to, as in Show(), and the undo
    // and redo commands are refreshed before the rows are reloaded.
    m_edit.ResetEditData();
    m_edit.clearHistory();
    gController.RefreshUndoRedoCommand(true);
    update();
}
