#pragma once
// Which animation pack, animation, part, part animation, attribute and keyframe is being
// written or read at this moment, for the messages of the readers. Files are written and
// read on one thread at a time, so the record has no lock.

#include <string>

class KvAnimation;
class KvAnimePack;
class KvKeyframe;
class KvPart;
class KvPartAnime;

class KvSerializingInstance {
public:
    // "???" when the object is not in progress.
    std::string animePackFilePath() const;
    std::string animeName() const;
    // The part of the part animation in progress, else the part in progress.
    std::string partName() const;
    // The display name of the attribute kind.
    std::string attrName() const;
    // The keyframe's frame, or -1.
    int time() const;

    KvAnimePack* animePack = nullptr;
    const KvPart* part = nullptr;
    KvAnimation* animation = nullptr;
    KvPartAnime* partAnime = nullptr;
    KvKeyframe* keyframe = nullptr;
    int attribute = -1;
};

// The one record, refreshed from the objects in progress on every call.
KvSerializingInstance& KvGetSerializingInstance();

// Whether the cell maps that a loaded file names are loaded along with it (the editor
// option "cellMapAutoLoad"); the name is not consulted.
bool KvQueryCellMapAutoLoad(const std::string& name);
