#pragma once
// Frames and the statistics panel of the layout canvas, drawn with the current matrices.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

class LayoutRender {
public:
    // The closed frame V0-V1-V2-V3, width 1, blended for the call.
    void DrawVertexFrame(const KvVector2 quad[4], const KvTColor<float>& colour);
    // The four local vertices (x, y, z each) through the 4x4 matrix, framed at the width;
    // with cross the diagonals too, at width 1.
    void DrawVertexFrame(const float* matrix, const float* vertices, const KvTColor<float>& colour,
                         int width, bool cross);

    // The frame rate of the playback counter against the animation's rate, in screen units
    // with the origin at the view's centre: two text lines and the frame-time bars from the
    // corner (left, top) moved by offset, the sprite and draw-call counts in a second column.
    void DrawProfiler(float fps, int drawSprites, int drawCalls, int left, int top,
                      KvVector2 offset, KvTColor<float> colour);

    // The colour of the frame-time bar for a frame that took ratio times the target time.
    static KvTColor<float> frameBarColour(float ratio);
    // The widths of the two bars for the times (milliseconds) at the animation's rate: 100
    // pixels a target frame time, at most 210.
    static int barWidth(double milliseconds, float fps);
};
