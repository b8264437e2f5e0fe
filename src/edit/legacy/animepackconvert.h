#pragma once
// Rewrites the working copy of an animation pack so that an older editor version reads it:
// part types, attributes and interpolation types the target lacks are converted or removed,
// and for the oldest targets local scale, local alpha and part colour become what those
// versions know and the setup animation is merged into the others.

#include "model/anim/keyframe.h"
#include "model/part/part.h"

#include <set>

struct KvOldVersionExporterSettings;
class KvAnimePack;
class KvPartAnime;

// copy is changed in place without undo; source (the open project's pack) is only read.
void KvConvertAnimePackForOldVersion(KvAnimePack* copy, KvAnimePack* source,
                                     const KvOldVersionExporterSettings& settings);

// Whether the conversion would change anything of the pack: a part, a key or an animation.
bool KvAnimePackNeedsConversionForOldVersion(const KvAnimePack* pack,
                                            const KvOldVersionExporterSettings& settings);

// That question in its steps, the target's lists asked once, for a walk over a pack that asks
// more of each key: the conversion changes the pack when it changes every pack, a part of its
// model, a list or a key.
class KvOldVersionConversionTest {
public:
    explicit KvOldVersionConversionTest(const KvOldVersionExporterSettings& settings);

    bool changesEveryPack() const { return m_everyPack; }
    bool changesPart(const KvPart& part) const { return m_partTypes.count(part.type) != 0; }
    bool changesList(const KvPartAnime& partAnime, KvAttributeKind kind) const;
    // Whether any key can be changed: otherwise the keys need not be asked.
    bool changesKeys() const { return !m_types.empty(); }
    bool changesKey(const KvKeyframe& key) const { return m_types.count(key.ipType) != 0; }

private:
    bool m_everyPack;
    std::set<KvPartType> m_partTypes;
    std::set<KvAttributeKind> m_kinds;
    std::set<KvInterpolationType> m_types;
};
