/*
 * Tests the part value that holds a shape: its type names, how it swaps the shape object, and its
 * two stored forms, clipboard bytes and the XML of a part. Type, mask and shape object are
 * separate state. Setting the type or reading XML brings the shape in line with the type, while
 * decoding bytes changes type and mask and leaves the old shape in place.
 */
#include "foundation/qtsupport/stringresource.h"
#include "model/geometry/shape.h"
#include "model/part/part.h"
#include "model/part/partvalueshape.h"
#include "parttestsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Type = KvPartValueShape::Type;

// Sizes the buffer by GetSize() and requires EncodeData() to report the same count, since callers
// allocate by the first and write by the second.
Bytes encode(const KvClipboardObject& object)
{
    Bytes out(static_cast<size_t>(object.GetSize()), 0xEE);
    EXPECT_EQ(object.EncodeData(out.data()), static_cast<int>(out.size()));
    return out;
}

TEST(ShapeValue, NamesAndTypes)
{
    EXPECT_EQ(KvPartValueShape::getAvailableTypeList(),
              (QList<QString>{"triangle", "rectangle", "arrow", "star"}));
    struct Case {
        QString name;
        int type;
    };
    // Names match by exact case, so "Star" gives 0 just like an empty or unlisted name.
    const Case toType[] = {{"triangle", 3}, {"rectangle", 4}, {"arrow", 7}, {"star", 10},
                           {"Star", 0},     {"", 0},          {"unknown", 0}};
    for (const Case& c : toType)
        EXPECT_EQ(KvPartValueShape::toType(c.name), c.type) << c.name.toStdString();
    // The listed numbers have gaps: 5 lies between rectangle and arrow but belongs to no shape, so
    // it reads "unknown" like 0 and -1.
    const Case fromType[] = {{"triangle", 3}, {"rectangle", 4}, {"arrow", 7}, {"star", 10},
                             {"unknown", 5},  {"unknown", 0},   {"unknown", -1}};
    for (const Case& c : fromType)
        EXPECT_EQ(KvPartValueShape::fromType(static_cast<Type>(c.type)), c.name) << c.type;
}

TEST(ShapeValue, DisplayNamesComeFromTheInterfaceTexts)
{
    using qtliblayer::qtlStringResource;
    // The star gets a null string on purpose, to show the fallback of "ID:" plus the text id. The
    // earlier lookup is kept because it is global and must be put back.
    qtlStringResource::Lookup previous =
        qtlStringResource::setLookup([](const std::string& context, const std::string& id) {
        return context == "UI" && id != "ShapeTypeStar" ? QString::fromStdString("<" + id + ">")
                                                        : QString();
    });
    // The texts are fetched during this call, so it has to run while the test's lookup is
    // installed. The names read after the lookup is restored are still the ones fetched here.
    KvPartValueShape::initMap();
    qtlStringResource::setLookup(std::move(previous));
    const QList<QString> names = KvPartValueShape::getAvailableTypeNameList();
    // The names of this test's texts do not stay for the tests after it.
    KvPartValueShape::initMap();
    EXPECT_EQ(names, (QList<QString>{"<ShapeTypeTriangle>", "<ShapeTypeRectangle>",
                                     "<ShapeTypeArrow>", "ID:ShapeTypeStar"}));
}

TEST(ShapeValue, TypeChangesReplaceTheShape)
{
    KvPartValueShape value;
    EXPECT_EQ(value.getTag(), "shape");
    EXPECT_EQ(value.getType(), KvPartValueShape::TYPE_RECTANGLE);
    value.setSize(QSizeF(30, 30));
    EXPECT_NE(dynamic_cast<KvShapeRectangle*>(value.getShape()), nullptr);
    EXPECT_FALSE(value.update());

    value.setType(KvPartValueShape::TYPE_ARROW);
    EXPECT_TRUE(value.update());
    KvShape* arrow = value.getShape();
    ASSERT_NE(dynamic_cast<KvShapeArrow*>(arrow), nullptr);
    // The new shape starts at its own default of 1 by 1; the 30 by 30 given to the rectangle is
    // not carried over. Callers that change the type must set the size again.
    EXPECT_EQ(arrow->getSize(), QSizeF(1, 1));
    EXPECT_EQ(arrow->getPolygon()->getVertexCount(), 9);

    // Setting the same type again keeps the same object, so pointers to the shape stay usable and
    // there is nothing to update.
    value.setType(KvPartValueShape::TYPE_ARROW);
    EXPECT_FALSE(value.update());
    EXPECT_EQ(value.getShape(), arrow);

    // A number without a shape leaves the value with a null shape, so users of getShape() must
    // check for it.
    value.setType(static_cast<Type>(5));
    EXPECT_EQ(value.getShape(), nullptr);
    value.setSize(QSizeF(10, 10)); // nothing to size
    EXPECT_FALSE(value.update());
}

TEST(ShapeValue, DecodeKeepsTheShapeUntilTheTypeIsSet)
{
    KvPartValueShape star;
    star.setType(KvPartValueShape::TYPE_STAR);
    star.setMask(true);
    const Bytes bytes = encode(star);
    ASSERT_EQ(bytes.size(), 29u);

    KvPartValueShape read;
    // Clears the pending first update, so that the true result after decoding can only come from
    // the decoding.
    read.update();
    ASSERT_EQ(read.DecodeData(bytes.data(), static_cast<int>(bytes.size())), 29);
    EXPECT_EQ(read.getType(), KvPartValueShape::TYPE_STAR);
    EXPECT_TRUE(read.isMask());
    // Decoding reports a change, yet the shape is still the rectangle the value started with.
    EXPECT_TRUE(read.update());
    EXPECT_NE(dynamic_cast<KvShapeRectangle*>(read.getShape()), nullptr);

    // The caller owns the duplicate. It builds its shape from the type, so the copy holds a star
    // although its source still holds a rectangle.
    std::unique_ptr<KvPartValue> base(read.duplicate());
    auto* copy = dynamic_cast<KvPartValueShape*>(base.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getType(), KvPartValueShape::TYPE_STAR);
    EXPECT_TRUE(copy->isMask());
    EXPECT_NE(dynamic_cast<KvShapeStar*>(copy->getShape()), nullptr);
}

TEST(ShapeValue, RefusesShortOrForeignBytes)
{
    const Bytes bytes = encode(KvPartValueShape());
    KvPartValueShape read;
    // The encoded value has the default mask. With the mask set here, a decode that applied some
    // fields before refusing would show.
    read.setMask(true);
    EXPECT_EQ(read.DecodeData(bytes.data(), 28), -1);
    EXPECT_TRUE(read.isMask());

    Bytes foreign = bytes;
    // The length is right this time and only one byte differs, so the refusal comes from the
    // content. The value's own tag must survive it.
    foreign[4] = 't';
    EXPECT_EQ(read.DecodeData(foreign.data(), 29), -1);
    EXPECT_EQ(read.getTag(), "shape");
}

} // namespace

namespace {

using parttest::Children;

// Puts the extra keys right after alphaBlendType, which is where the writer places shapeType and
// shapeMask.
std::string shapePart(const std::string& extra)
{
    return parttest::doc(
        "<part><name>s</name><arrayIndex>0</arrayIndex><parentIndex>-1</parentIndex>"
        "<type>shape</type><boundsType>none</boundsType><inheritType>parent</inheritType>"
        "<alphaBlendType>mix</alphaBlendType>" + extra + "<show>1</show><locked>0</locked></part>");
}

TEST(ShapeValue, PartElementCarriesTypeAndMask)
{
    KvPart part;
    part.setName("s");
    part.type = KvPartType::shape;
    auto* value = new KvPartValueShape;
    value->setType(KvPartValueShape::TYPE_STAR);
    value->setMask(true);
    part.partValue = value;

    const std::string xml = parttest::writeElement(KvEditorVersionId::v7_5_0, "part", part);
    const Children keys = parttest::childrenAt(xml, {"part"});
    size_t at = 0;
    while (at < keys.size() && keys[at].first != "alphaBlendType")
        ++at;
    // Stops the test when the key is not found or has fewer than two keys after it, since the next
    // lines would read past the end.
    ASSERT_LT(at + 2, keys.size());
    EXPECT_EQ(keys[at + 1], (std::pair<std::string, std::string>{"shapeType", "star"}));
    EXPECT_EQ(keys[at + 2], (std::pair<std::string, std::string>{"shapeMask", "1"}));

    KvPart read;
    read.type = KvPartType::shape;
    ASSERT_TRUE(parttest::readElement(xml, "part", read));
    auto* readValue = dynamic_cast<KvPartValueShape*>(read.partValue);
    ASSERT_NE(readValue, nullptr);
    EXPECT_EQ(readValue->getType(), KvPartValueShape::TYPE_STAR);
    EXPECT_TRUE(readValue->isMask());
    // Unlike decoding from bytes, reading the element also replaces the shape.
    EXPECT_NE(dynamic_cast<KvShapeStar*>(readValue->getShape()), nullptr);

    // Copies of the part hold their own value.
    KvPart copy;
    copy = read;
    ASSERT_NE(copy.partValue, nullptr);
    EXPECT_NE(copy.partValue, read.partValue);
    EXPECT_EQ(static_cast<KvPartValueShape*>(copy.partValue)->getType(),
              KvPartValueShape::TYPE_STAR);
}

TEST(ShapeValue, PartElementWithoutShapeKeys)
{
    // No type name reads as the unknown type, which has no outline.
    KvPart read;
    ASSERT_TRUE(parttest::readElement(shapePart(""), "part", read));
    auto* value = dynamic_cast<KvPartValueShape*>(read.partValue);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getType(), KvPartValueShape::TYPE_UNKNOWN);
    EXPECT_EQ(value->getShape(), nullptr);
    EXPECT_FALSE(value->isMask());

    KvPart arrow;
    // The type is given without a mask key, and the element still loads.
    ASSERT_TRUE(parttest::readElement(shapePart("<shapeType>arrow</shapeType>"), "part", arrow));
    EXPECT_EQ(static_cast<KvPartValueShape*>(arrow.partValue)->getType(),
              KvPartValueShape::TYPE_ARROW);
}

} // namespace
