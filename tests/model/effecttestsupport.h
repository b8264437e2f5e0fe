#pragma once
// Effect fragments written through the archives and read back from text, with exceptions
// left to the test; and the element factories checked to exist.

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/effect/effectelement.h"

#include "celltestsupport.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <string>

namespace effecttest {

// What fn writes into the root element "r", as the file's text.
template <class Fn>
std::string writeXml(Fn fn)
{
    const std::string path = kvtest::makeTempDir("fx") + "/w.xml";
    KvXmlOArchive ar(path);
    ar.createRootTag("r", "", "1.00.00", "");
    fn(ar);
    ar.saveToFile();
    return kvtest::readFile(path);
}

// fn reads from the root element of <r>body</r>.
template <class Fn>
void readXml(const std::string& body, Fn fn)
{
    const std::string path = kvtest::makeTempDir("fx") + "/r.xml";
    kvtest::writeFile(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r>" + body + "</r>\n");
    KvXmlIArchive ar;
    ASSERT_TRUE(ar.loadFromFile(path));
    ASSERT_TRUE(ar.getRootTag());
    fn(ar);
}

// Made at start-up by the effect links.
inline void expectFactories()
{
    ASSERT_NE(EmitterFuncFactory::myInst, nullptr);
    ASSERT_NE(ParticleFuncFactory::myInst, nullptr);
}

} // namespace effecttest
