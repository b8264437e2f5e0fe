#pragma once
// Helpers on parts and their evaluated states for the canvas: corner vertices, the root
// part, scale flips, the point-in-part test, project flags, the grid and the normal-parts
// lock.

#include "foundation/values/vector.h"
#include "model/part/parttype.h"

class KvAnimation;
class KvOpenGLMatrix;
class KvProject;
class KvPart;
class KvPartState;

class LayoutFunc {
public:
    // Twelve floats in quad order: the state's quad, a mesh's layout vertices, the bone
    // shape, or the default quad.
    static const float* getPartVertices(KvPartState* state);
    // As getPartVertices, with the state's virtual rectangle for the quad-drawn types.
    static const float* getPartVirtualRect(KvPartState* state);
    static void makeUnNormalPartVertices(const float* matrix, KvVector2* out);
    // Base, upper shoulder, tip, lower shoulder, through the state's world matrix.
    static void makeBonePartVertices(KvPartState* state, KvVector2* out);
    static KvPart* GetRootPart();
    // -1 when the product of the scales of the part and its ancestors is negative, else 1;
    // 0 without a played state.
    static float CheckScaleFlip(KvPart* part);
    static void GetFocusAnimeParentMatrix(KvPart* part, KvOpenGLMatrix& out);
    static KvVector2 BmpCoordinateToScreen(int x, int y)
    {
        return {static_cast<float>(x - 128), static_cast<float>(128 - y)};
    }
    // distance, when given, receives how far the point is from the vertices' centre (a
    // bone's hundredfold nearer).
    static bool IsInPart(const KvVector2& point, KvVector2* vertices, KvPart* part,
                         float* distance);
    static float guiDrawScaling_() { return 1.0f; }
    static bool isV4Project();
    static bool isProjectNull();
    static int GetCurrentGridSize();
    // The draw scale that shows the animation's canvas at the project's simulated pixel-art
    // size at that zoom; (1, 1) when the project does not simulate pixel art or a size is 0.
    static KvVector2 PixelArtScale(const KvProject* project, const KvAnimation* animation,
                                   float zoom);
    // Whether the canvas draws through the pixel-art path, and at what scale. The project's
    // flag alone decides the path: a scale of (1, 1) still draws through it.
    struct PixelArtDraw {
        bool on = false;
        KvVector2 scale{1, 1};
    };
    static PixelArtDraw PixelArtDrawFor(const KvProject* project, const KvAnimation* animation,
                                        float zoom);
    // A rotation drag keeps the direct children's transforms in their states' saved slots,
    // puts their rotation back and turns them, so that while the parental relation is off
    // they keep their world rotation. Locked children are left out unless includeLocked.
    static void saveTransChild(KvPartState* state, bool includeLocked);
    static void restoreRotateChild(KvPartState* state, bool includeLocked);
    static void addRotateChild(KvPartState* state, const KvVector3& r, bool includeLocked);
};

// While "normalPartsLock" is on, every type but the bone family's own is locked.
bool KvIsNormalPartsLockType(KvPartType type);
