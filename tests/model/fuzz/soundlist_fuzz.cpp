// Arbitrary bytes as a project's "sounds.kvse", read through the project's registry.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return kvfuzz::loadResource("sounds.kvse", data, size);
}
