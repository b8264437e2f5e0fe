#pragma once
// Helpers of the sequence, sound list and bookmark tests: file texts, log lines and the
// message texts the catalogue would give.

#include "foundation/qtsupport/stringresource.h"

#include "support/loglines.h"
#include "support/wholefile.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace seqtest {
inline std::string readText(const std::string& path) { return kvtest::readFile(path); }

inline void writeText(const std::string& path, const std::string& text)
{
    kvtest::writeFile(path, text);
}

// Every piece occurs in text, each after the one before it.
inline void expectInOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    size_t at = 0;
    for (const std::string& piece : pieces) {
        const size_t found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n" << text;
        at = found;
    }
}

inline bool hasLine(const kvtest::LogLines& log, const std::string& piece)
{
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&](const std::string& l) { return l.find(piece) != std::string::npos; });
}

struct MessageTexts {
    MessageTexts()
    {
        previous = qtliblayer::qtlStringResource::setLookup([](const std::string& context,
                                                    const std::string& id) {
            if (context == "Message" && id == "ErrorFileSaveFailed")
                return QString("Failed to save file. %s");
            if (context == "Message" && id == "WarningUnknownFileVersion")
                return QString("Unknown file version: %s");
            return QString();
        });
    }
    ~MessageTexts() { qtliblayer::qtlStringResource::setLookup(std::move(previous)); }
    qtliblayer::qtlStringResource::Lookup previous;
};
} // namespace seqtest
