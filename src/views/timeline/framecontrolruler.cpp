// The time ruler above the chart: frame numbers and ticks, the animation's play range and
// labels, the play area being dragged and the current frame; presses move the current frame,
// Shift-drags set the play range and drags in the label band move labels. Also the panel's
// current frame against the player's and the frame and frame-count edits.

#include "views/timeline/framecontrolfloating.h"

#include "views/timeline/fmxcanvas.h"
#include "views/timeline/modelframecontrolholder.h"

#include "gui/commands/gui.h"
#include "gui/widgets/integeredit.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/controllers/modelframecontrol.h"
#include "model/anim/animation.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// The animation the player holds, which need not be the project's current one. Presses and moves
// on the ruler take their frame count from it.
KvAnimation* playedAnimation()
{
    KvAnimeController* player = gAnimeController.load();
    return player ? player->anime() : nullptr;
}

void stopPlayer()
{
    if (KvAnimeController* player = gAnimeController.load())
        player->stop();
}

bool playing()
{
    ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder();
    return holder && holder->model && holder->model->isPlay();
}

// True without a project or while the manualWeight option is on; a missing option object counts as
// off.
bool ignoresInput()
{
    KvOption* option = KvOption::getInstance();
    return !gController.getProject() || (option && option->layoutViewSettings.manualWeight);
}

bool sequenceAnimation()
{
    KvAnimation* animation = currentAnimation();
    return animation && animation->isSequence();
}

} // namespace

// Adds the chart's horizontal scroll to x and divides by the column width: scrolled by three whole
// columns, an x in the first visible column gives frame 3. The inner max keeps the upper bound at
// 0 for an empty animation, because std::clamp needs its bounds in order.
int TFrameControlFloatingWidget::rulerFrame(float x, int frameCount) const
{
    const int frame = (chartHPos() + static_cast<int>(x)) / TKVItem::ChartChipWidth;
    return std::clamp(frame, 0, std::max(frameCount - 1, 0));
}

// ---- painting

void TFrameControlFloatingWidget::ChartSliderPaint(QPainter& p, const QRectF& dirtyF)
{
    // Rounded outward, so a partly covered pixel still counts in the intersection tests below.
    const QRect dirty = dirtyF.toAlignedRect();
    const int w = TKVItem::ChartChipWidth;
    const int h = m_pChartSlider->height();
    const int shift = chartHPos();
    auto colour = [&](int slot) { return KvQColor(m_Colors[static_cast<size_t>(slot)]); };
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont font = p.font();
    font.setPointSize(m_nRulerTextSize);

    for (int i = 0; i < m_nFrameCount; ++i) {
        const int left = i * w - shift;
        if (i % 10 == 0) {
            // The 101-pixel box is centred on the column, so numbers may reach over neighbouring
            // columns: with w = 10 it starts 45 pixels left of its own column.
            const QRect box(left + (w - 100) / 2, 0, 101, h);
            if (box.intersects(dirty)) {
                p.setFont(font);
                p.setPen(colour(ChartSliderText));
                p.drawText(box, Qt::AlignCenter, QString::number(i));
            }
        }
        // Ticks stand on the bottom edge, 14 pixels tall at frames 0, 5, 10 and so on, and 9 in
        // between.
        const int tall = i % 5 == 0 ? 14 : 9;
        const QRect tick(left + w / 2, h - tall, 2, tall);
        if (tick.intersects(dirty))
            p.fillRect(tick, colour(ChartSliderLine));
    }

    if (m_pAnimation) {
        const KvAnimationSettings& s = m_pAnimation->settings;
        if (s.startFrame >= 1) {
            // A startFrame of 3 shades columns 0 to 2; the start frame itself stays clear.
            const QRect before(-shift, 0, s.startFrame * w, h);
            if (before.intersects(dirty))
                p.fillRect(before, colour(ChartSliderStartEnd));
        }
        if (s.endFrame < m_nFrameCount - 1) {
            // With 20 frames and an endFrame of 14 this begins at column 15 and is 20 - 14 - 1 = 5
            // columns wide.
            const QRect after((s.endFrame + 1) * w - shift, 0, (m_nFrameCount - s.endFrame - 1) * w, h);
            if (after.intersects(dirty))
                p.fillRect(after, colour(ChartSliderStartEnd));
        }
        const std::list<KvLabel*>& labels = m_pAnimation->labels;
        // The selected label is a plain pointer, so it is looked up by address in the animation's
        // list before it is read below. One that is no longer listed is forgotten.
        if (std::find(labels.begin(), labels.end(), m_pSelectedLabel) == labels.end())
            m_pSelectedLabel = nullptr;
        const KvLabel* before = nullptr;
        int raise = 0;
        for (const KvLabel* label : labels) {
            // A label on the same frame as the one before it in the list is drawn one text size
            // higher: three in a row get raises of 0, 1 and 2 times m_nRulerTextSize. Another
            // frame starts again at 0, so stacking relies on labels of equal time being
            // neighbours.
            raise = before && before->time == label->time ? raise + m_nRulerTextSize : 0;
            before = label;
            // Labels that share the selected label's frame are highlighted along with it.
            const bool current = m_pSelectedLabel &&
                                 (label == m_pSelectedLabel || label->time == m_pSelectedLabel->time);
            const QColor marker = colour(current ? ChartSliderLabelCurrent : ChartSliderLabel);
            const int t = label->time * w + w / 2 - shift;
            // A triangle pointing down at the middle of the column, with its tip six pixels below
            // its base and the whole moved up by the raise.
            const QPoint corners[] = {{t, h - 2 - raise}, {t + 4, h - 8 - raise}, {t - 4, h - 8 - raise}};
            const QRect text(t, h - 32 - raise, 101, 19);
            if (QRect(t - 4, h - 8 - raise, 9, 7).intersects(dirty)) {
                p.setPen(marker);
                p.setBrush(marker);
                p.drawPolygon(corners, 3);
            }
            if (text.intersects(dirty)) {
                p.setFont(font);
                p.setPen(current ? marker : colour(ChartSliderText));
                p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(label->name));
            }
        }
    }

    if (playAreaShown()) {
        // Both ends belong to the area, so a start and end of 5 still cover one column.
        const QRect area(m_playStart * w - shift, 0, (m_playEnd - m_playStart + 1) * w, h);
        if (area.intersects(dirty))
            p.fillRect(area, colour(ChartSliderOverlay));
    }

    const bool keys = !m_Sel.partCells.empty() || !m_Sel.attrCells.empty();
    // Drawn after the shading, the labels and the play area, so that the current frame lies on top
    // of them.
    const QRect thumb(m_nCurrentFrame * w - shift, 1, w + 2, h - 2);
    if (thumb.intersects(dirty)) {
        const QPen previous = p.pen();
        p.setPen(QPen(colour(keys ? ChartSliderThumbBorderSelectionAvailable : ChartSliderThumbBorder), 2));
        p.setBrush(colour(keys ? ChartSliderThumbSelectionAvailable : ChartSliderThumb));
        p.drawRect(thumb);
        p.setPen(previous);
    }
    const QRect bottom(0, h - 1, m_pChartSlider->width(), 1);
    if (bottom.intersects(dirty))
        p.fillRect(bottom, colour(ChartSliderBottomLine));
}

// ---- pointer

void TFrameControlFloatingWidget::ChartSliderMouseDown(Qt::MouseButton button, int modifiers, float x, float y)
{
    // Cleared ahead of the early returns, so that even a press that is turned away leaves no
    // play-area drag running from before.
    m_bPlayAreaDragging = false;
    if (ignoresInput())
        return;
    KvAnimation* current = currentAnimation();
    if (button == Qt::RightButton) {
        if (sequenceAnimation())
            return;
        // The commands are enabled by the selected label and the controller's current time, not by
        // the frame under the pointer. Delete and rename need a label the current animation still
        // holds; adding needs a time without one.
        const bool own = current && m_pSelectedLabel &&
                         gModelController.IsExistLabel(current, m_pSelectedLabel);
        KvGUI::SetCommandEnabled("DeleteLabel", own);
        KvGUI::SetCommandEnabled("RenameLabel", own);
        KvGUI::SetCommandEnabled("AddLabel", !gModelController.IsExistLabel(current, gController.getTime_()));
        KvGUI::ShowPopupMenu(QStringLiteral("FrameControlChartSliderContextMenu"), this);
        return;
    }
    KvAnimation* played = playedAnimation();
    if (!played)
        return;
    const int f = rulerFrame(x, played->settings.frameCount);
    // Only a play area begun by this press skips the frame: a drag re-runs the press with the
    // ruler drag already on and must carry the frame along.
    bool playAreaBegun = false;
    if (button == Qt::LeftButton && (modifiers & Qt::ShiftModifier)) {
        m_bPlayAreaDragging = true;
        // With an area already shown, a Shift press moves one end: 5 to 10 becomes 5 to 12 for a
        // press on 12, 3 to 10 for one on 3, and 5 to 7 for one on 7.
        if (playAreaShown()) {
            if (m_playStart < f)
                m_playEnd = f;
            else
                m_playStart = f;
            EndChartTimeSync(true, -1);
        } else {
            m_playStart = m_playEnd = f;
            m_bRulerDragging = true;
            m_bMouseDown = true;
            playAreaBegun = true;
            stopPlayer();
        }
        m_pChartSlider->update();
    }
    if (button != Qt::LeftButton || playAreaBegun)
        return;
    const int band = KvOption::getInstance() && KvOption::getInstance()->ToolBarSmallIcon ? 15 : 21;
    // Only the part of the ruler below the band height picks up labels; higher up, a press on a
    // labelled column moves the current frame as usual. Of several labels on one frame the first
    // in the list is taken.
    if (y > band && m_pAnimation)
        for (KvLabel* label : m_pAnimation->labels)
            if (label->time == f) {
                m_bRulerDragging = false;
                m_bLabelDragging = true;
                // Equal values mean "not moved" to ChartSliderMouseUp, which then leaves the model
                // alone.
                m_nLabelDragFrom = m_nLabelDragTo = f;
                m_pDraggedLabel = m_pSelectedLabel = label;
                EndChartTimeSync(true, -1);
                m_bMouseDown = true;
                return;
            }
    // The frame was clamped to the played animation's count, so it is tested again against the
    // panel's own. Playback stops even when the frame stays the same, but the time is set only on
    // a change, as drags come through here on their moves too.
    if (f < m_nFrameCount) {
        stopPlayer();
        if (f != m_nCurrentFrame) {
            gController.SetCurrentTime(f);
            changeTime(f);
        }
    }
    m_bRulerDragging = true;
    m_bLabelDragging = false;
    m_bMouseDown = true;
}

void TFrameControlFloatingWidget::ChartSliderMouseMove(int modifiers, float x, float y)
{
    KvAnimation* played = playedAnimation();
    if (!played)
        return;
    const int f = rulerFrame(x, played->settings.frameCount);
    // Unless a play area is being dragged, a ruler drag is a series of left presses, so each move
    // gets the press's Shift handling, label test and frame change. Nothing is re-run while the
    // model plays.
    if (m_bRulerDragging && (!playAreaShown() || !m_bPlayAreaDragging)) {
        if (!playing())
            ChartSliderMouseDown(Qt::LeftButton, modifiers, x, y);
        return;
    }
    if (m_bRulerDragging) {
        if (f != m_nCurrentFrame)
            gController.SetCurrentTime(f);
        // Moving before the start shifts the start, anything else the end: from 5 to 10, a move to
        // 3 gives 3 to 10, and going on to 8 gives 3 to 8.
        if (f < m_playStart)
            m_playStart = f;
        else
            m_playEnd = f;
        changeTime(f);
    } else if (m_bLabelDragging) {
        const int to = std::max(f, 0);
        // The time is written straight into the label so that the ruler follows the pointer; the
        // model controller's move waits for the release. Occupied frames are passed over, and the
        // label stays on the last free one.
        if (m_pDraggedLabel && !gModelController.IsExistLabel(m_pAnimation, to)) {
            m_nLabelDragTo = to;
            m_pDraggedLabel->time = to;
        }
    } else {
        return;
    }
    EndChartTimeSync(true, -1);
}

void TFrameControlFloatingWidget::ChartSliderMouseUp(Qt::MouseButton button, int, float, float)
{
    KvOption* option = KvOption::getInstance();
    if ((option && option->layoutViewSettings.manualWeight) ||
        (button == Qt::RightButton && sequenceAnimation()))
        return;
    m_bMouseDown = false;
    if (m_bRulerDragging) {
        if (m_bPlayAreaDragging) {
            // An end before the start switches the playback range off and resets the area to -1;
            // otherwise the shown area becomes the animation's range.
            if (m_playEnd < m_playStart) {
                m_playStart = m_playEnd = -1;
                gModelController.ChangeAnimationPlaybackRange(false, 0, 0);
            } else if (playAreaShown()) {
                EndChartTimeSync(true, -1);
                gModelController.ChangeAnimationPlaybackRange(true, m_playStart, m_playEnd);
            }
        }
        m_bPlayAreaDragging = false;
        m_bRulerDragging = false;
        m_pChartSlider->update();
    } else if (m_bLabelDragging) {
        if (m_nLabelDragTo != m_nLabelDragFrom && m_pDraggedLabel) {
            // The drag has already changed the label, so its old time is put back before the move
            // is made through the controller. Dragged from 4 to 9, it is set to 4 and then moved
            // from 4 to 9.
            m_pDraggedLabel->time = m_nLabelDragFrom;
            gModelController.moveLabel(currentAnimation(), m_nLabelDragFrom, m_nLabelDragTo);
        }
        m_bLabelDragging = false;
        m_pChartSlider->update();
    }
}

// ---- the current frame against the player's

void TFrameControlFloatingWidget::EndChartTimeSync(bool apply, int frame)
{
    m_pSyncPaintTimer->stop();
    m_nSyncTime = 0;
    if (apply) {
        // A frame of -1 means the one already current. Others are kept in range: 120 becomes 99
        // with 100 frames.
        const int f = std::clamp(frame == -1 ? m_nCurrentFrame : frame, 0, std::max(m_nFrameCount - 1, 0));
        m_nCurrentFrame = f;
        // FrameTimeEditExit returns at once while m_bUpdating is set, so writing to the edit
        // starts no further time change. The earlier value is put back instead of false, so that a
        // nested call does not lift an outer guard.
        const bool guard = std::exchange(m_bUpdating, true);
        m_pFrameEdit->setValue(f);
        m_bUpdating = guard;
        m_pFrameEdit->update();
        m_pChartSlider->update();
        m_pChart->update();
        if (KvAnimeController* player = gAnimeController.load())
            player->setFrame(f);
    }
    updatePlayButtonType();
}

void TFrameControlFloatingWidget::SetChartCurrentTime(int frame, bool ensureVisible, bool syncPlayer)
{
    // Unlike EndChartTimeSync, this does nothing when the clamped frame is already current.
    // Without syncPlayer the edit keeps its number and the player its frame.
    const int f = std::clamp(frame, 0, std::max(m_nFrameCount - 1, 0));
    if (f == m_nCurrentFrame)
        return;
    m_nCurrentFrame = f;
    if (syncPlayer) {
        const bool guard = std::exchange(m_bUpdating, true);
        m_pFrameEdit->setValue(f);
        m_bUpdating = guard;
        m_pFrameEdit->update();
    }
    if (ensureVisible)
        ChartEnsureVisible(f);
    m_pChartSlider->update();
    m_pChart->update();
    if (syncPlayer)
        if (KvAnimeController* player = gAnimeController.load())
            player->setFrame(f);
}

// ---- the frame and frame-count edits

void TFrameControlFloatingWidget::valuechanged_nowEditingTime(int) { FrameTimeEditExit(m_pFrameEdit); }

void TFrameControlFloatingWidget::FrameTimeEditExit(KvIntegerEdit* edit)
{
    if (m_bUpdating)
        return;
    const int typed = edit->value();
    const int f = std::clamp(typed, 0, std::max(m_nFrameCount - 1, 0));
    // A number out of range is written back clamped, under the guard so that the correction does
    // not come in here again: with 50 frames, 80 turns into 49.
    if (f != typed) {
        const bool guard = std::exchange(m_bUpdating, true);
        edit->setValue(f);
        m_bUpdating = guard;
    }
    KvAnimation* animation = currentAnimation();
    if (!animation || f == m_nCurrentFrame)
        return;
    const bool guard = std::exchange(m_bUpdating, true);
    if (currentAnimation() == animation) {
        gController.SetCurrentTime(f);
        changeTime(f);
    }
    m_bUpdating = guard;
}

void TFrameControlFloatingWidget::editingFinished_TotalFramesEditExit()
{
    TotalFramesEditExit(m_pTotalFramesEdit->value());
}

void TFrameControlFloatingWidget::TotalFramesEditExit(int value)
{
    if (m_bUpdating)
        return;
    KvAnimation* animation = currentAnimation();
    if (!animation || value == animation->settings.frameCount)
        return;
    // Only notes the count and its animation; TotalFramesEditExitOnTimer makes the change. A
    // further value before the timeout replaces the noted one and restarts the timer, so a quick
    // series ends in one change.
    m_pPendingCountAnimation = animation;
    m_nPendingCount = value;
    m_TotalFramesTimer.start(10);
}

void TFrameControlFloatingWidget::TotalFramesEditExitOnTimer()
{
    // Taken and cleared together, so a further timeout finds nothing to do. The count is dropped
    // if another animation has become current, since it was entered for the earlier one.
    KvAnimation* animation = std::exchange(m_pPendingCountAnimation, nullptr);
    if (!animation || animation != currentAnimation())
        return;
    const bool guard = std::exchange(m_bUpdating, true);
    // A refused change puts the animation's actual count back into the edit, and the guard keeps
    // that from being taken for a new entry.
    if (!gModelController.ChangeAnimationFrameCount(m_nPendingCount, static_cast<KvFrameScalingType>(-1)))
        m_pTotalFramesEdit->setValue(animation->settings.frameCount);
    m_bUpdating = guard;
}
