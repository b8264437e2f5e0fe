// What the part types with a sub-object add to the frame evaluation: the instance's child
// state and its clock, the effect's file and seed, and the shape, text and nine-slice values.

#include "playback/state/partstate.h"

#include "model/anim/animation.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"
#include "model/project/project.h"
#include "playback/playbackhost.h"
#include "playback/state/animestate.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {
// Both ends belong to the range, so it holds end - start + 1 frames: 10 to 14 is five frames.
struct Range {
    int start = 0;
    int end = 0;
};

// Without an animation the result is 0 to 0, which callers count as a single frame rather than as
// an empty range.
Range labelRange(const KvInstanceAttr& value, KvAnimation* animation)
{
    Range r;
    if (!animation)
        return r;
    std::string startLabel = value.startLabel;
    std::string endLabel = value.endLabel;
    r.start = animation->CalcAnimeLabel2Frame(startLabel, value.startOffset);
    r.end = animation->CalcAnimeLabel2Frame(endLabel, value.endOffset);
    return r;
}

// e raised out of negative values by whole multiples of total.
float raise(float e, float total)
{
    // With total 10, -3 becomes 7. An exact multiple lands on total instead of 0 (-10 becomes 10),
    // which the wrapping callers then fold to 0.
    if (e < 0)
        e += static_cast<float>(static_cast<int>(-e / total) + 1) * total;
    return e;
}

// True only while a preview exists and is painting. In other evaluations an independent instance
// or effect takes its time from the parent's frame instead of its own playTime.
bool previewDrivesIndependentClocks()
{
    const IKvPlaybackHost& host = KvPlaybackHost();
    return host.previewExists() && host.previewPainting();
}
} // namespace

// Last parent frame of the instance's run, counted from its keyframe. Ten frames looped twice at
// speed 1 from keyframe 5 give 20 - 1 + 5 = 24. A loopNum of 0 ends on the keyframe itself, and
// speed 0 is caught before the division.
int getInstanceEndtime(const KvInstanceAttr& value, KvAnimation* animation)
{
    if (value.infinity)
        return 100000;
    const Range r = labelRange(value, animation);
    double d = 0;
    if (value.loopNum == 0)
        d = 0;
    else if (value.speed == 0)
        d = 99999;
    else {
        const double frames = static_cast<double>(r.end - r.start + 1) *
                              (1 + (value.pingpong ? 1 : 0)) * value.loopNum;
        d = static_cast<double>(static_cast<int>((frames + value.speed - 1) / value.speed + 0.999)) -
            1;
    }
    return static_cast<int>(d + value.curKeyframe);
}

// Turns parent time t into a frame of the referenced animation, or -1 before the keyframe or when
// the range is inverted. With range 10 to 14, keyframe 5, speed 1 and at least two loops, t = 13
// gives f = 8, pass 1, position 3: frame 13, or 11 with pingpong because odd passes run backwards.
int getInstancePlayTime(float t, const KvInstanceAttr& value, KvAnimation* /*animation*/,
                        KvAnimation* refAnimation, bool* ranOut, float* fraction)
{
    if (ranOut)
        *ranOut = false;
    // The fraction comes from the unrounded time and is written even when the result is -1; the
    // frame itself is computed from whole parent frames.
    const float local = (t - static_cast<float>(value.curKeyframe)) * value.speed;
    if (fraction)
        *fraction = local - std::trunc(local);
    const Range r = labelRange(value, refAnimation);
    const int n = r.end - r.start;
    const int whole = static_cast<int>(t);
    const int f = static_cast<int>(static_cast<float>(whole - value.curKeyframe) * value.speed);
    if (f < 0 || whole < value.curKeyframe || n < 0)
        return -1;
    int pass = f / (n + 1);
    const int limit = value.loopNum * (value.pingpong ? 2 : 1);
    int position = f % (n + 1);
    // A finished run holds the last position of its last pass. A forward run therefore rests on
    // r.end, but with pingpong the last pass is a backward one and it rests on r.start.
    if (!value.infinity && pass >= limit) {
        if (ranOut)
            *ranOut = true;
        pass = limit - 1;
        position = n;
    }
    const bool odd = value.pingpong && (pass % 2) != 0;
    // Reverse and an odd pingpong pass each flip the direction, so together they cancel out.
    return value.reverse == odd ? r.start + position : r.end - position;
}

// Brings elapsedTime into the run's length and derives playTime from it, both in parent frames.
// Ten frames, two loops, pingpong and speed 2 make 40 child frames, so total is 20 and lastTime
// 19.5.
void KvPartState::updateInstancePlayTime()
{
    if (!refAnimeState)
        return;
    const KvInstanceAttr& v = instanceValue;
    const Range r = labelRange(v, refAnimeState->animation);
    int length = r.end - r.start + 1;
    if (!v.infinity)
        length *= v.loopNum;
    if (v.pingpong)
        length *= 2;
    // The floor of 1 keeps total above zero for an inverted range or a loopNum of 0, since total
    // is a divisor below.
    float lastTime = static_cast<float>(std::max(1, length) - 1);
    float total = static_cast<float>(std::max(1, length));
    if (v.speed > 0) {
        lastTime /= v.speed;
        total /= v.speed;
    }
    float e = raise(elapsedTime, total);
    // With total 10 and elapsed time 23, an infinite instance wraps to 3 while a finite one stops
    // at 9.
    if (v.infinity)
        e -= std::floor(e / total) * total;
    else
        e = std::min(e, lastTime);
    elapsedTime = e;
    playTime = (animeState && animeState->reversed) ? lastTime - e : e;
    // The child starts from neutral values; update_instance() sets the instance's own direction
    // and speed once it has a valid frame.
    refAnimeState->reversed = false;
    refAnimeState->speed = 1;
}

// Normalizes the effect's clock and returns the effect frame to show. Both clocks count parent
// frames, hence the multiplication by speed at the end: startTime 5, local time 10 and speed 2
// give 25.
int KvPartState::updateEffectPlayTime(int effectLength)
{
    const float speed = effectValue.speed;
    float lastTime = static_cast<float>(std::max(1, effectLength) - 1);
    float total = static_cast<float>(std::max(1, effectLength));
    if (speed > 0) {
        lastTime /= speed;
        total /= speed;
    }
    float e = raise(elapsedTime, total);
    // An independent effect repeats; a dependent one stays on its last frame.
    if (effectValue.independent)
        e = std::fmod(e, total);
    else
        e = std::min(e, lastTime);
    elapsedTime = e;
    playTime = (animeState && animeState->reversed) ? lastTime - e : e;
    float local = static_cast<float>(effectLocalTime);
    if (effectValue.independent && previewDrivesIndependentClocks())
        local = playTime;
    return static_cast<int>(static_cast<float>(effectValue.startTime) + local * speed);
}

void KvPartState::update_instance()
{
    KvAnimation* ref = refAnimeState ? refAnimeState->animation : nullptr;
    if (ref) {
        const KvPoint2 canvas = ref->settings.canvasSize;
        size = KvVector2(static_cast<float>(canvas.x), static_cast<float>(canvas.y));
        const KvInstanceAttr& v = instanceValue;
        // getInstancePlayTime() subtracts curKeyframe, so it is added here to make the instance's
        // own clock start at the first frame of the range.
        const float t = (previewDrivesIndependentClocks() && v.independent)
                            ? static_cast<float>(v.curKeyframe) + playTime
                            : (animeState ? animeState->currentFrame : currentFrame);
        const int frame = getInstancePlayTime(t, v, animeState ? animeState->animation : nullptr,
                                              ref);
        // On -1 the child state is not updated and keeps its previous frame.
        if (frame >= 0) {
            refAnimeState->currentFrame = static_cast<float>(frame);
            refAnimeState->reversed = v.reverse;
            refAnimeState->speed = v.speed;
            // The content takes the instance's local scale and alpha.
            float savedWorld[16];
            // The swap must cover only the child's update: the instance's own worldMatrix and
            // alpha have to be back before update_vertices() and whatever reads this state later.
            std::copy_n(worldMatrix, 16, savedWorld);
            const float savedAlpha = alpha;
            std::copy_n(drawMatrix, 16, worldMatrix);
            if (hasLocalAlpha)
                alpha = localAlpha;
            refAnimeState->update();
            std::copy_n(savedWorld, 16, worldMatrix);
            alpha = savedAlpha;
        }
    }
    update_vertices();
}

KvPartState::EffectFileChange KvPartState::updateEffectFile()
{
    const KvPart* p = part();
    const KvProject* project = getCurrentKvProject();
    KvEffectFile* found =
        (p && project) ? project->getEffectFileByName(p->refEffectName) : nullptr;
    // Hidden is answered before effectFile is touched, so when the part is shown again the
    // comparison still runs against the file used before it was hidden.
    if (hide)
        return EffectFileChange::hidden;
    if (!found) {
        effectFile = nullptr;
        return EffectFileChange::gone;
    }
    // By identity: a file of the same name read anew is another file.
    const bool changed = found != effectFile;
    effectFile = found;
    return changed ? EffectFileChange::changed : EffectFileChange::same;
}

// A seed stored in the part wins over this state's. If there is none, this state's seed is stored,
// so later calls for the same part get the same random sequence start.
void KvPartState::syncEffectSeed()
{
    KvPart* p = part();
    if (!p)
        return;
    if (p->hasEffectSeed) {
        randomSeed = p->effectSeed;
    } else {
        p->effectSeed = randomSeed;
        p->hasEffectSeed = true;
    }
}

void KvPartState::update_shape()
{
    const KvPart* p = part();
    // The cast yields null for a missing value or one of another type, and the call then does
    // nothing.
    if (auto* value = p ? dynamic_cast<KvPartValueShape*>(p->partValue) : nullptr)
        value->setSize(QSizeF(size.x, size.y));
}

void KvPartState::update_text()
{
    const KvPart* p = part();
    if (auto* value = p ? dynamic_cast<KvPartValueText*>(p->partValue) : nullptr)
        value->setText(QString::fromStdString(p->text));
}

void KvPartState::update_nines()
{
    const KvPart* p = part();
    auto* value = p ? dynamic_cast<KvPartValueNines*>(p->partValue) : nullptr;
    if (!value)
        return;
    const KvCell* cell = cellValue.cell();
    // Cell rectangle and map size are both in map pixels. Without a cell both become empty, which
    // clears what an earlier cell had set; a cell without a map keeps its rectangle but gets an
    // empty region.
    if (cell) {
        value->setCoord(QRectF(cell->pos.x, cell->pos.y, cell->size.x, cell->size.y));
        const KvPoint2 pixels = cell->map ? cell->map->pixelSize : KvPoint2(0, 0);
        value->setRegion(QRectF(0, 0, pixels.x, pixels.y));
    } else {
        value->setCoord(QRectF(0, 0, 0, 0));
        value->setRegion(QRectF(0, 0, 0, 0));
    }
    value->setSize(QSizeF(size.x, size.y));
}
