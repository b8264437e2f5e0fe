/*
 * Scales the requested keys by dragging an edge of their bounding box. m_requested keeps what
 * callers asked for, and updateRect() derives m_targets from it for the keys in visible lists.
 * Hovering picks the edge, pressing freezes the box and the point, and each move recomputes the
 * scaled places while getProcKeyframe() serves adjusted copies for display. The release takes the
 * scaled places as committed ones, writes them through undo actions and rebuilds the targets, so
 * the events must arrive in that order.
 */
#include "views/timeline/curveeditorboxscale.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/attrkeylistundo.h"
#include "edit/undo/partanimeundo.h"
#include "edit/undo/undoupdater.h"
#include "gui/commands/gui.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/project/project.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using Modifier = CurveEditerGadget::AttrKeyModifier;

// The preview is a duplicate that this target owns, so a drag can alter it while the model's key
// stays as it was. A null key gives a null preview.
Modifier::Target::Target(KvAttrKeyList* l, const KvKeyframe* k)
    : list(l), key(k), preview(k ? k->duplicate() : nullptr)
{
}

Modifier::Target::~Target() { delete preview; }

Modifier::AttrKeyModifier() = default;

Modifier::~AttrKeyModifier() { hide(); }

void Modifier::show()
{
    m_shown = true;
    updateRect();
}

void Modifier::addTargets(const KeySelection& keys)
{
    // Appends, so a caller wanting a fresh set calls clearTarget() first. While hidden, the
    // request merely grows until show() builds the targets.
    m_requested.insert(m_requested.end(), keys.begin(), keys.end());
    if (m_shown)
        updateRect();
}

void Modifier::clearTarget()
{
    m_requested.clear();
    m_targets.clear();
    if (m_shown)
        updateRect();
}

void Modifier::draw(QPainter* painter, float opacity, const QBrush* fill, const QBrush* border) const
{
    if (!m_shown || !(m_rect.w > 0) || !(m_rect.h > 0) || !m_owner || !painter)
        return;
    const KvBoxPixels px = KvBoxPixelFrame(m_owner->viewport(), m_rect);
    const int l = KvCurvePixel(px.left), r = KvCurvePixel(px.right);
    const int b = KvCurvePixel(px.bottom), t = KvCurvePixel(px.top);
    // From corner to corner: the right and bottom edges lie just beyond the fill.
    const int x = std::min(l, r), y = std::min(b, t), w = std::abs(r - l), h = std::abs(b - t);
    painter->setOpacity(opacity);
    if (fill)
        painter->fillRect(QRect(x, y, w, h), *fill);
    if (!border)
        return;
    painter->fillRect(QRect(x, y, 1, h), *border);
    // With l = 10 and r = 30, w is 20: the fill covers columns 10 to 29 and this band is column
    // 30.
    painter->fillRect(QRect(x + w, y, 1, h), *border);
    painter->fillRect(QRect(x, y, w, 1), *border);
    painter->fillRect(QRect(x, y + h, w, 1), *border);
}

void Modifier::updateRect()
{
    // All three places restart from the keys as they are now, which drops unfinished scaling.
    // Without an owner no list counts as visible, so the targets stay empty and the loop below
    // never reaches m_owner.
    m_targets.clear();
    const std::vector<KvAttrKeyList*> visible = m_owner ? m_owner->visibleKeyLists() : std::vector<KvAttrKeyList*>{};
    // A key in a hidden list is skipped but stays requested, so it can rejoin the box at a later
    // rebuild.
    for (const auto& [list, key] : m_requested)
        if (key && std::find(visible.begin(), visible.end(), list) != visible.end())
            m_targets.push_back(std::make_unique<Target>(list, key));
    for (auto& t : m_targets) {
        t->startFrame = t->scaledFrame = t->committedFrame = t->key->time;
        t->startValue = t->scaledValue = t->committedValue = m_owner->GetKeyValue(t->list, t->key);
    }
    refreshRectFromProc();
}

void Modifier::refreshRectFromProc()
{
    if (m_targets.empty()) {
        m_rect = {};
        return;
    }
    // The bounds use the scaled places, so the box follows the drag, and min and max keep its size
    // from turning negative. Frames 10, 20 and 40 give x 10 and width 30; a single key gives size
    // 0, which onMouseDown() refuses.
    double x0 = m_targets.front()->scaledFrame, x1 = x0;
    double y0 = m_targets.front()->scaledValue, y1 = y0;
    for (const auto& t : m_targets) {
        x0 = std::min<double>(x0, t->scaledFrame);
        x1 = std::max<double>(x1, t->scaledFrame);
        y0 = std::min<double>(y0, t->scaledValue);
        y1 = std::max<double>(y1, t->scaledValue);
    }
    m_rect = {x0, y0, x1 - x0, y1 - y0};
}

bool Modifier::onMouseOver(float x, float y)
{
    if (!m_shown)
        return false;
    // The edge picked before the press stays in force; testing again could switch edges in
    // mid-drag.
    if (m_dragging)
        return onMouseDrag(x, y);
    m_hoverEdge = KvBoxEdgeAt(m_owner->viewport(), m_rect, x, y);
    if (m_hoverEdge == KvBoxNoEdge)
        return false;
    const bool sideways = m_hoverEdge == KvBoxLeft || m_hoverEdge == KvBoxRight;
    m_owner->mySetCursor(sideways ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    return true;
}

bool Modifier::onMouseDown(float x, float y)
{
    // The point is not tested against the box here: the edge comes from the last onMouseOver().
    if (!m_shown || m_rect.w <= 0 || m_rect.h <= 0 || m_dragging || m_hoverEdge == KvBoxNoEdge)
        return false;
    m_dragging = true;
    m_pressPoint = QPointF(x, y);
    // applyScale() changes m_rect on each move, so the scale is measured against this frozen copy.
    m_rectAtPress = m_rect;
    return true;
}

bool Modifier::onMouseDrag(float x, float y)
{
    if (!m_dragging || m_hoverEdge == KvBoxNoEdge)
        return false;
    applyScale(KvBoxScaleForDrag(m_hoverEdge, m_owner->viewport(), m_rectAtPress, x - m_pressPoint.x(),
                                 y - m_pressPoint.y()));
    return true;
}

void Modifier::applyScale(const KvBoxScale& scale)
{
    // Each move scales from the start place, so rounding does not build up from one move to the
    // next. The axis not dragged keeps its start place.
    for (auto& t : m_targets) {
        if (scale.time)
            t->scaledFrame = KvBoxScaledFrame(t->startFrame, scale.pivot, scale.factor);
        else
            t->scaledValue = KvBoxScaledValue(t->startValue, scale.pivot, scale.factor);
    }
    refreshRectFromProc();
}

bool Modifier::onMouseUp(float, float)
{
    if (!m_dragging)
        return false;
    if (m_hoverEdge != KvBoxNoEdge) {
        for (auto& t : m_targets) {
            t->committedFrame = t->scaledFrame;
            t->committedValue = t->scaledValue;
        }
        if (m_hoverEdge == KvBoxBottom || m_hoverEdge == KvBoxTop)
            commitValue();
        else
            commitTime();
    }
    // Rebuilt only after the commit, which reads the targets and, for frames, renews m_requested.
    updateRect();
    m_dragging = false;
    return true;
}

const KvKeyframe* Modifier::getProcKeyframe(KvAttrKeyList* list, const KvKeyframe* key, bool* found) const
{
    if (found)
        *found = false;
    if (!key)
        return nullptr;
    if (!m_dragging || m_hoverEdge == KvBoxNoEdge)
        return key;
    for (const auto& t : m_targets) {
        if (t->list != list || t->key != key || !t->preview)
            continue;
        if (found)
            *found = true;
        // The preview is brought up to date at each request and stays owned by its target, so the
        // returned pointer ends with the next rebuild.
        t->preview->time = t->scaledFrame;
        // Float values are scaled as unit values and converted back. Integers lose their fraction
        // toward zero: 2.9 shows as 2 and -2.9 as -2.
        if (auto* f = dynamic_cast<KvTAttrValue<float>*>(t->preview->value))
            f->value = m_owner ? m_owner->FromUnitValue(t->list, t->scaledValue) : t->scaledValue;
        else if (auto* i = dynamic_cast<KvTAttrValue<int32_t>*>(t->preview->value))
            i->value = static_cast<int32_t>(std::trunc(t->scaledValue));
        return t->preview;
    }
    return key;
}

namespace {

KvAnimePack* editedPack()
{
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    return animation ? animation->pack() : nullptr;
}

}  // namespace

void Modifier::commitTime()
{
    KvAnimePack* pack = editedPack();
    if (!pack)
        return;
    std::vector<KvBoxMove> moves;
    // One move per target, none skipped, because order and merged index both moves and m_targets.
    for (const auto& t : m_targets)
        moves.push_back({t->list, t->startFrame, t->committedFrame});
    std::vector<size_t> order, merged;
    if (!KvBoxMoveOrder(moves, &order, &merged))
        return;
    {
        KvUndoGroupScope group;
        for (size_t i : merged)
            gModelController.performAction_(pack,
                                            KvAttrKeyListUndo::createRemoveKeyUndo(m_targets[i]->list, moves[i].from));
        for (size_t i : order) {
            // The action takes a distance, not a goal: a move from 12 to 20 passes frame 12 and 8.
            const std::vector<int> frames{moves[i].from};
            gModelController.performAction_(
                pack, KvAttrKeyListUndo::createMoveKeyUndo(m_targets[i]->list, &frames,
                                                           moves[i].to - moves[i].from));
        }
        // The refresh after the group picks the keys it names: every key the box still holds,
        // the ones that stayed put included, so the box is rebuilt around all of them.
        for (const auto& t : m_targets)
            if (KvPartAnime* anime = t->list->partAnime(); anime && t->list->equalKey(t->committedFrame))
                KvUndoUpdater::requestAddKeySelection(anime->part(), t->list->attrKind(), t->committedFrame, false);
    }
    // The requested keys follow their keys to the new frames.
    m_requested.clear();
    // Targets that end on the same frame find the same key, and the search keeps it from being
    // requested twice.
    for (const auto& t : m_targets)
        if (const KvKeyframe* moved = t->list->equalKey(t->committedFrame))
            if (std::find(m_requested.begin(), m_requested.end(), KeyRef{t->list, moved}) == m_requested.end())
                m_requested.emplace_back(t->list, moved);
}

void Modifier::commitValue()
{
    KvAnimePack* pack = editedPack();
    if (!pack)
        return;
    KvUndoGroupScope group;
    for (const auto& t : m_targets) {
        // A target is skipped when its key is no longer the one the list holds at the start frame.
        KvAttrValue* value = t->list->equalKey(t->startFrame) == t->key ? t->key->value : nullptr;
        if (!value || !t->list->partAnime())
            continue;
        std::unique_ptr<KvKeyframe> copy(t->key->duplicate());
        // The same conversion as in getProcKeyframe(), so the value written is the one shown
        // during the drag.
        if (auto* f = dynamic_cast<KvTAttrValue<float>*>(copy->value))
            f->value = m_owner->FromUnitValue(t->list, t->committedValue);
        else if (auto* i = dynamic_cast<KvTAttrValue<int32_t>*>(copy->value))
            i->value = static_cast<int32_t>(std::trunc(t->committedValue));
        else
            continue;
        gModelController.performAction_(
            pack, KvPartAnimeUndo::createChangeAttrValueUndo(t->list->partAnime(), t->list->attrKind(), value,
                                                             copy->value));
    }
}
