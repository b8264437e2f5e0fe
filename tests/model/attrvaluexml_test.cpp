/*
 * Pins the XML form of attribute values, which are written as a value element holding either plain
 * text or child elements. The helpers build on each other: serialized turns a value into text,
 * deserialize reads text into an existing value and passes on the result, and roundTrip joins the
 * two through a fresh value from KvAttrValue::create. The tests go from exact text, through
 * repeated and missing elements, to a table of filled values that must come back equal without
 * logging anything.
 */
#include "model/attr/value/attrvalue.h"

#include "attrvaluefakes.h"
#include "support/loglines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {
using valuetest::asCell;
using valuetest::readBody;
using valuetest::written;

// A failed write marks the test as failed but does not stop it, so the caller still gets the text
// written so far to compare.
std::string serialized(const KvAttrValue& v, unsigned version = 0)
{
    return written([&](KvXmlOArchive& ar) { EXPECT_TRUE(v.serialize_(ar, version)); });
}

bool deserialize(const std::string& body, KvAttrValue& v)
{
    // Starts as false, so a body for which the callback never runs counts as a failed read.
    bool ok = false;
    readBody(body, [&](KvXmlIArchive& ar) { ok = v.serialize_(ar, 0); });
    return ok;
}

// Writes v and reads it into a value of the same type made for kind.
std::unique_ptr<KvAttrValue> roundTrip(const KvAttrValue& v, KvAttributeKind kind)
{
    // The unique_ptr takes over the object from create. The next line dereferences it without a
    // check, so kind must be one that create can make a value for.
    std::unique_ptr<KvAttrValue> back(KvAttrValue::create(kind));
    EXPECT_TRUE(deserialize(serialized(v), *back));
    return back;
}
} // namespace

TEST(AttrValueXml, ScalarsAreTheTextOfOneValueElement)
{
    EXPECT_EQ(serialized(KvTAttrValue<float>(0.5f)), "<value>0.5</value>");
    EXPECT_EQ(serialized(KvTAttrValue<bool>(true)), "<value>1</value>");
    EXPECT_EQ(serialized(KvTAttrValue<bool>(false)), "<value>0</value>");
    EXPECT_EQ(serialized(KvTAttrValue<int32_t>(-12)), "<value>-12</value>");
    // The version passed in leaves no trace in the text: 7 gives the same element as 0.
    EXPECT_EQ(serialized(KvTAttrValue<float>(0.5f), 7), "<value>0.5</value>");
    // A structure puts its members inside the value element, and an empty string still gets its
    // own element.
    EXPECT_EQ(serialized(KvTAttrValue<KvTexChangeAttr>()),
              "<value><TextureName></TextureName></value>");

    // Each read starts from the opposite state, so a read that changed nothing would show. The
    // text is taken as a number rather than a word: TRUE gives false and still reports success,
    // while 2 gives true.
    KvTAttrValue<bool> b(false);
    EXPECT_TRUE(deserialize("<value>1</value>", b));
    EXPECT_TRUE(b.value);
    EXPECT_TRUE(deserialize("<value>TRUE</value>", b));
    EXPECT_FALSE(b.value);
    EXPECT_TRUE(deserialize("<value>2</value>", b));
    EXPECT_TRUE(b.value);
}

TEST(AttrValueXml, EachWriteAddsAnElementAndReadingTakesTheFirst)
{
    KvTAttrValue<float> v(0.25f);
    const std::string twice = written([&](KvXmlOArchive& ar) {
        v.serialize_(ar, 0);
        // Changed between the two writes so that the elements differ and the read below shows
        // which one was taken.
        v.value = 4;
        v.serialize_(ar, 0);
    });
    EXPECT_EQ(twice, "<value>0.25</value><value>4</value>");
    KvTAttrValue<float> back;
    EXPECT_TRUE(deserialize(twice, back));
    EXPECT_EQ(back.value, 0.25f);
}

TEST(AttrValueXml, AMissingValueKeepsWhatWasHeld)
{
    kvtest::LogLines log;
    KvTAttrValue<int32_t> number(7);
    EXPECT_FALSE(deserialize("<other>1</other>", number));
    EXPECT_EQ(number.value, 7);
    // Must be an ASSERT, because the next line indexes the first log line.
    ASSERT_EQ(log.lines.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(log.lines[0].rfind("2:", 0), 0u) << log.lines[0];

    // Cleared so that the last check sees only what the cell read logs. A structure without its
    // element also returns false and keeps its members, but unlike the number it logs nothing.
    log.lines.clear();
    KvTAttrValue<KvCellAnime> cell;
    cell.value.name = "kept";
    EXPECT_FALSE(deserialize("<other>1</other>", cell));
    EXPECT_EQ(cell.value.name, "kept");
    EXPECT_TRUE(log.lines.empty());
}

// Every value type, filled with something other than its defaults, reads back as written.
TEST(AttrValueXml, EveryValueTypeSurvivesWriteAndRead)
{
    kvtest::LogLines log;
    valuetest::Model model;
    valuetest::Map* map = model.addMap("maps/a.kvce");
    valuetest::Cell* head = map->add("head");
    valuetest::Cell* hand = map->add("hand");

    KvColorAnime perCorner;
    perCorner.target = KvColorBlendTarget::vertex;
    perCorner.blendType = KvBlendType::screen;
    // Gives the corners different values, so that a swapped or repeated corner breaks equality:
    // red runs 0, 10, 20, 30 and the second argument 0, 0.25, 0.5, 0.75.
    for (int i = 0; i < 4; ++i)
        perCorner.colors[static_cast<size_t>(i)] =
            KvColorBlendValue(KvTColor<unsigned char>(10 * i, 20, 30, 40), 0.25f * i);
    KvPartsColorAnime partColor;
    partColor.blendType = KvBlendType::add;
    partColor.color = KvColorBlendValue(KvTColor<unsigned char>(1, 2, 3, 4), 0.5f);
    KvShaderAnime shader;
    shader.id = "glow";
    // Fills the parameters with -1, -0.5 and so on up to 2.5. These are exact in binary, so the
    // comparison after the round trip needs no tolerance.
    for (size_t i = 0; i < 8; ++i)
        shader.param[i] = 0.5f * static_cast<float>(i) - 1;
    shader.setCell(1, asCell(hand));
    KvVertexAnime corners;
    corners.offsets = {KvVector2(1.5f, -2), KvVector2(0, 3), KvVector2(-4.25f, 0),
                       KvVector2(7, 8)};
    KvVertexAnime skewed;
    skewed.useSkew = true;
    skewed.skew = KvVector2(0.5f, -0.75f);
    KvUserAnime user;
    user.useInteger = user.useRect = user.useString = true;
    user.integer = -5;
    user.rect = KvTRect<int>(1, 2, 3, 4);
    user.string = "hello world";
    KvSignalAttr signal;
    // The first command carries one parameter of each of three types, each with its content in a
    // different member. The second is inactive and has no parameters, which covers the empty list.
    signal.commands.resize(2);
    signal.commands[0].commandId = "shake";
    signal.commands[0].note = "camera";
    signal.commands[0].params.resize(3);
    signal.commands[0].params[0].paramId = "power";
    signal.commands[0].params[0].type = KvSignalParamType::floating;
    signal.commands[0].params[0].value.f = 0.5f;
    signal.commands[0].params[1].type = KvSignalParamType::index;
    signal.commands[0].params[1].value.i = 3;
    signal.commands[0].params[2].type = KvSignalParamType::text;
    signal.commands[0].params[2].textValue = "boom";
    signal.commands[1].active = false;
    KvInstanceAttr instance;
    instance.infinity = instance.pingpong = true;
    instance.loopNum = 4;
    instance.startLabel = "in";
    instance.startOffset = -2;
    instance.endLabel = "out";
    instance.endOffset = 5;
    instance.speed = 1.5f;
    KvEffectAttr effect;
    effect.startTime = 30;
    effect.speed = 0.5f;
    effect.independent = true;
    KvDeformAttr deform;
    // The zero offsets at positions 0 and 2 must survive as well, or the later ones would move to
    // other vertices.
    deform.verticeChgList = {KvVector2(), KvVector2(1.5f, -2.25f), KvVector2(), KvVector2(0, 4)};
    KvAudioAttr audio;
    audio.SoundListID = 2;
    audio.SoundName = "step";
    audio.LoopNum = 3;
    KvTexChangeAttr tex;
    tex.TextureName = "night";

    struct Case {
        KvAttributeKind kind;
        std::shared_ptr<KvAttrValue> value;
        // What equality does not look at.
        std::function<void(const KvAttrValue&)> more;
    };
    // Gives typed access to the value inside v. The pointer argument only carries the type and is
    // never dereferenced, which is why callers pass a cast nullptr. The static_cast is unchecked,
    // so T must be the type that the case's kind creates.
    auto as = [](const KvAttrValue& v, auto* type) -> const auto& {
        using T = std::remove_pointer_t<decltype(type)>;
        return static_cast<const KvTAttrValue<T>&>(v).value;
    };
    // The kind decides which type roundTrip creates to read into, so it has to fit the value
    // beside it. VERT appears twice, once with corner offsets and once with skew. A new value type
    // needs a row here to be covered.
    const Case cases[] = {
        {KvAttributeKind::FLPH, std::make_shared<KvTAttrValue<bool>>(true), {}},
        {KvAttributeKind::PRIO, std::make_shared<KvTAttrValue<int32_t>>(-42), {}},
        {KvAttributeKind::POSX, std::make_shared<KvTAttrValue<float>>(-12.125f), {}},
        {KvAttributeKind::CELL,
         std::make_shared<KvTAttrValue<KvCellAnime>>(KvCellAnime(asCell(head))),
         [&](const KvAttrValue& v) {
             EXPECT_EQ(as(v, (KvCellAnime*)nullptr).mapId, 0);
             EXPECT_EQ(as(v, (KvCellAnime*)nullptr).name, "head");
         }},
        {KvAttributeKind::PCOL, std::make_shared<KvTAttrValue<KvPartsColorAnime>>(partColor), {}},
        {KvAttributeKind::VCOL, std::make_shared<KvTAttrValue<KvColorAnime>>(perCorner), {}},
        {KvAttributeKind::SHDR, std::make_shared<KvTAttrValue<KvShaderAnime>>(shader),
         [&](const KvAttrValue& v) {
             // Compares pointers: the read must find the very cell object in the model again, not
             // build an equal one.
             EXPECT_EQ(as(v, (KvShaderAnime*)nullptr).getCell(1), asCell(hand));
         }},
        {KvAttributeKind::VERT, std::make_shared<KvTAttrValue<KvVertexAnime>>(corners), {}},
        {KvAttributeKind::VERT, std::make_shared<KvTAttrValue<KvVertexAnime>>(skewed),
         [&](const KvAttrValue& v) { EXPECT_TRUE(as(v, (KvVertexAnime*)nullptr).useSkew); }},
        {KvAttributeKind::USER, std::make_shared<KvTAttrValue<KvUserAnime>>(user), {}},
        {KvAttributeKind::SIGN, std::make_shared<KvTAttrValue<KvSignalAttr>>(signal), {}},
        {KvAttributeKind::IPRM, std::make_shared<KvTAttrValue<KvInstanceAttr>>(instance), {}},
        {KvAttributeKind::EFCT, std::make_shared<KvTAttrValue<KvEffectAttr>>(effect), {}},
        {KvAttributeKind::DEFM, std::make_shared<KvTAttrValue<KvDeformAttr>>(deform), {}},
        {KvAttributeKind::ADIO, std::make_shared<KvTAttrValue<KvAudioAttr>>(audio), {}},
        {KvAttributeKind::TCHG, std::make_shared<KvTAttrValue<KvTexChangeAttr>>(tex), {}},
    };
    for (const Case& c : cases) {
        // Names the value in each failure message, since all cases share the same checks.
        SCOPED_TRACE(c.value->ToString());
        const std::unique_ptr<KvAttrValue> back = roundTrip(*c.value, c.kind);
        EXPECT_EQ(back->valueType, c.value->valueType);
        EXPECT_TRUE(*back == *c.value);
        EXPECT_EQ(back->ToString(), c.value->ToString());
        if (c.more)
            c.more(*back);
    }
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}
