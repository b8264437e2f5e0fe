// The editor's drag payloads as bytes: the layouts other views read, and the project row's
// mark that tells another process's payload apart before its addresses are read.
#include "gui/widgets/dragpayload.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<qint64> values(const QByteArray& bytes)
{
    std::vector<qint64> out;
    QDataStream in(bytes);
    while (!in.atEnd()) {
        qint64 v = 0;
        in >> v;
        out.push_back(v);
    }
    return out;
}

qint64 addressOf(const void* p) { return qint64(reinterpret_cast<quintptr>(p)); }

} // namespace

// A cell's payload holds the cell then its row, an instance's the animation then 0, each as
// a big-endian signed 64-bit value; readers take the first.
TEST(DragPayload, CellAndInstancePayloadsHoldTheObjectFirst)
{
    int cell = 0, row = 0, animation = 0;
    const QByteArray cellBytes = KvDragPayload::cell(reinterpret_cast<const KvCell*>(&cell), &row);
    ASSERT_EQ(cellBytes.size(), 16);
    EXPECT_EQ(values(cellBytes), (std::vector<qint64>{addressOf(&cell), addressOf(&row)}));
    const QByteArray instanceBytes = KvDragPayload::instance(reinterpret_cast<const KvAnimation*>(&animation));
    EXPECT_EQ(values(instanceBytes), (std::vector<qint64>{addressOf(&animation), 0}));
    EXPECT_EQ(KvDragPayload::firstAddress(cellBytes), addressOf(&cell));
    EXPECT_EQ(KvDragPayload::firstAddress(instanceBytes), addressOf(&animation));
    // Big-endian, as Qt's data streams write by default (the address is never read through).
    const QByteArray known = KvDragPayload::cell(reinterpret_cast<const KvCell*>(quintptr(0x0102)), nullptr);
    EXPECT_EQ(known.left(8), QByteArray("\0\0\0\0\0\0\x01\x02", 8));
    EXPECT_EQ(KvDragPayload::firstAddress(known), 0x0102);
    // Too short to hold a value.
    EXPECT_FALSE(KvDragPayload::firstAddress(QByteArray("1234567", 7)).has_value());
    EXPECT_FALSE(KvDragPayload::firstAddress(QByteArray()).has_value());
}

TEST(DragPayload, AProjectRowOfAnotherProcessOrSizeIsNotRead)
{
    int object = 0, row = 0;
    const QByteArray bytes = KvDragPayload::projectRow(&object, &row);
    ASSERT_EQ(bytes.size(), 24);
    const auto read = KvDragPayload::readProjectRow(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->object, addressOf(&object));
    EXPECT_EQ(read->row, addressOf(&row));

    QByteArray foreign = bytes;
    foreign[23] = char(foreign[23] ^ 0x02); // the mark of another process
    EXPECT_FALSE(KvDragPayload::readProjectRow(foreign).has_value());
    EXPECT_FALSE(KvDragPayload::readProjectRow(bytes.left(16)).has_value());
    EXPECT_FALSE(KvDragPayload::readProjectRow(bytes + QByteArray(8, '\0')).has_value());
    // A plain two-value payload is no project row.
    EXPECT_FALSE(KvDragPayload::readProjectRow(KvDragPayload::cell(nullptr, &row)).has_value());
}
