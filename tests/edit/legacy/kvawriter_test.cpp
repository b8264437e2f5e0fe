/*
 * Checks the writer of binary motion files at three depths: the bytes of a built image, the bytes
 * of a single user-data tag, and files on disk that the loader must read back. The layout tests
 * fill a few fields, turn the parts into a string and look values up by tag and offset. One shared
 * routine fills a whole motion for both the round trip and the comparison with the kept seeds, so
 * changing a value there changes what the seeds must hold.
 */
#include "edit/legacy/kvawriter.h"

#include "foundation/files/file.h"
#include "kvatestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
using kvatest::Data;
using kvatest::dwordAt;

// Parts whose arrays the test owns.
struct Parts {
    explicit Parts(int n) : parts(size_t(n)) {}
    ~Parts()
    {
        // Also runs for parts that never had keys allocated and for parts whose counts a test
        // lowered after the allocation.
        for (KVAL_PARTS& p : parts)
            kvaFreePartsKeyFrameData(&p);
    }
    KVAL_PARTS& operator[](int i) { return parts[size_t(i)]; }
    std::vector<KVAL_PARTS> parts;
};

std::string image(const KvKvaHeaderValues& header, Parts& parts)
{
    // The bytes are copied into the returned string before the image is destroyed at the end of
    // the function. The length goes along because the data holds zero bytes.
    std::unique_ptr<CMemoryImage> image(
        kvaBuildImage(header, parts.parts.data(), int32_t(parts.parts.size())));
    EXPECT_NE(image, nullptr);
    const uint64_t size = image->totalSize();
    const uint8_t* bytes = image->GetImage();
    return std::string(reinterpret_cast<const char*>(bytes), size_t(size));
}

// Offset of the first tag with that id after the header, npos when none.
size_t findTag(const std::string& file, const char* id)
{
    // The header takes 32 bytes, and a tag can be read only while the eight bytes of its id and
    // size are left.
    for (size_t at = 32; at + 8 <= file.size();) {
        const uint32_t size = dwordAt(file, at + 4);
        if (file.compare(at, 4, id) == 0)
            return at;
        // compare() gives nonzero on a difference, so the flag is true when the id is none of the
        // ten plain tags. A key tag is eight bytes longer than its size says: POSX with three keys
        // states 88, and the next tag starts 104 bytes further on.
        const bool keyTag = file.compare(at, 4, "PART") && file.compare(at, 4, "NAME") &&
                            file.compare(at, 4, "AREA") && file.compare(at, 4, "ORGX") &&
                            file.compare(at, 4, "ORGY") && file.compare(at, 4, "TBDT") &&
                            file.compare(at, 4, "MYID") && file.compare(at, 4, "PAID") &&
                            file.compare(at, 4, "PCID") && file.compare(at, 4, "SUCD");
        at += 8 + size + (keyTag ? 8 : 0);
    }
    return std::string::npos;
}

TEST(KvaWriter, OnePartWithoutKeysIsTheSmallestFile)
{
    Parts parts(1);
    parts[0].partType = 1;
    // Bytes after the terminating zero are not written.
    memcpy(parts[0].name, "\0junk", 6);
    const std::string file = image({12, 1, 30}, parts);
    // 592 is the header of 32 bytes, 160 bytes for the ten plain tags and 20 bytes for each of the
    // twenty key tags without keys.
    ASSERT_EQ(file.size(), 592u);
    // The length is given because the literal holds zero bytes, and the string would otherwise end
    // at the first of them.
    EXPECT_EQ(file.substr(0, 12), std::string("KVAD\x02\x00\x04\x00\0\0\0\0", 12));
    EXPECT_EQ(dwordAt(file, 12), 12u);
    EXPECT_EQ(dwordAt(file, 16), 1u);
    EXPECT_EQ(dwordAt(file, 20), 1u);
    EXPECT_EQ(dwordAt(file, 24), 30u);
    EXPECT_EQ(dwordAt(file, 28), 1000u);
    // The tags in their fixed order; the empty name is 32 zero bytes; no user-data tag.
    std::vector<std::string> order;
    for (size_t at = 32; at < file.size();) {
        order.push_back(file.substr(at, 4));
        // The tag is already in the list at this point, so the extra eight bytes start with the
        // eleventh one, POSX, the first key tag.
        at += 8 + dwordAt(file, at + 4) + (order.size() > 10 ? 8 : 0);
    }
    EXPECT_EQ(order, (std::vector<std::string>{
                         "PART", "NAME", "AREA", "ORGX", "ORGY", "TBDT", "MYID", "PAID", "PCID",
                         "SUCD", "POSX", "POSY", "ANGL", "SCAX", "SCAY", "TRAN", "PRIO", "HIDE",
                         "FLPH", "FLPV", "PCOL", "PALT", "VERT", "IMGX", "IMGY", "IMGW", "IMGH",
                         "ORFX", "ORFY", "SNDF"}));
    EXPECT_EQ(file.substr(findTag(file, "NAME") + 8, 32), std::string(32, '\0'));
    // A key tag without keys is 20 bytes: id, size, two succeed values and the count. Its size is
    // 4, for the count alone.
    EXPECT_EQ(file.substr(file.size() - 20, 8), std::string("SNDF\x04\0\0\0", 8));
}

TEST(KvaWriter, KeyTagsHaveTheirRecordSizesAndFileOrder)
{
    Parts parts(1);
    KVAL_PARTS& p = parts[0];
    // Makes room for three keys in each attribute. The counts lowered below decide how many of
    // them the writer takes.
    ASSERT_EQ(kvaAllocPartsKeyFrameData(&p, 0, 3), 1);
    p.partType = 1;
    p.posxSucceed = {1, 50};
    p.posx[2] = {9, -5, 3, 1, 2, 3, 4};
    p.paltNum = 2;
    // The seventh field in memory, 1 here, becomes the second in the file, and the four nines at
    // the end are not written.
    p.palt[0] = {7, 0, 0, 0, 0, 0, 1, 2, 3, {9, 9, 9, 9}};
    p.vertNum = 2;
    // The second coordinate is 2 to the power of 32 plus 2, so cutting it to 32 bits leaves 2.
    p.vert[1].topLeft = {-1, 0x100000002LL};
    p.vert[1].bottomLeft = {5, 6};
    p.udatNum = 0;
    const std::string file = image({}, parts);

    const size_t posx = findTag(file, "POSX");
    ASSERT_NE(posx, std::string::npos);
    // 4 for the count plus three records of 28 bytes. The id, the size, inherit and rate add 16
    // bytes, which makes the distance of 104 checked next.
    EXPECT_EQ(dwordAt(file, posx + 4), 88u);
    EXPECT_EQ(findTag(file, "POSY") - posx, 104u);
    EXPECT_EQ(dwordAt(file, posx + 8), 1u);
    EXPECT_EQ(dwordAt(file, posx + 12), 50u);
    EXPECT_EQ(dwordAt(file, posx + 16), 3u);
    // The records start 20 bytes into the tag, after id, size, inherit, rate and count. Skipping
    // two of them reaches the third key.
    const size_t key2 = posx + 20 + 2 * 28;
    std::vector<uint32_t> got;
    for (int i = 0; i < 7; ++i)
        got.push_back(dwordAt(file, key2 + 4 * size_t(i)));
    EXPECT_EQ(got, (std::vector<uint32_t>{9, uint32_t(-5), 3, 1, 2, 3, 4}));

    const size_t palt = findTag(file, "PALT");
    // 4 plus two records of 36 bytes, nine values of four bytes each.
    EXPECT_EQ(dwordAt(file, palt + 4), 76u);
    EXPECT_EQ(findTag(file, "VERT") - palt, 92u);
    got.clear();
    for (int i = 0; i < 9; ++i)
        got.push_back(dwordAt(file, palt + 20 + 4 * size_t(i)));
    EXPECT_EQ(got, (std::vector<uint32_t>{7, 1, 0, 0, 0, 0, 0, 2, 3}));

    const size_t vert = findTag(file, "VERT");
    EXPECT_EQ(dwordAt(file, vert + 4), 116u);
    EXPECT_EQ(findTag(file, "IMGX") - vert, 132u);
    // The second record; each takes 56 bytes. The corners start 4 bytes into it as pairs of 32-bit
    // values, and the bottom left corner is the fourth pair, at 28.
    const size_t v1 = vert + 20 + 56;
    EXPECT_EQ(dwordAt(file, v1 + 4), uint32_t(-1));
    // The low 32 bits of the coordinate.
    EXPECT_EQ(dwordAt(file, v1 + 8), 2u);
    EXPECT_EQ(dwordAt(file, v1 + 28), 5u);
    EXPECT_EQ(dwordAt(file, v1 + 32), 6u);
}

TEST(KvaWriter, UserDataKeysCarryOnlyTheirItems)
{
    struct Case {
        const char* string;
        uint32_t itemSize;
        std::string data;
    };
    // The string is padded with zeros to a multiple of four bytes, and a length that already is
    // one gets no terminator: 3 characters take 4 bytes, 4 take 4 and 5 take 8.
    const std::vector<Case> cases = {
        {"abc", 4, std::string("abc\0", 4)},
        {"abcd", 4, "abcd"},
        {"abcde", 8, std::string("abcde\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.string);
        KVAL_USER_DATA keys[2] = {};
        KVAL_USER_DATASUB flags[2] = {};
        keys[0].time = 4;
        keys[1].time = 6;
        keys[1].number = 77;
        strcpy(keys[1].string, c.string);
        flags[1].useNumber = 1;
        flags[1].useString = 1;
        CKeyAttributeUserTag tag(kvaTagId("UDAT"), 2, keys, flags);
        const std::string bytes(reinterpret_cast<const char*>(tag.GetData()),
                                size_t(tag.GetSize()));
        // A key with only its time: "UKEY" of 20 bytes.
        const size_t second = 16 + 20;
        // The time and the number take 8 bytes of id and size plus 4 of value each, the string
        // takes 8 plus its padded data. For "abc" that makes 36.
        const uint32_t keyBytes = 12 + 12 + 8 + c.itemSize;
        ASSERT_EQ(bytes.size(), second + 8 + keyBytes);
        EXPECT_EQ(bytes.substr(0, 4), "UDAT");
        // The size leaves out the first 16 bytes, which are the id, the size itself and two zero
        // values. For "abc" the tag is 80 bytes long and states 64. Unlike the other key tags it
        // holds no count; the keys follow at once.
        EXPECT_EQ(dwordAt(bytes, 4), 20 + 8 + keyBytes);
        EXPECT_EQ(bytes.substr(8, 8), std::string(8, '\0'));
        EXPECT_EQ(bytes.substr(16, 8), std::string("UKEY\x0c\0\0\0", 8));
        EXPECT_EQ(bytes.substr(24, 12), std::string("KEYT\x04\0\0\0\x04\0\0\0", 12));
        EXPECT_EQ(dwordAt(bytes, second + 4), keyBytes);
        // 32 bytes in: the id and size of the key itself, then two items of 12 bytes.
        EXPECT_EQ(bytes.substr(second + 32, 4), "KEYS");
        EXPECT_EQ(dwordAt(bytes, second + 36), c.itemSize);
        EXPECT_EQ(bytes.substr(second + 40), c.data);
    }
    // Without keys there is no tag at all, whereas the other attributes are written with a count
    // of zero.
    CKeyAttributeUserTag empty(kvaTagId("UDAT"), 0, nullptr, nullptr);
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(empty.GetData(), nullptr);
}

// Every attribute and every user-data flag, with values that differ per field.
void fillMotion(Parts& parts)
{
    // The counter runs on through both parts, so neighbouring fields differ and a swapped or
    // dropped one shows in a comparison. The values are the same on each run, which the kept seed
    // depends on.
    int32_t v = 1;
    for (int i = 0; i < 2; ++i) {
        KVAL_PARTS& p = parts[i];
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_EQ(kvaAllocPartsKeyFrameData(&p, 0, 2), 1);
        p.partType = i == 0 ? 1 : 3;
        snprintf(p.name, sizeof p.name, "part%d", i);
        p.areaLeft = v++;
        p.areaTop = v++;
        p.areaRight = p.areaLeft + 100;
        p.areaBottom = p.areaTop + 100;
        p.originX = -v++;
        p.originY = v++;
        p.id = i - 1;
        p.parentId = i == 0 ? -1 : -1;
        p.picId = v++;
        p.inheritType = 1;
        p.transBlendType = v++;
        for (int k = 0; k < 2; ++k) {
            auto data = [&](KVAL_KEYFRAMEDATA& d, int32_t value) {
                // Braced initialisers are evaluated from left to right, so the four curve values
                // are consecutive numbers.
                d = {k * 5, value, k ? 3 : 2, v++, v++, v++, v++};
            };
            data(p.prio[k], 1000 * k);
            data(p.posx[k], -7000 + k);
            data(p.posy[k], 12345);
            data(p.angl[k], 1571);
            data(p.scax[k], 1500);
            data(p.scay[k], -500);
            data(p.tran[k], 250 * k);
            for (KVAL_KEYFRAMEDATA* keys : {p.imgx, p.imgy, p.imgw, p.imgh, p.orfx, p.orfy})
                data(keys[k], v++);
            for (KVAL_KEYFRAMEPARAM* keys : {p.hide, p.flph, p.flpv})
                keys[k] = {k * 5, 1000 * k};
            p.pcol[k] = {k * 5, 2, 1, 1, 0, 0, 0, 0, {0xFF0080FFu, 1, 2, 3}};
            p.palt[k] = {k * 5, 3, v++, v++, v++, v++, 1, 2, 3, {}};
            // Field by field: the record has padding that memcmp below looks at.
            KVAL_KEYFRAMEVERTEX& vx = p.vert[k];
            vx.time = k * 5;
            vx.topLeft = {-1, -2};
            vx.topRight = {3, 4};
            vx.bottomRight = {5, 6};
            vx.bottomLeft = {-7, 8};
            vx.curveType = 1;
            p.sndf[k] = {k * 5, 1, 60, 2, 0, 127, v++, {}};
            p.udat[k].time = k * 5;
            p.udat[k].number = v++;
            p.udat[k].rect = {1, 2, 3, 4};
            p.udat[k].point = {-5, 6};
            snprintf(p.udat[k].string, sizeof p.udat[k].string, "user %d", k);
            // The first and the third flag are each set for one key and clear for the other, so
            // both states get written.
            p.udatSub[k] = {uint8_t(k), 1, uint8_t(1 - k), 1};
        }
        p.posxSucceed = {1, 10000};
        // Replaces the curve type and numbers set above, so the part has a key of type 1 with zero
        // curve values beside those of types 2 and 3.
        p.angl[0].curveType = 1;
        p.angl[0].curveStartT = p.angl[0].curveStartV = p.angl[0].curveEndT =
            p.angl[0].curveEndV = 0;
    }
}

TEST(KvaWriter, AWrittenMotionLoadsBackRecordForRecord)
{
    Parts parts(2);
    fillMotion(parts);
    const std::string path = kvtest::makeTempDir("kva") + "/all.kva";
    // The braces hold end frame, edit mode and base tick time. The number of parts comes from the
    // last argument, and the denominator of 1000 is supplied by the writer.
    ASSERT_TRUE(kvaWriteFile(path, {40, 1, 60}, parts.parts.data(), 2));
    int status = 0;
    KVAL_HEADER header;
    Data data(kvaLoadFile(path.c_str(), &status, &header));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(header.version, 0x00040002);
    EXPECT_EQ(data->endFrame, 40);
    EXPECT_EQ(header.editMode, 1);
    EXPECT_EQ(data->baseTickTime, 60);
    EXPECT_EQ(data->denominator, 1000);
    ASSERT_EQ(data->partsNum, 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const KVAL_PARTS& a = parts[i];
        const KVAL_PARTS& b = data->parts[i];
        // Compares raw bytes, so padding in front of childNum counts as well. The key arrays are
        // compared through their pointers further down, since the addresses themselves differ.
        EXPECT_EQ(memcmp(&a, &b, offsetof(KVAL_PARTS, childNum)), 0);
        EXPECT_EQ(a.picId, b.picId);
        EXPECT_EQ(a.inheritType, b.inheritType);
        EXPECT_EQ(a.transBlendType, b.transBlendType);
// Expands once per key attribute; pasting Num and Succeed onto the member name reaches its count
// and its succeed value. The count is asserted first because memcmp reads two records from the
// loaded array. User data is left to the loop below, since not all of it is written.
#define KVA_EXPECT_SAME(m, tag, T)                                                             \
    ASSERT_EQ(b.m##Num, 2) << tag;                                                             \
    if (strcmp(tag, "UDAT") != 0) {                                                            \
        EXPECT_EQ(memcmp(a.m, b.m, 2 * sizeof(T)), 0) << tag;                                  \
        EXPECT_EQ(a.m##Succeed.inherit, b.m##Succeed.inherit) << tag;                          \
        EXPECT_EQ(a.m##Succeed.rate, b.m##Succeed.rate) << tag;                                \
    }
        KVA_FOR_EACH_KEY_ATTRIBUTE(KVA_EXPECT_SAME)
#undef KVA_EXPECT_SAME
        EXPECT_EQ(memcmp(a.udatSub, b.udatSub, 2 * sizeof(KVAL_USER_DATASUB)), 0);
        // Of the user data only what its flags name.
        for (int k = 0; k < 2; ++k) {
            // A field whose flag is clear loads as zero, so the expected copy is cleared in the
            // same way before the whole records are compared.
            KVAL_USER_DATA expected = a.udat[k];
            if (!a.udatSub[k].useNumber)
                expected.number = 0;
            if (!a.udatSub[k].usePoint)
                expected.point = {};
            EXPECT_EQ(memcmp(&expected, &b.udat[k], sizeof expected), 0) << k;
        }
        // The user-data succeed value is not written.
        EXPECT_EQ(b.udatSucceed.inherit, 0);
    }
}

TEST(KvaWriter, AMotionTheLoaderWouldRefuseIsNotWritten)
{
    struct Case {
        const char* what;
        KvKvaHeaderValues header;
        int32_t rootType;
        int32_t partsNum;
    };
    // Each case spoils one value of a motion that could otherwise be written, so a refusal can be
    // traced to that value.
    const std::vector<Case> cases = {
        {"no base tick", {10, 0, 0}, 1, 1},
        {"base tick 1001", {10, 0, 1001}, 1, 1},
        {"end frame", {9999, 0, 30}, 1, 1},
        {"edit mode", {10, 2, 30}, 1, 1},
        {"no parts", {10, 0, 30}, 1, 0},
        {"first part not the root", {10, 0, 30}, 2, 1},
    };
    const std::string dir = kvtest::makeTempDir("kva");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parts parts(1);
        parts[0].partType = c.rootType;
        const std::string path = dir + "/refused.kva";
        EXPECT_FALSE(kvaWriteFile(path, c.header, parts.parts.data(), c.partsNum));
        EXPECT_FALSE(KvFile::exists(path));
        // An existing file stays as it was.
        kvtest::writeFile(path, "old");
        // A writer that emptied the target before refusing would return false as well; only the
        // content shows the difference.
        EXPECT_FALSE(kvaWriteFile(path, c.header, parts.parts.data(), c.partsNum));
        EXPECT_EQ(kvtest::readFile(path), "old");
        // The cases share one path, and the next one begins by checking that nothing is there.
        KvFile::del(path);
    }
    Parts parts(1);
    parts[0].partType = 1;
    // The motion is valid, as the write after this one shows, so it is the absent folder that
    // makes this one fail.
    EXPECT_FALSE(kvaWriteFile(dir + "/no/such/folder/a.kva", {0, 0, 30}, parts.parts.data(), 1));
    ASSERT_TRUE(kvaWriteFile(dir + "/ok.kva", {0, 0, 30}, parts.parts.data(), 1));
    EXPECT_EQ(kvtest::readFile(dir + "/ok.kva").size(), 592u);
}

} // namespace

namespace {

// The seeds of the loader's fuzz target are files of this writer; they are kept equal to
// what it writes (KV_UPDATE_LEGACY_FIXTURES=1 rewrites them).
TEST(KvaWriter, TheFuzzSeedsAreWhatTheWriterWrites)
{
    const std::string dir = kvtest::makeTempDir("kvaseed");
    Parts smallest(1);
    smallest[0].partType = 1;
    ASSERT_TRUE(kvaWriteFile(dir + "/root.kva", {0, 0, 30}, smallest.parts.data(), 1));
    Parts all(2);
    fillMotion(all);
    ASSERT_TRUE(kvaWriteFile(dir + "/all.kva", {40, 1, 60}, all.parts.data(), 2));
    for (const char* name : {"root.kva", "all.kva"}) {
        SCOPED_TRACE(name);
        const std::string kept = kvtest::fixture(std::string("fuzz/kva/") + name);
        const std::string written = kvtest::readFile(dir + "/" + name);
        // It is enough that the variable is set; its value is not looked at. The seed is replaced
        // before the comparison, so such a run compares it with what was just copied into it.
        if (std::getenv("KV_UPDATE_LEGACY_FIXTURES"))
            kvtest::writeFile(kept, written);
        EXPECT_EQ(kvtest::readFile(kept), written);
        int status = 0;
        // A seed must load as well as match. The temporary owner frees the data at the end of the
        // statement.
        EXPECT_NE(Data(kvaLoadFile(kept.c_str(), &status)), nullptr);
    }
}

} // namespace
