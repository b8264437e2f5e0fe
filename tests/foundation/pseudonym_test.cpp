#include "foundation/text/pseudonym.h"

#include <gtest/gtest.h>

TEST(Pseudonym, ReplacementsByExactNameUntilCleared)
{
    KvPseudonym* table = KvPseudonym::getInstance();
    ASSERT_EQ(table, KvPseudonym::getInstance());
    table->clear();

    bool found = true;
    EXPECT_EQ(table->get("cells/hero.png", &found), "cells/hero.png");
    EXPECT_FALSE(found);

    table->set("cells/hero.png", "/new/hero.png");
    EXPECT_EQ(table->get("cells/hero.png", &found), "/new/hero.png");
    EXPECT_TRUE(found);
    table->set("cells/hero.png", "/newer/hero.png");
    EXPECT_EQ(table->get("cells/hero.png"), "/newer/hero.png");

    EXPECT_EQ(table->get("cells/Hero.png", &found), "cells/Hero.png");
    EXPECT_FALSE(found);

    table->clear();
    EXPECT_EQ(table->get("cells/hero.png", &found), "cells/hero.png");
    EXPECT_FALSE(found);
}
