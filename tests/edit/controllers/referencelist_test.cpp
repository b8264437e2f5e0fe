// The list of referencing files that the delete questions show.

#include "support/shownboxes.h"

#include "edit/controllers/referencequeries.h"
#include "foundation/qtsupport/guistring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace edittest;

namespace {

TEST(ReferenceList, TenEntriesAtMostThenTheOmittedLine)
{
    Boxes texts(KvQueryResult_Ok);
    const std::string snip = KvGUIStringArgs("Snip");
    // The two sides of the limit: ten entries fit, and the eleventh is dropped.
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        KvReferenceListText list;
        for (int i = 0; i < count; ++i)
            list.add("p" + std::to_string(i) + ".kvae", "Animation", "walk");
        const std::string text = list.text();
        // Every entry starts with a line break. For 10 that makes ten; for 11 it is ten entries
        // plus the break before the closing line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), count);
        EXPECT_NE(text.find("p9.kvae"), std::string::npos);
        EXPECT_EQ(text.find("p10.kvae"), std::string::npos);
        // An ends-with test. The size is compared first because the unsigned subtraction would
        // wrap on a shorter text.
        const bool snipped = text.size() >= snip.size() &&
                             text.compare(text.size() - snip.size(), snip.size(), snip) == 0;
        EXPECT_EQ(snipped, count > 10);
    }
    KvReferenceListText one;
    one.add("a.kvae", "Animation", "walk");
    EXPECT_EQ(one.text(), "\n" + KvGUIStringArgs("File") + ": a.kvae " +
                              KvGUIStringArgs("Animation") + ": walk");
}

} // namespace
