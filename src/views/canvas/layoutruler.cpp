/*
 * Manages the guidelines and the mouse handling of the two rulers. The screen point decides which
 * ruler is meant, and the world point decides which guideline is hit and where a new one is
 * placed. A press in a ruler picks a guideline or makes one and hands it the event; while
 * m_dragged is set, moves and releases go to that guideline wherever the pointer is. m_dragged and
 * m_selected are indices into the list, with -1 for none, so guidelines are blanked rather than
 * erased one by one.
 */
#include "views/canvas/layoutruler.h"

#include "gui/commands/gui.h"

void LayoutRuler::ClearGuideline()
{
    // Both indices have to go with the list, or the next mouse event would reach for a guideline
    // that is gone.
    m_guidelines.clear();
    m_dragged = -1;
    m_selected = -1;
}

void LayoutRuler::AddGuidelineParam(int lineType, int dispType, int position, const KvTColor<float>& color)
{
    auto line = std::make_unique<LayoutGuideline>();
    line->SetLineType(lineType);
    line->SetDispType(dispType);
    line->SetPosition(position);
    line->SetColorLine(color);
    m_guidelines.push_back(std::move(line));
}

void LayoutRuler::SetGuidelineParam(int index, int lineType, int dispType, int position,
                                    const KvTColor<float>& color)
{
    if (index < 0 || index >= GetGuidelineCount())
        return;
    LayoutGuideline& line = *m_guidelines[static_cast<size_t>(index)];
    line.SetLineType(lineType);
    line.SetDispType(dispType);
    line.SetPosition(position);
    line.SetColorLine(color);
}

void LayoutRuler::GetGuidelineParam(int index, int& lineType, int& dispType, int& position,
                                    KvTColor<float>& color) const
{
    // On a bad index the four outputs keep the caller's values, so they need to be set beforehand.
    if (index < 0 || index >= GetGuidelineCount())
        return;
    const LayoutGuideline& line = *m_guidelines[static_cast<size_t>(index)];
    lineType = line.GetLineType();
    dispType = line.GetDispType();
    position = line.GetPosition();
    color = line.GetColorLine();
}

int LayoutRuler::hit_(int x, int y, const KvVector2& world) const
{
    // The conversion cuts towards zero, so 3.7 becomes 3 and -3.7 becomes -3. New guidelines are
    // placed with the same conversion.
    const int wx = static_cast<int>(world.x), wy = static_cast<int>(world.y);
    for (size_t i = 0; i < m_guidelines.size(); ++i) {
        const LayoutGuideline& line = *m_guidelines[i];
        // An emptied slot has neither direction and so is never hit. In the corner square both
        // directions qualify, and the list order decides.
        const bool ofRuler = (line.GetLineType() == LayoutGuideline::vertical && inTop(y)) ||
                             (line.GetLineType() == LayoutGuideline::horizontal && inLeft(x));
        if (ofRuler && line.IsInside(wx, wy))
            return static_cast<int>(i);
    }
    return -1;
}

bool LayoutRuler::SelectGuidelineByPosition(int x, int y, const KvVector2& world)
{
    // The old selection is dropped first, so a miss deselects. The two tests are equal in the
    // corner square, where both hold, and outside the rulers, where neither does.
    m_selected = -1;
    if (inTop(y) == inLeft(x))
        return false;
    m_selected = hit_(x, y, world);
    return m_selected >= 0;
}

int LayoutRuler::GetGuidelineIndexByPosition(int x, int y, const KvVector2& world) const
{
    return IsInside(x, y) ? hit_(x, y, world) : -1;
}

bool LayoutRuler::SetSelectedGuidelineSetting(int dispType, const KvTColor<float>& color)
{
    if (m_selected < 0 || m_selected >= GetGuidelineCount())
        return false;
    LayoutGuideline& line = *m_guidelines[static_cast<size_t>(m_selected)];
    // Display types are held to 0 to 2: -1 becomes 0 and 5 becomes 2.
    line.SetDispType(dispType < 0 ? 0 : dispType > 2 ? 2 : dispType);
    line.SetColorLine(color);
    return true;
}

bool LayoutRuler::GetSelectedGuidelineSetting(int& dispType, KvTColor<float>& color) const
{
    if (m_selected < 0 || m_selected >= GetGuidelineCount())
        return false;
    const LayoutGuideline& line = *m_guidelines[static_cast<size_t>(m_selected)];
    dispType = line.GetDispType();
    color = line.GetColorLine();
    return true;
}

bool LayoutRuler::DeleteSelectedGuideline()
{
    if (m_selected < 0 || m_selected >= GetGuidelineCount())
        return false;
    // Blanking the slot keeps the indices of the later guidelines, and m_dragged with them.
    // OnMouseDown can fill the slot again.
    m_guidelines[static_cast<size_t>(m_selected)]->SetLineType(LayoutGuideline::noLine);
    m_selected = -1;
    return true;
}

float LayoutRuler::GetNearestGuidelinePosition(float value, bool horizontal) const
{
    const int type = horizontal ? LayoutGuideline::horizontal : LayoutGuideline::vertical;
    // A negative distance means that nothing has been found yet. For value 10 with guidelines at 7
    // and 13 both distances are 3, and the strict comparison keeps the one earlier in the list.
    float best = value, bestDistance = -1;
    for (const auto& line : m_guidelines) {
        if (line->GetLineType() != type)
            continue;
        const float p = static_cast<float>(line->GetPosition());
        const float d = p > value ? p - value : value - p;
        if (bestDistance < 0 || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

void LayoutRuler::hover_(int x, int y, const KvVector2& world, QCursor* cursor) const
{
    // Outside both rulers hit_ finds nothing, so the default cursor results. A null cursor is
    // allowed and just means that nobody wants it.
    const int i = hit_(x, y, world);
    QCursor shown = KvGUI::crDefault;
    if (i >= 0)
        shown = m_guidelines[static_cast<size_t>(i)]->GetLineType() == LayoutGuideline::horizontal
                    ? KvGUI::crSizeNS
                    : KvGUI::crSizeWE;
    if (cursor)
        *cursor = shown;
}

bool LayoutRuler::OnMouseDown(bool left, bool right, int x, int y, const KvVector2& world, QCursor* cursor)
{
    // A further button pressed during a drag is consumed without starting anything.
    if (m_dragged >= 0)
        return true;
    if (!IsInside(x, y))
        return false;
    // The corner square belongs to neither ruler.
    if (inTop(y) && inLeft(x))
        return true;
    int index = hit_(x, y, world);
    if (left && index < 0) {
        // A left press on a free place takes the first blank slot before the list grows, so
        // repeated making and deleting does not lengthen it.
        for (size_t i = 0; i < m_guidelines.size() && index < 0; ++i)
            if (m_guidelines[i]->GetLineType() == LayoutGuideline::noLine)
                index = static_cast<int>(i);
        if (index < 0) {
            // The default colour is kept in bytes and guidelines take floats: 170 becomes about
            // 0.67 and the alpha 192 about 0.75.
            const KvTColor<float> color(m_defaultColor.r / 255.0f, m_defaultColor.g / 255.0f,
                                        m_defaultColor.b / 255.0f, m_defaultColor.a / 255.0f);
            AddGuidelineParam(LayoutGuideline::noLine,
                              m_defaultSolid ? LayoutGuideline::solid : LayoutGuideline::dotted, 0, color);
            index = GetGuidelineCount() - 1;
        }
        // A reused slot keeps its colour and display type.
        LayoutGuideline& line = *m_guidelines[static_cast<size_t>(index)];
        // The corner square has already returned, so a point that is not in the left ruler is in
        // the top one. The left ruler measures y and yields horizontal guidelines, the top ruler
        // measures x and yields vertical ones.
        if (inLeft(x)) {
            line.SetLineType(LayoutGuideline::horizontal);
            line.SetPosition(static_cast<int>(world.y));
        } else {
            line.SetLineType(LayoutGuideline::vertical);
            line.SetPosition(static_cast<int>(world.x));
        }
    }
    if (index >= 0) {
        LayoutGuideline& line = *m_guidelines[static_cast<size_t>(index)];
        // The guideline itself decides whether this press starts a drag. Until it accepts,
        // m_dragged stays -1 and the cursor is left alone.
        if (line.OnMouseDown(left, right, x, y, world)) {
            m_dragged = index;
            if (cursor)
                *cursor = line.GetLineType() == LayoutGuideline::horizontal ? KvGUI::crSizeNS : KvGUI::crSizeWE;
        }
    }
    return true;
}

bool LayoutRuler::OnMouseMove(bool left, bool right, int x, int y, const KvVector2& world, QCursor* cursor)
{
    if (m_dragged >= 0) {
        // A false result from the guideline ends the drag, and later moves are treated as hovering
        // again.
        if (!m_guidelines[static_cast<size_t>(m_dragged)]->OnMouseMove(left, right, x, y, world)) {
            m_dragged = -1;
            if (cursor)
                *cursor = KvGUI::crDefault;
        }
        return true;
    }
    if (!IsInside(x, y))
        return false;
    hover_(x, y, world, cursor);
    return true;
}

bool LayoutRuler::OnMouseUp(bool left, bool right, int x, int y, const KvVector2& world, QCursor* cursor)
{
    if (m_dragged >= 0) {
        LayoutGuideline& line = *m_guidelines[static_cast<size_t>(m_dragged)];
        line.OnMouseUp(left, right, x, y, world);
        // The drag ends only once the guideline reports idle; otherwise it keeps receiving the
        // events. After the end the cursor is chosen anew for the place of the release.
        if (line.GetStatus() == LayoutGuideline::idle) {
            m_dragged = -1;
            if (cursor)
                *cursor = KvGUI::crDefault;
            hover_(x, y, world, cursor);
        }
        return true;
    }
    if (!IsInside(x, y))
        return false;
    hover_(x, y, world, cursor);
    return true;
}
