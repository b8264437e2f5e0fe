#pragma once
// Text lookup by translation context and id. The translations are installed by the Qt
// support layer; until a lookup is registered every text is empty. Command ids and text ids
// are the rows of the two id tables (textidtables.h).

#include <QString>

#include <functional>
#include <string>

namespace qtliblayer {

class qtlStringResource {
public:
    using Lookup = std::function<QString(const std::string& context, const std::string& id)>;

    // The translation of id in context (user's language, then English); empty when none.
    static QString getTextsString(const std::string& context, const std::string& id);
    // The label of a command id (context "Commands"); the UI text of a text id (context
    // "UI"). An id in no table gives an empty text and one debug line, the first time only.
    static QString getCommandString(const std::string& id);
    static QString getTextsString(const std::string& id);
    // The translation key of a command id: the id itself, or its row for this platform
    // (the id with the platform's suffix) when the table has one. Null for an unknown id.
    static const char* commandKey(const std::string& id);
    // Whether the text-id table holds id.
    static bool isTextId(const std::string& id);
    // "ja", "zh" or "en": the language of the application's locale (the system's unless
    // the application set another), English for every other language.
    static QString getProcessLanguage();
    // Registers the lookup (null: none) and returns the previous one.
    static Lookup setLookup(Lookup lookup);
    // The registered lookup, empty when none.
    static Lookup getLookup();

    // Counts every change of the texts (a new lookup, translations loaded again), so that
    // a cache of looked-up texts knows when to build itself again.
    static unsigned textsGeneration();
    static void notifyTextsChanged();
};

} // namespace qtliblayer
