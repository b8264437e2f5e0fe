#pragma once
// The image library's one error type and the result codes shared by the DIB library, the
// decoder framework and every decoder. Inside the library a failure is thrown as DNIERR
// from any depth; the decoder interface catches it and returns its code.

#include <cstdint>

// Result codes of the decoder interface; the same numbers travel inside DNIERR.
enum DNIRESULT : int32_t {
    DNIRESULT_OK = 0,
    DNIRESULT_CANCELLED = 10,   // the progress callback asked to stop
    DNIRESULT_OPEN = 100,       // opening the file failed
    DNIRESULT_MEMORY = 101,     // out of memory
    DNIRESULT_DATA = 102,       // invalid data, no format accepted it, row or index out of range
    DNIRESULT_STREAM = 103,     // failed seek, oversized read, damaged compressed stream
    DNIRESULT_SIZE = 104,       // empty or too large a file, image beyond the size limits
    DNIRESULT_READ = 105,       // read failure, or the data ended where more was required
    DNIRESULT_ARGUMENT = 107,   // null decoder or pointer, missing callback, already opened
    DNIRESULT_UNSUPPORTED = 108, // unknown parameter, unsupported variant or depth
    DNIRESULT_STOP = 109,       // a layer callback's "no more layers"; not an error
    DNIRESULT_NOT_OPENED = 110, // the decoder has not been opened
};

struct DNIERR {
    int32_t code;
};

namespace dnimg {
// Raises DNIERR with the code; never returns.
[[noreturn]] void error_abort(int32_t code);
} // namespace dnimg
