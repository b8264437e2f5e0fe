// Reading the BMFont text form: values, case, wrapped ids, records across lines and the
// malformed records that the reader skips.
#include "cellprojectfixture.h"
#include "model/font/charmap.h"
#include "model/font/charmappage.h"
#include "support/loglines.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {
// Reading page lines returns false when no project is open, as
// PageLinesWithoutAProjectFailWithALogLine shows, so the fixture holds a project beside the font.
// The project is declared first, so it is built before the font and destroyed after it.
class BmFontTest : public ::testing::Test {
protected:
    // Reads the text as a font file's content.
    bool read(const char* text)
    {
        // QBuffer keeps a pointer to the array instead of copying it, so the array has to be a
        // named local that lives until the read returns. The buffer is passed on unopened.
        QByteArray bytes(text);
        QBuffer buffer(&bytes);
        return font.read(&buffer);
    }

    // The reference points into the font's own map and is good until that element is removed, for
    // instance by clear().
    const KvCharMap::Chars::Elem& elem(char16_t c)
    {
        const auto found = font.getChars()->elems.find(QChar(c));
        EXPECT_NE(found, font.getChars()->elems.end()) << int(c);
        return found->second;
    }

    kvtest::CellProject project{kvtest::makeTempDir("bmfont")};
    KvCharMap font;
};

TEST_F(BmFontTest, ReadsTheValuesOfAFont)
{
    ASSERT_TRUE(read("info face=\"Arial\" size=32 unicode=1 smooth=1\n"
                     "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1\n"
                     "page id=0 file=\"page0.png\"\n"
                     "chars count=1\n"
                     "char id=65 x=10 y=20 width=5 height=7 xoffset=-1 yoffset=3 xadvance=6 "
                     "page=0 chnl=15\n"));

    EXPECT_EQ(font.getInfo()->getFace(), "Arial");
    EXPECT_TRUE(font.getInfo()->unicode);
    EXPECT_TRUE(font.getInfo()->smooth);
    const KvCharMap::Common& common = *font.getCommon();
    EXPECT_EQ(common.getLineHeight(), 32);
    EXPECT_EQ(common.base, 26);
    EXPECT_EQ(common.scaleW, 256);
    EXPECT_EQ(common.scaleH, 256);
    EXPECT_EQ(common.pages, 1);

    ASSERT_EQ(font.getPages()->getCount(), 1);
    EXPECT_EQ(font.getPages()->page(0)->getFile(), "page0.png");

    ASSERT_EQ(font.getChars()->getCount(), 1);
    // QRect counts its right and bottom edges as the last pixel inside: 10 + 5 - 1 = 14 and 20 + 7
    // - 1 = 26.
    const QRect* rect = font.getChars()->getSrcRect(u'A');
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->left(), 10);
    EXPECT_EQ(rect->top(), 20);
    EXPECT_EQ(rect->right(), 14);
    EXPECT_EQ(rect->bottom(), 26);
    EXPECT_EQ(*font.getChars()->getOffset(u'A'), QPoint(-1, 3));
    EXPECT_EQ(font.getChars()->getAdvance(u'A'), 6);
    EXPECT_EQ(font.getChars()->getPage(u'A'), 0);
    // Without a character, getOffset() gives the smallest x and y offset over the characters read.
    // The y of 3 comes back here, so the minimum does not start from 0.
    EXPECT_EQ(font.getChars()->getOffset(), QPoint(-1, 3));
    EXPECT_EQ(font.getKernings()->getCount(), 0);
}

TEST_F(BmFontTest, TagsAndKeysAreReadInAnyCase)
{
    ASSERT_TRUE(read("INFO FACE=\"Mono\" Unicode=1\n"
                     "Common LINEHEIGHT=12 ScaleW=64\n"
                     "CHAR ID=66 X=2 Y=3 Width=4 HEIGHT=5 XAdvance=7 XOFFSET=1 YOffset=2\n"
                     "KERNING First=66 SECOND=67 Amount=-2\n"));
    EXPECT_EQ(font.getInfo()->getFace(), "Mono");
    EXPECT_TRUE(font.getInfo()->unicode);
    EXPECT_EQ(font.getCommon()->getLineHeight(), 12);
    EXPECT_EQ(font.getCommon()->scaleW, 64);
    const KvCharMap::Chars::Elem& b = elem(u'B');
    EXPECT_EQ(b.getSrcRect(), QRect(2, 3, 4, 5));
    EXPECT_EQ(b.getAdvance(), 7);
    EXPECT_EQ(b.getOffset(), QPoint(1, 2));
    // Kernings are keyed by the first character (66 is B); the element holds the second one (67 is
    // C) and the amount.
    const KvCharMap::Kernings::Elem& k = font.getKernings()->elems.at(QChar(u'B'));
    EXPECT_EQ(k.next, QChar(u'C'));
    EXPECT_EQ(k.amount, -2);
}

TEST_F(BmFontTest, RecordsAreFoundAsTheReaderSplitsThem)
{
    // The rect lists left, top, width and height; a value the record does not set is expected as
    // 0.
    struct Case {
        const char* what;
        const char* text;
        char16_t character;
        QRect rect;
    };
    // The wrapped id is 65601 = 65536 + 65, which leaves 65, the letter A. For width=4 before x=1
    // the left edge has to move the whole rect: QRect::setLeft(1) would hold the right edge at 3
    // and leave a width of 3. A pair that is skipped or does not fit costs just its own value,
    // since the y beside it is still read.
    const Case cases[] = {
        {"an id that is no number is 0", "char id=abc x=4\n", 0, QRect(4, 0, 0, 0)},
        {"ids wrap at 16 bits", "char id=65601 x=1 width=2\n", u'A', QRect(1, 0, 2, 0)},
        {"a later record changes the same character", "char id=66 x=1\nchar id=66 width=4\n",
         u'B', QRect(1, 0, 4, 0)},
        {"width counts from the left edge in either order", "char id=66 width=4 x=1\n", u'B',
         QRect(1, 0, 4, 0)},
        {"a record runs on over a line without a tag", "char id=67\nx=3 y=4\n", u'C',
         QRect(3, 4, 0, 0)},
        {"tabs and blank runs separate pairs", "char\tid=68   x=5\t\ty=6  \n", u'D',
         QRect(5, 6, 0, 0)},
        {"blanks on both sides of = are dropped", "char id = 69 x = 7\n", u'E',
         QRect(7, 0, 0, 0)},
        {"a pair with two = is skipped", "char id=70 x=1=2 y=3\n", u'F', QRect(0, 3, 0, 0)},
        {"numbers that do not fit read as 0", "char id=71 x=99999999999 y=2\n", u'G',
         QRect(0, 2, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an empty font makes the count of 1 below belong to this case's text alone.
        font.clear();
        ASSERT_TRUE(read(c.text));
        ASSERT_EQ(font.getChars()->getCount(), 1);
        const QRect* rect = font.getChars()->getSrcRect(QChar(c.character));
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(*rect, c.rect);
    }
}

TEST_F(BmFontTest, RecordsWithoutTheirIdAreDropped)
{
    // The counts come from the records kept, not from the declared count=3 and count=1. A missing
    // id and a negative one both drop the record, unlike an id that is no number, which reads as
    // 0.
    ASSERT_TRUE(read("chars count=3\n"
                     "char x=4 y=5\n"
                     "char id=-3 x=1\n"
                     "kernings count=1\n"
                     "kerning second=66 amount=1\n"
                     "page file=\"p.png\"\n"
                     "page id=-1 file=\"q.png\"\n"
                     "stray=1 tokens=2\n"));
    EXPECT_EQ(font.getChars()->getCount(), 0);
    EXPECT_EQ(font.getKernings()->getCount(), 0);
    EXPECT_EQ(font.getPages()->getCount(), 0);
    // With no character there is no minimum to take, and the offset falls back to the origin.
    EXPECT_EQ(font.getChars()->getOffset(), QPoint(0, 0));
}

TEST_F(BmFontTest, KerningsKeepOneElementPerFirstCharacter)
{
    // Both ids of the third line wrap to 65: 65601 = 65536 + 65 and 131137 = 2 * 65536 + 65. It
    // therefore meets the element of A again and replaces what the first two lines left there, so
    // the last record for a first character wins.
    ASSERT_TRUE(read("kerning first=65 second=86 amount=-1\n"
                     "kerning first=65 second=87 amount=-3\n"
                     "kerning first=65601 second=131137 amount=2\n"));
    ASSERT_EQ(font.getKernings()->getCount(), 1);
    const KvCharMap::Kernings::Elem& k = font.getKernings()->elems.at(QChar(u'A'));
    EXPECT_EQ(k.next, QChar(u'A'));
    EXPECT_EQ(k.amount, 2);
}

TEST_F(BmFontTest, QuotedValues)
{
    struct Case {
        const char* line;
        QString face;
    };
    // A value without quotes gives an empty face. Inside quotes = does not split the pair, and a
    // run of blanks or tabs shrinks to one blank. When the closing quote is missing, the text up
    // to the line's end is taken.
    const Case cases[] = {
        {"info face=Arial\n", ""},
        {"info face=\"a=b\"\n", "a=b"},
        {"info face=\"Times  New\tRoman\"\n", "Times New Roman"},
        {"info face=\"open\n", "open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        font.clear();
        ASSERT_TRUE(read(c.line));
        EXPECT_EQ(font.getInfo()->getFace(), c.face);
    }
}

TEST_F(BmFontTest, LookupsOfAbsentCharacters)
{
    ASSERT_TRUE(read("char id=90 x=1 xoffset=4 yoffset=-2\nchar id=70 xoffset=-5 yoffset=1\n"
                     "char id=80 yoffset=9\n"));
    EXPECT_FALSE(font.getChars()->hasKey(u'A'));
    EXPECT_EQ(font.getChars()->getSrcRect(u'A'), nullptr);
    EXPECT_EQ(font.getChars()->getOffset(u'A'), nullptr);
    EXPECT_EQ(font.getChars()->getAdvance(u'A'), -1);
    EXPECT_EQ(font.getChars()->getPage(u'A'), -1);

    // The x put in beforehand is gone afterwards, so getKeys() replaces the list's content. The
    // keys come in character order (70, 80, 90), although the records came as 90, 70, 80.
    QList<QChar> keys{QChar(u'x')};
    font.getChars()->getKeys(keys);
    EXPECT_EQ(keys, (QList<QChar>{QChar(u'F'), QChar(u'P'), QChar(u'Z')}));
    // The minimum is taken per axis: x from 4, -5, 0 and y from -2, 1, 9. No single character has
    // the offset (-5, -2).
    EXPECT_EQ(font.getChars()->getOffset(), QPoint(-5, -2));
}

TEST_F(BmFontTest, ClearEmptiesEverything)
{
    // Each value checked after clear() is first set to something other than its empty state; the
    // xoffset of -1 would show up in getOffset() if a stale minimum survived.
    ASSERT_TRUE(read("info face=\"F\" unicode=1\ncommon lineHeight=3\npage id=0 file=\"p.png\"\n"
                     "char id=65 xoffset=-1\nkerning first=65 second=66 amount=1\n"));
    font.clear();
    EXPECT_TRUE(font.getInfo()->getFace().isEmpty());
    EXPECT_FALSE(font.getInfo()->unicode);
    EXPECT_EQ(font.getCommon()->getLineHeight(), 0);
    EXPECT_EQ(font.getPages()->getCount(), 0);
    EXPECT_EQ(font.getChars()->getCount(), 0);
    EXPECT_EQ(font.getChars()->getOffset(), QPoint(0, 0));
    EXPECT_EQ(font.getKernings()->getCount(), 0);
}

TEST(BmFontRead, ADeviceThatCannotOpenFails)
{
    KvCharMap font;
    // Nothing creates none.fnt, so opening it for reading fails; read() reports that by its result
    // and leaves the font empty.
    QFile file(QString::fromStdString(kvtest::makeTempDir("bmfont") + "/none.fnt"));
    EXPECT_FALSE(font.read(&file));
    EXPECT_EQ(font.getChars()->getCount(), 0);
}

TEST(BmFontRead, PageLinesWithoutAProjectFailWithALogLine)
{
    // This test stands outside the fixture to have no project. The check stops it early if one is
    // open after all, as the results below would then mean nothing.
    ASSERT_EQ(KvGetCurrentProjectAccess(), nullptr);
    kvtest::LogLines log;
    KvCharMap font;
    QByteArray bytes("page id=0 file=\"a.png\"\npage id=1 file=\"b.png\"\nchar id=65 x=2\n");
    QBuffer buffer(&bytes);
    EXPECT_FALSE(font.read(&buffer));
    // The rest of the font is still read; the pages have no image.
    EXPECT_EQ(font.getChars()->getCount(), 1);
    ASSERT_EQ(font.getPages()->getCount(), 2);
    EXPECT_EQ(font.getPages()->getImage(0), nullptr);
    int lines = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 0 or 1.
    // Two page lines are read, yet the message is expected once.
    for (const std::string& line : log.lines)
        lines += line.rfind("3:No project is open", 0) == 0;
    EXPECT_EQ(lines, 1);

    // The same font object reads successfully once the text has no page line, so an earlier
    // failure does not stick to it.
    QByteArray plain("char id=66\n");
    QBuffer noPages(&plain);
    EXPECT_TRUE(font.read(&noPages));
}
} // namespace
