// Arbitrary bytes as a project's "sheet.kvce", read through the project's registry.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return kvfuzz::loadResource("sheet.kvce", data, size);
}
