// The value records of KvBinaryIO: a 32-bit value-type tag and the value's fields.

#include "model/clipboard/binaryio.h"

#include "model/attr/value/attrvalue.h"
#include "model/attr/value/modelhooks.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/clipboardproject.h"
#include "model/object/object.h"
#include "model/undo/undobuffer.h"

#include "foundation/files/path.h"

#include <memory>

namespace {
constexpr int kCellMapFolder = 1;
constexpr int kImageFolder = 2;
// The smallest byte forms, so that a damaged count cannot ask for more than the record holds.
constexpr int kMinCommand = 1 + 4 + 4 + 4;
constexpr int kMinParam = 4 + 4;
// Bytes of one putVector record: 8 reserved and two 4-byte floats. It must follow any change to
// putVector, as the deform reader checks its count against it.
constexpr int kDeformEntry = 16;

// Reserved slots go out as zeros and are passed over on reading, whatever they hold. The two
// overloads let each put and its get name the same slot in the same place.
void reserved(KvByteWriter& out) { out.zeros(8); }
void reserved(KvByteReader& in) { in.skip(8); }

// Which project a cell reference is packed against: the global current project for cell
// values, the edit controller's for the cells of shader values.
enum class ProjectOf { current, controller };

// The result may be null when no such project is there, so both callers test it before use.
KvProject* projectOf(ProjectOf which)
{
    const IKvClipboardProject& p = KvClipboardProject();
    return which == ProjectOf::current ? p.currentProject() : p.controllerProject();
}

// A cell travels by name, since its address means nothing in another process. The cell comes as
// its own argument because a shader value gets it from getCell and a cell value from cell(). For a
// null cell the first four strings go out empty, 4 bytes each, so the record keeps its shape and
// still carries mapId and the name stored in ref.
void putCellRef(KvByteWriter& out, const KvCellAnime& ref, KvCell* cell, ProjectOf which)
{
    const IKvClipboardProject& project = KvClipboardProject();
    const IKvCellModel& cells = KvCellModel();
    std::string mapName, cellName, mapFile, imageFile;
    if (cell) {
        if (const KvObject* object = cells.cellObject(cell))
            cellName = object->name();
        if (const KvCellMap* map = cells.cellMapOf(cell)) {
            mapName = project.cellMapName(map);
            // Without a project the two paths stay empty, but the map and cell names are still
            // written.
            if (KvProject* owner = projectOf(which)) {
                mapFile = KvPath::combine(project.absDir(owner, kCellMapFolder),
                                          cells.cellMapPath(map));
                imageFile =
                    KvPath::combine(project.absDir(owner, kImageFolder), project.imagePath(map));
            }
        }
    }
    KvBinaryIO::WriteString(out, mapName);
    KvBinaryIO::WriteString(out, cellName);
    KvBinaryIO::WriteString(out, mapFile);
    KvBinaryIO::WriteString(out, imageFile);
    out.i32(ref.mapId);
    KvBinaryIO::WriteString(out, ref.name);
}

// Reads the whole record before looking anything up, so the reader stands at the next field
// whether or not a cell is found. Its mapId and name are filled in either way; the cell itself is
// bound again by searching the receiving project for a map and a cell of the stored names.
void getCellRef(KvByteReader& in, KvCellAnime& ref, ProjectOf which)
{
    std::string mapName, cellName, paths;
    KvBinaryIO::ReadString(in, mapName);
    KvBinaryIO::ReadString(in, cellName);
    KvBinaryIO::ReadString(in, paths); // the two paths are read past
    KvBinaryIO::ReadString(in, paths);
    ref.mapId = in.i32();
    KvBinaryIO::ReadString(in, ref.name);
    KvProject* owner = projectOf(which);
    // A string that failed to read leaves its variable empty or unchanged, so ok() is tested
    // before the names are used.
    if (!in.ok() || !owner || mapName.empty() || cellName.empty())
        return;
    const IKvClipboardProject& project = KvClipboardProject();
    // Lives to the end of the function and so covers the setCell call below: binding a cell while
    // reading is not an edit to undo.
    KvUndoBuffer::RecordingOff quiet;
    for (KvCellMap* map : project.cellMaps(owner)) {
        if (map && project.cellMapName(map) == mapName) {
            // The first map of that name decides. When it has no such cell, the lookup result is
            // still set and no later map is tried.
            ref.setCell(KvCellModel().findCellByName(map, cellName));
            return;
        }
    }
}

// One colour slot takes 32 bytes: two reserved slots of 8, four colour bytes, 4 zeros, the rate as
// a float and 4 zeros.
void putBlend(KvByteWriter& out, const KvColorBlendValue& slot)
{
    reserved(out);
    reserved(out);
    out.u8(slot.rgba.r);
    out.u8(slot.rgba.g);
    out.u8(slot.rgba.b);
    out.u8(slot.rgba.a);
    out.zeros(4);
    out.f32(slot.rate);
    out.zeros(4);
}

void getBlend(KvByteReader& in, KvColorBlendValue& slot)
{
    reserved(in);
    reserved(in);
    slot.rgba.r = in.u8();
    slot.rgba.g = in.u8();
    slot.rgba.b = in.u8();
    slot.rgba.a = in.u8();
    in.skip(4);
    slot.rate = in.f32();
    in.skip(4);
}

// Serves both colour value types, which share these member names. It takes 16 bytes for the
// reserved slot and the two enums, then 32 for the single colour and 32 for each corner. No corner
// count is written, so writer and reader must hold the same number of corners.
template <class Colour> void putColour(KvByteWriter& out, const Colour& v)
{
    reserved(out);
    out.i32(static_cast<int32_t>(v.target));
    out.i32(static_cast<int32_t>(v.blendType));
    putBlend(out, v.color);
    for (const KvColorBlendValue& corner : v.colors)
        putBlend(out, corner);
}

template <class Colour> void getColour(KvByteReader& in, Colour& v)
{
    reserved(in);
    v.target = static_cast<KvColorBlendTarget>(in.i32());
    v.blendType = static_cast<KvBlendType>(in.i32());
    getBlend(in, v.color);
    // Walks the corners the new value already has and adds none, so the type must come with its
    // corners in place.
    for (KvColorBlendValue& corner : v.colors)
        getBlend(in, corner);
}

// 16 bytes: 8 reserved, then x and y as floats.
void putVector(KvByteWriter& out, const KvVector2& v)
{
    reserved(out);
    out.f32(v.x);
    out.f32(v.y);
}

void getVector(KvByteReader& in, KvVector2& v)
{
    reserved(in);
    v.x = in.f32();
    v.y = in.f32();
}

// One overload pair per held type.
void put(KvByteWriter& out, bool v) { out.flag(v); }
// Overload resolution picks the pair from the type that withHeldType hands over, so a value type
// added there needs a put and a get here. Each pair must move the stream by the same number of
// bytes, or every field after it is read from the wrong place.
void get(KvByteReader& in, bool& v) { v = in.flag(); }
void put(KvByteWriter& out, int32_t v) { out.i32(v); }
void get(KvByteReader& in, int32_t& v) { v = in.i32(); }
void put(KvByteWriter& out, float v) { out.f32(v); }
void get(KvByteReader& in, float& v) { v = in.f32(); }

// Cell values look their project up as current, both here and in get; the shader pair below uses
// controller. A put and its get must name the same one.
void put(KvByteWriter& out, const KvCellAnime& v) { putCellRef(out, v, v.cell(), ProjectOf::current); }
void get(KvByteReader& in, KvCellAnime& v) { getCellRef(in, v, ProjectOf::current); }

void put(KvByteWriter& out, const KvPartsColorAnime& v) { putColour(out, v); }
void get(KvByteReader& in, KvPartsColorAnime& v) { getColour(in, v); }
void put(KvByteWriter& out, const KvColorAnime& v) { putColour(out, v); }
void get(KvByteReader& in, KvColorAnime& v) { getColour(in, v); }

void put(KvByteWriter& out, const KvShaderAnime& v)
{
    KvBinaryIO::WriteString(out, v.id);
    for (float p : v.param)
        out.f32(p);
    // Writes exactly two slots while get walks the whole of v.map, so the two match only as long
    // as map has two entries. The float parameters before them also go out without a count.
    for (int slot = 0; slot < 2; ++slot)
        putCellRef(out, v.map[slot], v.getCell(slot), ProjectOf::controller);
}
void get(KvByteReader& in, KvShaderAnime& v)
{
    KvBinaryIO::ReadString(in, v.id);
    for (float& p : v.param)
        p = in.f32();
    for (KvCellAnime& slot : v.map)
        getCellRef(in, slot, ProjectOf::controller);
}

void put(KvByteWriter& out, const KvVertexAnime& v)
{
    reserved(out);
    for (const KvVector2& corner : v.offsets)
        putVector(out, corner);
    // The flag and its 7 zeros fill 8 bytes, the size that get passes over before the skew vector.
    out.flag(v.useSkew);
    out.zeros(7);
    putVector(out, v.skew);
}
void get(KvByteReader& in, KvVertexAnime& v)
{
    reserved(in);
    for (KvVector2& corner : v.offsets)
        getVector(in, corner);
    v.useSkew = in.flag();
    in.skip(7);
    getVector(in, v.skew);
}

// Every member is written whatever the four use flags say, so only the string changes the size: 48
// fixed bytes (4 flags, 4 for the integer, 8 + 8 for the point, 8 + 16 for the rectangle) and then
// the string.
void put(KvByteWriter& out, const KvUserAnime& v)
{
    out.flag(v.useInteger);
    out.flag(v.usePoint);
    out.flag(v.useRect);
    out.flag(v.useString);
    out.i32(v.integer);
    reserved(out);
    out.i32(v.point.x);
    out.i32(v.point.y);
    reserved(out);
    out.i32(v.rect.x);
    out.i32(v.rect.y);
    out.i32(v.rect.w);
    out.i32(v.rect.h);
    KvBinaryIO::WriteString(out, v.string);
}
void get(KvByteReader& in, KvUserAnime& v)
{
    v.useInteger = in.flag();
    v.usePoint = in.flag();
    v.useRect = in.flag();
    v.useString = in.flag();
    v.integer = in.i32();
    reserved(in);
    v.point.x = in.i32();
    v.point.y = in.i32();
    reserved(in);
    v.rect.x = in.i32();
    v.rect.y = in.i32();
    v.rect.w = in.i32();
    v.rect.h = in.i32();
    KvBinaryIO::ReadString(in, v.string);
}

// Lists nest here: a command count, and in each command a parameter count. One command with the id
// "a", one integer parameter with the id "b" and an empty note takes 4 + 1 + 8 + 4 + (8 + 4 + 4) +
// 4 = 37 bytes.
void put(KvByteWriter& out, const KvSignalAttr& v)
{
    out.i32(static_cast<int32_t>(v.commands.size()));
    for (const KvSignalCommand& c : v.commands) {
        out.flag(c.active);
        KvBinaryIO::WriteString(out, c.commandId);
        out.i32(static_cast<int32_t>(c.params.size()));
        for (const KvSignalParam& p : c.params) {
            KvBinaryIO::WriteString(out, p.paramId);
            // The type goes before the value because the reader needs it to know which form
            // follows.
            out.i32(static_cast<int32_t>(p.type));
            switch (p.type) {
            case KvSignalParamType::index:
            case KvSignalParamType::integer: out.i32(p.value.i); break;
            case KvSignalParamType::floating: out.f32(p.value.f); break;
            case KvSignalParamType::text: KvBinaryIO::WriteString(out, p.textValue); break;
            // Other types carry no value bytes; get leaves them out in the same way, so the next
            // parameter still lines up.
            default: break;
            }
        }
        KvBinaryIO::WriteString(out, c.note);
    }
}
void get(KvByteReader& in, KvSignalAttr& v)
{
    // A count that cannot fit comes back as -1 and the loop does not run. A command takes at least
    // 13 bytes, so with 26 bytes left a count of 3 is refused, as it would need 39.
    const int32_t commands = in.count(kMinCommand);
    for (int32_t i = 0; i < commands && in.ok(); ++i) {
        // A new command each round, so no parameters or text carry over from the one before.
        KvSignalCommand c;
        c.active = in.flag();
        KvBinaryIO::ReadString(in, c.commandId);
        const int32_t params = in.count(kMinParam);
        for (int32_t k = 0; k < params && in.ok(); ++k) {
            KvSignalParam p;
            KvBinaryIO::ReadString(in, p.paramId);
            p.type = static_cast<KvSignalParamType>(in.i32());
            switch (p.type) {
            case KvSignalParamType::index:
            case KvSignalParamType::integer: p.value.i = in.i32(); break;
            case KvSignalParamType::floating: p.value.f = in.f32(); break;
            case KvSignalParamType::text: KvBinaryIO::ReadString(in, p.textValue); break;
            default: break;
            }
            c.params.push_back(std::move(p));
        }
        KvBinaryIO::ReadString(in, c.note);
        // A command cut short may still be added here; ReadValue then finds the reader failed and
        // drops the whole value.
        v.commands.push_back(std::move(c));
    }
}

// 28 fixed bytes, with the two labels at their own lengths in between. Each offset follows its
// label, an order that get has to keep.
void put(KvByteWriter& out, const KvInstanceAttr& v)
{
    out.flag(v.infinity);
    out.flag(v.reverse);
    out.flag(v.pingpong);
    out.flag(v.independent);
    out.i32(v.loopNum);
    KvBinaryIO::WriteString(out, v.startLabel);
    out.i32(v.startOffset);
    KvBinaryIO::WriteString(out, v.endLabel);
    out.i32(v.endOffset);
    out.f32(v.speed);
    out.i32(v.curKeyframe);
    out.f32(v.liveFrame);
}
void get(KvByteReader& in, KvInstanceAttr& v)
{
    v.infinity = in.flag();
    v.reverse = in.flag();
    v.pingpong = in.flag();
    v.independent = in.flag();
    v.loopNum = in.i32();
    KvBinaryIO::ReadString(in, v.startLabel);
    v.startOffset = in.i32();
    KvBinaryIO::ReadString(in, v.endLabel);
    v.endOffset = in.i32();
    v.speed = in.f32();
    v.curKeyframe = in.i32();
    v.liveFrame = in.f32();
}

// Fixed at 24 bytes: 8 reserved, the start time, the speed, then the flag padded to 8.
void put(KvByteWriter& out, const KvEffectAttr& v)
{
    reserved(out);
    out.i32(v.startTime);
    out.f32(v.speed);
    out.flag(v.independent);
    out.zeros(7);
}
void get(KvByteReader& in, KvEffectAttr& v)
{
    reserved(in);
    v.startTime = in.i32();
    v.speed = in.f32();
    v.independent = in.flag();
    in.skip(7);
}

// Three offsets take 4 + 3 x 16 = 52 bytes.
void put(KvByteWriter& out, const KvDeformAttr& v)
{
    out.i32(static_cast<int32_t>(v.verticeChgList.size()));
    for (const KvVector2& offset : v.verticeChgList)
        putVector(out, offset);
}
void get(KvByteReader& in, KvDeformAttr& v)
{
    const int32_t n = in.count(kDeformEntry);
    if (n < 0)
        return;
    // Sized only after the count was checked against the bytes left, so a damaged count cannot
    // cause a huge allocation.
    v.verticeChgList.resize(static_cast<size_t>(n));
    for (KvVector2& offset : v.verticeChgList)
        getVector(in, offset);
}

void put(KvByteWriter& out, const KvAudioAttr& v)
{
    out.i32(v.SoundListID);
    KvBinaryIO::WriteString(out, v.SoundName);
    out.i32(v.LoopNum);
}
void get(KvByteReader& in, KvAudioAttr& v)
{
    v.SoundListID = in.i32();
    KvBinaryIO::ReadString(in, v.SoundName);
    v.LoopNum = in.i32();
}

void put(KvByteWriter& out, const KvTexChangeAttr& v) { KvBinaryIO::WriteString(out, v.TextureName); }
void get(KvByteReader& in, KvTexChangeAttr& v) { KvBinaryIO::ReadString(in, v.TextureName); }

// Carries a type as an empty object, so a generic lambda can learn the type without a value of it
// being built.
template <class T> struct Held {
    using type = T;
};

// Calls f with Held<T> for the type that the tag names; false for an unknown tag.
template <class F> bool withHeldType(KvValueType type, F&& f)
{
    // The one place that ties a tag to its C++ type. Reading and writing both go through it, so
    // they cannot disagree on which type a tag means.
    switch (type) {
    case KvValueType::boolean: f(Held<bool>{}); return true;
    case KvValueType::integer: f(Held<int32_t>{}); return true;
    case KvValueType::decimal: f(Held<float>{}); return true;
    case KvValueType::cell: f(Held<KvCellAnime>{}); return true;
    case KvValueType::partsColor: f(Held<KvPartsColorAnime>{}); return true;
    case KvValueType::color: f(Held<KvColorAnime>{}); return true;
    case KvValueType::shader: f(Held<KvShaderAnime>{}); return true;
    case KvValueType::vertex: f(Held<KvVertexAnime>{}); return true;
    case KvValueType::user: f(Held<KvUserAnime>{}); return true;
    case KvValueType::signal: f(Held<KvSignalAttr>{}); return true;
    case KvValueType::instance: f(Held<KvInstanceAttr>{}); return true;
    case KvValueType::effect: f(Held<KvEffectAttr>{}); return true;
    case KvValueType::deform: f(Held<KvDeformAttr>{}); return true;
    case KvValueType::audio: f(Held<KvAudioAttr>{}); return true;
    case KvValueType::texchange: f(Held<KvTexChangeAttr>{}); return true;
    default: return false;
    }
}
} // namespace

bool KvBinaryIO::WriteValue(KvByteWriter& out, const KvAttrValue* value)
{
    if (!value)
        return false;
    return withHeldType(value->valueType, [&](auto held) {
        using T = typename decltype(held)::type;
        // The tag is written inside the callback, so an unknown type leaves the stream untouched.
        out.i32(static_cast<int32_t>(value->valueType));
        // The cast is unchecked: valueType must name the type the object was really made with.
        put(out, static_cast<const KvTAttrValue<T>*>(value)->value);
    });
}

KvAttrValue* KvBinaryIO::ReadValue(KvByteReader& in)
{
    const auto type = static_cast<KvValueType>(in.i32());
    // A tag that is cut short reads as zero, so this test comes before the number is taken for a
    // type.
    if (!in.ok())
        return nullptr;
    std::unique_ptr<KvAttrValue> made;
    const bool known = withHeldType(type, [&](auto held) {
        using T = typename decltype(held)::type;
        auto typed = std::make_unique<KvTAttrValue<T>>();
        get(in, typed->value);
        made = std::move(typed);
    });
    // Marks the reader failed as well, so a caller reading a larger record stops too: without the
    // type, the length of the value is unknown.
    if (!known) {
        in.fail();
        return nullptr;
    }
    // When a field was cut short, the half-read value is destroyed here with the unique_ptr.
    return in.ok() ? made.release() : nullptr;
}

// Runs the real writer with no destination, so the size follows from the same code as the bytes. A
// decimal gives 4 for the tag + 4 = 8, a boolean 4 + 1 = 5.
int KvBinaryIO::GetValueSize(const KvAttrValue* value)
{
    KvByteWriter count;
    return WriteValue(count, value) ? count.pos() : -1;
}

int KvBinaryIO::WriteValue(const KvAttrValue* value, void* dst)
{
    // Serves as the test for a null value or unknown type before dst is touched. The value is
    // walked twice, so it must not change in between.
    if (GetValueSize(value) < 0)
        return -1;
    KvByteWriter out(dst);
    WriteValue(out, value);
    return out.pos();
}

int KvBinaryIO::ReadValue(KvAttrValue*& value, const void* src, int avail)
{
    KvByteReader in(src, avail);
    KvAttrValue* read = ReadValue(in);
    if (!read)
        return -1;
    // Only the pointer is replaced: the value it pointed to before is not deleted here.
    value = read;
    return in.pos();
}
