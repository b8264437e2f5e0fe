#pragma once
// The canvas's view transform: the world point at the centre of the canvas, the zoom step
// and the mapping between screen pixels (Y down, origin top left) and world units (Y up).

#include "foundation/values/vector.h"

#include <vector>

class LayoutCamera {
public:
    virtual ~LayoutCamera() = default;

    void setCameraPos(float x, float y) { m_position = {x, y}; }
    const KvVector2& getCameraPos() const { return m_position; }
    void setScaleValue(float scale) { m_scale = scale; }
    float getScaleValue() const { return m_scale; }
    void setParentWindowsSize(int w, int h)
    {
        m_width = w;
        m_height = h;
    }
    int getParentWindowsWidth() const { return m_width; }
    int getParentWindowsHeight() const { return m_height; }

    KvVector2 WorldPosToScreenPos(float x, float y) const;
    KvVector2 ScreenPosToWorldPos(float sx, float sy) const;

    // Percentages; the zoom index stays. Empty means the built-in steps.
    void setZoomTable(const std::vector<int>& percents);
    // The step nearest to percent becomes current; its factor.
    float ZoomSetup(float percent);
    // The current step's factor, which also becomes the scale value.
    double getZoomScale();
    void ZoomIn();
    void ZoomOut();
    int getZoomIndex() const { return m_zoomIndex; }
    // The visible world extent: the current canvas's screen size over the zoom factor.
    KvVector2 getScreenSizeAtZoom();

    void setPanOrigin(const KvVector2& origin) { m_panOrigin = origin; }
    const KvVector2& getPanOrigin() const { return m_panOrigin; }
    // dx, dy: the screen movement since the pan began, already divided by the zoom factor.
    void cameraPan(float dx, float dy)
    {
        m_position = {m_panOrigin.x - dx, m_panOrigin.y + dy};
    }

    static const std::vector<float>& builtInZoomTable();

private:
    const std::vector<float>& table_() const;

    KvVector2 m_position;
    float m_scale = 1.0f;
    int m_width = 0;
    int m_height = 0;
    int m_zoomIndex = 0;
    KvVector2 m_panOrigin;
    std::vector<float> m_zoomTable;
};
