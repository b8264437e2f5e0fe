// A document reads its file itself and parses it in place, keeping the buffer for the next
// file where asked. What it loads must be what the library's own file load gives, byte for
// byte, for every kind of file, including the broken ones.
#include "foundation/xml/pugixmlinterface.h"
#include "foundation/xml/xmlinterface.h"

#include "support/fifo.h"
#include "xmltestsupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

using xmltest::spit;

namespace {

// Every node of the tree with its type, name, value, place in the file and attributes.
void dump(pugi::xml_node node, std::string& out)
{
    // The braces around the children keep a nested element and a following sibling from giving the
    // same text, and the offset tells apart trees of equal content read from different places.
    out += std::to_string(int(node.type())) + "<" + node.name() + ">[" + node.value() + "]@" +
           std::to_string(node.offset_debug());
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        out += std::string(" ") + a.name() + "=" + a.value();
    out += "{";
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        dump(c, out);
    out += "}";
}

// The outcome of one load in a form both loaders can fill, so that the test can compare them field
// by field.
struct Loaded {
    std::string tree;
    pugi::xml_parse_status status = pugi::status_ok;
    ptrdiff_t offset = 0;
    pugi::xml_encoding encoding = pugi::encoding_auto;
    std::string description;
    int error = 0;
};

Loaded byTheLibrary(const std::string& path)
{
    pugi::xml_document doc;
    // Cleared first, because errno is only taken over when the load fails, and a failure in
    // parsing alone need not set it.
    errno = 0;
    const pugi::xml_parse_result r = doc.load_file(path.c_str(), pugi::parse_default,
                                                   pugi::encoding_auto);
    Loaded l{{}, r.status, r.offset, r.encoding, r.description(), r ? 0 : errno};
    dump(doc, l.tree);
    return l;
}

// Fills the same record through the document's own interface. A read buffer still present after
// the load is the sign that the file was parsed in place.
Loaded byTheDocument(const std::string& path, bool* inPlace)
{
    auto doc = std::make_unique<KvPugiXmlDocument>();
    KvXmlDocumentParseResult r;
    doc->Load(path, &r);
    Loaded l{{},
             pugi::xml_parse_status(r.status),
             r.offset,
             pugi::xml_encoding(doc->encodingCode()),
             r.description,
             doc->GetErrorNo()};
    dump(doc->document(), l.tree);
    *inPlace = doc->readBuffer().data != nullptr;
    return l;
}

// The size is given because a std::string made from a plain literal would end at its first zero
// byte, and the UTF-16 and UTF-32 cases are full of them.
std::string bytes(const char* text, size_t size) { return std::string(text, size); }

} // namespace

TEST(XmlDocumentLoad, LoadsEveryFileAsTheLibrarysOwnFileLoadDoes)
{
    struct Case {
        const char* label;
        std::string text;
        // Read and parsed in place; the others are left to the library's file load.
        bool inPlace;
    };
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";
    // Broken markup or a very short file does not rule out parsing in place. Left to the library
    // are files in or declared as another encoding, but also some UTF-8 ones, such as a
    // declaration with blanks around the '=' of its encoding or a file starting with a blank.
    const Case cases[] = {
        {"empty", "", true},
        {"one byte", "<", true},
        {"three bytes", "<a/", true},
        {"four bytes", "<a/>", true},
        {"two byte-order bytes", "\xFF\xFE", true},
        {"three bytes after a big-endian mark", "\xFE\xFF<", true},
        {"saved by the editor",
         decl + "<R version=\"1\">\r\n\t<a x=\"1 &amp; 2\">t&#x41;&lt;</a>\n\t<b/>\n</R>\n", true},
        {"no declaration", "<R><a>1</a><a>2</a></R>", true},
        {"declaration without encoding", "<?xml version=\"1.0\"?><R/>", true},
        {"upper-case utf-8, single quotes", "<?xml version='1.0' encoding='UTF-8'?><R/>", true},
        {"utf-8 byte-order mark", "\xEF\xBB\xBF<R>\xC3\xA9</R>", true},
        {"a zero byte in the text", bytes("<R>a\0b</R>", 10), true},
        {"mismatched end tag", "<a><b></a>", true},
        {"unclosed element", decl + "<R><a>text", true},
        {"bad attribute", "<R a='1></R>", true},
        {"comment first", "<!-- c --><R/>", true},
        {"short declaration", "<?xm", true},
        {"declaration cut short", "<?xml", true},
        {"declaration only", "<?xml ", true},
        {"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R>\xE9</R>", false},
        {"latin1 declared", "<?xml version=\"1.0\" encoding='latin1'?><R>\xE9</R>", false},
        {"latin1 declared with blanks", "<?xml version=\"1.0\" encoding = \"Latin1\"?><R>\xE9</R>",
         false},
        {"utf-8 declared with blanks", "<?xml version=\"1.0\" encoding = \"utf-8\"?><R>\xC3\xA9</R>",
         false},
        {"unterminated declaration naming latin1", "<?xml encoding=\"latin1\"", false},
        {"an 'en' before the encoding", "<?xml version=\"1.0en\" encoding=\"latin1\"?><R>\xE9</R>",
         false},
        {"leading blank", " <R/>", false},
        {"utf-16le with its mark", bytes("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18), false},
        {"utf-16be with its mark", bytes("\xFE\xFF\0<\0a\0/\0>", 10), false},
        {"utf-16le without a mark", bytes("<\0a\0/\0>\0", 8), false},
        {"utf-32le with its mark", bytes("\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 20), false},
        {"utf-32be without a mark", bytes("\0\0\0<\0\0\0a\0\0\0/\0\0\0>", 16), false},
    };
    const std::string dir = kvtest::makeTempDir("docload");
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir + "/" + std::to_string(n++) + ".xml";
        spit(path, c.text);
        bool inPlace = false;
        // Errors are compared as strictly as trees: a file that fails to parse must fail with the
        // same status, offset and description, and leave the same partial tree.
        const Loaded mine = byTheDocument(path, &inPlace);
        const Loaded theirs = byTheLibrary(path);
        EXPECT_EQ(mine.tree, theirs.tree) << c.label;
        EXPECT_EQ(mine.status, theirs.status) << c.label;
        EXPECT_EQ(mine.offset, theirs.offset) << c.label;
        EXPECT_EQ(mine.encoding, theirs.encoding) << c.label;
        EXPECT_EQ(mine.description, theirs.description) << c.label;
        EXPECT_EQ(mine.error, theirs.error) << c.label;
        EXPECT_EQ(inPlace, c.inPlace) << c.label;
    }

    // No file: the library's own answer and error.
    bool inPlace = true;
    // inPlace goes in as true, so the false expected below must have been set by the load.
    const Loaded mine = byTheDocument(dir + "/none.xml", &inPlace);
    const Loaded theirs = byTheLibrary(dir + "/none.xml");
    EXPECT_EQ(mine.status, theirs.status);
    EXPECT_EQ(mine.error, theirs.error);
    EXPECT_EQ(mine.error, ENOENT);
    EXPECT_FALSE(inPlace);
}

TEST(XmlDocumentLoad, AKeptBufferServesTheNextBigFileUntilTheLastKeeperGoes)
{
    const std::string dir = kvtest::makeTempDir("keep");
    // Both big enough for a buffer of their own; the text tells the files apart.
    const size_t big = size_t(12) << 20;
    // Smaller than the other size, so that this file fits into the buffer a 12 MiB file leaves
    // behind.
    const size_t lesser = size_t(9) << 20;
    auto bigFile = [&](const std::string& name, char fill, size_t size) {
        const std::string path = dir + "/" + name;
        spit(path, "<R>" + std::string(size, fill) + "</R>");
        return path;
    };
    const std::string a = bigFile("a.xml", 'a', big);
    const std::string b = bigFile("b.xml", 'b', lesser);
    const std::string c = bigFile("c.xml", 'c', big);
    const std::string small = dir + "/small.xml";
    spit(small, "<R>s</R>");
    // The document is returned as an owning pointer so the test can choose the moment it is
    // destroyed, which is when its buffer may pass to the keeper.
    auto load = [](const std::string& path) {
        auto doc = std::make_unique<KvPugiXmlDocument>();
        EXPECT_TRUE(doc->Load(path)) << path;
        return doc;
    };
    // Checks length and fill together, as remains of an earlier, longer file in a reused buffer
    // would show up in one or the other.
    auto holds = [](const KvPugiXmlDocument& doc, char fill, size_t size) {
        const std::string text = doc.document().document_element().child_value();
        return text.size() == size && text.find_first_not_of(fill) == std::string::npos;
    };

    // Without a keeper nothing stays.
    load(a).reset();
    EXPECT_EQ(KvXmlKeepReadBuffers::keptCapacity(), 0u);
    {
        // Buffers are kept only while an object of this type lives, so this block is the span in
        // which reuse can happen.
        KvXmlKeepReadBuffers keep;
        auto first = load(a);
        const char* buffer = first->readBuffer().data;
        ASSERT_NE(buffer, nullptr);
        EXPECT_TRUE(first->readBuffer().mapped);
        first.reset();
        // At least the file's size, not exactly it, since the buffer may be larger than the text
        // it held.
        EXPECT_GE(KvXmlKeepReadBuffers::keptCapacity(), big);

        // The next big file reads into it; one loaded beside it gets a buffer of its own,
        // and neither's text changes the other's.
        auto second = load(b);
        EXPECT_EQ(second->readBuffer().data, buffer);
        // Nothing is kept now: the buffer has moved to the second document and is not shared,
        // which is why the third one loaded next cannot get it.
        EXPECT_EQ(KvXmlKeepReadBuffers::keptCapacity(), 0u);
        auto third = load(c);
        EXPECT_NE(third->readBuffer().data, buffer);
        EXPECT_TRUE(holds(*second, 'b', lesser));
        EXPECT_TRUE(holds(*third, 'c', big));

        // A document loaded again reads into its own buffer.
        ASSERT_TRUE(second->Load(a));
        // The buffer still has room for the 12 MiB file, although it last held one of 9 MiB, so
        // the address does not change.
        EXPECT_EQ(second->readBuffer().data, buffer);
        EXPECT_TRUE(holds(*second, 'a', big));
        EXPECT_TRUE(holds(*third, 'c', big));

        // Small files are not worth keeping; of two big buffers one stays.
        load(small).reset();
        EXPECT_EQ(KvXmlKeepReadBuffers::keptCapacity(), 0u);
        {
            // A second keeper inside the first. Its end must not free what was kept during its
            // life, because the outer one still stands; only the end of the outer one brings the
            // capacity back to 0.
            KvXmlKeepReadBuffers inner;
            second.reset();
            third.reset();
        }
        EXPECT_GE(KvXmlKeepReadBuffers::keptCapacity(), big);
        // A small file leaves the kept buffer to the big ones.
        auto fourth = load(small);
        EXPECT_FALSE(fourth->readBuffer().mapped);
        EXPECT_TRUE(holds(*fourth, 's', 1));
        EXPECT_GE(KvXmlKeepReadBuffers::keptCapacity(), big);
    }
    EXPECT_EQ(KvXmlKeepReadBuffers::keptCapacity(), 0u);
}

TEST(XmlDocumentLoad, AFifoOrAFolderIsNoFileAndNeverWaitedOn)
{
    const std::string dir = kvtest::makeTempDir("fifo");
    // Opening a fifo for reading normally blocks until a writer comes, and none does here, so a
    // load that opened it like a plain file would hang.
    kvtest::makeFifo(dir + "/pipe.xml");
    std::filesystem::create_directory(dir + "/folder.xml");
    for (const char* name : {"pipe.xml", "folder.xml"}) {
        const std::string path = dir + "/" + name;
        // Starts as true so that the check after the call fails unless Load ran and answered
        // false.
        bool loaded = true;
        EXPECT_TRUE(kvtest::returnsWithin(dir + "/pipe.xml", [&] {
            KvPugiXmlDocument doc;
            loaded = doc.Load(path);
        })) << name;
        EXPECT_FALSE(loaded) << name;
    }
}
