#pragma once
// Text lookup by translation context and id. The translations are installed by the Qt
// support layer; until a lookup is registered every text is empty.

#include <QString>

#include <functional>
#include <string>

namespace qtliblayer {

class qtlStringResource {
public:
    using Lookup = std::function<QString(const std::string& context, const std::string& id)>;

    // The translation of id in context (user's language, then English); empty when none.
    static QString getTextsString(const std::string& context, const std::string& id);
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
