/*
 * Motion files are assembled byte by byte, written to a temporary file and loaded, to pin down
 * what the loader accepts, repairs, skips or refuses. Bytes builds the contents, load() runs
 * kvaLoadFile on them, and LogLines collects the messages for an exact comparison. Many cases put
 * a plain tag after a damaged or oversized one, because reading it correctly proves that the
 * loader found the right place to go on. A bad header yields no data at all, whereas a damaged tag
 * after the root mostly ends the reading and keeps the parts read so far. The last test calls the
 * stream and allocation functions directly.
 */
#include "edit/legacy/kvaloader.h"

#include "kvatestsupport.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {
using kvatest::Bytes;
using kvatest::Data;

// A complete file logs this too: after the last part the loader looks for another part header and
// meets the end of the file. Only a surplus part or an earlier error stops it before that.
const char kEofWarning[] = "2:KVALoader: Got EOF despite of getting part header.";

// status and header are optional. A local stands in for a missing status, so the loader gets a
// valid pointer for it in either case.
Data load(const std::string& bytes, int* status = nullptr, KVAL_HEADER* header = nullptr)
{
    int ignored = 0;
    return Data(kvaLoadFile(kvatest::writeTemp(bytes).c_str(), status ? status : &ignored, header));
}

// One numeric key as stored in the file: time, value, curve type and four handle numbers, 7 dwords
// or 28 bytes.
Bytes record(int32_t time, int32_t value, int32_t curve = 1)
{
    return Bytes().dwords({time, value, curve, 0, 0, 0, 0});
}

TEST(KvaLoader, EachBadHeaderFieldGivesItsOwnMessageInTableOrder)
{
    // The header() arguments are, in order, parts, end frame, denominator, tick time, edit mode
    // and signature. Each case spoils one of them, apart from the one that checks which error
    // wins.
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"cut short", Bytes().chars("KVAD").zeros(20), "3:KVALoader: EOF check failed."},
        {"signature", Bytes().header(1, 10, 1000, 30, 0, "KVAX"), "3:KVALoader: Invalid signature."},
        // A bad signature is the only message, though the end frame is bad too.
        {"signature first", Bytes().header(1, 9999, 1000, 30, 0, "XXXX"),
         "3:KVALoader: Invalid signature."},
        {"end frame", Bytes().header(1, 9999), "3:KVALoader: Too long end frame."},
        {"negative end frame", Bytes().header(1, -1), "3:KVALoader: Too long end frame."},
        {"edit mode", Bytes().header(1, 10, 1000, 30, 2), "3:KVALoader: Unknown edit mode."},
        {"no parts", Bytes().header(0, 10, 1000, 30, 0),
         "3:KVALoader: Number of parts is zero or too many."},
        {"too many parts", Bytes().header(10000), "3:KVALoader: Number of parts is zero or too many."},
        {"tick 0", Bytes().header(1, 10, 1000, 0), "3:KVALoader: Invalid base tick time."},
        {"tick 1001", Bytes().header(1, 10, 1000, 1001), "3:KVALoader: Invalid base tick time."},
        {"denominator 0", Bytes().header(1, 10, 0), "3:KVALoader: Invalid denominator."},
        {"denominator 65537", Bytes().header(1, 10, 65537), "3:KVALoader: Invalid denominator."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, since the shared case is const and a root may have to be added. With a valid
        // root in place, the header field is the only reason left for the load to fail.
        Bytes file = c.file;
        // A header cut short stays so; the others are followed by a valid root.
        if (file.text.size() == 32)
            file.part(1, "root");
        kvtest::LogLines log;
        // Starts at 7 so that the 0 has to come from the loader: the header was not accepted.
        int status = 7;
        EXPECT_EQ(load(file.text, &status), nullptr);
        EXPECT_EQ(status, 0);
        // Comparing the whole list also proves that checking stops at the first bad field and that
        // no end warning follows.
        EXPECT_EQ(log.lines, std::vector<std::string>{c.message});
    }
}

TEST(KvaLoader, AHeaderAloneFailsAfterTheEndWarningAndARootWithANameLoads)
{
    {
        kvtest::LogLines log;
        int status = 0;
        KVAL_HEADER header;
        // Status 1 with a null result means that the header was good but no root came after it.
        // The header copy is filled in even so.
        EXPECT_EQ(load(Bytes().header(1, 20, 500, 60, 1).text, &status, &header), nullptr);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(header.endFrame, 20);
        EXPECT_EQ(header.denominator, 500);
        EXPECT_EQ(log.lines, std::vector<std::string>{kEofWarning});
    }
    kvtest::LogLines log;
    Data data = load(Bytes().header(1, 20, 500, 60, 1).part(1, "root").text);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{kEofWarning});
    EXPECT_EQ(data->partsNum, 1);
    EXPECT_EQ(data->denominator, 500);
    EXPECT_EQ(data->baseTickTime, 60);
    EXPECT_EQ(data->endFrame, 20);
    const KVAL_PARTS& root = data->parts[0];
    EXPECT_EQ(root.partType, 1);
    EXPECT_STREQ(root.name, "root");
// Applied to the full attribute list, so an attribute added there is checked here as well. An
// attribute without keys must have a null array, not just a count of zero. T is unused but belongs
// to the three arguments that the list passes.
#define KVA_EXPECT_EMPTY(m, tag, T)                                                            \
    EXPECT_EQ(root.m##Num, 0) << tag;                                                          \
    EXPECT_EQ(root.m, nullptr) << tag;
    KVA_FOR_EACH_KEY_ATTRIBUTE(KVA_EXPECT_EMPTY)
#undef KVA_EXPECT_EMPTY
}

TEST(KvaLoader, ALastTagCutInTheMiddleKeepsWhatCameBefore)
{
    Bytes file;
    // ORGX comes before the damaged tag, and its value must survive.
    file.header(2).part(1, "root").part(0, "arm").tag("ORGX", 7);
    // Three keys announced, a key and a half present.
    file.keyTag("POSX", 0, 0, 3, Bytes().chars(record(0, 100).text).chars(record(5, 200).text)
                                          .chars(record(9, 300).text));
    // The three keys take 84 bytes, of which 34 remain: the first key with 28, the time of the
    // second with 4, and 2 of the 4 bytes of its value.
    file.text.resize(file.text.size() - 50);
    kvtest::LogLines log;
    Data data = load(file.text);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind with position 0 tests the start of the line only, as the name of the temporary file
    // comes next. The part and tag names are looked for separately.
    EXPECT_EQ(log.lines[0].rfind("3:Failed to read part data. file:", 0), 0u);
    EXPECT_NE(log.lines[0].find(" part:arm tag:POSX"), std::string::npos) << log.lines[0];
    const KVAL_PARTS& arm = data->parts[1];
    EXPECT_EQ(arm.originX, 7);
    // The announced count stands although the data ran out. The value cut in half reads as 0, not
    // as a partial number, and the third key is all zero.
    ASSERT_EQ(arm.posxNum, 3);
    EXPECT_EQ(arm.posx[0].value, 100);
    EXPECT_EQ(arm.posx[1].time, 5);
    EXPECT_EQ(arm.posx[1].value, 0);
    EXPECT_EQ(arm.posx[2].time, 0);
}

TEST(KvaLoader, KeyCountsAreCutToTheLimitAndSurplusIsSkipped)
{
    struct Case {
        int32_t count;
        int32_t records;
        int32_t expected;
    };
    // The counts are above the limit, negative, zero with a record present, and exact. In the
    // first case 12000 - 9999 = 2001 records, or 56028 bytes, must be skipped.
    for (const Case& c : {Case{12000, 12000, 9999}, Case{-5, 2, 0}, Case{0, 1, 0}, Case{2, 2, 2}}) {
        SCOPED_TRACE(c.count);
        Bytes keys;
        for (int32_t i = 0; i < c.records; ++i)
            keys.chars(record(i, i * 10).text);
        Bytes file;
        file.header(2).part(1, "root").part(0, "p").keyTag("POSY", 1, 10000, c.count, keys);
        // The tag after the surplus is read as a tag.
        file.tag("ORGY", -3);
        kvtest::LogLines log;
        Data data = load(file.text);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{kEofWarning});
        const KVAL_PARTS& p = data->parts[1];
        EXPECT_EQ(p.posyNum, c.expected);
        // No keys means a null array, for the negative count as well.
        EXPECT_EQ(p.posy == nullptr, c.expected == 0);
        // With no keys the index would be -1. For the long list the last kept key is number 9998
        // with the value 99980, which shows that the first keys are kept and the surplus is cut at
        // the end.
        if (c.expected) {
            EXPECT_EQ(p.posy[c.expected - 1].value, (c.expected - 1) * 10);
        }
        EXPECT_EQ(p.originY, -3);
    }
}

TEST(KvaLoader, ValuesAreClampedIntoTheirRanges)
{
    Bytes file;
    file.header(2).part(1, "root");
    // 32 characters without a terminator: the name is cut to 31 so that the terminating zero has
    // room.
    file.tag("PART", 0).tag("NAME", Bytes().chars(std::string(32, 'n')));
    // The right edge, 40, lies left of the left edge, 50. It is raised to 50, giving an empty area
    // instead of one with a negative width.
    file.tag("AREA", Bytes().dwords({50, 60, 40, 70}));
    file.tag("ORGX", 12000).tag("ORGY", -12000);
    file.keyTag("POSX", 0, 0, 2, Bytes().chars(record(0, 10000000).text).chars(record(1, -10000000, 7).text));
    file.keyTag("TRAN", 0, 0, 1, record(0, -3, -1));
    file.keyTag("PRIO", 0, 0, 1, record(0, 200000, 3));
    file.keyTag("SCAX", 0, 0, 1, record(0, 100000, 2));
    file.keyTag("IMGX", 0, 0, 1, record(0, 2000000000, 4));
    Data data = load(file.text);
    ASSERT_NE(data, nullptr);
    const KVAL_PARTS& p = data->parts[1];
    EXPECT_EQ(std::string(p.name), std::string(31, 'n'));
    EXPECT_EQ(std::vector<int32_t>({p.areaLeft, p.areaTop, p.areaRight, p.areaBottom}),
              std::vector<int32_t>({50, 60, 50, 70}));
    EXPECT_EQ(p.originX, 9999);
    EXPECT_EQ(p.originY, -9999);
    EXPECT_EQ(p.posx[0].value, 9999990);
    EXPECT_EQ(p.posx[1].value, -9999990);
    // Curve types 1, 2 and 3 are kept, while -1, 4 and 7 fall back to 0, which holds the value
    // until the next key.
    EXPECT_EQ(p.posx[0].curveType, 1);
    EXPECT_EQ(p.posx[1].curveType, 0);
    EXPECT_EQ(p.tran[0].value, 0);
    EXPECT_EQ(p.tran[0].curveType, 0);
    // Each attribute has its own range: priority stops at 127000, scale at 99990, and tran does
    // not go below 0.
    EXPECT_EQ(p.prio[0].value, 127000);
    EXPECT_EQ(p.prio[0].curveType, 3);
    EXPECT_EQ(p.scax[0].value, 99990);
    EXPECT_EQ(p.scax[0].curveType, 2);
    // Unclamped attribute.
    EXPECT_EQ(p.imgx[0].value, 2000000000);
    EXPECT_EQ(p.imgx[0].curveType, 0);
}

// "UDAT" with the given sub-tags.
Bytes userTag(const Bytes& subTags)
{
    Bytes b;
    // The size counts the sub-tags only. The two dwords after it, inherit 1 and rate 500, come on
    // top of that.
    b.chars("UDAT").dword(uint32_t(subTags.text.size())).dword(1).dword(500);
    return b.chars(subTags.text);
}

TEST(KvaLoader, UserDataItemsAreReadInAnyOrderAndLongStringsCut)
{
    // The string of 300 characters is longer than the field holds, and XXXX is an unknown item
    // that must be passed over by its size.
    Bytes key1;
    key1.tag("KEYS", Bytes().chars(std::string(300, 's')));
    key1.tag("KEYN", 42).tag("KEYT", 8).tag("XXXX", Bytes().dwords({1, 2}));
    Bytes key2;
    key2.tag("KEYP", Bytes().dwords({3, 4})).tag("KEYR", Bytes().dwords({1, 2, 3, 4}));
    // Items smaller than their data set nothing.
    key2.tag("KEYN", Bytes()).tag("KEYT", 9);
    Bytes subs;
    // The unknown OTHR between the two keys must neither count as a key nor end the list.
    subs.tag("UKEY", key1).tag("OTHR", Bytes().dword(5)).tag("UKEY", key2);
    Bytes file;
    file.header(2).part(1, "root").part(0, "p").chars(userTag(subs).text).tag("PCID", 4);
    kvtest::LogLines log;
    Data data = load(file.text);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(log.lines, std::vector<std::string>{kEofWarning});
    const KVAL_PARTS& p = data->parts[1];
    ASSERT_EQ(p.udatNum, 2);
    EXPECT_EQ(p.udatSucceed.inherit, 1);
    EXPECT_EQ(p.udatSucceed.rate, 500);
    // 255 characters plus the terminating zero.
    EXPECT_EQ(std::string(p.udat[0].string), std::string(255, 's'));
    EXPECT_EQ(p.udat[0].number, 42);
    EXPECT_EQ(p.udat[0].time, 8);
    // udatSub runs parallel to udat and tells which items a key really had, so that a number never
    // given differs from one given as 0.
    EXPECT_EQ(p.udatSub[0].useString, 1);
    EXPECT_EQ(p.udatSub[0].useNumber, 1);
    EXPECT_EQ(p.udatSub[0].useRect, 0);
    EXPECT_EQ(p.udat[1].time, 9);
    EXPECT_EQ(p.udat[1].point.x, 3);
    EXPECT_EQ(p.udat[1].point.y, 4);
    EXPECT_EQ(p.udat[1].rect.bottom, 4);
    // KEYN was present but empty, so the item counts as not given.
    EXPECT_EQ(p.udatSub[1].useNumber, 0);
    EXPECT_EQ(p.udatSub[1].usePoint, 1);
    EXPECT_EQ(p.udatSub[1].useRect, 1);
    EXPECT_EQ(p.picId, 4);
}

TEST(KvaLoader, UserDataKeysStopAtTheKeyLimit)
{
    Bytes subs;
    // Six keys more than the limit of 9999. They must still be stepped over, or PCID after them
    // would not be read.
    for (int32_t i = 0; i < 10005; ++i)
        subs.tag("UKEY", Bytes().tag("KEYT", i));
    Bytes file;
    file.header(2).part(1, "root").part(0, "p").chars(userTag(subs).text).tag("PCID", 4);
    Data data = load(file.text);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->parts[1].udatNum, 9999);
    // Times equal indexes here, so 9998 in the last slot shows that the first keys were kept
    // without gaps.
    EXPECT_EQ(data->parts[1].udat[9998].time, 9998);
    EXPECT_EQ(data->parts[1].picId, 4);
}

TEST(KvaLoader, SizesBeyondTheFileEndTheTagLoopQuickly)
{
    struct Case {
        const char* what;
        Bytes tail;
    };
    // All the claimed sizes are multiples of 4, because any other size makes the whole load fail.
    // The values just below 2^32 would be small negative numbers if taken as signed. In the item
    // case the key's 12 bytes are right, but KEYT inside it claims 256.
    const std::vector<Case> cases = {
        // A user-data tag claiming far more than the file holds.
        {"user data", Bytes().chars("UDAT").dword(0xFFFFFFF0u).dwords({0, 0})},
        {"sub-tag", userTag(Bytes().chars("UKEY").dword(0x7FFFFFF0u).zeros(8))},
        {"item", userTag(Bytes().chars("UKEY").dword(12u).chars("KEYT").dword(0x100u).zeros(4))},
        {"plain tag", Bytes().chars("ORGX").dword(0xFFFFFFFCu).dword(5)},
        {"key tag", Bytes().chars("POSX").dword(0xFFFFFFFCu).dwords({0, 0, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file;
        // PCID stands before the damaged tag and must keep its value.
        file.header(2).part(1, "root").part(0, "p").tag("PCID", 2).chars(c.tail.text);
        kvtest::LogLines log;
        // A loop that trusted the claimed size would run for billions of steps, so the time is
        // checked along with the result.
        const auto start = std::chrono::steady_clock::now();
        Data data = load(file.text);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind("3:Failed to read part data.", 0), 0u);
        EXPECT_EQ(data->parts[1].picId, 2);
        EXPECT_EQ(data->parts[1].udatNum, 0);
    }
}

TEST(KvaLoader, TheRootMustComeFirstAndPartsBeyondTheCountAreIgnored)
{
    {
        kvtest::LogLines log;
        // Type 2 is not a root, whatever the part's name says, so nothing is loaded.
        EXPECT_EQ(load(Bytes().header(1).part(2, "root").text), nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{kEofWarning});
    }
    // A tag before any part.
    EXPECT_EQ(load(Bytes().header(1).tag("NAME", Bytes().zeros(32)).part(1, "r").text), nullptr);
    // A size that is not a multiple of 4.
    {
        kvtest::LogLines log;
        // 3 is refused outright with a null result, although a valid root has already been read.
        EXPECT_EQ(load(Bytes().header(1).part(1, "r").chars("ORGX").dword(3u).zeros(3).text),
                  nullptr);
        EXPECT_EQ(log.lines, std::vector<std::string>{"3:KVALoader: Data size is not multiples of 4."});
    }
    kvtest::LogLines log;
    Bytes file;
    // The header allows two parts, so "extra" is one too many, and the ORGX after it belongs to
    // that part. It must not end up in "a".
    file.header(2).part(1, "root").part(0, "a").part(0, "extra").tag("ORGX", 5).text += "junk";
    Data data = load(file.text);
    ASSERT_NE(data, nullptr);
    // Reading stops at the surplus part, before the junk and the end of the file, so not even the
    // end warning appears.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_STREQ(data->parts[1].name, "a");
    EXPECT_EQ(data->parts[1].originX, 0);
}

TEST(KvaLoader, InheritanceSettingsComeFromTheNearestOwnAncestor)
{
    // root; a (own settings, under the root); b (follows a); c (follows the root's child d,
    // which follows the root); e and f follow each other.
    Bytes file;
    // The root has settings of its own too, yet nothing is copied from it: d follows the root
    // directly and keeps its 300.
    file.header(7).part(1, "root").tag("SUCD", 1);
    // An inheritType of 1 means own settings and 0 means following the parent. Each part writes a
    // different rate, so the rate found after loading tells whose settings it has.
    auto part = [&](const char* name, int32_t id, int32_t parent, int32_t inheritType,
                    int32_t rate) {
        file.part(0, name).tag("MYID", id).tag("PAID", parent).tag("SUCD", inheritType);
        // No keys are needed, as the inherit flag and the rate stand in the tag even with a count
        // of 0.
        file.keyTag("POSX", 1, rate, 0, Bytes()).keyTag("FLPV", 1, rate, 0, Bytes());
        file.keyTag("IMGX", 1, rate, 0, Bytes());
    };
    part("a", 0, -1, 1, 100);
    part("b", 1, 0, 0, 200);
    part("d", 2, -1, 0, 300);
    part("c", 3, 2, 0, 400);
    part("e", 4, 5, 0, 500);
    part("f", 5, 4, 0, 600);
    Data data = load(file.text);
    ASSERT_NE(data, nullptr);
    // Takes the array index, which follows the order in the file and not the id: d is 3 and c is
    // 4.
    auto rates = [&](int i) {
        const KVAL_PARTS& p = data->parts[i];
        return std::vector<int32_t>{p.posxSucceed.rate, p.flpvSucceed.rate, p.imgxSucceed.rate};
    };
    EXPECT_EQ(rates(1), (std::vector<int32_t>{100, 100, 100}));
    // Basic attributes from a, the others its own.
    EXPECT_EQ(rates(2), (std::vector<int32_t>{100, 100, 200}));
    EXPECT_EQ(rates(3), (std::vector<int32_t>{300, 300, 300}));
    EXPECT_EQ(rates(4), (std::vector<int32_t>{400, 400, 400}));
    // The cycle ends without copying.
    EXPECT_EQ(rates(5), (std::vector<int32_t>{500, 500, 500}));
    EXPECT_EQ(rates(6), (std::vector<int32_t>{600, 600, 600}));
}

TEST(KvaLoader, StreamFunctionsReportTheirFlags)
{
    // The dword is stored low byte first, so the file holds the bytes 1, 2, 3, 4 and 5.
    const std::string path = kvatest::writeTemp(Bytes().dword(0x04030201u).chars("\x05").text);
    KVAL_FILE* f = kvaOpen(path.c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kvaGetWord(f), 0x0201u);
    EXPECT_EQ(kvaGetByte(f), 3u);
    EXPECT_EQ(kvaGetFilePos(f), 3);
    EXPECT_EQ(kvaGetBytesLeft(f), 2);
    // Two bytes are left where four are needed. The result is 0, not the partial 0x0504, and the
    // end flag is set without the error flag.
    EXPECT_EQ(kvaGetDword(f), 0u);
    EXPECT_TRUE(kvaCheckEof(f));
    EXPECT_FALSE(kvaCheckError(f));
    EXPECT_EQ(kvaGetByte(f), 0u);
    // Moving back clears the end flag. One byte is left from position 4, so the skip of 2 below
    // fails and sets the flag again.
    EXPECT_EQ(kvaSetFilePos(f, 4), 1);
    EXPECT_FALSE(kvaCheckEofError(f));
    EXPECT_FALSE(kvaSkipData(f, 2));
    EXPECT_TRUE(kvaCheckEof(f));
    kvaClose(f);
    EXPECT_EQ(kvaOpen(""), nullptr);
    EXPECT_EQ(kvaOpen(nullptr), nullptr);
    EXPECT_EQ(kvaOpen((path + ".none").c_str()), nullptr);
    // A null stream reports the end or an error, so a loop testing this condition stops.
    EXPECT_TRUE(kvaCheckEofError(nullptr));

    KVAL_PARTS part{};
    // Zero frames allocate nothing and return 0, leaving the part as it was.
    EXPECT_EQ(kvaAllocPartsKeyFrameData(&part, 2, 0), 0);
    EXPECT_EQ(part.posx, nullptr);
    // The 2 is the number of children and the 3 the number of keys in each attribute.
    ASSERT_EQ(kvaAllocPartsKeyFrameData(&part, 2, 3), 1);
    EXPECT_EQ(part.childNum, 2);
    EXPECT_EQ(part.sndfNum, 3);
    // Only the count is raised, not the array. That is enough here because the maximum is taken
    // from the counts alone.
    part.flpvNum = 5;
    EXPECT_EQ(kvaGetMaxKeyFrameNum(&part), 5);
    kvaFreePartsKeyFrameData(&part);
    EXPECT_EQ(part.sndf, nullptr);
    EXPECT_EQ(part.flpvNum, 0);
    EXPECT_EQ(kvaAllocKeyFrameData(0), nullptr);
    // A motion without parts is still allocated, with the default denominator of 1000 and tick
    // time of 30.
    Data fresh(kvaDataAlloc(0));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->denominator, 1000);
    EXPECT_EQ(fresh->baseTickTime, 30);
}

} // namespace
