#pragma once
// The English message texts for tests that read logged or shown messages by their text.

#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

// Installs the English translations for the test that holds it.
struct EnglishTexts {
    EnglishTexts() { EXPECT_TRUE(qtliblayer::KvLoadTextTranslations(1)); }
};

// The start of the warning for a file of a newer format, with the file's path.
inline std::string unknownVersionText(const std::string& path)
{
    return "The format version of the file is unknown.\n \n" +
           KvPath::convertSeparatorToNative(path) + "\n\n";
}

} // namespace kvtest
