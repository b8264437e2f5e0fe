/*
 * Samples where one part stands at every frame and draws the result as a fading line with dots.
 * SetTargetPart finds the part's state and gathers its ancestors and position key times, update
 * evaluates that chain into point lists, and draw only reads those lists. A new target or changed
 * keys therefore need SetTargetPart and then update before draw. update leaves currentFrame at the
 * last frame it evaluated.
 */
#include "playback/overlay/pathpreview.h"

#include "foundation/thread/criticalsection.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/options/option.h"
#include "playback/opengl/opengl.h"

#include <algorithm>

bool AnimeStatePathPreview::SetTargetPart(KvPart* part)
{
    KvCriticalSection scope;
    targetPart = part;
    targetState = nullptr;
    chain.clear();
    keyFrames.clear();
    for (KvPartState* ps : drawList)
        if (ps->part() == part) {
            targetState = ps;
            break;
        }
    if (!targetState || !part) {
        targetState = nullptr;
        chainLength = 0;
        return false;
    }
    PushState(targetState);
    chainLength = static_cast<int>(chain.size());
    MakeHasKeyframeList(targetState, KvAttributeKind::POSX);
    MakeHasKeyframeList(targetState, KvAttributeKind::POSY);
    return true;
}

void AnimeStatePathPreview::PushState(KvPartState* state)
{
    if (!state)
        return;
    // Recursing first puts the root at the front, so evaluate_ updates each parent before its
    // child.
    PushState(state->parent);
    chain.push_back(state);
}

void AnimeStatePathPreview::MakeHasKeyframeList(KvPartState* state, KvAttributeKind kind)
{
    if (!state || !state->partAnime)
        return;
    const KvAttrKeyList* list = state->partAnime->keyframes(kind);
    if (!list)
        return;
    // Times shared by both kinds are kept once: X keys at 0 and 10 and Y keys at 10 and 20 give 0,
    // 10, 20.
    for (const auto& [time, key] : list->keyframeDic())
        if (std::find(keyFrames.begin(), keyFrames.end(), time) == keyFrames.end())
            keyFrames.push_back(time);
    // One X key at 0 in 60 frames with no Y list gives 0, 60, and update then takes 60 as the fade
    // divisor.
    if (keyFrames.size() < 2 && animation)
        keyFrames.push_back(animation->settings.frameCount);
}

KvPoint2 AnimeStatePathPreview::evaluate_(int frame)
{
    currentFrame = static_cast<float>(frame);
    for (KvPartState* ps : chain)
        ps->update();
    // The casts drop the fraction towards zero: 12.7 becomes 12 and -3.9 becomes -3.
    const KvVector3 p = targetState->layoutPos();
    return KvPoint2(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
}

void AnimeStatePathPreview::update()
{
    if (!targetState)
        return;
    pathPoints.clear();
    keyPoints.clear();
    const int frames = animation ? animation->settings.frameCount : 0;
    fadeDivisor = keyFrames.empty() ? 1 : keyFrames.back();
    for (int f = 0; f < frames; ++f)
        pathPoints.push_back(evaluate_(f));
    for (int f : keyFrames)
        keyPoints.push_back(evaluate_(f));
}

void AnimeStatePathPreview::draw(float, bool, bool)
{
    if (!targetState || fadeDivisor == 0)
        return;
    const KvTColor<unsigned char> c = gOption ? gOption->layoutViewSettings.pathPreviewColor
                                              : KvLayoutViewSettings().pathPreviewColor;
    const float red = c.r / 255.0f, green = c.g / 255.0f, blue = c.b / 255.0f;
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    for (size_t b = 1; b < pathPoints.size(); ++b) {
        // Brightness falls to half at fadeDivisor: with 60, segment 30 gets 0.75 and segment 60
        // would get 0.5.
        const float m =
            1.0f - 0.5f * (static_cast<float>(b) / static_cast<float>(fadeDivisor));
        const KvPoint2& from = pathPoints[b - 1];
        const KvPoint2& to = pathPoints[b];
        render.drawLine(static_cast<float>(from.x), static_cast<float>(from.y),
                        static_cast<float>(to.x), static_cast<float>(to.y),
                        KvTColor<float>(red * m, green * m, blue * m, 1), 2);
    }
    const KvTColor<float> magenta(0.9f, 0, 0.9f, 1);
    const KvPoint2* current = nullptr;
    // Both sizes bound the loop because SetTargetPart can change keyFrames before update refills
    // keyPoints.
    for (size_t i = 0; i < keyPoints.size() && i < keyFrames.size(); ++i) {
        // The current key is held back and drawn last, so no other dot covers it.
        if (keyFrames[i] == currentKeyFrame) {
            current = &keyPoints[i];
            continue;
        }
        render.fillCircle(static_cast<float>(keyPoints[i].x), static_cast<float>(keyPoints[i].y),
                          layoutZoom * 4, magenta, 1);
    }
    if (current) {
        const float x = static_cast<float>(current->x), y = static_cast<float>(current->y);
        render.fillCircle(x, y, layoutZoom * 5, magenta, 1);
        render.fillCircle(x, y, layoutZoom * 4, KvTColor<float>(0.9f, 0.9f, 0.9f, 1), 1);
    }
}
