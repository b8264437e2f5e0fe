#pragma once
// The sound list dialog's widget-free work: the CSV form of a sound list, and the sound files
// of a folder.
//
//   Alias,File,playTime
//   hit,se/hit.wav,1500

#include <string>
#include <vector>

class KvSoundFile;
class KvSoudFileList;

// The header line and one line per entry, each ending in a line feed; nothing is quoted.
std::string KvSoundListToCsv(const KvSoudFileList& list);
// The entries of the text: header lines are skipped wherever they stand, and so are blank
// lines and lines of fewer than three fields; every comma ends a field. The file path
// is kept as written and the play time is the integer at the start of the third field.
std::vector<KvSoundFile> KvSoundListFromCsv(const std::string& text);
// The absolute paths of the folder's .mp3, .ogg and .wav files (any case), by name ignoring
// case; sub-folders are not searched.
std::vector<std::string> KvSoundFilesInFolder(const std::string& folder);
