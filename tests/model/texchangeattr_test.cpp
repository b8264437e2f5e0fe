/*
 * Checks that the image pointer of a KvTexChangeAttr shows up in ToString but stays out of the
 * written XML, of both kinds of copying and of equality.
 */
#include "model/attr/value/texchangeattr.h"

#include "attrvaluefakes.h"

#include <gtest/gtest.h>

TEST(TexChangeAttr, TheImageIsWorkingStateOnly)
{
    KvObject image;
    image.setName("night.png");
    KvTexChangeAttr a;
    a.TextureName = "night";
    a.image = &image;
    EXPECT_EQ(a.ToString(), "TextureName: night \nimage: night.png");
    EXPECT_EQ(valuetest::writtenValue(a), "<value><TextureName>night</TextureName></value>");

    KvTexChangeAttr copy(a);
    EXPECT_EQ(copy.TextureName, "night");
    EXPECT_EQ(copy.image, nullptr);
    EXPECT_EQ(copy.ToString(), "TextureName: night \nimage: null");
    EXPECT_TRUE(copy == a);
    KvTexChangeAttr assigned;
    // Starts with an image set, so the null after the assignment shows that assigning clears the
    // pointer instead of leaving it.
    assigned.image = &image;
    assigned = a;
    EXPECT_EQ(assigned.image, nullptr);
    assigned.TextureName = "day";
    EXPECT_FALSE(assigned == a);
}
