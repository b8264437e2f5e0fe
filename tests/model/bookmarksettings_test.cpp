// The bookmark bar as a project keeps it: entries, folders and the list form both use.

#include "model/settings/bookmarksettings.h"
#include "optiontestsupport.h"

#include <gtest/gtest.h>

namespace {
using opttest::children;
using opttest::readRecord;
using opttest::writeRecord;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The fold flag is left at its default, which the tests below expect to be written as 0.
KvBookmarkSettings bookmark(const std::string& title, const std::string& link,
                            const std::string& hint = {}, const std::string& icon = {})
{
    KvBookmarkSettings b;
    b.title = title;
    b.link = link;
    b.hint = hint;
    b.icon = icon;
    return b;
}

// Hint, icon and link stay empty for a folder, yet they are still written as empty elements.
KvBookmarkSettings folder(const std::string& title, std::vector<KvBookmarkSettings> entries)
{
    KvBookmarkSettings f;
    f.fold = true;
    f.title = title;
    f.folds.assign(entries.begin(), entries.end());
    return f;
}

// The elements are taken whatever their names. A pugi::xml_node is a handle into its document, so
// the document has to outlive the returned vector.
std::vector<pugi::xml_node> values(const pugi::xml_node& list)
{
    std::vector<pugi::xml_node> out;
    for (const pugi::xml_node v : list.children())
        out.push_back(v);
    return out;
}

TEST(BookmarkSettings, EmptyBarWritesAnEmptyList)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(writeRecord(KvBookmarkBarSettings()).c_str()));
    const pugi::xml_node root = doc.document_element();
    // The list element is present even when the bar has no entries.
    EXPECT_EQ(children(root), (Pairs{{"list", ""}}));
    EXPECT_TRUE(values(root.child("list")).empty());
}

TEST(BookmarkSettings, BarWithABookmarkAndAFolderWritesBothInOrder)
{
    KvBookmarkBarSettings bar;
    bar.push_back(bookmark("B", "L"));
    bar.push_back(folder("F", {bookmark("one", "L1", "first", "star"), bookmark("two", "L2")}));

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(writeRecord(bar).c_str()));
    const std::vector<pugi::xml_node> entries = values(doc.document_element().child("list"));
    ASSERT_EQ(entries.size(), 2u);
    // A plain bookmark writes the same six elements as a folder, with an empty folds.
    EXPECT_EQ(children(entries[0]), (Pairs{{"fold", "0"}, {"title", "B"}, {"hint", ""},
                                           {"icon", ""}, {"link", "L"}, {"folds", ""}}));
    EXPECT_TRUE(values(entries[0].child("folds")).empty());
    // The folds pair compares as empty text although this folder has two entries, so the nested
    // ones are looked at separately through values().
    EXPECT_EQ(children(entries[1]), (Pairs{{"fold", "1"}, {"title", "F"}, {"hint", ""},
                                           {"icon", ""}, {"link", ""}, {"folds", ""}}));
    const std::vector<pugi::xml_node> inner = values(entries[1].child("folds"));
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(std::string(inner[0].name()), "value");
    EXPECT_EQ(children(inner[0]), (Pairs{{"fold", "0"}, {"title", "one"}, {"hint", "first"},
                                         {"icon", "star"}, {"link", "L1"}, {"folds", ""}}));

    // Reading appends, so the comparison holds only because this bar starts out empty.
    KvBookmarkBarSettings back;
    readRecord(writeRecord(bar), back);
    EXPECT_EQ(back, bar);
}

TEST(BookmarkSettings, ReadingGoesByPositionAndAppends)
{
    // Children named anything; folders deeper than the bar makes them.
    const std::string stored =
        "<list><entry><title>A</title><link>a</link></entry>"
        "<x><fold>1</fold><title>F</title><folds><y><fold>1</fold><title>G</title>"
        "<folds><z><title>deep</title></z></folds></y></folds></x></list>";
    KvBookmarkBarSettings bar;
    // Entry and x become the two top entries, y the folder G inside F, and z the bookmark inside
    // G. Elements left out keep their defaults: A has no fold element and reads as a plain
    // bookmark.
    readRecord(stored, bar);
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_EQ(bar.front().title, "A");
    EXPECT_EQ(bar.front().link, "a");
    EXPECT_FALSE(bar.front().fold);
    EXPECT_TRUE(bar.front().folds.empty());
    // This refers into the bar, so it is used before the next read appends to it.
    const KvBookmarkSettings& f = bar.back();
    ASSERT_EQ(f.folds.size(), 1u);
    ASSERT_EQ(f.folds.front().folds.size(), 1u);
    EXPECT_EQ(f.folds.front().folds.front().title, "deep");

    // Not cleared first: a second read doubles the entries.
    readRecord(stored, bar);
    EXPECT_EQ(bar.size(), 4u);
    // A record without its list stays as it was.
    readRecord("<other/>", bar);
    EXPECT_EQ(bar.size(), 4u);
}

} // namespace
