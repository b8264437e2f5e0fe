/*
 * Checks KvPartValueText: its rendering into textures of the shared cache, its use as a cell, its
 * byte form and its elements in a part's XML. A change of text or font leaves a rendering pending;
 * update then takes a texture from the installed manager, has it rendered and gives the old one
 * back. Without a manager it returns false and keeps the change pending. getCell brings the
 * rendering up to date itself and describes the result. Rendering is observed through the holder
 * and rendering counts of a FakeFontTextureMng.
 */
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/part/part.h"
#include "model/part/partvaluetext.h"
#include "parttestsupport.h"
#include "textpartfake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using kvtest::FakeFontTexture;
using kvtest::FakeFontTextureMng;
using kvtest::FakeImageTexture;

Bytes encode(const KvClipboardObject& object)
{
    Bytes out(static_cast<size_t>(object.GetSize()), 0xEE);
    EXPECT_EQ(object.EncodeData(out.data()), static_cast<int>(out.size()));
    return out;
}

FakeFontTexture* held(const KvPartValueText& value)
{
    // The cast holds because the textures in these tests come from a FakeFontTextureMng; a null
    // pointer stays null.
    return static_cast<FakeFontTexture*>(value.getFontTexture());
}

TEST(TextPartValue, NewValue)
{
    KvPartValueText value;
    EXPECT_EQ(value.getTag(), "text");
    EXPECT_EQ(value.getText(), "");
    EXPECT_FALSE(value.isBitmap());
    EXPECT_EQ(value.getFamily(), "Arial");
    EXPECT_EQ(value.getCharMap(), "");
    EXPECT_EQ(value.getSize(), 16);
    EXPECT_EQ(value.getSpace(), 0.0f);
    EXPECT_EQ(value.getAnchor(), KvAnchorLeftTop);
    EXPECT_TRUE(value.isSmooth());
    EXPECT_FALSE(value.isMask());
    EXPECT_EQ(value.getWidth(), 0);
    EXPECT_EQ(value.getHeight(), 0);
    EXPECT_EQ(value.getFontTexture(), nullptr);
}

TEST(TextPartValue, NothingRendersWithoutTheTextureCache)
{
    KvPartValueText value;
    value.setText("idle");
    // This update must not use up the pending change, since the first update with a cache has to
    // render it.
    EXPECT_FALSE(value.update());
    EXPECT_EQ(value.getFontTexture(), nullptr);

    // Once the cache is there, the pending change renders. The value outlives the cache
    // and then forgets the texture that went with it.
    {
        FakeFontTextureMng mng;
        EXPECT_TRUE(value.update());
        ASSERT_NE(held(value), nullptr);
        EXPECT_EQ(held(value)->text(), "idle");
    }
    EXPECT_FALSE(value.update());
    EXPECT_EQ(value.getFontTexture(), nullptr);
    // The text has not changed since the last rendering, yet update renders again, because a lost
    // texture counts as a pending change. This cache is declared after the value and so is
    // destroyed before it, which makes the value's destructor run without a cache.
    FakeFontTextureMng next;
    EXPECT_TRUE(value.update());
    EXPECT_EQ(next.count(value.getFontTexture()), 1);
}

TEST(TextPartValue, RendersOnlyWhenTextOrFontChange)
{
    FakeFontTextureMng mng;
    KvPartValueText value;
    value.setText("Hello");
    ASSERT_TRUE(value.update());
    FakeFontTexture* first = held(value);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->renders, 1);
    EXPECT_EQ(mng.count(first), 1);
    EXPECT_FALSE(value.update());

    // Neither the same text nor the settings outside the font render again.
    value.setText("Hello");
    value.setSmooth(false);
    value.setMask(true);
    value.setWidth(64);
    value.setHeight(32);
    value.setFamily("Arial");
    EXPECT_FALSE(value.update());
    EXPECT_EQ(first->renders, 1);

    // A font change asks for the texture of the new key (now with the fixed size too) and
    // gives the old one back.
    value.setAnchor(KvAnchorCenter);
    ASSERT_TRUE(value.update());
    FakeFontTexture* second = held(value);
    // This relies on the new texture being taken before the old one is given back; in the other
    // order the new one could be placed at the freed address.
    ASSERT_NE(second, first);
    EXPECT_EQ(second->desc().getAnchor(), KvAnchorCenter);
    EXPECT_EQ(second->fixed(), QSize(64, 32));
    EXPECT_EQ(second->renders, 1);
    // Only the new key is left: the value was the last holder of the old texture, so the cache has
    // deleted it.
    EXPECT_EQ(mng.size(), 1u);

    value.setText("Bye");
    ASSERT_TRUE(value.update());
    EXPECT_EQ(held(value)->text(), "Bye");
    EXPECT_EQ(mng.size(), 1u);
}

TEST(TextPartValue, EqualTextsShareOneTexture)
{
    FakeFontTextureMng mng;
    auto a = std::make_unique<KvPartValueText>();
    auto b = std::make_unique<KvPartValueText>();
    a->setText("same");
    b->setText("same");
    a->update();
    b->update();
    ASSERT_EQ(held(*a), held(*b));
    EXPECT_EQ(mng.count(held(*a)), 2);
    // Both values ask for the same key, so the second one gets a texture that is already rendered
    // and has no change marked.
    EXPECT_EQ(held(*a)->renders, 1);

    // Rendering again under an unchanged key keeps the texture alive throughout.
    FakeFontTexture* shared = held(*a);
    // Setting the size to 16 again changes nothing, but both setBitmap calls differ from the value
    // before them. A rendering is therefore pending although the font ends up where it began, and
    // update returns true with the same key and the same texture.
    a->setSize(16);
    a->setBitmap(true);
    a->setBitmap(false);
    EXPECT_TRUE(a->update());
    EXPECT_EQ(held(*a), shared);
    EXPECT_EQ(mng.count(shared), 2);

    // Destroying a value gives up its hold, and the texture goes with the last one.
    a.reset();
    EXPECT_EQ(mng.count(shared), 1);
    b.reset();
    EXPECT_EQ(mng.size(), 0u);
}

TEST(TextPartValue, TheRenderedTextIsACell)
{
    FakeFontTextureMng mng;
    KvPartValueText value;
    value.setText("Hello"); // the fake renders 53 x 20 into a 64 x 32 texture
    KvCell* cell = value.getCell();
    ASSERT_NE(cell, nullptr);
    FakeFontTexture* texture = held(value);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->renders, 1);

    EXPECT_EQ(cell->pos, KvPoint2(0, 0));
    EXPECT_EQ(cell->size, KvPoint2(53, 20));
    EXPECT_EQ(cell->pivot, KvVector2(0, 0));
    // The last corner is the image size divided by the texture size, 53 / 64 and 20 / 32, so the
    // cell leaves out the padding that rounding up to powers of two adds.
    EXPECT_FLOAT_EQ(cell->uvs[3].x, 53.0f / 64);
    EXPECT_FLOAT_EQ(cell->uvs[3].y, 20.0f / 32);
    KvCellMap* map = cell->getSrcMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getImgSize(), KvPoint2(64, 32));
    EXPECT_EQ(map->getWrapMode(), KvTexWrapMode::clamp);
    EXPECT_EQ(map->getFilterMode(), KvTexFilterMode::linear);
    EXPECT_EQ(map->parent, nullptr);
    ASSERT_NE(map->getImage(), nullptr);
    EXPECT_EQ(map->getImage()->getTexture(), &texture->glTexture());

    // Unchanged: the same cell, nothing rendered.
    EXPECT_EQ(value.getCell(), cell);
    EXPECT_EQ(texture->renders, 1);

    // Without smoothing the next rendering samples the nearest texel.
    value.setSmooth(false);
    // Smoothing alone leaves no rendering pending, so the text changes as well. The cell and its
    // map are updated in place, and pointers to them taken earlier stay in use. Six characters
    // make the image 63 wide, and since the new text is a new key, the image has to follow to
    // another texture.
    value.setText("Hello!");
    EXPECT_EQ(value.getCell(), cell);
    EXPECT_EQ(cell->size, KvPoint2(63, 20));
    EXPECT_EQ(map->getFilterMode(), KvTexFilterMode::nearlest);
    EXPECT_EQ(map->getImage()->getTexture(), &held(value)->glTexture());
}

TEST(TextPartValue, TheImageOnlyShowsTheFontTexture)
{
    FakeFontTextureMng mng;
    KvPartValueText keep;
    keep.setText("shared");
    keep.update();
    // The first value holds the texture to the end of the test, so this reference stays valid
    // after the inner value is gone.
    FakeImageTexture& gl = held(keep)->glTexture();
    {
        KvPartValueText value;
        value.setText("shared");
        // The first call renders and the second takes the unchanged path; neither may register the
        // image with the texture.
        value.getCell();
        EXPECT_EQ(value.getCell()->getSrcMap()->getImage()->getTexture(), &gl);
    }
    // The image never joined the texture's users, so it never leaves them either.
    EXPECT_EQ(gl.added, 0);
    EXPECT_EQ(gl.removed, 0);
    // The inner value has released only its own hold.
    EXPECT_EQ(mng.count(held(keep)), 1);
}

TEST(TextPartValue, NoCellIsRenderedWithoutTheTextureCache)
{
    KvPartValueText value;
    value.setText("idle");
    KvCell* cell = value.getCell();
    ASSERT_NE(cell, nullptr);
    // Without a cache getCell still returns a cell, but one without a source map, so a caller has
    // to check the map before using it.
    EXPECT_EQ(cell->getSrcMap(), nullptr);
}

TEST(TextPartValue, FixedSizeIsClamped)
{
    KvPartValueText value;
    const struct {
        // The range is 0 to 8192 and a value outside it moves to the nearer end: -5 becomes 0 and
        // 10000 becomes 8192.
        int in, out;
    } cases[] = {{-5, 0}, {0, 0}, {300, 300}, {8192, 8192}, {10000, 8192}};
    for (const auto& c : cases) {
        value.setWidth(c.in);
        value.setHeight(c.in);
        EXPECT_EQ(value.getWidth(), c.out) << c.in;
        EXPECT_EQ(value.getHeight(), c.out) << c.in;
    }
}

TEST(TextPartValue, ByteFormRoundTrips)
{
    KvPartValueText source;
    source.setText(QString::fromUtf8("Zw\xC3\xB6lf\nLines"));
    source.setBitmap(true);
    source.setFamily("Serif");
    source.setCharMap("digits");
    source.setSize(24);
    source.setSpace(1.5f);
    source.setAnchor(KvAnchorRightBottom);
    source.setSmooth(false);
    source.setMask(true);
    source.setWidth(120);
    source.setHeight(40);

    const Bytes bytes = encode(source);
    // A string takes 4 bytes for its count and 4 for each UTF-8 byte, so the two-byte letter
    // counts twice: 12 bytes give 4 + 48 = 52. The tag makes 4 + 4 * 4 = 20 in the same way, and
    // the whole form is 20 + 52 + 65 + 10 = 147 bytes long.
    const int text = 4 + 4 * static_cast<int>(source.getText().toUtf8().size());
    // Tag, text, font description (1 + "Serif" + "digits" + 12) and 10 bytes of settings.
    ASSERT_EQ(static_cast<int>(bytes.size()), 20 + text + (1 + 24 + 28 + 12) + 10);
    EXPECT_EQ(bytes[bytes.size() - 10], 0); // smoothing
    EXPECT_EQ(bytes[bytes.size() - 9], 1);  // mask

    KvPartValueText read;
    ASSERT_EQ(read.DecodeData(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_EQ(read.getText(), source.getText());
    EXPECT_TRUE(read.isBitmap());
    EXPECT_EQ(read.getFamily(), "Serif");
    EXPECT_EQ(read.getCharMap(), "digits");
    EXPECT_EQ(read.getSize(), 24);
    EXPECT_EQ(read.getSpace(), 1.5f);
    EXPECT_EQ(read.getAnchor(), KvAnchorRightBottom);
    EXPECT_FALSE(read.isSmooth());
    EXPECT_TRUE(read.isMask());
    EXPECT_EQ(read.getWidth(), 120);
    EXPECT_EQ(read.getHeight(), 40);
    // Encoding the result again compares the complete form, not just the fields that have a getter
    // here.
    EXPECT_EQ(encode(read), bytes);
}

TEST(TextPartValue, DecodedSizeStaysUnclampedUntilDuplicated)
{
    KvPartValueText source;
    Bytes bytes = encode(source);
    const int32_t wide = 10000;
    // The last eight bytes are the width and then the height, 4 bytes each. Patching the bytes
    // goes round setWidth, which would have clamped the number.
    std::memcpy(bytes.data() + bytes.size() - 8, &wide, 4);

    KvPartValueText read;
    ASSERT_GT(read.DecodeData(bytes.data(), static_cast<int>(bytes.size())), 0);
    EXPECT_EQ(read.getWidth(), 10000);
    // The copy's width goes through the clamp, so a duplicate can differ from its source.
    std::unique_ptr<KvPartValue> copy(read.duplicate());
    EXPECT_EQ(static_cast<KvPartValueText*>(copy.get())->getWidth(), 8192);
}

TEST(TextPartValue, DecodingRendersAgain)
{
    FakeFontTextureMng mng;
    KvPartValueText value;
    value.setText("same");
    value.update();
    const Bytes bytes = encode(value);
    ASSERT_GT(value.DecodeData(bytes.data(), static_cast<int>(bytes.size())), 0);
    // The decoded text and font equal the current ones, and still a rendering is pending. The
    // value has to see to this itself, because decoding a KvFontDesc does not raise the changed
    // flag of the description.
    EXPECT_TRUE(value.update());
}

TEST(TextPartValue, RefusesShortOrForeignBytes)
{
    KvPartValueText source;
    source.setText("keep");
    const Bytes bytes = encode(source);

    KvPartValueText read;
    read.setText("mine");
    // The cuts fall before the tag, inside it, right after its 20 bytes, inside the text and one
    // byte before the end.
    for (int size : {0, 10, 20, 30, static_cast<int>(bytes.size()) - 1})
        EXPECT_EQ(read.DecodeData(bytes.data(), size), -1) << size;
    Bytes foreign = bytes;
    // Byte 4 follows the tag's 4-byte count and belongs to its first character, so the tag no
    // longer reads "text" and the bytes are refused.
    foreign[4] = 'n';
    EXPECT_EQ(read.DecodeData(foreign.data(), static_cast<int>(foreign.size())), -1);
    // Neither the short forms nor the foreign one has changed the value, not even the form that
    // lacked only its last byte.
    EXPECT_EQ(read.getText(), "mine");
    EXPECT_EQ(read.getTag(), "text");
}

TEST(TextPartValue, DuplicateCopiesSettingsAndGivesUpTheTexture)
{
    FakeFontTextureMng mng;
    KvPartValueText source;
    source.setText("copy me");
    source.setFamily("Mono");
    source.setAnchor(KvAnchorCenterBottom);
    source.setSmooth(false);
    source.setMask(true);
    source.setWidth(50);
    source.update();
    FakeFontTexture* texture = held(source);
    ASSERT_NE(texture, nullptr);

    // Duplicating changes the source too: it gives its texture back. As it was the only holder,
    // the texture is deleted and the pointer taken above dangles from here on.
    std::unique_ptr<KvPartValue> base(source.duplicate());
    auto* copy = dynamic_cast<KvPartValueText*>(base.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getText(), "copy me");
    EXPECT_EQ(copy->getFamily(), "Mono");
    EXPECT_EQ(copy->getAnchor(), KvAnchorCenterBottom);
    EXPECT_FALSE(copy->isSmooth());
    EXPECT_TRUE(copy->isMask());
    EXPECT_EQ(copy->getWidth(), 50);
    EXPECT_EQ(copy->getFontTexture(), nullptr);

    EXPECT_EQ(source.getFontTexture(), nullptr);
    EXPECT_EQ(mng.size(), 0u);
    // Both have a rendering pending again. Text, font and sizes agree, so they end up with one
    // shared texture.
    EXPECT_TRUE(source.update());
    EXPECT_TRUE(copy->update());
    EXPECT_EQ(held(source), held(*copy));
}

} // namespace

namespace {

using parttest::Children;

TEST(TextPartValue, PartElementCarriesTheFontAndFitting)
{
    KvPart part;
    part.setName("t");
    part.type = KvPartType::text;
    // The text is set on the part and not on the value, which supplies only the font and fitting
    // here.
    part.text = "hello";
    auto* value = new KvPartValueText;
    value->setBitmap(true);
    value->setFamily(QString::fromUtf8("M\xC3\xA4rz"));
    value->setCharMap("digits");
    value->setSize(24);
    value->setSpace(1.5f);
    value->setSmooth(false);
    value->setMask(true);
    value->setWidth(100);
    value->setHeight(50);
    value->setAnchor(KvAnchorCenterBottom);
    part.partValue = value;

    const std::string xml = parttest::writeElement(KvEditorVersionId::v7_5_0, "part", part);
    const Children keys = parttest::childrenAt(xml, {"part"});
    size_t at = 0;
    // Looks for the text element, so whatever is written before it does not matter, while the ten
    // elements after it must follow in exactly this order.
    while (at < keys.size() && keys[at].first != "text")
        ++at;
    // Guards the range taken below. If no text element was found, the index equals the size and
    // the check fails as well.
    ASSERT_LT(at + 10, keys.size());
    // The anchor is written as a decimal number: 18 is 0x12, with centre in the high hex digit and
    // bottom in the low one.
    const Children expected = {{"textBitmap", "1"},   {"textFamily", "M\xC3\xA4rz"},
                               {"textCharMap", "digits"}, {"textSize", "24"},
                               {"textSpace", "1.5"},  {"textSmooth", "0"},
                               {"textMask", "1"},     {"textWidth", "100"},
                               {"textHeight", "50"},  {"eAnchor", "18"}};
    EXPECT_EQ(Children(keys.begin() + static_cast<long>(at) + 1,
                       keys.begin() + static_cast<long>(at) + 11),
              expected);

    KvPart read;
    ASSERT_TRUE(parttest::readElement(xml, "part", read));
    EXPECT_EQ(read.text, "hello");
    // The cast gives null unless reading has made a value of the text kind.
    auto* readValue = dynamic_cast<KvPartValueText*>(read.partValue);
    ASSERT_NE(readValue, nullptr);
    EXPECT_TRUE(readValue->isBitmap());
    EXPECT_EQ(readValue->getFamily(), value->getFamily());
    EXPECT_EQ(readValue->getCharMap(), "digits");
    EXPECT_EQ(readValue->getSize(), 24);
    EXPECT_EQ(readValue->getSpace(), 1.5f);
    EXPECT_FALSE(readValue->isSmooth());
    EXPECT_TRUE(readValue->isMask());
    EXPECT_EQ(readValue->getWidth(), 100);
    EXPECT_EQ(readValue->getHeight(), 50);
    EXPECT_EQ(readValue->getAnchor(), KvAnchorCenterBottom);
}

TEST(TextPartValue, PartElementWithoutTextKeys)
{
    // The names read as empty; the other settings keep the new value's defaults; an
    // oversized width is clamped.
    const std::string xml = parttest::doc(
        "<part><name>t</name><arrayIndex>0</arrayIndex><parentIndex>-1</parentIndex>"
        "<type>text</type><boundsType>none</boundsType><inheritType>parent</inheritType>"
        "<alphaBlendType>mix</alphaBlendType><text>hi</text><textWidth>9000</textWidth>"
        "<show>1</show><locked>0</locked></part>");
    KvPart read;
    ASSERT_TRUE(parttest::readElement(xml, "part", read));
    auto* value = dynamic_cast<KvPartValueText*>(read.partValue);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getFamily(), "");
    EXPECT_EQ(value->getSize(), 16);
    EXPECT_TRUE(value->isSmooth());
    EXPECT_EQ(value->getWidth(), 8192);
    EXPECT_EQ(value->getAnchor(), KvAnchorLeftTop);
}

} // namespace
