#pragma once
// MP3 read whole through libmpg123, shaped like the open-file-and-read-s16 call the sound
// decoder relies on: channels, rate, frame count and one malloc'd block of interleaved
// signed 16-bit samples, null on failure.

#include "playback/sound/wavreader.h"

#include <cstddef>
#include <cstdint>

struct KvMp3Options {
    // Drops the encoder delay and padding that a LAME or Xing header declares, so a file
    // decodes to the frames that were encoded. Set explicitly so that the library's build
    // default never changes frame counts.
    bool gapless = true;
};

int16_t* KvMp3ReadPcmFramesS16(const void* data, size_t size, KvPcmInfo* info,
                               const KvMp3Options& options = {});
// The file at a path in the local 8-bit encoding.
int16_t* KvMp3OpenFileAndReadPcmFramesS16(const char* path, KvPcmInfo* info,
                                          const KvMp3Options& options = {});
// Channels, rate and frame count from the frame headers, nothing decoded; false when the
// bytes hold no MP3 stream.
bool KvMp3ReadInfo(const void* data, size_t size, KvPcmInfo* info,
                   const KvMp3Options& options = {});
bool KvMp3OpenFileAndReadInfo(const char* path, KvPcmInfo* info,
                              const KvMp3Options& options = {});
