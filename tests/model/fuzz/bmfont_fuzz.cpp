// Arbitrary bytes as a BMFont text file of a project, with its page images.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return kvfuzz::loadResource("font.fnt", data, size);
}
