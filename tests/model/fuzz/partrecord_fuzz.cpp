// Arbitrary bytes as one copied part's record from another editor: decoded, and when taken,
// encoded, decoded and encoded again, which must give the same bytes.
#include "model/anim/partandanime.h"

#include "fuzzsupport.h"

#include <climits>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INT_MAX)
        return 0;
    kvfuzz::folder();
    KvPartAndAnime record;
    if (record.DecodeData(data, static_cast<int>(size)) < 0)
        return 0;
    std::vector<unsigned char> first(static_cast<size_t>(record.GetSize()));
    if (record.EncodeData(first.data()) != static_cast<int>(first.size()))
        std::abort();
    KvPartAndAnime again;
    if (again.DecodeData(first.data(), static_cast<int>(first.size())) !=
        static_cast<int>(first.size()))
        std::abort();
    std::vector<unsigned char> second(static_cast<size_t>(again.GetSize()));
    again.EncodeData(second.data());
    if (first != second)
        std::abort();
    return 0;
}
