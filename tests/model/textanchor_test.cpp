/*
 * Checks toAlignment with a table of raw anchor numbers. In the nine valid ones the high hex digit
 * picks left, centre or right and the low digit top, centre or bottom, so 0x21 gives right and
 * vertically centred; the remaining rows fall back to left and top.
 */
#include "model/part/textanchor.h"

#include <gtest/gtest.h>

TEST(TextAnchor, EachAnchorGivesItsAlignmentAndEveryOtherValueLeftTop)
{
    const struct {
        int32_t anchor;
        Qt::Alignment alignment;
    } cases[] = {
        {0x00, Qt::AlignLeft | Qt::AlignTop},
        {0x01, Qt::AlignLeft | Qt::AlignVCenter},
        {0x02, Qt::AlignLeft | Qt::AlignBottom},
        {0x10, Qt::AlignHCenter | Qt::AlignTop},
        {0x11, Qt::AlignHCenter | Qt::AlignVCenter},
        {0x12, Qt::AlignHCenter | Qt::AlignBottom},
        {0x20, Qt::AlignRight | Qt::AlignTop},
        {0x21, Qt::AlignRight | Qt::AlignVCenter},
        {0x22, Qt::AlignRight | Qt::AlignBottom},
        {KvAnchorNone, Qt::AlignLeft | Qt::AlignTop},
        {0x03, Qt::AlignLeft | Qt::AlignTop},
        {0x30, Qt::AlignLeft | Qt::AlignTop},
        {-1, Qt::AlignLeft | Qt::AlignTop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toAlignment(static_cast<KvAnchor>(c.anchor)), c.alignment) << c.anchor;
}
