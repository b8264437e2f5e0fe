#pragma once
// Our reader of WAVE data: RIFF, RF64 and Wave64 containers holding integer PCM of 8 to 32
// bits or IEEE float of 32 or 64 bits, read whole and converted to signed 16-bit samples.
// Every size in the file is checked against the bytes that are really there: a data chunk
// that claims more than the file holds yields the whole frames present.

#include <cstddef>
#include <cstdint>

struct KvPcmInfo {
    unsigned channels = 0;
    unsigned sampleRate = 0;
    uint64_t totalFrames = 0;
};

// Interleaved samples of every frame, allocated with malloc (free them with free); null
// when the bytes are no WAVE data this reader takes.
int16_t* KvWavReadPcmFramesS16(const void* data, size_t size, KvPcmInfo* info);
// The same for the file at a UTF-8 path.
int16_t* KvWavOpenFileAndReadPcmFramesS16(const char* path, KvPcmInfo* info);
// Channels, rate and frame count from the headers alone, nothing decoded: false when the
// bytes are no WAVE data this reader takes. The file form reads the chunks before the
// samples and bounds the frames by the file's size.
bool KvWavReadInfo(const void* data, size_t size, KvPcmInfo* info);
bool KvWavOpenFileAndReadInfo(const char* path, KvPcmInfo* info);
// The same into room of the caller's: allocate gets the sample count and the format (info
// already filled) and returns room for that many samples, or null to fail the read. True
// when the samples were written there.
using KvPcmAllocator = int16_t* (*)(size_t count, const KvPcmInfo& info, void* context);
bool KvWavOpenFileAndReadPcmFramesS16Into(const char* path, KvPcmInfo* info,
                                          KvPcmAllocator allocate, void* context);

// The whole file at a UTF-8 path, for the readers that take bytes; false when it cannot be
// read, is no regular file or holds more than maxBytes.
bool KvReadWholeFile(const char* path, void** data, size_t* size, size_t maxBytes);
