/*
 * Checks the nine-slice part value in three forms: the geometry lent out by getNines(), the bytes
 * it writes and reads, and the keys it adds to a part element. Setters leave a pending change,
 * which update() reports and settles and which getNines() also settles before handing the geometry
 * out. Several tests call update() early, so that a later true can only come from the step being
 * tested. Mask and cell belong to the value but not to its geometry, and the part element carries
 * the mask without the cell.
 */
#include "model/geometry/nines.h"
#include "model/part/part.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "parttestsupport.h"

#include <gtest/gtest.h>

#include <QMargins>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// EncodeData() must return the same count that GetSize() announced, since callers size the buffer
// by it. The 0xEE filling makes a byte that the encoder skips stand out instead of passing for a
// written zero.
Bytes encode(const KvClipboardObject& object)
{
    Bytes out(static_cast<size_t>(object.GetSize()), 0xEE);
    EXPECT_EQ(object.EncodeData(out.data()), static_cast<int>(out.size()));
    return out;
}

TEST(NineSliceValue, NewValue)
{
    KvPartValueNines value;
    EXPECT_EQ(value.getTag(), "nines");
    EXPECT_EQ(value.getTag(), KvPartValueNines::TAG);
    EXPECT_FALSE(value.isMask());
    EXPECT_EQ(value.getCell(), '-');
    // The first hand-out builds the default geometry.
    KvNines* nines = value.getNines();
    ASSERT_NE(nines, nullptr);
    EXPECT_EQ(nines->getPolygon()->getVertexCount(), 16);
    EXPECT_FALSE(value.update());
}

TEST(NineSliceValue, SettersMarkChangedEvenWithoutADifference)
{
    KvPartValueNines value;
    // Settles the change a new value may start with, so the true below can only come from
    // setSize().
    value.update();
    value.setSize(QSizeF(1, 1));
    EXPECT_TRUE(value.update());
    EXPECT_FALSE(value.getNines()->update());

    value.setMargin(QMargins(2, 2, 2, 2));
    value.setFillMode(1);
    value.setCoord(QRectF(0, 0, 8, 8));
    value.setRegion(QRectF(0, 0, 8, 8));
    value.setSize(QSizeF(20, 20));
    // Five setters are pending here; getNines() applies them all at once, which leaves the
    // geometry's own update() with nothing to do.
    KvNines* nines = value.getNines();
    EXPECT_FALSE(nines->update());
    EXPECT_EQ(nines->getMargin(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(nines->getFillMode(), 1);
    EXPECT_EQ(nines->getPolygon()->getStrideCount(), 4 + 4 + 4);

    // Mask and marker are not geometry.
    value.setMask(true);
    value.setCell('*');
    EXPECT_FALSE(value.update());
}

TEST(NineSliceValue, ByteFormRoundTrips)
{
    KvPartValueNines source;
    source.setMask(true);
    source.setCell('/');
    source.setCoord(QRectF(3, 4, 30, 40));
    source.setRegion(QRectF(0, 0, 128, 64));
    source.setMargin(QMargins(1, 2, 3, 4));
    source.setFillMode(1);
    source.setSize(QSizeF(55.5, 66.25));

    // The tag form (4 + 4 x 5) and 102 bytes.
    const Bytes bytes = encode(source);
    ASSERT_EQ(bytes.size(), 126u);
    // The tag fills indexes 0 to 23, so the value's own bytes begin at 24 with the mask, followed
    // by the cell.
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[25], '/');

    KvPartValueNines read;
    read.update();
    ASSERT_EQ(read.DecodeData(bytes.data(), static_cast<int>(bytes.size())), 126);
    EXPECT_TRUE(read.isMask());
    EXPECT_EQ(read.getCell(), '/');
    // Encoding again also compares coord, region and size, which have no check of their own here.
    EXPECT_EQ(encode(read), bytes);
    EXPECT_TRUE(read.update());
    EXPECT_EQ(read.getNines()->getMargin(), QMargins(1, 2, 3, 4));
}

TEST(NineSliceValue, RefusesShortOrForeignBytes)
{
    KvPartValueNines source;
    source.setMask(true);
    const Bytes bytes = encode(source);

    KvPartValueNines read;
    // One byte too few refuses the whole value. The source's mask is true, so a partly applied
    // read would show in the next check.
    EXPECT_EQ(read.DecodeData(bytes.data(), static_cast<int>(bytes.size()) - 1), -1);
    EXPECT_FALSE(read.isMask());

    // A value of another kind, or a cut-off tag, never turns this one into it.
    Bytes foreign = bytes;
    // Index 4 lies in the first character of the tag, right after the four leading bytes. The
    // length stays correct, so only the tag can cause the refusal.
    foreign[4] = 'm';
    EXPECT_EQ(read.DecodeData(foreign.data(), static_cast<int>(foreign.size())), -1);
    EXPECT_EQ(read.getTag(), "nines");
    EXPECT_EQ(read.DecodeData(bytes.data(), 10), -1);
    EXPECT_FALSE(read.isMask());
}

TEST(NineSliceValue, DuplicateCopiesGeometryAndMarks)
{
    KvPartValueNines source;
    source.setMask(true);
    source.setCell('*');
    source.setMargin(QMargins(5, 5, 5, 5));
    source.setCoord(QRectF(0, 0, 20, 20));
    source.setFillMode(1);
    source.setSize(QSizeF(40, 40));
    // Settled before duplicating, so the change found on the copy was raised by duplicate() and
    // not carried over.
    source.update();

    std::unique_ptr<KvPartValue> base(source.duplicate());
    auto* copy = dynamic_cast<KvPartValueNines*>(base.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isMask());
    EXPECT_EQ(copy->getCell(), '*');
    EXPECT_TRUE(copy->update()); // the copy is changed, its geometry already built
    KvNines* nines = copy->getNines();
    EXPECT_FALSE(nines->update());
    EXPECT_EQ(nines->getPolygon()->getVertices().size(),
              source.getNines()->getPolygon()->getVertices().size());
    EXPECT_NE(nines, source.getNines());
}

} // namespace

namespace {

using parttest::Children;

TEST(NineSliceValue, PartElementCarriesMarginsFillModeAndMask)
{
    KvPart part;
    part.setName("n");
    part.type = KvPartType::nines;
    auto* value = new KvPartValueNines;
    value->setMargin(QMargins(1, 2, 3, 4)); // left, top, right, bottom
    value->setFillMode(1);
    value->setMask(true);
    value->setCell('*'); // not part of the element
    part.partValue = value;

    const std::string xml = parttest::writeElement(KvEditorVersionId::v7_5_0, "part", part);
    const Children keys = parttest::childrenAt(xml, {"part"});
    Children nines;
    for (const auto& key : keys)
        if (key.first.rfind("nines", 0) == 0)
            nines.push_back(key);
    // The element's order is left, right, top, bottom, while QMargins takes left, top, right,
    // bottom. QMargins(1, 2, 3, 4) therefore gives R = 3 before T = 2.
    EXPECT_EQ(nines, (Children{{"ninesMarginL", "1"},
                               {"ninesMarginR", "3"},
                               {"ninesMarginT", "2"},
                               {"ninesMarginB", "4"},
                               {"ninesFillMode", "1"},
                               {"ninesMask", "1"}}));

    KvPart read;
    ASSERT_TRUE(parttest::readElement(xml, "part", read));
    auto* readValue = dynamic_cast<KvPartValueNines*>(read.partValue);
    ASSERT_NE(readValue, nullptr);
    EXPECT_EQ(readValue->getNines()->getMargin(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(readValue->getNines()->getFillMode(), 1);
    EXPECT_TRUE(readValue->isMask());
    EXPECT_EQ(readValue->getCell(), '-');
}

TEST(NineSliceValue, ValueOfAnotherKindIsNeitherWrittenNorRead)
{
    KvPart part;
    part.setName("n");
    part.type = KvPartType::nines;
    part.partValue = new KvPartValueShape;
    const std::string xml = parttest::writeElement(KvEditorVersionId::v7_5_0, "part", part);
    for (const auto& key : parttest::childrenAt(xml, {"part"})) {
        EXPECT_NE(key.first.rfind("shape", 0), 0u) << key.first;
        EXPECT_NE(key.first.rfind("nines", 0), 0u) << key.first;
    }
    // Reads into the part that already holds the shape value: the nines type alone must not
    // replace it.
    ASSERT_TRUE(parttest::readElement(xml, "part", part));
    EXPECT_EQ(part.partValue->getTag(), "shape");
}

} // namespace
