/*
 * Checks how KvTmplateStringer writes attribute values, curves and strings as one line of
 * separated pieces and bracketed blocks, and how it reads such a line back. The round-trip tests
 * push into one stringer, hand its toString() to fromString() of another, and pop in the order of
 * the pushes, because the text carries no field names. lineOf() and valueOf() are the two halves
 * of that trip for attribute values, and held() gets at the typed content for comparing. Other
 * tests feed hand-written text to settle trimming, quoting, unbalanced blocks, reads past the end
 * and changed special characters.
 */
#include "edit/templates/tmplatestringer.h"

#include "foundation/values/curve.h"
#include "model/attr/value/attrvalue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The value's own valueType picks the layout. A stringer that got no piece gives a null QString,
// so a caller sees with isEmpty() that nothing was written.
QString lineOf(const KvAttrValue& value)
{
    KvTmplateStringer s;
    s.push(&value, value.valueType);
    return s.isEmpty() ? QString() : s.toString();
}

// pop() sets the pointer to the value it creates, and the unique_ptr takes it over. The pointer
// starts as null, so the result is null when pop() makes nothing; test it before use. A failed
// parse is reported here but does not stop the function, so pop() still runs.
std::unique_ptr<KvAttrValue> valueOf(const QString& line, KvValueType type)
{
    KvTmplateStringer s;
    EXPECT_TRUE(s.fromString(line));
    KvAttrValue* value = nullptr;
    s.pop(value, type);
    return std::unique_ptr<KvAttrValue>(value);
}

// The cast is unchecked: T must be the type the value was made with. The reference points into the
// value, so with a temporary, as in held<T>(*valueOf(...)), it may be used only within the same
// full expression.
template <class T>
const T& held(const KvAttrValue& value)
{
    return static_cast<const KvTAttrValue<T>&>(value).value;
}

// T has to be named by the caller, since it cannot be deduced from a lambda. The lambda edits a
// default-made value in place, so fields it does not touch keep their defaults.
template <class T>
std::unique_ptr<KvAttrValue> made(const std::function<void(T&)>& fill)
{
    auto value = std::make_unique<KvTAttrValue<T>>();
    fill(value->value);
    return value;
}

// With no parameters and no note this is the shortest command, written as [true,'jump',[],''].
KvSignalCommand jump(std::vector<KvSignalParam> params, std::string note = "")
{
    KvSignalCommand command;
    command.active = true;
    command.commandId = "jump";
    command.params = std::move(params);
    command.note = std::move(note);
    return command;
}

// The content is left to the caller, who must fill the member that suits the type: value.i for
// integer, value.f for floating, textValue for text.
KvSignalParam param(const std::string& id, KvSignalParamType type)
{
    KvSignalParam p;
    p.paramId = id;
    p.type = type;
    return p;
}

// One value of every type with fields away from their defaults, and the check that a read
// value holds the same.
struct TypeCase {
    KvValueType type;
    std::unique_ptr<KvAttrValue> value;
    // Held per case because cells and shaders are compared field by field, while the other types
    // go through sameByEquality().
    std::function<void(const KvAttrValue& expected, const KvAttrValue& got)> same;
};

// A failure here prints no values; the SCOPED_TRACE in the calling test gives the number of the
// type.
template <class T>
void sameByEquality(const KvAttrValue& expected, const KvAttrValue& got)
{
    EXPECT_TRUE(held<T>(expected) == held<T>(got));
}

// A type that gains a layout needs an entry here and a higher count in
// EveryValueTypeSurvivesItsLine. The decimals are short binary fractions such as 0.25 and 1.5,
// which six written digits hold exactly; a number like 1234567 would not come back equal.
std::vector<TypeCase> everyType()
{
    std::vector<TypeCase> cases;
    cases.push_back({KvValueType::boolean, made<bool>([](bool& v) { v = true; }),
                     sameByEquality<bool>});
    cases.push_back({KvValueType::integer, made<int32_t>([](int32_t& v) { v = -42; }),
                     sameByEquality<int32_t>});
    cases.push_back({KvValueType::decimal, made<float>([](float& v) { v = 0.25f; }),
                     sameByEquality<float>});
    cases.push_back({KvValueType::cell,
                     made<KvCellAnime>([](KvCellAnime& v) {
                         v.mapId = 3;
                         // The comma followed by a space must stay inside the name, neither ending
                         // the piece nor being trimmed.
                         v.name = "body, left";
                     }),
                     [](const KvAttrValue& e, const KvAttrValue& g) {
                         EXPECT_EQ(held<KvCellAnime>(g).mapId, held<KvCellAnime>(e).mapId);
                         EXPECT_EQ(held<KvCellAnime>(g).name, held<KvCellAnime>(e).name);
                     }});
    // Generic so that one filler serves both KvPartsColorAnime and KvColorAnime, which are
    // separate types with the same field names.
    auto fillColour = [](auto& v) {
        v.target = KvColorBlendTarget::vertex;
        v.blendType = KvBlendType::screen;
        v.color = KvColorBlendValue({1, 2, 3, 4}, 0.5f);
        // Every corner differs, so corners read in the wrong order fail the comparison: corner 1
        // gets first byte 10 and 0.25, corner 3 gets 30 and 0.75.
        for (int i = 0; i < 4; ++i)
            v.colors[static_cast<size_t>(i)] =
                KvColorBlendValue({static_cast<unsigned char>(10 * i), 20, 30, 255}, 0.25f * i);
    };
    cases.push_back({KvValueType::partsColor, made<KvPartsColorAnime>(fillColour),
                     sameByEquality<KvPartsColorAnime>});
    cases.push_back(
        {KvValueType::color, made<KvColorAnime>(fillColour), sameByEquality<KvColorAnime>});
    cases.push_back({KvValueType::shader,
                     made<KvShaderAnime>([](KvShaderAnime& v) {
                         v.id = "glow";
                         // The eight numbers run from 0 to 3.5 in steps of 0.5, so one that lands
                         // in a neighbouring slot is noticed.
                         for (size_t i = 0; i < 8; ++i)
                             v.param[i] = 0.5f * static_cast<float>(i);
                         v.map[0].mapId = 1;
                         v.map[0].name = "a";
                         v.map[1].mapId = 2;
                         v.map[1].name = "b";
                     }),
                     [](const KvAttrValue& e, const KvAttrValue& g) {
                         const auto& x = held<KvShaderAnime>(e);
                         const auto& y = held<KvShaderAnime>(g);
                         EXPECT_EQ(y.id, x.id);
                         EXPECT_EQ(y.param, x.param);
                         for (size_t i = 0; i < 2; ++i) {
                             EXPECT_EQ(y.map[i].mapId, x.map[i].mapId);
                             EXPECT_EQ(y.map[i].name, x.map[i].name);
                         }
                     }});
    cases.push_back({KvValueType::vertex,
                     made<KvVertexAnime>([](KvVertexAnime& v) {
                         // Corner 0 stays at (0, 0) and corner 3 gets (4.5, -6), which covers
                         // negative and fractional numbers and tells x from y.
                         for (size_t i = 0; i < 4; ++i)
                             v.offsets[i] = KvVector2(1.5f * i, -2.0f * i);
                         v.useSkew = true;
                         v.skew = KvVector2(3, 4);
                     }),
                     sameByEquality<KvVertexAnime>});
    cases.push_back({KvValueType::user,
                     made<KvUserAnime>([](KvUserAnime& v) {
                         v.useInteger = true;
                         v.useRect = true;
                         v.integer = 7;
                         v.point = KvPoint2(-1, 2);
                         v.rect = KvTRect<int>(1, 2, 3, 4);
                         // The text mixes a quote, a single backslash and square brackets, which
                         // mean something to the parser outside a string and must be plain letters
                         // inside one.
                         v.string = "it's a \\ [note]";
                     }),
                     sameByEquality<KvUserAnime>});
    cases.push_back({KvValueType::signal,
                     made<KvSignalAttr>([](KvSignalAttr& v) {
                         // One parameter of each of three types, because each keeps its content in
                         // a different member and the reader has to choose it by the type piece.
                         KvSignalParam power = param("power", KvSignalParamType::integer);
                         power.value.i = 3;
                         KvSignalParam speed = param("speed", KvSignalParamType::floating);
                         speed.value.f = 1.5f;
                         KvSignalParam say = param("say", KvSignalParamType::text);
                         say.textValue = "hi, there";
                         v.commands.push_back(jump({power, speed, say}, "first"));
                         // A second command with no parameters and an empty note shows that empty
                         // parts keep their place in the line and that the reader finds where the
                         // first command ends.
                         v.commands.push_back(jump({}, ""));
                         v.commands.back().active = false;
                     }),
                     sameByEquality<KvSignalAttr>});
    cases.push_back({KvValueType::instance,
                     made<KvInstanceAttr>([](KvInstanceAttr& v) {
                         v.infinity = true;
                         v.pingpong = true;
                         v.loopNum = 5;
                         v.startLabel = "in";
                         v.startOffset = -2;
                         v.endLabel = "out";
                         v.endOffset = 4;
                         v.speed = 0.75f;
                     }),
                     sameByEquality<KvInstanceAttr>});
    cases.push_back({KvValueType::effect,
                     made<KvEffectAttr>([](KvEffectAttr& v) {
                         v.startTime = 12;
                         v.speed = 2.5f;
                         v.independent = true;
                     }),
                     sameByEquality<KvEffectAttr>});
    cases.push_back({KvValueType::deform,
                     made<KvDeformAttr>([](KvDeformAttr& v) {
                         // Two points, so that the reader has to go on until the end of the list
                         // instead of stopping after the first.
                         v.verticeChgList = {KvVector2(1, 2), KvVector2(-3, 0.5f)};
                     }),
                     sameByEquality<KvDeformAttr>});
    cases.push_back({KvValueType::audio,
                     made<KvAudioAttr>([](KvAudioAttr& v) {
                         v.SoundListID = 9;
                         v.SoundName = "step";
                         v.LoopNum = 0;
                     }),
                     sameByEquality<KvAudioAttr>});
    cases.push_back({KvValueType::texchange,
                     made<KvTexChangeAttr>([](KvTexChangeAttr& v) { v.TextureName = "a,b"; }),
                     sameByEquality<KvTexChangeAttr>});
    return cases;
}

TEST(TmplateStringerTest, EveryValueTypeSurvivesItsLine)
{
    const std::vector<TypeCase> cases = everyType();
    // Keeps a dropped entry from going unnoticed, since the loop below would simply run fewer
    // times.
    ASSERT_EQ(cases.size(), 15u);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // lineOf() writes by the value's own type and valueOf() reads by the type of the case. If
        // the two differed, one layout would be written and another read.
        ASSERT_EQ(c.value->valueType, c.type);
        const QString line = lineOf(*c.value);
        ASSERT_FALSE(line.isEmpty());
        const std::unique_ptr<KvAttrValue> read = valueOf(line, c.type);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->valueType, c.type);
        c.same(*c.value, *read);
    }
}

// A round trip alone would also pass if writing and reading changed together, so the exact text is
// fixed here as well.
TEST(TmplateStringerTest, ExampleLinesAreExactAndReadBack)
{
    auto colour = made<KvPartsColorAnime>([](KvPartsColorAnime& v) {
        v.target = KvColorBlendTarget::whole;
        v.blendType = KvBlendType::mix;
        v.color = KvColorBlendValue({255, 0, 0, 255}, 1);
        for (auto& corner : v.colors)
            corner = KvColorBlendValue({255, 255, 255, 255}, 1);
    });
    auto power = made<KvSignalAttr>([](KvSignalAttr& v) {
        KvSignalParam p = param("power", KvSignalParamType::integer);
        p.value.i = 3;
        v.commands.push_back(jump({p}));
    });
    auto bare = made<KvSignalAttr>([](KvSignalAttr& v) { v.commands.push_back(jump({})); });
    struct Case {
        std::unique_ptr<KvAttrValue> value;
        const char* line;
    };
    // Filled by push_back because the unique_ptr members cannot be copied out of an initializer
    // list.
    std::vector<Case> cases;
    cases.push_back({made<int32_t>([](int32_t& v) { v = 0; }), "0"});
    cases.push_back({made<float>([](float& v) { v = 0.5f; }), "0.5"});
    // Decimals are written with six significant digits: 1234567 becomes 1.23457e+06, and the last
    // digit is lost for good.
    cases.push_back({made<float>([](float& v) { v = 1234567.0f; }), "1.23457e+06"});
    cases.push_back({made<float>([](float& v) { v = 0.00001f; }), "1e-05"});
    cases.push_back({made<KvCellAnime>([](KvCellAnime& v) {
                         v.mapId = 0;
                         v.name = "body";
                     }),
                     "0,'body'"});
    cases.push_back(
        {made<KvTexChangeAttr>([](KvTexChangeAttr& v) { v.TextureName = "a,b"; }), "'a\\,b'"});
    // The target and blend type are bare words, followed by the four bytes and the number of the
    // main colour. The four corners share a single block of 4 x 5 = 20 pieces with no inner
    // blocks, so a reader has to count five pieces per corner.
    cases.push_back({std::move(colour), "whole,mix,255,0,0,255,1,[255,255,255,255,1,255,255,255,"
                                        "255,1,255,255,255,255,1,255,255,255,255,1]"});
    // The parameter block holds the quoted id, the type as a bare word and then the value.
    cases.push_back({std::move(power), "[true,'jump',['power',integer,3],'']"});
    cases.push_back({std::move(bare), "[true,'jump',[],'']"});
    // An empty list still writes its block, so the line is [] and not empty, and it reads back as
    // a value instead of as nothing.
    cases.push_back({made<KvSignalAttr>([](KvSignalAttr&) {}), "[]"});
    cases.push_back({made<KvDeformAttr>([](KvDeformAttr&) {}), "[]"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(lineOf(*c.value), QString::fromLatin1(c.line));
        const std::unique_ptr<KvAttrValue> read = valueOf(QString::fromLatin1(c.line),
                                                          c.value->valueType);
        ASSERT_TRUE(read);
        // Pushing what was read gives the same line again: nothing was lost on the way.
        EXPECT_EQ(lineOf(*read), QString::fromLatin1(c.line));
    }

    // Decimals read back as the float nearest to their six-digit text.
    const auto big = valueOf("1.23457e+06", KvValueType::decimal);
    EXPECT_EQ(held<float>(*big), 1234570.0f);

    // Lists read back empty, and the one parameter with its value.
    EXPECT_TRUE(held<KvSignalAttr>(*valueOf("[]", KvValueType::signal)).commands.empty());
    EXPECT_TRUE(held<KvDeformAttr>(*valueOf("[]", KvValueType::deform)).verticeChgList.empty());
    const auto one = valueOf("[true,'jump',[],'']", KvValueType::signal);
    ASSERT_EQ(held<KvSignalAttr>(*one).commands.size(), 1u);
    EXPECT_TRUE(held<KvSignalAttr>(*one).commands[0].params.empty());
    const auto withParam = valueOf("[true,'jump',['power',integer,3],'']", KvValueType::signal);
    ASSERT_EQ(held<KvSignalAttr>(*withParam).commands.size(), 1u);
    const KvSignalCommand& command = held<KvSignalAttr>(*withParam).commands[0];
    ASSERT_EQ(command.params.size(), 1u);
    EXPECT_EQ(command.params[0].paramId, "power");
    EXPECT_EQ(command.params[0].value.i, 3);
    EXPECT_EQ(command.note, "");
}

TEST(TmplateStringerTest, CurveLine)
{
    // A default curve writes four zeros and false, so default fields are not left out.
    KvTmplateStringer out;
    out.push(KvCurve());
    EXPECT_EQ(out.toString(), "0,0,0,0,false");

    // Four different numbers and a flag that is not at its default, so a pop order that differs
    // from the push order puts a number in the wrong field.
    KvCurve curve;
    curve.startTime = 1.5f;
    curve.startValue = -2;
    curve.endTime = 0.25f;
    curve.endValue = 8;
    curve.syncStartEnd = true;
    KvTmplateStringer write;
    write.push(curve);
    KvTmplateStringer in;
    ASSERT_TRUE(in.fromString(write.toString()));
    KvCurve read;
    in.pop(read);
    EXPECT_EQ(read.startTime, 1.5f);
    EXPECT_EQ(read.startValue, -2.0f);
    EXPECT_EQ(read.endTime, 0.25f);
    EXPECT_EQ(read.endValue, 8.0f);
    EXPECT_TRUE(read.syncStartEnd);
}

TEST(TmplateStringerTest, StringsEscapeTheSeparatorOnly)
{
    struct Case {
        const char* text;
        const char* line;
    };
    // The C++ literals double each backslash: the first line really reads 'a\,b'. A quote, a
    // backslash or a closing bracket inside the text gets no escape, so "x, y]" becomes 'x\, y]'
    // with one backslash only.
    const Case cases[] = {
        {"a,b", "'a\\,b'"},
        {"it's", "'it's'"},
        {"back\\slash", "'back\\slash'"},
        {"", "''"},
        {"x, y]", "'x\\, y]'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KvTmplateStringer out;
        out.push(QString::fromUtf8(c.text));
        EXPECT_EQ(out.toString(), QString::fromUtf8(c.line));
        KvTmplateStringer in;
        ASSERT_TRUE(in.fromString(out.toString()));
        // Starts with other text so that the case of the empty string proves that pop() wrote to
        // it.
        QString read = QStringLiteral("unset");
        in.pop(read);
        EXPECT_EQ(read, QString::fromUtf8(c.text));
    }
}

TEST(TmplateStringerTest, ParsingTrimsPiecesAndKeepsQuotedSpaces)
{
    KvTmplateStringer s;
    // Trimming works on the spaces outside the quotes: ,' a b ', gives " a b " with both inner
    // spaces kept.
    ASSERT_TRUE(s.fromString(" 1 , 2 ,' a b ',  'c, d'  "));
    int a = 0;
    int b = 0;
    QString quoted;
    QString unescaped;
    s.pop(a);
    s.pop(b);
    s.pop(quoted);
    s.pop(unescaped);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(quoted, " a b ");
    // A separator inside quotes that no stringer escaped still belongs to the string.
    EXPECT_EQ(unescaped, "c, d");
}

TEST(TmplateStringerTest, ToStringGivesTheParsedInputUnchanged)
{
    // The last line has an escaped separator outside quotes, an empty piece and a block with only
    // a space in it. toString() must return them untouched and not rebuild the text from the
    // parsed pieces, which would lose the spaces.
    for (const char* line : {" 1 ,  [2,'x y'] ", "[true,'jump',[],'']", "", "a\\,b,,[ ]"}) {
        SCOPED_TRACE(line);
        KvTmplateStringer s;
        ASSERT_TRUE(s.fromString(QString::fromLatin1(line)));
        EXPECT_EQ(s.toString(), QString::fromLatin1(line));
        // The right side is true for the empty text alone. Parsing that text succeeds and leaves
        // the stringer empty.
        EXPECT_EQ(s.isEmpty(), *line == 0);
    }
}

TEST(TmplateStringerTest, BlocksWhileParsing)
{
    // A block end with no block open fails.
    KvTmplateStringer closed;
    EXPECT_FALSE(closed.fromString("5]"));
    KvTmplateStringer nested;
    // The first bracket closes the block opened before 1, so the second one has nothing left to
    // close.
    EXPECT_FALSE(nested.fromString("[1],2]"));

    // A block never closed is accepted.
    KvTmplateStringer open;
    ASSERT_TRUE(open.fromString("[1,2"));
    EXPECT_TRUE(open.toBeginBlock());
    int one = 0;
    int two = 0;
    open.pop(one);
    open.pop(two);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(two, 2);
    // With no closing bracket, the end of the text counts as the end of the block.
    EXPECT_TRUE(open.isEndBlock());

    // A block of one piece, and a quoted string closing a block.
    KvTmplateStringer single;
    ASSERT_TRUE(single.fromString("[5],['x y'],7"));
    int five = 0;
    QString text;
    int seven = 0;
    ASSERT_TRUE(single.toBeginBlock());
    single.pop(five);
    // After its last piece the reader stands at the end of the block. toEndBlock() then leaves it,
    // so that the next toBeginBlock() enters ['x y'] and, after that block, 7 is read at the top
    // level.
    EXPECT_TRUE(single.isEndBlock());
    single.toEndBlock();
    ASSERT_TRUE(single.toBeginBlock());
    single.pop(text);
    single.toEndBlock();
    single.pop(seven);
    EXPECT_EQ(five, 5);
    EXPECT_EQ(text, "x y");
    EXPECT_EQ(seven, 7);
}

TEST(TmplateStringerTest, ReadsPastTheEndAndOddPieces)
{
    // A trailing backslash joins into nothing: the part is dropped.
    KvTmplateStringer s;
    // The literal ends in one backslash, so the parts are 1 and 2\. The second is dropped, which
    // leaves a single piece for two pops.
    ASSERT_TRUE(s.fromString("1,2\\"));
    int first = 0;
    int again = 0;
    s.pop(first);
    s.pop(again);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(again, 1); // the last piece again

    KvTmplateStringer odd;
    // Each piece misses what its pop() expects. TRUE is not the lower-case word, x has no quotes,
    // 300 does not fit a byte and keeps its low eight bits, 300 - 256 = 44, and abc is no number.
    // Most targets start at a value other than the expected result, so an untouched one is
    // noticed.
    ASSERT_TRUE(odd.fromString("TRUE,x,300,abc"));
    bool flag = true;
    QString unquoted = QStringLiteral("unset");
    unsigned char low = 0;
    float notNumber = 9;
    odd.pop(flag);
    odd.pop(unquoted);
    odd.pop(low);
    odd.pop(notNumber);
    EXPECT_FALSE(flag);
    EXPECT_EQ(unquoted, QString());
    EXPECT_EQ(low, 300 & 0xFF);
    EXPECT_EQ(notNumber, 0.0f);

    // A value type without a layout writes nothing and reads as null.
    KvTmplateStringer none;
    KvTAttrValue<float> decimal(1.0f);
    none.push(&decimal, KvValueType::num);
    EXPECT_TRUE(none.isEmpty());
    // Starts non-null, so that the null afterwards shows that pop() set it.
    KvAttrValue* value = new KvTAttrValue<int32_t>(4);
    ASSERT_TRUE(none.fromString("4"));
    none.pop(value, KvValueType::num);
    EXPECT_EQ(value, nullptr);
}

// A quote with no partner does not open a string, so the separators and brackets behind it keep
// their meaning.
TEST(TmplateStringerTest, ALoneQuoteIsAPieceOfItsOwnAndLosesNothingAfterIt)
{
    struct Case {
        const char* line;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"',1,2", {"'", "1", "2"}},
        {"[5,'],7", {"5", "'", "7"}},
        {"a, ' ,b", {"a", "'", "b"}},
    };
    for (const Case& c : cases) {
        KvTmplateStringer s;
        ASSERT_TRUE(s.fromString(QString::fromLatin1(c.line))) << c.line;
        std::vector<std::string> read;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            QString piece;
            // read() gives the text of a piece as it stands, here with its lone quote, whereas
            // pop() into a QString gives an empty string for an unquoted piece. The loop also runs
            // straight through the block of [5,'],7 without entering or leaving it.
            s.read(piece);
            read.push_back(piece.toStdString());
        }
        EXPECT_EQ(read, c.pieces) << c.line;
    }
    // The block that the quote closes is left: what follows is read at the top again.
    KvTmplateStringer block;
    ASSERT_TRUE(block.fromString("[5,'],7"));
    ASSERT_TRUE(block.toBeginBlock());
    int five = 0;
    QString quote;
    block.pop(five);
    block.read(quote);
    EXPECT_TRUE(block.isEndBlock());
    block.toEndBlock();
    int seven = 0;
    block.pop(seven);
    EXPECT_EQ(five, 5);
    EXPECT_EQ(seven, 7);
}

TEST(TmplateStringerTest, SpecialCharactersCanChange)
{
    // Set before the first push, so that all the pieces are joined with the new characters.
    // Escaping follows the separator: the semicolon in a;b now gets the backslash.
    KvTmplateStringer s;
    s.setPiece(';');
    s.setBlockBegin('(');
    s.setBlockEnd(')');
    s.setBlockEnd(';'); // taken by the separator: ignored
    s.push(1);
    s.beginBlock();
    s.push(QStringLiteral("a;b"));
    s.endBlock();
    EXPECT_EQ(s.toString(), "1;('a\\;b')");
}

} // namespace
