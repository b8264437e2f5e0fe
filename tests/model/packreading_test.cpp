// A pack keeps loading to the same model and saving to the same bytes: every attribute kind
// keyed with every interpolation type and values of full float precision, and the same file
// with number texts in the forms a hand-edited or foreign file may hold. The folds below were
// taken from the reader as it was before it was made faster; a change of any of them is a
// change of what files load to.

#include "animepacktestsupport.h"
#include "packfold.h"

#include "model/anim/attrkeylist.h"
#include "model/attr/attributekind.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace packtest;

namespace {

// Floats spread over magnitudes with all mantissa bits in use.
struct Numbers {
    uint32_t state = 12345u;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float decimal()
    {
        const float unit = float(next() & 0xFFFFFF) / float(0x1000000);
        const float scale[] = {0.001f, 0.37f, 1.0f, 45.0f, 1000.0f, 123456.0f};
        return (next() & 1 ? -unit : unit) * scale[next() % 6];
    }
};

// A pack of three parts and two animations besides the setup one, every part keyed on every
// attribute kind a key can be made for, with every interpolation type in turn.
void writeGeneratedPack(const std::string& path)
{
    KvAnimePack pack;
    const std::vector<KvPart*> parts = threePartPack(pack, "gen");
    Numbers n;
    int marker = 0;
    for (int a = 0; a < 2; ++a) {
        KvAnimation* animation = pack.createAnimeNonUndo("a" + std::to_string(a), true, false);
        animation->settings.frameCount = 60;
        for (KvPart* part : parts) {
            KvPartAnime* keys = animation->createPartAnime(part, -1);
            for (int kind = 0; kind < int(KvAttributeKind::num); ++kind) {
                const auto k = KvAttributeKind(kind);
                const bool interpolatable = KvAttributeConst::get(k)->interpolatable;
                for (int f = 0; f < 60; f += 7) {
                    KvKeyframe* key = keys->addKeyframeNonUndo(k, f, nullptr);
                    if (!key)
                        continue;
                    if (interpolatable)
                        key->ipType = KvInterpolationType(
                            1 + (kind + f) % (int(KvInterpolationType::num) - 1));
                    key->SetDefaultCurveParameter();
                    key->curve.startTime = n.decimal();
                    key->curve.startValue = n.decimal();
                    key->curve.endTime = n.decimal();
                    key->curve.endValue = n.decimal();
                    key->easingRate = n.decimal();
                    KvAttrValue* v = key->value;
                    if (v->valueType == KvValueType::decimal)
                        // The first decimal key of each list of the first animation, and every
                        // integer key there, carries a marker value the tampered file replaces.
                        static_cast<KvTAttrValue<float>*>(v)->value =
                            a == 0 && f == 0 ? float(770001 + marker++) : n.decimal();
                    else if (v->valueType == KvValueType::integer)
                        static_cast<KvTAttrValue<int32_t>*>(v)->value =
                            a == 0 ? 880001 + marker++ : int32_t(n.next()) - (1 << 23);
                    else if (v->valueType == KvValueType::boolean)
                        static_cast<KvTAttrValue<bool>*>(v)->value = (n.next() & 1) != 0;
                }
            }
        }
    }
    const std::vector<std::string> noCellMaps;
    ASSERT_TRUE(pack.saveToFileIndependently(path, &noCellMaps));
}

// Number texts as strtod, strtof and strtoll read them: blanks and signs in front, exponents,
// hexadecimal, trailing characters, out-of-range and not-a-number values, long digit runs.
const char* const kOddDecimals[] = {
    "  5",       "+3.25",    "1e-3",     "0x1p3",   "1.5abc",      "-0",
    "nan",       "inf",      "-inf",     "3.4e39",  "0.1234567890123456789012345",
    ".5",        "5.",       "-.5",      "1e400",   "-",           "",
    "00012.50",  "1.17549435e-38",       "7.006e-46",              "123456789012345678901234567890",
    "0.30000001192092896",  "16777217",  "2.5E+2",  "1,5",         "\t7",
    "0.000000000000000000001", "9.999999999999999e22", "-1e-310", "12.5 ", "4.2e", "0x",
};
const char* const kOddIntegers[] = {
    " 12", "+7", "-0", "99999999999", "-99999999999", "12abc", "0x1F", "", "-", "3.9",
    "\t5", "2147483648", "-2147483649", "000123", "1e3",
};
const char* const kOddCurves[] = {
    "1 2 3 4",      "  1   2  3 4 ", "1\t2 3 4", "1e2 0x10 -1 nan", "abc 1 2 3",
    "1 2",          "",              "0.1 0.2 0.3 0.4 0.5", "1.5x 2 3 4", "3.4e39 -3.4e39 1e-50 -0",
    "+1 +2 +3 +4",  ".5 5. -.5 -5.", "1,5 2 3 4",
};

// The generated file with its marker values and the first curves replaced by odd texts.
std::string tampered(std::string text)
{
    int decimal = 0;
    int integer = 0;
    for (int marker = 0; marker < 1000; ++marker) {
        for (const char* prefix : {"77", "88"}) {
            const std::string mark =
                "<value>" + std::string(prefix) + std::to_string(10001 + marker).substr(1) +
                "</value>";
            const size_t at = text.find(mark);
            if (at == std::string::npos)
                continue;
            const std::string odd = prefix[0] == '7'
                                        ? kOddDecimals[decimal++ % std::size(kOddDecimals)]
                                        : kOddIntegers[integer++ % std::size(kOddIntegers)];
            text.replace(at, mark.size(), "<value>" + odd + "</value>");
        }
    }
    EXPECT_GT(decimal, int(std::size(kOddDecimals)));
    EXPECT_GT(integer, int(std::size(kOddIntegers)));
    size_t at = 0;
    for (const char* odd : kOddCurves) {
        at = text.find("<curve ", at);
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos)
            break;
        const size_t open = text.find('>', at) + 1;
        const size_t close = text.find("</curve>", open);
        text.replace(open, close - open, odd);
        at = open;
    }
    return text;
}

// Empty when the texts are equal, else a few lines around the first difference.
std::string difference(const std::string& a, const std::string& b)
{
    if (a == b)
        return {};
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const size_t from = at > 80 ? at - 80 : 0;
    return "at " + std::to_string(at) + ":\n" + a.substr(from, 160) + "\n----\n" +
           b.substr(from, 160);
}

} // namespace

TEST(PackReading, PacksLoadToTheModelTheyAlwaysLoadedToAndSaveTheSameBytes)
{
    Scope scope;
    const std::string path = scope.path("gen.kvae");
    writeGeneratedPack(path);
    const std::string written = kvtest::readFile(path);

    struct Case {
        const char* what;
        std::string text;
        uint64_t fold;
    };
    const Case cases[] = {
        {"as written", written, 0x5464a7606270e470ull},
        {"odd number texts", tampered(written), 0xc8c74b6770330e93ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name in three folders: a loaded pack is named after its file.
        for (const char* folder : {"in", "once", "twice"})
            std::filesystem::create_directories(scope.path(folder));
        kvtest::writeFile(scope.path("in/gen.kvae"), c.text);
        auto pack = loaded(scope.path("in/gen.kvae"));
        ASSERT_TRUE(pack->loaded);
        const uint64_t fold = foldOf(*pack);
        EXPECT_EQ(fold, c.fold) << std::hex << fold;
        const std::string once = saved(*pack, scope.path("once/gen.kvae"));
        if (c.text == written) {
            EXPECT_EQ(difference(withoutEditorVersion(once), withoutEditorVersion(written)), "");
        }
        // What was saved saves to the same bytes again.
        auto again = loaded(scope.path("once/gen.kvae"));
        ASSERT_TRUE(again->loaded);
        EXPECT_EQ(difference(saved(*again, scope.path("twice/gen.kvae")), once), "");
    }
}
