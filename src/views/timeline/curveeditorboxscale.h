#pragma once

#include "views/timeline/curveeditergadget.h"

#include <memory>

class QBrush;
class QPainter;
#include <vector>

// The box around the selected keys of the visible curves: dragging one of its edges scales
// the keys' frames or values about the opposite edge. The keys are shown at their scaled
// places while the edge moves; the release writes them as one undo group.
class CurveEditerGadget::AttrKeyModifier {
public:
    struct Target {
        Target() = default;
        Target(KvAttrKeyList* list, const KvKeyframe* key);
        ~Target();
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;

        KvAttrKeyList* list = nullptr;
        const KvKeyframe* key = nullptr;
        KvKeyframe* preview = nullptr;
        int startFrame = 0, scaledFrame = 0, committedFrame = 0;
        float startValue = 0, scaledValue = 0, committedValue = 0;
    };

    AttrKeyModifier();
    ~AttrKeyModifier();

    void setCurveEditerGadget(CurveEditerGadget* owner) { m_owner = owner; }
    void show();
    void hide() { m_shown = false; }
    bool isShow() const { return m_shown; }
    void addTargets(const KeySelection& keys);
    void clearTarget();
    void updateRect();

    const KvBoxRect& rect() const { return m_rect; }
    KvBoxEdge hoverEdge() const { return m_hoverEdge; }
    bool isDragging() const { return m_dragging; }
    const std::vector<std::unique_ptr<Target>>& targets() const { return m_targets; }

    // Image coordinates; true when the tool took the event.
    bool onMouseOver(float x, float y);
    bool onMouseDown(float x, float y);
    bool onMouseDrag(float x, float y);
    bool onMouseUp(float x, float y);

    // The frame at the given opacity: filled, then each edge a one-pixel band. Nothing while
    // hidden or while the keys share a frame or a value.
    void draw(QPainter* painter, float opacity, const QBrush* fill, const QBrush* border) const;

    // The copy shown for a key while an edge is dragged, else the key.
    const KvKeyframe* getProcKeyframe(KvAttrKeyList* list, const KvKeyframe* key, bool* found) const;

private:
    void refreshRectFromProc();
    void applyScale(const KvBoxScale& scale);
    void commitTime();
    void commitValue();

    CurveEditerGadget* m_owner = nullptr;
    bool m_shown = false;
    std::vector<KeyRef> m_requested;
    std::vector<std::unique_ptr<Target>> m_targets;
    KvBoxRect m_rect;
    KvBoxEdge m_hoverEdge = KvBoxNoEdge;
    bool m_dragging = false;
    QPointF m_pressPoint;
    KvBoxRect m_rectAtPress;
};
