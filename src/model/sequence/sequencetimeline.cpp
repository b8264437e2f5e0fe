// The rebuild of a sequence's private animation: one instance part per item, laid end to
// end, with exactly one of them visible at a time.

#include "model/sequence/sequence.h"

#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/attr/value/instanceattr.h"
#include "model/object/fileobject.h"
#include "model/options/layoutviewsettings.h"
#include "model/options/option.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/sequence/sequencelinks.h"
#include "model/sequence/sequencepack.h"
#include "model/undo/undobuffer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {
// Asking again for the same kind and time gives back the key already there, so a later call
// replaces the earlier value. updateAnimation relies on this at shared start frames.
template <class T>
void setKey(KvPartAnime* partAnime, KvAttributeKind kind, int time, const T& value)
{
    KvKeyframe* key = partAnime->getOrAddKeyframe(kind, time);
    if (!key)
        return;
    key->setValue(new KvTAttrValue<T>(value));
}

// Saturates instead of wrapping, so an overlong sequence stops at 2147483647 and does not turn
// into a negative frame.
int32_t clampToInt(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// Frames of one item at its own rate, shown at the sequence's rate; nothing when either
// rate is not positive.
int32_t lengthAt(int64_t frames, int32_t sequenceFps, int32_t itemFps)
{
    if (sequenceFps <= 0 || itemFps <= 0)
        return 0;
    // Multiplying first loses less: 10 frames at 24 fps in a 60 fps sequence give 600 / 24 = 25. A
    // remainder is dropped, so in a 30 fps sequence they give 300 / 24 = 12.
    return clampToInt(frames * sequenceFps / itemFps);
}

// Carries an item from the first pass to the second. animation is null when the item's reference
// finds nothing.
struct Placed {
    KvSequenceItem item;
    KvAnimation* animation;
    KvPartAnime* partAnime;
};
} // namespace

// Works in two passes: the first makes a part per item and gathers the highest frame rate, the
// largest canvas and the guidelines; the second sets keys and spans from those totals. Without a
// pack, an animation or its model nothing is touched, itemSpans_ included.
void KvSequence::updateAnimation()
{
    if (!animePack_ || !animation_ || !animation_->animeModel())
        return;
    KvUndoBuffer::RecordingOff recordingOff;
    KvModel* model = animation_->animeModel();
    const KvAnimationSettings defaults = gOption ? gOption->animeSettings : KvAnimationSettings();
    const KvLayoutViewSettings view =
        gOption ? gOption->layoutViewSettings : KvLayoutViewSettings();

    const std::string packName = pack_ ? pack_->name() : std::string();
    if (KvFileObject* file = KvGetAnimeLinks().fileOf(animePack_)) {
        file->filePath = packName;
        file->changeName(packName);
    }
    animation_->changeName(name());

    // Only the root stays. The part animations leave this animation first, then the root's
    // children go with their subtrees.
    KvPart* root = model->rootPart();
    const std::vector<KvPart*> snapshot = model->partArray();
    // Holds direct children only: a grandchild goes with its parent and must not be removed a
    // second time.
    std::vector<KvPart*> children;
    for (KvPart* part : snapshot) {
        if (part == root) {
            part->locked = true;
            part->expandAttribute = false;
            part->expandChildren = false;
            continue;
        }
        animation_->removePartAnime(part, true);
        if (part->parentPart() == root)
            children.push_back(part);
    }
    for (KvPart* part : children)
        model->removePart(part, true, nullptr, false);

    // The animation owns its guidelines through raw pointers. They are deleted here and replaced
    // below by copies, not by the sources' own pointers.
    for (KvGuidelineParam* line : animation_->guidelines)
        delete line;
    animation_->guidelines.clear();

    const KvSequenceLinks& links = KvGetSequenceLinks();
    int32_t fps = 0;
    KvPoint2 canvas(0, 0);
    std::vector<Placed> placed;
    const std::vector<KvSequenceItem> items = list;
    for (const KvSequenceItem& item : items) {
        KvAnimation* source =
            links.findAnimation ? links.findAnimation(item.refAnimePack, item.refAnime) : nullptr;
        auto* part = new KvPart;
        part->locked = true;
        part->expandAttribute = false;
        part->expandChildren = false;
        part->setName(model->getUniquePartName(item.refAnime, false));
        part->type = KvPartType::instance;
        part->setRefAnime_(source);
        model->addPart(nullptr, part, KvNodeOffset(-1));

        KvPartAnime* partAnime = animation_->anime(part);
        if (!partAnime) {
            partAnime = new KvPartAnime;
            animation_->addPartAnime(part, partAnime);
        }
        // Hidden from frame 0 until the second pass shows the part at its start. For the first
        // item, which starts at 0 too, that later key replaces this one.
        setKey(partAnime, KvAttributeKind::HIDE, 0, true);

        if (source) {
            fps = std::max(fps, source->settings.fps);
            for (const KvGuidelineParam* line : source->guidelines) {
                const bool known =
                    std::any_of(animation_->guidelines.begin(), animation_->guidelines.end(),
                                [&](const KvGuidelineParam* have) { return *have == *line; });
                if (!known)
                    animation_->guidelines.push_back(new KvGuidelineParam(*line));
            }
            // Each axis is taken on its own: sources of 800x600 and 600x900 give 800x900.
            canvas.x = std::max(canvas.x, source->settings.canvasSize.x);
            canvas.y = std::max(canvas.y, source->settings.canvasSize.y);
        }
        placed.push_back({item, source, partAnime});
    }

    if (canvas.x <= 0)
        canvas.x = defaults.canvasSize.x;
    if (canvas.y <= 0)
        canvas.y = defaults.canvasSize.y;
    if (fps <= 0)
        fps = defaults.fps;

    itemSpans_.clear();
    int32_t start = 0;
    KvPartAnime* previous = nullptr;
    for (const Placed& p : placed) {
        int64_t frames = 0;
        int32_t itemFps = defaults.fps;
        if (p.animation) {
            const KvAnimationSettings& s = p.animation->settings;
            // Both ends count: frames 0 to 29 are 30, and a repeatCount of 2 makes 60.
            frames = (int64_t(s.endFrame) - s.startFrame + 1) * p.item.repeatCount;
            itemFps = s.fps;
            // The offset uses the canvas shared by the whole sequence, so it has to wait for the
            // second pass: a pivot.x of 0.5 on a width of 800 gives 400.
            setKey(p.partAnime, KvAttributeKind::POSX, 0, s.pivot.x * float(canvas.x));
            setKey(p.partAnime, KvAttributeKind::POSY, 0, s.pivot.y * float(canvas.y));
        }
        KvInstanceAttr instance;
        instance.infinity = false;
        instance.reverse = false;
        instance.pingpong = false;
        instance.independent = false;
        instance.loopNum = p.item.repeatCount;
        instance.startLabel = "_start";
        instance.startOffset = 0;
        instance.endLabel = "_end";
        instance.endOffset = 0;
        // Keeps the item's own pace: a 30 fps item in a 60 fps sequence runs at 0.5, which matches
        // the doubled length from lengthAt.
        instance.speed = fps > 0 ? float(itemFps) / float(fps) : 1.0f;

        // After an item of length 0 both parts share this start, and the key written here replaces
        // the one that had just shown the previous part, so it does not appear.
        if (previous)
            setKey(previous, KvAttributeKind::HIDE, start, true);
        setKey(p.partAnime, KvAttributeKind::HIDE, start, false);
        setKey(p.partAnime, KvAttributeKind::IPRM, start, instance);

        const int32_t length = lengthAt(frames, fps, itemFps);
        itemSpans_.emplace_back(start, length);
        start = clampToInt(int64_t(start) + length);
        previous = p.partAnime;
    }

    int32_t total = start;
    if (total <= 0)
        total = defaults.frameCount;

    KvAnimationSettings& settings = animation_->settings;
    settings.bgColor = view.bgColor;
    settings.gridColor = view.gridColor;
    settings.gridSize = view.gridSize;
    settings.canvasSize = canvas;
    settings.sortMode = KvPartsSortMode::prio;
    settings.frameCount = total;
    settings.fps = fps;
    settings.startFrame = 0;
    settings.endFrame = total == 0 ? 0 : total - 1;

    // Other types go back to frame 0. With two items of 60 and 30 frames, last gives 60 and keep
    // gives 89.
    int32_t loopBack = 0;
    if (type == KvSequenceType::last)
        loopBack = itemSpans_.empty() ? 0 : itemSpans_.back().x;
    else if (type == KvSequenceType::keep)
        loopBack = settings.endFrame;
    animation_->setSequence(true, loopBack);
}
