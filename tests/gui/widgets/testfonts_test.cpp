// The tests draw text only with the fonts kept beside their fixtures, whatever the machine
// has installed: every golden picture with text depends on it.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <gtest/gtest.h>

TEST(TestFonts, OnlyTheFontsTheTestsBringAreSeenAndEachNameFindsItsOwn)
{
    QStringList families = QFontDatabase::families();
    families.sort();
    // Qt adds its three generic names.
    EXPECT_EQ(families.join(QStringLiteral(", ")).toStdString(),
              "DejaVu Sans, DejaVu Sans Mono, Liberation Sans, Monospace, Noto Color Emoji, Sans Serif, "
              "Serif, WenQuanYi Micro Hei");
    const struct {
        const char* asked;
        const char* given;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Liberation Sans", "Liberation Sans"},
        {"Sans Serif", "DejaVu Sans"},
        {"Nimbus Sans", "DejaVu Sans"}, // a name no test font has
        {"monospace", "DejaVu Sans Mono"},
    };
    for (const auto& c : cases) {
        QFont font(QString::fromUtf8(c.asked));
        EXPECT_EQ(QFontInfo(font).family().toStdString(), c.given) << c.asked;
    }
    // The letters outside Latin come from the cut-down files.
    const QFont cjk = QFontDatabase::font(QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Regular"), 12);
    EXPECT_TRUE(QFontMetrics(cjk).inFont(QChar(0x30A2)));
    EXPECT_TRUE(QFontMetrics(cjk).inFont(QChar(0xFF5E)));
    const QFont emoji = QFontDatabase::font(QStringLiteral("Noto Color Emoji"), QStringLiteral("Regular"), 12);
    EXPECT_TRUE(QFontMetrics(emoji).inFontUcs4(0x1F504));
}
