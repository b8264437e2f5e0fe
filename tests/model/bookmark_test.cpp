#include "model/anim/bookmark.h"

#include "model/cell/cell.h"
#include "model/cell/cellmap.h"

#include "animationtestsupport.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <utility>
#include <vector>

namespace {
using Pairs = std::vector<std::pair<QString, QString>>;

// The pairs stay in query order, with duplicates kept, and are fully decoded so that expectations
// can be written as plain text.
Pairs pairs(const KvBookmark& link)
{
    Pairs out;
    for (const auto& [key, value] : QUrlQuery(link).queryItems(QUrl::FullyDecoded))
        out.emplace_back(key, value);
    return out;
}

void expectLink(const KvBookmark& link, const Pairs& expected)
{
    // QUrl reports -1 when no port is given. The empty path means that the query follows the host
    // directly, without a slash.
    EXPECT_EQ(link.scheme(), "kelvora");
    EXPECT_EQ(link.host(), "link");
    EXPECT_TRUE(link.path().isEmpty());
    EXPECT_TRUE(link.userName().isEmpty());
    EXPECT_EQ(link.port(), -1);
    EXPECT_FALSE(link.hasFragment());
    EXPECT_EQ(pairs(link), expected);
}

class Bookmark : public ::testing::Test {
protected:
    Bookmark()
    {
        pack.setName("hero");
        walk = pack.add("walk");
        arm = animtest::addPart(pack.model, "arm");
    }
    animtest::Pack pack;
    KvAnimation* walk = nullptr;
    KvPart* arm = nullptr;
};
} // namespace

TEST_F(Bookmark, AnimationPartAndFrame)
{
    expectLink(KvBookmark::fromAnimation(walk), {{"ap", "hero"}, {"a", "walk"}});
    EXPECT_EQ(KvBookmark::createCommonTitleFromAnimation(walk), "Animation@walk");
    EXPECT_EQ(KvBookmark::createCommonHintFromAnimation(walk), "hero:walk");

    expectLink(KvBookmark::fromPart(walk, arm), {{"ap", "hero"}, {"a", "walk"}, {"p", "arm"}});
    EXPECT_EQ(KvBookmark::createCommonTitleFromPart(walk, arm), "Part@arm");
    EXPECT_EQ(KvBookmark::createCommonHintFromPart(walk, arm), "hero:walk:arm");

    const KvBookmark frame = KvBookmark::fromTime(walk, 12);
    expectLink(frame, {{"ap", "hero"}, {"a", "walk"}, {"t", "12"}});
    EXPECT_EQ(frame.toString(), "kelvora://link?ap=hero&a=walk&t=12");
    EXPECT_EQ(KvBookmark::createCommonTitleFromTime(walk, 12), "Frame@12");
    EXPECT_EQ(KvBookmark::createCommonHintFromTime(walk, 12), "hero:walk@12");

    // A negative time leaves the t pair out of the link, and the hint ends at the @, while the
    // title still prints the number. Frame 0 is a real frame and keeps its t=0.
    expectLink(KvBookmark::fromTime(walk, -1), {{"ap", "hero"}, {"a", "walk"}});
    EXPECT_EQ(KvBookmark::createCommonTitleFromTime(walk, -1), "Frame@-1");
    EXPECT_EQ(KvBookmark::createCommonHintFromTime(walk, -1), "hero:walk@");
    expectLink(KvBookmark::fromTime(walk, 0), {{"ap", "hero"}, {"a", "walk"}, {"t", "0"}});
}

TEST_F(Bookmark, MissingObjects)
{
    // An animation of no pack names no pack.
    KvAnimation loose;
    loose.setName("idle");
    expectLink(KvBookmark::fromAnimation(&loose), {{"a", "idle"}});
    EXPECT_EQ(KvBookmark::createCommonHintFromAnimation(&loose), "idle");
    EXPECT_EQ(KvBookmark::createCommonHintFromPart(&loose, arm), "idle:arm");

    expectLink(KvBookmark::fromAnimation(nullptr), {});
    // A null animation takes both ap and a away, as the pack is reached through it; the part's own
    // pair remains.
    expectLink(KvBookmark::fromPart(nullptr, arm), {{"p", "arm"}});
    expectLink(KvBookmark::fromPart(walk, nullptr), {{"ap", "hero"}, {"a", "walk"}});
    expectLink(KvBookmark::fromCell(nullptr), {});
    // Scheme and host are set even when there is nothing to name, so such a link is not empty,
    // unlike a default-built KvBookmark.
    EXPECT_EQ(KvBookmark::fromCell(nullptr).scheme(), "kelvora");

    EXPECT_EQ(KvBookmark::createCommonTitleFromAnimation(nullptr), "Animation@?");
    EXPECT_EQ(KvBookmark::createCommonTitleFromCell(nullptr), "Cell@?");
    EXPECT_EQ(KvBookmark::createCommonTitleFromPart(walk, nullptr), "Part@?");
    EXPECT_EQ(KvBookmark::createCommonTitleFromTime(nullptr, 3), "Frame@3");
    EXPECT_TRUE(KvBookmark::createCommonHintFromAnimation(nullptr).isEmpty());
    EXPECT_TRUE(KvBookmark::createCommonHintFromCell(nullptr).isEmpty());
    EXPECT_EQ(KvBookmark::createCommonHintFromPart(nullptr, arm), "arm");
    // The colon comes from the animation's side: without a part it stays at the end, whereas a
    // part without an animation has no colon before it. The @ of a frame hint likewise goes when
    // the animation is missing.
    EXPECT_EQ(KvBookmark::createCommonHintFromPart(walk, nullptr), "hero:walk:");
    EXPECT_EQ(KvBookmark::createCommonHintFromTime(nullptr, 7), "7");
    EXPECT_TRUE(KvBookmark::createCommonHintFromTime(nullptr, -2).isEmpty());
}

TEST_F(Bookmark, Cells)
{
    animtest::Cells cells;
    cells.map.setName("faces");
    KvCell* smile = cells.add("smile");
    expectLink(KvBookmark::fromCell(smile), {{"cm", "faces"}, {"c", "smile"}});
    EXPECT_EQ(KvBookmark::createCommonTitleFromCell(smile), "Cell@smile");
    EXPECT_EQ(KvBookmark::createCommonHintFromCell(smile), "faces:smile");

    KvCell alone;
    alone.setName("frown");
    expectLink(KvBookmark::fromCell(&alone), {{"c", "frown"}});
    EXPECT_EQ(KvBookmark::createCommonHintFromCell(&alone), "frown");
}

TEST_F(Bookmark, NamesOutsideAsciiAndDecoding)
{
    // The & would end the value if it stood unescaped in the query, so this name shows that the
    // link encodes it.
    walk->setName("歩く & run");
    const KvBookmark link = KvBookmark::fromAnimation(walk);
    expectLink(link, {{"ap", "hero"}, {"a", "歩く & run"}});
    EXPECT_EQ(KvBookmark::createCommonTitleFromAnimation(walk), "Animation@歩く & run");

    // Parsing back what was written keeps the pairs.
    const KvBookmark parsed(link.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    EXPECT_TRUE(parsed.isValid());
    EXPECT_EQ(pairs(parsed), pairs(link));

    // The three escapes are the UTF-8 bytes of the single character 歩.
    EXPECT_EQ(KvBookmark::decode("kelvora://link?a=%E6%AD%A9"), "kelvora://link?a=歩");
    EXPECT_EQ(KvBookmark::decode(""), "");
    KvBookmark empty;
    EXPECT_TRUE(empty.isEmpty());
}
