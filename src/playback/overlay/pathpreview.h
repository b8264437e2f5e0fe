#pragma once
// The path one part travels through an animation, for the layout canvas: a polyline through
// its position at every frame, fading along the way, with a dot at every position key and a
// ringed dot for the key at the current frame. Only the part and its ancestors are
// evaluated, so the path shows the part as moved by itself and its parents.
//
//   AnimeStatePathPreview preview;
//   preview.initialize(animation);
//   preview.SetTargetPart(part);   // after every change that can move the part
//   preview.update();
//   ...                            // in the paint:
//   preview.SetLayoutZoom(1 / zoom);
//   preview.SetCurrentFrame(frame);
//   preview.draw(1.0f, false, true);

#include "foundation/values/point.h"
#include "playback/state/animestate.h"

#include <vector>

class AnimeStatePathPreview : public KvAnimeState {
public:
    AnimeStatePathPreview() = default;
    ~AnimeStatePathPreview() override = default;

    // The positions of every frame and of every key frame.
    void update() override;
    // Lines and dots in the current coordinates; the arguments are not used.
    void draw(float alpha, bool separateAlpha, bool withMasks);

    // True when the part has a state here; rebuilds the chain and the key-frame list.
    bool SetTargetPart(KvPart* part);
    // Appends the state after the states of its ancestors; null does nothing.
    void PushState(KvPartState* state);
    // Adds the key frames of one kind that the list does not hold yet; a list left with
    // fewer than two frames gets the frame count.
    void MakeHasKeyframeList(KvPartState* state, KvAttributeKind kind);
    void SetLayoutZoom(float zoom) { layoutZoom = zoom; }
    void SetCurrentFrame(int frame) { currentKeyFrame = frame; }

    std::vector<KvPartState*> chain; // root first, the target last
    KvPart* targetPart = nullptr;
    int chainLength = 0;
    std::vector<int> keyFrames;
    std::vector<KvPoint2> pathPoints; // frames 0, 1, 2, ...
    std::vector<KvPoint2> keyPoints;  // one per entry of keyFrames
    KvPartState* targetState = nullptr;
    int fadeDivisor = 0;
    float layoutZoom = 1.0f;
    int currentKeyFrame = -1;

private:
    KvPoint2 evaluate_(int frame);
};
