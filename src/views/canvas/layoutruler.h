#pragma once
// The rulers along the top and left edges of the canvas and their guidelines: making a
// guideline by dragging out of a ruler, dragging one, selecting one under the pointer, and
// the snapping targets of the drags. Indices are list positions; a deleted guideline keeps its
// slot, empty, until the list is cleared.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"
#include "model/anim/layoutguideline.h"

#include <QtGui/QCursor>

class KvFontTexture;

#include <memory>
#include <vector>

class LayoutRuler {
public:
    LayoutRuler() = default;
    ~LayoutRuler();
    LayoutRuler(const LayoutRuler&) = delete;
    LayoutRuler& operator=(const LayoutRuler&) = delete;

    void SetWidth(int width) { m_width = width; }
    int GetWidth() const { return m_width; }
    // The graduation unit in world units and the wanted number of steps between numbers; the
    // division used is the largest one up to the wanted that divides the tick.
    void SetTick(int tick)
    {
        m_tick = tick;
        UpdateSafeDiv();
    }
    int GetTick() const { return m_tick; }
    void SetTickDiv(int division)
    {
        m_tickDiv = division;
        UpdateSafeDiv();
    }
    void UpdateSafeDiv();
    int GetSafeDiv() const { return m_safeDiv; }
    void SetColorDark(const KvTColor<float>& c) { m_dark = c; }
    void SetColorBack(const KvTColor<float>& c) { m_back = c; }
    void SetColorRect(const KvTColor<float>& c) { m_rect = c; }
    void SetColorFore(const KvTColor<float>& c) { m_fore = c; }
    void SetColorText(const KvTColor<float>& c) { m_text = c; }
    // The style of guidelines the mouse makes.
    void SetGuidelineSetting(const KvTColor<unsigned char>& color, bool solid)
    {
        m_defaultColor = color;
        m_defaultSolid = solid;
    }

    void ClearGuideline();
    int GetGuidelineCount() const { return static_cast<int>(m_guidelines.size()); }
    void AddGuidelineParam(int lineType, int dispType, int position, const KvTColor<float>& color);
    // Out-of-range indices are ignored.
    void SetGuidelineParam(int index, int lineType, int dispType, int position, const KvTColor<float>& color);
    void GetGuidelineParam(int index, int& lineType, int& dispType, int& position, KvTColor<float>& color) const;
    // A dotted guideline in the default grey.
    void AddGuideline(int lineType, float position)
    {
        AddGuidelineParam(lineType, LayoutGuideline::dotted, static_cast<int>(position), {0.64f, 0.64f, 0.64f, 1.0f});
    }

    // In either ruler: x or y less than the width.
    bool IsInside(int x, int y) const { return x < m_width || y < m_width; }
    // Only in exactly one ruler; the first guideline of that ruler under the world point.
    bool SelectGuidelineByPosition(int x, int y, const KvVector2& world);
    // The same guideline without selecting it; the corner square counts for both rulers.
    int GetGuidelineIndexByPosition(int x, int y, const KvVector2& world) const;
    int GetSelectedIndex() const { return m_selected; }
    void setSelectedIndex(int index) { m_selected = index >= 0 && index < GetGuidelineCount() ? index : -1; }
    bool SetSelectedGuidelineSetting(int dispType, const KvTColor<float>& color);
    bool GetSelectedGuidelineSetting(int& dispType, KvTColor<float>& color) const;
    bool DeleteSelectedGuideline();
    bool isDragging() const { return m_dragged >= 0; }

    // The position of the guideline of that direction nearest to value, the earlier one on
    // equal distances; value itself without one.
    float GetNearestGuidelinePosition(float value, bool horizontal) const;

    // Guidelines, their labels and both rulers, in screen pixels with the origin at the view's
    // centre and y upwards; the GL context current.
    void Draw(const KvVector2& screenSize, const KvVector2& cameraPos, float zoom);
    // The digits of value (a minus before a negative one) from the top-left (x, y), advance
    // pixels apart; a vertical number runs downwards.
    void DrawNumber(int value, int x, int y, int advance, bool vertical, const KvTColor<float>& color);

    // True when the ruler took the event; cursor receives the cursor to show.
    bool OnMouseDown(bool left, bool right, int x, int y, const KvVector2& world, QCursor* cursor);
    bool OnMouseMove(bool left, bool right, int x, int y, const KvVector2& world, QCursor* cursor);
    bool OnMouseUp(bool left, bool right, int x, int y, const KvVector2& world, QCursor* cursor);

private:
    bool inTop(int y) const { return y < m_width; }
    bool inLeft(int x) const { return x < m_width; }
    // The first guideline under the world point that belongs to the ruler at (x, y).
    int hit_(int x, int y, const KvVector2& world) const;
    void hover_(int x, int y, const KvVector2& world, QCursor* cursor) const;

    int m_width = 16;
    int m_tick = 32;
    int m_tickDiv = 4;
    int m_safeDiv = 4;
    KvTColor<float> m_dark{0.24f, 0.24f, 0.24f, 1};
    KvTColor<float> m_back{0.28f, 0.28f, 0.28f, 1};
    KvTColor<float> m_rect{0.32f, 0.32f, 0.32f, 1};
    KvTColor<float> m_fore{0.4f, 0.4f, 0.4f, 1};
    KvTColor<float> m_text{0.64f, 0.64f, 0.64f, 1};
    KvFontTexture* m_digits = nullptr;
    KvTColor<unsigned char> m_defaultColor{170, 170, 170, 192};
    bool m_defaultSolid = false;
    int m_dragged = -1;
    int m_selected = -1;
    std::vector<std::unique_ptr<LayoutGuideline>> m_guidelines;
};
