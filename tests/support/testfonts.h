#pragma once
// Text in the tests is drawn only with the fonts kept in tests/fixtures/testfonts: the
// fontconfig configuration there sees no other, so what is installed on the machine changes
// no picture. Header only, for the programs that share no code with the editor too.

#include <cstdlib>
#include <string>

namespace kvtest {

// Before the application object: fontconfig reads its configuration once, at the first font.
// The folder is tests/fixtures/testfonts.
inline void useTestFonts(const std::string& fontsFolder)
{
    ::setenv("FONTCONFIG_FILE", (fontsFolder + "/fonts.conf").c_str(), 1);
}

} // namespace kvtest
