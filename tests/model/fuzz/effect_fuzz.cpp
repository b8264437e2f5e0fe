// Arbitrary bytes as a project's "spark.kvee", read through the project's registry as a
// project load reads its effects: a value that is no number fails that file alone.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return kvfuzz::loadResource("spark.kvee", data, size);
}
