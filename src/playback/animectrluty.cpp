/*
 * Finds the keys and labels around the current frame and moves playback to them. Searches combine
 * the host's current animation and part with the state of the global controller, and give -1 when
 * one of these is missing or nothing is found. The move methods pass that result straight to
 * moveTo(), which ignores negative frames, so a failed search leaves playback where it is.
 */
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"
#include "playback/state/drawcallstats.h"

#include <algorithm>
#include <climits>

namespace {
// The highest key kind a part animation holds a list for.
constexpr int kLastKind = 48;

// Null without a controller or without a state; callers have to test it.
KvAnimeState* playedState()
{
    KvAnimeController* controller = gAnimeController.load();
    return controller ? controller->animeState() : nullptr;
}

// The current part's part animation and the current whole frame, or null.
KvPartAnime* currentPartAnime(int* frame)
{
    IKvPlaybackHost& host = KvPlaybackHost();
    KvAnimation* animation = host.currentAnimation();
    KvPart* part = host.currentPart();
    KvAnimeState* state = playedState();
    if (!getCurrentKvProject() || !animation || !part || !state)
        return nullptr;
    KvPartAnime* partAnime = animation->anime(part);
    // The frame is written only along with a non-null result. The cast drops the fraction, so 12.7
    // counts as frame 12.
    if (partAnime)
        *frame = static_cast<int>(state->currentFrame);
    return partAnime;
}

// The key lists to search: the one of kind, or every list when kind is -1.
template <class Visit>
void forKeyLists(const KvPartAnime* partAnime, int kind, Visit visit)
{
    // -1 walks kinds 0 to 48; a kind above 48 visits nothing. Kinds without a list are skipped.
    const int first = kind < 0 ? 0 : kind;
    const int last = kind < 0 ? kLastKind : kind;
    for (int k = first; k <= last; ++k) {
        if (k > kLastKind)
            return;
        if (const KvAttrKeyList* list = partAnime->keyframes(static_cast<KvAttributeKind>(k)))
            visit(*list);
    }
}

// The largest label frame below (next false) or the smallest above (next true) the
// current whole frame; -1 when none.
int labelFrame(bool next)
{
    KvAnimation* animation = KvPlaybackHost().currentAnimation();
    KvAnimeState* state = playedState();
    if (!getCurrentKvProject() || !animation || !state)
        return -1;
    // Labels needn't be sorted, as every one is compared. With labels at 10, 20 and 30 and the
    // current frame 20, the answers are 10 and 30: a label on the frame itself doesn't count.
    const int f = static_cast<int>(state->currentFrame);
    int result = -1;
    for (const KvLabel* label : animation->labels) {
        const int t = label->time;
        if (next ? (t > f && (result < 0 || t < result)) : (t < f && t > result))
            result = t;
    }
    return result;
}

void moveTo(int frame)
{
    KvAnimeState* state = playedState();
    if (frame < 0 || !state)
        return;
    // The state and the host each hold a current time, so both are set.
    state->currentFrame = static_cast<float>(frame);
    KvPlaybackHost().SetCurrentTime(frame);
}
} // namespace

int KvAnimeCtrlUty::GetPrevKeyFrameofCurrentPart(int kind)
{
    int f = 0;
    const KvPartAnime* partAnime = currentPartAnime(&f);
    if (!partAnime)
        return -1;
    int result = -1;
    forKeyLists(partAnime, kind, [&](const KvAttrKeyList& list) {
        // Searching from f - 1 leaves out a key on the current frame; otherwise repeated moves
        // would stick there.
        if (const KvKeyframe* key = list.leftEqualKey(f - 1))
            result = std::max(result, static_cast<int>(key->time));
    });
    return result;
}

int KvAnimeCtrlUty::GetNextKeyFrameofCurrentPart(int kind)
{
    int f = 0;
    const KvPartAnime* partAnime = currentPartAnime(&f);
    if (!partAnime)
        return -1;
    // INT_MAX stands for "nothing found" so that std::min works from the first key; it becomes -1
    // at the end.
    int result = INT_MAX;
    forKeyLists(partAnime, kind, [&](const KvAttrKeyList& list) {
        if (const KvKeyframe* key = list.rightKey(f))
            result = std::min(result, static_cast<int>(key->time));
    });
    return result == INT_MAX ? -1 : result;
}

// Labels belong to the whole animation: the current part plays no role here.
int KvAnimeCtrlUty::GetPrevLabelFrameofCurrentPart()
{
    return labelFrame(false);
}

int KvAnimeCtrlUty::GetNextLabelFrameofCurrentPart()
{
    return labelFrame(true);
}

void KvAnimeCtrlUty::AnimationPlayStopToggle()
{
    KvAnimeController* controller = gAnimeController.load();
    if (!controller)
        return;
    if (controller->isPlaying())
        controller->stop();
    else
        controller->play();
}

void KvAnimeCtrlUty::AnimationMoveToPrevKey(int kind)
{
    moveTo(GetPrevKeyFrameofCurrentPart(kind));
}

void KvAnimeCtrlUty::AnimationMoveToNextKey(int kind)
{
    moveTo(GetNextKeyFrameofCurrentPart(kind));
}

void KvAnimeCtrlUty::AnimationMoveToPrevLabel()
{
    moveTo(GetPrevLabelFrameofCurrentPart());
}

void KvAnimeCtrlUty::AnimationMoveToNextLabel()
{
    moveTo(GetNextLabelFrameofCurrentPart());
}

bool KvAnimeCtrlUty::AnimationHasPrevLabel()
{
    // Frame 0 is a valid label position, hence >= 0.
    return GetPrevLabelFrameofCurrentPart() >= 0;
}

bool KvAnimeCtrlUty::AnimationHasNextLabel()
{
    return GetNextLabelFrameofCurrentPart() >= 0;
}
