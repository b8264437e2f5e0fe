// Arbitrary bytes as a project file, loaded with every resource it lists (resources named
// in the input are looked for in the private folder and mostly missing).
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = kvfuzz::writeInput("game.kvpj", data, size);
    kvfuzz::CurrentProject project;
    project->loadFromFile(path, KvFileIoOption());
    return 0;
}
