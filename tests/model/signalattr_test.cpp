/*
 * Tests signal commands and their typed parameters: the XML they write, how they load, their type
 * names and equality. An attribute holds commands and each command holds parameters, with every
 * level nested as value elements. A parameter's type decides which stored value counts, and
 * writing, reading and comparing all follow that choice.
 */
#include "model/attr/value/signalattr.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
using valuetest::readValue;
using valuetest::writtenValue;

// Leaves the number and text at their defaults, so each test sets just the value it needs.
KvSignalParam param(const std::string& id, KvSignalParamType type)
{
    KvSignalParam p;
    p.paramId = id;
    p.type = type;
    return p;
}

// Serves both as the expected output of writing and as the input for loading, so a format change
// has to hold in both directions.
const char* const kShake = "<value><commands><value><active>1</active><commandId>shake</commandId>"
                           "<params><value><paramId>power</paramId><type>floating</type>"
                           "<value>0.5</value></value></params><note>camera</note></value>"
                           "</commands></value>";
} // namespace

TEST(SignalAttr, CommandsAndParametersNestAsValueElements)
{
    KvSignalAttr v;
    EXPECT_EQ(writtenValue(v), "<value><commands /></value>");
    EXPECT_EQ(v.ToString(), "commands.size: 0");

    KvSignalCommand shake;
    shake.commandId = "shake";
    shake.note = "camera";
    KvSignalParam power = param("power", KvSignalParamType::floating);
    power.value.f = 0.5f;
    shake.params.push_back(power);
    v.commands.push_back(shake);
    EXPECT_EQ(writtenValue(v), kShake);
    EXPECT_EQ(v.describe(), "commands.size: 1");

    // The file's indentation: one tab per level, each element on its own line.
    const std::string file = xmltest::writeRoot(
        [&](KvXmlOArchive& ar) { KvXmlOArchive::saveNvp(ar, KvNvp<KvSignalAttr>("value", &v)); });
    // The tabs follow the nesting: value 1, commands 2, value 3, params 4, then the parameter's
    // value at 5 and its paramId at 6.
    EXPECT_NE(file.find("\n\t\t\t\t\t<value>\n\t\t\t\t\t\t<paramId>power</paramId>\n"),
              std::string::npos)
        << file;
}

TEST(SignalAttr, ParametersWriteTheValueTheirTypeUses)
{
    struct Case {
        KvSignalParamType type;
        std::string expected;
    };
    // 1078530011 is 0x40490FDB, the bit pattern of the float 3.14159265. Index and integer read
    // the same storage the float was written to, so the number shows which member was used. None
    // and invalid write no value element at all.
    const Case cases[] = {
        {KvSignalParamType::none, "<value><paramId>p</paramId><type>none</type></value>"},
        {KvSignalParamType::invalid, "<value><paramId>p</paramId><type>invalid</type></value>"},
        {KvSignalParamType::index,
         "<value><paramId>p</paramId><type>index</type><value>1078530011</value></value>"},
        {KvSignalParamType::integer,
         "<value><paramId>p</paramId><type>integer</type><value>1078530011</value></value>"},
        {KvSignalParamType::floating,
         "<value><paramId>p</paramId><type>floating</type><value>3.1415927</value></value>"},
        {KvSignalParamType::text,
         "<value><paramId>p</paramId><type>text</type><value>words</value></value>"},
    };
    for (const Case& c : cases) {
        KvSignalParam p = param("p", c.type);
        // Number and text are both filled in for each type, so picking the wrong one would show in
        // the output.
        p.value.f = 3.14159265f;
        p.textValue = "words";
        EXPECT_EQ(writtenValue(p), c.expected);
    }
}

TEST(SignalAttr, ParameterTypesHaveNames)
{
    KvSignalParamType t = KvSignalParamType::none;
    KvFromString(&t, "floating");
    EXPECT_EQ(t, KvSignalParamType::floating);
    // Names are matched by exact case, and a name that matches nothing becomes invalid instead of
    // leaving the old type.
    KvFromString(&t, "Floating");
    EXPECT_EQ(t, KvSignalParamType::invalid);
    EXPECT_EQ(KvToString(KvSignalParamType::text), "text");
    EXPECT_EQ(KvToString(KvSignalParamType::invalid), "invalid");
    // 5 is not one of the named types. It gets a text of its own, distinct from "invalid".
    EXPECT_EQ(KvToString(static_cast<KvSignalParamType>(5)), "not registered");

    kvtest::LogLines log;
    KvSignalParam p;
    ASSERT_TRUE(
        readValue("<value><paramId>q</paramId><type>colour</type><value>4</value></value>", p));
    // "colour" is not a known type, so the load succeeds with invalid. The 4 is not read, because
    // no number belongs to that type, and nothing is logged.
    EXPECT_EQ(p.type, KvSignalParamType::invalid);
    EXPECT_EQ(p.value.i, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST(SignalAttr, LoadingAppendsToWhatIsThere)
{
    kvtest::LogLines log;
    KvSignalAttr v;
    v.commands.resize(1);
    v.commands[0].commandId = "first";
    ASSERT_TRUE(readValue(kShake, v));
    // The command already there stays first and the loaded one follows it. A caller that wants
    // only the file's commands must clear the list before loading.
    ASSERT_EQ(v.commands.size(), 2u);
    EXPECT_EQ(v.commands[0].commandId, "first");
    EXPECT_EQ(v.commands[1].commandId, "shake");
    ASSERT_EQ(v.commands[1].params.size(), 1u);
    EXPECT_EQ(v.commands[1].params[0].value.f, 0.5f);
    EXPECT_TRUE(log.lines.empty());

    // Every child of "params" is a parameter, whatever it holds; the archive logs what it
    // misses.
    KvSignalCommand c;
    ASSERT_TRUE(readValue("<value><active>0</active><commandId>x</commandId>"
                          "<params><empty/><value><paramId>a</paramId><type>none</type></value>"
                          "</params><note/></value>",
                          c));
    EXPECT_FALSE(c.active);
    ASSERT_EQ(c.params.size(), 2u);
    EXPECT_EQ(c.params[0].type, KvSignalParamType::none);
    EXPECT_EQ(c.params[0].paramId, "");
    EXPECT_EQ(c.params[1].paramId, "a");
    EXPECT_EQ(log.lines.size(), 2u); // "paramId" and "type" of the empty child

    KvSignalAttr empty;
    ASSERT_TRUE(readValue("<value><commands/></value>", empty));
    EXPECT_TRUE(empty.commands.empty());
}

TEST(SignalAttr, EqualityComparesOnlyTheValueTheTypeUses)
{
    KvSignalParam f = param("p", KvSignalParamType::floating);
    KvSignalParam i = param("p", KvSignalParamType::integer);
    f.value.f = 1.0f;
    // Copies the bits, so id and stored pattern agree and only the type tells the two apart.
    std::memcpy(&i.value.i, &f.value.f, sizeof(float));
    EXPECT_FALSE(f == i);

    KvSignalParam t1 = param("p", KvSignalParamType::text);
    KvSignalParam t2 = t1;
    // The numbers differ on purpose: for a text parameter they are leftovers and must not affect
    // equality.
    t1.value.i = 4;
    t2.value.i = 5;
    t1.textValue = t2.textValue = "same";
    EXPECT_TRUE(t1 == t2);
    t2.paramId = "q";
    EXPECT_FALSE(t1 == t2);

    KvSignalCommand a;
    a.params.push_back(t1);
    // The copy has its own parameters, so the comparison goes by their content.
    KvSignalCommand b = a;
    EXPECT_TRUE(a == b);
    b.note = "n";
    EXPECT_FALSE(a == b);
    KvSignalAttr x;
    KvSignalAttr y;
    x.commands.push_back(a);
    EXPECT_FALSE(x == y);
    y.commands.push_back(a);
    EXPECT_TRUE(x == y);
}
