/*
 * Renders short texts to textures and checks image sizes, single pixels and what OpenGL reads back
 * against worked-out values. A rendering test sets text, description and any sizes on a
 * KvFontTexture, and update() then does the layout, drawing and upload. Ordinary fonts go through
 * the replaceable text raster, which some tests wrap to watch its calls; bitmap fonts take glyphs
 * from pages in memory, found through the current project. The cache tests work on one shared
 * instance, so each texture they get has to be released again.
 */
#include "playback/text/fonttexture.h"

#include "model/font/charmap.h"
#include "model/font/charmappage.h"
#include "model/image/bitmap.h"
#include "model/image/image.h"
#include "model/part/textrenderer.h"
#include "model/project/project.h"
#include "playback/opengl/opengltexture.h"
#include "playback/text/fonttexturemng.h"
#include "playback/text/textraster.h"
#include "support/gltest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <set>

namespace {
// The machine's metric copy of the default family, so sizes do not depend on substitution.
KvFontDesc liberation(int size = 16)
{
    KvFontDesc desc;
    desc.setFamily("Liberation Sans");
    desc.setSize(size);
    return desc;
}

// The area kept is [0, width) by [0, height); passing 0, 0 therefore demands that the whole image
// be clear.
bool transparentOutside(const QImage& image, int width, int height)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x >= width || y >= height) && qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// Counts pixels of non-zero alpha, however faint. QRect's right() and bottom() are the last column
// and row inside it, hence the <= in both loops. The area has to lie within the image.
int inkIn(const QImage& image, QRect area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qAlpha(image.pixel(x, y)) != 0;
    return ink;
}

// Counts the layouts of the built-in raster, which it passes on to.
class CountingRaster final : public IKvTextRaster {
public:
    QSize boxSize(const KvTextRasterJob& job) override
    {
        // Tests take one boxSize call as one rendering, so a layout count that stays put means
        // update() found nothing to do.
        ++layouts;
        // The text as it reaches the raster, with the line breaks that wrapping has put in; tests
        // count those breaks.
        lastText = job.text;
        return inner->boxSize(job);
    }
    void draw(const KvTextRasterJob& job, const QSize& box, const QRect& region,
              const QPoint& at, QPainter& painter) override
    {
        inner->draw(job, box, region, at, painter);
    }
    // Fetched at construction, so build this object before a RasterScope installs it; otherwise it
    // would fetch itself and call itself without end.
    IKvTextRaster* inner = KvTextRaster();
    int layouts = 0;
    QString lastText;
};

// Installs a raster for one block and puts the former one back, also when a failed ASSERT leaves
// the test early. Declare it after the raster it installs: it is then destroyed first, and the
// raster in use never dangles.
struct RasterScope {
    explicit RasterScope(IKvTextRaster* raster) : previous(KvSetTextRaster(raster)) {}
    ~RasterScope() { KvSetTextRaster(previous); }
    IKvTextRaster* previous;
};

class FontTexture : public kvtest::GlTest {
protected:
    void TearDown() override
    {
        // These tests build their textures directly, so the shared cache has to be as empty after
        // them as before.
        EXPECT_EQ(KvFontTextureMng::getInstance().size(), 0);
        GlTest::TearDown();
    }
};
} // namespace

TEST(FontTextureMng, EqualKeysShareOneCountedTexture)
{
    KvFontTextureMng& mng = KvFontTextureMng::getInstance();
    const KvFontDesc desc = liberation();
    KvFontTexture* a = mng.get("A", desc, QSize(0, 0), QSize(0, 0));
    KvFontTexture* again = mng.get("A", desc, QSize(0, 0), QSize(0, 0));
    EXPECT_EQ(a, again);
    EXPECT_EQ(mng.count(a), 2);
    EXPECT_EQ(a->getText(), "A");
    EXPECT_EQ(a->getFontDesc(), desc);

    // One pixel of difference in a single size is enough for a separate entry with its own count.
    KvFontTexture* taller = mng.get("A", desc, QSize(0, 1), QSize(0, 0));
    EXPECT_NE(taller, a);
    EXPECT_EQ(mng.count(taller), 1);

    // The new texture first: an equal key keeps its texture, counting 1, 2, 1.
    KvFontTexture* next = mng.get("A", desc, QSize(0, 0), QSize(0, 0));
    EXPECT_EQ(mng.count(a), 3);
    // Three gets need three releases, through whichever of the equal pointers: the count drops
    // from 3 to 1 here, and next still refers to a live texture.
    mng.release(a);
    mng.release(again);
    EXPECT_EQ(mng.count(next), 1);
    EXPECT_EQ(next, a);

    mng.release(next);
    mng.release(taller);
    EXPECT_EQ(mng.size(), 0);
    // Has the text and description of the texture just released, but was never handed out by the
    // cache, so it counts 0 and its release changes nothing.
    KvFontTexture fresh;
    fresh.setText("A");
    fresh.setFontDesc(desc);
    EXPECT_EQ(mng.count(&fresh), 0);
    mng.release(nullptr);
    EXPECT_EQ(mng.count(nullptr), 0);
    mng.release(&fresh); // not held: nothing happens
    EXPECT_EQ(mng.size(), 0);
}

TEST(FontTextureMng, KeysOrderByTextThenDescriptionThenSizes)
{
    using Key = KvFontTextureMng::Key;
    KvFontDesc bitmap;
    bitmap.setBitmap(true);
    const KvFontDesc plain;
    const QSize none(0, 0);
    // Each line lets an earlier field decide against a later one. Here the text wins although the
    // bitmap description orders after the plain one; next the description wins over a size of 9 x
    // 9; then width wins over height, 1 x 5 before 2 x 0.
    EXPECT_TRUE(Key("A", bitmap, none, none) < Key("B", plain, none, none));
    EXPECT_TRUE(Key("A", plain, QSize(9, 9), none) < Key("A", bitmap, none, none));
    EXPECT_TRUE(Key("A", plain, QSize(1, 5), none) < Key("A", plain, QSize(2, 0), none));
    EXPECT_TRUE(Key("A", plain, none, QSize(0, 1)) > Key("A", plain, none, QSize(0, 0)));
    // A key is not less than itself, as an ordered map requires; otherwise equal keys would not
    // find each other.
    EXPECT_FALSE(Key("A", plain, none, none) < Key("A", plain, none, none));
    EXPECT_TRUE(Key("A", plain, none, none) == Key("A", KvFontDesc(), none, none));
    EXPECT_TRUE(Key("A", plain, none, none) != Key("a", plain, none, none));

    // A value takes the other's settings only.
    KvFontTextureMng::Value value;
    const KvFontTextureMng::Value other("x", bitmap, QSize(3, 4), none);
    // Gives value a count of its own before the assignment. Afterwards it is still 1, so assigning
    // neither copies nor resets the count, and dec() returns true as it brings the count down to
    // 0.
    value.inc();
    value = other;
    EXPECT_TRUE(value == other);
    EXPECT_EQ(value.count(), 1);
    EXPECT_TRUE(value.dec());
}

TEST(FontTextureMng, ThePlaybackInstallRegistersTheSharedCache)
{
    EXPECT_EQ(KvGetFontTextureMng(), &KvFontTextureMng::getInstance());
}

TEST_F(FontTexture, AGridOfDigitsIsOneRowOfCellsInWhiteAndSixteenAlphaLevels)
{
    KvFontTexture t;
    t.setText("0123456789-");
    t.setFontDesc(liberation());
    t.setGridSize(QSize(16, 16));
    t.update();
    // 11 characters of 16 pixels make 176, and the texture side rounds up to the next power of
    // two, 256. The height of 16 already is one.
    EXPECT_EQ(t.getImageWidth(), 176);
    EXPECT_EQ(t.getImageHeight(), 16);
    EXPECT_EQ(t.getTextureWidth(), 256);
    EXPECT_EQ(t.getTextureHeight(), 16);
    ASSERT_NE(t.glTexture(), nullptr);
    EXPECT_EQ(t.glTexture()->getGroup(), 1);
    ASSERT_NE(t.getTexture(), nullptr);

    const QImage uploaded = kvtest::readTexture(t.glTexture()->glTexName(), 256, 16);
    EXPECT_EQ(uploaded, *t.pixelImage());
    std::set<int> levels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb p = uploaded.pixel(x, y);
            // The AND of the three channels is 255 only if each is 255, so clear pixels have to be
            // white too.
            ASSERT_EQ(qRed(p) & qGreen(p) & qBlue(p), 255) << x << "," << y;
            // Sixteen levels spread over 0 to 255 lie 17 apart: 0, 17, 34 and so on up to 15 * 17
            // = 255.
            ASSERT_EQ(qAlpha(p) % 17, 0) << x << "," << y;
            levels.insert(qAlpha(p));
        }
    EXPECT_GT(levels.size(), 2u); // antialiased edges, not just on and off
    // Every character inks its own cell, and nothing lies past the last one.
    for (int cell = 0; cell < 11; ++cell)
        EXPECT_GT(inkIn(uploaded, QRect(cell * 16, 0, 16, 16)), 4) << cell;
    EXPECT_TRUE(transparentOutside(uploaded, 176, 16));
}

TEST_F(FontTexture, EmptyTextsGiveTheSmallestTransparentTexture)
{
    struct Case {
        QSize grid;
        int width;
    } cases[] = {{QSize(0, 0), 8}, {QSize(16, 16), 8}};
    // No text is set. A grid of 16 would give 0 * 16 = 0 columns, yet both cases come out 8 wide,
    // the least side, and still get an image.
    for (const Case& c : cases) {
        KvFontTexture t;
        t.setFontDesc(liberation());
        t.setGridSize(c.grid);
        t.update();
        EXPECT_EQ(t.getImageWidth(), c.width);
        EXPECT_GE(t.getImageHeight(), 8);
        EXPECT_EQ(t.getTextureWidth(), 8);
        ASSERT_NE(t.pixelImage(), nullptr);
        EXPECT_EQ(inkIn(*t.pixelImage(), t.pixelImage()->rect()), 0);
        EXPECT_TRUE(transparentOutside(*t.pixelImage(), 0, 0));
    }
}

TEST_F(FontTexture, AFixedWidthWrapsLinesAndFixesTheImageWidth)
{
    // A single line in the same font, as the measure for the wrapped height below. It renders
    // before the counting raster is installed, so lastText comes from t alone.
    KvFontTexture one;
    one.setText("Wide words");
    one.setFontDesc(liberation());
    one.update();

    CountingRaster counting;
    RasterScope scope(&counting);
    KvFontTexture t;
    t.setText("Wide words wrap onto more lines");
    t.setFontDesc(liberation());
    t.setFixedSize(QSize(100, 0));
    t.update();
    EXPECT_EQ(t.getImageWidth(), 100);
    EXPECT_GE(t.getImageHeight(), 2 * one.getImageHeight());
    EXPECT_GT(counting.lastText.count(u'\n'), 0);
    EXPECT_TRUE(transparentOutside(*t.pixelImage(), 100, t.getImageHeight()));

    // The fixed height is the image height; the spacing widens the label, and the image is
    // the label less the spacing.
    KvFontDesc spaced = liberation();
    spaced.setSpace(2.5f);
    t.setFontDesc(spaced);
    t.setFixedSize(QSize(100, 40));
    t.update();
    EXPECT_EQ(t.getImageWidth(), 99); // a label of 102.5 truncated, less the 2.5
    EXPECT_EQ(t.getImageHeight(), 40);
    // 40 rounds up to the next power of two, 64.
    EXPECT_EQ(t.getTextureHeight(), 64);
}

TEST_F(FontTexture, ATextWiderThanTheLargestTextureBreaksIntoLines)
{
    CountingRaster counting;
    RasterScope scope(&counting);
    KvFontTexture t;
    // One word without spaces and no fixed width: the break has to come from the size limit and
    // fall inside the word.
    t.setText(QString(600, u'W'));
    t.setFontDesc(liberation(24));
    t.update();
    EXPECT_LE(t.getImageWidth(), KvFontTexture::kMaxSide);
    // The lower bound shows that a line is filled nearly to the limit before it breaks, not cut
    // early.
    EXPECT_GT(t.getImageWidth(), KvFontTexture::kMaxSide - 100);
    EXPECT_EQ(t.getTextureWidth(), KvFontTexture::kMaxSide);
    EXPECT_GE(counting.lastText.count(u'\n'), 1);
}

TEST_F(FontTexture, OnlyChangedSettingsRenderAndAnEqualSizeKeepsTheTexture)
{
    CountingRaster counting;
    RasterScope scope(&counting);
    KvFontTexture t;
    t.setText("AB");
    t.setFontDesc(liberation());
    t.update();
    EXPECT_EQ(counting.layouts, 1);
    KvOpenGLTexture* first = t.glTexture();
    ASSERT_NE(first, nullptr);
    const unsigned name = first->glTexName();

    // Setting equal values must not mark the texture as changed, so this update does no layout.
    t.setText("AB");
    t.setFontDesc(liberation());
    t.update();
    EXPECT_EQ(counting.layouts, 1);

    KvFontDesc centred = liberation();
    centred.setAnchor(KvAnchorCenter);
    t.setFontDesc(centred);
    t.update();
    EXPECT_EQ(counting.layouts, 2);
    // A new anchor means a new rendering, but the texture size is unchanged, so the same texture
    // object is kept.
    EXPECT_EQ(t.glTexture(), first);

    t.setText("BA"); // the same texture size: uploaded again into the same name
    t.update();
    EXPECT_EQ(t.glTexture(), first);
    EXPECT_EQ(t.glTexture()->glTexName(), name);
    EXPECT_EQ(kvtest::readTexture(name, t.getTextureWidth(), t.getTextureHeight()),
              *t.pixelImage());

    // The wider text needs a larger texture, so first and name may be stale from here on; the
    // checks below ask t again.
    t.setText("A much longer text than before");
    t.update();
    ASSERT_NE(t.glTexture(), nullptr);
    EXPECT_GT(t.getTextureWidth(), 32);
    EXPECT_EQ(kvtest::readTexture(t.glTexture()->glTexName(), t.getTextureWidth(),
                                  t.getTextureHeight()),
              *t.pixelImage());
}

namespace {
// A page image in memory, lent to its bitmap.
class MemoryImage final : public KvImage {
public:
    explicit MemoryImage(QImage image) : m_image(std::move(image))
    {
        auto* held = new KvBitmap();
        // Points at the member, not at a copy, so the bitmap is valid only while this object
        // lives.
        held->image = &m_image;
        bitmap = held;
    }
    ~MemoryImage() override
    {
        delete bitmap;
        // Cleared so that the base destructor, which runs next, does not find a deleted bitmap.
        bitmap = nullptr;
    }

private:
    QImage m_image;
};

// A bitmap font "digits" in a current project: line height 32, glyphs of one colour each
// on page 0 (and 'Z' on page 2).
class BitmapFont : public kvtest::GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        previous = getCurrentKvProject();
        project = new KvProject(kvtest::makeTempDir("bitmapfont"), "p");
        setCurrentKvProject(project);
        QImage sheet(64, 64, QImage::Format_RGBA8888);
        sheet.fill(Qt::transparent);
        QPainter painter(&sheet);
        painter.fillRect(QRect(0, 0, 21, 32), QColor(255, 0, 0));
        painter.fillRect(QRect(22, 0, 20, 32), QColor(0, 0, 255));
        // The painter has to let go of the sheet before the sheet is copied into the page.
        painter.end();
        page0 = std::make_unique<MemoryImage>(sheet);
        QImage green(16, 16, QImage::Format_RGBA8888);
        green.fill(QColor(0, 255, 0));
        page2 = std::make_unique<MemoryImage>(green);

        map = new KvCharMap;
        map->filePath = "fonts/digits.fnt";
        map->setName("digits");
        // The divisor of the glyph scale: a font size of 16 draws at 16 / 32 = 0.5, a size of 32
        // at 1.
        map->getCommon()->set("lineheight", "32");
        // The arguments are x, y, width, height, x offset, y offset, advance and page. A is the
        // one glyph with an x offset, and its odd width of 21 brings rounding into the tests.
        glyph(u'A', 0, 0, 21, 32, 3, 0, 24, 0);
        glyph(u'B', 22, 0, 20, 32, 0, 0, 20, 0);
        glyph(u'Z', 0, 0, 16, 16, 0, 0, 16, 2);
        // Follows the last glyph, as the tests count A's offset of 3 from the least one, the 0 of
        // B and Z.
        map->getChars()->updateOffset();
        // The fixture keeps the page images. As members they are destroyed after TearDown has
        // deleted the project, so the map never outlives its pages.
        map->getPages()->page(0)->setImage(page0.get(), nullptr, false);
        map->getPages()->page(2)->setImage(page2.get(), nullptr, false);
        project->addResource(map);
    }
    void TearDown() override
    {
        setCurrentKvProject(previous);
        delete project;
        GlTest::TearDown();
    }
    void glyph(char16_t c, int x, int y, int w, int h, int dx, int dy, int advance, int page)
    {
        KvCharMap::Chars* chars = map->getChars();
        const QString values[] = {QString::number(x),  QString::number(y),
                                  QString::number(w),  QString::number(h),
                                  QString::number(dx), QString::number(dy),
                                  QString::number(advance), QString::number(page)};
        const char* keys[] = {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance",
                              "page"};
        // Pairs keys[i] with values[i]: both arrays need the same order, and the bound has to
        // match their length.
        for (int i = 0; i < 8; ++i)
            chars->set(c, keys[i], values[i]);
    }
    KvFontDesc desc(int size = 16, KvAnchor anchor = KvAnchorLeftTop) const
    {
        KvFontDesc d;
        d.setBitmap(true);
        // Must equal the name given to the map in SetUp; an unknown name renders nothing.
        d.setCharMap("digits");
        d.setSize(size);
        d.setAnchor(anchor);
        return d;
    }
    // The columns of row y that are not transparent, as [first, last].
    static std::pair<int, int> inkSpan(const QImage& image, int y)
    {
        // A clear row gives {-1, -1}. Gaps between glyphs do not show, as just the outermost
        // columns are kept.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }

    KvProject* previous = nullptr;
    KvProject* project = nullptr;
    KvCharMap* map = nullptr;
    std::unique_ptr<MemoryImage> page0;
    std::unique_ptr<MemoryImage> page2;
};
} // namespace

TEST_F(BitmapFont, GlyphsScaleBySizeOverLineHeightAndSpacingAddsAfterEach)
{
    KvFontTexture t;
    KvFontDesc d = desc(16);
    d.setSpace(2);
    t.setText("BA");
    t.setFontDesc(d);
    t.update();
    // B: 20 x 32 at 0 becomes 10 x 16; the pen moves 10 + 2. A: offset 3 above the least
    // places it round(1.5) = 2 further, 21 becomes 10 wide: right edge 12 + 2 + 10 = 24.
    EXPECT_EQ(t.getImageWidth(), 25);
    // The scaled line is 16 high, and the image has one more row, just as its width is one more
    // than the right edge of 24.
    EXPECT_EQ(t.getImageHeight(), 17);
    EXPECT_EQ(t.getTextureWidth(), 32);
    const QImage& image = *t.pixelImage();
    EXPECT_EQ(qBlue(image.pixel(5, 8)), 255);
    // B covers columns 0 to 9 and A columns 14 to 23, so column 12 lies in the gap left by the
    // spacing and A's offset.
    EXPECT_EQ(qAlpha(image.pixel(12, 8)), 0);
    EXPECT_EQ(qRed(image.pixel(18, 8)), 255);
    EXPECT_EQ(inkSpan(image, 8).second, 23);
    EXPECT_EQ(kvtest::readTexture(t.glTexture()->glTexName(), 32, 32), image);
}

TEST_F(BitmapFont, AnchorsShiftEachLineByWhatItLeavesFree)
{
    // Lines "AA" and "A": A's offset puts every glyph 2 right of its pen, so the least left
    // is 2; the lines end at 24 and 12, the image is 24 + 2 + 1 wide and 32 + 1 high.
    struct Case {
        KvAnchor anchor;
        int firstLineEnd, secondLineEnd, secondTop;
    } cases[] = {
        {KvAnchorLeftTop, 23, 11, 16},
        {KvAnchorRightTop, 26, 26, 16},    // shifts 3 and 15
        {KvAnchorCenterTop, 24, 18, 16},   // shifts 1 and 7, halved and truncated
        {KvAnchorLeftBottom, 23, 11, 17},  // everything 33 - 32 lower
    };
    for (const Case& c : cases) {
        KvFontTexture t;
        t.setText("AA\nA");
        t.setFontDesc(desc(16, c.anchor));
        t.update();
        ASSERT_EQ(t.getImageWidth(), 27);
        ASSERT_EQ(t.getImageHeight(), 33);
        const QImage& image = *t.pixelImage();
        EXPECT_EQ(inkSpan(image, 4).second, c.firstLineEnd) << int(c.anchor);
        // Looks four rows into the second line. Row 4 above serves the first line in each case,
        // since the bottom anchor lowers it by just one row.
        EXPECT_EQ(inkSpan(image, c.secondTop + 4).second, c.secondLineEnd) << int(c.anchor);
    }

    // A fixed height of 64 and anchor bottom: the lines move down by 64 - 32.
    KvFontTexture low;
    low.setText("A");
    low.setFontDesc(desc(16, KvAnchorLeftBottom));
    low.setFixedSize(QSize(0, 64));
    low.update();
    EXPECT_EQ(low.getImageHeight(), 64);
    // The one line is 32 * 0.5 = 16 high and ends at the bottom, so A fills rows 48 to 63: row 47
    // is still clear and row 49 has ink. Column 4 lies within A's columns 2 to 11.
    EXPECT_EQ(qAlpha(low.pixelImage()->pixel(4, 47)), 0);
    EXPECT_NE(qAlpha(low.pixelImage()->pixel(4, 49)), 0);
}

TEST_F(BitmapFont, AFixedWidthWrapsTheGlyphThatWouldPassIt)
{
    KvFontTexture t;
    t.setText("BBBBB");
    t.setFontDesc(desc(16));
    t.setFixedSize(QSize(25, 0));
    t.update();
    // Two 10-wide glyphs fit in 25, the third starts a new line: three lines of 16.
    EXPECT_EQ(t.getImageWidth(), 25);
    // 3 * 16 + 1. The extra pixel is added to the height but not to the width, which the fixed
    // size sets.
    EXPECT_EQ(t.getImageHeight(), 49);
    // Row 40 is in the third line, rows 32 to 47, which holds the one B left over after two lines
    // of two.
    EXPECT_EQ(inkSpan(*t.pixelImage(), 40), std::make_pair(0, 9));
}

TEST_F(BitmapFont, MissingGlyphsFontsAndLineHeightsDrawNothing)
{
    KvFontTexture t;
    t.setText("??");
    t.setFontDesc(desc());
    t.update();
    // The font exists but lacks the character, so the result is a clear image of the least size,
    // unlike the cases below that give no image at all.
    EXPECT_EQ(t.getImageWidth(), 8);
    EXPECT_EQ(t.getImageHeight(), 8);
    EXPECT_EQ(inkIn(*t.pixelImage(), t.pixelImage()->rect()), 0);

    // Pages draw in ascending order whatever the text order: Z (page 2) and B (page 0).
    KvFontTexture pages;
    pages.setText("ZB");
    pages.setFontDesc(desc(32));
    pages.update();
    EXPECT_EQ(qGreen(pages.pixelImage()->pixel(4, 4)), 255);
    // At scale 1 Z takes columns 0 to 15 and its advance of 16 puts B at 16 to 35, so column 20
    // shows B's blue.
    EXPECT_EQ(qBlue(pages.pixelImage()->pixel(20, 4)), 255);

    // Alters the map that the textures in this test share, so the cases that need a scale have to
    // come before it.
    map->getCommon()->set("lineheight", "0");
    KvFontTexture flat;
    flat.setText("AB");
    flat.setFontDesc(desc());
    flat.update(); // no scale: nothing is rendered, and the mark clears
    EXPECT_EQ(flat.getImageWidth(), 0);
    EXPECT_EQ(flat.pixelImage(), nullptr);
    EXPECT_EQ(flat.glTexture(), nullptr);

    KvFontDesc elsewhere = desc();
    elsewhere.setCharMap("nowhere");
    KvFontTexture none;
    none.setText("AB");
    none.setFontDesc(elsewhere);
    none.update();
    // A character map missing from the project ends like a line height of 0: update() returns
    // without making an image.
    EXPECT_EQ(none.pixelImage(), nullptr);
}
