// Arbitrary bytes as the option file, read by a store of its own.
#include "fuzzsupport.h"

#include "model/options/option.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kvfuzz::writeInput("KvOption.kvop", data, size);
    KvOption store;
    store.loadFromFile(path, KvFileObject::s_defaultFileIoOption);
    return 0;
}
