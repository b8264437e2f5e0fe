#pragma once
// Rewrites the working copy of an animation pack so that an older editor version reads it:
// part types, attributes and interpolation types the target lacks are converted or removed,
// and for the oldest targets local scale, local alpha and part colour become what those
// versions know and the setup animation is merged into the others.

struct KvOldVersionExporterSettings;
class KvAnimePack;

// copy is changed in place without undo; source (the open project's pack) is only read.
void KvConvertAnimePackForOldVersion(KvAnimePack* copy, KvAnimePack* source,
                                     const KvOldVersionExporterSettings& settings);

// Whether the conversion would change anything of the pack: a part, a key or an animation.
bool KvAnimePackNeedsConversionForOldVersion(const KvAnimePack* pack,
                                            const KvOldVersionExporterSettings& settings);
