#include "views/timeline/curveeditorsampling.h"

#include "foundation/interp/interpolation.h"
#include "model/anim/keyframe.h"

#include <algorithm>
#include <iterator>

namespace {

std::unique_ptr<KvKeyframe> flatCopy(const KvKeyframe* key, int frame)
{
    std::unique_ptr<KvKeyframe> copy(key->duplicate());
    copy->time = frame;
    copy->ipType = KvInterpolationType::none;
    return copy;
}

}  // namespace

void KvAddPaintDicEnds(KvCurvePaintDic& dic, int frameCount, std::unique_ptr<KvKeyframe>& head,
                       std::unique_ptr<KvKeyframe>& tail)
{
    if (dic.empty())
        return;
    const auto first = dic.lower_bound(0);
    if (first == dic.end() || first->first > 0) {
        head = flatCopy(first == dic.end() ? dic.begin()->second : first->second, 0);
        dic[0] = head.get();
    }
    const int last = frameCount - 1;
    if (!dic.count(last)) {
        tail = flatCopy(std::prev(dic.end())->second, last);
        dic[last] = tail.get();
    }
}

std::vector<QPoint> KvSampleCurve(const KvCurvePaintDic& dic, const KvCurveSampler& s)
{
    std::vector<QPoint> points;
    if (dic.empty() || !s.value)
        return points;
    const KvCurveViewport& view = s.view;
    const auto pixel = [&](double x, double v) { return QPoint(KvCurvePixel(x), KvCurvePixel(KvCurveY(view, v))); };
    const double left = view.leftMargin + s.scrollX;
    for (auto it = dic.begin(); std::next(it) != dic.end(); ++it) {
        const auto next = std::next(it);
        const KvKeyframe* k1 = it->second;
        const KvKeyframe* k2 = next->second;
        const int f1 = it->first, f2 = next->first;
        const float b = s.value(k1);
        const float c = s.rateMode ? 1.0f : s.value(k2);
        const float d = s.value(k2);
        const double x1 = KvCurveX(view, f1);
        if (x1 > left + s.viewWidth)
            continue;
        const double x2 = KvCurveX(view, f2);
        if (x2 < left)
            continue;
        if (points.empty())
            points.push_back(pixel(x1, b));
        if (k1->ipType == KvInterpolationType::linear) {
            points.push_back(pixel(x2, c));
        } else if (k1->ipType == KvInterpolationType::none) {
            points.push_back(pixel(x2, b));
            points.push_back(pixel(x2, c));
        } else if (f2 - f1 < 2) {
            points.push_back(pixel(x2, c));
        } else {
            KvCurve curve = k1->curve;
            curve.startKeyTime = static_cast<float>(f1);
            curve.endKeyTime = static_cast<float>(f2);
            const bool inUnits = s.unitRatio != 0;
            const float from = inUnits ? static_cast<float>(b / s.unitRatio) : b;
            const float to = inUnits ? static_cast<float>(c / s.unitRatio) : c;
            const int span = f2 - f1;
            for (int i = 1; i < span; ++i) {
                float v = KvInterpolate(k1->ipType, k1->easingRate, static_cast<float>(i) / span, from, to, &curve);
                if (inUnits)
                    v = static_cast<float>(v * s.unitRatio);
                v = std::min(std::max(v, s.minValue), s.maxValue);
                points.push_back(pixel(KvCurveX(view, f1 + i), v));
            }
            points.push_back(pixel(x2, c));
        }
        if (s.rateMode)
            points.push_back(pixel(x2, d));
    }
    return points;
}
