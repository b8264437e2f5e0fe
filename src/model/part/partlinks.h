#pragma once
// What the part tree needs of the classes built on it in this library: the animation packs,
// animations, part animations and keys (and, through them, the undo layer), and the part
// values of shape, text and nine-slice parts. Each of them fills its entries in
// KvInstallModelLinks. An empty entry does nothing, reports nothing in progress and gives
// empty texts.

#include <functional>
#include <string>
#include <vector>

class KvAnimation;
class KvAnimePack;
class KvFileObject;
class KvKeyframe;
class KvPart;
class KvPartAnime;
class KvPartValue;
class KvXmlIArchive;
class KvXmlOArchive;

struct KvAnimeLinks {
    // The objects being written or read now: the current-object pointers of their classes.
    std::function<KvAnimePack*()> serializingAnimePack;
    std::function<KvAnimation*()> serializingAnimation;
    std::function<KvPartAnime*()> serializingPartAnime;
    std::function<KvKeyframe*()> serializingKeyframe;
    // The attribute kind of the key list being read, -1 for none.
    std::function<int()> serializingAttribute;
    // The file version of the pack being read, major << 16 | minor << 8 | patch.
    std::function<int()> loadingFileVersion;

    // The pack as the file object it is.
    std::function<KvFileObject*(KvAnimePack*)> packFile;

    std::function<KvAnimePack*(const KvAnimation*)> animationPack;
    std::function<std::string(const KvAnimation*)> animationName;
    // The name of the part that a part animation animates.
    std::function<std::string(const KvPartAnime*)> partAnimePartName;
    std::function<int(const KvKeyframe*)> keyframeTime;

    // Takes part's part animation out of every animation of pack, in the pack's order:
    // deleted when deleteAnimes is set, otherwise through an undoable action while undo
    // records. Appends those removed and not deleted to removed when it is given.
    std::function<void(KvAnimePack* pack, KvPart* part, bool deleteAnimes,
                       std::vector<KvPartAnime*>* removed)>
        removePartAnimes;

    // packFile of pack, null for a null pack or while no entry is filled.
    KvFileObject* fileOf(KvAnimePack* pack) const;
};

struct KvPartValueLinks {
    std::function<void(KvPartValue*)> destroy;
    // A new value of the same kind and settings.
    std::function<KvPartValue*(const KvPartValue&)> duplicate;
    // The keys of a shape, text or nine-slice part whose part value is of its kind, written
    // after "alphaBlendType" (for a text part after "text"): "shapeType", "shapeMask";
    // the ten text keys "textBitmap" to "eAnchor"; the six "nines" keys.
    std::function<void(const KvPart& part, KvXmlOArchive& ar)> saveKeys;
    // Reads the same keys quietly into the part's value, making the value of the part's kind
    // first when the part has none.
    std::function<void(KvPart& part, KvXmlIArchive& ar)> loadKeys;
};

// The links as registered; each setter returns the previous links, and empty links bring the
// built-in answers back.
const KvAnimeLinks& KvGetAnimeLinks();
KvAnimeLinks KvSetAnimeLinks(KvAnimeLinks links);
const KvPartValueLinks& KvGetPartValueLinks();
KvPartValueLinks KvSetPartValueLinks(KvPartValueLinks links);
