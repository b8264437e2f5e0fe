/*
 * Feeds small XML texts to KvXmlIArchive and checks what a read stores in its target, what it
 * answers and what it logs. Most tests open a text with openText and go on from the root, reading
 * scalars with load and objects, lists and maps with loadNvp. The archive stands on one current
 * element: stepping into a child answers a handle or mark, which goes back to popNode or leave
 * before the parent's other children can be read. The XmlArchives tests fill a KvXmlOArchive and
 * read it back from a file, from text in memory or from the written document itself, calling
 * getRootTag before the first read.
 */
#include "foundation/values/enumnames.h"
#include "foundation/xml/xmliarchive.h"

#include "support/wholefile.h"
#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

using xmltest::openText;

namespace {
// One member is a child element and the other an attribute, so a single object covers both forms.
// The defaults -1 and "unset" match nothing the tests store, so a member that was never read shows
// up in a comparison.
struct Pair {
    int a = -1;
    std::string b = "unset";
    bool save(KvXmlOArchive& ar, unsigned) const
    {
        return ar.save(KvNvp("a", &a)) && ar.save(KvNvp("b", &b, true));
    }
    bool load(KvXmlIArchive& ar, unsigned)
    {
        // The && ends the load at the first failed read: an item such as <cell/> answers false at
        // a and b is not tried. A list reader passes that false on as its own result.
        return ar.load(KvNvp("a", &a)) && ar.load(KvNvp("b", &b, true));
    }
    // Compares a and then b; EXPECT_EQ needs it for a Pair and for vectors and maps of them.
    bool operator==(const Pair&) const = default;
};

struct Base {
    int id = 0;
    bool load(KvXmlIArchive& ar, unsigned) { return ar.load(KvNvp("id", &id)); }
};

struct Derived : Base {
    std::string label;
    bool load(KvXmlIArchive& ar, unsigned)
    {
        // The base reads from the same element as the derived members, with no element of its own
        // in between: in <d><id>3</id><label>L</label></d> the id is read by Base::load and the
        // label here. A failing base leaves the label unread.
        return KvXmlIArchive::loadBase<Base>(ar, this) && ar.load(KvNvp("label", &label));
    }
};
} // namespace

TEST(XmlIArchive, RootTag)
{
    KvXmlIArchive ar;
    const std::string path = kvtest::makeTempDir("root") + "/r.xml";
    xmltest::spit(path, "<KelvoraProject version=\"2.00.01\" editorVersion=\"7.2.3\"/>");
    ASSERT_TRUE(ar.loadFromFile(path));
    // The preset texts tell two kinds of absence apart. The root gives neither a namespace nor an
    // edition, yet ns keeps its old text while edition is overwritten with an empty one.
    std::string name, ns = "kept", version, editor, edition = "x";
    ASSERT_TRUE(ar.getRootTag(&name, &ns, &version, &editor, &edition));
    EXPECT_EQ(name, "KelvoraProject");
    EXPECT_EQ(ns, "kept");
    EXPECT_EQ(version, "2.00.01");
    EXPECT_EQ(editor, "7.2.3");
    EXPECT_EQ(edition, "");
    EXPECT_EQ(ar.filePath(), path);
}

TEST(XmlIArchive, ScalarConversions)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r n=\" -12abc\"><i> 42</i><j>4x</j><k>x</k><l>5000000000</l>"
                             "<f>0.33333334</f><g>1e400</g><s>a&amp;b</s><e></e>"
                             "<blank>   </blank></r>"));
    // A number is read from the start of the text, past leading blanks, up to the first character
    // that does not fit: " 42" gives 42, "4x" gives 4 and " -12abc" gives -12. "x" has no digits
    // and gives 0, and the load still answers true, so true means that the node was found and not
    // that it held a number.
    struct IntCase {
        const char* name;
        bool asAttr;
        int expected;
    } ints[] = {{"i", false, 42}, {"j", false, 4}, {"k", false, 0}, {"n", true, -12}};
    for (const IntCase& c : ints) {
        // No case expects 99, so the 0 read from "x" is known to have been written.
        int v = 99;
        EXPECT_TRUE(ar.load(KvNvp(c.name, &v, c.asAttr))) << c.name;
        EXPECT_EQ(v, c.expected) << c.name;
    }
    long l = 0;
    EXPECT_TRUE(ar.load(KvNvp("l", &l)));
    // 5000000000 is beyond 32 bits, so this needs a 64-bit long and a conversion that does not
    // pass through int.
    EXPECT_EQ(l, 5000000000L);
    float f = 0, g = 0;
    EXPECT_TRUE(ar.load(KvNvp("f", &f)));
    // Eight digits are enough to reach the float nearest to one third, which makes exact equality
    // right here.
    EXPECT_EQ(f, 1.0f / 3.0f);
    EXPECT_TRUE(ar.load(KvNvp("g", &g)));  // clamped, see NumbersBeyondTheirRange...
    // An element that is there but has no text is a successful read of an empty string, so "unset"
    // must disappear from both e and blank. Text made only of white space counts as no text.
    std::string s, e = "unset", blank = "unset";
    EXPECT_TRUE(ar.load(KvNvp("s", &s)));
    EXPECT_EQ(s, "a&b");
    EXPECT_TRUE(ar.load(KvNvp("e", &e)));
    EXPECT_EQ(e, "");
    EXPECT_TRUE(ar.load(KvNvp("blank", &blank)));
    EXPECT_EQ(blank, "");
    std::string target = "t";
    // The target may also be a pointer to the value. The load writes through it into target, so it
    // has to point at a live string beforehand.
    std::string* pointer = &target;
    EXPECT_TRUE(ar.load(KvNvp("s", &pointer)));
    EXPECT_EQ(target, "a&b");
}

TEST(XmlIArchive, NumbersBeyondTheirRangeAreClampedNotWrapped)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><i>99999999999</i><i>-99999999999</i><i>2147483647</i>"
                             "<i>99999999999999999999999</i><f>1e400</f><f>-1e400</f>"
                             "<f>nan</f><b>4294967296</b></r>"));
    // The first two values are cut to the nearest limit, the third is the limit itself and passes
    // unchanged. The fourth is too long even for 64 bits, so clamping a value first read as a long
    // would not be enough.
    const int ints[] = {INT_MAX, INT_MIN, INT_MAX, INT_MAX};
    for (int i = 0; i < 4; ++i) {
        int v = 0;
        // With an empty name the number picks the child by its position among the elements,
        // whatever they are called. Positions start at 0 and run on across names, so here the <i>
        // take 0 to 3, the <f> 4 to 6 and <b> is 7.
        EXPECT_TRUE(ar.load(KvNvp("", i, &v, false))) << i;
        EXPECT_EQ(v, ints[i]) << i; // 99999999999 used to read as 1215752191
    }
    // Values too large for a float stop at the largest finite one instead of becoming infinite,
    // and nan reads as 0. Since v starts at 1, that 0 must have been stored by the load.
    const float floats[] = {FLT_MAX, -FLT_MAX, 0.0f};
    for (int i = 0; i < 3; ++i) {
        float v = 1;
        EXPECT_TRUE(ar.load(KvNvp("", 4 + i, &v, false))) << i;
        EXPECT_EQ(v, floats[i]) << i;
    }
    // 4294967296 is 2 to the power of 32, whose lower 32 bits are all zero. Cut down to an int it
    // would be 0 and read as false.
    bool b = false;
    EXPECT_TRUE(ar.load(KvNvp("", 7, &b, false)));
    EXPECT_TRUE(b); // not a wrapped 0
}

TEST(XmlIArchive, BoolTexts)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><v>true</v><v>1</v><v>false</v><v>0</v><v>TRUE</v><v>2</v>"
                             "<v></v></r>"));
    // Only the lower-case word counts as true, so "TRUE" is taken as a number, has no digits and
    // gives false. Any number other than 0 is true, as "2" shows, and an empty element is false.
    const bool expected[] = {true, true, false, false, false, true, false};
    for (int i = 0; i < 7; ++i) {
        // Starting from the opposite value makes a load that answers true without storing anything
        // fail the check below.
        bool v = !expected[i];
        EXPECT_TRUE(ar.load(KvNvp("", i, &v, false))) << i;
        EXPECT_EQ(v, expected[i]) << i;
    }
}

TEST(XmlIArchive, MissingValuesKeepTargetsAndWarnOnce)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><a>1</a><a>2</a></r>", "miss"));
    xmltest::LogCapture log;
    int v = 5;
    EXPECT_TRUE(ar.load(KvNvp("a", &v)));
    EXPECT_EQ(v, 1);  // the first of two
    v = 5;
    EXPECT_FALSE(ar.load(KvNvp("absent", &v)));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(ar.load(KvNvp("attr", &v, true)));
    EXPECT_FALSE(ar.load(KvNvp("", 9, &v, false)));
    // One line for each of the three failed reads, in the order of the calls; the successful read
    // of a added none.
    const auto lines = log.taken();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        EXPECT_EQ(line.first, WRN);
    const std::string file = ar.filePath();
    // The line gives the place of the element the read was made on, since the missing child has
    // none: /r at offset 1, which is the r after the < at offset 0. A read by position prints an
    // index where the others print a name.
    EXPECT_EQ(lines[0].second, "Failed to read xml node. file:" + file +
                                   " tagpath:/r offset:1 name:absent asAttr:0");
    EXPECT_EQ(lines[1].second, "Failed to read xml node. file:" + file +
                                   " tagpath:/r offset:1 name:attr asAttr:1");
    EXPECT_EQ(lines[2].second, "Failed to read xml node. file:" + file +
                                   " tagpath:/r, offset:1 index:9 asAttr:0");
    {
        // The scope switches logReadFailures off and on leaving puts back the value it found, not
        // simply true. The nested scope found false, so the flag stays off after it, and only the
        // end of the outer one turns the warnings on again.
        KvXmlOptionalScope quiet(ar);
        EXPECT_FALSE(ar.logReadFailures);
        EXPECT_FALSE(ar.load(KvNvp("absent", &v)));
        {
            KvXmlOptionalScope nested(ar);
        }
        EXPECT_FALSE(ar.logReadFailures);
    }
    EXPECT_TRUE(ar.logReadFailures);
    EXPECT_EQ(log.taken().size(), 3u);
}

TEST(XmlIArchive, PushAndPopNodes)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><x>top</x><c><x>inner</x></c>tail</r>"));
    std::string s;
    // A null answer means that no such child exists and the archive has not moved, so there is
    // nothing to pop.
    EXPECT_TRUE(ar.pushNode("nope").isNull());
    ASSERT_TRUE(ar.load(KvNvp("x", &s)));
    EXPECT_EQ(s, "top");  // still on the root

    // The handle answered is the element the archive stood on before, not the child now entered.
    // It has to be kept for popNode, and until then names are looked up inside <c>, which is why x
    // now reads "inner".
    KvXmlNodeHandle previous = ar.pushNode("c");
    ASSERT_FALSE(previous.isNull());
    ASSERT_TRUE(ar.load(KvNvp("x", &s)));
    EXPECT_EQ(s, "inner");
    ar.popNode(previous);

    // Positions count child elements only: the text after them is no child.
    EXPECT_EQ(ar.childCount(), 2);
    EXPECT_TRUE(ar.existsNode("c"));
    EXPECT_FALSE(ar.existsNode("tail"));
    EXPECT_EQ(ar.childName(1), "c");
    EXPECT_STREQ(ar.childValue(0), "top");
    EXPECT_STREQ(ar.childAttribute(0, "none"), "");

    previous = ar.pushNode(1);
    ASSERT_FALSE(previous.isNull());
    ASSERT_TRUE(ar.load(KvNvp("x", &s)));
    EXPECT_EQ(s, "inner");
    ar.popNode(previous);
    previous = ar.pushNode(0);  // backwards after a later position
    ASSERT_FALSE(previous.isNull());
    // In a load, position -1 stands for the current element's own text. The archive is inside the
    // first <x>, so this reads "top"; pushNode does not share the meaning and refuses -1.
    ASSERT_TRUE(ar.load(KvNvp("", -1, &s, false)));
    EXPECT_EQ(s, "top");
    ar.popNode(previous);
    EXPECT_TRUE(ar.pushNode(2).isNull());
    EXPECT_TRUE(ar.pushNode(-1).isNull());
    // An empty name succeeds without going down: the archive still counts the root's two children
    // afterwards, whereas <c> has one. No pop is needed here.
    EXPECT_FALSE(ar.pushNode("").isNull());
    EXPECT_EQ(ar.childCount(), 2);
}

TEST(XmlIArchive, ListsReadElementsOnlyWhateverLiesBetweenThem)
{
    KvXmlIArchive ar;
    // Text, comments, CDATA and a processing instruction stand before, between and after the
    // items, so a reader that takes every node for an item, or stops at the first one that is not
    // an element, goes wrong in one of the three lists.
    ASSERT_TRUE(openText(ar, "<r>lead<!-- note --><tags>\n  <value>a</value> stray text "
                             "<!-- c --><value>b</value><![CDATA[cdata]]><?pi x?>\n</tags>"
                             "<bones>x<item key=\"arm\">3</item>y<item key=\"leg\">4</item>z"
                             "</bones><cells>t<c b=\"1\"><a>1</a></c>t<c b=\"2\"><a>2</a></c>t"
                             "</cells></r>"));
    xmltest::LogCapture log;
    std::vector<std::string> tags;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("tags", &tags)));
    EXPECT_EQ(tags, (std::vector<std::string>{"a", "b"}));
    std::map<std::string, int> bones;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("bones", &bones)));
    EXPECT_EQ(bones, (std::map<std::string, int>{{"arm", 3}, {"leg", 4}}));
    // A stray "t" taken as an item would have no child a, so Pair::load would fail, end the list
    // with false and log a warning.
    std::vector<Pair> cells;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("cells", &cells)));
    EXPECT_EQ(cells, (std::vector<Pair>{{1, "1"}, {2, "2"}}));
    EXPECT_EQ(log.taken().size(), 0u);  // nothing between the items was read as one
    EXPECT_EQ(ar.childCount(), 3);
    EXPECT_EQ(ar.childName(0), "tags");
}

namespace {
// Items that each hold a list of their own, so that reading one item opens a second list
// while the first is still being read.
struct Holder {
    std::vector<std::string> values;
    bool load(KvXmlIArchive& ar, unsigned) { return KvXmlIArchive::loadNvp(ar, KvNvp("v", &values)); }
};
} // namespace

TEST(XmlIArchive, HugeListsReadInOnePass)
{
    // Read from the first child for every item, 100,000 entries took minutes; the test only
    // asks that they all arrive, in order, with the right values.
    constexpr int kItems = 100000;
    std::string text = "<r><empty>";
    for (int i = 0; i < kItems; ++i)
        text += "<value/>";
    text += "</empty><numbers>";
    for (int i = 0; i < kItems; ++i)
        text += "<value>" + std::to_string(i) + "</value>";
    text += "</numbers><map>";
    for (int i = 0; i < kItems; ++i)
        text += "<item key=\"k" + std::to_string(i) + "\">" + std::to_string(i) + "</item>";
    text += "</map><nested>";
    // A tenth as many outer items, each with an inner list of two. The position kept in the outer
    // list must survive reading the inner one, or the next <h> would be missed or looked for from
    // the start again.
    for (int i = 0; i < kItems / 10; ++i)
        text += "<h><v><s>" + std::to_string(i) + "</s><s>x</s></v></h>";
    text += "</nested></r>";
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, text));

    std::vector<std::string> empty;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("empty", &empty)));
    // <value/> has no text but is still an item, so the result is 100,000 empty strings and not an
    // empty vector.
    EXPECT_EQ(empty, std::vector<std::string>(kItems));
    std::vector<int> numbers;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("numbers", &numbers)));
    ASSERT_EQ(numbers.size(), size_t(kItems));
    // The order is gathered into one flag, so a wrong list gives one failure and not up to
    // 100,000.
    bool inOrder = true;
    for (int i = 0; i < kItems; ++i)
        inOrder = inOrder && numbers[size_t(i)] == i;
    EXPECT_TRUE(inOrder);
    std::map<std::string, int> map;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("map", &map)));
    ASSERT_EQ(map.size(), size_t(kItems));
    EXPECT_EQ(map.at("k99999"), 99999);
    std::vector<Holder> nested;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("nested", &nested)));
    ASSERT_EQ(nested.size(), size_t(kItems / 10));
    EXPECT_EQ(nested.back().values, (std::vector<std::string>{std::to_string(kItems / 10 - 1), "x"}));

    // Reading by position, as the list readers of the model do.
    KvXmlNodeHandle previous = ar.pushNode("numbers");
    ASSERT_TRUE(previous);
    ASSERT_EQ(ar.childCount(), kItems);
    long sum = 0;
    for (int i = 0; i < kItems; ++i)
        sum += std::atol(ar.childValue(i));
    // The numbers 0 to 99,999 add up to 4,999,950,000. Widening kItems before the multiplication
    // matters, as the product 9,999,900,000 does not fit in an int.
    EXPECT_EQ(sum, long(kItems) * (kItems - 1) / 2);
    ar.popNode(previous);
}

TEST(XmlIArchive, ObjectsBasesAndAbsentMembers)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><p b=\"x\"><a>4</a></p><d><id>3</id><label>L</label></d></r>"));
    xmltest::LogCapture log;
    Pair p;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("p", &p)));
    EXPECT_EQ(p, (Pair{4, "x"}));
    // A missing object answers false and leaves its target at the defaults. Unlike a missing
    // scalar it is silent, even with logReadFailures on.
    Pair absent;
    EXPECT_FALSE(KvXmlIArchive::loadNvp(ar, KvNvp("q", &absent)));
    EXPECT_EQ(absent, Pair{});
    EXPECT_EQ(log.taken().size(), 0u);  // an absent object is no warning
    Derived d;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("d", &d)));
    EXPECT_EQ(d.id, 3);
    EXPECT_EQ(d.label, "L");
    // Position 0 is <p>, so the same object arrives as by name: objects can be addressed either
    // way.
    Pair byIndex;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("", 0, &byIndex, false)));
    EXPECT_EQ(byIndex, (Pair{4, "x"}));
}

TEST(XmlIArchive, SequencesAddToTheContainer)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><tags><value>a</value><value>b</value></tags>"
                             "<mixed><value>a</value>loose<other>b</other></mixed>"
                             "<dups><v>x</v><v>x</v><v>y</v></dups>"
                             "<cells><cell b=\"1\"><a>1</a></cell><cell b=\"2\"><a>2</a></cell>"
                             "</cells><broken><cell b=\"1\"><a>1</a></cell><cell/></broken>"
                             "<empty/></r>"));
    // Items are added behind what the vector already holds. A caller that wants only the file's
    // items has to pass an empty container.
    std::vector<std::string> tags = {"old"};
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("tags", &tags)));
    EXPECT_EQ(tags, (std::vector<std::string>{"old", "a", "b"}));
    std::vector<std::string> mixed;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("mixed", &mixed)));
    EXPECT_EQ(mixed, (std::vector<std::string>{"a", "b"}));  // child names are not looked at
    // Three items are read and the set drops the repeated x by its own rule; the load still
    // answers true.
    std::set<std::string> dups;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("dups", &dups)));
    EXPECT_EQ(dups, (std::set<std::string>{"x", "y"}));
    std::vector<Pair> cells;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("cells", &cells)));
    EXPECT_EQ(cells, (std::vector<Pair>{{1, "1"}, {2, "2"}}));
    // The second <cell/> has no child a, so Pair::load answers false and that ends the sequence.
    // The scope only silences the warning for the missing a; it does not change the result.
    std::vector<Pair> broken;
    {
        KvXmlOptionalScope quiet(ar);
        EXPECT_FALSE(KvXmlIArchive::loadNvp(ar, KvNvp("broken", &broken)));
    }
    EXPECT_EQ(broken.size(), 1u);  // the items before the failing one stay
    // Both vectors stay as they were, and only the result tells the cases apart: an empty list
    // that is there is a success, a missing one is not.
    std::vector<std::string> empty = {"kept"}, absent = {"kept"};
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("empty", &empty)));
    EXPECT_FALSE(KvXmlIArchive::loadNvp(ar, KvNvp("absent", &absent)));
    EXPECT_EQ(empty, std::vector<std::string>{"kept"});
    EXPECT_EQ(absent, std::vector<std::string>{"kept"});
    // The archive is back on the root after every sequence.
    EXPECT_EQ(ar.childCount(), 6);
}

TEST(XmlIArchive, MapsReplaceAndSkipBadItems)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><boneList><item key=\"arm\">3</item><item>9</item>"
                             "<item key=\"leg\">4</item><item key=\"arm\">5</item></boneList>"
                             "<objs><item key=\"k\" b=\"x\"><a>1</a></item></objs></r>"));
    // Entries are put in by key and the others stay: "old" survives, and the second arm replaces 3
    // with 5. The item without a key is left out and turns the result to false, but unlike in a
    // sequence the items after it are still read, so leg and the later arm arrive.
    std::map<std::string, int> bones = {{"old", 1}};
    {
        KvXmlOptionalScope quiet(ar);
        EXPECT_FALSE(KvXmlIArchive::loadNvp(ar, KvNvp("boneList", &bones)));
    }
    EXPECT_EQ(bones, (std::map<std::string, int>{{"old", 1}, {"arm", 5}, {"leg", 4}}));
    std::map<std::string, Pair> objs;
    // The item element holds both the key and the object: b is an attribute beside key, and a is
    // its child.
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("objs", &objs)));
    EXPECT_EQ(objs, (std::map<std::string, Pair>{{"k", Pair{1, "x"}}}));
    std::map<std::string, int> absent = {{"z", 0}};
    // A missing map answers true, where a missing sequence answers false. The entries already in
    // it stay.
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("missing", &absent)));
    EXPECT_EQ(absent.size(), 1u);
}

TEST(XmlIArchive, EnumerationsFromNames)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r type=\"KEEP\"><blend>screen2</blend><bad>Screen2</bad></r>"));
    auto blend = KvBlendType::mix;
    EXPECT_TRUE(KvXmlIArchive::loadEnumNvp(ar, "blend", &blend));
    EXPECT_EQ(blend, KvBlendType::screen2);
    // Case matters: "Screen2" is not the name "screen2". An unknown name still answers true and
    // overwrites the earlier value with invalid, so a caller has to test for invalid as well as
    // for the result.
    EXPECT_TRUE(KvXmlIArchive::loadEnumNvp(ar, "bad", &blend));
    EXPECT_EQ(blend, KvBlendType::invalid);
    auto seq = KvSequenceType::last;
    EXPECT_TRUE(KvXmlIArchive::loadEnumNvp(ar, KvNvp("type", &seq, true)));
    EXPECT_EQ(seq, KvSequenceType::keep);
    // When the element is missing nothing is stored: the result is false and zh stays, not
    // invalid.
    auto kept = KvLanguage::zh;
    {
        KvXmlOptionalScope quiet(ar);
        EXPECT_FALSE(KvXmlIArchive::loadEnumNvp(ar, "language", &kept));
    }
    EXPECT_EQ(kept, KvLanguage::zh);
}

TEST(XmlIArchive, UnreadableAndBrokenFiles)
{
    xmltest::LogCapture log;
    const std::string dir = kvtest::makeTempDir("bad");
    KvXmlIArchive ar;
    EXPECT_FALSE(ar.loadFromFile(dir + "/none.xml"));
    ASSERT_EQ(log.taken().size(), 1u);
    EXPECT_EQ(log.taken()[0].first, ERR);
    EXPECT_EQ(log.taken()[0].second, "Unreadable file:" + dir + "/none.xml");

    // The file can be read, so errno is 0, but it holds no element. The offset 9 in the line below
    // is the length of "just text".
    xmltest::spit(dir + "/text.xml", "just text");
    EXPECT_FALSE(ar.loadFromFile(dir + "/text.xml"));
    ASSERT_EQ(log.taken().size(), 2u);
    EXPECT_EQ(log.taken()[1].first, ERR);
    EXPECT_EQ(log.taken()[1].second, "Failed to load xml file:" + dir +
                                         "/text.xml status:16 offset:9 description:No document "
                                         "element found\n errno:0, errmsg:Success");
}

TEST(XmlArchives, EverySavedFormReadsBack)
{
    const std::string path = kvtest::makeTempDir("rt") + "/rt.xml";
    // The values sit where a careless round trip loses something: a long beyond 32 bits, a float
    // that needs all nine digits, a very small negative one, blanks at both ends of a text,
    // characters XML has to escape, and an empty string in the middle of a list.
    const int i = -123456;
    const long l = -9000000000L;
    const float f = 3.14159274f;
    const bool b = true;
    const std::string s = "  spaced <&> \xE6\x97\xA5\xE6\x9C\xAC  ";
    const std::vector<std::string> seq = {"x", "", "y"};
    const std::map<std::string, float> map = {{"a", 0.5f}, {"b", -1e-7f}};
    const Pair p{9, "pp"};
    {
        KvXmlOArchive ar(path);
        ASSERT_TRUE(ar.createRootTag("R", "", "1", ""));
        ar.save(KvNvp("i", &i));
        ar.save(KvNvp("l", &l, true));
        ar.save(KvNvp("f", &f));
        ar.save(KvNvp("b", &b));
        ar.save(KvNvp("s", &s));
        ar.save(KvNvp("sa", &s, true));
        KvXmlOArchive::saveNvp(ar, KvNvp("seq", &seq));
        KvXmlOArchive::saveNvp(ar, KvNvp("map", &map));
        KvXmlOArchive::saveNvp(ar, KvNvp("p", &p));
        ASSERT_TRUE(ar.saveToFile());
    }
    KvXmlIArchive ar;
    ASSERT_TRUE(ar.loadFromFile(path));
    ASSERT_TRUE(ar.getRootTag());
    int ri = 0;
    long rl = 0;
    float rf = 0;
    bool rb = false;
    std::string rs, rsa;
    std::vector<std::string> rseq;
    std::map<std::string, float> rmap;
    Pair rp;
    EXPECT_TRUE(ar.load(KvNvp("i", &ri)));
    EXPECT_TRUE(ar.load(KvNvp("l", &rl, true)));
    EXPECT_TRUE(ar.load(KvNvp("f", &rf)));
    EXPECT_TRUE(ar.load(KvNvp("b", &rb)));
    EXPECT_TRUE(ar.load(KvNvp("s", &rs)));
    EXPECT_TRUE(ar.load(KvNvp("sa", &rsa, true)));
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("seq", &rseq)));
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("map", &rmap)));
    EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("p", &rp)));
    EXPECT_EQ(ri, i);
    EXPECT_EQ(rl, l);
    EXPECT_EQ(rf, f);
    EXPECT_EQ(rb, b);
    EXPECT_EQ(rs, s);
    EXPECT_EQ(rsa, s);
    EXPECT_EQ(rseq, seq);
    EXPECT_EQ(rmap, map);
    EXPECT_EQ(rp, p);
}

// A document's text kept in memory is the bytes its file gets, and read from memory it reads
// as that file does (line ends and all), its broken forms failing with the file's log line.
TEST(XmlArchives, ATextInMemoryIsTheFilesBytesAndReadsAsTheFile)
{
    const std::string dir = kvtest::makeTempDir("text");
    const std::string s = "  spaced <&> \r\n\t\xE6\x97\xA5  ";
    const Pair p{9, "pp"};
    // The three documents are filled by the same calls, so they can differ only in how they are
    // kept. ASSERT_TRUE needs a function that returns void, and its failure ends only the fill,
    // not the test.
    const auto fill = [&](KvXmlOArchive& ar) {
        ASSERT_TRUE(ar.createRootTag("R", "", "1", ""));
        ar.save(KvNvp("s", &s));
        ar.save(KvNvp("sa", &s, true));
        KvXmlOArchive::saveNvp(ar, KvNvp("p", &p));
    };
    const std::string path = dir + "/a.xml";
    KvXmlOArchive file(path);
    fill(file);
    ASSERT_TRUE(file.saveToFile());
    KvXmlOArchive memory(dir + "/b.xml");
    fill(memory);
    std::string text;
    ASSERT_TRUE(memory.saveToText(text));
    EXPECT_EQ(text, kvtest::readFile(path));
    EXPECT_FALSE(std::filesystem::exists(dir + "/b.xml"));

    KvXmlIArchive fromFile;
    KvXmlIArchive fromText;
    ASSERT_TRUE(fromFile.loadFromFile(path));
    // The path given along with the text becomes filePath and appears in the log lines. It is the
    // file's own path here so that the lines of both archives can be compared whole.
    ASSERT_TRUE(fromText.loadFromText(text, path));
    EXPECT_EQ(fromText.filePath(), path);
    std::string versions[2];
    std::string read[2][2];
    Pair pairs[2];
    KvXmlIArchive* archives[2] = {&fromFile, &fromText};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(archives[i]->getRootTag(nullptr, nullptr, &versions[i]));
        EXPECT_TRUE(archives[i]->load(KvNvp("s", &read[i][0])));
        EXPECT_TRUE(archives[i]->load(KvNvp("sa", &read[i][1], true)));
        EXPECT_TRUE(KvXmlIArchive::loadNvp(*archives[i], KvNvp("p", &pairs[i])));
    }
    EXPECT_EQ(versions[1], versions[0]);
    // The two reads are compared with each other and not with s, which has a carriage return in
    // it: that is one of the things a parse can change in an element's text.
    EXPECT_EQ(read[1][0], read[0][0]);
    EXPECT_EQ(read[1][1], read[0][1]);
    EXPECT_EQ(pairs[1], pairs[0]);

    xmltest::LogCapture log;
    KvXmlOArchive going(dir + "/c.xml");
    fill(going);
    going.writeAsItGoes();
    EXPECT_FALSE(going.saveToText(text)) << "a document written as it goes has no whole text";
    // Not UTF-8 either, the last one: the library reads it.
    const std::string brokenTexts[] = {"just text", "<r><a>1</a>", std::string("\xFF\xFE<\0r\0", 6)};
    for (const std::string& bytes : brokenTexts) {
        SCOPED_TRACE(bytes);
        xmltest::spit(path, bytes);
        // The capture goes on collecting over the whole loop, so the new lines are found from the
        // count before. Each of the two loads adds exactly one, the file's first and then the
        // text's.
        const size_t before = log.taken().size();
        EXPECT_FALSE(fromFile.loadFromFile(path));
        EXPECT_FALSE(fromText.loadFromText(bytes, path));
        const auto lines = log.taken();
        ASSERT_EQ(lines.size(), before + 2);
        EXPECT_EQ(lines[before + 1], lines[before]);
    }
}

// A written document is read as it stands only where a load of its text would find the same
// nodes: its values then read as from the text, and a missing one is reported at the offset
// it has in the text. Texts a parse would drop or change, text beside an element and names
// that are not names send the reader to the text.
TEST(XmlArchives, AWrittenDocumentReadsAsItsTextOrIsLeftToTheText)
{
    const std::string dir = kvtest::makeTempDir("written");
    const std::string path = dir + "/w.xml";
    const struct {
        const char* what;
        std::string text;
        const char* name;
        bool asAttr;
        bool mixed;
        // The answer expected from loadFromWritten. A false is a normal outcome that sends the
        // caller to the text, and the case ends there.
        bool asItStands;
    } cases[] = {
        {"spaces, escapes, a line feed, a control byte and UTF-8",
         "  spaced <&> \n\t\x01\xE6\x97\xA5  ", "s", false, false, true},
        {"an empty text", "", "s", false, false, true},
        {"an attribute's white space and carriage return", " \r\n\t", "s", true, false, true},
        {"white space alone", " \t\n", "s", false, false, false},
        {"a carriage return", "a\r\nb", "s", false, false, false},
        {"text beside an element", "t", "s", false, true, false},
        {"a name with a space", "x", "a b", false, false, false},
        {"a name starting with a digit", "x", "1a", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pair p{7, "pp"};
        KvXmlOArchive written(path);
        ASSERT_TRUE(written.createRootTag("R", "", "1", ""));
        // The values are put one level below the root, so the reads further down can miss
        // something both in a nested element and, after stepping out, in the root.
        const KvXmlNodeHandle root = KvXmlOArchive::pushNode_(written, "inner");
        written.save(KvNvp<std::string>(c.name, &c.text, c.asAttr));
        KvXmlOArchive::saveNvp(written, KvNvp("p", &p));
        if (c.mixed) {
            const KvXmlNodeHandle inner = KvXmlOArchive::pushNode_(written, "m");
            // Saved under an empty name, the text belongs to <m> itself and not to a child of it.
            // With the child saved next, <m> holds text and an element side by side.
            written.save(KvNvp<std::string>("", &c.text));
            written.save(KvNvp<std::string>("child", &c.text));
            KvXmlOArchive::popNode_(written, inner);
        }
        KvXmlOArchive::popNode_(written, root);
        std::string text;
        ASSERT_TRUE(written.saveToText(text));

        KvXmlIArchive fromWritten;
        ASSERT_EQ(fromWritten.loadFromWritten(written.document(), path), c.asItStands);
        if (!c.asItStands)
            continue;
        KvXmlIArchive fromText;
        ASSERT_TRUE(fromText.loadFromText(text, path));
        KvXmlIArchive* archives[2] = {&fromText, &fromWritten};
        std::string read[2];
        Pair pairs[2];
        int missing[2] = {0, 0};
        std::vector<std::pair<unsigned, std::string>> warnings[2];
        for (int i = 0; i < 2; ++i) {
            // A new capture for each archive keeps their warnings apart. The lines are copied out
            // before it ends with the loop's turn.
            xmltest::LogCapture log;
            KvXmlIArchive& ar = *archives[i];
            ASSERT_TRUE(ar.getRootTag());
            const KvXmlNodeHandle at = ar.pushNode("inner");
            ASSERT_TRUE(at);
            EXPECT_TRUE(ar.load(KvNvp<std::string>(c.name, &read[i], c.asAttr)));
            EXPECT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("p", &pairs[i])));
            // This miss is reported for <inner> and the one after popNode for the root, so two
            // different offsets are compared.
            EXPECT_FALSE(ar.load(KvNvp("absent", &missing[i])));
            ar.popNode(at);
            EXPECT_FALSE(ar.load(KvNvp("absentToo", &missing[i])));
            warnings[i] = log.taken();
        }
        EXPECT_EQ(read[1], c.text);
        EXPECT_EQ(read[1], read[0]);
        EXPECT_EQ(pairs[1], pairs[0]);
        ASSERT_EQ(warnings[0].size(), 2u);
        // -1 is the offset of a node that was made in memory. Ruling it out for the parsed text
        // first shows that the comparison below is between real offsets, not two lines that both
        // lack one.
        EXPECT_EQ(warnings[0][0].second.find("offset:-1"), std::string::npos);
        EXPECT_EQ(warnings[1], warnings[0]) << "the same lines, the text's offsets";
    }
// Read back as it stands, the document is still the one written.
    KvXmlOArchive again(path);
    ASSERT_TRUE(again.createRootTag("R", "", "1", ""));
    const Pair p{3, "q"};
    KvXmlOArchive::saveNvp(again, KvNvp("p", &p));
    std::string before;
    ASSERT_TRUE(again.saveToText(before));
    KvXmlIArchive reader;
    ASSERT_TRUE(reader.loadFromWritten(again.document(), path));
    ASSERT_TRUE(reader.getRootTag());
    Pair read;
    EXPECT_TRUE(KvXmlIArchive::loadNvp(reader, KvNvp("p", &read)));
    EXPECT_EQ(read, p);
    // On a document the archive has loaded itself this empties the element. Here the document
    // belongs to the writer, so its text has to come out unchanged afterwards.
    reader.releaseCurrent();
    std::string after;
    ASSERT_TRUE(again.saveToText(after));
    EXPECT_EQ(after, before);
}

TEST(XmlIArchive, AReleasedItemIsEmptyAndTheListReadsOnAsBefore)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><list><h><v><s>a</s><s>b</s></v></h><h><v><s>c</s></v></h>"
                             "<h><v><s>d</s><s>e</s></v></h></list><after>9</after></r>"));
    const KvXmlIArchive::Mark root = ar.enter("list");
    ASSERT_TRUE(root);
    std::vector<std::vector<std::string>> read;
    for (int i = 0; ar.hasChild(i); ++i) {
        Holder item;
        ASSERT_TRUE(KvXmlIArchive::loadNvp(ar, KvNvp("", i, &item, false)));
        read.push_back(item.values);
        // Releasing drops what is inside the item but leaves the item in the list. If the item
        // itself went, the others would move up: after position 0 the third would stand at 1, and
        // the second would never be read.
        ar.releaseChild(i);
    }
    EXPECT_EQ(read, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}, {"d", "e"}}));
    // The items are still there, empty; the list keeps its length and order.
    EXPECT_EQ(ar.childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ar.childName(i), "h");
        const KvXmlIArchive::Mark item = ar.enter(i);
        ASSERT_TRUE(item);
        EXPECT_FALSE(ar.existsNode("v")) << i;
        ar.leave(item);
    }
    ar.leave(root);
    int after = 0;
    EXPECT_TRUE(ar.load(KvNvp("after", &after)));
    EXPECT_EQ(after, 9);
}

// The current element released after its lists were read: it is empty, and the lists read
// after it (their positions kept by the archive) read as before.
TEST(XmlIArchive, AReleasedCurrentElementIsEmptyAndTheListsAfterItReadAsBefore)
{
    KvXmlIArchive ar;
    ASSERT_TRUE(openText(ar, "<r><model><p>1</p><p>2</p><p>3</p></model>"
                             "<list><i>4</i><i>5</i></list></r>"));
    // A mark of the place the archive is on, taken without entering anything, so leave can return
    // to it later from wherever the archive is.
    const KvXmlIArchive::Mark root = ar.here();
    const KvXmlIArchive::Mark model = ar.enter("model");
    ASSERT_TRUE(model);
    // The count and the last child are read first so that the archive has already walked this list
    // when it is released. What it remembers of it must go too, or the count would still be 3
    // below.
    EXPECT_EQ(ar.childCount(), 3);
    EXPECT_EQ(std::string(ar.childValue(2)), "3");
    ar.releaseCurrent();
    EXPECT_EQ(ar.childCount(), 0);
    EXPECT_FALSE(ar.hasChild(0));
    ar.leave(model);
    const KvXmlIArchive::Mark list = ar.enter("list");
    ASSERT_TRUE(list);
    ASSERT_EQ(ar.childCount(), 2);
    EXPECT_EQ(std::string(ar.childValue(0)), "4");
    EXPECT_EQ(std::string(ar.childValue(1)), "5");
    ar.leave(list);
    // The archive is already back on the root after leaving the list; going to a mark of the same
    // place changes nothing.
    ar.leave(root);
    EXPECT_EQ(ar.childCount(), 2);
    // Position 0 is still <model>: it was emptied but not removed, so <list> keeps position 1.
    const KvXmlIArchive::Mark again = ar.enter(0);
    EXPECT_EQ(ar.childCount(), 0);
    ar.leave(again);
}
