#pragma once
// One guide line of the layout canvas: where it lies, how it is drawn, and its drag. Plain
// data here so that the option records and the guide-line settings popup share it without
// the canvas.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

class LayoutGuideline {
public:
    // A deleted guideline keeps its slot with line type none.
    enum LineType : int { noLine = 0, horizontal = 1, vertical = 2 };
    enum DispType : int { none = 0, dotted = 1, solid = 2 };
    enum Status : int { idle = 0, dragging = 1 };

    // Types outside 0 to 2 are stored as 0.
    void SetLineType(int type) { m_lineType = type >= 0 && type <= 2 ? type : 0; }
    int GetLineType() const { return m_lineType; }
    void SetDispType(int type) { m_dispType = type >= 0 && type <= 2 ? type : 0; }
    int GetDispType() const { return m_dispType; }
    void SetPosition(int position) { m_position = position; }
    int GetPosition() const { return m_position; }
    void SetColorLine(const KvTColor<float>& color) { m_color = color; }
    const KvTColor<float>& GetColorLine() const { return m_color; }
    void SetStatus(int status) { m_status = status; }
    int GetStatus() const { return m_status; }

    // Less than 8 world units from the line; never for an empty slot.
    bool IsInside(int wx, int wy) const { return m_lineType != noLine && distance_(wx, wy) < 8; }
    // A left press at most 7 units away starts the drag at the pointer.
    bool OnMouseDown(bool left, bool, int, int, const KvVector2& world)
    {
        if (m_lineType == noLine || !left || distance_(static_cast<int>(world.x), static_cast<int>(world.y)) > 7)
            return false;
        follow_(world);
        m_status = dragging;
        return true;
    }
    bool OnMouseMove(bool, bool, int, int, const KvVector2& world)
    {
        if (m_status != dragging)
            return false;
        follow_(world);
        return true;
    }
    bool OnMouseUp(bool, bool, int, int, const KvVector2& world)
    {
        if (m_status != dragging)
            return false;
        follow_(world);
        m_status = idle;
        return true;
    }

private:
    int distance_(int wx, int wy) const
    {
        const int d = m_lineType == horizontal ? wy - m_position : wx - m_position;
        return d < 0 ? -d : d;
    }
    void follow_(const KvVector2& world)
    {
        m_position = static_cast<int>(m_lineType == horizontal ? world.y : world.x);
    }

    int m_lineType = noLine;
    int m_dispType = dotted;
    int m_position = 0;
    KvTColor<float> m_color{0.64f, 0.64f, 0.64f, 1.0f};
    int m_status = idle;
};
