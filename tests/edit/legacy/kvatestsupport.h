/*
 * Builds motion data in memory as a string of little-endian bytes, field by field. The building
 * calls append to the string and return the builder, so a motion is one chain in file order:
 * header, part, key tags. Counts and sizes passed in are not checked against what follows, so
 * broken input can be made the same way. The result goes to a temporary file for the loader, whose
 * data the owning pointer frees.
 */
#pragma once
// Building binary motion files byte by byte for the tests, and holding loaded data.

#include "edit/legacy/kvaloader.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

namespace kvatest {

struct DataFree {
    void operator()(KVAL_DATA* data) const { kvaDataFree(data); }
};
using Data = std::unique_ptr<KVAL_DATA, DataFree>;

// Little-endian bytes.
class Bytes {
public:
    Bytes& dword(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            text.push_back(char(uint8_t(v >> (8 * i))));
        return *this;
    }
    Bytes& dword(int32_t v) { return dword(uint32_t(v)); }
    Bytes& dwords(std::initializer_list<int32_t> values)
    {
        for (int32_t v : values)
            dword(v);
        return *this;
    }
    Bytes& chars(const std::string& s)
    {
        text += s;
        return *this;
    }
    Bytes& zeros(size_t n)
    {
        text.append(n, '\0');
        return *this;
    }
    // A tag with its data.
    Bytes& tag(const char* id, const Bytes& data)
    {
        // The size counts the data alone, without the eight bytes of id and size.
        chars(std::string(id, 4)).dword(uint32_t(data.text.size()));
        return chars(data.text);
    }
    Bytes& tag(const char* id, int32_t value) { return tag(id, Bytes().dword(value)); }
    // A key attribute tag: its succeed value stands outside the stated size.
    Bytes& keyTag(const char* id, int32_t inherit, int32_t rate, int32_t count,
                  const Bytes& records)
    {
        // Two records of 28 bytes give a size of 60, while 76 bytes are appended in all.
        chars(std::string(id, 4)).dword(uint32_t(4 + records.text.size()));
        dword(inherit).dword(rate).dword(count);
        return chars(records.text);
    }
    Bytes& header(int32_t partsNum, int32_t endFrame = 10, int32_t denominator = 1000,
                  int32_t baseTickTime = 30, int32_t editMode = 0, const char* sig = "KVAD")
    {
        chars(std::string(sig, 4)).dword(0x00040002).dword(0);
        // The order in the file differs from the order of the parameters.
        return dwords({endFrame, editMode, partsNum, baseTickTime, denominator});
    }
    // "PART" and "NAME".
    Bytes& part(int32_t type, const std::string& name)
    {
        tag("PART", type);
        Bytes n;
        // The field is 32 bytes long: "abc" gets 29 zeros, and a name of 32 characters or more
        // gets none, so it has no terminator.
        n.chars(name.substr(0, 32)).zeros(32 - std::min<size_t>(32, name.size()));
        return tag("NAME", n);
    }

    std::string text;
};

inline std::string writeTemp(const std::string& bytes, const std::string& name = "m.kva")
{
    const std::string path = kvtest::makeTempDir("kva") + "/" + name;
    kvtest::writeFile(path, bytes);
    return path;
}

inline uint32_t dwordAt(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    // Starts with the highest byte. The cast keeps a char above 0x7F from sign-extending over the
    // bytes already read, and at() throws past the end.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(bytes.at(at + size_t(i)));
    return v;
}

} // namespace kvatest
