// The curve editor's graph input: hit tests, the press, move and release handlers, the key,
// handle, rubber-band and hand-scroll drags, and the wheel.

#include "views/timeline/curveeditergadget.h"

#include "views/timeline/curveeditorboxscale.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/interp/interpolation.h"
#include "gui/commands/gui.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/option.h"
#include "model/options/windowsettings.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A missing list, a negative kind and a kind without traits all give invalid, so callers can
// switch on the result without testing the list first.
KvValueType valueTypeOf(const KvAttrKeyList* list)
{
    if (!list || static_cast<int>(list->attrKind()) < 0)
        return KvValueType::invalid;
    const KvAttributeTraits* traits = KvAttributeConst::get(list->attrKind());
    return traits ? traits->valueType : KvValueType::invalid;
}

bool isNumeric(const KvAttrKeyList* list)
{
    const KvValueType t = valueTypeOf(list);
    return t == KvValueType::integer || t == KvValueType::decimal;
}

bool hasCurveHandles(const KvKeyframe* key)
{
    return key && key->ipType != KvInterpolationType::none && KvNeedsCurveParams(key->ipType);
}

// Whether the key is still one of the list's: a key removed since it was picked is never read.
bool holdsKey(const KvAttrKeyList* list, const KvKeyframe* key)
{
    if (!list || !key)
        return false;
    // Only the pointers are compared, which is why a key that is already gone can be asked about.
    // The list itself must still exist.
    const auto& keys = list->keyframeDic();
    return std::any_of(keys.begin(), keys.end(), [key](const auto& entry) { return entry.second == key; });
}

}  // namespace

// The graph's events reach the panel through one filter on the image and the scroll area.
class CurveEditerGadget::GraphEventFilter : public QObject {
public:
    // The panel is the QObject parent, so it deletes the filter and the owner pointer stays valid
    // for the filter's lifetime.
    explicit GraphEventFilter(CurveEditerGadget* owner) : QObject(owner), m_owner(owner) {}

    // Returning true keeps an event from the watched widget. The image's mouse, wheel, paint, menu
    // and key events end here, while most of the scroll area's events are looked at and passed on.
    // Mouse positions are mapped to the scroll area first, because the panel's handlers expect
    // them there and contentPoint maps them back.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        QWidget* image = m_owner->m_image;
        QScrollArea* box = m_owner->m_scrollBox;
        // A focus loss in the middle of a press ends it as a release would.
        if (e->type() == QEvent::FocusOut && m_pressed) {
            // Cleared before the call, so a second focus loss brought on by the release handling
            // does not end the press twice. The release is reported at the press position, as a
            // focus event carries none.
            m_pressed = false;
            m_owner->onMouseUpScrollBox(static_cast<float>(m_pressPos.x()), static_cast<float>(m_pressPos.y()),
                                        m_pressButton, Qt::NoModifier, false);
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            // Runs for the image and the scroll area alike, before the event itself is handled.
            m_owner->m_bFitWhenShown = false;
            break;
        case QEvent::Resize:
            if (watched == box)
                m_owner->fitShownGraph();
            break;
        default:
            break;
        }
        if (watched == image) {
            switch (e->type()) {
            case QEvent::Paint:
                // The graph is drawn inside the image's paint event, and true keeps the widget
                // from painting itself over it.
                m_owner->onPaintImage();
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                auto* me = static_cast<QMouseEvent*>(e);
                // A press while isEnter() is false is swallowed and leaves m_pressed unset, so a
                // later focus loss has nothing to end.
                if (!m_owner->isEnter())
                    return true;
                m_pressed = true;
                m_pressPos = image->mapTo(box, me->position());
                m_pressButton = me->button();
                // A double click can arrive as its own event type or as a press carrying the flag;
                // both count.
                const bool dbl = e->type() == QEvent::MouseButtonDblClick ||
                                 (me->flags() & Qt::MouseEventCreatedDoubleClick);
                m_owner->onMouseDownScrollBox(static_cast<float>(m_pressPos.x()), static_cast<float>(m_pressPos.y()),
                                              me->button(), me->modifiers(), dbl);
                return true;
            }
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(e);
                // Reset first, so a focus loss during the release handling does not release again.
                m_pressed = false;
                const QPointF p = image->mapTo(box, me->position());
                m_owner->onMouseUpScrollBox(static_cast<float>(p.x()), static_cast<float>(p.y()), me->button(),
                                            me->modifiers(), false);
                return true;
            }
            case QEvent::MouseMove: {
                auto* me = static_cast<QMouseEvent*>(e);
                const QPointF p = image->mapTo(box, me->position());
                m_owner->onMouseMoveScrollBox(static_cast<float>(p.x()), static_cast<float>(p.y()), me->button(),
                                              me->modifiers(), false);
                return true;
            }
            case QEvent::Wheel: {
                auto* we = static_cast<QWheelEvent*>(e);
                bool handled = false;
                m_owner->MouseWheelFunc(we->angleDelta().y(), we->modifiers(), handled);
                // Accepted whatever MouseWheelFunc did, since the scroll area would otherwise
                // scroll by the same step as well.
                e->accept();
                return true;
            }
            case QEvent::ContextMenu: {
                auto* ce = static_cast<QContextMenuEvent*>(e);
                // Screen coordinates, unlike the mouse handlers above.
                m_owner->onContextMenuScrollBox(static_cast<float>(ce->globalPos().x()),
                                                static_cast<float>(ce->globalPos().y()));
                return true;
            }
            case QEvent::KeyPress:
                // The graph's own keys are tried first, then the panel's, which include Escape
                // during a drag. The event ends here either way.
                if (!m_owner->handleGraphKey(static_cast<QKeyEvent*>(e)))
                    m_owner->keyPressEvent(static_cast<QKeyEvent*>(e));
                return true;
            default:
                break;
            }
            return false;
        }
        if (watched == box) {
            switch (e->type()) {
            case QEvent::KeyPress: {
                // The graph's own keys come before the scroll area's paging.
                if (m_owner->handleGraphKey(static_cast<QKeyEvent*>(e)))
                    return true;
                break;
            }
            case QEvent::Enter:
                m_owner->m_bEntered = true;
                break;
            case QEvent::HoverMove: {
                // Hover positions are already relative to the scroll area and need no mapping. If
                // hover and mouse move report the same point, onMouseMoveScrollBox drops the
                // second.
                const QPointF p = static_cast<QHoverEvent*>(e)->position();
                m_owner->onMouseMoveScrollBox(static_cast<float>(p.x()), static_cast<float>(p.y()), Qt::NoButton,
                                              Qt::NoModifier, false);
                break;
            }
            default:
                break;
            }
        }
        return false;
    }

private:
    CurveEditerGadget* m_owner;
    bool m_pressed = false;
    QPointF m_pressPos;
    Qt::MouseButton m_pressButton = Qt::NoButton;
};

// Has to run before the graph gets any input: the press, move and release handlers use m_modifier
// without testing it. Only ConvDispKey copes with its absence.
void CurveEditerGadget::installGraphFilter()
{
    m_graphFilter = new GraphEventFilter(this);
    m_image->installEventFilter(m_graphFilter);
    m_scrollBox->installEventFilter(m_graphFilter);
    // Without tracking, moves arrive only while a button is down, and the hover cursors and
    // m_labelLines would never be updated. The focus policy lets a click give the image the focus,
    // which keyPressEvent asks for.
    m_image->setMouseTracking(true);
    m_image->setFocusPolicy(Qt::StrongFocus);
    installTreeFilter();
    m_modifier = std::make_unique<AttrKeyModifier>();
    m_modifier->setCurveEditerGadget(this);
}

// ---- binding helpers

KvPart* CurveEditerGadget::partOf(const KvAttrKeyList* list) const
{
    return list && list->partAnime() ? list->partAnime()->part() : nullptr;
}

// Collects the scales and margins for the mapping functions. The hit tests build it anew on each
// call, so a changed zoom counts at once. With m_viewMaxMargin 10, m_padding 2 and m_scaleY 5,
// zeroY is 60.
KvCurveViewport CurveEditerGadget::viewport() const
{
    KvCurveViewport view;
    view.scaleX = m_scaleX;
    view.scaleY = m_scaleY;
    view.leftMargin = m_leftMargin;
    view.padding = m_padding;
    view.viewMinMargin = m_viewMinMargin;
    view.viewMaxMargin = m_viewMaxMargin;
    view.frameCount = m_frameCount;
    view.zeroY = (static_cast<double>(m_viewMaxMargin) + m_padding) * m_scaleY;
    return view;
}


// Returns the key to draw or test in place of the model's key, as the modifier decides; until the
// modifier exists this is the key itself. The result is for display, so the selection keeps the
// model's pointer.
const KvKeyframe* CurveEditerGadget::ConvDispKey(KvAttrKeyList* list, const KvKeyframe* key) const
{
    return m_modifier ? m_modifier->getProcKeyframe(list, key, nullptr) : key;
}

// Writes straight into the key without an undo step, so it is used on the drag's copies and not on
// keys in a list. The list decides which type the value is cast to and must be the one the key
// came from. The value comes in shown units.
void CurveEditerGadget::SetKeyValue(KvAttrKeyList* list, KvKeyframe* key, float value) const
{
    if (!key || !key->value)
        return;
    switch (valueTypeOf(list)) {
    case KvValueType::boolean:
        // The number is clamped first, and whatever is then not 0 counts as true.
        static_cast<KvTAttrValue<bool>*>(key->value)->value = std::clamp(value, m_minValue, m_maxValue) != 0;
        break;
    case KvValueType::integer:
        static_cast<KvTAttrValue<int32_t>*>(key->value)->value = KvDraggedInteger(value, m_minValue, m_maxValue);
        break;
    // The clamp comes before the conversion because m_minValue and m_maxValue are in shown units.
    // KvDraggedFloat then gets the whole float range as its limits, so only its cut to two
    // decimals has an effect.
    case KvValueType::decimal:
        // Limits in shown units; the key keeps stored units.
        static_cast<KvTAttrValue<float>*>(key->value)->value = KvDraggedFloat(
            FromUnitValue(list, std::clamp(value, m_minValue, m_maxValue)), std::numeric_limits<float>::lowest(),
            std::numeric_limits<float>::max());
        break;
    default:
        break;
    }
}

void CurveEditerGadget::ClearSelection()
{
    m_keySelection.clear();
    // The box scale works on the selected keys, so its targets go together with the selection.
    m_modifier->hide();
    m_modifier->clearTarget();
    requestRedraw_();
}

// The key belongs to m_drag and is gone after FreeWorkKey, so the pointer must not be kept. Slots
// outside 0 to 2 give null, as do empty ones.
const KvKeyframe* CurveEditerGadget::workKey(int slot) const
{
    return slot >= 0 && slot < 3 ? m_drag.work[slot].key.get() : nullptr;
}

// Drops the copies but leaves the drag's kind, axis, frame and original. KeyDragEnd relies on
// this: it reads m_drag.frame after calling here.
void CurveEditerGadget::FreeWorkKey()
{
    for (WorkKey& w : m_drag.work)
        w = WorkKey{};
    m_drag.carried.clear();
}

// ---- hit tests

QPointF CurveEditerGadget::contentPoint(float x, float y) const
{
    // From scroll area to image coordinates, so the scroll position is included. The hit tests
    // below expect image coordinates.
    return m_image->mapFrom(m_scrollBox, QPointF(x, y));
}

int CurveEditerGadget::GetNearestKeyFrameTime(float x) const { return KvCurveFrameAt(viewport(), x); }

bool CurveEditerGadget::IsMouseOverFrame(float x, float y) const
{
    if (!m_pKeyList)
        return false;
    const KvCurveViewport view = viewport();
    // The graph's height between the two margin values, with 4 pixels to spare on each side.
    const double top = view.zeroY - static_cast<double>(m_viewMaxMargin) * m_scaleY - 4;
    const double bottom = view.zeroY - static_cast<double>(m_viewMinMargin) * m_scaleY + 4;
    if (y < top || y > bottom)
        return false;
    const double fx = KvCurveX(view, GetNearestKeyFrameTime(x));
    const int whole = static_cast<int>(m_scaleX);
    // The distance allowed is one frame's width in whole pixels, but 5 when that is below 6: a
    // scale of 3.9 gives 5, a scale of 12.5 gives 12.
    return std::fabs(fx - x) <= (whole < 6 ? 5 : whole);
}

bool CurveEditerGadget::IsMouseOverKey(float x, float y, KvAttrKeyList*& list, const KvKeyframe*& key) const
{
    list = nullptr;
    key = nullptr;
    if (!IsMouseOverFrame(x, y))
        return false;
    // Only the frame nearest to the mouse is searched. Where the keys of several curves lie within
    // 6 pixels of the point, the first list in visibleKeyLists wins.
    const int f = GetNearestKeyFrameTime(x);
    if (f >= m_frameCount)
        return false;
    const KvCurveViewport view = viewport();
    for (KvAttrKeyList* l : visibleKeyLists()) {
        const KvKeyframe* k = l->equalKey(f);
        if (k && std::fabs(KvCurveY(view, GetKeyValue(l, k)) - y) <= 6) {
            list = l;
            key = k;
            return true;
        }
    }
    return false;
}

// Searches the current list only. A segment's two handles are both stored in its left key: the
// start handle counts from that key, the end handle from the key to its right. With keys at 10 and
// 20, a startTime of 4 lies at frame 14 and an endTime of -3 at frame 17.
bool CurveEditerGadget::IsMouseOverHandle(float x, float y, KvAttrKeyList*& list, const KvKeyframe*& key,
                                          bool& isStart, const QPoint* tolerance) const
{
    list = nullptr;
    key = nullptr;
    isStart = true;
    const QPoint tol = tolerance ? *tolerance : QPoint(6, 6);
    if (!m_pKeyList || m_pKeyList->empty())
        return false;
    const KvCurveViewport view = viewport();
    const auto near = [&](double hx, double hy) { return std::fabs(hx - x) <= tol.x() && std::fabs(hy - y) <= tol.y(); };
    for (const auto& [frame, model] : m_pKeyList->keyframeDic()) {
        const KvKeyframe* k = ConvDispKey(m_pKeyList, model);
        if (!hasCurveHandles(k))
            continue;
        // The last key begins no segment, so it has no handles to hit.
        const KvKeyframe* r = m_pKeyList->rightKey(k->time);
        if (!r)
            continue;
        const float a = GetKeyValue(m_pKeyList, k);
        const float b = GetKeyValue(m_pKeyList, r);
        if (near(KvCurveX(view, k->time + k->curve.startTime), KvCurveY(view, a + ToUnitValue(m_pKeyList, k->curve.startValue)))) {
            list = m_pKeyList;
            key = k;
            return true;
        }
        if (near(KvCurveX(view, r->time + k->curve.endTime), KvCurveY(view, b + ToUnitValue(m_pKeyList, k->curve.endValue)))) {
            list = m_pKeyList;
            // The key reported is the one the handle hangs on, not the one that stores it.
            // HandleDragStart goes back to the storing key with leftKey.
            key = r;
            isStart = false;
            return true;
        }
    }
    return false;
}

bool CurveEditerGadget::IsVerticalDragKeyType(const KvAttrKeyList* list) const { return isNumeric(list); }

bool CurveEditerGadget::IsHorizonDragKey(const KvAttrKeyList* list, int f) const
{
    if (!list || !list->equalKey(f))
        return false;
    // One free frame beside the key is enough. With keys at 4, 5 and 6, key 5 cannot move in time,
    // but key 4 can go to 3. Frames outside the animation do not count as free.
    return (f > 0 && !list->equalKey(f - 1)) || (f < m_frameCount - 1 && !list->equalKey(f + 1));
}

// ---- small helpers

void CurveEditerGadget::mySetCurrentTime(int frame)
{
    if (frame == m_currentFrame)
        return;
    // Stored before the controller is told, so code that is called back from there already finds
    // the new frame. The flag marks the change as the panel's own, and it is put back even when
    // the call throws.
    m_currentFrame = frame;
    const bool previous = std::exchange(m_bOwnTimeChange, true);
    try {
        gController.SetCurrentTime(frame);
    } catch (...) {
    }
    m_bOwnTimeChange = previous;
}

void CurveEditerGadget::mySetCursor(Qt::CursorShape shape)
{
    if (shape == m_cursor)
        return;
    // m_cursor is more than a cache: KeyDragFunc reads from it which axes the pressed key may move
    // along. Setting the widget's cursor directly would leave that answer out of date.
    m_cursor = shape;
    m_scrollBox->setCursor(shape);
}

// Hands the selected keys of one part to the timeline. While it runs m_bChangingPart is set, and
// the press and release handlers send nothing in that state, so a selection coming back from the
// controller is not sent out again.
void CurveEditerGadget::sendSelectionToTimeLine(KvPart* part)
{
    const bool previous = std::exchange(m_bChangingPart, true);
    try {
        KvFrameControlSelection selection;
        // holdsKey is tested before key->time is read, so a key that was removed after it was
        // selected is passed over.
        for (const auto& [list, key] : m_keySelection)
            if (partOf(list) == part && holdsKey(list, key))
                selection.AddAttrSelection(list->attrKind(), key->time);
        // Added even when no key is selected, so the current kind is handed over in either case.
        selection.chartAttrKinds.push_back(m_currentKind);
        gController.SetFrameControlSelection(selection);
        gController.SetCurrentPart(part, -1, false);
    } catch (...) {
    }
    m_bChangingPart = previous;
}

// ---- press, move, release

void CurveEditerGadget::onMouseDownScrollBox(float x, float y, int button, int modifiers, bool doubleClick)
{
    // The first match takes the press: hand scroll, an edge of the box scale, a handle, a key, a
    // double click that adds a key, a curve, and the rubber band for the rest. Without a current
    // kind there is nothing to press.
    if (m_currentKind == -1)
        return;
    const QPointF p = contentPoint(x, y);
    const auto px = static_cast<float>(p.x()), py = static_cast<float>(p.y());
    // Kept so that the release can tell whether this press changed the selection.
    m_keySelectionAtPress = m_keySelection;
    FreeWorkKey();
    m_pressPos = m_dragPos = p;
    // The hand scroll measures in screen coordinates from here, as points on the image shift while
    // it scrolls.
    m_pressCursorPos = QCursor::pos();
    m_pressScroll = QPoint(m_scrollBox->horizontalScrollBar()->value(), m_scrollBox->verticalScrollBar()->value());
    if (button == Qt::MiddleButton || (button == Qt::LeftButton && spaceHeldHook && spaceHeldHook())) {
        // When the whole graph is visible there is nothing to drag, and the press has no further
        // effect.
        if (m_scrollBox->horizontalScrollBar()->maximum() > 0 || m_scrollBox->verticalScrollBar()->maximum() > 0) {
            m_bPressState = true;
            m_drag.kind = Drag::Scroll;
            KvGUI::gIsMouseDragging = true;
            mySetCursor(Qt::ClosedHandCursor);
        } else {
            mySetCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (button != Qt::LeftButton && button != Qt::RightButton) {
        mySetCursor(Qt::ArrowCursor);
        return;
    }
    const KvBoxRect& box = m_modifier->rect();
    if (m_modifier->isShow() && box.w > 0 && box.h > 0 && !m_modifier->isDragging() &&
        m_modifier->hoverEdge() != KvBoxNoEdge) {
        // From here the modifier runs the drag. m_bPressState stays false, so moves reach it
        // through onMouseOver and the release through onMouseUp.
        m_modifier->onMouseDown(px, py);
        return;
    }
    const bool control = modifiers & Qt::ControlModifier;
    bool rubberBandOnly = (modifiers & Qt::ShiftModifier) || !IsMouseOverFrame(px, py);
    // Handles are tested even where IsMouseOverFrame fails, since they may lie beyond the limits
    // of the values or frames. Shift skips them and goes to the rubber band, and the right button
    // never takes one.
    if (!(modifiers & Qt::ShiftModifier)) {
        KvAttrKeyList* list = nullptr;
        const KvKeyframe* key = nullptr;
        bool isStart = true;
        if (button != Qt::RightButton && IsMouseOverHandle(px, py, list, key, isStart)) {
            m_bPressState = true;
            HandleDragStart(list, key, isStart);
            requestRedraw_();
            KvGUI::gIsMouseDragging = true;
            return;
        }
    }
    if (!rubberBandOnly) {
        // The current frame follows the press even when no key is hit.
        mySetCurrentTime(GetNearestKeyFrameTime(px));
        KvAttrKeyList* list = nullptr;
        const KvKeyframe* key = nullptr;
        if (IsMouseOverKey(px, py, list, key)) {
            const KeyRef ref{list, key};
            // A press on a selected key keeps the selection, so that all of its keys can be
            // dragged together; with Control it takes the key out. A press on another key replaces
            // the selection, or adds to it with Control.
            if (m_keySelection.count(ref)) {
                if (control)
                    m_keySelection.erase(ref);
            } else {
                if (!control)
                    ClearSelection();
                m_keySelection.insert(ref);
            }
            m_activeKeyFrame = key->time;
            m_modifier->clearTarget();
            m_modifier->addTargets(m_keySelection);
            requestRedraw_();
            // This only prepares a drag. onMouseMoveScrollBox starts it once the mouse has moved
            // far enough, so a plain click changes no key.
            m_pressedKey = ref;
            if (!m_bChangingPart)
                sendSelectionToTimeLine(partOf(list));
            m_bPressState = true;
            return;
        }
        if (button == Qt::LeftButton && doubleClick && AddOrMoveKeyFrame(px, py))
            return;
        // Filled by the last move without a button, so these are the curves under the mouse just
        // before the press.
        if (!m_labelLines.empty()) {
            ClearSelection();
            // A press just beside a handle near the curve takes the handle.
            const int n = KvOption::getInstance()->intValue("curveEditor.extraMarginForHandleNearLine") + 6;
            // An option value of 4 widens the reach from the usual 6 pixels to 10, both ways.
            const QPoint wide(n, n);
            bool isStart = true;
            if (IsMouseOverHandle(px, py, list, key, isStart, &wide)) {
                qDebug() << "Ignored by extra margin then recognize it as handle drag.";
                m_bPressState = true;
                HandleDragStart(list, key, isStart);
                KvGUI::gIsMouseDragging = true;
                return;
            }
            const int f = GetNearestKeyFrameTime(px);
            // The pressed segment and the keys around it: with keys at 0, 10 and 20 and a press at
            // 14, left is 10, right is 20 and previous is 0. Previous and right may be null.
            m_pActiveLine = m_labelLines.front();
            m_pLineRightKey = m_pActiveLine->rightKey(f);
            m_pLineLeftKey = m_pActiveLine->leftEqualKey(f);
            m_pLinePrevKey = m_pLineLeftKey ? m_pActiveLine->leftKey(m_pLineLeftKey->time) : nullptr;
            // The curve pressed becomes the current one, whichever part it belongs to.
            KvAttrKeyList* line = m_pActiveLine;
            setCurrentPart(line, true);
            setCurrentKind(static_cast<int>(line->attrKind()), true);
            // Before the first key there is no segment to bend, so the press goes on as a rubber
            // band.
            if (m_pLineLeftKey) {
                m_bPressState = true;
                return;
            }
            m_pActiveLine = nullptr;
        } else if (!control) {
            ClearSelection();
        }
        if (!isNumeric(m_pKeyList))
            mySetCursor(Qt::ArrowCursor);
    } else if (!control) {
        ClearSelection();
    }
    m_bPressState = true;
    m_drag.kind = Drag::Select;
    KvGUI::gIsMouseDragging = true;
    mySetCursor(Qt::ArrowCursor);
}

void CurveEditerGadget::onMouseMoveScrollBox(float x, float y, int, int, bool)
{
    const QPointF p = contentPoint(x, y);
    // Repeated reports of one point do nothing, so neither redraw nor edge scrolling runs for
    // them.
    if (p == m_lastMovePos)
        return;
    const QPointF previous = std::exchange(m_lastMovePos, p);
    const auto px = static_cast<float>(p.x()), py = static_cast<float>(p.y());
    requestRedraw_();
    // Emptied on each move and filled again only while no button is down. A press reads what the
    // last such move left here.
    m_labelLines.clear();
    if (!m_pKeyList) {
        mySetCursor(Qt::ArrowCursor);
        return;
    }
    if (!m_bPressState) {
        // The box scale comes first, both for its hover cursor and for a drag it is running.
        if (m_modifier->onMouseOver(px, py))
            return;
        KvAttrKeyList* list = nullptr;
        const KvKeyframe* key = nullptr;
        bool isStart = true;
        if (IsMouseOverHandle(px, py, list, key, isStart)) {
            mySetCursor(Qt::SizeAllCursor);
            return;
        }
        if (!IsMouseOverFrame(px, py)) {
            mySetCursor(Qt::ArrowCursor);
            return;
        }
        for (KvAttrKeyList* l : visibleKeyLists())
            if (IsMouseOverDataLine(px, py, l))
                m_labelLines.push_back(l);
        if (IsMouseOverKey(px, py, list, key)) {
            // The cursor shows what a drag could do. Keys without a number move only in time;
            // numeric keys always move in value, and in time too when a frame beside them is free.
            if (!IsVerticalDragKeyType(list))
                mySetCursor(Qt::SplitHCursor);
            else
                mySetCursor(IsHorizonDragKey(list, GetNearestKeyFrameTime(px)) ? Qt::SizeAllCursor : Qt::SplitVCursor);
            return;
        }
        // Over the current curve the four-way cursor appears only where the segment under the
        // mouse has handles to bend.
        const bool onCurrent = std::find(m_labelLines.begin(), m_labelLines.end(), m_pKeyList) != m_labelLines.end();
        mySetCursor(onCurrent && hasCurveHandles(m_pKeyList->leftEqualKey(GetNearestKeyFrameTime(px)))
                        ? Qt::SizeAllCursor
                        : Qt::ArrowCursor);
        return;
    }
    if (m_pressedKey.second && !KvGUI::gIsMouseDragging) {
        // More than 4 pixels on either axis: pressed at 100, the drag starts at 105 and not at
        // 104.
        if (std::fabs(p.x() - m_pressPos.x()) > 4 || std::fabs(p.y() - m_pressPos.y()) > 4) {
            // The move that starts the drag moves nothing yet.
            KeyDragStart(m_pressedKey.first, m_pressedKey.second);
            m_dragPos = p;
            KvGUI::gIsMouseDragging = true;
        }
        return;
    }
    if (m_pActiveLine && m_pLineLeftKey && !KvGUI::gIsMouseDragging) {
        // A bent curve needs no distance to start.
        LineDragStart();
        m_dragPos = p;
        KvGUI::gIsMouseDragging = true;
        return;
    }
    m_dragPos = p;
    if (m_drag.kind == Drag::Scroll) {
        DragScrollFunc();
        return;
    }
    // Near an edge of the visible area the view follows the mouse while it moves.
    QScrollBar* h = m_scrollBox->horizontalScrollBar();
    QScrollBar* v = m_scrollBox->verticalScrollBar();
    // A stored x this far below zero means that no earlier move exists, and the first one must not
    // count as a huge step.
    const bool first = previous.x() < -1e29;
    const int dx = first ? 0 : static_cast<int>(p.x() - previous.x());
    const int dy = first ? 0 : static_cast<int>(p.y() - previous.y());
    const int vx = static_cast<int>(x), vy = static_cast<int>(y);
    const int bV = v->isVisible() ? v->width() : 0, bH = h->isVisible() ? h->height() : 0;
    // Left and up are positive, right and down negative, and all are subtracted from the scroll
    // values. Each is at least 10 pixels in size, so a slow mouse near the edge still scrolls the
    // view. The scroll bars keep the result within their range.
    const int left = vx < m_leftMargin ? std::max(dx, 10) : 0;
    const int right = vx > m_scrollBox->width() - 1 - bV - 4 ? std::min(dx, -10) : 0;
    const int up = vy < 5 ? std::max(dy, 10) : 0;
    const int down = vy > m_scrollBox->height() - 1 - bH - 4 ? std::min(dy, -10) : 0;
    h->setValue(h->value() - left - right);
    v->setValue(v->value() - up - down);
    switch (m_drag.kind) {
    case Drag::Key:
        KeyDragFunc();
        break;
    case Drag::Handle:
        HandleDragFunc();
        break;
    case Drag::Line:
        LineDragFunc();
        break;
    case Drag::Select:
        DragSelectionFunc();
        break;
    default:
        break;
    }
}

void CurveEditerGadget::onMouseUpScrollBox(float x, float y, int button, int, bool)
{
    KvGUI::gIsMouseDragging = false;
    // Taken out and cleared at once, so nothing called below finds a pressed key any more. It is
    // null unless the press hit a key.
    KvAttrKeyList* pressed = std::exchange(m_pressedKey, KeyRef{nullptr, nullptr}).first;
    const QPointF p = contentPoint(x, y);
    // Told of every release, because a box scale drag does not set m_bPressState.
    m_modifier->onMouseUp(static_cast<float>(p.x()), static_cast<float>(p.y()));
    if (m_bPressState) {
        bool ended = true;
        switch (m_drag.kind) {
        case Drag::Key:
            KeyDragEnd();
            break;
        case Drag::Handle:
            HandleDragEnd();
            break;
        case Drag::Line:
            LineDragEnd();
            break;
        case Drag::Select:
            // The keys were selected while the band moved; the release only brings up the box
            // around them.
            m_modifier->show();
            break;
        default:
            // A hand scroll, or a press that never became a drag, does not refit the values below.
            ended = false;
            break;
        }
        // The released key's curve becomes the current one.
        setCurrentPart(pressed, true);
        if (pressed)
            setCurrentKind(static_cast<int>(pressed->attrKind()), true);
        // A drag that scrolled the view sideways shows other frames: fit the values to them.
        if (ended && m_scrollBox->horizontalScrollBar()->value() != m_pressScroll.x()) {
            const auto [first, last] = GetVisibleTime();
            // Only when the view now reaches past the frames the values were last fitted to.
            // Scrolling within that range keeps the vertical zoom.
            if (first < m_visibleFirstFrame || last > m_visibleLastFrame)
                ZoomValuesInFrames(first, last);
        }
        // Comes after the end functions, which still need the drag's data. It also frees copies
        // that no end function used.
        m_drag = Drag{};
        m_bPressState = false;
        m_pActiveLine = nullptr;
        m_pLinePrevKey = m_pLineLeftKey = m_pLineRightKey = nullptr;
        m_image->update();
    } else {
        mySetCursor(Qt::ArrowCursor);
    }
    // The timeline hears of a rubber band once, at the release, and not at each step.
    if (m_keySelection != m_keySelectionAtPress && m_pKeyList && !m_bChangingPart)
        sendSelectionToTimeLine(partOf(m_pKeyList));
    if (button == Qt::MiddleButton)
        mySetCursor(Qt::ArrowCursor);
    else if (button == Qt::LeftButton && m_keySelection.empty() && !m_bChangingPart) {
        // A left click that leaves nothing selected also clears the controller's selection, with
        // the flag set so that the panel does not answer its own change.
        const bool previous = std::exchange(m_bChangingPart, true);
        gController.ClearAttrSelection(partOf(m_pKeyList));
        m_bChangingPart = previous;
    }
}

// Ends a press without writing to a list, as only copies were changed. The selection and the
// current frame stay as the press left them.
void CurveEditerGadget::CancelDrag()
{
    FreeWorkKey();
    m_drag = Drag{};
    m_bPressState = false;
    m_pressedKey = {nullptr, nullptr};
    m_pActiveLine = nullptr;
    m_pLinePrevKey = m_pLineLeftKey = m_pLineRightKey = nullptr;
    KvGUI::gIsMouseDragging = false;
    mySetCursor(Qt::ArrowCursor);
    m_image->update();
}

// ---- the key drag

void CurveEditerGadget::KeyDragStart(KvAttrKeyList* list, const KvKeyframe* key)
{
    if (!key)
        return;
    // The drag changes copies: work[0] is the key under the mouse, carried holds the other
    // selected keys, and original keeps the key as it was at the press. The lists stay untouched
    // until KeyDragEnd.
    m_drag.kind = Drag::Key;
    m_drag.axis = KvKeyDragAxis::None;
    m_drag.original = WorkKey{list, std::unique_ptr<KvKeyframe>(key->duplicate())};
    // KeyDragEnd takes the current frame as the start of the move, so it has to be this key's
    // frame.
    mySetCurrentTime(key->time);
    m_drag.work[0] = WorkKey{list, std::unique_ptr<KvKeyframe>(key->duplicate())};
    m_drag.carried.clear();
    // Selected keys of curves that are not shown are not carried along.
    for (KvAttrKeyList* l : visibleKeyLists())
        for (const auto& [frame, model] : l->keyframeDic()) {
            if (l == list && frame == key->time)
                continue;
            if (m_keySelection.count({l, model}))
                m_drag.carried.push_back(WorkKey{l, std::unique_ptr<KvKeyframe>(model->duplicate())});
        }
    // KeyDragFunc reads the permitted axes from this cursor, so it has to be set before the first
    // step.
    if (isNumeric(list))
        mySetCursor(IsHorizonDragKey(list, key->time) ? Qt::SizeAllCursor : Qt::SplitVCursor);
    else
        mySetCursor(Qt::SplitHCursor);
    m_drag.frame = key->time;
}

void CurveEditerGadget::KeyDragFunc()
{
    if (!m_drag.original.key)
        return;
    // Asked again on each move until an axis is found, and then fixed for the rest of the drag.
    if (m_drag.axis == KvKeyDragAxis::None) {
        const bool inTime = m_cursor == Qt::SizeAllCursor || m_cursor == Qt::SplitHCursor;
        const bool inValue = m_cursor == Qt::SizeAllCursor || m_cursor == Qt::SplitVCursor;
        m_drag.axis = KvLockKeyDragAxis(static_cast<float>(std::fabs(m_pressPos.x() - m_dragPos.x())),
                                        static_cast<float>(std::fabs(m_pressPos.y() - m_dragPos.y())), inTime,
                                        inValue);
    }
    WorkKey& dragged = m_drag.work[0];
    if (m_drag.axis == KvKeyDragAxis::Vertical) {
        // Image y grows downward, hence press minus mouse. With m_scaleY at 4, 20 pixels up add 5.
        const auto dv = static_cast<float>((m_pressPos.y() - m_dragPos.y()) / m_scaleY);
        if (isNumeric(m_drag.original.list) && dragged.key)
            SetKeyValue(dragged.list, dragged.key.get(),
                        GetKeyValue(m_drag.original.list, m_drag.original.key.get()) + dv);
        // The offset is added to the value in the list, which the drag has not changed, and not to
        // the copy. Otherwise the steps of the drag would add up.
        for (WorkKey& w : m_drag.carried)
            if (isNumeric(w.list))
                if (const KvKeyframe* model = w.list->equalKey(w.key->time))
                    SetKeyValue(w.list, w.key.get(), GetKeyValue(w.list, model) + dv);
        mySetCursor(Qt::SplitVCursor);
    } else if (m_drag.axis == KvKeyDragAxis::Horizontal && dragged.key) {
        const int c = GetNearestKeyFrameTime(static_cast<float>(m_dragPos.x()));
        if (c >= m_frameCount)
            return;
        mySetCursor(Qt::SplitHCursor);
        if (IsMouseOverFrame(static_cast<float>(m_dragPos.x()), static_cast<float>(m_dragPos.y()))) {
            // The keys go as far toward the mouse as all of them can: a move that would take
            // one out of the animation stops at the last frame they all fit.
            std::vector<int> frames{dragged.key->time};
            for (const WorkKey& w : m_drag.carried)
                frames.push_back(w.key->time);
            // Counted from where the last step brought the keys, not from the press, as the
            // copies' times are moved along below.
            int offset = c - m_drag.frame;
            // Ends at 0 at the latest. With keys at 3 and 8 in 10 frames and the mouse asking for
            // 4, the offset drops to 1 and the keys go to 4 and 9.
            while (offset != 0 && !KvKeysFitShift(frames, offset, m_frameCount))
                offset += offset > 0 ? -1 : 1;
            dragged.key->time += offset;
            for (WorkKey& w : m_drag.carried)
                w.key->time += offset;
            m_drag.frame += offset;
        }
    }
    requestRedraw_();
    m_image->update();
}

void CurveEditerGadget::KeyDragEnd()
{
    if (!m_drag.original.key) {
        m_drag.kind = Drag::None;
        return;
    }
    if (m_drag.axis == KvKeyDragAxis::Vertical) {
        // All keys changed by the drag form one undo step.
        KvUndoBuffer::setGroup(true);
        if (isNumeric(m_drag.work[0].list) && m_drag.work[0].key)
            myChangeKeyframe(m_drag.work[0].list, *m_drag.work[0].key);
        for (WorkKey& w : m_drag.carried)
            if (isNumeric(w.list))
                myChangeKeyframe(w.list, *w.key);
        KvUndoBuffer::setGroup(false);
        FreeWorkKey();
        m_drag.kind = Drag::None;
    } else if (m_drag.axis == KvKeyDragAxis::Horizontal) {
        FreeWorkKey();
        m_drag.kind = Drag::None;
        // The keys go where the drag last brought them, which always fits the animation.
        const int start = m_currentFrame;
        // The move is given as two frames, so the copies are no longer needed. A drag that
        // returned to its start makes no move.
        if (m_drag.frame != start && m_drag.frame < m_frameCount)
            myMoveKeyframe(start, m_drag.frame);
    }
    m_drag.kind = Drag::None;
}

// ---- the handle drag

void CurveEditerGadget::HandleDragStart(KvAttrKeyList* list, const KvKeyframe* key, bool isStart)
{
    if (!key)
        return;
    m_drag.kind = Drag::Handle;
    m_drag.handleIsStart = isStart;
    m_drag.original = WorkKey{list, std::unique_ptr<KvKeyframe>(key->duplicate())};
    mySetCurrentTime(key->time);
    // The key passed in is the one the handle hangs on, and an end handle is stored in the key
    // before it. So work[0] is the key that stores the dragged handle, and work[1], if set, is the
    // one whose handle follows. It is set only when the key has sync on and both segments have the
    // same type.
    const KvKeyframe* previous = list->leftKey(key->time);
    if (isStart) {
        m_drag.work[0] = WorkKey{list, std::unique_ptr<KvKeyframe>(key->duplicate())};
        if (key->curve.syncStartEnd && previous && previous->ipType == key->ipType)
            m_drag.work[1] = WorkKey{list, std::unique_ptr<KvKeyframe>(previous->duplicate())};
    } else if (previous) {
        m_drag.work[0] = WorkKey{list, std::unique_ptr<KvKeyframe>(previous->duplicate())};
        if (key->curve.syncStartEnd && key->ipType == previous->ipType)
            m_drag.work[1] = WorkKey{list, std::unique_ptr<KvKeyframe>(key->duplicate())};
    }
    mySetCursor(Qt::SizeAllCursor);
}

void CurveEditerGadget::HandleDragFunc()
{
    KvKeyframe* first = m_drag.work[0].key.get();
    KvKeyframe* second = m_drag.work[1].key.get();
    if (m_drag.original.key && first) {
        // Both offsets are measured from the press and applied to the values from before the drag,
        // so the steps do not add up.
        const auto dt = static_cast<float>((m_dragPos.x() - m_pressPos.x()) / m_scaleX);
        const auto dv = static_cast<float>((m_pressPos.y() - m_dragPos.y()) / m_scaleY);
        const bool linked = second && second->ipType == first->ipType;
        // The mouse moves shown units; the handles keep stored ones.
        float u = 1;
        // Without a usable ratio, shown and stored units are taken as equal, which also keeps the
        // divisions below from dividing by 0.
        if (!GetUnitRatio(m_drag.work[0].list, u) || u == 0)
            u = 1;
        if (m_drag.handleIsStart) {
            const KvCurve& o = m_drag.original.key->curve;
            const float t = KvStartHandleTime(o.startTime, dt, m_frameCount, m_currentFrame);
            const float s = o.startValue * u + dv;
            first->curve.startTime = t;
            first->curve.startValue = s / u;
            if (linked && first->curve.syncStartEnd) {
                // The partner gets the opposite offset, so both handles lie on one line through
                // the key: 4 frames and 2 up on one side give -4 and -2 on the other.
                second->curve.endTime = -t;
                second->curve.endValue = -s / u;
            }
        } else if (const KvKeyframe* p = m_drag.work[0].list->leftKey(m_currentFrame)) {
            const float t = KvEndHandleTime(p->curve.endTime, dt, m_currentFrame);
            const float s = p->curve.endValue * u + dv;
            first->curve.endTime = t;
            first->curve.endValue = s / u;
            if (linked && second->curve.syncStartEnd) {
                second->curve.startTime = -t;
                second->curve.startValue = -s / u;
            }
        }
    }
    m_image->update();
}

void CurveEditerGadget::HandleDragEnd()
{
    // The copies are taken out and the drag emptied before the model is changed, so a redraw
    // during the edit finds no work keys. Both changes form one undo step.
    WorkKey first = std::move(m_drag.work[0]);
    WorkKey second = std::move(m_drag.work[1]);
    FreeWorkKey();
    gModelController.BeginUndoGroup();
    if (first.key)
        myChangeKeyframe(first.list, *first.key);
    if (second.key)
        myChangeKeyframe(second.list, *second.key);
    gModelController.EndUndoGroup();
    m_drag.kind = Drag::None;
}

// ---- the line drag

bool CurveEditerGadget::IsMouseOverDataLine(float x, float y, const KvAttrKeyList* list) const
{
    // Only numeric curves can be hit. A list with one key gives a single point, so no segment is
    // tested.
    if (!isNumeric(list) || list->empty())
        return false;
    // The curve sampled once a frame between its first and last key.
    const KvCurveViewport view = viewport();
    std::vector<QPointF> points;
    for (int f = list->topKey()->time; f <= list->lastKeyTime(); ++f) {
        float v = 0;
        if (valueTypeOf(list) == KvValueType::integer) {
            int i = 0;
            list->value(f, &i);
            v = static_cast<float>(i);
        } else {
            list->value(f, &v);
        }
        points.emplace_back(KvCurveX(view, f), KvCurveY(view, v));
    }
    bool tested = false;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = points[i], b = points[i + 1];
        if (x < a.x() - 6 || x > b.x() + 6) {
            // The points run from left to right, so once a segment has been tested, the first one
            // out of reach ends the search.
            if (tested)
                return false;
            continue;
        }
        tested = true;
        QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        // d becomes a unit vector along the segment, or null when both ends coincide; the distance
        // is then the one to the point itself.
        if (std::fabs(length - 1) > 1e-5)
            d = length < 1e-5 ? QPointF() : d / length;
        QPointF off = QPointF(x, y) - a;
        // Takes away the part along the segment and leaves the distance across it. For a segment
        // from (0,0) to (10,0) and the point (4,5), (0,5) remains, and 5 is within the 6 pixels.
        if (!d.isNull())
            off -= d * QPointF::dotProduct(off, d);
        if (std::hypot(off.x(), off.y()) <= 6)
            return true;
    }
    return false;
}

void CurveEditerGadget::LineDragStart()
{
    m_drag.kind = Drag::Line;
    // The previous and right keys may be missing; their slots then hold the list but no key, and
    // the functions below test for that.
    const auto copy = [this](const KvKeyframe* k) {
        return WorkKey{m_pActiveLine, std::unique_ptr<KvKeyframe>(k ? k->duplicate() : nullptr)};
    };
    m_drag.work[0] = copy(m_pLinePrevKey);
    m_drag.work[1] = copy(m_pLineLeftKey);
    m_drag.work[2] = copy(m_pLineRightKey);
}

void CurveEditerGadget::LineDragFunc()
{
    KvKeyframe* prev = m_drag.work[0].key.get();
    KvKeyframe* left = m_drag.work[1].key.get();
    KvKeyframe* right = m_drag.work[2].key.get();
    if (m_drag.kind == Drag::Line && left && m_pLineLeftKey) {
        const auto dt = static_cast<float>((m_dragPos.x() - m_pressPos.x()) / m_scaleX);
        const auto dv = static_cast<float>((m_pressPos.y() - m_dragPos.y()) / m_scaleY);
        // Both handles of the segment move by the same offset, each kept on its own side.
        const KvCurve& m = m_pLineLeftKey->curve;
        const float t = KvStartHandleTime(m.startTime, dt, m_frameCount, m_currentFrame);
        const float e = KvEndHandleTime(m.endTime, dt, m_currentFrame);
        float u = 1;
        if (!GetUnitRatio(m_pActiveLine, u) || u == 0)
            u = 1;
        // The ratio turns the stored values into shown units for the mouse offset, and dividing by
        // it turns them back. With a ratio of 1, values of 2 and -1 and an offset of 3 become 5
        // and 2.
        const float sv = m.startValue * u + dv, ev = m.endValue * u + dv;
        left->curve.startTime = t;
        left->curve.startValue = sv / u;
        left->curve.endTime = e;
        left->curve.endValue = ev / u;
        // The neighbour's end handle is set opposite to the new start handle, so the two stay on
        // one line through the left key. A neighbour of another type keeps its own handles.
        if (prev && left->curve.syncStartEnd && prev->ipType == left->ipType) {
            prev->curve.endTime = -t;
            prev->curve.endValue = -sv / u;
        }
        if (right && left->curve.syncStartEnd && right->ipType == left->ipType) {
            right->curve.startTime = -e;
            right->curve.startValue = -ev / u;
        }
    }
    m_image->update();
}

void CurveEditerGadget::LineDragEnd()
{
    WorkKey keys[3] = {std::move(m_drag.work[0]), std::move(m_drag.work[1]), std::move(m_drag.work[2])};
    FreeWorkKey();
    // The segment's key and any neighbours are written as one undo step; empty slots are skipped.
    gModelController.BeginUndoGroup();
    for (WorkKey& w : keys)
        if (w.key)
            myChangeKeyframe(w.list, *w.key);
    gModelController.EndUndoGroup();
    m_drag.kind = Drag::None;
}

// ---- rubber band and hand scroll

void CurveEditerGadget::DragSelectionFunc()
{
    const KvCurveViewport view = viewport();
    const QPoint a(KvCurvePixel(m_pressPos.x()), KvCurvePixel(m_pressPos.y()));
    const QPoint b(KvCurvePixel(m_dragPos.x()), KvCurvePixel(m_dragPos.y()));
    // Normalized, so the band can be drawn in any direction from the press.
    const QRect band = QRect(a, b).normalized();
    for (KvAttrKeyList* list : visibleKeyLists()) {
        switch (valueTypeOf(list)) {
        case KvValueType::boolean:
        case KvValueType::integer:
        case KvValueType::decimal:
        case KvValueType::color:
        case KvValueType::vertex:
        case KvValueType::deform:
        case KvValueType::num:
            break;
        default:
            // Keys of other value types are neither added to the selection nor taken out of it.
            continue;
        }
        for (const auto& [frame, model] : list->keyframeDic()) {
            // The key is tested where it is shown, but the selection stores the model's pointer,
            // as KeyDragStart looks the selection up by it.
            const KvKeyframe* shown = ConvDispKey(list, model);
            const QPoint at(KvCurvePixel(KvCurveX(view, shown->time)),
                            KvCurvePixel(KvCurveY(view, GetKeyValue(list, shown))));
            // Keys outside the band leave the selection, also with Control held.
            if (band.contains(at))
                m_keySelection.insert({list, model});
            else
                m_keySelection.erase({list, model});
        }
    }
    // Rebuilt on every step, so the box scale always matches the selection.
    m_modifier->clearTarget();
    m_modifier->addTargets(m_keySelection);
    requestRedraw_();
}

void CurveEditerGadget::DragScrollFunc()
{
    // Screen coordinates stay put while the image scrolls under the mouse; image coordinates would
    // feed the scroll back into the drag. From a scroll of 200, moving the mouse 30 pixels to the
    // right gives 170, so the graph follows the hand.
    const QPoint c = QCursor::pos();
    QScrollBar* h = m_scrollBox->horizontalScrollBar();
    QScrollBar* v = m_scrollBox->verticalScrollBar();
    if (h->maximum() > 0)
        h->setValue(std::min(m_image->width(), std::max(0, m_pressScroll.x() - (c.x() - m_pressCursorPos.x()))));
    if (v->maximum() > 0)
        v->setValue(std::min(m_image->height(), std::max(0, m_pressScroll.y() - (c.y() - m_pressCursorPos.y()))));
}

// ---- wheel

CurveEditerGadget::SpaceHeldHook CurveEditerGadget::setSpaceHeldHook(SpaceHeldHook hook)
{
    // The hook that was set before is returned, so a caller can put it back later. An empty hook
    // is allowed, as the press handler tests for it.
    std::swap(hook, spaceHeldHook);
    return hook;
}

void CurveEditerGadget::MouseWheelFunc(int delta, int modifiers, bool& handled)
{
    handled = true;
    // The hand scroll works from the scroll position at its press, so a wheel step in between
    // would be lost or make the view jump.
    if (m_drag.kind == Drag::Scroll)
        return;
    const bool shift = modifiers & Qt::ShiftModifier, control = modifiers & Qt::ControlModifier;
    QScrollBar* h = m_scrollBox->horizontalScrollBar();
    QScrollBar* v = m_scrollBox->verticalScrollBar();
    // Both modifiers are tested before each single one. Control scrolls up and down, Shift with
    // Control scrolls through the frames, and Shift alone zooms the time axis. Without a modifier
    // the wheel zooms the values, or both axes when syncXYZoom is set.
    if (shift && control) {
        if (h->maximum() > 0)
            h->setValue(KvWheelScrollByFrames(h->value(), delta, m_scaleX));
    } else if (control) {
        if (v->maximum() > 0)
            v->setValue(KvWheelScrollByRows(v->value(), delta, m_image->height()));
    } else if (shift) {
        ZoomChangeH(delta, true);
    } else if (wheelSettings().syncXYZoom) {
        ZoomChangeHV(delta, true);
    } else {
        ZoomChangeV(delta, true);
    }
    m_image->update();
}
