/*
 * Packs attribute values into byte records with KvBinaryIO, reads them back and checks sizes,
 * offsets, equality and refusals. Most tests go through two helpers: pack asks for the size, fills
 * a buffer and returns it, and unpack reads a whole buffer into a new value that it hands over as
 * a unique_ptr. The fixed layout is pinned by hand-computed offsets, while everyType supplies
 * values for the round trip and for the cut records. Cell references also need a project to
 * resolve names, so the cell tests install a fake one through KvSetClipboardProject for as long as
 * a Project object lives.
 */
#include "model/attr/value/attrvalue.h"
#include "model/clipboard/binaryio.h"
#include "model/clipboard/bytestream.h"
#include "model/clipboard/clipboardproject.h"
#include "model/undo/undobuffer.h"

#include "attrvaluefakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Wraps a plain value in the KvTAttrValue for its type, so T must be exact: the int case passes
// int32_t(0) to choose the integer type by name.
template <class T> std::unique_ptr<KvAttrValue> held(const T& v)
{
    return std::make_unique<KvTAttrValue<T>>(v);
}

// An unchecked static_cast: T has to be the type that was packed, since a mismatch is undefined
// behaviour and not a test failure.
template <class T> const T& valueOf(const KvAttrValue& v)
{
    return static_cast<const KvTAttrValue<T>&>(v).value;
}

// Checks that WriteValue reports the same length as GetValueSize. The 0xEE fill means that a byte
// the writer skips holds the same known value on every run, so two records can be compared whole
// even where they have gaps.
Bytes pack(const KvAttrValue* v)
{
    const int size = KvBinaryIO::GetValueSize(v);
    EXPECT_GE(size, 0);
    // A negative size has already failed the check above; it becomes an empty buffer here because
    // the cast to size_t would turn -1 into a huge allocation.
    Bytes out(static_cast<size_t>(size < 0 ? 0 : size), 0xEE);
    EXPECT_EQ(KvBinaryIO::WriteValue(v, out.data()), size);
    return out;
}

// The reader must consume the record to its last byte. The value it creates belongs to the caller,
// which is why the raw pointer goes straight into a unique_ptr; after a failed read that pointer
// is still null.
std::unique_ptr<KvAttrValue> unpack(const Bytes& bytes)
{
    KvAttrValue* v = nullptr;
    EXPECT_EQ(KvBinaryIO::ReadValue(v, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    return std::unique_ptr<KvAttrValue>(v);
}

// The reader is limited to the four bytes at offset, but the offset itself is not checked against
// the vector, so offset + 4 must not exceed its size.
int32_t i32At(const Bytes& b, size_t offset) { return KvByteReader(b.data() + offset, 4).i32(); }
float f32At(const Bytes& b, size_t offset) { return KvByteReader(b.data() + offset, 4).f32(); }

// Gives each corner its own red and rate (10 and 0.5 for corner 0 up to 13 and 3.5 for corner 3),
// so that swapped or repeated corners show up in the packed bytes.
KvColorAnime cornerColours()
{
    KvColorAnime c;
    c.target = static_cast<KvColorBlendTarget>(1);
    c.blendType = static_cast<KvBlendType>(2);
    c.color = KvColorBlendValue(KvTColor<unsigned char>(1, 2, 3, 4), 0.25f);
    for (int i = 0; i < 4; ++i)
        c.colors[i] = KvColorBlendValue(KvTColor<unsigned char>(10 + i, 20, 30, 40), 0.5f + i);
    return c;
}

KvSignalAttr signals()
{
    KvSignalAttr s;
    KvSignalCommand c;
    c.active = false;
    c.commandId = "jump";
    // The note ends in a two-byte UTF-8 character, which takes the string packing beyond plain
    // ASCII.
    c.note = "n\xC3\xA9";
    const KvSignalParamType types[] = {KvSignalParamType::none, KvSignalParamType::index,
                                       KvSignalParamType::integer, KvSignalParamType::floating,
                                       KvSignalParamType::text};
    // One parameter per type, because the type decides what follows it in the record. The none
    // parameter is also given 7, although its record holds only paramId and type, so the equality
    // check after a round trip relies on comparison ignoring that number.
    for (KvSignalParamType t : types) {
        KvSignalParam p;
        p.paramId = "p" + std::to_string(static_cast<int>(t));
        p.type = t;
        if (t == KvSignalParamType::floating)
            p.value.f = 2.5f;
        else
            p.value.i = 7;
        if (t == KvSignalParamType::text)
            p.textValue = "hello";
        c.params.push_back(p);
    }
    s.commands.push_back(c);
    // A default command covers empty strings and a parameter count of zero, and shows that reading
    // goes on correctly after a command with parameters.
    s.commands.push_back(KvSignalCommand());
    return s;
}

// One value of every type, with the fields away from their defaults.
std::vector<std::unique_ptr<KvAttrValue>> everyType()
{
    std::vector<std::unique_ptr<KvAttrValue>> all;
    all.push_back(held(true));
    all.push_back(held(int32_t(-123456)));
    all.push_back(held(3.75f));
    // No cell is bound here, so the reference packs four empty strings and then this mapId and
    // name, and reading it needs no project.
    KvCellAnime cell;
    cell.mapId = 3;
    cell.name = "arm";
    all.push_back(held(cell));
    KvPartsColorAnime parts;
    parts.target = static_cast<KvColorBlendTarget>(1);
    parts.colors[2].rate = 0.125f;
    all.push_back(held(parts));
    all.push_back(held(cornerColours()));
    KvShaderAnime shader;
    shader.id = "glow";
    for (int i = 0; i < 8; ++i)
        shader.param[i] = 0.5f * i;
    shader.map[1].mapId = 2;
    shader.map[1].name = "eye";
    all.push_back(held(shader));
    KvVertexAnime vertex;
    for (int i = 0; i < 4; ++i)
        vertex.offsets[i] = KvVector2(i + 0.5f, -i - 0.25f);
    vertex.useSkew = true;
    vertex.skew = KvVector2(1.5f, -2.5f);
    all.push_back(held(vertex));
    KvUserAnime user;
    // The point and the string are filled in without switching on a flag for the point, so the
    // round trip also covers data whose flag is off.
    user.useInteger = user.useRect = true;
    user.integer = -9;
    user.point = KvPoint2(4, -5);
    user.rect = KvTRect<int>(1, 2, 3, 4);
    user.string = "data";
    all.push_back(held(user));
    all.push_back(held(signals()));
    KvInstanceAttr instance;
    instance.infinity = instance.pingpong = true;
    instance.loopNum = 4;
    instance.startLabel = "in";
    instance.startOffset = -2;
    instance.endLabel = "out";
    instance.endOffset = 3;
    instance.speed = 1.5f;
    instance.curKeyframe = 11;
    instance.liveFrame = 12.5f;
    all.push_back(held(instance));
    KvEffectAttr effect;
    effect.startTime = 8;
    effect.speed = 0.5f;
    effect.independent = true;
    all.push_back(held(effect));
    KvDeformAttr deform;
    // The zero vector in the middle must keep its place: dropping it would shift the third entry.
    deform.verticeChgList = {KvVector2(1, 2), KvVector2(0, 0), KvVector2(-3.5f, 4)};
    all.push_back(held(deform));
    KvAudioAttr audio;
    audio.SoundListID = 2;
    audio.SoundName = "bang";
    audio.LoopNum = 3;
    all.push_back(held(audio));
    KvTexChangeAttr tex;
    tex.TextureName = "skin2";
    all.push_back(held(tex));
    return all;
}
} // namespace

TEST(BinaryIOValue, RecordsHaveTheirFixedSizes)
{
    struct Case {
        const char* what;
        std::unique_ptr<KvAttrValue> value;
        int size;
    };
    KvDeformAttr deform;
    deform.verticeChgList.resize(3);
    KvSignalAttr oneNoneParam;
    oneNoneParam.commands.resize(1);
    // A none parameter with an empty paramId takes 4 + 4 bytes, the smallest parameter record.
    oneNoneParam.commands[0].params.resize(1); // paramId and type only
    KvAudioAttr audio;
    audio.SoundName = "x";
    // Each size starts with the four-byte type tag. A string takes four bytes for its length and
    // four per character, so the audio named "x" is 12 + 8. A colour record is 20 bytes and five
    // slots of 32, which gives 180. A deform has a count and 16 bytes per entry: 8 + 3 * 16 = 56.
    // An unbound cell is the tag, four empty strings, mapId and an empty name, 28 bytes; a shader
    // slot is the same without the tag, 24.
    Case cases[] = {
        {"bool", held(false), 5},
        {"int", held(int32_t(0)), 8},
        {"float", held(0.0f), 8},
        {"unbound cell", held(KvCellAnime()), 4 + 4 * 4 + 4 + 4},
        {"parts colour", held(KvPartsColorAnime()), 180},
        {"colour", held(KvColorAnime()), 180},
        {"vertex", held(KvVertexAnime()), 100},
        {"user", held(KvUserAnime()), 52 + 4},
        {"no signal", held(KvSignalAttr()), 8},
        {"signal of one none parameter", held(oneNoneParam), 8 + 1 + 4 + 4 + (4 + 4) + 4},
        {"instance", held(KvInstanceAttr()), 32 + (4 + 4 * 6) + (4 + 4 * 4)},
        {"effect", held(KvEffectAttr()), 28},
        {"deform of three", held(deform), 56},
        {"audio", held(audio), 12 + 8},
        {"texture change", held(KvTexChangeAttr()), 8},
        {"shader", held(KvShaderAnime()), 4 + 4 + 32 + 2 * 24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KvBinaryIO::GetValueSize(c.value.get()), c.size) << c.what;
        const Bytes b = pack(c.value.get());
        // The tag is the numeric value of valueType, so renumbering that enumeration would change
        // the packed form.
        EXPECT_EQ(i32At(b, 0), static_cast<int32_t>(c.value->valueType)) << c.what;
    }
    EXPECT_EQ(KvBinaryIO::GetValueSize(nullptr), -1);
    // Both pointers are null, so the value has to be tested before the buffer is touched.
    EXPECT_EQ(KvBinaryIO::WriteValue(nullptr, nullptr), -1);
}

TEST(BinaryIOValue, FieldsSitAtTheirOffsets)
{
    // The whole colour starts at 20 and the corners at 52, 84, 116 and 148. Within a slot the r g
    // b a bytes are at +16 and the rate at +24, so the last corner's rate is read at 172.
    const Bytes colour = pack(held(cornerColours()).get());
    EXPECT_EQ(i32At(colour, 12), 1); // target
    EXPECT_EQ(i32At(colour, 16), 2); // blend type
    EXPECT_EQ(colour[20 + 16], 1);   // whole colour r g b a
    EXPECT_EQ(colour[20 + 19], 4);
    EXPECT_EQ(f32At(colour, 20 + 24), 0.25f);
    EXPECT_EQ(colour[52 + 16], 10); // LT
    EXPECT_EQ(colour[148 + 16], 13); // RB
    EXPECT_EQ(f32At(colour, 148 + 24), 3.5f);

    // Offsets start at 28 with eight bytes each, so the x of offsets[1] is at 36. The skew fills
    // the last eight bytes of the 100.
    KvVertexAnime vertex;
    vertex.offsets[1] = KvVector2(7, 8);
    vertex.useSkew = true;
    vertex.skew = KvVector2(-1, 2);
    const Bytes v = pack(held(vertex).get());
    EXPECT_EQ(f32At(v, 28 + 8), 7.0f);
    EXPECT_EQ(v[76], 1);
    EXPECT_EQ(f32At(v, 92), -1.0f);
    EXPECT_EQ(f32At(v, 96), 2.0f);

    // Only usePoint is set, yet the integer, the rectangle and the string are expected in their
    // places: the flags travel as bytes of their own and do not decide what is packed.
    KvUserAnime user;
    user.usePoint = true;
    user.integer = 5;
    user.point = KvPoint2(6, 7);
    user.rect = KvTRect<int>(8, 9, 10, 11);
    user.string = "s";
    const Bytes u = pack(held(user).get());
    EXPECT_EQ(u[5], 1);
    EXPECT_EQ(i32At(u, 8), 5);
    EXPECT_EQ(i32At(u, 20), 6);
    EXPECT_EQ(i32At(u, 24), 7);
    EXPECT_EQ(i32At(u, 36), 8);
    EXPECT_EQ(i32At(u, 48), 11);
    // The string's length comes first and then each character as a 32-bit number, which is why 's'
    // is read with i32At.
    EXPECT_EQ(i32At(u, 52), 1);
    EXPECT_EQ(i32At(u, 56), 's');

    KvEffectAttr effect;
    effect.startTime = -4;
    effect.speed = 2;
    effect.independent = true;
    const Bytes e = pack(held(effect).get());
    EXPECT_EQ(i32At(e, 12), -4);
    EXPECT_EQ(f32At(e, 16), 2.0f);
    EXPECT_EQ(e[20], 1);

    // The name "ab" occupies 4 + 2 * 4 bytes from offset 8, which puts LoopNum at 20. With a
    // longer name it would move.
    KvAudioAttr audio;
    audio.SoundListID = 9;
    audio.SoundName = "ab";
    audio.LoopNum = -1;
    const Bytes a = pack(held(audio).get());
    EXPECT_EQ(i32At(a, 4), 9);
    EXPECT_EQ(i32At(a, 8), 2);
    EXPECT_EQ(i32At(a, 20), -1);
}

TEST(BinaryIOValue, EveryTypeReadsBackWithEveryPackedField)
{
    for (const auto& value : everyType()) {
        const Bytes first = pack(value.get());
        const std::unique_ptr<KvAttrValue> back = unpack(first);
        ASSERT_NE(back, nullptr) << value->ToString();
        EXPECT_EQ(back->valueType, value->valueType);
        // Packing the copy again gives the same bytes: no packed field was lost or changed.
        EXPECT_EQ(pack(back.get()), first) << value->ToString();
        // Comparing the values catches what the bytes cannot: a field the writer leaves out would
        // pack identically both times.
        EXPECT_TRUE(*back == *value) << value->ToString();
    }
    // The playback state of an instance travels too, though comparison ignores it.
    KvInstanceAttr instance;
    instance.curKeyframe = 5;
    instance.liveFrame = 2.5f;
    const auto back = unpack(pack(held(instance).get()));
    EXPECT_EQ(valueOf<KvInstanceAttr>(*back).curKeyframe, 5);
    EXPECT_EQ(valueOf<KvInstanceAttr>(*back).liveFrame, 2.5f);
    // A new part colour value starts with the default colour; the record sets every slot.
    KvPartsColorAnime::setDefaultColorArgb(0xFF102030);
    KvPartsColorAnime parts;
    parts.color.rgba = KvTColor<unsigned char>(1, 1, 1, 1);
    const Bytes packed = pack(held(parts).get());
    // The default changes between packing and reading, so a slot that the reader failed to set
    // would show 0x80 instead of the packed 0x10, 0x20, 0x30.
    KvPartsColorAnime::setDefaultColorArgb(0xFF808080);
    EXPECT_EQ(valueOf<KvPartsColorAnime>(*unpack(packed)).colors[3].rgba,
              KvTColor<unsigned char>(0x10, 0x20, 0x30, 0xFF));
}

TEST(BinaryIOValue, UnknownTagsAndCutRecordsCreateNothing)
{
    for (int32_t tag : {-1, 15, 1000}) {
        Bytes b(8, 0);
        KvByteWriter(b.data()).i32(tag);
        // The address of the buffer serves as a recognisable non-null pointer that is compared and
        // not followed. A refused read must leave the caller's pointer as it was.
        KvAttrValue* kept = reinterpret_cast<KvAttrValue*>(&b);
        EXPECT_EQ(KvBinaryIO::ReadValue(kept, b.data(), 8), -1) << tag;
        EXPECT_EQ(kept, reinterpret_cast<KvAttrValue*>(&b));
    }
    for (const auto& value : everyType()) {
        const Bytes whole = pack(value.get());
        // Tries every prefix, from no bytes to one short of the record, so each field needs its
        // own bounds check, including where the cut falls exactly between two fields.
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            KvAttrValue* v = nullptr;
            EXPECT_EQ(KvBinaryIO::ReadValue(v, whole.data(), static_cast<int>(cut)), -1)
                << value->ToString() << " cut at " << cut;
            EXPECT_EQ(v, nullptr);
        }
    }
    // A count that the record cannot hold is refused before anything is made for it.
    Bytes deform(8, 0);
    KvByteWriter w(deform.data());
    w.i32(static_cast<int32_t>(KvValueType::deform));
    // The record ends right after this count. Multiplied by 16 bytes per entry it no longer fits
    // in 32 bits, so a length check done in int arithmetic would not work.
    w.i32(0x7FFFFFFF);
    KvAttrValue* v = nullptr;
    EXPECT_EQ(KvBinaryIO::ReadValue(v, deform.data(), 8), -1);
}

namespace {
// The project above the packing: its folders and its cell maps in table order, by name.
class Project final : public IKvClipboardProject {
public:
    // Installs itself and remembers the project it displaced; the destructor puts that one back.
    // Nested objects must therefore go in reverse order of creation, which scopes guarantee.
    Project() : m_previous(KvSetClipboardProject(this)) {}
    ~Project() { KvSetClipboardProject(m_previous); }
    // A copy would restore the previous project when it died, while the first object was still in
    // use.
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    KvProject* currentProject() const override { return open ? asProject(1) : nullptr; }
    KvProject* controllerProject() const override { return open ? asProject(2) : nullptr; }
    // Kind 1 selects the cell map folder and other kinds the image folder. The two roots differ so
    // that a packed path reveals which project was asked.
    std::string absDir(const KvProject* p, int kind) const override
    {
        const std::string root = p == asProject(1) ? "/work/current" : "/work/controller";
        return root + (kind == 1 ? "/cellmaps" : "/images");
    }
    // Returns the maps in table order for whichever project is asked; that order decides between
    // maps of the same name.
    std::vector<KvCellMap*> cellMaps(const KvProject*) const override
    {
        std::vector<KvCellMap*> out;
        for (const auto& entry : table)
            out.push_back(valuetest::asMap(entry.second));
        return out;
    }
    std::string cellMapName(const KvCellMap* map) const override
    {
        for (const auto& entry : table)
            if (valuetest::asMap(entry.second) == map)
                return entry.first;
        return std::string();
    }
    std::string imagePath(const KvCellMap*) const override { return "chara.png"; }

    // The numbers 1 and 2 become pointers that only serve as identities. There is no KvProject
    // behind them, so they must not be dereferenced.
    static KvProject* asProject(uintptr_t n) { return reinterpret_cast<KvProject*>(n); }

    bool open = true;
    // Holds plain pointers that this class does not free; the maps come from the test's Model.
    // Names may repeat, which is why this is a vector and not a map.
    std::vector<std::pair<std::string, valuetest::Map*>> table;

private:
    IKvClipboardProject* m_previous;
};

// Decodes count strings lying one after another from offset. The results of ReadString are not
// checked, so the caller has to know that so many strings are there.
std::vector<std::string> stringsOf(const Bytes& b, size_t offset, int count)
{
    KvByteReader in(b.data() + offset, static_cast<int>(b.size() - offset));
    std::vector<std::string> out(static_cast<size_t>(count));
    for (std::string& s : out)
        KvBinaryIO::ReadString(in, s);
    return out;
}
} // namespace

TEST(BinaryIOCell, ReferencesPackNamesAndPathsAndResolveByName)
{
    valuetest::Model model;
    Project project;
    valuetest::Map* other = model.addMap("maps/other.kvce");
    valuetest::Map* chara = model.addMap("maps/chara.kvce");
    valuetest::Map* twin = model.addMap("maps/twin.kvce");
    project.table = {{"chara", chara}, {"chara", twin}, {"other", other}};
    valuetest::Cell* arm = chara->add("arm");
    twin->add("arm");

    KvCellAnime ref(valuetest::asCell(arm));
    // The stored identity differs from the bound cell's name "arm", so the test can tell which of
    // the two a string came from.
    ref.mapId = 4;
    ref.name = "stored";
    const Bytes packed = pack(held(ref).get());
    EXPECT_EQ(stringsOf(packed, 4, 4),
              (std::vector<std::string>{"chara", "arm", "/work/current/cellmaps/maps/chara.kvce",
                                        "/work/current/images/chara.png"}));

    // The first map of that name in table order wins; undo recording stays as it was.
    const bool recording = KvUndoBuffer::SetUndoEnabled(true);
    // Reading happens with recording switched on. SetUndoEnabled returns the previous state, so
    // the next line both restores the old setting and shows that the read left recording on.
    auto back = unpack(packed);
    EXPECT_TRUE(KvUndoBuffer::SetUndoEnabled(recording));
    const KvCellAnime& read = valueOf<KvCellAnime>(*back);
    EXPECT_EQ(read.cell(), valuetest::asCell(arm));
    EXPECT_EQ(read.mapId, 4);
    EXPECT_EQ(read.name, "stored");

    // A map of that name without the cell binds nothing; without a project nothing resolves.
    project.table = {{"chara", other}};
    EXPECT_EQ(valueOf<KvCellAnime>(*unpack(packed)).cell(), nullptr);
    project.table = {{"chara", chara}};
    project.open = false;
    back = unpack(packed);
    EXPECT_EQ(valueOf<KvCellAnime>(*back).cell(), nullptr);
    EXPECT_EQ(valueOf<KvCellAnime>(*back).name, "stored");

    // A deleted cell packs four empty strings before its stored identity.
    project.open = true;
    // The reference stays bound to the removed cell, and packing has to notice that. Four empty
    // strings take 16 bytes after the tag, so mapId is at 20 and the name at 24.
    chara->remove("arm");
    const Bytes gone = pack(held(ref).get());
    EXPECT_EQ(stringsOf(gone, 4, 4), (std::vector<std::string>(4)));
    EXPECT_EQ(i32At(gone, 20), 4);
    EXPECT_EQ(stringsOf(gone, 24, 1), (std::vector<std::string>{"stored"}));
}

TEST(BinaryIOCell, ShaderSlotsUseTheControllersProject)
{
    valuetest::Model model;
    Project project;
    valuetest::Map* chara = model.addMap("maps/chara.kvce");
    project.table = {{"chara", chara}};
    valuetest::Cell* eye = chara->add("eye");

    KvShaderAnime shader;
    shader.id = "s";
    shader.setCell(1, valuetest::asCell(eye));
    const Bytes packed = pack(held(shader).get());
    // The id "s" takes eight bytes, and the empty slot 0 takes 24, so slot 1 starts at 4 + 8 + 32
    // + 24 = 68. Its third string is the cell map's path, which carries the controller's root
    // here, where a plain cell reference gets the current project's.
    const size_t slot1 = 4 + 8 + 32 + 24; // after the id, the parameters and an empty slot 0
    EXPECT_EQ(stringsOf(packed, slot1, 3)[2], "/work/controller/cellmaps/maps/chara.kvce");
    const auto back = unpack(packed);
    EXPECT_EQ(valueOf<KvShaderAnime>(*back).getCell(0), nullptr);
    EXPECT_EQ(valueOf<KvShaderAnime>(*back).getCell(1), valuetest::asCell(eye));
}
