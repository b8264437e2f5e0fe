// Every resource path the updater's sources write resolves in the updater; its translations
// are named by locale at run time and are looked for with each locale it ships.
#include "../../support/resourcepaths.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

TEST(UpdaterResourcePaths, EveryPathTheUpdaterWritesResolves)
{
    const kvtest::ResourcePathUses uses =
        kvtest::scanResourcePaths(QStringLiteral(DNUPDATE_SOURCE_DIR), {QStringLiteral(".")});
    ASSERT_GE(uses.size(), 3u);
    for (const auto& [path, use] : uses) {
        const std::string where = *use.files.begin();
        if (path == QLatin1String(":/translate/DNUpdate_")) {
            for (const char* locale : {"en_US", "ja_JP", "zh_CN"})
                EXPECT_TRUE(QFileInfo::exists(path + QLatin1String(locale))) << where << ": " << locale;
            continue;
        }
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " (" << where << ")";
        if (path.endsWith(QLatin1String(".png"))) {
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        }
    }
}
