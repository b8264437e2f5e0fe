/*
 * Checks the forgiving XML wrapper by what it reads from small files and by the exact text it
 * writes, then runs the jobs that load and save a document on another thread. Reading cases go
 * through a temporary file, because the document is loaded from a path; writing cases build a tree
 * from a default handle. Failures are judged by return value and captured log lines. The save job
 * takes the document that the load job parsed.
 */
#include "foundation/xml/easyxmldocument.h"
#include "foundation/xml/loadxmlthread.h"

#include "xmltestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using xmltest::decl;
using xmltest::slurp;
using xmltest::spit;

namespace {
// Puts the text in in.xml in a temporary folder and returns its path, so a case can state its XML
// inline.
std::string fileOf(const std::string& xml)
{
    const std::string path = kvtest::makeTempDir("easy") + "/in.xml";
    spit(path, xml);
    return path;
}
} // namespace

TEST(EasyXml, ReadsForgivingly)
{
    KvEasyXmlDocument doc(fileOf("<Guides>\n"
                                 "  <guide w=\"12px\" f=\"2.5\" s=\"t\"><x>3</x><y></y><z>   </z>"
                                 "<f>0.25</f><n>name</n></guide>\n"
                                 "  <guide><x>4</x></guide>\n"
                                 "</Guides>"));
    KvEasyXmlNode root = doc.childNodes().find("Guides");
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(root.name(), "Guides");
    KvEasyXmlNode g = root.childNodes().first();
    ASSERT_TRUE(g.isValid());
    EXPECT_EQ(g.intChild("x", -1), 3);
    EXPECT_EQ(g.intChild("y", -1), 0);  // an empty child is 0, not the default
    EXPECT_EQ(g.intChild("missing", -1), -1);
    // z holds nothing but blanks, yet it exists, so the answer is an empty string and not the
    // default "d".
    EXPECT_EQ(g.strChild("z", "d"), "");
    EXPECT_EQ(g.strChild("n", "d"), "name");
    EXPECT_EQ(g.strChild("missing", "d"), "d");
    EXPECT_FLOAT_EQ(g.floatChild("f", 9.0f), 0.25f);
    EXPECT_FLOAT_EQ(g.floatChild("missing", 9.0f), 9.0f);

    bool found = false;
    // The number is read from the front of "12px" and the unit is dropped; the flag tells a
    // missing attribute from one whose value is 0.
    EXPECT_EQ(g.intAttr("w", &found), 12);
    EXPECT_TRUE(found);
    EXPECT_EQ(g.intAttr("gone", &found), 0);
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(g.floatAttr("f", &found), 2.5f);
    EXPECT_EQ(g.strAttr("gone", &found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(g.strAttr("s"), "t");
    EXPECT_TRUE(g.hasAttr("s"));
    KvEasyXmlNode attr = g.attributes().first();
    ASSERT_TRUE(attr.isValid());
    EXPECT_EQ(attr.name(), "w");
    EXPECT_EQ(attr.strValue(), "12px");
    EXPECT_EQ(attr.next().name(), "f");
    EXPECT_FALSE(g.child("missing").isValid());
    EXPECT_EQ(g.child("x").intValue(), 3);

    KvEasyXmlNode second = g.next();
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.intChild("x", 0), 4);
    EXPECT_FALSE(second.next().isValid());
    EXPECT_FALSE(root.childNodes().find("none").isValid());
}

TEST(EasyXml, WritesAFixedLayout)
{
    const std::string path = kvtest::makeTempDir("easyw") + "/out.xml";
    // Braces are needed: with round brackets this line would declare a function.
    KvEasyXmlDocument doc{KvXmlDocumentHandle()};
    EXPECT_FALSE(doc.addComment("not on a document"));
    KvEasyXmlNode root = doc.addChild("Guides", "urn:guides");
    ASSERT_TRUE(root.isValid());
    EXPECT_TRUE(root.addComment("made by hand"));
    EXPECT_TRUE(root.addChild("w", 1.5f).isValid());
    // Floats are written with three decimals, so 2.0004 comes out as 2.000 and 0.1 as 0.100.
    root.addChild("r", 2.0004f);
    root.addChild("t", 0.1f);
    root.addChild("empty", std::string());
    KvEasyXmlNode s = root.addChild("s", "text");
    EXPECT_TRUE(s.addAttr("k", "v"));
    // Adding k again replaces its value in place: the file has k="w" once, still ahead of f.
    EXPECT_TRUE(s.addAttr("k", "w"));
    EXPECT_TRUE(s.addAttr("f", 0.5f));
    ASSERT_TRUE(doc.save(path));
    EXPECT_EQ(slurp(path), decl +
                               "<Guides xmlns=\"urn:guides\">\n"
                               "\t<!--made by hand-->\n"
                               "\t<w>1.500</w>\n"
                               "\t<r>2.000</r>\n"
                               "\t<t>0.100</t>\n"
                               "\t<empty />\n"
                               "\t<s k=\"w\" f=\"0.500\">text</s>\n"
                               "</Guides>\n");
}

TEST(EasyXml, LoadFailureLogsAndLeavesAnEmptyDocument)
{
    xmltest::LogCapture log;
    const std::string path = fileOf("<a><b></a>");
    KvEasyXmlDocument doc(path);
    ASSERT_EQ(log.count(ERR), 1);
    // The two opening tags fill bytes 0 to 5 and the closing tag's first two characters are 6 and
    // 7, so offset 8 is the mismatched name itself.
    EXPECT_EQ(log.taken()[0].second, "Failed to load xml file:" + path +
                                         " status:14 offset:8 description:Start-end tags "
                                         "mismatch\n  errno:0, errmsg:Success");
    EXPECT_TRUE(doc.load(fileOf("<ok/>")));
    EXPECT_TRUE(doc.childNodes().find("ok").isValid());
    // A failed load also drops what the earlier good load left, so old nodes can't be mistaken for
    // the new file's.
    EXPECT_FALSE(doc.load(kvtest::makeTempDir("easy") + "/absent.xml"));
    EXPECT_FALSE(doc.childNodes().isValid());
}

TEST(EasyXml, SaveToAMissingFolderFailsQuietly)
{
    xmltest::LogCapture log;
    KvEasyXmlDocument doc{KvXmlDocumentHandle()};
    doc.addChild("R");
    EXPECT_FALSE(doc.save(kvtest::makeTempDir("q") + "/no/such/folder/out.xml"));
    EXPECT_FALSE(doc.save(""));
    EXPECT_EQ(log.taken().size(), 0u);
}

TEST(XmlJobs, LoadAndSaveOnAnotherThread)
{
    const std::string dir = kvtest::makeTempDir("jobs");
    TLoadXMLThread load(fileOf("<job><v>1</v></job>"));
    std::thread t1([&] { load.Execute(); });
    // The join comes before the job's fields are read, so the worker has finished writing them.
    t1.join();
    ASSERT_TRUE(load.done.load());
    EXPECT_TRUE(load.parseResult.ok);
    EXPECT_EQ(load.document->GetRootNode()->GetNodeName(), "job");

    TSaveXMLThread save(load.document, dir + "/copy.xml");
    std::thread t2([&] { save.Execute(); });
    t2.join();
    ASSERT_TRUE(save.done.load());
    EXPECT_TRUE(save.result);
    EXPECT_EQ(slurp(dir + "/copy.xml"), "<?xml version=\"1.0\"?>\n<job>\n\t<v>1</v>\n</job>\n");

    TSaveXMLThread bad(load.document, dir + "/missing/copy.xml");
    bad.Execute();
    // done means that the job has ended, not that it worked; success has to be read from result.
    EXPECT_TRUE(bad.done.load());
    EXPECT_FALSE(bad.result);

    TLoadXMLThread broken(dir + "/absent.xml");
    broken.Execute();
    EXPECT_TRUE(broken.done.load());
    EXPECT_FALSE(broken.parseResult.ok);
}
