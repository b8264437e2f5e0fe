#pragma once
// Fragments written through the XML archives into a root element "r" and read back from text,
// for the tests of records that save and load themselves.

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

// What fn writes into the root element "r", as the file's text.
template <class Fn>
std::string writeXml(Fn fn)
{
    const std::string path = makeTempDir("xml") + "/w.xml";
    KvXmlOArchive ar(path);
    ar.createRootTag("r", "", "1.00.00", "");
    fn(ar);
    ar.saveToFile();
    return readFile(path);
}

// fn reads from the root element of <r>body</r>.
template <class Fn>
void readXml(const std::string& body, Fn fn)
{
    const std::string path = makeTempDir("xml") + "/r.xml";
    writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>" + body + "</r>\n");
    KvXmlIArchive ar;
    ASSERT_TRUE(ar.loadFromFile(path));
    ASSERT_TRUE(ar.getRootTag());
    fn(ar);
}

} // namespace kvtest
