#pragma once
// The canvas's drawing utility: the OpenGL screen size of its canvas and the bone shapes the
// overlays draw and hit-test.

#include "views/canvas/layoutcalc.h"

class LayoutUtl {
public:
    void setScreenSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int getScreenWidth() const { return m_width; }
    int getScreenHeight() const { return m_height; }

    // Tip, upper shoulder, lower shoulder, base (x, y, z each) of a bone of that length;
    // valid until the next call.
    const float* GetBoneVertex(float length)
    {
        LayoutCalc::makeBoneShape(length, m_boneShape);
        return m_boneShape;
    }
    // The bone's hit box in quad order (top left, top right, bottom left, bottom right): from
    // a tenth of the length behind the base to a tenth beyond the tip, 0.15 of it each side;
    // valid until the next call.
    const float* GetBoneUIVertex(float length)
    {
        const float h = length / 2, a = 1.2f * h, t = 0.15f * length;
        const float box[12] = {h - a, t, 0, h + a, t, 0, h - a, -t, 0, h + a, -t, 0};
        for (int i = 0; i < 12; ++i)
            m_boneBox[i] = box[i];
        return m_boneBox;
    }

private:
    int m_width = 0;
    int m_height = 0;
    float m_boneShape[12] = {};
    float m_boneBox[12] = {};
};
