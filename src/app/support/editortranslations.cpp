/*
 * Loads translation files from the application's resources into long-lived translators and
 * installs them in Qt. The editor path loads the chosen language and English first and installs
 * them only when every file was found, then lets the string resource pick up the texts. The
 * toolkit path is independent and falls back to the system locale.
 */
#include "app/support/editortranslations.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace {

constexpr const char* kTranslationFolder = ":/translations";

const char* toolkitLanguage(int language)
{
    switch (language) {
    case 0: return "ja";
    case 1: return "en";
    case 2: return "zh_CN";
    default: return nullptr;
    }
}

const char* commonTranslationName(int language)
{
    switch (language) {
    case 0: return "common_ja_JP";
    case 1: return "common_en_US";
    case 2: return "common_zh_CN";
    default: return nullptr;
    }
}

// The common translators live as long as the process: the texts they hold are looked up
// until the end.
QTranslator& commonTranslator()
{
    // Created on first use and never deleted, so no static destructor can remove it while texts
    // are still being looked up.
    static QTranslator* t = new QTranslator;
    return *t;
}
QTranslator& commonTranslatorEn()
{
    static QTranslator* t = new QTranslator;
    return *t;
}
QTranslator& toolkitTranslator()
{
    static QTranslator* t = new QTranslator;
    return *t;
}

bool loadFrom(QTranslator& translator, const char* name)
{
    // A null name, which an unknown language index yields, fails here before a file is tried.
    return name && translator.load(QString::fromLatin1(name), QString::fromLatin1(kTranslationFolder));
}

} // namespace

bool KvLoadEditorTranslations(int language)
{
    // Only logs; for -1 the call still fails further down, since commonTranslationName() returns
    // null.
    if (language == -1)
        KvLog(ERR, "invalid language, in settings");
    const char* editorName = qtliblayer::KvTextTranslationName(language);
    const char* commonName = commonTranslationName(language);
    bool ok = loadFrom(kvTranslator, editorName) && loadFrom(commonTranslator(), commonName);
    // The load stands left of && so that English is loaded even when the chosen language failed.
    ok = loadFrom(kvTranslator_en, qtliblayer::KvTextTranslationName(1)) && ok;
    ok = loadFrom(commonTranslatorEn(), commonTranslationName(1)) && ok;
    if (!ok)
        return false;
    // The last installed is searched first: the chosen language, then English.
    for (QTranslator* t : {&kvTranslator_en, &commonTranslatorEn(), &kvTranslator, &commonTranslator()})
        if (!QCoreApplication::installTranslator(t))
            return false;
    if (!qtliblayer::InitKV_StringResource())
        qtliblayer::qtlStringResource::notifyTextsChanged();
    return true;
}

bool KvLoadToolkitTranslation(int language)
{
    const char* code = toolkitLanguage(language);
    // Index 0 gives "qt_ja"; an index without a code takes the system locale, for example
    // "qt_de_DE". QTranslator::load then also tries shorter names such as "qt_de".
    const QString name = QStringLiteral("qt_") +
                         (code ? QString::fromLatin1(code) : QLocale::system().name());
    QTranslator& translator = toolkitTranslator();
    if (!translator.load(name, QString::fromLatin1(kTranslationFolder)) ||
        !QCoreApplication::installTranslator(&translator)) {
        KvLog(ERR, "Failed to load Qt system translations. %s", name.toUtf8().constData());
        return false;
    }
    return true;
}

bool KvLoadEnglishEditorTexts()
{
    // This fills kvTranslator_en without installing it in the application.
    if (!loadFrom(kvTranslator_en, qtliblayer::KvTextTranslationName(1)))
        return false;
    if (!qtliblayer::InitKV_StringResource())
        qtliblayer::qtlStringResource::notifyTextsChanged();
    return true;
}
