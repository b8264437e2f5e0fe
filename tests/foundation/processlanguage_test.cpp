// The language code of the application's locale and the application data folder.

#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/stringresource.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStandardPaths>

namespace {

TEST(ProcessLanguage, ThreeLanguagesAndEnglishForTheRest)
{
    const QLocale before;
    const std::pair<const char*, const char*> cases[] = {
        {"ja_JP", "ja"}, {"en_US", "en"}, {"en_GB", "en"}, {"zh_CN", "zh"},
        {"zh_TW", "zh"}, {"fr_FR", "en"}, {"de_DE", "en"}, {"C", "en"},
    };
    for (const auto& [locale, code] : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_EQ(qtliblayer::qtlStringResource::getProcessLanguage().toStdString(), code)
            << locale;
    }
    QLocale::setDefault(before);
}

TEST(ApplicationDataFolder, IsTheProductFolderInTheGenericDataLocation)
{
    EXPECT_EQ(qtliblayer::getApplicationDataFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  "/Kelvora7");
}

} // namespace
