// The curve editor's top row: the interpolation boxes of the keys left and right of the current
// frame, the start-end sync box and the value box, kept in line with the current list and
// frame, and the edits they make; and the graph's keys (Home, End, Page Up and Page Down).

#include "views/timeline/curveeditergadget.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/interp/interpolation.h"
#include "foundation/qtsupport/stringresource.h"
#include "gui/widgets/busyindicator.h"
#include "gui/widgets/integeredit.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/message/localizedstrings.h"
#include "model/project/project.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>

namespace {

// For these kinds UpdateControl shows 0 in a disabled value box even when a key stands on the
// current frame, and does not ask GetKeyValue.
bool noValueBox(KvAttributeKind kind)
{
    return kind == KvAttributeKind::PCOL || kind == KvAttributeKind::VCOL || kind == KvAttributeKind::SHDR ||
           kind == KvAttributeKind::VERT || kind == KvAttributeKind::DEFM;
}

// The box position of the type in the project's allowed list, -1 when it is not there.
int typeIndex(const KvProject* project, KvInterpolationType type)
{
    if (!project)
        return -1;
    const auto& types = project->settings().availableInterpolationTypeSet;
    // The position counts along the set's own iteration order, and typeAt walks the same order
    // back. The interpolation boxes therefore have to list the types in that order, or a choice
    // would be stored as another type.
    const auto it = types.find(type);
    return it == types.end() ? -1 : static_cast<int>(std::distance(types.begin(), it));
}

// The reverse of typeIndex. An index of -1 (no entry chosen) or one past the end gives invalid,
// which changeInterpolation skips. With three allowed types, index 2 gives the last one and index
// 3 gives invalid.
KvInterpolationType typeAt(const KvProject* project, int index)
{
    if (!project || index < 0)
        return KvInterpolationType::invalid;
    const auto& types = project->settings().availableInterpolationTypeSet;
    if (index >= static_cast<int>(types.size()))
        return KvInterpolationType::invalid;
    return *std::next(types.begin(), index);
}

QString caption() { return qtliblayer::qtlStringResource::getTextsString("CurveEditorCaption"); }

}  // namespace

// Copies the state of the current list and frame into the controls. The setters below can fire the
// controls' own handlers, so m_bControlsLive is off meanwhile and those handlers write nothing to
// the keys. m_bInUpdateControl stops the call that changeInterpolation makes at its end from
// starting a second pass inside this one.
void CurveEditerGadget::UpdateControl()
{
    if (m_bInUpdateControl)
        return;
    const bool inUpdate = std::exchange(m_bInUpdateControl, true);
    const bool live = std::exchange(m_bControlsLive, false);
    KvProject* project = gController.getProject();
    // A list that is being deleted counts as no list, so none of its keys are read.
    if (m_pKeyList && !m_pKeyList->isDeleting()) {
        setWindowTitle(caption() + QStringLiteral(" - ") +
                       QString::fromStdString(KvToLocalizedString(static_cast<KvAttributeKind>(m_currentKind))));
        KvAnimation* animation = project ? project->currentAnimation() : nullptr;
        m_frameCount = animation ? animation->settings.frameCount : 0;
        m_currentFrame = gController.getTime_();
        const KvKeyframe* here = ConvDispKey(m_pKeyList, m_pKeyList->equalKey(m_currentFrame));
        const KvKeyframe* left = ConvDispKey(m_pKeyList, m_pKeyList->leftKey(m_currentFrame));
        const KvKeyframe* right = ConvDispKey(m_pKeyList, m_pKeyList->rightKey(m_currentFrame));
        updateLastKeyFrame();
        // The left box shows the type of the key before the current frame. With keys at 0, 10 and
        // 20 it shows key 0 on frame 10 and key 10 on frame 15.
        m_popupBox1->setCurrentIndex(left ? typeIndex(project, left->ipType) : 0);
        m_popupBox1->setEnabled(left != nullptr);
        // The right box prefers the key on the frame itself and falls back to the next one: key 10
        // on frame 10, key 20 on frame 15. changeInterpolation picks its keys the same way, so an
        // edit reaches the key whose type is shown.
        const KvKeyframe* next = here ? here : right;
        m_popupBox2->setCurrentIndex(next ? typeIndex(project, next->ipType) : 0);
        m_popupBox2->setEnabled(next != nullptr);
        if (here) {
            // Sync links the handles on both sides of a key, so it is offered only with a
            // neighbour on each side, equal types in both boxes and a type that has curve
            // parameters. The tick still shows the key's stored flag while the box is disabled.
            const bool sync = m_popupBox1->currentIndex() == m_popupBox2->currentIndex() &&
                              KvNeedsCurveParams(here->ipType) && right;
            m_checkBox1->setChecked(here->curve.syncStartEnd);
            m_checkBox1->setEnabled(sync && left);
            if (noValueBox(m_pKeyList->attrKind())) {
                m_numberBox1->setEnabled(false);
                m_numberBox1->setValue(0);
            } else {
                m_numberBox1->setEnabled(true);
                m_numberBox1->setValue(GetKeyValue(m_pKeyList, here));
            }
        } else {
            m_checkBox1->setChecked(false);
            m_checkBox1->setEnabled(false);
            m_numberBox1->setEnabled(false);
            // Between keys the box is read-only and shows what the list yields at the frame, in
            // shown units. Integer kinds are cut toward zero, so 2.9 shows as 2 and -2.9 as -2.
            // The dummy list and kinds that are not numeric show 0.
            const bool dummy = m_pKeyList == m_pDummyKeyList.get();
            const KvAttributeTraits* traits = traitsOf(m_currentKind);
            double shown = 0;
            if (!dummy && traits && traits->valueType == KvValueType::decimal) {
                float v = 0;
                m_pKeyList->value(m_currentFrame, &v);
                shown = ToUnitValue(m_pKeyList, v);
            } else if (!dummy && traits && traits->valueType == KvValueType::integer) {
                float v = 0;
                m_pKeyList->value(m_currentFrame, &v);
                shown = std::trunc(ToUnitValue(m_pKeyList, v));
            }
            m_numberBox1->setValue(shown);
        }
        if (!left)
            m_checkBox1->setEnabled(false);
        setCurrentKind(m_currentKind, false);
    } else {
        setWindowTitle(caption());
        for (KvComboBox* box : {m_popupBox1, m_popupBox2}) {
            box->setCurrentIndex(0);
            box->setEnabled(false);
        }
        m_checkBox1->setEnabled(false);
        m_numberBox1->setEnabled(false);
        m_numberBox1->setValue(0);
    }
    // The saved value is put back instead of plain true, so a caller that had switched the
    // controls off finds them still off.
    m_bControlsLive = live;
    m_image->update();
    m_bInUpdateControl = inUpdate;
}

// Gives the chosen type to one key for each selected key, or for the current frame when nothing is
// selected. The guard keeps box changes caused by the edit itself from starting another edit.
void CurveEditerGadget::changeInterpolation(bool leftBox)
{
    if (m_bInHandler)
        return;
    const bool inHandler = std::exchange(m_bInHandler, true);
    // Two different types cannot stay in sync, so the tick goes first. With live controls this
    // also runs on_CheckBox1_stateChanged, which clears the flag on the key at the current frame.
    if (m_checkBox1->isChecked() && m_popupBox1->currentIndex() != m_popupBox2->currentIndex())
        m_checkBox1->setChecked(false);
    KvProject* project = gController.getProject();
    if (m_bControlsLive && project) {
        const KvInterpolationType type = typeAt(project, (leftBox ? m_popupBox1 : m_popupBox2)->currentIndex());
        // Lists and frames are noted before the first edit, and the loop looks each key up again,
        // so no key pointer has to outlive a change to its list.
        std::vector<std::pair<KvAttrKeyList*, int>> places;
        for (const auto& [list, key] : m_keySelection)
            if (list && key)
                places.push_back({list, key->time});
        if (places.empty() && m_pKeyList)
            places.push_back({m_pKeyList, m_currentFrame});
        gModelController.BeginUndoGroup();
        for (const auto& [list, frame] : places) {
            // The left box acts on the key before each place. With keys at 0, 10 and 20 and the
            // last two selected, it changes keys 0 and 10, while the right box changes 10 and 20.
            const KvKeyframe* key = leftBox ? list->leftKey(frame) : list->equalKey(frame);
            if (!key && !leftBox)
                key = list->rightKey(frame);
            if (!key || type == KvInterpolationType::invalid || key->ipType == type)
                continue;
            std::unique_ptr<KvKeyframe> copy(key->duplicate());
            copy->ipType = type;
            // The handles set for the old type are not carried over.
            copy->SetDefaultCurveParameter();
            myChangeKeyframe(list, *copy);
        }
        gModelController.EndUndoGroup();
    }
    m_bInHandler = inHandler;
    // Also runs when nothing was changed, so a box left on a type that no key took returns to the
    // real one.
    UpdateControl();
}

void CurveEditerGadget::on_PopupBox1_currentIndexChanged(int) { changeInterpolation(true); }

void CurveEditerGadget::on_PopupBox2_currentIndexChanged(int) { changeInterpolation(false); }

void CurveEditerGadget::on_CheckBox1_stateChanged(int)
{
    // Only a key exactly on the current frame takes the flag; between keys nothing is written.
    if (m_bControlsLive && gController.getProject() && m_pKeyList)
        if (const KvKeyframe* key = ConvDispKey(m_pKeyList, m_pKeyList->equalKey(m_currentFrame))) {
            const bool sync = m_checkBox1->isChecked();
            if (key->curve.syncStartEnd != sync) {
                std::unique_ptr<KvKeyframe> copy(key->duplicate());
                copy->curve.syncStartEnd = sync;
                myChangeKeyframe(m_pKeyList, *copy);
            }
        }
    m_image->update();
}

void CurveEditerGadget::on_NumberBox1_valueChanged(double typed)
{
    KvProject* project = gController.getProject();
    // Values set by UpdateControl are not written back: only typing (with the focus) counts.
    if (m_bInHandler || !project || !m_numberBox1->hasFocus() || !m_pKeyList)
        return;
    const KvKeyframe* key = ConvDispKey(m_pKeyList, m_pKeyList->equalKey(m_currentFrame));
    if (!key)
        return;
    // Set before setValue below, which can raise this signal again with the cut number; the nested
    // call then returns at once.
    const bool inHandler = std::exchange(m_bInHandler, true);
    auto value = static_cast<float>(typed);
    const KvAttributeKind kind = m_pKeyList->attrKind();
    if (project->settings().restrictXYAsInteger && (kind == KvAttributeKind::POSX || kind == KvAttributeKind::POSY)) {
        value = std::trunc(value);
        m_numberBox1->setValue(value);
        const int decimals = m_numberBox1->decimals();
        m_numberBox1->setDecimals(0);
        m_numberBox1->setDecimals(decimals);
    }
    // Typing the value the key already shows makes no edit and so no undo step.
    if (value != GetKeyValue(m_pKeyList, key)) {
        m_image->update();
        myChangeAttribute(value);
    }
    m_bInHandler = inHandler;
}

// ---- the graph's keys

void CurveEditerGadget::keyPressEvent(QKeyEvent* e)
{
    // A key, handle or curve drag works on copies until the release, so dropping them is enough
    // and no key has to be restored.
    if (e->key() == Qt::Key_Escape && m_bPressState) {
        CancelDrag();
        UpdateControl();
        e->accept();
        return;
    }
    if ((m_scrollBox->hasFocus() || m_image->hasFocus()) && handleGraphKey(e))
        return;
    KvDockWidgetItemWidget::keyPressEvent(e);
}

bool CurveEditerGadget::handleGraphKey(QKeyEvent* e)
{
    if (m_scrollBox->width() > m_scrollBox->contentsRect().width()) {
        const double h = m_scrollBox->height() - m_frameLabelHeight;
        // Scrolls so that the value lies halfway down the visible height. With m_zeroY 300,
        // m_scaleY 2, a height of 200 and the value 50 this is 300 - 100 - 100 = 100. Results
        // below 0 become 0, the top of the image.
        const auto centre = [&](float value) {
            m_zeroY = (static_cast<double>(m_viewMaxMargin) + m_padding) * m_scaleY;
            SetVerticalScroll(static_cast<float>(std::max(0.0, m_zeroY - value * m_scaleY - static_cast<int>(h) / 2)));
        };
        QScrollBar* bar = m_scrollBox->verticalScrollBar();
        // Two fifths of the visible height, but at least 100 pixels: a height of 500 gives 200, a
        // height of 200 would give 80 and takes 100.
        const int step = std::max(100, static_cast<int>(std::floor(0.4 * h)));
        switch (e->key()) {
        case Qt::Key_Home:
            // Without a list there is nothing to centre, yet the key counts as handled and does
            // not reach the scroll area's own paging.
            if (m_pKeyList)
                centre(m_viewMax);
            e->accept();
            return true;
        case Qt::Key_End:
            if (m_pKeyList)
                centre(m_viewMin);
            e->accept();
            return true;
        // Page Down goes toward the top of the image, Page Up away from it.
        case Qt::Key_PageUp:
            SetVerticalScroll(static_cast<float>(bar->value() + step));
            e->accept();
            return true;
        case Qt::Key_PageDown:
            SetVerticalScroll(static_cast<float>(bar->value() - step));
            e->accept();
            return true;
        default:
            break;
        }
    }
    return false;
}
