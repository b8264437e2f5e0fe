#pragma once
// What the effect editor's and the effect selector's previews draw alike: the viewport of
// the last resize, a frame cleared to one colour with the origin at the centre, the grid
// with the origin cross, and the blending the renderers expect.

class QColor;
class QWidget;

struct KvEffectPreviewSize {
    int width = 0, height = 0;
    int pixelWidth = 0, pixelHeight = 0;
    double ratio = 1;
};

// The viewport for a resize of view to w x h logical pixels.
void KvEffectPreviewResize(QWidget* view, int w, int h, KvEffectPreviewSize* size);
// Projection scaled by zoom, model view identity, every buffer cleared to colour (opaque).
void KvEffectPreviewBegin(const KvEffectPreviewSize& size, double zoom, const QColor& colour);
// No texture bound, source-alpha blending.
void KvEffectPreviewBlend();
void KvEffectPreviewGuides(int spacing);
// From the ticker thread: a repaint of view, queued to its own thread.
void KvEffectPreviewRequestRepaint(QWidget* view);
