#pragma once
// One named animation of an animation pack: its settings, labels and guide lines, whether it
// is the pack's setup animation, and one part animation for each part of the pack's model
// that has keys in it. The setup animation holds every part's resting values: the other
// animations show them before their own first key of an attribute. It keeps the background
// images of its settings loaded and a cached thumbnail.

#include "model/anim/animationsettings.h"
#include "model/object/object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KvAnimePack;
class KvBgImage;
class KvCell;
class KvCellMap;
class KvModel;
class KvPart;
class KvPartAnime;
class KvXmlIArchive;
class KvXmlOArchive;
class QImage;

class KvAnimation : public KvObject {
public:
    using PartAnimeDic = std::map<KvPart*, KvPartAnime*>;

    // Settings copied from the current project's defaults when a project is current.
    KvAnimation();
    // A copy for the same pack, never a setup animation: settings, part animations, labels and
    // guide lines copied, background images loaded anew; undo recording is off meanwhile.
    KvAnimation(const KvAnimation& src);
    KvAnimation& operator=(const KvAnimation&) = delete;
    ~KvAnimation() override;

    // The part's part animation, or null.
    KvPartAnime* anime(const KvPart* part) const;
    // Files partAnime under part unless the part has one already (then the given one stays
    // the caller's).
    void addPartAnime(KvPart* part, KvPartAnime* partAnime);
    // Unfiles the part's part animation and marks it as being deleted; destroyed (null
    // returned) when destroy is set, otherwise detached and returned.
    KvPartAnime* removePartAnime(KvPart* part, bool destroy);
    // The part's part animation, made when missing; a new one gets the part type's default
    // keys at time when time is 0 or more.
    KvPartAnime* createPartAnime(KvPart* part, int time);
    // Deform keys repaired after loading; true when any was.
    bool fixToPartAnimeData();
    void getUsedCellMaps(std::vector<KvCellMap*>* maps, std::set<int>* lostMapIds) const;

    // Shifts the keys at or after time by count frames (of the given parts' part animations
    // only, when parts is given) and adds count to the frame count.
    void insertFrames(int time, int count, const std::vector<KvPart*>* parts);
    // The frame of the first label of that exact name; -1 when none.
    int findAnimetionLabel(std::string& name);
    // A label ("_start", "_end", "none" or a label name) and an offset turned into a frame of
    // the playback range.
    int CalcAnimeLabel2Frame(std::string& label, int offset);
    bool IsExistLabel(int time);
    void enumAttribute() {}

    // The pack's setup animation, cached after the first search; null without one.
    KvAnimation* getMySetupAnimation();
    // Searches again; keeps the cache when none is found.
    void setMySetupAnimation();
    // The pack forgets this when it removes its setup animation.
    void clearMySetupAnimation() { mySetupAnimation_ = nullptr; }
    // The cell whose mesh the part's deform keys follow: this animation's cell at time, else
    // the setup animation's at frame 0.
    KvCell* getSetupMesh(KvPart* part, int time);

    // Reopens the front (entry 0) or back (entry 1) image of the settings; the new image.
    KvBgImage* BGImageLoad(bool front);
    // Null for an empty path or an image that does not load; relative paths are resolved
    // against the current project's folder.
    KvBgImage* BGImageOpen(std::string path);
    KvBgImage* bgImageFront() const { return bgImageFront_; }
    KvBgImage* bgImageBack() const { return bgImageBack_; }

    // Through the pack's name table when the animation belongs to a pack.
    bool changeName(const std::string& newName, std::string* suggestion = nullptr) override;
    // Becoming dirty marks the pack dirty too.
    void onChangeDirty(bool dirty) override;
    // Drops the cached thumbnail.
    virtual void RedrawThumbnail();
    // The content of the "anime" element. Writing a setup animation reduces it to one frame.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    KvAnimePack* pack() const { return pack_; }
    void setPack(KvAnimePack* pack) { pack_ = pack; }
    KvModel* animeModel() const { return animeModel_; }
    void setAnimeModel(KvModel* model) { animeModel_ = model; }
    const PartAnimeDic& partAnimeDic() const { return partAnimeDic_; }
    QImage* thumbnail() const { return thumbnail_; }
    // Takes over the image.
    void setThumbnail(QImage* image);
    bool isSequence() const { return isSequence_; }
    int32_t loopBackFrame() const { return loopBackFrame_; }
    // A sequence marks the animation it builds to play itself.
    void setSequence(bool sequence, int32_t loopBackFrame)
    {
        isSequence_ = sequence;
        loopBackFrame_ = loopBackFrame;
    }

    bool overrideSettings = true;
    KvAnimationSettings settings;
    std::list<KvLabel*> labels;
    std::vector<KvGuidelineParam*> guidelines;
    bool isSetup = false;
    // The frame current when the animation was last edited.
    int32_t lastFrame = 0;

    // The animation being written or read.
    static inline KvAnimation* sSerializingInstance = nullptr;

private:
    // A label's frame clamped into the playback range.
    int limitToRange_(int time) const;
    // The part animations of a content held aside, read without its parse; false, with
    // nothing filed or logged, when the plain reader does not take it.
    bool loadHeldPartAnimes_(KvXmlIArchive& ar, const char* begin, const char* end);
    // Files a part animation just read under its part (nothing without a part).
    void fileReadPartAnime_(std::unique_ptr<KvPartAnime> partAnime);

    QImage* thumbnail_ = nullptr;
    KvAnimePack* pack_ = nullptr;
    KvModel* animeModel_ = nullptr;
    PartAnimeDic partAnimeDic_;
    // The same pairs in the same order, contiguous, for the look-ups of every drawn frame;
    // every change of the map changes it with it.
    using PartAndAnime = std::pair<const KvPart*, KvPartAnime*>;
    std::vector<PartAndAnime> partAnimeIndex_;
    // A part animation taken out leaves its entry with a null animation, a hole: an undo takes
    // out many one after another, and erasing each moved every entry after it. The holes go
    // together once they are half the index; a part filed again fills its own.
    size_t indexHoles_ = 0;
    // The first entry of the index not before the part.
    std::vector<PartAndAnime>::const_iterator indexPlace_(const KvPart* part) const;
    // The index entry anime() found last: an edit asks for one part's again and again. Any
    // thread may ask; a stale place only fails its check.
    mutable std::atomic<size_t> lastPlace_{0};
    KvBgImage* bgImageFront_ = nullptr;
    KvBgImage* bgImageBack_ = nullptr;
    bool isSequence_ = false;
    int32_t loopBackFrame_ = -1;
    KvAnimation* mySetupAnimation_ = nullptr;
};
