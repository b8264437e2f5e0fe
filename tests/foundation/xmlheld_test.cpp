// Contents held aside from a document's parse. The plain reader of a held content takes only
// what it can read exactly as the library would hold it, and says Bad to anything else; the
// archive holds a content only where the rest of the file then parses to the whole file's
// document, and whatever it holds reads, parses, warns and fails as the whole file does.

#include "foundation/xml/pugixmlinterface.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmlrawreader.h"

#include "xmltestsupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using xmltest::spit;

namespace {

// ---- the plain reader

// The attribute names the reading cases use, as literals: the reader looks names up only so.
template <class F>
void forKnownNames(F f)
{
    f("a");
    f("b");
    f("x");
    f("y");
    f("z");
    f("a0");
    f("tag");
    f("time");
    f("_u");
    f(":c");
    f("d.e-f9");
}

std::string attributesOf(const KvXmlRawReader& r)
{
    std::string out;
    forKnownNames([&](const auto& name) {
        const std::string_view value = r.attribute(name);
        if (value.data())
            out += std::string(name) + "=" + std::string(value) + ";";
    });
    return out.empty() ? out : "{" + out + "}";
}

// The reader of a fragment, followed by an end tag as a held content is.
struct HeldRun {
    explicit HeldRun(const std::string& fragment)
        : text(fragment + "</x>"), reader(text.data(), text.data() + fragment.size())
    {
    }
    std::string text;
    KvXmlRawReader reader;
};

// What the reader reads of a fragment: elements as name{attributes}(children), or name/ for
// one that closed itself (name() with closed unmarked), texts in quotes; "Bad" where it
// stops.
std::string readShape(const std::string& fragment, bool markClosed = true)
{
    HeldRun run(fragment);
    KvXmlRawReader& r = run.reader;
    std::string out;
    std::vector<std::string> open;
    for (int step = 0; step < 1000; ++step) {
        switch (r.next()) {
        case KvXmlRawReader::Start:
            out += std::string(r.name()) + attributesOf(r);
            if (!r.closed()) {
                out += "(";
                open.emplace_back(r.name());
            } else {
                out += markClosed ? "/" : "()";
            }
            break;
        case KvXmlRawReader::End:
            if (open.empty() || open.back() != r.name())
                return "unbalanced at " + std::string(r.name());
            open.pop_back();
            out += ")";
            break;
        case KvXmlRawReader::Text:
            out += "'" + std::string(r.text()) + "'";
            break;
        case KvXmlRawReader::Finished:
            return open.empty() ? out : "unclosed";
        case KvXmlRawReader::Bad:
            return "Bad";
        }
    }
    return "endless";
}

// The same shape of what the library holds of a node's children.
std::string libraryShape(pugi::xml_node parent, const std::set<std::string>& known)
{
    std::string out;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_pcdata) {
            out += "'" + std::string(n.value()) + "'";
            continue;
        }
        if (n.type() != pugi::node_element) {
            out += "?" + std::to_string(int(n.type()));
            continue;
        }
        std::string attributes;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            EXPECT_TRUE(known.count(a.name())) << "no literal for " << a.name();
        forKnownNames([&](const char* name) {
            if (const pugi::xml_attribute a = n.attribute(name))
                attributes += std::string(name) + "=" + a.value() + ";";
        });
        out += std::string(n.name()) + (attributes.empty() ? "" : "{" + attributes + "}") + "(" +
               libraryShape(n, known) + ")";
    }
    return out;
}

std::set<std::string> knownNames()
{
    std::set<std::string> names;
    forKnownNames([&](const char* name) { names.insert(name); });
    return names;
}

// ---- files held and parsed whole

constexpr const char* kHeld = "partAnimes";

std::string fileWith(const std::string& text, const std::string& hint = "held")
{
    const std::string path = kvtest::makeTempDir(hint) + "/in.xml";
    spit(path, text);
    return path;
}

const KvPugiXmlDocument& documentOf(const KvXmlIArchive& ar)
{
    const auto* doc = dynamic_cast<const KvPugiXmlDocument*>(ar.document().get());
    EXPECT_NE(doc, nullptr);
    static const KvPugiXmlDocument none;
    return doc ? *doc : none;
}

using OffsetOf = std::function<long(pugi::xml_node)>;

// Every node under node with its type, name, value, file offset and attributes; the children
// of elements at the offsets in held are left out.
void dumpChildren(pugi::xml_node node, const OffsetOf& offsetOf, const std::set<long>& held,
                  std::string& out)
{
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        const long at = offsetOf(n);
        out += std::to_string(int(n.type())) + "<" + n.name() + ">[" + n.value() + "]@" +
               std::to_string(at);
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            out += std::string(" ") + a.name() + "=" + a.value();
        out += "{";
        if (n.type() != pugi::node_element || !held.count(at))
            dumpChildren(n, offsetOf, held, out);
        out += "}";
    }
}

pugi::xml_node elementAt(pugi::xml_node node, long offset)
{
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && n.offset_debug() == offset)
            return n;
        if (const pugi::xml_node found = elementAt(n, offset))
            return found;
    }
    return {};
}

// Walks the archive from where it stands through every element; at each one holding a
// content, checks that it shows no children, that its content parses to what the whole
// parse holds there (file offsets included), and collects the content.
void checkHeldContents(KvXmlIArchive& ar, const pugi::xml_document& whole,
                       std::vector<std::string>& contents)
{
    const KvPugiXmlDocument& doc = documentOf(ar);
    const char* begin = nullptr;
    const char* end = nullptr;
    if (!ar.heldContent(&begin, &end)) {
        for (int i = 0; ar.hasChild(i); ++i) {
            const KvXmlIArchive::Mark back = ar.enter(i);
            checkHeldContents(ar, whole, contents);
            ar.leave(back);
        }
        return;
    }
    contents.emplace_back(begin, end);
    SCOPED_TRACE("held content " + contents.back());
    EXPECT_EQ(ar.currentNode()->GetChildNodes()->GetCount(), 0);
    const long elementOffset = doc.fileOffset(KvPugiNodeOf(ar.currentNode()));
    const KvXmlIArchive::Mark here = ar.here();
    std::string parsed;
    try {
        ar.parseHeldContent();
        dumpChildren(
            KvPugiNodeOf(ar.currentNode()),
            [](pugi::xml_node n) { return static_cast<long>(n.offset_debug()); },
            {}, parsed);
    } catch (const KvXmlHeldContentError&) {
        ADD_FAILURE() << "the held content did not parse";
    }
    ar.leave(here);
    const pugi::xml_node there = elementAt(whole, elementOffset);
    EXPECT_TRUE(there) << "no element at " << elementOffset << " in the whole parse";
    std::string expected;
    dumpChildren(
        there, [](pugi::xml_node n) { return static_cast<long>(n.offset_debug()); }, {},
        expected);
    EXPECT_EQ(parsed, expected);
}

// Loads a file that parses with contents held aside and parsed whole: the held document must
// be the whole one but for the held elements' children, and each held content must parse to
// what the whole parse holds there. Answers the held contents in document order.
std::vector<std::string> heldAsWhole(const std::string& text)
{
    const std::string path = fileWith(text);
    KvXmlIArchive whole;
    EXPECT_TRUE(whole.loadFromFile(path)) << "the file does not parse";
    KvXmlIArchive held;
    EXPECT_TRUE(held.loadFromFile(path, kHeld));
    const KvPugiXmlDocument& heldDoc = documentOf(held);
    const KvPugiXmlDocument& wholeDoc = documentOf(whole);

    std::set<long> heldAt;
    for (const KvPugiXmlDocument::HeldContent& c : heldDoc.heldContents())
        heldAt.insert(heldDoc.fileOffset(pugi::xml_node(c.element)));
    std::string heldDump;
    dumpChildren(
        heldDoc.document(), [&](pugi::xml_node n) { return heldDoc.fileOffset(n); }, heldAt,
        heldDump);
    std::string wholeDump;
    dumpChildren(
        wholeDoc.document(), [](pugi::xml_node n) { return static_cast<long>(n.offset_debug()); },
        heldAt, wholeDump);
    EXPECT_EQ(heldDump, wholeDump);

    std::vector<std::string> contents;
    EXPECT_TRUE(held.getRootTag());
    checkHeldContents(held, wholeDoc.document(), contents);
    EXPECT_EQ(contents.size(), heldDoc.heldContents().size());
    EXPECT_EQ(held.heldContentsParsed(), static_cast<int>(contents.size()));
    return contents;
}

using Lines = std::vector<std::pair<unsigned, std::string>>;

// The log lines of loading the file parsed whole (and whether it loaded).
std::pair<bool, Lines> wholeLoad(const std::string& path)
{
    xmltest::LogCapture log;
    KvXmlIArchive ar;
    const bool loaded = ar.loadFromFile(path);
    return {loaded, log.taken()};
}

// Loads a file whose content of <B><partAnimes> does not parse: the held load fails as the
// whole load does, at once when the content is not held, else when the content is parsed or,
// with no reader coming to it, when the reading is finished.
void expectHeldFailure(const std::string& text)
{
    const std::string path = fileWith(text, "broken");
    const auto [wholeLoaded, wholeLines] = wholeLoad(path);
    EXPECT_FALSE(wholeLoaded) << "the whole file parses";
    ASSERT_EQ(wholeLines.size(), 1u);
    EXPECT_EQ(wholeLines[0].first, ERR);

    for (const bool readerComes : {true, false}) {
        SCOPED_TRACE(readerComes ? "parsed" : "finished");
        xmltest::LogCapture log;
        KvXmlIArchive ar;
        if (ar.loadFromFile(path, kHeld)) {
            ASSERT_TRUE(ar.getRootTag());
            // A content before it, which its reader takes.
            const KvXmlIArchive::Mark root = ar.enter("A");
            ASSERT_TRUE(root && ar.enter(kHeld));
            ar.heldContentTaken();
            ar.leave(root);
            if (readerComes) {
                ASSERT_TRUE(ar.enter("B") && ar.enter(kHeld));
                const char* begin = nullptr;
                const char* end = nullptr;
                ASSERT_TRUE(ar.heldContent(&begin, &end));
                EXPECT_THROW(ar.parseHeldContent(), KvXmlHeldContentError);
            } else {
                EXPECT_FALSE(ar.finishHeldContents());
            }
        }
        EXPECT_EQ(log.taken(), wholeLines);
    }
}

std::string inB(const std::string& content)
{
    return xmltest::decl +
           "<R>\n\t<A><partAnimes><ok a=\"1\"/></partAnimes></A>\n\t<B><partAnimes>" + content +
           "</partAnimes></B>\n</R>\n";
}

} // namespace

TEST(XmlRawReader, AnswersBadForAnythingButThePlainestXml)
{
    struct Case {
        const char* what;
        std::string fragment;
    };
    const Case cases[] = {
        {"a comment", "<a><!-- c --></a>"},
        {"a CDATA section", "<a><![CDATA[x]]></a>"},
        {"a processing instruction", "<a><?p x?></a>"},
        {"a declaration", "<?xml version=\"1.0\"?><a/>"},
        {"a DOCTYPE", "<!DOCTYPE a><a/>"},
        {"an entity reference in text", "<a>x&amp;y</a>"},
        {"a character reference in text", "<a>&#49;</a>"},
        {"an entity reference in a value", "<a b='&lt;'/>"},
        {"a character reference in a value", "<a b=\"&#x31;\"/>"},
        {"a carriage return in text", "<a>x\ry</a>"},
        {"a carriage return line end in text", "<a>x\r\ny</a>"},
        {"a carriage return leading text", "<a>\r\nx</a>"},
        {"a tab in a value", "<a b='x\ty'/>"},
        {"a line break in a value", "<a b=\"x\ny\"/>"},
        {"a carriage return in a value", "<a b='x\ry'/>"},
        {"'<' in a value", "<a b='x<y'/>"},
        {"attributes not parted by white space", "<a b='1'x='2'/>"},
        {"an unquoted value", "<a b=1/>"},
        {"white space before '='", "<a b ='1'/>"},
        {"white space after '='", "<a b= '1'/>"},
        {"a name starting with a digit", "<1a/>"},
        {"an attribute name starting with a digit", "<a 1b='1'/>"},
        {"a name starting with '-'", "<-a/>"},
        {"a name holding a byte >= 0x80", "<a\xC3\xA9/>"},
        {"a name starting with a byte >= 0x80", "<\xC3\xA9/>"},
        {"an attribute name holding a byte >= 0x80", "<a b\xC3\xA9='1'/>"},
        {"an end tag name holding a byte >= 0x80", "<a></a\xC3\xA9>"},
        {"text at the very end", "<a/>tail"},
        {"text alone", "tail"},
        {"white space and text at the very end", "<a/>\n t"},
        {"a zero byte in text", std::string("<a>x\0y</a>", 10)},
        {"a zero byte between elements", std::string("<a/>\0<b/>", 9)},
        {"a zero byte in a value", std::string("<a b='x\0y'/>", 12)},
        {"white space after '<'", "< key/>"},
        {"white space in an end tag", "<key></key >"},
        {"white space after '</'", "<key></ key>"},
        {"'/' not closing the tag", "<a/ >"},
        {"a start tag cut off after its name", "<key"},
        {"a start tag cut off after white space", "<key "},
        {"a start tag cut off in an attribute name", "<key a"},
        {"a start tag cut off after '='", "<key a="},
        {"a start tag cut off in a value", "<key a='1"},
        {"a start tag cut off after a value", "<key a='1'"},
        {"a start tag cut off after '/'", "<key a='1' /"},
        {"an end tag cut off", "<key></key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readShape(c.fragment), "Bad");
    }
}

TEST(XmlRawReader, ReadsWhatTheLibraryHolds)
{
    struct Case {
        const char* what;
        std::string fragment;
        std::string read;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"white space alone", " \n\t\r\n ", ""},
        {"an element closing itself", "<a/>", "a/"},
        {"an empty element", "<a></a>", "a()"},
        {"white space before '/>'", "<a />", "a/"},
        {"double and single quotes", "<a b=\"1\" x='2'/>", "a{b=1;x=2;}/"},
        {"the other quote inside a value", "<a b='say \"hi\"' x=\"it's\"></a>",
         "a{b=say \"hi\";x=it's;}()"},
        {"'>' and '/' inside a value", "<a b='/>' x=\"a>b\"/>", "a{b=/>;x=a>b;}/"},
        {"the first of a duplicated name", "<a b='1' x='0' b='2'/>", "a{b=1;x=0;}/"},
        {"an empty value", "<a b=''/>", "a{b=;}/"},
        {"a value of UTF-8 bytes", "<a b='\xC3\xA9t\xC3\xA9'/>", "a{b=\xC3\xA9t\xC3\xA9;}/"},
        {"names of every kind of byte they take", "<_u:v.w-9 _u='1' :c='2' d.e-f9='3'/>",
         "_u:v.w-9{_u=1;:c=2;d.e-f9=3;}/"},
        {"a name starting with ':'", "<:c/>", ":c/"},
        {"white space of every kind parting attributes", "<a\n\tb='1'\r\n x='2' \n/>",
         "a{b=1;x=2;}/"},
        {"text keeping its white space", "<a>  x  </a>", "a('  x  ')"},
        {"text keeping line breaks and tabs", "<a>\n\tx\n</a>", "a('\n\tx\n')"},
        {"white space alone between elements", "<a> <b/>\n\t<c></c> </a>", "a(b/c())"},
        {"texts around an element", "<a>t1<b/>t2</a>", "a('t1'b/'t2')"},
        {"'>' and quotes in text", "<a>x > y \"'</a>", "a('x > y \"'')"},
        {"UTF-8 bytes in text", "<a>\xC3\xA9</a>", "a('\xC3\xA9')"},
        {"text before the first element", " x <a/>", "' x 'a/"},
        {"white space around the elements", "\n  <a/>\n\t<b/>\n", "a/b/"},
        {"nested elements", "<p><q a='1'><r/></q><q tag='t'>v</q></p>",
         "p(q{a=1;}(r/)q{tag=t;}('v'))"},
        {"a list of keys", "<key time='0'><value>1</value></key>\n<key time='5' a0='x'/>",
         "key{time=0;}(value('1'))key{a0=x;time=5;}/"},
    };
    const std::set<std::string> known = knownNames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readShape(c.fragment), c.read);
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer(c.fragment.data(), c.fragment.size(),
                            pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
        ASSERT_TRUE(parsed) << parsed.description();
        EXPECT_EQ(readShape(c.fragment, false), libraryShape(doc, known));
    }
}

TEST(XmlRawReader, ReadsATextElementAsTheLibraryHoldsItsText)
{
    struct Case {
        std::string element;
        bool read;
        std::string text;
    };
    const Case cases[] = {
        {"<v/>", true, ""},
        {"<v></v>", true, ""},
        {"<v>  </v>", true, ""},
        {"<v> 1 </v>", true, " 1 "},
        {"<v>x y</v>", true, "x y"},
        {"<v a='1'>2</v>", true, "2"},
        {"<v><w/></v>", false, ""},
        {"<v>x<w/></v>", false, ""},
        {"<v></w>", false, ""},
        {"<v><!-- c --></v>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        HeldRun run(c.element + "<after/>");
        KvXmlRawReader& r = run.reader;
        ASSERT_EQ(r.next(), KvXmlRawReader::Start);
        std::string_view text("unset");
        EXPECT_EQ(r.textElement(&text), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(text, c.text);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.element.c_str()));
        EXPECT_EQ(std::string(doc.first_child().child_value()), std::string(text));
        // It read on to the element's end, no further.
        ASSERT_EQ(r.next(), KvXmlRawReader::Start);
        EXPECT_EQ(r.name(), "after");
        EXPECT_EQ(r.next(), KvXmlRawReader::Finished);
    }
}

TEST(XmlRawReader, AnEndTagIsSeenOnlyWhereItStands)
{
    struct Case {
        const char* what;
        std::string content;
        bool ends;
    };
    const Case cases[] = {
        {"the end tag", "</k>", true},
        {"the end tag after white space", " \n\t</k>", true},
        {"another element's end tag", "</kk>", false},
        {"a shorter name's", "</>", false},
        {"a child first", "<v/></k>", false},
        {"text that reads like the end tag", "x/k></k>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldRun run("<k>" + c.content + "<after/>");
        KvXmlRawReader& r = run.reader;
        ASSERT_EQ(r.next(), KvXmlRawReader::Start);
        EXPECT_EQ(r.endsHere("k"), c.ends);
        if (c.ends) {
            EXPECT_EQ(r.name(), "k");
            // Read on to the end tag, no further.
            ASSERT_EQ(r.next(), KvXmlRawReader::Start);
            EXPECT_EQ(r.name(), "after");
        }
    }
}

TEST(XmlRawReader, AnElementWithMoreAttributesThanItKeepsIsBadNotCut)
{
    for (int extra = 0; extra <= 20; ++extra) {
        SCOPED_TRACE(extra);
        std::string element = "<e";
        for (int i = 0; i < extra; ++i)
            element += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        element += " z='last'/>";
        HeldRun run(element);
        const KvXmlRawReader::Token t = run.reader.next();
        if (t == KvXmlRawReader::Bad)
            continue;
        ASSERT_EQ(t, KvXmlRawReader::Start);
        EXPECT_EQ(run.reader.attribute("z"), "last");
        if (extra > 0) {
            EXPECT_EQ(run.reader.attribute("a0"), "0");
        }
        EXPECT_EQ(run.reader.next(), KvXmlRawReader::Finished);
    }
}

TEST(XmlHeld, HoldsOnlyContentsWrittenPlainAndReadsThemAsTheWholeParse)
{
    const std::string& d = xmltest::decl;
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> held;
    };
    const Case cases[] = {
        {"one content", d + "<R><A><partAnimes><p a=\"1\">x</p></partAnimes></A></R>",
         {"<p a=\"1\">x</p>"}},
        {"several contents",
         d + "<R>\r\n<A x='1'><partAnimes>one</partAnimes></A>\r\n<B><partAnimes>\n<q/>\n"
             "</partAnimes>tail<after/></B><partAnimes> </partAnimes>\r\n</R>",
         {"one", "\n<q/>\n", " "}},
        {"a file led by a byte order mark",
         "\xEF\xBB\xBF" + d + "<R><A/><partAnimes><a/></partAnimes><B/></R>", {"<a/>"}},
        {"a file the library converts from Latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<R><partAnimes><a b='\xE9'>\xE9"
         "</a></partAnimes></R>",
         {}},
        {"contents only the library's parse reads",
         d + "<R><partAnimes><a b=\"&lt;\t\">x&#49;\r\n</a></partAnimes><B><partAnimes> &amp; "
             "</partAnimes></B></R>",
         {"<a b=\"&lt;\t\">x&#49;\r\n</a>", " &amp; "}},
        {"a comment in a content",
         d + "<R><partAnimes><a/></partAnimes><partAnimes><!-- c --></partAnimes></R>", {}},
        {"a CDATA section in a content",
         d + "<R><partAnimes><a><![CDATA[<y>]]></a></partAnimes></R>", {}},
        {"a processing instruction in a content", d + "<R><partAnimes><?p?></partAnimes></R>", {}},
        {"a single quote in a content", d + "<R><partAnimes><a b='1'/></partAnimes></R>", {}},
        {"long contents, values running over the sixteen and sixty-four byte steps",
         d + "<R><partAnimes><a b=\"" + std::string(70, 'x') + "\" c=\"" + std::string(61, 'y') +
             "\"/>" + std::string(90, ' ') + "<z/></partAnimes></R>",
         {"<a b=\"" + std::string(70, 'x') + "\" c=\"" + std::string(61, 'y') + "\"/>" +
          std::string(90, ' ') + "<z/>"}},
        {"a tag's bracket in a value far into a long content",
         d + "<R><partAnimes><a b=\"" + std::string(100, 'x') + "<\"/>" + std::string(40, 'y') +
             "</partAnimes></R>",
         {}},
        {"a value left open in a long content",
         d + "<R><partAnimes>" + std::string(80, 'x') + "<a b=\"" + std::string(30, 'y') +
             "</partAnimes>\"/></partAnimes></R>",
         {}},
        {"a tag's bracket in a value of a content",
         d + "<R><partAnimes><a b=\"x>y\"/></partAnimes></R>", {}},
        {"the root element", d + "<partAnimes><a/><b/></partAnimes>", {"<a/><b/>"}},
        {"only in a comment", d + "<R><!-- <partAnimes>x</partAnimes> --><A/></R>", {}},
        {"only in a CDATA section", d + "<R><![CDATA[<partAnimes>x</partAnimes>]]></R>", {}},
        {"only in an attribute value", d + "<R a='<partAnimes>x</partAnimes>'/>", {}},
        {"only in a processing instruction", d + "<R><?p <partAnimes>x</partAnimes>?></R>", {}},
        {"only in a DOCTYPE",
         d + "<!DOCTYPE R [<!ENTITY e \"<partAnimes>x</partAnimes>\">]><R/>", {}},
        {"its open tag in a comment, its end tag in a CDATA section",
         d + "<R><!-- <partAnimes> --><n><![CDATA[</partAnimes>]]></n></R>", {}},
        {"its end tag in a CDATA section of the content",
         d + "<R><partAnimes><![CDATA[</partAnimes>]]></partAnimes></R>", {}},
        {"its end tag in a value of the content",
         d + "<R><partAnimes><a b='</partAnimes>'/></partAnimes></R>", {}},
        {"a content holding its own element",
         d + "<R><partAnimes><partAnimes>x</partAnimes></partAnimes></R>", {}},
        {"an element closing itself", d + "<R><partAnimes/><A>x</A></R>", {}},
        {"white space in the start tag", d + "<R><partAnimes >x</partAnimes></R>", {}},
        {"an attribute in the start tag", d + "<R><partAnimes a='1'>x</partAnimes></R>", {}},
        {"white space in the end tag", d + "<R><partAnimes><a/></partAnimes ></R>", {}},
        {"an empty content", d + "<R><partAnimes></partAnimes><A>x</A></R>", {}},
        {"another element's name", d + "<R><partAnimesX>x</partAnimesX></R>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(heldAsWhole(c.text), c.held);

        // Saved, the document would lose what it holds.
        KvXmlIArchive ar;
        ASSERT_TRUE(ar.loadFromFile(fileWith(c.text), kHeld));
        const std::string out = kvtest::makeTempDir("save") + "/out.xml";
        EXPECT_EQ(ar.document()->Save(out), c.held.empty());
        EXPECT_EQ(std::filesystem::exists(out), c.held.empty());
    }
}

TEST(XmlHeld, WarningsGiveTheWholeFilesPathsAndOffsets)
{
    const std::string path = fileWith(
        xmltest::decl +
        "<R v=\"1\">\r\n"
        "\t<A><partAnimes>\n\t\t<partAnime n=\"1\"><x a=\"1\"/><y>t</y></partAnime>\n"
        "\t</partAnimes><after/></A>\r\n"
        "\t<B><partAnimes><partAnime><x/></partAnime><partAnime><z b=\"2\"><w/>"
        "</z></partAnime></partAnimes></B>\r\n"
        "\t<C><d/><partAnimes>  some text  </partAnimes><e/></C>\r\n"
        "</R>\r\n");
    // Steps from the root: a name, "#n" for the child element at n, "*" to parse the
    // content held there.
    const std::vector<std::vector<std::string>> routes = {
        {},
        {"A"},
        {"A", "partAnimes"},
        {"A", "partAnimes", "*"},
        {"A", "partAnimes", "*", "partAnime", "y"},
        {"A", "after"},
        {"B", "partAnimes", "*", "#1", "z", "w"},
        {"B", "partAnimes", "*", "partAnime"},
        {"A", "partAnimes", "*", "partAnime", "x"},
        {"C", "d"},
        {"C", "partAnimes"},
        {"C", "partAnimes", "*"},
        {"C", "e"},
    };
    KvXmlIArchive held;
    ASSERT_TRUE(held.loadFromFile(path, kHeld));
    KvXmlIArchive whole;
    ASSERT_TRUE(whole.loadFromFile(path));
    EXPECT_EQ(documentOf(held).heldContents().size(), 3u);

    const auto warnings = [](KvXmlIArchive& ar, const std::vector<std::string>& route) {
        xmltest::LogCapture log;
        EXPECT_TRUE(ar.getRootTag());
        for (const std::string& step : route) {
            if (step == "*")
                ar.parseHeldContent();
            else if (step[0] == '#')
                EXPECT_TRUE(ar.enter(std::stoi(step.substr(1)))) << step;
            else
                EXPECT_TRUE(ar.enter(step.c_str())) << step;
        }
        int v = 0;
        EXPECT_FALSE(ar.load(KvNvp("missing", &v)));
        EXPECT_FALSE(ar.load(KvNvp("missing", &v, true)));
        EXPECT_FALSE(ar.load(KvNvp("", 7, &v, false)));
        return log.taken();
    };
    for (const auto& route : routes) {
        std::string named;
        for (const std::string& step : route)
            named += "/" + step;
        SCOPED_TRACE(named);
        const Lines fromHeld = warnings(held, route);
        const Lines fromWhole = warnings(whole, route);
        EXPECT_EQ(fromHeld.size(), 3u);
        EXPECT_EQ(fromHeld, fromWhole);
    }
    EXPECT_EQ(held.heldContentsParsed(), 3);
}

TEST(XmlHeld, AContentThatDoesNotParseFailsAsTheWholeFile)
{
    const std::string contents[] = {
        "<a></b>", "<a>", "<a b=1/>", "<a b='1'c='2'/>", "<1/>", "</a>", "<a b='open",
        "<a><![CDATA[ open</a>", "<ok/><partAnimes>",
    };
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        expectHeldFailure(inB(content));
    }
}

TEST(XmlHeld, AFileWhoseRestDoesNotParseFailsAsTheWholeFile)
{
    const std::string& d = xmltest::decl;
    const std::string files[] = {
        d + "<R><bad x=1/><A><partAnimes><a/></partAnimes></A></R>",
        d + "<R><A><partAnimes><a/></partAnimes></A><bad x=1/></R>",
        d + "<R><A><partAnimes><a/></partAnimes></A><B></C><partAnimes><b/></partAnimes></R>",
        d + "<R><A><partAnimes><a/></partAnimes></A><partAnimes>long content</partAnimes>",
        d + "<R><A><partAnimes><a/></partAnimes></A><!-- open </R>\n",
        d + "<R><A><partAnimes><a/></partAnimes></A></R><",
        "<partAnimes><a/></partAnimes>  text <partAnimes>",
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        const std::string path = fileWith(text, "rest");
        const auto [wholeLoaded, wholeLines] = wholeLoad(path);
        EXPECT_FALSE(wholeLoaded);
        xmltest::LogCapture log;
        KvXmlIArchive ar;
        EXPECT_FALSE(ar.loadFromFile(path, kHeld));
        EXPECT_EQ(log.taken(), wholeLines);
        EXPECT_TRUE(documentOf(ar).heldContents().empty());
    }
}

// The first end tag after a held start tag can lie inside a comment, a CDATA section, a
// processing instruction or a quoted value of the content, with the rest of the file still
// parsing: the element's content is then not what lies before that end tag.
TEST(XmlHeld, AContentWhoseFirstEndTagLiesInItsMarkupLoadsAsTheWholeFile)
{
    const std::string& d = xmltest::decl;
    const std::string files[] = {
        d + "<R><partAnimes><![CDATA[</partAnimes><!--]]></partAnimes>--></R>",
        d + "<R><partAnimes><!--</partAnimes><![CDATA[--></partAnimes>]]></R>",
        d + "<R><partAnimes><?p </partAnimes><!--?></partAnimes>--></R>",
        d + "<R><partAnimes><a b='</partAnimes>' c='<!--'/></partAnimes><x y='-->'/></R>",
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(heldAsWhole(text).empty());
    }
}

// The library refuses a DOCTYPE inside an element, but not at the top of a fragment.
TEST(XmlHeld, AContentHoldingADoctypeFailsAsTheWholeFile)
{
    for (const std::string content : {"<!DOCTYPE a><a/>", "<a/><!DOCTYPE a>"}) {
        SCOPED_TRACE(content);
        expectHeldFailure(inB(content));
    }
}

// The library skips a byte order mark at the start of a buffer, but not inside an element.
TEST(XmlHeld, AContentStartingWithAByteOrderMarkParsesAsInTheWholeFile)
{
    EXPECT_EQ(heldAsWhole(xmltest::decl + "<R><partAnimes>\xEF\xBB\xBFx<a/></partAnimes></R>"),
              std::vector<std::string>{"\xEF\xBB\xBFx<a/>"});
}

// A comment or processing instruction left open in a content runs to the end of the file,
// where the whole parse fails on the file's terminating zero.
TEST(XmlHeld, AContentFailingAtTheFilesEndLogsTheWholeFilesOffset)
{
    for (const std::string content : {"<a/><!-- open", "<?p open"}) {
        SCOPED_TRACE(content);
        expectHeldFailure(inB(content));
    }
}

// The whole pages of [begin, end) the system holds in memory for the process, as mincore
// reads them.
size_t residentPages(const char* begin, const char* end)
{
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
    if (to <= from)
        return 0;
    std::vector<unsigned char> resident((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, resident.data()) != 0)
        return SIZE_MAX;
    return size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
}

// A big file's held contents go back to the system once their readers took them, or in steps
// while they read them, and a whole parse needed later reads them again from the file: it is
// still the whole file's. What goes back is measured as the system holds it.
TEST(XmlHeld, TakenContentsOfABigFileGoBackAndAWholeParseReadsThemAgain)
{
    std::string item;
    for (int i = 0; i < 40; ++i)
        item += "<k t=\"" + std::to_string(i) + "\">v" + std::to_string(i * 7) + "</k>";
    std::string text = xmltest::decl + "<R>";
    const int contents = 4;
    for (int c = 0; c < contents; ++c) {
        text += "<A n=\"" + std::to_string(c) + "\"><partAnimes>";
        // Three MiB a content: the file takes a mapping of its own.
        while (text.size() < size_t(c + 1) * (3u << 20))
            text += item;
        text += "</partAnimes></A>";
    }
    text += "</R>";
    const std::string path = fileWith(text, "bigheld");

    KvXmlIArchive ar;
    ASSERT_TRUE(ar.loadFromFile(path, kHeld));
    const KvPugiXmlDocument& doc = documentOf(ar);
    ASSERT_EQ(doc.heldContents().size(), size_t(contents));
    EXPECT_EQ(doc.releasedBytes(), 0u);
    ASSERT_TRUE(ar.getRootTag());
    // The first ones taken: their pages go back, all but the partly used ones at each end.
    for (int c = 0; c + 1 < contents; ++c) {
        SCOPED_TRACE(c);
        const KvXmlIArchive::Mark back = ar.enter(c);
        const KvXmlIArchive::Mark held = ar.enter(0);
        const char* begin = nullptr;
        const char* end = nullptr;
        ASSERT_TRUE(ar.heldContent(&begin, &end));
        const size_t before = doc.releasedBytes();
        const size_t length = size_t(end - begin);
        const size_t pages = length / size_t(::sysconf(_SC_PAGESIZE));
        // Read from the file, it is in memory until taken.
        EXPECT_GT(residentPages(begin, end), pages / 2);
        // The second one in steps, as its reader goes through it: what lies before the
        // reader goes back at once, and the rest once it is taken, none of it twice.
        if (c == 1) {
            ar.heldContentReadTo(begin + length / 2);
            EXPECT_GT(doc.releasedBytes(), before + length / 2 - 2 * 4096 - 1);
            EXPECT_LE(doc.releasedBytes(), before + length / 2);
            EXPECT_EQ(residentPages(begin, begin + length / 2), 0u) << "what lies before the reader went back";
            EXPECT_GT(residentPages(begin + length / 2, end), pages / 4) << "what lies after it is still there";
            ar.heldContentReadTo(begin + length / 4);
        }
        ar.heldContentTaken();
        EXPECT_GT(doc.releasedBytes(), before + length - 2 * 4096 - 1);
        EXPECT_LE(doc.releasedBytes(), before + length);
        EXPECT_EQ(residentPages(begin, end), 0u) << "the taken content went back to the system";
        ar.leave(held);
        ar.leave(back);
    }
    // The last one read from the whole parse after its reader gave back half of it, as one
    // that stops midway does: the parse must hold every content as the file does.
    const KvXmlIArchive::Mark back = ar.enter(contents - 1);
    const KvXmlIArchive::Mark held = ar.enter(0);
    const char* begin = nullptr;
    const char* end = nullptr;
    ASSERT_TRUE(ar.heldContent(&begin, &end));
    const size_t before = doc.releasedBytes();
    ar.heldContentReadTo(begin + (end - begin) / 2);
    EXPECT_GT(doc.releasedBytes(), before);
    EXPECT_EQ(residentPages(begin, begin + (end - begin) / 2), 0u);
    ASSERT_NO_THROW(ar.parseHeldContent());
    ar.leave(held);
    ar.leave(back);
    pugi::xml_document whole;
    ASSERT_TRUE(whole.load_file(path.c_str()));
    const auto offset = [](pugi::xml_node n) { return static_cast<long>(n.offset_debug()); };
    std::string expected;
    std::string got;
    dumpChildren(whole, offset, {}, expected);
    KvPugiXmlDocument& mutableDoc = const_cast<KvPugiXmlDocument&>(doc);
    const pugi::xml_document* parsed = mutableDoc.wholeDocument(nullptr);
    ASSERT_NE(parsed, nullptr);
    dumpChildren(*parsed, offset, {}, got);
    EXPECT_TRUE(got == expected) << "the whole parse differs from the file's";
}
