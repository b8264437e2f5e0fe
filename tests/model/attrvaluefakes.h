#pragma once
// Stand-ins for the model above the attribute values: cells in cell maps and the animation pack
// being saved or loaded, registered for the life of the object; the editor version saved for.
// Also the XML helpers of the value tests.

#include "model/attr/value/modelhooks.h"
#include "model/object/object.h"
#include "model/project/versioncompat.h"

#include "foundation/xmltestsupport.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace valuetest {

struct Map;

// The values never look inside a KvCell: the fake model hands these out under that name.
struct Cell : KvObject {
    Map* map = nullptr;
};

struct Map {
    std::string path = "maps/chara.kvce";
    bool loaded = true;
    std::map<std::string, std::unique_ptr<Cell>> cells;

    Cell* add(const std::string& name)
    {
        auto cell = std::make_unique<Cell>();
        cell->setName(name);
        cell->map = this;
        Cell* raw = cell.get();
        cells[name] = std::move(cell);
        return raw;
    }
    void remove(const std::string& name) { cells.erase(name); }
};

inline KvCell* asCell(Cell* cell) { return reinterpret_cast<KvCell*>(cell); }
inline Cell* fromCell(KvCell* cell) { return reinterpret_cast<Cell*>(cell); }
inline KvCellMap* asMap(Map* map) { return reinterpret_cast<KvCellMap*>(map); }
inline const Map* fromMap(const KvCellMap* map) { return reinterpret_cast<const Map*>(map); }

// Cells, and the pack being saved or loaded with its cell map list.
class Model final : public IKvCellModel, public IKvSerializingPack {
public:
    Model() : m_cells(KvSetCellModel(this)), m_pack(KvSetSerializingPack(this)) {}
    ~Model()
    {
        KvSetCellModel(m_cells);
        KvSetSerializingPack(m_pack);
    }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    KvObject* cellObject(KvCell* cell) const override { return fromCell(cell); }
    KvCellMap* cellMapOf(KvCell* cell) const override { return asMap(fromCell(cell)->map); }
    std::string cellMapPath(const KvCellMap* map) const override { return fromMap(map)->path; }
    bool isCellMapLoaded(const KvCellMap* map) const override { return fromMap(map)->loaded; }
    KvCell* findCellByName(const KvCellMap* map, const std::string& name) const override
    {
        const auto& cells = fromMap(map)->cells;
        const auto it = cells.find(name);
        return it == cells.end() ? nullptr : asCell(it->second.get());
    }

    bool isSerializing() const override { return serializing; }
    int cellMapCount() const override
    {
        return serializing ? static_cast<int>(list.size()) : 0;
    }
    KvCellMap* cellMapAt(int index) const override
    {
        return asMap(list[static_cast<size_t>(index)]);
    }
    int savedCellMapId(const KvCellMap* map) const override
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (map && list[i] == fromMap(map))
                return static_cast<int>(i);
        return -1;
    }
    std::optional<std::string> packPath() const override { return pack; }
    std::optional<std::string> animationName() const override { return animation; }
    std::optional<std::string> partName() const override { return part; }
    std::optional<int32_t> keyTime() const override { return time; }

    // A map of the pack's list, which owns it.
    Map* addMap(const std::string& path)
    {
        maps.push_back(std::make_unique<Map>());
        maps.back()->path = path;
        list.push_back(maps.back().get());
        return maps.back().get();
    }

    bool serializing = true;
    std::vector<std::unique_ptr<Map>> maps;
    std::vector<Map*> list; // the pack's cell map list; null entries allowed
    std::optional<std::string> pack = std::string("anime/hero.kvae");
    std::optional<std::string> animation = std::string("walk");
    std::optional<std::string> part = std::string("arm");
    std::optional<int32_t> time = 12;

private:
    IKvCellModel* m_cells;
    IKvSerializingPack* m_pack;
};

// Files are saved for this editor version while it lives.
class TargetVersion {
public:
    explicit TargetVersion(KvEditorVersionId version) : m_previous(KvGetEditorVersionToSave())
    {
        KvSetEditorVersionToSave(version);
    }
    ~TargetVersion() { KvSetEditorVersionToSave(m_previous); }
    TargetVersion(const TargetVersion&) = delete;
    TargetVersion& operator=(const TargetVersion&) = delete;

private:
    KvEditorVersionId m_previous;
};

// The root's content of the document fill writes, without the indentation.
template <class Fill>
std::string written(Fill fill)
{
    const std::string file = xmltest::writeRoot(fill);
    const size_t open = file.find('>', file.find("<R"));
    const size_t close = file.rfind("</R>");
    std::string body = close == std::string::npos || open > close
                           ? std::string()
                           : file.substr(open + 1, close - open - 1);
    std::string flat;
    for (const char c : body)
        if (c != '\t' && c != '\n')
            flat += c;
    return flat;
}

// An object written as the element "value".
template <class T>
std::string writtenValue(const T& v)
{
    return written([&](KvXmlOArchive& ar) { KvXmlOArchive::saveNvp(ar, KvNvp<T>("value", &v)); });
}

// Runs read on an archive positioned on a root element that holds body.
template <class Read>
void readBody(const std::string& body, Read read)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(xmltest::openText(ar, xmltest::decl + "<R>" + body + "</R>"));
    read(ar);
}

// Reads the element "value" of body into v; false when it is absent.
template <class T>
bool readValue(const std::string& body, T& v)
{
    bool ok = false;
    readBody(body,
             [&](KvXmlIArchive& ar) { ok = KvXmlIArchive::loadNvp(ar, KvNvp<T>("value", &v)); });
    return ok;
}

// v written and read back into a default value.
template <class T>
T roundTrip(const T& v)
{
    T back;
    EXPECT_TRUE(readValue(writtenValue(v), back));
    return back;
}

} // namespace valuetest
