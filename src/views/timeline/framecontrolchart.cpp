// The chart's pointer, wheel and key input: a press makes its frame and part current and
// selects key cells (Control toggles, Shift extends from the last press), a drag from an
// empty or any cell while box selection is allowed selects a box, a drag from a key moves the
// selected keys, and a double click adds keys, toggles hiding or edits the value.

#include "views/timeline/framecontrolfloating.h"

#include "views/timeline/attrvalueeditor.h"

#include "gui/commands/gui.h"
#include "gui/widgets/popupdialog.h"

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/viewcontroller.h"
#include "foundation/log/log.h"
#include "model/mime/mimetype.h"
#include "model/message/localizedstrings.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int kRowHeight = 20;
constexpr int kLineHeight = 16;
// A move of exactly 4 pixels on either axis still counts as a click; the fifth starts a drag.
constexpr int kDragThreshold = 4;

KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

const KvFrameControlViewSettings* viewSettings()
{
    KvOption* option = KvOption::getInstance();
    return option ? &option->frameControlViewSettings : nullptr;
}

bool ignoresInput(Qt::MouseButton button)
{
    KvOption* option = KvOption::getInstance();
    if (!gController.getProject() || (option && option->layoutViewSettings.manualWeight))
        return true;
    KvAnimation* animation = currentAnimation();
    return (button == Qt::LeftButton || button == Qt::RightButton) && animation && animation->isSequence();
}

void stopPlayer()
{
    if (KvAnimeController* player = gAnimeController.load())
        player->stop();
}

// Rounds towards minus infinity, where plain int division rounds towards zero: -5 over 20 gives
// -1, not 0. Positions left of or above the content would otherwise fall into its first cell.
int floorDiv(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

// The cells a stretch from a to b covers in steps of size.
int spanned(int a, int b, int size)
{
    int n = std::abs(floorDiv(b, size) - floorDiv(a, size)) + 1;
    if (b < a && b % size != 0)
        ++n;
    return n;
}

bool hasKeyAt(const TKVItem& row, int kind, int frame)
{
    if (!row.Attrs)
        return false;
    // A kind of -1 stands for the whole part: a key of any kind at the frame counts. Null lists
    // are skipped.
    for (const auto& [k, list] : *row.Attrs)
        if ((kind == -1 || static_cast<int>(k) == kind) && list && list->equalKey(frame))
            return true;
    return false;
}

// The dial applies each value as its own edit of the selected keys.
class AttributeSliderEventHandler : public KvCompositeDial::EventHandler {
public:
    AttributeSliderEventHandler(KvAttributeKind kind, bool decimal) : m_kind(kind), m_decimal(decimal) {}
    void onValueChanged(QWidget*, double value) override
    {
        KvChangeAttributeParams params;
        params.attrTarget = ListedAttrs;
        params.attrs = {m_kind};
        params.partTarget = AutoParts;
        params.timeTarget = SelectedTimes;
        params.valuePredicate = &KvAttrValuePredicate_set;
        // The flag decides which member of value is filled, so it has to match the kind's value
        // type. Whole numbers are rounded, halves away from zero: 2.5 becomes 3.
        if (m_decimal)
            params.value.f = static_cast<float>(value);
        else
            params.value.i = static_cast<int32_t>(std::lround(value));
        gModelController.ChangeAttributeEx(params, true);
    }

private:
    KvAttributeKind m_kind;
    bool m_decimal;
};

} // namespace

// ---- press

void TFrameControlFloatingWidget::ChartMouseDown(Qt::MouseButton button, int modifiers, float x, float y,
                                                 bool doubleClick)
{
    if (ignoresInput(button))
        return;
    m_LastButton = button;
    m_nLastModifiers = modifiers;
    m_LastPos = QPointF(x, y);
    const QPoint at(static_cast<int>(x), static_cast<int>(y));
    if (startsPan(button)) {
        m_bChartPanning = true;
        beginPan(m_pChart, m_pChartHSB, at);
        return;
    }
    m_bBoxAllowed = m_bPressOnKey = m_bBoxSelecting = false;
    TKVItemFromPointResult hit;
    const bool onRow = ItemFromChartPoint(at, hit, false) && hit.item;
    m_LastChartPress = hit;
    const bool control = modifiers & Qt::ControlModifier;
    const int w = TKVItem::ChartChipWidth;
    bool hasKey = false, wasSelected = false;
    if (onRow) {
        TKVItem* row = hit.item;
        KvPart* part = row->Part;
        const int k = hit.attribute;
        const int f = hit.frame;
        m_bPressOnKey = hasKeyAt(*row, k, f);
        if (doubleClick) {
            // Without a press, the moves and the release that follow a double click leave the
            // selection alone.
            m_bChartPressed = false;
            if (part && part->locked) {
                showEditAttributeValue(part, k);
                return;
            }
            if (control)
                return;
            {
                // The new key or the hide toggle forms one undo group. The group closes before the
                // value editor opens, so edits made there are not part of it.
                KvUndoGroupScope group;
                // Empty cells get a key first; a key on the part's own line (k is -1) or a HIDE
                // key toggles hiding. Only attribute cells go on to the value editor, which
                // returns at once for HIDE.
                if (!m_bPressOnKey) {
                    gModelController.AddKeyframe(f, static_cast<KvAttributeKind>(k), part);
                    if (k == -1)
                        return;
                } else if (k == -1 || k == static_cast<int>(KvAttributeKind::HIDE)) {
                    gModelController.ToggleHideAttr(part, f);
                    if (k == -1)
                        return;
                }
            }
            showEditAttributeValue(part, k);
            return;
        }
        m_nPressTime = -1;
        // A locked part takes no press: time, selection and current part stay, and m_nPressTime
        // stays at -1.
        if (part && part->locked)
            return;
        m_bMouseDown = true;
        stopPlayer();
        gController.SetCurrentTime(f);
        changeTime(f);
        m_bChartPressed = true;
        m_Sel.boxPartCells.clear();
        m_Sel.boxAttrCells.clear();
        m_nPressTime = f;
        // Saves the previous press position before this press overwrites it further down. A Shift
        // click selects from there, so this has to stay ahead of both setX and setY.
        m_AnchorContentPos = m_PressContentPos;
        m_PressPos = at;
        int top = 0;
        for (TKVItem* r : m_VisibleRows) {
            if (r == row)
                break;
            top += r->CalcTreeTotalHeight();
        }
        // Snapped to the left edge of the frame's cell, in content coordinates: frame 7 with cells
        // 10 wide gives 70. Cell counts from here then don't depend on where in the cell the press
        // fell.
        m_PressContentPos.setX(f * w);
        if (k != -1) {
            // Attribute cells store a kind and a frame but no row, so they make sense for one
            // owner row only; a press on another row has to drop them.
            if (m_Sel.chartAttrMode && m_Sel.owner != row)
                m_Sel.attrCells.clear();
            m_Sel.partCells.clear();
            m_Sel.chartAttrMode = true;
            m_Sel.owner = row;
            int line = 0;
            for (const auto& entry : row->AttrsMerged) {
                if (static_cast<int>(entry.first) == k)
                    break;
                ++line;
            }
            m_PressContentPos.setY(top + kRowHeight + line * kLineHeight + 1);
            hasKey = m_bPressOnKey;
            const auto cell = std::make_pair(static_cast<KvAttributeKind>(k), f);
            if (control) {
                if (!m_Sel.attrCells.erase(cell))
                    m_Sel.attrCells.insert(cell);
            } else if (!m_Sel.attrCells.count(cell)) {
                m_Sel.attrCells.clear();
            } else {
                // The press is on a cell already selected. The selection stays whole, so a drag
                // can move all of it, and wasSelected later keeps a box from starting here without
                // Shift.
                wasSelected = true;
            }
        } else {
            m_Sel.owner = nullptr;
            m_Sel.attrCells.clear();
            m_Sel.chartAttrMode = false;
            m_PressContentPos.setY(top + 1);
            hasKey = m_bPressOnKey;
            const auto cell = std::make_pair(row, f);
            if (control) {
                if (!m_Sel.partCells.erase(cell))
                    m_Sel.partCells.insert(cell);
            } else if (!m_Sel.partCells.count(cell)) {
                m_Sel.partCells.clear();
            } else {
                wasSelected = true;
            }
        }
        SetActiveItem(true, row, k);
        m_pChartSlider->update();
        {
            // Restores the value it found instead of false, so a guard set further out survives
            // this block.
            const bool guard = std::exchange(m_bUpdatingCurrent, true);
            m_bAutoExpand = false;
            KvProject* project = gController.getProject();
            if (project && part && project->currentPart() != part) {
                gController.SetCurrentPart(part, -1, false);
                gController.ChangeCurrentCellReferencedFromPart(part);
            }
            if (project && static_cast<int>(project->currentAttribute()) != k)
                gController.SetCurrentAttribute(static_cast<KvAttributeKind>(k), false, m_Sel.chartAttrMode, false);
            m_bAutoExpand = true;
            m_bUpdatingCurrent = guard;
        }
        // Box selection isn't allowed yet and the pointer is still on m_PressPos, so this starts
        // neither a box nor a key drag.
        ChartMouseMove(modifiers, x, y);
        if (onChartSelectionChange)
            onChartSelectionChange(m_Sel.partCells, m_Sel.attrCells);
        UpdateSelectionStatus();
    } else {
        if (doubleClick) {
            m_bChartPressed = false;
            return;
        }
        m_nPressTime = -1;
        // Away from the rows a press still sets the time: scrolled by 100, x 35 and cells 10 wide
        // give frame 13. Past the last frame the time is left alone.
        const int f = (chartHPos() + static_cast<int>(x)) / w;
        if (f < m_nFrameCount) {
            stopPlayer();
            gController.SetCurrentTime(f);
            changeTime(f);
        }
        m_bChartPressed = false;
    }
    if (button != Qt::RightButton) {
        m_bBoxSelecting = false;
        const KvFrameControlViewSettings* s = viewSettings();
        const bool shift = modifiers & Qt::ShiftModifier;
        // With the setting on, only Shift allows a box. Otherwise a press on a cell that has no
        // key and wasn't selected allows one too, and a press on a key is left for dragging.
        m_bBoxAllowed = (s && s->requiresShiftKeyForDragSelection) ? shift : shift || (!hasKey && !wasSelected);
        m_pChart->update();
    } else {
        KvProject* project = gController.getProject();
        const bool v4 = project && project->settings().strictVer4;
        KvGUI::ShowPopupMenu(v4 ? QStringLiteral("FrameControlChartContextMenuV4")
                                : QStringLiteral("FrameControlChartContextMenu"),
                             this);
        m_bChartPressed = m_bMouseDown = false;
    }
}

// ---- move

void TFrameControlFloatingWidget::ChartMouseMove(int modifiers, float x, float y)
{
    m_nLastModifiers = modifiers;
    m_LastPos = QPointF(x, y);
    if (m_bChartPanning) {
        panTo(m_pChart, m_pChartHSB, x, y);
        return;
    }
    if (m_bRulerDragging) {
        ChartSliderMouseMove(modifiers, x, y);
        return;
    }
    if (!m_bChartPressed)
        return;
    const int w = TKVItem::ChartChipWidth;
    if (m_pChartHSB->isEnabled()) {
        if (x < 0)
            m_pChartHSB->setValue(m_pChartHSB->value() - w / 2);
        else if (x > m_pChart->width())
            m_pChartHSB->setValue(m_pChartHSB->value() + w / 2);
    }
    if (m_pTreeVSB->isEnabled()) {
        if (y < 0)
            m_pTreeVSB->setValue(m_pTreeVSB->value() - kRowHeight / 2);
        else if (y > m_pChart->height())
            m_pTreeVSB->setValue(m_pTreeVSB->value() + kRowHeight / 2);
    }
    const QPoint content(static_cast<int>(x) + chartHPos(), static_cast<int>(y) + treeVPos());
    if (!m_bBoxSelecting) {
        // Whether the pointer has reached another cell of the grid, counted in frames across and
        // in rows of 20 pixels down, also on attribute lines.
        const bool left = spanned(m_PressContentPos.x(), content.x(), w) > 1 ||
                          spanned(m_PressContentPos.y(), content.y(), kRowHeight) >= 2;
        // From a key there are three outcomes: a box if one is allowed and the pointer left the
        // cell, nothing within the threshold, otherwise a drag of the keys. The box set off here
        // is filled by the next move.
        if (m_bPressOnKey) {
            if (m_bBoxAllowed && left) {
                m_bBoxSelecting = true;
            } else if (std::abs(static_cast<int>(x) - m_PressPos.x()) <= kDragThreshold &&
                       std::abs(static_cast<int>(y) - m_PressPos.y()) <= kDragThreshold) {
                return;
            } else if (!m_bBoxAllowed) {
                const QImage& chip = TKVItem::ChartItemChips[2];
                // An empty chip would give a null pixmap, on which no painter can begin; 1 by 1
                // avoids that.
                QPixmap pixmap(chip.size().isEmpty() ? QSize(1, 1) : chip.size());
                pixmap.fill(Qt::transparent);
                {
                    QPainter p(&pixmap);
                    p.setOpacity(0.5);
                    p.drawImage(0, 0, chip);
                }
                // Has to be cleared before exec, which runs its own event loop until the drop:
                // moves or a release arriving meanwhile or afterwards then leave the selection
                // alone.
                m_bChartPressed = false;
                m_nDropFrame = -1;
                m_bKeyDragging = true;
                ++m_nKeyDrags;
                auto* drag = new QDrag(this);
                auto* mime = new QMimeData;
                mime->setData(KvMimeType::Time, QByteArray());
                drag->setMimeData(mime);
                drag->setObjectName(QStringLiteral("Key"));
                drag->setPixmap(pixmap);
                drag->setHotSpot(QPoint(0, pixmap.height() / 2));
                drag->exec(Qt::CopyAction | Qt::MoveAction);
                m_bKeyDragging = m_bMouseDown = false;
            }
            return;
        }
        if (m_bBoxAllowed && left)
            m_bBoxSelecting = true;
        return;
    }
    const QPoint from = m_PressContentPos;
    const int left = std::min(from.x(), content.x());
    const int top = std::min(from.y(), content.y());
    const int columns = spanned(from.x(), content.x(), w);
    const int step = m_Sel.chartAttrMode ? kLineHeight : kRowHeight;
    const int rows = spanned(from.y(), content.y(), step);
    if (m_Sel.chartAttrMode)
        m_Sel.boxAttrCells.clear();
    else
        m_Sel.boxPartCells.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // One probe per cell, each at the same offset within its cell as the top left corner.
            // A press at x 30 and a pointer at 85 with cells 10 wide probe 30, 40 and so on to 80,
            // which are frames 3 to 8.
            const QPoint point(left + c * w, top + r * step);
            if (point.x() < 0 || point.y() < 0 || point.x() / w >= m_nFrameCount)
                continue;
            TKVItemFromPointResult cell;
            // The point is in content coordinates here, while the press passes one relative to the
            // chart; the last argument differs to match.
            if (!ItemFromChartPoint(point, cell, true) || !cell.item)
                continue;
            if (m_Sel.chartAttrMode) {
                // A box in attribute mode is held to the row it began on, and the part's own line
                // (-1) is left out.
                if (cell.item == m_Sel.owner && cell.attribute != -1)
                    m_Sel.boxAttrCells.emplace(static_cast<KvAttributeKind>(cell.attribute), cell.frame);
            } else {
                m_Sel.boxPartCells.emplace(cell.item, cell.frame);
            }
        }
    m_bShowPendingSelection = true;
    m_pChart->update();
}

// ---- release

void TFrameControlFloatingWidget::ChartMouseUp(Qt::MouseButton button, int modifiers, float x, float y)
{
    if (ignoresInput(button))
        return;
    if (m_bChartPanning) {
        m_bChartPanning = false;
        m_pChart->unsetCursor();
    }
    m_bMouseDown = false;
    // Presses that were refused, double clicked or turned into a key drag end here with the
    // selection unchanged.
    if (!m_bChartPressed)
        return;
    if (m_Sel.chartAttrMode)
        m_Sel.attrCells.insert(m_Sel.boxAttrCells.begin(), m_Sel.boxAttrCells.end());
    else
        m_Sel.partCells.insert(m_Sel.boxPartCells.begin(), m_Sel.boxPartCells.end());
    m_Sel.boxAttrCells.clear();
    m_Sel.boxPartCells.clear();
    m_bShowPendingSelection = false;
    m_bChartPressed = m_bBoxSelecting = m_bBoxAllowed = false;
    // Shift with hardly any movement is a click, and it replaces the selection with the cells
    // between the earlier press and this one: the box fill of ChartMouseMove is run once more from
    // the saved anchor.
    if ((modifiers & Qt::ShiftModifier) && std::abs(static_cast<int>(x) - m_PressPos.x()) <= kDragThreshold &&
        std::abs(static_cast<int>(y) - m_PressPos.y()) <= kDragThreshold) {
        const QPoint content(static_cast<int>(x) + chartHPos(), static_cast<int>(y) + treeVPos());
        // The anchor becomes the press position again, so the next press saves it anew and several
        // Shift clicks in a row extend from the same cell.
        m_PressContentPos = m_AnchorContentPos;
        // Both flags are needed for ChartMouseMove to get past its early returns to the box fill;
        // m_bRulerDragging is lifted below for the same reason.
        m_bChartPressed = m_bBoxSelecting = true;
        if (m_Sel.chartAttrMode)
            m_Sel.attrCells.clear();
        else
            m_Sel.partCells.clear();
        const bool ruler = std::exchange(m_bRulerDragging, false);
        ChartMouseMove(modifiers, static_cast<float>(content.x() - chartHPos()),
                       static_cast<float>(content.y() - treeVPos()));
        m_bRulerDragging = ruler;
        if (m_Sel.chartAttrMode)
            m_Sel.attrCells.swap(m_Sel.boxAttrCells);
        else
            m_Sel.partCells.swap(m_Sel.boxPartCells);
        m_Sel.boxAttrCells.clear();
        m_Sel.boxPartCells.clear();
        m_bShowPendingSelection = false;
        m_bChartPressed = m_bBoxSelecting = false;
    }
    if (onChartSelectionChange)
        onChartSelectionChange(m_Sel.partCells, m_Sel.attrCells);
    UpdateSelectionStatus();
    gViewController.OnUpdateChartSelection();
    m_pChart->update();
    m_pChartSlider->update();
}

// ---- wheel and keys

void TFrameControlFloatingWidget::ChartMouseWheel(int modifiers, int delta, bool& handled)
{
    if (delta == 0)
        return;
    // Set even when neither bar can scroll, so the event still counts as used.
    handled = true;
    const int rows = 3 * kRowHeight;
    const int columns = 3 * TKVItem::ChartChipWidth;
    // Only the sign of delta counts: each event moves three rows, 60 pixels, or three frames.
    const int sign = delta > 0 ? -1 : 1;
    QScrollBar* first = (modifiers & Qt::ShiftModifier) ? m_pChartHSB : m_pTreeVSB;
    QScrollBar* second = first == m_pChartHSB ? m_pTreeVSB : m_pChartHSB;
    QScrollBar* bar = first->isEnabled() ? first : second->isEnabled() ? second : nullptr;
    if (bar)
        bar->setValue(bar->value() + sign * (bar == m_pTreeVSB ? rows : columns));
}

void TFrameControlFloatingWidget::ChartKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        if (KvAnimeController* player = gAnimeController.load()) {
            player->step(key == Qt::Key_Left ? -1.0f : 1.0f);
            changeTime(gController.getTime_());
        }
    } else {
        TreeKeyDown(event);
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const KvFrameControlViewSettings* s = viewSettings();
    if ((mods & (Qt::ControlModifier | Qt::ShiftModifier)) || !s || !s->clearSelectionWhenCursorOut)
        return;
    const int now = gController.getTime_();
    if (!m_Sel.attrCells.empty()) {
        // The selection stays as long as the cursor lands on one of its cells: the active kind or
        // row at the current frame.
        if (m_Sel.attrCells.count({static_cast<KvAttributeKind>(m_Sel.activeAttr), now}))
            return;
    } else if (!m_Sel.partCells.empty() && m_Sel.partCells.count({m_Sel.active, now})) {
        return;
    }
    ClearChartSelection();
    // The info line counted the cells just dropped.
    UpdateSelectionStatus();
    m_pChartSlider->update();
}

// ---- value edit

void TFrameControlFloatingWidget::showEditAttributeValue(KvPart* part, int kindNumber)
{
    KvLog(DBG, "showEditAttributeValu begin");
    if (kindNumber == -1 || !part)
        return;
    const auto kind = static_cast<KvAttributeKind>(kindNumber);
    const KvAttributeTraits* traits = KvAttributeConst::get(kind);
    KvAnimation* animation = currentAnimation();
    // Room for the merged list, which may be built in here, so it has to live as long as list and
    // key are read.
    KvVolatileAttrKeyList scratch(kind, nullptr);
    KvAttrKeyList* list =
        animation ? gController.makeSetupMergedKeyList(&scratch, part, kind, animation->getMySetupAnimation(), animation)
                  : nullptr;
    const KvKeyframe* key = list ? list->equalKey(m_nCurrentFrame) : nullptr;
    // With a list, a value can be edited only where the frame has a key. Without one the edit goes
    // on from the default value. HIDE is handled by the double click itself.
    if (kind == KvAttributeKind::HIDE || (list && !key))
        return;
    const auto type = static_cast<int>(traits->valueType);
    auto number = [&]() -> double {
        if (!key || !key->value)
            return traits->defaultValue;
        if (traits->valueType == KvValueType::boolean)
            return static_cast<const KvTAttrValue<bool>*>(key->value)->value ? 1 : 0;
        if (traits->valueType == KvValueType::integer)
            return static_cast<const KvTAttrValue<int32_t>*>(key->value)->value;
        return static_cast<const KvTAttrValue<float>*>(key->value)->value;
    };
    if (type == 0) {
        KvChangeAttributeParams params;
        params.attrTarget = ListedAttrs;
        params.attrs = {kind};
        params.partTarget = AutoParts;
        params.timeTarget = SelectedTimes;
        params.valuePredicate = &KvAttrValuePredicate_set;
        // Type 0 has no dialog: the value flips, so a 1 is written as false and a 0 as true.
        params.value.b = number() == 0;
        gModelController.ChangeAttributeEx(params, true);
    } else if (type == 1 || type == 2) {
        const double value = number();
        if (type == 2 && std::isnan(value))
            return;
        PopupDialDialog dial(this);
        dial.setObjectName(QStringLiteral("PopupDialDialog"));
        // Lives on the stack, which works because exec below returns only once the dialog has
        // closed.
        AttributeSliderEventHandler handler(kind, type == 2);
        dial.setValueType(type == 2 ? KvCompositeDial::Decimal : KvCompositeDial::Integer);
        dial.setMin(traits->minValue);
        dial.setMax(traits->maxValue);
        dial.setStep(traits->step);
        if (type == 2) {
            KvProject* project = gController.getProject();
            // At most 3 decimals, whatever the project asks for; also 3 without a project.
            dial.setDecimals(std::min(project ? project->attrbuteDecimalDigits(kind) : 3, 3));
        }
        dial.setCaption(QString::fromStdString(KvToLocalizedString(kind)));
        dial.setValue(value);
        // Set after setValue, so filling in the current value isn't taken as an edit.
        dial.setEventHandler(&handler);
        dial.setPosition(KvGUI::GetCursorPosition());
        dial.exec();
    } else if (type == 3) {
        KvGUI::DoCommand("OpenCellReferenceSelector");
    } else if (type >= 4 && type <= 14) {
        KvGetAttrValueEditor().openValueEditor(kind);
    }
    KvLog(DBG, "showEditAttributeValu end");
}
