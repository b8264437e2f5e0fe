// The curve editor's graph size, the values it shows for keys and frames, the zoom steps, the
// fits to keys and the show and hide commands.

#include "views/timeline/curveeditergadget.h"

#include "views/attributes/cellmapsize.h"

#include "edit/controllers/controller.h"
#include "foundation/math/kvmath.h"
#include "gui/commands/gui.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/attr/value/attrvalue.h"
#include "model/options/windowsettings.h"
#include "model/anim/animation.h"
#include "model/attr/coordunit.h"
#include "model/attr/value/coloranime.h"
#include "model/attr/value/shaderanime.h"
#include "model/attr/value/vertexanime.h"
#include "model/project/project.h"
#include "foundation/values/vector.h"

#include <QCursor>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {

// What a colour, shader or corner value shows as one number outside rate mode: the blend rate
// (of the first corner for a per-corner blend), the mean parameter, the mean corner offset.
float shownNumber(const KvColorAnime& v)
{
    return v.target == KvColorBlendTarget::vertex ? v.colors[0].rate : v.color.rate;
}
float shownNumber(const KvPartsColorAnime& v)
{
    return v.target == KvColorBlendTarget::vertex ? v.colors[0].rate : v.color.rate;
}
float shownNumber(const KvShaderAnime& v)
{
    float sum = 0;
    for (float p : v.param)
        sum += p;
    return sum / static_cast<float>(v.param.size());
}
float shownNumber(const KvVertexAnime& v)
{
    float sum = 0;
    for (const KvVector2& o : v.offsets)
        sum += o.x + o.y;
    // x and y of every offset go into one sum with a fixed divisor, so opposite moves cancel: an
    // offset of (4, -4) adds nothing.
    return sum / 8;
}

// Returns whether the key holds a T and leaves out untouched when it doesn't, so a caller can try
// a second type or keep its preset number. A null key and a key without a value both end as false.
template <class T> bool keyNumber(const KvKeyframe* key, float& out)
{
    const auto* value = key ? dynamic_cast<const KvTAttrValue<T>*>(key->value) : nullptr;
    if (value)
        out = shownNumber(value->value);
    return value != nullptr;
}

template <class T> float frameNumber(const KvAttrKeyList* list, int frame)
{
    T value;
    const T* at = list->value(frame, &value);
    return at ? shownNumber(*at) : 0;
}

// Colour, shader, corner and deform lists; rate mode shows them as 0.
bool isStructuredKind(KvAttributeKind kind)
{
    return kind == KvAttributeKind::PCOL || kind == KvAttributeKind::VCOL || kind == KvAttributeKind::SHDR ||
           kind == KvAttributeKind::VERT || kind == KvAttributeKind::DEFM;
}

// Outside rate mode; a deformation has no one number and lies on the 0 line with its keys.
float structuredKeyNumber(KvAttributeKind kind, const KvKeyframe* key)
{
    float v = 0;
    switch (kind) {
    case KvAttributeKind::PCOL:
        // A PCOL key may hold the plain colour type, so that is tried second; the VCOL case tries
        // the two in the opposite order.
        if (!keyNumber<KvPartsColorAnime>(key, v))
            keyNumber<KvColorAnime>(key, v);
        break;
    case KvAttributeKind::VCOL:
        if (!keyNumber<KvColorAnime>(key, v))
            keyNumber<KvPartsColorAnime>(key, v);
        break;
    case KvAttributeKind::SHDR:
        keyNumber<KvShaderAnime>(key, v);
        break;
    case KvAttributeKind::VERT:
        keyNumber<KvVertexAnime>(key, v);
        break;
    default:
        break;
    }
    return v;
}

float structuredFrameNumber(KvAttributeKind kind, const KvAttrKeyList* list, int frame)
{
    switch (kind) {
    case KvAttributeKind::PCOL:
        return frameNumber<KvPartsColorAnime>(list, frame);
    case KvAttributeKind::VCOL:
        return frameNumber<KvColorAnime>(list, frame);
    case KvAttributeKind::SHDR:
        return frameNumber<KvShaderAnime>(list, frame);
    case KvAttributeKind::VERT:
        return frameNumber<KvVertexAnime>(list, frame);
    default:
        return 0;
    }
}

double zoomFactor() { return KvCurveZoomFactor(CurveEditerGadget::wheelSettings().zoomMulFactorByWheel); }

}  // namespace

const KvCurveEditorWindowSettings& CurveEditerGadget::wheelSettings()
{
    // Built on the first call and constant from then on, so callers may keep the reference, and a
    // setting changed later isn't picked up here.
    static const KvCurveEditorWindowSettings settings;
    return settings;
}

double CurveEditerGadget::visibleWidth() const
{
    return m_scrollBox->width() - vBarWidth();
}

std::pair<int, int> CurveEditerGadget::GetVisibleTime() const
{
    return visibleTimeAt_(m_scrollBox->horizontalScrollBar()->value());
}

// First and last frame in view for the scroll position h, with 5 pixels to spare on each side. At
// scale 10, h 100 and width 500 give 95 / 10 and 605 / 10, cut to frames 9 and 60. The result
// isn't limited to the frames that exist: h 0 at scale 1 gives -5 as the first.
std::pair<int, int> CurveEditerGadget::visibleTimeAt_(double h) const
{
    const double w = m_scrollBox->width() - (m_scrollBox->verticalScrollBar()->isVisible()
                                                 ? m_scrollBox->verticalScrollBar()->width()
                                                 : 0);
    return {static_cast<int>((h - 5) / m_scaleX), static_cast<int>((w + h + 5) / m_scaleX)};
}

double CurveEditerGadget::visibleHeight() const
{
    return std::max(0, m_scrollBox->height() - m_frameLabelHeight - hBarHeight());
}

// Fits the image to the current scales and stores the new padding and zero line, so it has to run
// after a change of m_scaleX or m_scaleY and before scroll positions are worked out. Returns how
// much the part below the zero line has grown: with the zero line going from 100 to 150 and the
// height from 300 to 400, (100 - 150) + (400 - 300) = 50.
int CurveEditerGadget::CalcGraphSize()
{
    if (!m_pKeyList)
        return 0;
    KvCurveViewport view = viewport();
    view.frameLabelHeight = m_frameLabelHeight;
    const int oldZero = static_cast<int>(std::ceil(m_zeroY));
    const int oldHeight = m_image->height();
    const KvCurveGraphSize size = KvCalcCurveGraphSize(view, static_cast<int>(visibleHeight()));
    m_padding = view.padding;
    m_zeroY = size.zeroYPixels;
    if (size.width != m_image->width() || size.height != m_image->height())
        m_image->resize(size.width, size.height);
    return (oldZero - size.zeroYPixels) + (size.height - oldHeight);
}

bool CurveEditerGadget::GetCurrentCellMapSize(const KvAttrKeyList*, KvVector2& size) const
{
    // While held is set, the stored answer is used instead of asking the project, and that
    // includes a stored "not found", which leaves size as it was.
    if (m_paintMapSize.held) {
        if (m_paintMapSize.found)
            size = KvVector2(m_paintMapSize.x, m_paintMapSize.y);
        return m_paintMapSize.found;
    }
    KvProject* project = gController.getProject();
    return project && KvShownCellMapSize(project->currentAnimation(), project->currentPart(), m_currentFrame, size);
}

// Gives a ratio just for UVTX and UVTY lists in a project that counts in pixels: the map's x or y
// size. On false, ratio keeps the caller's value, which is why the callers below preset it to 1.
bool CurveEditerGadget::GetUnitRatio(const KvAttrKeyList* list, float& ratio) const
{
    if (!list)
        return false;
    const KvAttributeKind kind = list->attrKind();
    KvProject* project = gController.getProject();
    if ((kind != KvAttributeKind::UVTX && kind != KvAttributeKind::UVTY) || !project ||
        project->settings().coordUnit != KvCoordUnit::pix)
        return false;
    KvVector2 size;
    if (!GetCurrentCellMapSize(list, size))
        return false;
    ratio = kind == KvAttributeKind::UVTX ? size.x : size.y;
    return true;
}

// A stored UVTX value of 0.25 on a map 256 wide shows as 64; a list without a ratio keeps its
// value.
float CurveEditerGadget::ToUnitValue(const KvAttrKeyList* list, float v) const
{
    float ratio = 1;
    return GetUnitRatio(list, ratio) ? v * ratio : v;
}

float CurveEditerGadget::FromUnitValue(const KvAttrKeyList* list, float v) const
{
    // A map without pixels has no pixel unit: the value stays as shown.
    float ratio = 1;
    // GetUnitRatio has to be evaluated first, since it fills the ratio that the next test and the
    // division read.
    return GetUnitRatio(list, ratio) && ratio != 0 ? v / ratio : v;
}

float CurveEditerGadget::GetKeyValue(const KvAttrKeyList* list, const KvKeyframe* key) const
{
    if (!list || !key)
        return 0;
    // m_pPaintKeyList, when set, decides the value type and the unit, while the structured test
    // below goes by the list passed in.
    const KvAttrKeyList* shown = m_pPaintKeyList ? m_pPaintKeyList : list;
    const KvAttributeTraits* traits = traitsOf(static_cast<int>(shown->attrKind()));
    float v = 0;
    if (isStructuredKind(list->attrKind())) {
        v = m_bRateMode ? 0 : structuredKeyNumber(list->attrKind(), key);
    } else if (traits) {
        switch (traits->valueType) {
        case KvValueType::boolean:
        case KvValueType::integer:
            v = KvKeyframeNumber(key);
            break;
        // The nearest float to 0.29 is about 0.28999999; without the 1e-6 the cut would show it as
        // 0.28.
        case KvValueType::decimal:
            // Shown to two decimals, cut downwards; a hair's width below a hundredth is kept.
            v = static_cast<float>(KvMath::RoundTo(ToUnitValue(shown, KvKeyframeNumber(key)) + 1e-6, -2));
            break;
        default:
            break;
        }
    }
    // A range with the minimum above the maximum counts as no range, and the value passes
    // unclamped.
    return m_minValue <= m_maxValue ? std::min(std::max(v, m_minValue), m_maxValue) : v;
}

float CurveEditerGadget::GetFrameValue(const KvAttrKeyList* list, int frame) const
{
    if (!list)
        return 0;
    const KvAttributeTraits* traits = traitsOf(static_cast<int>(list->attrKind()));
    float v = 0;
    if (isStructuredKind(list->attrKind())) {
        v = m_bRateMode ? 0 : structuredFrameNumber(list->attrKind(), list, frame);
    } else if (traits) {
        switch (traits->valueType) {
        case KvValueType::boolean: {
            bool b = false;
            list->value(frame, &b);
            v = b ? 1 : 0;
            break;
        }
        case KvValueType::integer: {
            int i = 0;
            list->value(frame, &i);
            v = static_cast<float>(i);
            break;
        }
        case KvValueType::decimal: {
            float f = 0;
            list->value(frame, &f);
            v = static_cast<float>(KvMath::RoundTo(ToUnitValue(list, f) + 1e-6, -2));
            break;
        }
        default:
            break;
        }
    }
    return m_minValue <= m_maxValue ? std::min(std::max(v, m_minValue), m_maxValue) : v;
}

void CurveEditerGadget::SetVerticalScroll(float pixels)
{
    m_scrollBox->verticalScrollBar()->setValue(std::max(0, static_cast<int>(pixels)));
}

// ---- zoom steps

void CurveEditerGadget::ZoomChangeHV(int direction, bool atMouse)
{
    m_bFitWhenShown = false;
    const QPoint mouse = m_scrollBox->mapFromGlobal(QCursor::pos());
    QScrollBar* hBar = m_scrollBox->horizontalScrollBar();
    QScrollBar* vBar = m_scrollBox->verticalScrollBar();
    const double w = visibleWidth();
    // a and b are the point to hold still, measured from the left and top of the visible area; rx
    // and ry are its place as a fraction of the image, taken before the scale changes. Scrolled to
    // 300 with a at 200 in an image 1000 wide, rx is 0.5; if the image grows to 1200, the new
    // scroll position is 0.5 * 1200 - 200 = 400, less the 10 pixel shift below.
    double a = atMouse ? mouse.x() - 2 : w / 2;
    double rx = w >= m_image->width() ? 0 : (hBar->value() + a) / m_image->width();
    const double h = visibleHeight();
    double b = mouse.y() - 2;
    double ry = (vBar->value() + b) / m_image->height();
    const double f = zoomFactor();
    const auto graphHeight = [this] {
        return std::max(100.0, std::ceil(m_frameLabelHeight + (m_viewMaxMargin + m_padding) * double(m_scaleY) +
                                         (std::fabs(m_viewMinMargin) + m_padding) * double(m_scaleY)));
    };
    if (direction > 0) {
        if (m_scaleX < 800) {
            m_scaleX = static_cast<float>(m_scaleX * f);
            a += 10;
        }
        if (m_scaleY < 800) {
            m_scaleY = static_cast<float>(m_scaleY * f);
            b -= 2;
        }
    } else if (direction < 0) {
        if (m_scaleX > 1) {
            m_scaleX = static_cast<float>(m_scaleX / f);
            a -= 10;
            if (w >= std::max(100.0, std::ceil(m_frameCount * double(m_scaleX) + m_leftMargin)))
                rx = 0;
        }
        if (m_scaleY > 0.025) {
            m_scaleY = static_cast<float>(m_scaleY / f);
            b += 2;
            if (h >= graphHeight())
                ry = 0;
        }
    }
    // Has to come before the scroll positions, which are computed from the new image width and
    // height.
    CalcGraphSize();
    hBar->setValue(static_cast<int>(std::clamp(rx * m_image->width() - a, 0.0, double(m_image->width()))));
    vBar->setValue(static_cast<int>(std::clamp(ry * m_image->height() - b, 0.0, double(m_image->height()))));
    KvGUI::SetCommandEnabled("CeZoomInH", m_scaleX < 800);
    KvGUI::SetCommandEnabled("CeZoomOutH", m_scaleX > 1);
    KvGUI::SetCommandEnabled("CeZoomInV", m_scaleY < 800);
    KvGUI::SetCommandEnabled("CeZoomOutV", m_scaleY > 0.1);
    m_image->update();
}

void CurveEditerGadget::ZoomChangeH(int direction, bool atMouse)
{
    m_bFitWhenShown = false;
    static const int kSteps[] = {4, 7, 10, 15, 20, 30, 40, 50, 60};
    const QPoint mouse = m_scrollBox->mapFromGlobal(QCursor::pos());
    QScrollBar* hBar = m_scrollBox->horizontalScrollBar();
    const double w = visibleWidth();
    double a = atMouse ? mouse.x() - 2 : w / 2;
    const double rx = w >= m_image->width() ? 0 : (hBar->value() + a) / m_image->width();
    // The scale is cut to a whole number for the search, so 20.7 counts as the step 20.
    const int now = static_cast<int>(m_scaleX);
    const int* at = std::find(std::begin(kSteps), std::end(kSteps), now);
    int next = 0;
    if (direction > 0) {
        // Zooming in takes the next step of the list and stays at the last: 20 gives 30, 60 gives
        // 60. A scale that isn't listed, such as 25 after a fit to keys, goes to 30.
        next = at == std::end(kSteps) ? 30 : (at + 1 == std::end(kSteps) ? *at : at[1]);
        a += 10;
    } else {
        // Zooming out mirrors this: 20 gives 15, 4 stays 4, and an unlisted 25 goes to 15.
        next = at == std::end(kSteps) ? 15 : (at == std::begin(kSteps) ? *at : at[-1]);
        a -= 10;
    }
    m_scaleX = static_cast<float>(next);
    CalcGraphSize();
    hBar->setValue(static_cast<int>(std::clamp(rx * m_image->width() - a, 0.0, double(m_image->width()))));
    KvGUI::SetCommandEnabled("CeZoomInH", m_scaleX < 60);
    KvGUI::SetCommandEnabled("CeZoomOutH", m_scaleX > 4);
}

void CurveEditerGadget::ZoomChangeV(int direction, bool atMouse)
{
    m_bFitWhenShown = false;
    const QPoint mouse = m_scrollBox->mapFromGlobal(QCursor::pos());
    QScrollBar* vBar = m_scrollBox->verticalScrollBar();
    const double h = visibleHeight();
    double b = atMouse ? mouse.y() : h / 2;
    double ry = (vBar->value() + b) / m_image->height();
    const auto graphHeight = [this](double scale) {
        return std::max(100.0, std::ceil(m_frameLabelHeight + (m_viewMaxMargin + m_padding) * scale +
                                         (std::fabs(m_viewMinMargin) + m_padding) * scale));
    };
    if (direction > 0) {
        if (m_scaleY < 200) {
            m_scaleY = static_cast<float>(m_scaleY * zoomFactor());
            b -= 2;
        }
    } else if (direction < 0 && m_scaleY > 0.025 && graphHeight(m_scaleY) > h && graphHeight(m_scaleY / 2.0) > h) {
        // Reached only while the graph is taller than the visible area both at the present scale
        // and at half of it, so zooming out stops before the graph becomes much smaller than the
        // window.
        m_scaleY = static_cast<float>(m_scaleY / zoomFactor());
        b += 2;
        if (!(graphHeight(m_scaleY) > h))
            ry = 0;
    }
    CalcGraphSize();
    vBar->setValue(static_cast<int>(std::clamp(ry * m_image->height() - b, 0.0, double(m_image->height()))));
    KvGUI::SetCommandEnabled("CeZoomInV", m_scaleY < 100);
    KvGUI::SetCommandEnabled("CeZoomOutV", m_scaleY > 0.1);
}

void CurveEditerGadget::ZoomInH()
{
    ZoomChangeH(+1, false);
    m_image->update();
}

void CurveEditerGadget::ZoomOutH()
{
    ZoomChangeH(-1, false);
    m_image->update();
}

void CurveEditerGadget::ZoomInV()
{
    ZoomChangeV(+1, false);
    m_image->update();
}

void CurveEditerGadget::ZoomOutV()
{
    ZoomChangeV(-1, false);
    m_image->update();
}

// ---- fits to keys

void CurveEditerGadget::ZoomKeysIn(const std::vector<KeyRef>& keys)
{
    float vmin = 0, vmax = 0;
    int fmin = 0, fmax = 0;
    GetMinMaxValue(keys, &vmin, &vmax, &fmin, &fmax);
    const KvAttributeTraits* traits = traitsOf(m_currentKind);
    const double s = traits ? traits->step : 1;
    // One step of margin on each side also keeps the span above zero when all keys share a value:
    // 3 with a step of 1 spans 2 to 4, and a height of 200 gives a scale of 100.
    const double lo = vmin - s, hi = vmax + s;
    m_scaleY = static_cast<float>(std::max(0.001, visibleHeight() / (hi - lo > 0 ? hi - lo : 1)));
    const int first = fmin >= 2 ? fmin : 1;
    int left = 0, right = 0;
    // Fewer than five frames are widened by two on each side. Keys at 10 to 20 give left 9 and
    // right 20; a single key at 10 gives left 7 and right 12.
    if (fmax - (first - 1) >= 5) {
        left = first - 1;
        right = fmax;
    } else {
        left = first - 3;
        right = fmax + 2;
    }
    // The edge lies one frame past right, unless the animation ends there: 9 to 21 is a span of
    // 12, so a width of 600 gives a scale of 50.
    const int rightEdge = right < m_frameCount ? right + 1 : m_frameCount;
    const double w = std::max(0.0, m_scrollBox->width() - m_leftMargin - double(vBarWidth()));
    const int span = rightEdge - left;
    m_scaleX = static_cast<float>(std::max(0.001, span != 0 ? w / span : w));
    // Both scales are set by now; this updates m_padding, which the vertical position below uses,
    // and the image size.
    CalcGraphSize();
    SetVerticalScroll(static_cast<float>(std::max(0.0, std::ceil((m_viewMaxMargin - hi + m_padding) * m_scaleY))));
    // With left 9, scale 50 and a left margin of 20 this is 10 * 50 - 20 = 480. Keys near frame 0
    // can make left negative, and the floor of 0 then keeps the view at the start.
    m_scrollBox->horizontalScrollBar()->setValue(
        static_cast<int>(std::max(0.0, (left + 1) * double(m_scaleX) - m_leftMargin)));
}

void CurveEditerGadget::ZoomKeysSelectedOrInPlaybackRange()
{
    int start = 0, end = 0;
    const int length = gController.GetPlayRange(&start, &end);
    // A selection takes precedence over the play range; the frames in view are used only when
    // neither exists. Without a key list the first two cases change nothing but still end in the
    // repaint.
    if (!m_keySelection.empty()) {
        if (m_pKeyList)
            ZoomKeysIn(std::vector<KeyRef>(m_keySelection.begin(), m_keySelection.end()));
    } else if (length > 0 && end >= start) {
        if (m_pKeyList) {
            updateVisibleAttrKeyListMap(true);
            std::vector<KeyRef> keys;
            for (KvAttrKeyList* list : visibleKeyLists()) {
                std::vector<KvKeyframe*> found;
                list->enumKeys(&found, start, end);
                for (const KvKeyframe* key : found)
                    keys.push_back({list, key});
            }
            ZoomKeysIn(keys);
        }
    } else {
        ZoomValuesInFrames(m_visibleFirstFrame, m_visibleLastFrame);
    }
    m_image->update();
}

// ---- show and hide all

void CurveEditerGadget::setAllParts(bool shown)
{
    // Each item whose state really changes emits itemChanged, so connected handlers can run once
    // per item.
    for (int i = 0; i < m_listWidgetPart->count(); ++i)
        m_listWidgetPart->item(i)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
}

void CurveEditerGadget::setAllAttributes(bool shown)
{
    for (int i = 0; i < m_treeWidgetAttr->topLevelItemCount(); ++i)
        m_treeWidgetAttr->topLevelItem(i)->setCheckState(1, shown ? Qt::Checked : Qt::Unchecked);
}
