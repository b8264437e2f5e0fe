#pragma once
// The pictures of the instance list: a hook that, in one step of the hook manager, draws
// frame 0 of every animation the current animation may show as an instance and that has no
// picture yet, keeps a copy with the animation, and finishes. Its owner keeps it (it is not
// deleted by the manager) and registers it again for the next rebuild. GUI thread, inside
// the OpenGL paint; without a current context it makes no pictures and still finishes.

#include "edit/rendering/animecapture.h"
#include "foundation/hooks/hook.h"
#include "foundation/values/point.h"

#include <string>
#include <utility>
#include <vector>

class KvAnimation;
class QImage;

class KvAnimeThumbnailRenderer : public KvHook {
public:
    KvAnimeThumbnailRenderer();
    ~KvAnimeThumbnailRenderer() override;

    void Initialize() override;
    void Execute() override;

    // Forgets the last run's list; the pictures stay with their animations.
    void ThunbnailClear();

    // The size of an animation's picture for a canvas and a maximum size ((0, 0): the
    // canvas's own), each side kept within 16..4096.
    static KvPoint2 PictureSize(KvPoint2 canvas, KvPoint2 maxSize);

    std::vector<std::pair<std::string, KvAnimation*>> animations;
    KvAnimeCapture capture;
    // The last run's pictures in list order; the images belong to the animations, and an
    // animation drawn without a context has none.
    std::vector<std::pair<KvAnimation*, QImage*>> thumbnails;
    KvPoint2 maxSize{0, 0};

protected:
    virtual void InitAfterFunc() {}
    virtual void CaptureAfterFunc() {}
    virtual void EndAfterFunc() {}

private:
    QImage* draw_(KvAnimation* animation);
};
