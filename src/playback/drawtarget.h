#pragma once
// Where part drawing sends its pixels and which buffers its shaders read. The playback
// controller, rendering and the preview implement it; until one is registered every call
// answers as if there were no buffers: attaching does nothing, names are 0, scales (1, 1)
// and drawing is not for the preview.

#include "foundation/values/vector.h"

class IKvDrawTarget {
public:
    virtual ~IKvDrawTarget() = default;

    // Make the colour buffer, or the alpha buffer (where soft masks are drawn), the target.
    virtual void attachColorBuffer() {}
    virtual void attachAlphaBuffer() {}
    // The GL texture names of the two buffers; 0 when there is none.
    virtual unsigned getColorBufferName() const { return 0; }
    virtual unsigned getAlphaBufferName() const { return 0; }
    // Bitmap size over texture size, per axis: how shaders sample the buffers.
    virtual KvVector2 getColorBufferScale() const { return KvVector2(1, 1); }
    virtual KvVector2 getAlphaBufferScale() const { return KvVector2(1, 1); }
    // True while the controller draws for the preview window.
    virtual bool IsPreviewMode() const { return false; }
};

// Returns the previous target; null brings the built-in answers back.
IKvDrawTarget* KvSetDrawTarget(IKvDrawTarget* target);
// Never null: the registered target, or the built-in one.
IKvDrawTarget& KvDrawTarget();
