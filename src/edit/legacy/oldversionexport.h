#pragma once
// Export of the open project to the file format of an older editor version.

#include "model/options/oldversionexportersettings.h"

#include <string>

class KvAnimePack;
class KvCellMap;
class KvEffectFile;
class KvProject;
class KvSequencePack;

// Writes a converted copy of `project` below the settings' output folder; `project` itself is
// never changed. The outcome is in the settings' result part and in the log.
void KvExportProjectToOldVersion(KvProject* project, KvOldVersionExporterSettings* settings);

// A copy of a file object made by writing it, for the current editor version, into a private
// temporary folder and reading it back; it keeps the source's stored path. Null for a null
// source or when the write or the read failed. The caller owns the result.
KvProject* KvDuplicateFileObjectViaTempFile(KvProject* source);
KvCellMap* KvDuplicateFileObjectViaTempFile(KvCellMap* source);
KvAnimePack* KvDuplicateFileObjectViaTempFile(KvAnimePack* source);
KvEffectFile* KvDuplicateFileObjectViaTempFile(KvEffectFile* source);
KvSequencePack* KvDuplicateFileObjectViaTempFile(KvSequencePack* source);

// The export's copy of an animation pack: the same as KvDuplicateFileObjectViaTempFile gives,
// with the part animations copied in memory when the file would give every key back as it
// stands. As the export reads its copies: only with the repair after loading switched off
// (otherwise always through the file).
KvAnimePack* KvCopyAnimePackForExport(KvAnimePack* source);

// That copy's frame alone: null where the copy would go through the file whole.
KvAnimePack* KvCopyAnimePackFrameForExport(KvAnimePack* source);
// The same for an export with these settings, in one walk over the keys: null also where
// the pack's conversion for the target would change it.
KvAnimePack* KvCopyAnimePackFrameForExport(KvAnimePack* source,
                                           const KvOldVersionExporterSettings& settings);

// Writes frame (such a frame of source) to path with source's part animations, read in place,
// as a copy holding them would be written. source is not changed.
bool KvSaveAnimePackFrameWithKeysOf(KvAnimePack* frame, KvAnimePack* source,
                                    const std::string& path);
