#pragma once
// The value of the shader attribute: the shader a part is drawn with, eight shader parameters
// and two cell slots.

#include "model/attr/value/cellanime.h"

#include <array>
#include <string>

class KvCell;
class KvXmlOArchive;
class KvXmlIArchive;

class KvShaderAnime {
public:
    KvShaderAnime() = default;

    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "id", "param0" .. "param7", "map0", "map1".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Silent throughout: a slot whose cell cannot be found stays unbound and keeps its
    // identity for the next save.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // Slots 0 and 1; any other index gives null or changes nothing.
    KvCell* getCell(int slot) const;
    void setCell(int slot, KvCell* cell);

    // Parameters, then the live cells of both slots, then the id.
    bool operator==(const KvShaderAnime& other) const;

    std::string id;
    std::array<float, 8> param{};
    std::array<KvCellAnime, 2> map;
};
