#pragma once
// The editor's texts: its own and the common translations, and the toolkit's.

// The four editor translators of a language index (0 Japanese, 1 English, 2 Simplified
// Chinese), loaded and installed with English as the fallback. False for any other index or
// a file that does not load; -1 also logs "invalid language, in settings".
bool KvLoadEditorTranslations(int language);
// The toolkit's own translation "qt_" + language; a failure is logged and start-up goes on.
bool KvLoadToolkitTranslation(int language);
// The English editor texts alone, looked up until the language is known.
bool KvLoadEnglishEditorTexts();
