#pragma once
// The transform gizmo of the canvas: which of its handles the current edit mode offers, which
// one lies under the pointer, and the drag state a press there starts. The gizmo is laid out in
// screen pixels as a 256 x 256 picture centred on the current part's focus point, the same at
// every zoom.

#include "foundation/values/vector.h"
#include "views/canvas/layoutvalue.h"

#include <vector>

class KvOpenGLImage;
class KvOpenGLTexture;
class LayoutCore;
class LayoutPartsSelecter;
class QImage;

class LayoutGizmo {
public:
    // One clickable rectangle of the picture (origin top-left, y downwards).
    struct Handle {
        int mask;
        int handle;
        int piece;
        int dragState;
        float x, y;
        int width, height;
    };
    static constexpr int kPieces = 7;

    void setCore(LayoutCore* core) { m_core = core; }
    LayoutCore* getCore() const { return m_core; }
    // Every piece drawn again.
    void ClearHitmark();
    // The handles of the mode: all in mode 2, the scaling ones in mode 4, none otherwise.
    void changeEditMode(int mode);
    int getEditMode() const { return m_editMode; }
    bool IsActiveGizumo() const { return m_editMode == LayoutValue::GUIModeGizmoSRT || m_editMode == LayoutValue::GUIModeGizmoScale; }
    // The handle under a screen point (view pixels); the ring in mode 2 between 68 and 84
    // pixels from the focus point. Under "strictVer4" with the root current only the moves.
    bool isHitFunction(const KvVector2& screenPos, int& handle, int& piece);
    // The hover state at the core's mouse position; a redraw while it is or was on.
    bool HitCheck(int, int, bool);
    bool isHot() const { return m_hot; }
    int getHoverHandle() const { return m_hoverHandle; }
    int getHoverPiece() const { return m_hoverPiece; }
    // The drag state a press on the hovered handle starts; 0 for none.
    LayoutValue::Operate getHitmark() const { return m_hoverState; }
    int pieceMark(int piece) const { return piece >= 0 && piece < kPieces ? m_marks[piece] : 0; }
    const std::vector<Handle>& handles() const { return m_handles; }
    // Loads the pictures and makes their textures; the GL context current.
    void Initialize();
    bool isInitialized() const { return m_initialized; }
    void destroy();
    // Pieces 0 to 6 on the current part's focus point, the hovered one highlighted.
    void draw(LayoutCore* core, LayoutPartsSelecter& selecter);

private:
    static constexpr int kImages = 8;
    LayoutCore* m_core = nullptr;
    bool m_initialized = false;
    QImage* m_pictures[kImages] = {};
    KvOpenGLImage* m_images[kImages] = {};
    KvOpenGLTexture* m_textures[kImages] = {};
    int m_editMode = 0;
    std::vector<Handle> m_handles;
    int m_marks[kPieces] = {1, 1, 1, 1, 1, 1, 1};
    bool m_hot = false;
    int m_hoverHandle = -1;
    int m_hoverPiece = -1;
    LayoutValue::Operate m_hoverState = LayoutValue::OperateNone;
};
