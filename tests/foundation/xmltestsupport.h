#pragma once
// Helpers of the XML and value tests: whole-file text, log capture and one-value round trips.

#include "foundation/log/log.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "logtestutil.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xmltest {

using kvlogtest::slurp;
using kvlogtest::spit;

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        static const std::string logPath = kvtest::makeTempDir("log") + "/test.log";
        KvLogInit(logPath);
        lines().clear();
        KvLogAddLogCallback(&LogCapture::collect);
    }
    ~LogCapture() { KvLogRemoveLogCallback(&LogCapture::collect); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::pair<unsigned, std::string>> taken() const { return lines(); }
    int count(unsigned level) const
    {
        int n = 0;
        for (const auto& l : lines())
            n += l.first == level ? 1 : 0;
        return n;
    }

private:
    static std::vector<std::pair<unsigned, std::string>>& lines()
    {
        static std::vector<std::pair<unsigned, std::string>> l;
        return l;
    }
    static void collect(unsigned level, std::string text) { lines().emplace_back(level, text); }
};

// The file text of a document whose root element "R" (no editor version) holds what fill
// writes.
template <class Fill>
std::string writeRoot(Fill fill, const std::string& hint = "w")
{
    const std::string path = kvtest::makeTempDir(hint) + "/out.xml";
    const bool old = KvXmlOArchive::setCreateEditorVersionTagEnabled(false);
    KvXmlOArchive ar(path);
    EXPECT_TRUE(ar.createRootTag("R", "", "1", ""));
    fill(ar);
    EXPECT_TRUE(ar.saveToFile());
    KvXmlOArchive::setCreateEditorVersionTagEnabled(old);
    return slurp(path);
}

inline const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

// Opens a document from text and positions the archive on its root element.
inline bool openText(KvXmlIArchive& ar, const std::string& xml, const std::string& hint = "r")
{
    const std::string path = kvtest::makeTempDir(hint) + "/in.xml";
    spit(path, xml);
    return ar.loadFromFile(path) && ar.getRootTag();
}

} // namespace xmltest
