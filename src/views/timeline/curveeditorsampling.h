#pragma once
// The curve editor's curves as point lists: which keys a curve runs through (with flat ends at
// the first and last frame) and the points drawn between them, without the panel.

#include "views/timeline/curveeditormapping.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class KvKeyframe;

// The keys drawn for one list, by frame.
using KvCurvePaintDic = std::map<int, const KvKeyframe*>;

// Gives the curve a key at frame 0 (a copy of the first key, no interpolation) and one at the
// last frame (a copy of the last key, no interpolation) when they are missing; the copies are
// kept in head and tail, which drop what they held before.
void KvAddPaintDicEnds(KvCurvePaintDic& dic, int frameCount, std::unique_ptr<KvKeyframe>& head,
                       std::unique_ptr<KvKeyframe>& tail);

struct KvCurveSampler {
    KvCurveViewport view;
    double scrollX = 0;   // the image x the visible area starts at
    int viewWidth = 0;    // width of the visible area
    float minValue = 0;   // interpolated values are clamped to these
    float maxValue = 0;
    bool rateMode = false;
    // Values shown in pixels of a UV map: interpolation runs on the stored rate.
    double unitRatio = 0;
    // The displayed value of a key.
    std::function<float(const KvKeyframe*)> value;
};

// The polyline of the curve through the dictionary's keys, in whole image pixels: one point per
// frame along eased segments, a corner for a step, segments outside the view left out.
std::vector<QPoint> KvSampleCurve(const KvCurvePaintDic& dic, const KvCurveSampler& sampler);

// The polylines of the last paint, each kept with everything it was sampled from: a repaint
// with the same keys, values and view (the pointer moving over the graph, a scroll back)
// draws the points it drew before instead of interpolating every frame again.
class KvCurveSampleCache {
public:
    // KvSampleCurve(dic, sampler), as kept for the line when nothing it reads has changed.
    const std::vector<QPoint>& sample(const void* line, const KvCurvePaintDic& dic,
                                      const KvCurveSampler& sampler);
    // Drops the lines that no sample() asked for since the last call.
    void endPaint();
    size_t size() const { return m_lines.size(); }

private:
    struct Line {
        std::vector<uint32_t> inputs;
        std::vector<QPoint> points;
        bool used = false;
    };
    std::unordered_map<const void*, Line> m_lines;
    std::vector<uint32_t> m_inputs;
};
