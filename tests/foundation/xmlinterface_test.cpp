/*
 * Exercises the document, node and handle types that stand in front of pugixml, from creating,
 * editing and saving to loading and walking a tree. Documents are made in memory or come from
 * parse, which goes through a temporary file, and nodes are then reached through counted handles,
 * a null handle meaning that nothing was found. Saved files are compared byte for byte, so the
 * declaration, indentation and attribute order all count. The last test follows single node
 * wrappers by address, using the counters from heapcount.h to see when the heap gets them back.
 */
#include "foundation/xml/pugixmlinterface.h"
#include "foundation/xml/xmlinterface.h"

#include "heapcount.h"
#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

using xmltest::slurp;
using xmltest::spit;

namespace {
// Goes through a real file because the loader takes a path. Callers that want the status, offset
// and description of the parse pass a result; the others leave it null.
KvXmlDocumentHandle parse(const std::string& xml, KvXmlDocumentParseResult* result = nullptr)
{
    const std::string path = kvtest::makeTempDir("doc") + "/in.xml";
    spit(path, xml);
    return KvLoadXMLDocument(path, result);
}

// Adds one to an outside counter when it is deleted, which makes the moment of the last release
// visible. The counter has to outlive every handle, so the test declares it before the block.
struct Counted : KvIXmlBaseImpl {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(XmlHandle, CopiesShareAndTheLastReleaseDeletes)
{
    int deaths = 0;
    {
        KvIXmlHandle<Counted> a(new Counted(&deaths));
        {
            KvIXmlHandle<Counted> b = a;
            KvIXmlHandle<Counted> c;
            c = b;
            c = c;  // the same object: nothing happens
            c = a;
            EXPECT_EQ(c.get(), a.get());
        }
        EXPECT_EQ(deaths, 0);
        KvIXmlHandle<Counted> d(new Counted(&deaths));
        d = a;  // releases the object d held alone
        EXPECT_EQ(deaths, 1);
        // The move hands d's share to e and leaves d null. At the end of the block a and e hold
        // the same object, so it is deleted once and the count goes from 1 to 2.
        KvIXmlHandle<Counted> e(std::move(d));
        EXPECT_TRUE(d.isNull());
        EXPECT_FALSE(e.isNull());
    }
    EXPECT_EQ(deaths, 2);
}

TEST(XmlHandleDeathTest, MemberAccessOnEmptyHandleStops)
{
    xmltest::LogCapture log;
    KvXmlNodeHandle empty;
    // EXPECT_DEATH runs the call in a child process and matches the pattern against its error
    // output, so the test itself goes on.
    EXPECT_DEATH(empty->GetNodeName(), "must exist->impl");
}

TEST(XmlDocument, NewDocumentWithoutRootWritesTheDeclarationOnly)
{
    const std::string path = kvtest::makeTempDir("doc") + "/decl.xml";
    KvXmlDocumentHandle doc = KvNewXMLDocument("1.0");
    // With no root the answer is a null handle and not a list with a count of 0, so it has to be
    // tested before GetCount is called on it.
    EXPECT_TRUE(doc->GetChildNodes().isNull());
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(doc->GetErrorNo(), 0);
    EXPECT_EQ(slurp(path), xmltest::decl);
}

TEST(XmlDocument, DeclarationIsFixedAtCreation)
{
    const std::string path = kvtest::makeTempDir("doc") + "/fixed.xml";
    // Neither the version 1.1 nor the later standalone reaches the file, which begins with the
    // same declaration as any new document, although GetStandalone answers what was set. The
    // indent does take effect: two blanks stand before <a />, where the default is a tab.
    KvXmlDocumentHandle doc = KvNewXMLDocument("1.1");
    doc->SetStandalone("no");
    doc->SetIndent("  ");
    KvXmlNodeHandle root = doc->CreateRootNode("Root", "urn:x");
    root->AddChild("a");
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(slurp(path), xmltest::decl + "<Root xmlns=\"urn:x\">\n  <a />\n</Root>\n");
    EXPECT_EQ(doc->GetStandalone(), "no");
    KvXmlNodeListHandle top = doc->GetChildNodes();
    EXPECT_EQ(top->GetCount(), 2);  // declaration and root
    EXPECT_EQ(top->GetFirst()->GetNodeType(), KvXmlNodeDeclaration);
    EXPECT_EQ(top->GetItem(1)->GetNodeName(), "Root");
}

TEST(XmlDocument, EncodingTable)
{
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"utf-8", 1},  {"UTF-8", 1},    {"utf-16le", 2},   {"utf-16be", 3},
                 {"utf-16", 4}, {"utf-32be", 6}, {"utf-32", 7},     {"shift_jis", 8},
                 {"iso-8859-1", 9}, {"latin-1", 1}, {"", 1}};
    for (const Case& c : cases) {
        KvXmlDocumentHandle doc = KvNewPugiXmlDocument();
        doc->SetEncoding(c.name);
        // Upper and lower case are alike, and a name the table does not know, such as "latin-1" or
        // an empty one, gets the code of utf-8. GetEncoding still answers the name as it was
        // given, so it does not tell which code is in use.
        EXPECT_EQ(static_cast<KvPugiXmlDocument*>(doc.get())->encodingCode(), c.code) << c.name;
        EXPECT_EQ(doc->GetEncoding(), c.name);
    }
    EXPECT_NE(KvPugiXmlEncodingName(5), "utf-32be");
    EXPECT_EQ(KvPugiXmlEncodingName(6), "utf-32be");
}

TEST(XmlDocument, LoadReportsParseFailures)
{
    KvXmlDocumentParseResult r;
    // A failed load still answers a document, which carries the errno and its text. Success has to
    // be read from the result, not from the handle.
    KvXmlDocumentHandle doc = KvLoadXMLDocument(kvtest::makeTempDir("doc") + "/none.xml", &r);
    ASSERT_FALSE(doc.isNull());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, static_cast<int>(pugi::status_file_not_found));
    EXPECT_EQ(doc->GetErrorNo(), ENOENT);
    EXPECT_FALSE(doc->GetErrorText().empty());

    doc = parse("<a><b></a>", &r);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, static_cast<int>(pugi::status_end_element_mismatch));
    // In <a><b></a> the closing tag starts at offset 6, and its name, the a that does not match b,
    // is at 8.
    EXPECT_EQ(r.offset, 8);
    EXPECT_EQ(r.description, "Start-end tags mismatch");

    doc = parse("<a/>", &r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.description, "No error");
}

TEST(XmlDocument, LoadDetectsTheEncodingAndSavesInIt)
{
    const std::string dir = kvtest::makeTempDir("enc");
    // "<a>é</a>" in UTF-16 little-endian with its byte-order mark.
    const std::string utf16("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);
    spit(dir + "/in.xml", utf16);
    KvXmlDocumentHandle doc = KvLoadXMLDocument(dir + "/in.xml");
    EXPECT_EQ(doc->GetEncoding(), "utf-16le");
    // Values come out as UTF-8 whatever the file's encoding: the one character E9 is two bytes
    // here.
    EXPECT_STREQ(doc->GetRootNode()->GetNodeValue(), "\xC3\xA9");
    // A loaded document has no declaration node: the library writes its own.
    doc->SetEncoding("utf-8");
    ASSERT_TRUE(doc->Save(dir + "/out.xml"));
    EXPECT_EQ(slurp(dir + "/out.xml"), "<?xml version=\"1.0\"?>\n<a>\xC3\xA9</a>\n");
}

TEST(XmlNode, ValuesChildrenAndItems)
{
    KvXmlDocumentHandle doc =
        parse("<r>\n  <a><x/>text</a>\n  <b/>\n  <c k=\"1\" j=\"2\">  </c>\n</r>");
    KvXmlNodeHandle root = doc->GetRootNode();
    KvXmlNodeListHandle kids = root->GetChildNodes();
    ASSERT_EQ(kids->GetCount(), 3);
    // An element's value is its first text child, even when an element such as <x/> comes before
    // it.
    EXPECT_STREQ(kids->Find("a")->GetNodeValue(), "text");
    EXPECT_STREQ(kids->Find(std::string("b"))->GetNodeValue(), "");
    EXPECT_STREQ(kids->Find("c")->GetNodeValue(), "");  // white space only is dropped
    EXPECT_TRUE(kids->Find("zz").isNull());
    EXPECT_EQ(kids->GetItem(2)->GetNodeName(), "c");
    EXPECT_EQ((*kids)[1]->GetNodeName(), "b");
    // A position past the end or below 0 gives a null handle, so a loop may run until it meets
    // one.
    EXPECT_TRUE(kids->GetItem(3).isNull());
    EXPECT_TRUE(kids->GetItem(99).isNull());
    EXPECT_TRUE(kids->GetItem(-1).isNull());
    EXPECT_EQ(kids->GetFirst()->GetNodeName(), "a");
    EXPECT_EQ(kids->GetFirst()->GetNextSibling()->GetNodeName(), "b");
    EXPECT_TRUE(kids->GetItem(2)->GetNextSibling().isNull());

    KvXmlNodeHandle a = kids->Find("a");
    EXPECT_EQ(a->GetPath(), "/r/a");
    // The offset points at the name, not at the bracket: <r> takes 0 to 2, the line feed and two
    // blanks 3 to 5, < is at 6 and a at 7.
    EXPECT_EQ(a->Offset(), 7);
    EXPECT_EQ(a->GetNodeType(), KvXmlNodeElement);
    // Text nodes count as children here, so <x/> is 0 and the text is 1. The archives count
    // elements only, and their positions do not carry over to these lists.
    KvXmlNodeHandle text = a->GetChildNodes()->GetItem(1);
    EXPECT_EQ(text->GetNodeType(), KvXmlNodeText);
    EXPECT_EQ(text->GetNodeName(), "");
    EXPECT_STREQ(text->GetNodeValue(), "text");

    KvXmlNodeListHandle attrs = kids->Find("c")->GetAttributeNodes();
    ASSERT_EQ(attrs->GetCount(), 2);
    EXPECT_EQ(attrs->GetFirst()->GetNodeName(), "k");
    EXPECT_STREQ(attrs->GetItem(1)->GetNodeValue(), "2");
    EXPECT_EQ(attrs->GetFirst()->GetNextSibling()->GetNodeName(), "j");
    EXPECT_TRUE(attrs->GetItem(1)->GetNextSibling().isNull());
    EXPECT_STREQ(attrs->Find("j")->GetNodeValue(), "2");
    EXPECT_TRUE(attrs->Find("q").isNull());
    EXPECT_TRUE(attrs->GetItem(2).isNull());
}

TEST(XmlNode, EditingInMemory)
{
    const std::string path = kvtest::makeTempDir("edit") + "/out.xml";
    KvXmlDocumentHandle doc = KvNewXMLDocument();
    KvXmlNodeHandle root = doc->CreateRootNode("r", "");
    EXPECT_EQ(root->Offset(), -1);
    root->SetAttribute("b", "1");
    root->SetAttribute("a", "2");
    root->SetAttribute("b", "3");  // overwritten in place
    EXPECT_TRUE(root->HasAttribute("a"));
    EXPECT_FALSE(root->HasAttribute("z"));
    EXPECT_STREQ(root->GetAttribute("z"), "");
    KvXmlNodeHandle v = root->AddChild("v");
    v->SetNodeValue("x");
    v->SetNodeValue("y");  // appends, does not replace
    // v now holds two text nodes. The value answers the first alone, while the saved file runs
    // them together as xy.
    EXPECT_STREQ(v->GetNodeValue(), "x");
    EXPECT_EQ(v->GetChildNodes()->GetCount(), 2);
    // For a comment the name argument becomes its text, as <!--note--> in the file shows; for a
    // processing instruction it is the target.
    KvXmlNodeHandle c = root->AddChild(KvXmlNodeComment, "note", "");
    EXPECT_EQ(c->GetNodeType(), KvXmlNodeComment);
    KvXmlNodeHandle pi = root->AddChild(KvXmlNodeProcessingInstruction, "proc", "");
    EXPECT_EQ(pi->GetNodeName(), "proc");
    root->AddChild("e", "urn:unused", 0, -1);
    // Add copies a node with its subtree and answers the count before.
    KvXmlNodeListHandle kids = root->GetChildNodes();
    // The four are v, the comment, the instruction and e. The copy of v goes behind them as the
    // fifth child with both its texts, and v itself stays where it was.
    EXPECT_EQ(kids->Add(v), 4);
    EXPECT_EQ(kids->GetCount(), 5);
    ASSERT_TRUE(doc->Save(path));
    EXPECT_EQ(slurp(path), xmltest::decl +
                               "<r b=\"3\" a=\"2\">\n"
                               "\t<v>xy</v>\n"
                               "\t<!--note-->\n"
                               "\t<?proc?>\n"
                               "\t<e />\n"
                               "\t<v>xy</v>\n"
                               "</r>\n");
}

TEST(XmlNode, TypeNumbers)
{
    struct Case {
        int type;
        // 0 stands for a type that AddChild refuses with a null handle; the others must come back
        // from GetNodeType as they were given.
        int answered;
    } cases[] = {{1, 1}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {2, 0}, {9, 0}, {42, 0}};
    KvXmlDocumentHandle doc = KvNewXMLDocument();
    KvXmlNodeHandle root = doc->CreateRootNode("r", "");
    for (const Case& c : cases) {
        KvXmlNodeHandle n = root->AddChild(c.type, "n", "");
        if (c.answered == 0)
            EXPECT_TRUE(n.isNull()) << c.type;
        else
            EXPECT_EQ(n->GetNodeType(), c.answered) << c.type;
    }
}

TEST(XmlNodeDeathTest, AttributesAnswerNameValueAndNextOnly)
{
    xmltest::LogCapture log;
    KvXmlDocumentHandle doc = parse("<r k=\"1\"/>");
    // An attribute is handed out as the same handle type as an element, so the compiler accepts
    // the calls below and only the running program stops them.
    KvXmlNodeHandle attr = doc->GetRootNode()->GetAttributeNodes()->GetFirst();
    EXPECT_DEATH(attr->GetChildNodes(), "invalid");
    EXPECT_DEATH(attr->SetAttribute("a", "b"), "invalid");
    EXPECT_DEATH(doc->GetRootNode()->GetAttributeNodes()->Add(attr), "no implement");
}

// A thread keeps the node wrappers it drops for its next nodes and gives them back to the heap
// when it ends; one dropped by the thread's last destructors, after its list went, goes
// straight to the heap rather than onto a list nobody empties again.
TEST(XmlNode, AThreadsKeptWrappersGoBackToTheHeapWhenItEnds)
{
    if (!kHeapCounted)
        GTEST_SKIP() << "every wrapper is the heap's under the sanitizers";
    KvXmlDocumentHandle doc = KvNewXMLDocument();
    KvXmlNodeHandle root = doc->CreateRootNode("r", "");
    // Read into locals and checked after the threads: a failed check would use the heap itself.
    bool reused = false;
    bool keptWhileRunning = false;
    std::thread([&] {
        KvXmlNodeHandle first = root->AddChild("a");
        // The address is kept only to be compared, as the wrapper is dropped on the next line. If
        // b's wrapper has the same address, it was served from the thread's list.
        void* const kept = first.get();
        first = KvXmlNodeHandle();
        KvXmlNodeHandle second = root->AddChild("b");
        reused = second.get() == kept;
        g_watched = kept;
        g_watchedGiven = false;
        second = KvXmlNodeHandle();
        keptWhileRunning = !g_watchedGiven;
    }).join();
    // Read after join, which makes the other thread's writes visible here, and before the second
    // thread clears the flag again.
    const bool givenAtEnd = g_watchedGiven;

    struct LateDrop {
        KvXmlNodeHandle node;
    };
    std::thread([&] {
        // Made before the thread keeps its first wrapper, so it goes after the list.
        thread_local LateDrop late;
        late.node = root->AddChild("late");
        // This handle is dropped at once and is the first wrapper the thread keeps. Thread-local
        // objects go in reverse order of their making, so the list goes first and late still holds
        // its node at that point.
        root->AddChild("c");
        g_watched = late.node.get();
        g_watchedGiven = false;
    }).join();
    const bool lateGiven = g_watchedGiven;
    // The address is free for reuse by now, so watching ends before later heap traffic can touch
    // the flag.
    g_watched = nullptr;

    EXPECT_TRUE(reused) << "a dropped wrapper serves the thread's next node";
    EXPECT_TRUE(keptWhileRunning) << "while the thread runs, its list keeps the wrapper";
    EXPECT_TRUE(givenAtEnd) << "the thread's end gives its kept wrappers back";
    EXPECT_TRUE(lateGiven) << "a wrapper dropped after the list went goes back to the heap";
}
