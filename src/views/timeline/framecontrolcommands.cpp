// The time line panel's own buttons and edits and the named commands that act on what is
// selected in it: nudges, visibility, folding, playback, zoom, frame rate, start and end.

#include "views/timeline/framecontrolfloating.h"
#include "gui/qtsupport/resourceicon.h"

#include "gui/commands/gui.h"
#include "gui/widgets/editnote.h"
#include "gui/widgets/integeredit.h"
#include "gui/widgets/popupmenu.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/timeline/modelframecontrolholder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace {

// Returns null when no project is open, and otherwise whatever the project gives, which may also
// be null. The callers in this document test the result before editing.
KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// Hands out a raw pointer that the holder goes on owning, or null when there is no holder or it
// has no model yet. Callers fetch it afresh for each action instead of storing it.
IModelFrameControl* timeLineModel()
{
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    return holder ? holder->model.get() : nullptr;
}


// The chart columns' widths, narrowest first.
constexpr int kChipWidths[] = {8, 12, 16, 20, 24, 28, 32};

// Moves one step along kChipWidths: 20 becomes 24 going in and 16 going out. At either end the
// width comes back unchanged, so 32 in stays 32 and 8 out stays 8, and zoomChart takes an equal
// width to mean there is nothing to do.
int zoomedWidth(int width, bool in)
{
    const int* end = std::end(kChipWidths);
    const int* at = std::find(std::begin(kChipWidths), end, width);
    // A width that is not in the table has no neighbours to step to, so it lands on a listed one:
    // 20 going in, 12 going out. From then on the steps follow the table.
    if (at == end)
        return in ? 20 : 12;
    if (in)
        return at + 1 == end ? width : at[1];
    return at == std::begin(kChipWidths) ? width : at[-1];
}

bool manualWeightMode()
{
    KvOption* option = KvOption::getInstance();
    return option && option->layoutViewSettings.manualWeight;
}

} // namespace

// ---- window calls

bool TFrameControlFloatingWidget::callOperation(const std::string& operation,
                                                const std::vector<double>& numbers)
{
    // Numbers the caller left out read as 0, so a short list is not an error. For the Add calls a
    // zero means no change on that axis, but SetAttrScale with one number writes 0 to the y scale.
    auto number = [&](size_t i) { return i < numbers.size() ? static_cast<float>(numbers[i]) : 0.0f; };
    using Op = std::function<void()>;
    // The table is built anew on each call because its lambdas capture this call's numbers by
    // reference. They must not outlive the call.
    const std::map<std::string, Op> operations = {
        {"AddAttrPos", [&] { AddAttrPos(number(0), number(1)); }},
        {"AddAttrScale", [&] { AddAttrScale(number(0), number(1)); }},
        {"AddAttrScaleKeepRatio", [&] { AddAttrScaleKeepRatio(number(0)); }},
        {"AddAttrRot", [&] { AddAttrRot(number(0)); }},
        {"SetAttrScale", [&] { SetAttrScale(number(0), number(1)); }},
        {"SetAttrRot", [&] { SetAttrRot(number(0)); }},
        {"PartToggleVisibility", [&] { PartToggleVisibility(); }},
        {"PartToggleAllVisibility", [&] { PartToggleAllVisibility(); }},
        {"PartToggleExcludeVisibility", [&] { PartToggleExcludeVisibility(); }},
        {"TreeFoldOrExpand", [&] { TreeFoldOrExpand(); }},
        {"TreeExpandAllChildren", [&] { TreeExpandAllChildren(); }},
        {"TreeFoldAllAttributeLines", [&] { TreeFoldAllAttributeLines(); }},
        {"FoldOrAllExpandPartType",
         [&] { FoldOrAllExpandPartType(number(0) != 0, static_cast<KvPartType>(static_cast<int>(number(1)))); }},
        {"SetFPS", [&] { SetFPS(static_cast<int>(number(0))); }},
        {"doEditAttr", [&] { doEditAttr(); }},
    };
    auto it = operations.find(operation);
    // False means the name is unknown. True says just that the operation was run, not that it
    // changed anything, since many of them return early when nothing is active.
    if (it == operations.end())
        return false;
    it->second();
    return true;
}

// ---- nudges

void TFrameControlFloatingWidget::changeSelectedAttribute(KvAttributeKind kind, float value, bool add)
{
    // One attribute is edited per call, over the selected times, with createKey set. The predicate
    // decides whether the value is added to what is there or replaces it. Callers open the undo
    // group themselves, so that two axes can share it.
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {kind};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    params.createKey = true;
    params.valuePredicate = add ? &KvAttrValuePredicate_add : &KvAttrValuePredicate_set;
    params.value.f = value;
    gModelController.ChangeAttributeEx(params, true);
}

void TFrameControlFloatingWidget::AddAttrPos(float x, float y)
{
    // Leaving before the scope is opened means a nudge of nothing does not open an undo group at
    // all.
    if (x == 0 && y == 0)
        return;
    // The group spans both axis edits, so a diagonal nudge is undone as one step. An axis with a
    // zero amount is skipped, which keeps the edit, and the key it may create, off that attribute.
    KvUndoGroupScope group;
    if (x != 0)
        changeSelectedAttribute(KvAttributeKind::POSX, x, true);
    if (y != 0)
        changeSelectedAttribute(KvAttributeKind::POSY, y, true);
}

void TFrameControlFloatingWidget::AddAttrScale(float x, float y)
{
    if (x == 0 && y == 0)
        return;
    KvUndoGroupScope group;
    if (x != 0)
        changeSelectedAttribute(KvAttributeKind::SCLX, x, true);
    if (y != 0)
        changeSelectedAttribute(KvAttributeKind::SCLY, y, true);
}

void TFrameControlFloatingWidget::AddAttrRot(float degrees)
{
    if (degrees == 0)
        return;
    KvUndoGroupScope group;
    changeSelectedAttribute(KvAttributeKind::ROTZ, degrees, true);
}

void TFrameControlFloatingWidget::SetAttrScale(float x, float y)
{
    // Unlike the Add calls, zero is a real value here, so both axes are written without a test.
    KvUndoGroupScope group;
    changeSelectedAttribute(KvAttributeKind::SCLX, x, false);
    changeSelectedAttribute(KvAttributeKind::SCLY, y, false);
}

void TFrameControlFloatingWidget::SetAttrRot(float degrees)
{
    KvUndoGroupScope group;
    changeSelectedAttribute(KvAttributeKind::ROTZ, degrees, false);
}

// Adds amount to the x scale and a matching share to y, so that y / x stays as it is on the active
// part. With a scale of 2 by 1 and an amount of 0.1, y gets 0.1 * 1 / 2 = 0.05, giving 2.1 by
// 1.05.
void TFrameControlFloatingWidget::AddAttrScaleKeepRatio(float amount)
{
    if (amount == 0 || !m_Sel.active || !m_Sel.active->Part)
        return;
    KvAnimeController* player = gAnimeController.load();
    KvAnimeState* state = player ? player->animeState() : nullptr;
    // The ratio comes from the player's state for the part, which is the scale being shown, and
    // not from a stored key. The same two amounts then go to everything the edit targets, so the
    // ratio is worked out from the active part alone.
    const KvPartState* part = state ? state->partState(m_Sel.active->Part) : nullptr;
    // A zero x scale would divide by zero below, and a zero y scale leaves no ratio to keep.
    if (!part || part->scale.x == 0 || part->scale.y == 0)
        return;
    const float y = amount * part->scale.y / part->scale.x;
    KvUndoGroupScope group;
    changeSelectedAttribute(KvAttributeKind::SCLX, amount, true);
    if (y != 0)
        changeSelectedAttribute(KvAttributeKind::SCLY, y, true);
}

// ---- visibility

void TFrameControlFloatingWidget::applyVisibility(TKVItem& row, bool show)
{
    // The edit's view update may rebuild the rows: the row is not touched after it.
    row.visible = show;
    // A row without a part changes just its own flag and makes no model edit.
    if (KvPart* part = row.Part)
        gModelController.ChangePartVisibility(part, show);
}

void TFrameControlFloatingWidget::PartToggleVisibility()
{
    if (!m_Sel.active)
        return;
    // The new state is worked out from the row before the call, and m_Sel.active is not read again
    // afterwards in this method.
    applyVisibility(*m_Sel.active, !m_Sel.active->visible);
    UpdateTreeBuffer(nullptr, false);
    m_pTree->update();
}

// Counts first and then gives each row the same state, so a mixed tree becomes uniform on the
// first use. Rows are shown when at most half are visible: with 5 rows, 2 visible shows them and 3
// visible hides them. The root row takes part in the count.
void TFrameControlFloatingWidget::PartToggleAllVisibility()
{
    int total = 0, shown = 0;
    KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& row) {
        ++total;
        shown += row.visible ? 1 : 0;
    });
    const bool show = shown <= total / 2;
    {
        // The inner block closes the undo group before the redraw, and the whole sweep is a single
        // undo step.
        KvUndoGroupScope group;
        KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& row) { applyVisibility(row, show); });
    }
    UpdateTreeBuffer(nullptr, false);
    m_pTree->update();
}

// Acts on each row but the active one, whose visibility is left alone. If even one other row is
// visible they are all hidden; once none is, they are all shown, so a second use brings back every
// other row, including those that were hidden before the first.
void TFrameControlFloatingWidget::PartToggleExcludeVisibility()
{
    int shown = 0;
    KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& row) {
        if (&row != m_Sel.active && row.visible)
            ++shown;
    });
    const bool show = shown == 0;
    {
        KvUndoGroupScope group;
        KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& row) {
            if (&row != m_Sel.active)
                applyVisibility(row, show);
        });
    }
    UpdateTreeBuffer(nullptr, false);
    m_pTree->update();
}

// ---- folding, written to the parts without undo

void TFrameControlFloatingWidget::TreeFoldOrExpand()
{
    if (!m_Sel.active)
        return;
    // Read before the fold is changed, because the flag decides both the new state and whether the
    // rows below are opened too. Folding touches just this row, while unfolding opens the whole
    // branch, so folds set deeper down are lost after a fold and unfold.
    const bool unfolds = m_Sel.active->childrenFolded;
    KvTimelineSetChildrenFolded(*m_Sel.active, !unfolds);
    if (unfolds)
        for (auto& child : m_Sel.active->children)
            KvTimelineEachRow(child.get(), [](TKVItem& row) { KvTimelineSetChildrenFolded(row, false); });
    // Folding changes which rows are listed, so the content is laid out again and not merely
    // repainted.
    UpdateContent(false, false, false);
}

void TFrameControlFloatingWidget::TreeExpandAllChildren()
{
    if (!m_Sel.active)
        return;
    KvTimelineEachRow(m_Sel.active, [](TKVItem& row) { KvTimelineSetChildrenFolded(row, false); });
    UpdateContent(false, false, false);
}

void TFrameControlFloatingWidget::FoldOrAllExpandPartType(bool fold, KvPartType type)
{
    KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& row) {
        // The root is handled apart from the type test: it is opened when expanding, as otherwise
        // the rows below would stay out of sight, and it is left as it is when folding.
        if (&row == m_pRootItem.get()) {
            if (!fold)
                KvTimelineSetChildrenFolded(row, false);
        } else if (row.Part && row.Part->type == type) {
            KvTimelineSetChildrenFolded(row, fold);
        }
    });
    UpdateContent(false, false, false);
    // Clearing the active row first makes SetActiveItem see a change, so it redraws and leaves
    // attribute line mode even for the same row. The old pointer is checked with isAlive before it
    // is read, and a row now hidden inside a fold is not made active again.
    TKVItem* previous = std::exchange(m_Sel.active, nullptr);
    if (isAlive(previous) && !previous->hidden)
        SetActiveItem(false, previous, -1);
}

void TFrameControlFloatingWidget::TreeFoldAllAttributeLines()
{
    // Folds attribute lines and leaves the folding of child rows alone. The active row is then set
    // again with kind -1, meaning the row itself, since its lines are no longer open.
    KvTimelineEachRow(m_pRootItem.get(), [](TKVItem& row) { KvTimelineSetLinesFolded(row, true); });
    UpdateContent(false, false, false);
    TKVItem* previous = std::exchange(m_Sel.active, nullptr);
    if (isAlive(previous) && !previous->hidden)
        SetActiveItem(false, previous, -1);
}

void TFrameControlFloatingWidget::TreeExpandActivePartAttributeLinesOnly()
{
    // Does nothing unless automatic expanding is switched on. The order below matters: every row's
    // lines are folded first, and then the active row's are opened again.
    if (!m_pRootItem || !m_bAutoExpand)
        return;
    KvTimelineEachRow(m_pRootItem.get(), [](TKVItem& row) { KvTimelineSetLinesFolded(row, true); });
    if (m_Sel.active)
        KvTimelineSetLinesFolded(*m_Sel.active, false);
    UpdateContent(false, false, false);
}

// Makes a row, or one of its attribute lines when kind is not -1, the active item. With exclusive
// set, other rows are deselected; without it they keep their selection. A null row clears the
// active item. The rebuilds and repaints are skipped where nothing changed and no line was asked
// for.
void TFrameControlFloatingWidget::SetActiveItem(bool exclusive, TKVItem* row, int kind)
{
    if (m_bUpdatingCurrent)
        return;
    bool changed = row != m_Sel.active;
    const bool rowChanged = changed;
    m_Sel.active = row;
    // Line mode belongs to one row, so it ends when the active row changes or the choice is
    // exclusive. A non-exclusive call on the same row keeps the lines already chosen.
    if (m_Sel.attrLineMode && (exclusive || rowChanged)) {
        m_Sel.endAttrLineMode();
        changed = true;
    }
    if (exclusive)
        KvTimelineEachRow(m_pRootItem.get(), [&](TKVItem& r) {
            // The flag must be worked out before the selection is cleared on the next line, or a
            // deselected row would not count as a change and would stay painted as selected.
            changed = changed || (&r != row && r.selected);
            r.selected = r.selected && &r == row;
        });
    const auto kindOf = static_cast<KvAttributeKind>(kind);
    // A line counts just when the row really has that attribute. Otherwise the call falls back to
    // activating the row as a whole.
    const bool onLine = row && kind != -1 && row->AttrsMerged.count(kindOf);
    m_Sel.anchor = row;
    if (row) {
        changed = changed || !row->selected;
        row->selected = true;
    }
    if (!onLine) {
        if (changed) {
            UpdateTreeBuffer(nullptr, false);
            UpdateChartBuffer(nullptr, false);
            RepaintAll();
        }
        TreeEnsureVisible(row, KvAttributeKind::invalid);
        return;
    }
    // Remembered before unfolding, because opening the lines alters the layout and needs
    // UpdateContent, while a change of highlight needs just the buffers and a repaint.
    const bool unfolds = row->attributeLinesFolded;
    if (unfolds)
        KvTimelineSetLinesFolded(*row, false);
    m_Sel.attrLineMode = true;
    m_Sel.treeAttrs = {kindOf};
    m_Sel.activeAttr = m_Sel.anchorAttr = kind;
    if (unfolds) {
        UpdateContent(false, false, false);
    } else {
        UpdateTreeBuffer(nullptr, false);
        UpdateChartBuffer(nullptr, false);
        RepaintAll();
    }
    // Runs last, so that a line which was just unfolded already has its place when it is scrolled
    // to.
    TreeEnsureVisible(row, kindOf);
}

// ---- the attribute edit menu

void TFrameControlFloatingWidget::doEditAttr()
{
    PopupMenu menu(QStringLiteral("EditAttrMenu"), QString(), this);
    menu.setObjectName(QStringLiteral("EditAttrMenu"));
    menu.addAction(QStringLiteral("EditAttrPrio"), QStringLiteral("P"), QString(), QString(), false);
    menu.setPosition(KvGUI::GetCursorPosition());
    menu.exec(KvGUI::GetCursorPosition());
}

// ---- playback buttons

void TFrameControlFloatingWidget::PlayFace::apply()
{
    // State 2 shows the stop icon, and any other state, including the initial 0, shows play.
    if (button)
        button->setIcon(state == 2 ? stop : play);
}

void TFrameControlFloatingWidget::updatePlayButtonType()
{
    IModelFrameControl* model = timeLineModel();
    if (!model)
        return;
    // State 1 is stopped and 2 is playing. Since connectControls starts from 0, the first update
    // with a model always sets the icon, and later ones leave the button alone until the state
    // differs.
    const int wanted = model->isPlay() ? 2 : 1;
    if (m_PlayFace.state == wanted)
        return;
    m_PlayFace.state = wanted;
    m_PlayFace.apply();
}

// The shared path of the transport buttons: without a model the press is ignored, and after the
// action the icon is refreshed from the model's own state. The parameter is a plain function
// pointer, so the lambdas passed in cannot capture anything.
void TFrameControlFloatingWidget::playback(void (*run)(IModelFrameControl&))
{
    IModelFrameControl* model = timeLineModel();
    if (!model)
        return;
    run(*model);
    updatePlayButtonType();
}

void TFrameControlFloatingWidget::on_btn_GotoTopFrame_pressed()
{
    playback([](IModelFrameControl& m) { m.gotoTop(); });
}

void TFrameControlFloatingWidget::on_btn_StepBack_pressed()
{
    playback([](IModelFrameControl& m) { m.step(-1.0f); });
}

void TFrameControlFloatingWidget::on_btn_playstop_pressed()
{
    playback([](IModelFrameControl& m) { m.isPlay() ? m.stop() : m.play(); });
}

void TFrameControlFloatingWidget::on_btn_StepForward_pressed()
{
    playback([](IModelFrameControl& m) { m.step(1.0f); });
}

void TFrameControlFloatingWidget::on_btn_GotoBottomFrame_pressed()
{
    playback([](IModelFrameControl& m) { m.gotoBottom(); });
}

void TFrameControlFloatingWidget::loopTgnClicked()
{
    // Clicked is emitted after a checkable button has toggled, so isChecked is already the state
    // the user wants.
    gModelController.ChangeAnimationLoop(formButton("btn_looptgl")->isChecked());
    KvAnimeController* player = gAnimeController.load();
    // The command's check mark is read back from the player and not from the button, and it is
    // cleared when there is no player.
    KvGUI::SetCommandChecked("AnimeToggleLoop", player && player->isLoop());
}

// ---- zoom

void TFrameControlFloatingWidget::ChartZoomIn() { on_zoonPlus_clicked(); }
void TFrameControlFloatingWidget::ChartZoomOut() { on_zoonMinus_clicked(); }

void TFrameControlFloatingWidget::on_zoonPlus_clicked() { zoomChart(true); }
void TFrameControlFloatingWidget::on_zoonMinus_clicked() { zoomChart(false); }

// The current frame is not scrolled into view.
void TFrameControlFloatingWidget::zoomChart(bool in)
{
    const int width = zoomedWidth(TKVItem::ChartChipWidth, in);
    if (width == TKVItem::ChartChipWidth)
        return;
    // The width is a static shared by every row. It is set and saved to the options first, then
    // the chart resources, the content and the chart size are redone in that order, as they follow
    // the new width.
    TKVItem::ChartChipWidth = width;
    if (KvOption* option = KvOption::getInstance())
        option->frameControlViewSettings.chartChipWidth = width;
    TKVItem::InitChartResource();
    UpdateContent(false, false, false);
    ChartResize();
    m_pChart->update();
}

void TFrameControlFloatingWidget::on_EditAttr_clicked() { doEditAttr(); }

// ---- frame rate, start and end

void TFrameControlFloatingWidget::on_btnFpsSelect_clicked(bool) { UnitTimeDropDownMouseDown(); }

void TFrameControlFloatingWidget::UnitTimeDropDownMouseDown()
{
    KvGUI::ShowPopupMenu(QStringLiteral("FrameControlFPS"), this);
}

void TFrameControlFloatingWidget::valuechanged_UnitTimeEdit(int)
{
    if (m_bUpdating)
        return;
    // The box is read directly and the signal's argument goes unused. The rate is held to 1
    // through 60: 0 becomes 1 and 75 becomes 60.
    const int typed = m_pFpsEdit->value();
    const int fps = std::min(typed < 2 ? 1 : typed, 60);
    if (fps != typed) {
        // Writing the corrected number emits valueChanged again, and the flag makes that nested
        // call return at once. The earlier value is put back, not a plain false, so an outer
        // update keeps its guard.
        const bool guard = std::exchange(m_bUpdating, true);
        m_pFpsEdit->setValue(fps);
        m_bUpdating = guard;
    }
    if (currentAnimation())
        gModelController.ChangeAnimationFps(fps);
}

void TFrameControlFloatingWidget::editingFinished_StartFrameEdit() { StartFrameEditExit(m_pStartFrameEdit); }
void TFrameControlFloatingWidget::editingFinished_EndFrameEdit() { EndFrameEditExit(m_pEndFrameEdit); }

namespace {

// A frame typed past the animation's last one is taken back to it, and the box says why beside
// itself rather than changing the number without a word.
int withinLength(KvIntegerEdit* edit, int typed, int frameCount, const char* which)
{
    // Frames count from 0, so an animation of 30 frames ends at 29, and typing 30 gives 29 with a
    // note. A count of 0 still yields 0, not -1.
    const int last = std::max(0, frameCount - 1);
    if (typed <= last)
        return typed;
    KvEditNote::show(edit, QStringLiteral("The %1 frame is at most %2: the animation is %3 frames long.")
                               .arg(QLatin1String(which))
                               .arg(last)
                               .arg(frameCount));
    return last;
}

} // namespace

// Settles the start box and stores the range so that start never passes end. The limits of 0 to
// 9999 apply even without an animation; with one, its length is the tighter bound.
void TFrameControlFloatingWidget::StartFrameEditExit(KvIntegerEdit* edit)
{
    if (m_bUpdating)
        return;
    const bool guard = std::exchange(m_bUpdating, true);
    int v = std::clamp(edit->value(), 0, 9999);
    edit->setValue(v);
    if (KvAnimation* animation = currentAnimation()) {
        v = withinLength(edit, v, animation->settings.frameCount, "start");
        edit->setValue(v);
        int end = animation->settings.endFrame;
        // A start beyond the end pushes the end along: with a range of 10 to 50, a start of 60
        // gives 60 to 60. The end box is updated under the guard, and both values go to the model
        // in one call.
        if (v > end) {
            m_pEndFrameEdit->setValue(v);
            end = v;
        }
        gModelController.ChangeAnimationStartEndFrame(v, end);
    }
    // The guard is held across the model edit as well, so handlers that test the flag stay quiet
    // until both boxes and the model agree.
    m_bUpdating = guard;
}

void TFrameControlFloatingWidget::EndFrameEditExit(KvIntegerEdit* edit)
{
    if (m_bUpdating)
        return;
    const bool guard = std::exchange(m_bUpdating, true);
    int v = std::clamp(edit->value(), 0, 9999);
    edit->setValue(v);
    if (KvAnimation* animation = currentAnimation()) {
        v = withinLength(edit, v, animation->settings.frameCount, "end");
        edit->setValue(v);
        int start = animation->settings.startFrame;
        // The mirror of the start box: an end before the start pulls the start back, so with 20 to
        // 50 an end of 5 gives 5 to 5.
        if (v < start) {
            m_pStartFrameEdit->setValue(v);
            start = v;
        }
        gModelController.ChangeAnimationStartEndFrame(start, v);
    }
    m_bUpdating = guard;
}

// ---- generic command names

QString TFrameControlFloatingWidget::adjustAlias(const QString& name, const QString&) const
{
    // In manual weight mode the generic names pass through untouched, zoom included, so they do
    // not become time line commands.
    if (manualWeightMode())
        return name;
    if (name == QLatin1String("ZoomIn"))
        return QStringLiteral("FcZoomIn");
    if (name == QLatin1String("ZoomOut"))
        return QStringLiteral("FcZoomOut");
    // The focus area picks what the edit commands act on: with area 2 Copy becomes CopyPart, with
    // area 1 it becomes CopyKeyframe. Any other area leaves the name as it is.
    const char* suffix = m_nFocusArea == 2 ? "Part" : m_nFocusArea == 1 ? "Keyframe" : nullptr;
    if (!suffix)
        return name;
    for (const char* generic : {"Cut", "Copy", "Paste", "Delete"})
        if (name == QLatin1String(generic))
            return name + QLatin1String(suffix);
    return name;
}

// ---- form texts

void TFrameControlFloatingWidget::retranslateUi()
{
    // The Japanese strings below are lookup keys as well as texts: Qt returns the key itself when
    // no translation is found, so altering one also breaks its link to the translations.
    auto text = [](const char* key) { return QCoreApplication::translate("TFrameControlFloatingWidget", key); };
    setWindowTitle(text("Form"));
    const std::pair<const char*, const char*> labels[] = {
        {"Text_PartsCount", "パーツ数"}, {"Text_PartsCount_2", "フレーム"}, {"Text_PartsCount_3", "/"},
        {"Text_PartsCount_4", "開始終了"}, {"Text_PartsCount_5", "/"},      {"Text_PartsCount_6", "FPS"},
    };
    for (const auto& [name, key] : labels)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(text(key));
    // The search covers nested children too, so every push button under this widget loses its
    // text. A button that needs a caption must get it after this call.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setText(QString());
    m_pInfoText->clear();
}

// ---- wiring

void TFrameControlFloatingWidget::connectControls()
{
    // Meant to run once, after the form's controls exist: each connect adds another connection, so
    // a second run would make every press act twice.
    retranslateUi();
    m_PlayFace.button = formButton("btn_playstop");
    m_PlayFace.play = KvResourceIcon(QStringLiteral(":/fmcUI/play"));
    m_PlayFace.stop = KvResourceIcon(QStringLiteral(":/fmcUI/stop"));
    m_PlayFace.state = 0;
    m_PlayFace.apply();
    using W = TFrameControlFloatingWidget;
    const std::pair<const char*, void (W::*)()> pressed[] = {
        {"btn_GotoTopFrame", &W::on_btn_GotoTopFrame_pressed},
        {"btn_StepBack", &W::on_btn_StepBack_pressed},
        {"btn_playstop", &W::on_btn_playstop_pressed},
        {"btn_StepForward", &W::on_btn_StepForward_pressed},
        {"btn_GotoBottomFrame", &W::on_btn_GotoBottomFrame_pressed},
    };
    // These act as soon as the mouse goes down, while the buttons wired to clicked below wait for
    // the release.
    for (const auto& [name, slot] : pressed)
        connect(formButton(name), &QPushButton::pressed, this, slot);
    connect(formButton("btn_looptgl"), &QPushButton::clicked, this, &W::loopTgnClicked);
    connect(formButton("btn_zoomin"), &QPushButton::clicked, this, &W::on_zoonPlus_clicked);
    connect(formButton("btn_zoomout"), &QPushButton::clicked, this, &W::on_zoonMinus_clicked);
    connect(formButton("btn_EditAttr"), &QPushButton::clicked, this, &W::on_EditAttr_clicked);
    connect(formButton("btnFpsSelect"), &QPushButton::clicked, this, &W::on_btnFpsSelect_clicked);
    // valueChanged also fires when code sets the box, which is why its handler tests m_bUpdating.
    // editingFinished, used for the start and end boxes, waits until the user presses Enter or
    // leaves the box, so half-typed numbers are not applied.
    connect(m_pFpsEdit, &QSpinBox::valueChanged, this, &W::valuechanged_UnitTimeEdit);
    connect(m_pStartFrameEdit, &QSpinBox::editingFinished, this, &W::editingFinished_StartFrameEdit);
    connect(m_pFrameEdit, &QSpinBox::valueChanged, this, &W::valuechanged_nowEditingTime);
    connect(m_pTotalFramesEdit, &QSpinBox::editingFinished, this, &W::editingFinished_TotalFramesEditExit);
    // Single shot means one timeout per start, so the handler does not repeat until the timer is
    // started again.
    m_TotalFramesTimer.setSingleShot(true);
    connect(&m_TotalFramesTimer, &QTimer::timeout, this, &W::TotalFramesEditExitOnTimer);
    connect(m_pSyncPaintTimer, &QTimer::timeout, this, &W::onSyncPaintTimer);
    connect(m_pEndFrameEdit, &QSpinBox::editingFinished, this, &W::editingFinished_EndFrameEdit);
    // The part buttons run their commands with no target.
    const std::pair<const char*, const char*> commands[] = {
        {"addNullButton", "AddPart"},          {"addShapeButton", "AddShapePart"},
        {"addTextButton", "AddTextPart"},      {"addNinesButton", "AddNinesPart"},
        {"addEffectButton", "AddEmitterPart"}, {"addJointButton", "AddJointPart"},
        {"addBoneButton", "AddBonePart"},      {"addSoundButton", "AddAudioPart"},
        {"setupButton", "LoToggleSetupMode"},  {"toAnime", "JumpToSourceAnime"},
        {"backAnime", "ReturnTopParentAnime"},
    };
    for (const auto& [name, command] : commands)
        connect(formButton(name), &QPushButton::pressed, this,
                [command = command] { KvGUI::DoCommand(command); });
}
