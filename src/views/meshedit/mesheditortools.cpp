/*
 * Turns the mesh editor's commands, key bindings and form signals into calls on m_model, and keeps
 * the controls enabled to match. A command arrives by name in callOperation() and runs one func
 * method, many of which test the mode before they touch the model. The mode is read back from the
 * controls: the checked state of the Auto command and the index of the mesh type box. Automatic
 * meshing fills the model's preview builder, and applying it copies those points into the builder
 * being edited. That builder's divtype is separate from the mesh type box, so some tests ask one
 * and some the other.
 */
#include "views/meshedit/mesheditordialog.h"

#include "gui/commands/gui.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/popupmenu.h"
#include "model/cell/cell.h"
#include "views/meshedit/mesheditorlocal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using meshedit::checked;
using meshedit::ui;

// ---- state of the controls

MeshEditModes MeshEditorDialog::modes_() const
{
    // Read fresh from the controls on each call, so the model gets the state at the moment of the
    // command and there is no second copy to keep in step.
    MeshEditModes m;
    m.gridMesh = isGridType();
    m.autoMode = isAutomatic();
    m.insertMethod = m_insert->isChecked();
    return m;
}

// The command's checked state is the record of automatic mode, so funcAuto(), funcManual() and
// funcSelect() must set it before anything that depends on the mode runs.
bool MeshEditorDialog::isAutomatic() const { return checked("MeshEditorAuto"); }

// Index 1 is the grid mesh and 0 the free mesh, the same numbers funcGridMesh() and funcFreeMesh()
// set. Reordering the entries of the box means changing all three.
bool MeshEditorDialog::isGridType() const { return m_meshType->currentIndex() == 1; }

// Three conditions must hold together: the box shows the free type, the mesh in the builder is not
// a box division, and automatic mode is off. The first two can differ, because changing the box
// does not itself write a divtype.
bool MeshEditorDialog::canEditTools_() const
{
    // builder() is reached through a const_cast because this method is const; the builder is only
    // read here.
    return !isGridType() && const_cast<MeshEditorModel&>(m_model).builder().divtype !=
                                KvMeshDivType::boxdiv &&
           !isAutomatic();
}

// Drops whatever mouse gesture is under way by resetting its flags. The model, and so the mesh and
// the selection, is not touched.
void MeshEditorDialog::clearInteraction_()
{
    m_dragCreate = false;
    m_panning = m_moving = m_band = m_deselectOnRelease = false;
}

void MeshEditorDialog::updateToolBar()
{
    // Each updater tests m_closed itself, so it can be called alone and does nothing once the flag
    // is set.
    if (m_closed)
        return;
    const bool free = !isGridType();
    KvGUI::SetCommandEnabled("MeshEditorAuto", free);
    KvGUI::SetCommandEnabled("MeshEditorManual", free);
    KvGUI::SetCommandEnabled("MeshEditorSelect", free);
    // Undo and redo follow the model's history and not the mesh type, so they stay usable under a
    // grid mesh.
    KvGUI::SetCommandEnabled("MeshEditorUndo", m_model.canUndo());
    KvGUI::SetCommandEnabled("MeshEditorRedo", m_model.canRedo());
}

void MeshEditorDialog::updateExpander()
{
    if (m_closed)
        return;
    const bool automatic = isAutomatic();
    const bool free = !isGridType();
    // Outer and inner points are counted together, so one of each already passes the "more than
    // one" test below.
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
    // The select entries follow the division of the mesh in the builder, not the mesh type box.
    // funcSelectAll() and its two siblings make the same test, so the menu and the commands agree.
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
    // The table is built on the first call and then kept. Names must match exactly, including
    // case, and a new operation needs a row here to be reachable by name.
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
            // True means the name was found, not that anything changed: "funcXAlign" in automatic
            // mode does nothing and still returns true.
            return true;
        }
    return false;
}

void MeshEditorDialog::funcUndo() { m_model.ButtonUndoClick(modes_()); }

void MeshEditorDialog::funcRedo() { m_model.ButtonRedoClick(modes_()); }

void MeshEditorDialog::funcAuto()
{
    // Under a grid mesh the three mode checks are left as they were, so the earlier mode is still
    // in force when the box goes back to the free type.
    if (isGridType())
        return;
    // Auto, Manual and Select form one choice that is kept exclusive by hand, which is why each of
    // the three methods sets all three commands.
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
    // Without the blocker, changing the index would also run the box's own slot and do the switch
    // twice. The direct call below also runs when the index was already 0, where the box would
    // send no signal.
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
    // Insert and pushback are ways of adding outer points, so the choice is refused while the
    // inner point radio is on; funcInnerPointCreate() disables m_createMethod for the same reason.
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
    // Creation kind 0 is an outer point and 1 an inner point.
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
    // The focus moves to the image even when the selection is refused below, so later key presses
    // go to the image in either case.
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
    // A command can arrive while the tools should be off, so the state is tested again here. How
    // many points are selected is not tested; updateContextMenu() looks at that when it enables
    // the command.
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
    // Auto can still be checked under a grid mesh, where it has no effect on the mode. The test
    // therefore counts it only for the free type, and modes_() tells the model which case it is.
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
        // The point tools are hidden for a grid mesh, so a selection made in the free type is
        // dropped along with them.
        m_model.SelectClear();
        m_image->setMouseTracking(false);
        updateControl();
    } else {
        // Hidden before the others show, so the window never needs room for all of them.
        m_expanderGrid->hide();
        m_expandAuto->show();
        m_expandManual->show();
        m_expanderEdit->show();
        // Auto may have stayed checked through a spell in the grid type, so the preview is made
        // again from the present slider and box.
        if (isAutomatic())
            autoMeshValueChanged(int(m_trackBarMargin->getValue()), m_noInner->isChecked());
        updateControl();
    }
    imageUpdated();
    m_image->setFocus();
}

void MeshEditorDialog::onValueChanged(QWidget* sender, double)
{
    // One handler may serve several widgets, so values from senders other than the margin slider
    // are ignored.
    if (sender == m_trackBarMargin)
        autoMeshValueChanged(int(m_trackBarMargin->getValue()), m_noInner->isChecked());
}

void MeshEditorDialog::on_checkBoxNoInnerPoint_stateChanged(int state)
{
    // The state is a Qt::CheckState, where 0 is unchecked. The new state is passed on instead of
    // being read from the box again.
    autoMeshValueChanged(int(m_trackBarMargin->getValue()), state != 0);
}

// Makes one try at a preview mesh, with x from 0 (dense) to 1 (sparse). Returns false without a
// cell, when make() fails and when anything throws, which lets autoMeshValueChanged() go on to a
// wider spacing.
bool MeshEditorDialog::exe_autoMesh(double x, bool noInner)
{
    if (!m_cell)
        return false;
    try {
        const double m = std::min(m_cell->size.x, m_cell->size.y);
        // The spacing runs in a straight line from a twentieth to a half of the cell's shorter
        // side, and never below 1. For a 200 by 300 cell m is 200, so x = 0 gives 10, x = 1 gives
        // 100 and x = 1/3 gives 40; the area set below is then 800.
        const double space = std::max(1.0, x * (m * 0.5) + (1 - x) * (m / 20));
        auto& generator = m_model.autoMesh().generator();
        generator.setSpace(space);
        generator.setMargin(m / 50);
        // The floor of 1 matters for small cells: a shorter side of 30 would give 0.6.
        generator.setEpsilon(std::max(1.0, m / 50));
        generator.setArea(space * space * 0.5);
        KvTriBuilder& preview = m_model.previewBuilder();
        // The generator has to be set up before this point, because the points are asked for next.
        // The old preview is emptied first so that a second try does not add to the points of the
        // first.
        preview.clear();
        // Points are cut to whole numbers toward zero, so 3.7 becomes 3 and -3.7 becomes -3.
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

// Shows the values in the controls, then tries spacings from v upward until one gives a mesh.
void MeshEditorDialog::autoMeshValueChanged(int v, bool noInner)
{
    // Setting up the controls while the dialog opens must not start a mesh run.
    if (m_opening)
        return;
    {
        // The slider and the box reflect the values without asking again.
        const QSignalBlocker blockBox(m_noInner);
        // The slider reports through an event handler and not only a signal, so the handler is
        // taken off while the value is set. Left on, setValue() could come back here through
        // onValueChanged().
        KvCompositeSlider::EventHandler* none = nullptr;
        m_trackBarMargin->setEventHandler(none);
        m_trackBarMargin->setValue(v);
        m_trackBarMargin->setEventHandler(this);
        m_noInner->setChecked(noInner);
    }
    bool ok = exe_autoMesh(v / 9.0, noInner);
    // Each failed try is followed by the next wider spacing, up to 9. With v = 7 the ratios are
    // 7/9, 8/9 and 1; with v = 9 there is one try. The slider keeps showing v even if a wider
    // spacing was used.
    for (int w = v + 1; !ok && w <= 9; ++w)
        ok = exe_autoMesh(w / 9.0, noInner);
    imageUpdated();
    // Shown after the image has been brought up to date, and only when every spacing failed.
    if (!ok)
        m_model.showMeshErrorMessage();
}

void MeshEditorDialog::on_ButtonAutoMeshApply_clicked()
{
    // save() has to come before the builder is cleared, while it still holds the mesh that is
    // being replaced.
    m_model.save();
    m_model.SelectClear();
    KvTriBuilder& b = m_model.builder();
    b.clear();
    b.divtype = KvMeshDivType::polyline;
    // The points are copied from the preview and not generated again, so the applied mesh starts
    // from the same points the preview holds.
    const KvTriBuilder& preview = m_model.previewBuilder();
    for (const KvVector2& p : preview.outerPoints)
        b.pushbackOuterPoint(p.x, p.y);
    for (const KvVector2& p : preview.innerPoints)
        b.pushbackInnerPoint(p.x, p.y);
    m_model.build(false);
    // Leaves automatic mode, so the applied points can be edited by hand.
    funcManual();
}

void MeshEditorDialog::on_ButtonBoxSplit_clicked()
{
    m_model.save();
    m_model.SelectClear();
    KvTriBuilder& b = m_model.builder();
    b.clear();
    b.makeBox(m_cell, m_splitX->value(), m_splitY->value(), m_model.errorCode());
    // The counts are read back from the builder, so the fields show the division it holds and not
    // just the one asked for.
    m_splitX->setValue(b.divw);
    m_splitY->setValue(b.divh);
    m_model.build(false);
    refresh();
}

void MeshEditorDialog::on_ButtonXAlign_clicked() { m_model.ButtonXAlignClick(); }
void MeshEditorDialog::on_ButtonYAlign_clicked() { m_model.ButtonYAlignClick(); }

void MeshEditorDialog::on_ButtonScale_clicked()
{
    // The values go through local variables and are written back after the call, so the fields
    // show whatever the variables hold by then.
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

// A repaint is enough, because modes_() reads the insert radio when a command next needs it.
void MeshEditorDialog::on_RadioButtonInsert_toggled(bool) { m_image->update(); }
void MeshEditorDialog::on_RadioButtonPushback_toggled(bool) { m_image->update(); }

void MeshEditorDialog::on_Image1_customContextMenuRequested(const QPoint& pos)
{
    PopupMenu menu("?", "", this);
    // Entries are given by command name, the same names updateContextMenu() enables and disables.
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
    // The bool is ignored: the bar is shown or hidden by whether it has children at the time of
    // the call.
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
    // Kept because onColorChanged() overwrites m_bgColor while the popup is open; an invalid
    // result puts this colour back.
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
    // The background is kept opaque: the alpha of the picked colour is dropped and 255 is used.
    setBGColor(KvTColor<unsigned char>((unsigned char)color.red(), (unsigned char)color.green(),
                                       (unsigned char)color.blue(), 255));
}

// Maps general and alternative command names to the editor's own. The listed names are mapped
// whatever the target is; any other name passes unchanged with a target and becomes empty without
// one. So "Undo" gives "MeshEditorUndo", while "Paste" with no target gives an empty string.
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
        // The answer goes back to the sender inside the event, so the command is overwritten in
        // place before the event is accepted.
        alias->command = adjustAlias(alias->command, alias->target);
        e->accept();
        return true;
    }
    return QDialog::event(e);
}
