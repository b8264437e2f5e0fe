#include "imaging/dib/dib.h"
#include <gtest/gtest.h>
TEST(DibAlloc, Placeholder) { EXPECT_EQ(dniWidthBytes(3), 4u); }
