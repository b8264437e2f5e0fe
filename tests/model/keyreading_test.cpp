// A key read in one pass over its element (the list reader's way) is the key the reads by
// name give, with the same log lines: on the fixtures' keys and on generated key elements of
// odd layouts, under a list of every kind of value.

#include "attrvaluefakes.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Every field of the key, floats by their bits, and the lines logged while it was read.
std::string describe(const KvKeyframe& key, bool ok, const std::vector<std::string>& log)
{
    auto bits = [](float f) { return std::to_string(std::bit_cast<uint32_t>(f)); };
    std::string text = "ok:" + std::to_string(ok) + " time:" + std::to_string(key.time) +
                       " ip:" + std::to_string(int(key.ipType)) +
                       " curve:" + bits(key.curve.startTime) + "," + bits(key.curve.startValue) +
                       "," + bits(key.curve.endTime) + "," + bits(key.curve.endValue) + "," +
                       std::to_string(key.curve.syncStartEnd) +
                       " rate:" + bits(key.easingRate);
    if (const KvAttrValue* v = key.value) {
        text += " type:" + std::to_string(int(v->valueType)) + " ";
        if (v->valueType == KvValueType::decimal)
            text += bits(static_cast<const KvTAttrValue<float>*>(v)->value);
        else
            text += v->ToString();
    }
    for (const std::string& line : log)
        text += "\n  " + line;
    return text;
}

// The key element the archive stands on read into a fresh key under a list of that kind,
// as the list reads it (one pass, the decimal point asked once) or by name.
std::string readKey(KvXmlIArchive& ar, KvAttributeKind kind, bool onePass)
{
    KvAttrKeyList list(kind, nullptr);
    KvAttrKeyList* const previous = KvAttrKeyList::serializingInstance;
    KvAttrKeyList::serializingInstance = &list;
    kvtest::LogLines log;
    KvKeyframe key;
    bool ok = false;
    if (onePass) {
        const KvXmlIArchive::NumberScope numbers(ar);
        ok = ar.loadHere(key);
    } else {
        const KvXmlIArchive::Mark here = ar.here();
        ok = key.loadEachByName(ar, 0);
        ar.leave(here);
    }
    KvAttrKeyList::serializingInstance = previous;
    return describe(key, ok, log.lines);
}

// One list kind for each type of value a key can hold, with and without interpolation.
std::vector<KvAttributeKind> kindsOfEveryValue()
{
    std::vector<KvAttributeKind> kinds;
    std::set<std::pair<int, bool>> seen;
    for (int k = 0; k < int(KvAttributeKind::num); ++k) {
        const KvAttributeTraits* traits = KvAttributeConst::get(KvAttributeKind(k));
        if (seen.insert({int(traits->valueType), traits->interpolatable}).second)
            kinds.push_back(KvAttributeKind(k));
    }
    return kinds;
}

// Compares both reads of every "key" element below the archive's node, under the kind of
// its list (when the list names one) and under every kind of value; the number compared.
int compareKeysBelow(KvXmlIArchive& ar, const std::vector<KvAttributeKind>& kinds,
                     KvAttributeKind listKind)
{
    int compared = 0;
    const KvXmlIArchive::Mark parent = ar.enterFirst();
    if (!parent)
        return 0;
    do {
        const std::string name = ar.currentNode()->GetNodeName();
        if (name == "key") {
            std::vector<KvAttributeKind> under = kinds;
            if (listKind != KvAttributeKind::invalid)
                under.push_back(listKind);
            for (const KvAttributeKind kind : under) {
                const std::string onePass = readKey(ar, kind, true);
                const std::string byName = readKey(ar, kind, false);
                EXPECT_EQ(onePass, byName) << "kind " << KvToString(kind) << ", key " << compared;
                ++compared;
            }
        } else {
            KvAttributeKind inner = KvAttributeKind::invalid;
            if (name == "attribute") {
                const char* tag = ar.text_("tag", -1, true);
                if (tag)
                    KvFromString(&inner, tag);
            }
            compared += compareKeysBelow(ar, kinds, inner);
        }
    } while (ar.enterNext(parent));
    return compared;
}

int compareKeysOfFile(const std::string& path)
{
    KvXmlIArchive ar;
    if (!ar.loadFromFile(path) || !ar.getRootTag())
        return 0;
    return compareKeysBelow(ar, kindsOfEveryValue(), KvAttributeKind::invalid);
}

// Key elements put together from pieces in odd orders: repeated, missing and unknown
// attributes and members, comments, text and processing instructions between them, values
// and curves in many text forms.
std::string oddKeys(int count)
{
    const char* const attributes[] = {
        "time=\"5\"",        "time=\"-3\"",          "time=\" 12\"",     "time=\"x\"",
        "time=\"\"",         "time=\"99999999999\"", "time=\"7\"",       "ipType=\"linear\"",
        "ipType=\"bezier\"", "ipType=\"hermite\"",   "ipType=\"easeIn\"", "ipType=\"none\"",
        "ipType=\"nosuch\"", "ipType=\"\"",          "ipType=\"invalid\"", "ipType=\"num\"",
        "ipType=\"acceleration\"", "ipType=\"easeBackInOut\"", "easingRate=\"0.5\"",
        "easingRate=\"abc\"", "easingRate=\"1e3\"",  "easingRate=\"\"",  "syncStartEnd=\"1\"",
        "Time=\"4\"",        "value=\"3\"",
    };
    const char* const members[] = {
        "<value>1.5</value>",
        "<value>-0.125</value>",
        "<value>  7</value>",
        "<value>1e-3</value>",
        "<value>nan</value>",
        "<value>inf</value>",
        "<value>12abc</value>",
        "<value></value>",
        "<value/>",
        "<value>true</value>",
        "<value>false</value>",
        "<value>0x1F</value>",
        "<value>3.4e39</value>",
        "<value>1,5</value>",
        "<value><![CDATA[2.75]]></value>",
        "<value><!--first-->4</value>",
        "<value><mapId>0</mapId><name>a1</name></value>",
        "<value>FF102030</value>",
        "<value>1 2 3 4</value>",
        "<curve syncStartEnd=\"1\">1 0 -1 0</curve>",
        "<curve syncStartEnd=\"0\">2 1.5 -3 0.125</curve>",
        "<curve>  1   2  3 4 </curve>",
        "<curve syncStartEnd=\"true\">1e2 0x10 -1 nan</curve>",
        "<curve syncStartEnd=\"x\">1 2</curve>",
        "<curve/>",
        "<curve syncStartEnd=\"1\"><![CDATA[5 6 7 8]]></curve>",
        "<curve syncStartEnd=\"0\" syncStartEnd=\"1\">1.5x 2 3 4</curve>",
        "<Value>9</Value>",
        "<values>9</values>",
        "<extra time=\"1\"><value>8</value></extra>",
        "<!-- between -->",
        "text",
        "<?pi data?>",
    };
    uint32_t state = 2024u;
    auto next = [&](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    std::string xml;
    for (int i = 0; i < count; ++i) {
        xml += "<key";
        for (uint32_t a = next(5); a > 0; --a)
            xml += std::string(" ") + attributes[next(std::size(attributes))];
        xml += ">";
        for (uint32_t m = next(5); m > 0; --m)
            xml += members[next(std::size(members))];
        xml += "</key>\n";
    }
    return xml;
}

} // namespace

TEST(KeyReading, OnePassReadsTheKeysOfTheFixturesAsTheReadsByName)
{
    for (const char* file : {"animepack/hero.kvae", "playback/stage.kvae", "labelundo/frames.kvae",
                             "oldexport/golden/v5_8/anime/hero.kvae"}) {
        SCOPED_TRACE(file);
        EXPECT_GT(compareKeysOfFile(kvtest::fixture(file)), 0);
    }
}

TEST(KeyReading, OnePassReadsKeysOfAnyLayoutAsTheReadsByName)
{
    // Pieces may repeat: the parser keeps a repeated attribute, the reads take the first.
    valuetest::readBody(oddKeys(600), [](KvXmlIArchive& ar) {
        EXPECT_EQ(compareKeysBelow(ar, kindsOfEveryValue(), KvAttributeKind::invalid),
                  600 * int(kindsOfEveryValue().size()));
    });
}

TEST(KeyReading, AKeyOnNoNodeWarnsOfEachReadAsBefore)
{
    KvXmlIArchive ar; // never positioned
    KvAttrKeyList list(KvAttributeKind::POSX, nullptr);
    KvAttrKeyList* const previous = KvAttrKeyList::serializingInstance;
    KvAttrKeyList::serializingInstance = &list;
    kvtest::LogLines log;
    KvKeyframe key;
    EXPECT_FALSE(key.load(ar, 0));
    KvAttrKeyList::serializingInstance = previous;
    // The time, the type and the value, each with the archive's warning.
    ASSERT_EQ(log.lines.size(), 3u);
    for (const char* name : {"name:time", "name:ipType", "name:value"})
        EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
            return l.find(name) != std::string::npos;
        })) << name;
}
