#pragma once
// Helpers of the option tests: a record written into a small document and read back from
// document text, the child elements of a written record, and counts of logged warnings.

#include "foundation/log/log.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "support/loglines.h"
#include "support/testenv.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace opttest {

inline std::string slurp(const std::string& path) { return kvtest::readFile(path); }

inline void spit(const std::string& path, const std::string& text)
{
    kvtest::writeFile(path, text);
}

// The file text of a document whose root "R" holds what the record writes.
template <class Record>
std::string writeRecord(const Record& record)
{
    const std::string path = kvtest::makeTempDir("w") + "/out.xml";
    const bool old = KvXmlOArchive::setCreateEditorVersionTagEnabled(false);
    KvXmlOArchive ar(path);
    EXPECT_TRUE(ar.createRootTag("R", "", "1", ""));
    EXPECT_TRUE(record.save(ar, 0));
    EXPECT_TRUE(ar.saveToFile());
    KvXmlOArchive::setCreateEditorVersionTagEnabled(old);
    return slurp(path);
}

// Reads the record from the root of the document text (a bare body is wrapped in "R").
template <class Record>
void readRecord(const std::string& text, Record& record)
{
    const std::string xml = text.rfind("<?xml", 0) == 0 ? text : "<R>" + text + "</R>";
    const std::string path = kvtest::makeTempDir("r") + "/in.xml";
    spit(path, xml);
    KvXmlIArchive ar;
    ASSERT_TRUE(ar.loadFromFile(path));
    ASSERT_TRUE(ar.getRootTag());
    EXPECT_TRUE(record.load(ar, 0));
}

// What a record writes, without the document around it, for use inside another element.
template <class Record>
std::string body(const Record& record)
{
    const std::string text = writeRecord(record);
    const size_t open = text.find('>', text.find("<R"));
    const size_t close = text.rfind("</R>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    return text.substr(open + 1, close - open - 1);
}

// The text without the line breaks and tabs of the indentation.
inline std::string compact(std::string text)
{
    std::erase_if(text, [](char c) { return c == '\n' || c == '\t'; });
    return text;
}

template <class Record>
Record roundTrip(const Record& record)
{
    Record back;
    readRecord(writeRecord(record), back);
    return back;
}

// The element children of an element, as (name, text) pairs in order.
inline std::vector<std::pair<std::string, std::string>> children(const pugi::xml_node& node)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element)
            out.emplace_back(c.name(), c.child_value());
    return out;
}

inline std::vector<std::string> names(const std::vector<std::pair<std::string, std::string>>& v)
{
    std::vector<std::string> out;
    for (const auto& p : v)
        out.push_back(p.first);
    return out;
}

// The children of the root of a written document.
inline std::vector<std::pair<std::string, std::string>> rootChildren(const std::string& text,
                                                                     pugi::xml_document& doc)
{
    EXPECT_TRUE(doc.load_string(text.c_str()));
    return children(doc.document_element());
}

inline std::vector<std::pair<std::string, std::string>> rootChildren(const std::string& text)
{
    pugi::xml_document doc;
    return rootChildren(text, doc);
}

// Warnings about missing elements, each naming its element.
inline int missingWarnings(const kvtest::LogLines& log, const std::string& name = {})
{
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& l) {
        return l.rfind("2:Failed to read xml node.", 0) == 0 &&
               (name.empty() || l.find("name:" + name + " ") != std::string::npos);
    }));
}

} // namespace opttest
