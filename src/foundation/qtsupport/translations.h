#pragma once
// The two translators behind every text lookup: the user's language, searched first, and
// English, the fallback. Start-up loads both; a lookup made before that finds nothing.

class QTranslator;

extern QTranslator kvTranslator;
extern QTranslator kvTranslator_en;

namespace qtliblayer {

// Registers the translator-backed lookup with qtlStringResource. True when this call
// registered it, false when it was registered already.
bool InitKV_StringResource();

// The editor's translation file of a language index (0 Japanese, 1 English, 2 Simplified
// Chinese), without folder and extension; null for any other index.
const char* KvTextTranslationName(int language);

// Loads the texts of the language into kvTranslator and the English texts into
// kvTranslator_en (both from ":/translations"), installs English first and then the
// language, so the language wins, and registers the lookup. False when a file does not load
// or the index is not a language.
bool KvLoadTextTranslations(int language);

} // namespace qtliblayer
