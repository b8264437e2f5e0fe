/*
 * Pins down the text KvXmlOArchive produces by comparing it, mostly byte for byte, with documents
 * spelled out in the tests. Format cases fill a root named R inside a lambda given to writeRoot;
 * cases about files build an archive, call createRootTag, save values, call saveToFile and read
 * the result back. Failure cases check errorCode, reason and the log line, or that the old target
 * survives. The last group turns on writeAsItGoes, where finished elements leave the tree early,
 * and holds it to the same output. The editor version switch is static, so a test that turns it
 * off turns it on again for those that follow.
 */
#include "foundation/platform/appfolders.h"
#include "foundation/values/enumnames.h"
#include "foundation/xml/pugixmlinterface.h"
#include "foundation/xml/xmloarchive.h"

#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <vector>

using xmltest::decl;
using xmltest::slurp;
using xmltest::writeRoot;

namespace {
// Mixes both forms in one object: a becomes a child element, and b, through the true third
// argument, an attribute. Pair{5, "x"} in a map thus gives an item with b="x" in its start tag and
// a child a holding 5.
struct Pair {
    int a = 0;
    std::string b;
    bool save(KvXmlOArchive& ar, unsigned) const
    {
        // The attribute may come after the element because the start tag is still in memory at
        // that point. The && stops at the first failure, so b is not tried when a fails.
        return ar.save(KvNvp("a", &a)) && ar.save(KvNvp("b", &b, true));
    }
};

struct Base {
    // The default value matters twice: it is the 7 expected in the output, and it allows a const
    // Derived to be declared without an initializer.
    int id = 7;
    bool save(KvXmlOArchive& ar, unsigned) const { return ar.save(KvNvp("id", &id)); }
};

struct Derived : Base {
    std::string label = "d";
    bool save(KvXmlOArchive& ar, unsigned) const
    {
        // Writes the base's fields straight into the current element, with no wrapper, so id and
        // label come out as siblings. Calling it first puts id before label.
        KvXmlOArchive::saveBase<Base>(ar, this);
        return ar.save(KvNvp("label", &label));
    }
};

// Saves nothing yet reports success, so its element comes out self-closed.
struct Empty {
    bool save(KvXmlOArchive&, unsigned) const { return true; }
};

// Expected document for a root with no attribute but version. The inner text must bring its own
// tabs and end in a newline. It doesn't suit an empty root, which the archive writes self-closed
// instead of as an opening and closing pair.
std::string body(const std::string& inner)
{
    return decl + "<R version=\"1\">\n" + inner + "</R>\n";
}
} // namespace

TEST(XmlOArchive, RootTagCarriesVersionAndEditorVersion)
{
    const std::string dir = kvtest::makeTempDir("root");
    {
        KvXmlOArchive ar(dir + "/a.kvce");
        // Neither "urn:ns" nor "pro" shows up in the expected text; the root carries just version
        // and editorVersion.
        ASSERT_TRUE(ar.createRootTag("KelvoraCellMap", "urn:ns", "2.02.00", "pro"));
        ASSERT_TRUE(ar.saveToFile());
        EXPECT_EQ(ar.errorCode, 0);
    }
    EXPECT_EQ(slurp(dir + "/a.kvce"), decl + "<KelvoraCellMap version=\"2.02.00\" editorVersion=\"" +
                                          KvGetFileVersionString(false) + "\" />\n");

    // The setter returns the previous setting: true here, as the switch starts on, and false at
    // the call that restores it.
    EXPECT_TRUE(KvXmlOArchive::setCreateEditorVersionTagEnabled(false));
    {
        KvXmlOArchive ar(dir + "/b.kvce");
        ASSERT_TRUE(ar.createRootTag("KelvoraCellMap", "", "2.02.00", ""));
        ASSERT_TRUE(ar.saveToFile());
    }
    EXPECT_FALSE(KvXmlOArchive::setCreateEditorVersionTagEnabled(true));
    EXPECT_EQ(slurp(dir + "/b.kvce"), decl + "<KelvoraCellMap version=\"2.02.00\" />\n");
}

TEST(XmlOArchive, ScalarTextForms)
{
    const std::string text = writeRoot([](KvXmlOArchive& ar) {
        const int i = -5;
        // Too large for 32 bits: cut down to an int it would print as 705032704.
        const long big = 5000000000L;
        const bool t = true, f = false;
        const std::string markup = "a<b>&\"c\"";
        const std::string empty;
        std::string pointed = "via pointer";
        // Saving through a pointer writes the string it points to, not an address.
        std::string* pointer = &pointed;
        EXPECT_TRUE(ar.save(KvNvp("x", &i)));
        EXPECT_TRUE(ar.save(KvNvp("big", &big)));
        EXPECT_TRUE(ar.save(KvNvp("t", &t)));
        EXPECT_TRUE(ar.save(KvNvp("f", &f)));
        EXPECT_TRUE(ar.save(KvNvp("flag", &t, true)));
        EXPECT_TRUE(ar.save(KvNvp("markup", &markup)));
        EXPECT_TRUE(ar.save(KvNvp("quoted", &markup, true)));
        EXPECT_TRUE(ar.save(KvNvp("empty", &empty)));
        EXPECT_TRUE(ar.save(KvNvp("p", &pointer)));
    });
    // Escaping depends on the place. Element text escapes the greater-than sign and leaves quotes
    // alone, while an attribute does the reverse. The attributes flag and quoted sit in the root's
    // start tag although elements were saved before them. An empty string keeps an opening and
    // closing tag, unlike an empty container, which is self-closed.
    EXPECT_EQ(text, decl +
                        "<R version=\"1\" flag=\"1\" quoted=\"a&lt;b>&amp;&quot;c&quot;\">\n"
                        "\t<x>-5</x>\n"
                        "\t<big>5000000000</big>\n"
                        "\t<t>1</t>\n"
                        "\t<f>0</f>\n"
                        "\t<markup>a&lt;b&gt;&amp;\"c\"</markup>\n"
                        "\t<empty></empty>\n"
                        "\t<p>via pointer</p>\n"
                        "</R>\n");
}

// Eight significant digits show the rounding of the float itself: 123456789 is stored as 123456792
// and prints as 1.2345679e+08, and 0.00001 prints as 9.9999997e-06. Exponent form starts at 1e8
// and below 1e-4, so 100 stays plain.
TEST(XmlOArchive, FloatsAsPercentPoint8g)
{
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"},
                 {1.0f / 3.0f, "0.33333334"},
                 {100.0f, "100"},
                 {-2.0f, "-2"},
                 {123456789.0f, "1.2345679e+08"},
                 {0.00001f, "9.9999997e-06"},
                 {0.0f, "0"}};
    for (const Case& c : cases) {
        const std::string text =
            writeRoot([&](KvXmlOArchive& ar) { EXPECT_TRUE(ar.save(KvNvp("v", &c.value))); });
        EXPECT_EQ(text, body(std::string("\t<v>") + c.text + "</v>\n")) << c.text;
    }
}

// Saving an attribute again under the same name overwrites it, so k ends as 2. Saving an element
// again appends a sibling, so both e elements remain.
TEST(XmlOArchive, AttributeOnceElementTwice)
{
    const std::string text = writeRoot([](KvXmlOArchive& ar) {
        const int one = 1, two = 2;
        ar.save(KvNvp("k", &one, true));
        ar.save(KvNvp("k", &two, true));
        ar.save(KvNvp("e", &one));
        ar.save(KvNvp("e", &two));
    });
    EXPECT_EQ(text, decl + "<R version=\"1\" k=\"2\">\n\t<e>1</e>\n\t<e>2</e>\n</R>\n");
}

TEST(XmlOArchive, EmptyNameWritesTheCurrentNodesText)
{
    const std::string text = writeRoot([](KvXmlOArchive& ar) {
        // Creates the element, makes it current and returns the one that was current before. That
        // handle has to go back to popNode_, or later saves would land inside "hand"; the "after"
        // element checks this.
        const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "hand");
        const std::string t = "made";
        ar.save(KvNvp("", &t));
        KvXmlOArchive::popNode_(ar, previous);
        const int after = 3;
        ar.save(KvNvp("after", &after));
    });
    EXPECT_EQ(text, body("\t<hand>made</hand>\n\t<after>3</after>\n"));
}

TEST(XmlOArchive, MapsInKeyOrder)
{
    const std::string text = writeRoot([](KvXmlOArchive& ar) {
        // Listed out of order on purpose: the map sorts its keys, so a comes before b in the file.
        const std::map<std::string, int> bones = {{"b", 2}, {"a", 1}};
        // For an object value the key attribute is written first and the object's own attributes
        // follow it on the same item.
        const std::map<std::string, Pair> objects = {{"k", Pair{5, "x"}}};
        const std::map<std::string, int> none;
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("boneList", &bones)));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("objects", &objects)));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("none", &none)));
    });
    EXPECT_EQ(text, body("\t<boneList>\n"
                         "\t\t<item key=\"a\">1</item>\n"
                         "\t\t<item key=\"b\">2</item>\n"
                         "\t</boneList>\n"
                         "\t<objects>\n"
                         "\t\t<item key=\"k\" b=\"x\">\n"
                         "\t\t\t<a>5</a>\n"
                         "\t\t</item>\n"
                         "\t</objects>\n"
                         "\t<none />\n"));
}

TEST(XmlOArchive, SequencesObjectsAndBases)
{
    const std::string text = writeRoot([](KvXmlOArchive& ar) {
        // The set sorts its strings, so alpha is written ahead of zeta.
        const std::set<std::string> tags = {"zeta", "alpha"};
        const std::vector<std::string> empty;
        const std::list<Pair> cells = {Pair{1, "p"}, Pair{2, "q"}};
        const std::vector<int> numbers = {3, 4};
        const Derived derived;
        const Empty nothing;
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("tags", &tags)));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("empty", &empty)));
        // The third argument names the item elements; without it they are called "value", as for
        // tags and numbers.
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("cells", &cells), "cell"));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("numbers", &numbers)));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("derived", &derived)));
        EXPECT_TRUE(KvXmlOArchive::saveNvp(ar, KvNvp("nothing", &nothing)));
    });
    EXPECT_EQ(text, body("\t<tags>\n"
                         "\t\t<value>alpha</value>\n"
                         "\t\t<value>zeta</value>\n"
                         "\t</tags>\n"
                         "\t<empty />\n"
                         "\t<cells>\n"
                         "\t\t<cell b=\"p\">\n\t\t\t<a>1</a>\n\t\t</cell>\n"
                         "\t\t<cell b=\"q\">\n\t\t\t<a>2</a>\n\t\t</cell>\n"
                         "\t</cells>\n"
                         "\t<numbers>\n\t\t<value>3</value>\n\t\t<value>4</value>\n\t</numbers>\n"
                         "\t<derived>\n\t\t<id>7</id>\n\t\t<label>d</label>\n\t</derived>\n"
                         "\t<nothing />\n"));
}

TEST(XmlOArchive, EnumerationsByName)
{
    const std::string text = writeRoot([](KvXmlOArchive& ar) {
        const KvBlendType blend = KvBlendType::screen2;
        const KvSequenceType seq = KvSequenceType::top;
        // A number with no registered name. The save still succeeds and writes the text "not
        // registered", so a true result doesn't prove that the value had a name.
        const auto odd = static_cast<KvLanguage>(7);
        EXPECT_TRUE(KvXmlOArchive::saveEnumNvp(ar, "blendType", &blend));
        // The KvNvp form can ask for an attribute; the calls that take a bare name and a pointer
        // write an element.
        EXPECT_TRUE(KvXmlOArchive::saveEnumNvp(ar, KvNvp("type", &seq, true)));
        EXPECT_TRUE(KvXmlOArchive::saveEnumNvp(ar, "language", &odd));
    });
    EXPECT_EQ(text, decl + "<R version=\"1\" type=\"TOP\">\n"
                           "\t<blendType>screen2</blendType>\n"
                           "\t<language>not registered</language>\n"
                           "</R>\n");
}

TEST(XmlOArchive, EmptyPathIsNotWritable)
{
    xmltest::LogCapture log;
    KvXmlOArchive ar("");
    // The tree can be built without a usable path; the path is rejected at saveToFile, with the
    // archive's own code -1 and not an errno value.
    ASSERT_TRUE(ar.createRootTag("R", "", "1", ""));
    EXPECT_FALSE(ar.saveToFile());
    EXPECT_EQ(ar.errorCode, -1);
    EXPECT_EQ(ar.reason, "Unwritable path.");
    // Has to be an ASSERT, since the next check reads the first log entry and would run past the
    // end of an empty list.
    ASSERT_EQ(log.count(ERR), 1);
    EXPECT_EQ(log.taken()[0].second,
              "Failed to save xml document. file: errorCode:-1 reason:Unwritable path.");
}

TEST(XmlOArchive, ReplacesAnExistingFileWhole)
{
    const std::string dir = kvtest::makeTempDir("replace");
    const std::string path = dir + "/p.kvpj";
    xmltest::spit(path, "old contents that are longer than the new file will be...........");
    // Mode 0640 differs from both an owner-only file and the 0644 a new file gets under the common
    // umask 022, so finding it again afterwards shows that the mode was carried over from the old
    // file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::replace);
    {
        KvXmlOArchive ar(path);
        KvXmlOArchive::setCreateEditorVersionTagEnabled(false);
        ar.createRootTag("R", "", "1", "");
        // Restored before saveToFile, yet the file has no editorVersion: the switch takes effect
        // in createRootTag, not at the save.
        KvXmlOArchive::setCreateEditorVersionTagEnabled(true);
        ASSERT_TRUE(ar.saveToFile());
        EXPECT_EQ(ar.errorCode, 0);
    }
    EXPECT_EQ(slurp(path), decl + "<R version=\"1\" />\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

// Permission cases run in a child that gave up root, as a user's editor would.
TEST(XmlOArchiveDeathTest, UnwritableFolderCreatesNothing)
{
    const std::string dir = kvtest::makeTempDir("ro") + "/locked";
    std::filesystem::create_directory(dir);
    // Mode 0505: nobody may write. Others keep read and search rights so that the child, no longer
    // root, can still list the folder for the is_empty check.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read |
                                          std::filesystem::perms::owner_exec |
                                          std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::replace);
    // The block runs in a child process, where a failed EXPECT would not reach the parent, so the
    // verdict travels as the exit code: 0 for the expected failure, 1 for a wrong outcome, 2 if
    // root could not be given up.
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(2);
            xmltest::LogCapture log;
            KvXmlOArchive ar(dir + "/x.kvce");
            ar.createRootTag("R", "", "1", "");
            const bool ok = ar.saveToFile();
            const bool lineOk =
                log.count(ERR) == 1 &&
                log.taken()[0].second == "Failed to save xml document. file:" + dir +
                                             "/x.kvce errorCode:-1 reason:Unwritable path.";
            std::_Exit(!ok && ar.errorCode == -1 && ar.reason == "Unwritable path." && lineOk &&
                               std::filesystem::is_empty(dir)
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(XmlOArchiveDeathTest, WriteProtectedFileFailsWithThePermissionError)
{
    const std::string dir = kvtest::makeTempDir("wp");
    const std::string path = dir + "/x.kvce";
    xmltest::spit(path, "old");
    // Mode 0404 lets the unprivileged child read the old text back for its check but not write it.
    // The expected result is the system's EACCES and its message, in contrast to the -1 of a
    // locked folder.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::replace);
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(2);
            xmltest::LogCapture log;
            KvXmlOArchive ar(path);
            ar.createRootTag("R", "", "1", "");
            const bool ok = ar.saveToFile();
            std::_Exit(!ok && ar.errorCode == EACCES && ar.reason == std::strerror(EACCES) &&
                               log.count(ERR) == 1 && slurp(path) == "old"
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
// A document written through the archive, its parts written out as they are finished when
// asked: nested lists, a branch left for another, an element written out after its children
// were, siblings after it, and texts and attributes that need escapes.
std::string writtenAsItGoes(const std::string& path, bool asItGoes)
{
    KvXmlOArchive ar(path);
    EXPECT_TRUE(ar.createRootTag("Root", "", "1.0.0", ""));
    if (asItGoes)
        ar.writeAsItGoes();
    // Holds the markup characters, both quotes, a tab, a newline and a carriage return, so text
    // and attribute escaping must agree in both modes.
    const std::string special = "a&b<c>\"d'\te\nf\r";
    EXPECT_TRUE(ar.save(KvNvp<std::string>("quote", &special, true)));
    EXPECT_TRUE(ar.save(KvNvp<std::string>("text", &special)));
    const std::string none;
    EXPECT_TRUE(ar.save(KvNvp<std::string>("empty", &none)));
    const KvXmlNodeHandle list = KvXmlOArchive::pushNode_(ar, "list");
    for (int i = 0; i < 3; ++i) {
        const KvXmlNodeHandle item = KvXmlOArchive::pushNode_(ar, "item");
        // Attributes are saved before any child is written out, because the first child to go
        // takes the start tags of its open parents with it.
        EXPECT_TRUE(ar.save(KvNvp<int>("n", &i, true)));
        const KvXmlNodeHandle deeper = KvXmlOArchive::pushNode_(ar, "keys");
        for (int k = 0; k < 2; ++k) {
            const KvXmlNodeHandle key = KvXmlOArchive::pushNode_(ar, "key");
            EXPECT_TRUE(ar.save(KvNvp<int>("t", &k, true)));
            EXPECT_TRUE(ar.save(KvNvp<int>("value", &k)));
            KvXmlOArchive::popNode_(ar, key);
            // Acts on the last child of the current node, so it must follow popNode_; before it,
            // the last child would be "value" and not the finished key. The call is also made when
            // nothing is streamed, and must not change the output then.
            ar.writeOutLastChild();
        }
        KvXmlOArchive::popNode_(ar, deeper);
        // Left out the nested element's branch for one of its own.
        EXPECT_TRUE(ar.save(KvNvp<std::string>("after", &special)));
        ar.writeOutLastChild();
        ar.addNode_("bare");
        KvXmlOArchive::popNode_(ar, item);
        // The item itself, after parts of it went.
        ar.writeOutLastChild();
    }
    KvXmlOArchive::popNode_(ar, list);
    EXPECT_TRUE(ar.save(KvNvp<std::string>("tail", &special)));
    ar.addNode_("last");
    return ar.saveToFile() ? slurp(path) : std::string("not saved");
}
} // namespace

TEST(XmlOArchive, WrittenAsItGoesGivesTheBytesOfTheWholeDocument)
{
    const std::string dir = kvtest::makeTempDir("asitgoes");
    const std::string whole = writtenAsItGoes(dir + "/whole.xml", false);
    EXPECT_EQ(writtenAsItGoes(dir + "/streamed.xml", true), whole);
    // Guards the comparison above: two failed saves would both return "not saved" and count as
    // equal. It also shows that the third item reached the file.
    EXPECT_NE(whole.find("<item n=\"2\">"), std::string::npos);
}

TEST(XmlOArchive, WrittenAsItGoesLetsGoOfWhatItWrote)
{
    const std::string path = kvtest::makeTempDir("asitgoes") + "/out.xml";
    KvXmlOArchive ar(path);
    ASSERT_TRUE(ar.createRootTag("Root", "", "1.0.0", ""));
    ar.writeAsItGoes();
    const KvXmlNodeHandle list = KvXmlOArchive::pushNode_(ar, "list");
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(ar.save(KvNvp<int>("item", &i)));
        // Called with list still open, so the item leaves memory while list stays in the tree as
        // the place for the next one.
        ar.writeOutLastChild();
        // The root holds the list alone, and the list nothing.
        const pugi::xml_node root = KvPugiNodeOf(ar.rootNode());
        EXPECT_EQ(root.first_child(), root.last_child());
        EXPECT_STREQ(root.first_child().name(), "list");
        EXPECT_FALSE(root.first_child().first_child());
    }
    KvXmlOArchive::popNode_(ar, list);
    ASSERT_TRUE(ar.saveToFile());
    // The last item is followed by both closing tags at their proper indent, even though list had
    // no children left in memory when it was closed.
    EXPECT_NE(slurp(path).find("\t\t<item>99</item>\n\t</list>\n</Root>\n"), std::string::npos);
}

// An element whose start tag went out cannot take a text or an attribute any more: the save
// fails and leaves the target as it was, rather than write other bytes.
TEST(XmlOArchive, WrittenAsItGoesFailsForATextOrAttributeComingTooLate)
{
    for (const bool asAttr : {false, true}) {
        SCOPED_TRACE(asAttr ? "an attribute" : "a text");
        const std::string path = kvtest::makeTempDir("asitgoes") + "/out.xml";
        // Gives the target known contents, so that a failed save which touched it would be
        // noticed.
        xmltest::spit(path, "before");
        KvXmlOArchive ar(path);
        ASSERT_TRUE(ar.createRootTag("Root", "", "1.0.0", ""));
        ar.writeAsItGoes();
        const KvXmlNodeHandle list = KvXmlOArchive::pushNode_(ar, "list");
        const int one = 1;
        EXPECT_TRUE(ar.save(KvNvp<int>("item", &one)));
        // Sends out the item and, with it, the start tag of list, after which list can take
        // neither text nor attributes.
        ar.writeOutLastChild();
        const std::string late = "late";
        // An empty name means the text of the current element, here list. The late save itself
        // still returns true; the failure comes out at saveToFile, so that is the result a caller
        // has to check.
        EXPECT_TRUE(ar.save(KvNvp<std::string>(asAttr ? "a" : "", &late, asAttr)));
        KvXmlOArchive::popNode_(ar, list);
        EXPECT_FALSE(ar.saveToFile());
        EXPECT_EQ(slurp(path), "before");
    }
}
