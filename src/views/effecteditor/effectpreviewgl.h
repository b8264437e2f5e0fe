#pragma once
// What the effect editor's and the effect selector's previews draw alike: the viewport of
// the last resize, a frame cleared to one colour with the origin at the centre, the grid
// with the origin cross, and the blending the renderers expect.

#include <QColor>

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

// Begin, Blend and Guides(spacing) as they draw, with the cleared frame, the grid and the
// cross drawn once into a colour buffer of its own while the size, zoom, colour and spacing
// stay, and copied whole into the bound framebuffer at each paint (the stippled grid costs a
// software rasteriser more than the effect it frames).
class KvEffectPreviewBackdrop {
public:
    // Into context, current: a new one starts again.
    void draw(const void* context, const KvEffectPreviewSize& size, double zoom, const QColor& colour,
              int spacing);
    // With the context current.
    void release();

private:
    bool build_(const KvEffectPreviewSize& size, unsigned target);

    const void* context_ = nullptr;
    unsigned frame_ = 0, colour_ = 0;
    bool usable_ = true;
    int width_ = 0, height_ = 0, spacing_ = 0;
    double zoom_ = 0;
    QColor background_;
};
