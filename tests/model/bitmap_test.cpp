/*
 * Loads pictures that the tests write themselves or take from fixtures, and checks pixels,
 * formats, depths and error codes. Loading is tried at two levels: DNILoadImage returns an image
 * the caller owns, or null with a code, while KvBitmap turns a failure into a magenta placeholder
 * with an error text ending in that code. The suffix chooses between Qt's reader and the decoders,
 * so file names matter. Size limits and transparent palette indexes are global settings, which the
 * fixture resets around each test. The BitmapBuffer tests work on pixels in memory and need no
 * files.
 */
#include "model/image/bitmap.h"
#include "model/project/imagelimits.h"

#include "foundation/files/path.h"
#include "foundation/qtsupport/translations.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
// gtest builds a new fixture object for each test, so dir is made anew every time and the file
// names in one test do not depend on those in another.
class Bitmap : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, because error texts are compared with their
    // English wording.
    static void SetUpTestSuite() { qtliblayer::KvLoadTextTranslations(1); }
    // The loaders' starting limits: a settings record written or read by an earlier test of
    // the program leaves its own.
    void SetUp() override { KvSetImageLoadSize(4096, 4096); }
    // A test may install the address of a local params object, which is gone once its body ends.
    // Going back to null keeps that setting out of the tests that follow.
    void TearDown() override { KvBitmap::setDNILoadImageParams(nullptr); }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    // A 4 x 2 indexed image: the left half index 0 (green), the right half index 1 (blue).
    // Three entries, so that the file is not written as a 1-bit image.
    std::string writeIndexedPng(const std::string& name) const
    {
        QImage image(4, 2, QImage::Format_Indexed8);
        image.setColorTable({qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)});
        // On an indexed image setPixel takes a table index and not a colour.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, x < 2 ? 0 : 1);
        const std::string file = path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(file), "png"));
        return file;
    }

    // Writes an opaque green picture without a palette. Saving is checked with EXPECT and not
    // ASSERT, because ASSERT needs a function that returns void; the other writers do the same for
    // that reason.
    std::string writeRgbPng(const std::string& name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(0, 255, 0));
        const std::string file = path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(file), "png"));
        return file;
    }

    // Takes the bytes as a std::string so that zeros inside the data survive. The temporary stream
    // closes at the end of its statement, so the file is complete when the path is returned.
    std::string writeBytes(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Checks the shared outcome of a failed load: 8 x 8 opaque magenta pixels under the name
    // "create". The ASSERTs leave only this function, so the calling test carries on with its own
    // checks.
    static void expectMagentaPlaceholder(const KvBitmap& bitmap)
    {
        ASSERT_NE(bitmap.image, nullptr);
        EXPECT_EQ(bitmap.getWidth(), 8);
        EXPECT_EQ(bitmap.getHeight(), 8);
        EXPECT_EQ(bitmap.image->format(), QImage::Format_RGBA8888);
        // The walk treats the 64 pixels as one run, which holds because a row of eight RGBA pixels
        // is exactly 32 bytes and has no padding.
        const uint8_t* p = bitmap.getBites();
        for (int i = 0; i < 64; ++i, p += 4)
            ASSERT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255) << i;
        EXPECT_EQ(bitmap.name(), "create");
        EXPECT_FALSE(bitmap.isLoaded());
    }

    // The length is compared first, since the subtraction would wrap round for a text shorter than
    // its tail.
    static bool endsWith(const std::string& text, const std::string& tail)
    {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }

    std::string dir = kvtest::makeTempDir("bitmap");
};

// Reads the fourth byte of an RGBA pixel, so the picture must be in that format. With a pitch of
// 16, pixel (2, 1) has its alpha at 16 + 8 + 3 = 27.
uint8_t alphaAt(const KvBitmap& bitmap, int x, int y)
{
    return bitmap.getBites()[y * bitmap.getPitch() + x * 4 + 3];
}
} // namespace

TEST_F(Bitmap, EmptyOrMissingPngIsTheMagentaPlaceholderWithCode103)
{
    for (const std::string& file : {writeBytes("empty.png", ""), path("missing.png")}) {
        KvBitmap bitmap;
        // The return value is true although the picture cannot be loaded; failure shows only in
        // isLoaded and errorText.
        EXPECT_TRUE(bitmap.loadFromImageFileBlocking(file));
        expectMagentaPlaceholder(bitmap);
        const std::string& text = bitmap.errorText();
        // rfind with position 0 tests for a beginning: it can match only at the start of the text.
        EXPECT_EQ(text.rfind("File could not be loaded because the data is corrupted.", 0), 0u)
            << text;
        EXPECT_NE(text.find(KvPath::convertSeparatorToNative(file)), std::string::npos) << text;
        EXPECT_TRUE(endsWith(text, "\n\nError code:103")) << text;
    }
}

TEST_F(Bitmap, UndecodablePngFailsInsteadOfGivingAnEmptyImage)
{
    KvBitmap bitmap;
    // The first eight bytes are a valid PNG signature, so the file is recognised as a PNG and
    // fails only in what comes after it.
    bitmap.loadFromImageFileBlocking(writeBytes("broken.png", "\x89PNG\r\n\x1a\n garbage"));
    expectMagentaPlaceholder(bitmap);
    EXPECT_TRUE(endsWith(bitmap.errorText(), "\n\nError code:103")) << bitmap.errorText();
}

TEST_F(Bitmap, OversizedPngIsRefusedNamingTheLimits)
{
    // Only the width is over the limit; the height of 10 is well within it, so one side is enough
    // for a refusal.
    const std::string file = writeRgbPng("wide.png", 5000, 10);
    KvBitmap bitmap;
    bitmap.loadFromImageFileBlocking(file);
    expectMagentaPlaceholder(bitmap);
    const std::string& text = bitmap.errorText();
    const size_t limits = text.find("4096 x 4096");
    ASSERT_NE(limits, std::string::npos) << text;
    // The limits have to come before the path in the message.
    EXPECT_LT(limits, text.find(KvPath::convertSeparatorToNative(file))) << text;
    EXPECT_TRUE(endsWith(text, "\n\nError code:104")) << text;
}

TEST_F(Bitmap, LimitsFollowTheLoadableMaximum)
{
    const std::string file = writeRgbPng("mid.png", 300, 20);
    // The limit is a global read at load time: 300 is refused under 200 and accepted under 4096.
    // It is put back straight after the call, before a check can end the test.
    DNI_MAX_LOADABLE_WIDTH = 200;
    int code = 0;
    std::unique_ptr<QImage> refused(DNILoadImage(file, code, nullptr, nullptr));
    DNI_MAX_LOADABLE_WIDTH = 4096;
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(code, 104);

    code = 0;
    std::unique_ptr<QImage> loaded(DNILoadImage(file, code, nullptr, nullptr));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(loaded->size(), QSize(300, 20));
}

TEST_F(Bitmap, ListedPaletteIndexBecomesTransparentWhereItWasUsed)
{
    const std::string indexed = writeIndexedPng("indexed.png");
    DNILoadImageParams params;
    // Index 0 is used by the left half. The file's table has three entries, so 7 and -1 lie
    // outside it and have to be passed over without harm.
    params.transparentIndexes = {0, 7, -1};
    // Passed by address, so params has to live until the loads below are done.
    KvBitmap::setDNILoadImageParams(&params);

    KvBitmap bitmap;
    bitmap.loadFromImageFileBlocking(indexed);
    ASSERT_TRUE(bitmap.isLoaded()) << bitmap.errorText();
    EXPECT_EQ(bitmap.image->format(), QImage::Format_RGBA8888);
    EXPECT_EQ(bitmap.getSourceFileBPP(), 8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(alphaAt(bitmap, x, y), x < 2 ? 0 : 255) << x << "," << y;
    // The colour of the cleared entry stays.
    EXPECT_EQ(bitmap.getBites()[1], 255);

    // The list is still in force here, but a picture without a palette has no index 0, so it stays
    // opaque.
    KvBitmap trueColour;
    trueColour.loadFromImageFileBlocking(writeRgbPng("rgb.png", 3, 3));
    ASSERT_TRUE(trueColour.isLoaded());
    EXPECT_EQ(alphaAt(trueColour, 0, 0), 255);
}

TEST_F(Bitmap, UpperCaseSuffixGoesThroughTheDecoders)
{
    const std::string lower = writeRgbPng("sheet.png", 5, 3);
    const std::string upper = path("SHEET.PNG");
    // Copying keeps the bytes identical, so a difference between the two loads comes from the
    // suffix alone. This needs a file system that tells upper case from lower case; elsewhere the
    // target would already exist and the copy would fail.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(lower), QString::fromStdString(upper)));
    EXPECT_TRUE(KvBitmap::isFileTypeValid(upper));

    KvBitmap viaQt;
    viaQt.loadFromImageFileBlocking(lower);
    KvBitmap viaDecoder;
    viaDecoder.loadFromImageFileBlocking(upper);
    ASSERT_TRUE(viaDecoder.isLoaded()) << viaDecoder.errorText();
    // Qt reads 32-bit pixels; the decoders hand over 24-bit pictures.
    EXPECT_EQ(viaQt.getSourceFileBPP(), 32);
    EXPECT_EQ(viaDecoder.getSourceFileBPP(), 24);
    EXPECT_EQ(viaDecoder.image->format(), QImage::Format_RGBA8888);
    // QImage's comparison includes the format as well as the pixels, so both routes must end in
    // the same one whatever depth they started from.
    EXPECT_EQ(*viaDecoder.image, *viaQt.image);
}

TEST_F(Bitmap, DecodedIndexedPictureTakesItsAlphaTableAndTheListedIndexes)
{
    // Index 1 carries its own transparency; index 0 is listed.
    QImage image(2, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(10, 20, 30), qRgba(40, 50, 60, 128), qRgb(0, 0, 0)});
    image.setPixel(0, 0, 0);
    image.setPixel(1, 0, 1);
    // The upper-case suffix sends the file through the decoders; the format is passed to save
    // explicitly.
    const std::string file = path("PALETTE.PNG");
    ASSERT_TRUE(image.save(QString::fromStdString(file), "png"));

    int code = 0;
    DNILoadImageResult result;
    std::unique_ptr<QImage> plain(DNILoadImage(file, code, &result, nullptr));
    ASSERT_NE(plain, nullptr) << code;
    EXPECT_EQ(result.bpp, 8);
    const uint8_t* p = plain->constBits();
    // Eight bytes are the two pixels. Without a list, index 0 is opaque and index 1 has the alpha
    // 128 from its table entry.
    EXPECT_EQ(std::vector<int>(p, p + 8), (std::vector<int>{10, 20, 30, 255, 40, 50, 60, 128}));

    DNILoadImageParams params;
    params.transparentIndexes = {0};
    std::unique_ptr<QImage> listed(DNILoadImage(file, code, nullptr, &params));
    ASSERT_NE(listed, nullptr);
    p = listed->constBits();
    // Listing index 0 sets its alpha to 0 and leaves its colour, and index 1 keeps the 128 from
    // the file.
    EXPECT_EQ(std::vector<int>(p, p + 8), (std::vector<int>{10, 20, 30, 0, 40, 50, 60, 128}));
}

TEST_F(Bitmap, ListedIndexesReachGreyJpegsButNotColourOnes)
{
    // A grey JPEG's picture is indexed by grey level, so listed indexes clear those levels; a
    // colour JPEG (which the decoder writes straight into the model's image) has no indexes.
    struct Case {
        const char* name;
        QImage::Format format;
        std::vector<int> indexes;
        int alpha;
    };
    // Listing 128 clears the flat grey picture, while its neighbours 127 and 129 leave it opaque,
    // so the match has to be exact. The colour file has the same grey in it and still ignores the
    // list.
    const Case cases[] = {
        {"grey.jpg", QImage::Format_Grayscale8, {128}, 0},
        {"grey.jpg", QImage::Format_Grayscale8, {127, 129}, 255},
        {"colour.jpg", QImage::Format_RGB32, {128}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(16, 16, c.format);
        image.fill(qRgb(128, 128, 128));
        const std::string file = path(c.name);
        // A single flat colour at quality 100 comes back as exactly 128, which the test needs: a
        // decoded level one off would miss the listed index.
        ASSERT_TRUE(image.save(QString::fromStdString(file), "jpg", 100));
        DNILoadImageParams params;
        params.transparentIndexes = c.indexes;
        int code = 0;
        DNILoadImageResult result;
        std::unique_ptr<QImage> loaded(DNILoadImage(file, code, &result, &params));
        ASSERT_NE(loaded, nullptr) << code;
        EXPECT_EQ(result.bpp, c.format == QImage::Format_Grayscale8 ? 8 : 24);
        EXPECT_EQ(loaded->format(), QImage::Format_RGBA8888);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t* p = loaded->constScanLine(y) + 4 * x;
                ASSERT_EQ(p[0], 128) << x << "," << y;
                ASSERT_EQ(p[3], c.alpha) << x << "," << y;
            }
    }
}

TEST_F(Bitmap, DecoderFailuresKeepTheirCodes)
{
    struct Case {
        std::string file;
        int code;
    };
    // Three different codes for an empty file, for bytes without the "BM" signature and for a file
    // that is not there. The lower-case PNGs above give 103 for both empty and missing, so the
    // codes depend on the route as well as on the cause.
    const Case cases[] = {
        {writeBytes("empty.tga", ""), 104},
        {writeBytes("noise.bmp", std::string(64, '\x5a')), 102},
        {path("absent.gif"), 100},
    };
    for (const Case& c : cases) {
        KvBitmap bitmap;
        bitmap.loadFromImageFileBlocking(c.file);
        expectMagentaPlaceholder(bitmap);
        EXPECT_TRUE(endsWith(bitmap.errorText(), "\n\nError code:" + std::to_string(c.code)))
            << c.file << ": " << bitmap.errorText();
    }
}

// The peak of the process's resident memory, in kB, since the last reset.
long peakKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Big-endian or little-endian bytes of a value.
std::string bytesOf(uint32_t v, int n, bool big)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += char(uint8_t(v >> (8 * (big ? n - 1 - i : i))));
    return out;
}

// Files of 6.9 kB whose headers declare pictures of 8000 x 8000 or more fail from their
// headers, within the loadable size and beyond it, without the hundreds of megabytes the
// pictures would take.
TEST_F(Bitmap, AFileFarTooShortForItsPictureFailsBeforeThePictureIsMade)
{
    // The header fields written here come to 30 bytes and zeros fill the file up to 6900. At three
    // bytes per pixel the declared picture would need 192,000,000 bytes. The PSD below does the
    // same with 26 bytes of big-endian header.
    const std::string bmp = writeBytes(
        "short.bmp", "BM" + bytesOf(6900, 4, false) + bytesOf(0, 4, false) + bytesOf(54, 4, false) +
                         bytesOf(40, 4, false) + bytesOf(8000, 4, false) + bytesOf(8000, 4, false) +
                         bytesOf(1, 2, false) + bytesOf(24, 2, false) + std::string(6900 - 30, '\0'));
    const std::string psd = writeBytes(
        "short.psd", "8BPS" + bytesOf(1, 2, true) + std::string(6, '\0') + bytesOf(3, 2, true) +
                         bytesOf(8000, 4, true) + bytesOf(8000, 4, true) + bytesOf(8, 2, true) +
                         bytesOf(3, 2, true) + std::string(6900 - 26, '\0'));
    // The TGA appears under three limits. It expects code 105 even under 4096, which its picture
    // exceeds, so the check of the file's length has to come before the size limit and its code
    // 104.
    const struct {
        std::string file;
        int limit;
    } cases[] = {{kvtest::fixture("hostile/shortpicture.tga"), 8192},
                 {kvtest::fixture("hostile/shortpicture.tga"), 4096},
                 {kvtest::fixture("hostile/shortpicture.tga"), 20000},
                 {bmp, 8192},
                 {psd, 8192}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.limit));
        DNI_MAX_LOADABLE_WIDTH = c.limit;
        DNI_MAX_LOADABLE_HEIGHT = c.limit;
        // On Linux, writing 5 here resets the peak resident size to the current one. It must
        // happen before the load, or the peak of an earlier test would be counted.
        std::ofstream("/proc/self/clear_refs") << "5";
        std::ifstream statm("/proc/self/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        // The second number in statm is the resident size in pages. With pages of 4096 bytes, each
        // counts as 4 kB.
        const long before = resident * (sysconf(_SC_PAGESIZE) / 1024);
        int code = 0;
        std::unique_ptr<QImage> image(DNILoadImage(c.file, code, nullptr, nullptr));
        // The peak is read straight after the load and shows memory that was taken and given back
        // during it, which a reading of the current size would miss.
        const long grown = peakKb() - before;
        DNI_MAX_LOADABLE_WIDTH = 4096;
        DNI_MAX_LOADABLE_HEIGHT = 4096;
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(code, 105);
        // The bound of 32 MiB leaves room for ordinary allocations and is still far below the size
        // of the declared pictures.
        EXPECT_LT(grown, 32L * 1024);
    }
}

TEST_F(Bitmap, WorkerThreadHandsOverWhenFinished)
{
    const std::string file = writeRgbPng("thread.png", 7, 9);
    KvBitmap bitmap;
    EXPECT_TRUE(bitmap.loadFromImageFile(file));
    // loadFromImageFile only starts the work, so the bitmap's contents are not looked at until
    // isLoadFinished reports true.
    while (!bitmap.isLoadFinished())
        QThread::msleep(1);
    EXPECT_TRUE(bitmap.isLoaded());
    // After a successful load the name is the file's path, and the error text is empty.
    EXPECT_EQ(bitmap.name(), file);
    EXPECT_EQ(bitmap.getWidth(), 7);
    EXPECT_EQ(bitmap.getHeight(), 9);
    EXPECT_EQ(bitmap.getBPP(), 32);
    EXPECT_TRUE(bitmap.errorText().empty());
}

TEST_F(Bitmap, TiffKeepsQtsFormatAndHasNoSizeLimit)
{
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tif"))
        << "Qt's TIFF plug-in is missing";
    // 5000 is over the width limit of 4096 that refuses a PNG, so this load shows that TIFFs are
    // not held to it.
    QImage image(5000, 2, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 3, 4));
    const std::string file = path("big.tif");
    ASSERT_TRUE(image.save(QString::fromStdString(file), "tif"));
    // Qt is asked for the format it reads, so the test does not depend on which one the plug-in
    // chooses. The last check makes sure that this format is not RGBA8888; code that handles
    // bitmaps cannot take four RGBA bytes per pixel for granted.
    const QImage::Format expected = QImageReader(QString::fromStdString(file)).read().format();

    KvBitmap bitmap;
    bitmap.loadFromImageFileBlocking(file);
    ASSERT_TRUE(bitmap.isLoaded()) << bitmap.errorText();
    EXPECT_EQ(bitmap.getWidth(), 5000);
    EXPECT_EQ(bitmap.image->format(), expected);
    EXPECT_NE(bitmap.image->format(), QImage::Format_RGBA8888);
}

TEST(BitmapBuffer, ClearPaintsMagentaOnlyForItsOneColour)
{
    KvBitmap bitmap(2, 2);
    EXPECT_EQ(bitmap.name(), "create");
    bitmap.image->fill(Qt::black);
    // A value other than the magenta constant must leave the picture alone; the black fill makes a
    // change visible.
    bitmap.Clear(static_cast<KvBitmapColor>(3));
    EXPECT_EQ(bitmap.image->pixelColor(1, 1), QColor(Qt::black));
    bitmap.Clear(KvBitmapColor_Magenta);
    EXPECT_EQ(bitmap.image->pixelColor(1, 1), QColor(255, 0, 255, 255));
    EXPECT_EQ(bitmap.getPitch(), 8);
}

TEST(BitmapBuffer, LentImageOutlivesItsDefaultBitmap)
{
    QImage lent(3, 3, QImage::Format_RGBA8888);
    lent.fill(Qt::red);
    {
        // The default constructor leaves a bitmap that can point at an image owned elsewhere. Here
        // that image is on the stack, so deleting it in the destructor would be an error; reading
        // a pixel after the block shows that it is still there.
        KvBitmap bitmap;
        EXPECT_EQ(bitmap.name(), "default");
        bitmap.image = &lent;
        EXPECT_EQ(bitmap.getWidth(), 3);
    }
    EXPECT_EQ(lent.pixelColor(0, 0), QColor(Qt::red));
}

TEST(BitmapBuffer, DepthByPixelFormat)
{
    struct Case {
        QImage::Format format;
        int bpp;
    };
    // The expected depth is not always the storage size: one-bit formats count as 8, and the
    // floating-point formats give 0. A null image also gives 0, as checked after the loop.
    const Case cases[] = {
        {QImage::Format_Mono, 8},          {QImage::Format_MonoLSB, 8},
        {QImage::Format_Indexed8, 8},      {QImage::Format_RGB16, 16},
        {QImage::Format_RGB888, 24},       {QImage::Format_BGR888, 24},
        {QImage::Format_RGBA8888, 32},     {QImage::Format_Grayscale16, 16},
        {QImage::Format_RGBA64, 64},       {QImage::Format_RGBA16FPx4, 0},
        {QImage::Format_RGBA32FPx4, 0},
    };
    for (const Case& c : cases) {
        KvBitmap bitmap;
        QImage image(2, 2, c.format);
        bitmap.image = &image;
        EXPECT_EQ(bitmap.getBPP(), c.bpp) << c.format;
    }
    KvBitmap empty;
    QImage invalid;
    empty.image = &invalid;
    EXPECT_EQ(empty.getBPP(), 0);
}

TEST(BitmapBuffer, SetSizeReplacesTheImage)
{
    KvBitmap bitmap(4, 4);
    // The picture is replaced as a whole: 4 x 4 becomes 6 x 1 in the same RGBA format, so pointers
    // into the old pixels must not be kept across this call.
    EXPECT_TRUE(bitmap.SetSize(6, 1));
    EXPECT_EQ(bitmap.getWidth(), 6);
    EXPECT_EQ(bitmap.getHeight(), 1);
    EXPECT_EQ(bitmap.image->format(), QImage::Format_RGBA8888);
}

TEST(BitmapFileTypes, ReadableExtensionsAndFilters)
{
    // The suffix is compared without regard to case and must match as a whole, so "tif" is known
    // and "tiff" is not. A dot in a folder name does not count as the start of a suffix.
    EXPECT_TRUE(KvBitmap::isFileTypeValid("a/b.WebP"));
    EXPECT_TRUE(KvBitmap::isFileTypeValid("sheet.tif"));
    EXPECT_FALSE(KvBitmap::isFileTypeValid("sheet.tiff"));
    EXPECT_FALSE(KvBitmap::isFileTypeValid("folder.png/sheet"));
    EXPECT_EQ(KvBitmap::readableFileFilter(),
              "*.bmp;*.gif;*.jpg;*.psd;*.png;*.pvr;*.tga;*.tif;*.webp");
    EXPECT_EQ(KvBitmap::fileFilter(),
              "Image files (*.bmp;*.gif;*.jpg;*.psd;*.png;*.pvr;*.tga;*.tif;*.webp)");
    EXPECT_EQ(KvBitmap::defaultFileExtension(), "png");
    // The nine extensions are the ones in the filter string above, so adding a format means
    // changing both expectations.
    EXPECT_EQ(KvBitmap::readableFileExtensions().size(), 9u);
}

TEST_F(Bitmap, LayeredPsdGivesItsMergedImage)
{
    KvBitmap bitmap;
    bitmap.loadFromImageFileBlocking(kvtest::fixture("images/layered.psd"));
    ASSERT_TRUE(bitmap.isLoaded()) << bitmap.errorText();
    EXPECT_EQ(bitmap.getSourceFileBPP(), 24);
    // ImageMagick's composite of the file; the first layer alone differs in 1181 pixels.
    const QImage merged = QImage(QString::fromStdString(kvtest::fixture("images/layered-merged.png")))
                              .convertToFormat(QImage::Format_RGBA8888);
    // The reference picture is converted first because QImages of different formats never compare
    // equal.
    EXPECT_EQ(*bitmap.image, merged);
}

TEST(BitmapDecoderLoad, FixturesLoadToThePixelsTheyAlwaysLoadedTo)
{
    // One fold over the pixels, sizes, depths and codes of fixtures of every decoder the
    // model's load goes through (JPEG, WebP with and without alpha, PSD); taken before the
    // load converted the decoder's pictures in place instead of copying them first.
    const char* files[] = {"jpeg/testorig.jpg",      "jpeg/testimgari.jpg",
                           "jpeg/testimgint.jpg",    "webp/lossy_alpha1.webp",
                           "webp/lossless1.webp",    "webp/test.webp",
                           "webp/alpha_filter_2.webp", "images/layered.psd"};
    // Each byte is xored in and the result multiplied, so the order counts. Reordering the files,
    // adding one or changing a recorded fact gives another total, and the total does not tell
    // which file differed.
    uint64_t fold = 1469598103934665603ull;
    auto add = [&fold](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            fold = (fold ^ bytes[i]) * 1099511628211ull;
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        int code = -1;
        DNILoadImageResult result;
        std::unique_ptr<QImage> image(
            DNILoadImage(std::string(KV_FIXTURES_DIR) + "/" + name, code, &result, nullptr));
        ASSERT_NE(image, nullptr) << code;
        // The numbers go in as raw ints, so the total also depends on Qt's numbering of formats
        // and on the byte order of the machine.
        const int facts[] = {image->width(), image->height(), int(image->format()), result.bpp,
                             code};
        add(facts, sizeof facts);
        // Goes row by row with four bytes per pixel, so that possible padding at the end of a row
        // stays out of the total.
        for (int y = 0; y < image->height(); ++y)
            add(image->constScanLine(y), size_t(image->width()) * 4);
    }
    EXPECT_EQ(fold, 4363844053813980332u);
}

TEST_F(Bitmap, TrueColourBmpAndTgaLoadToTheirExactPixels)
{
    // Sides that leave a few pixels after every block of four, noise in every channel: a
    // 24-bit BMP (bottom-up rows padded to four bytes) loads opaque, a 32-bit TGA (top-down)
    // keeps its alpha.
    const int width = 37, height = 5;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // The fixed seed gives the same noise on every run. The top byte is used because the low bits
    // of such a generator repeat after short periods.
    uint32_t seed = 12345;
    for (uint8_t& v : rgba) {
        seed = seed * 1664525u + 1013904223u;
        v = uint8_t(seed >> 24);
    }
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // Rounds a row up to a multiple of four: 37 * 3 = 111 becomes 112, so each row ends with one
    // padding byte and the file is 54 + 5 * 112 = 614 bytes long.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::string bmp = "BM";
    le(bmp, uint32_t(54 + rowBytes * height), 4);
    le(bmp, 0, 4);
    le(bmp, 54, 4);
    le(bmp, 40, 4);
    le(bmp, uint32_t(width), 4);
    le(bmp, uint32_t(height), 4);
    le(bmp, 1, 2);
    le(bmp, 24, 2);
    le(bmp, 0, 4);
    le(bmp, uint32_t(rowBytes * height), 4);
    le(bmp, 2835, 4);
    le(bmp, 2835, 4);
    le(bmp, 0, 4);
    le(bmp, 0, 4);
    // A positive height in a BMP header means that the bottom row comes first, so the rows are
    // written in reverse, each pixel as blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            bmp += {char(p[2]), char(p[1]), char(p[0])};
        }
        bmp.append(size_t(rowBytes - width * 3), '\0');
    }
    std::string tga(18, '\0');
    // Type 2 is uncompressed true colour. The width and height are two-byte fields, but both
    // values are below 256 and the high bytes stay zero. In 0x28, the bit 0x20 puts the first row
    // at the top and the 8 states eight alpha bits.
    tga[2] = 2;
    tga[12] = char(width);
    tga[14] = char(height);
    tga[16] = 32;
    tga[17] = 0x28;
    for (size_t i = 0; i < rgba.size(); i += 4)
        tga += {char(rgba[i + 2]), char(rgba[i + 1]), char(rgba[i]), char(rgba[i + 3])};

    for (const auto& [name, bytes, opaque] :
         {std::tuple{"noise.bmp", bmp, true}, std::tuple{"noise.tga", tga, false}}) {
        SCOPED_TRACE(name);
        int code = -1;
        std::unique_ptr<QImage> image(DNILoadImage(writeBytes(name, bytes), code, nullptr, nullptr));
        ASSERT_NE(image, nullptr) << code;
        ASSERT_EQ(image->size(), QSize(width, height));
        ASSERT_EQ(image->format(), QImage::Format_RGBA8888);
        std::vector<uint8_t> expected = rgba;
        // The 24-bit BMP did not carry the random alpha, so its expected pixels are opaque; the
        // TGA has to return it unchanged.
        if (opaque)
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
        // Collects just the visible bytes of each row, so the comparison does not rely on how
        // QImage lays out its rows.
        std::vector<uint8_t> got;
        for (int y = 0; y < height; ++y)
            got.insert(got.end(), image->constScanLine(y), image->constScanLine(y) + width * 4);
        EXPECT_EQ(got, expected);
    }
}

TEST_F(Bitmap, AStillGifLoadsItsColoursWithItsOwnAndTheListedTransparency)
{
    // Three pixels of indices 0, 1, 2 on a table of four colours; index 1 is the file's
    // transparent one and the caller lists index 2.
    std::string gif = "GIF89a";
    // A screen of 3 x 1. In 0x81 the top bit announces a global colour table and the low three
    // bits, here 1, give its size as 2 to the power 1 + 1, four colours. Values above 127 need the
    // cast, because a braced list does not allow narrowing to a signed char.
    gif += {3, 0, 1, 0, char(0x81), 0, 0};
    gif += {10, 20, 30, 40, 50, 60, 70, 80, 90, char(200), char(210), char(220)};
    // The graphic control block: flag 1 says that a transparent index follows, and that index is
    // 1. The next line is the image descriptor for a 3 x 1 picture at the origin without a colour
    // table of its own.
    gif += {0x21, char(0xF9), 4, 1, 0, 0, 1, 0};
    gif += {0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0};
    // Minimum code size 2 (codes of 3 bits): clear 0 clear 1 clear 2 end.
    const int codes[] = {4, 0, 4, 1, 4, 2, 5};
    uint32_t bits = 0;
    int count = 0;
    std::string data;
    for (int code : codes) {
        // GIF packs codes from the lowest bit up, so each goes in above the bits still waiting,
        // and whole bytes are taken from the bottom. Seven codes make 21 bits: two bytes leave the
        // loop, the last five bits follow after it, and the data is 04 43 15.
        bits |= uint32_t(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8)
            data.push_back(char(bits & 0xFF));
    }
    if (count > 0)
        data.push_back(char(bits & 0xFF));
    // The minimum code size and the length of the only data block. The zero after the data ends
    // the blocks and 0x3B ends the file.
    gif += {2, char(data.size())};
    gif += data;
    gif += {0, 0x3B};
    const std::string file = writeBytes("still.gif", gif);

    int code = -1;
    DNILoadImageResult result;
    std::unique_ptr<QImage> plain(DNILoadImage(file, code, &result, nullptr));
    ASSERT_NE(plain, nullptr) << code;
    EXPECT_EQ(result.bpp, 8);
    const uint8_t* p = plain->constBits();
    // The file's transparent index 1 keeps its colour and gets alpha 0, so both kinds of
    // transparency look alike in the result.
    EXPECT_EQ(std::vector<int>(p, p + 12),
              (std::vector<int>{10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 255}));

    DNILoadImageParams params;
    // The listed index adds to the file's own: pixel 2 is cleared now and pixel 1 stays clear.
    params.transparentIndexes = {2};
    std::unique_ptr<QImage> listed(DNILoadImage(file, code, nullptr, &params));
    ASSERT_NE(listed, nullptr) << code;
    p = listed->constBits();
    EXPECT_EQ(std::vector<int>(p, p + 12),
              (std::vector<int>{10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 0}));
}

TEST_F(Bitmap, TrueColourFilesReportTheBitCountOfTheirPictures)
{
    // 32-bit BMP and TGA and a 16-bit BMP decode to 24-bit pictures with alpha beside them.
    struct Case {
        const char* name;
        std::string bytes;
    };
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto bmp = [&](int bits) {
        std::string f = "BM";
        // Rows are rounded up to 32 bits. Two pixels of 32 bits give 95 / 32 = 2 words or 8 bytes,
        // and two of 16 bits give 63 / 32 = 1 word or 4 bytes.
        const uint32_t row = uint32_t((2 * bits + 31) / 32 * 4);
        le(f, 54 + row, 4);
        le(f, 0, 4);
        le(f, 54, 4);
        le(f, 40, 4);
        le(f, 2, 4);
        le(f, 1, 4);
        le(f, 1, 2);
        le(f, uint32_t(bits), 2);
        // Six zero fields complete the 54 bytes of header: 30 are written before them and they add
        // 24. They include the compression, where zero means plain pixels.
        for (int i = 0; i < 6; ++i)
            le(f, 0, 4);
        f.append(row, char(0x81));
        return f;
    };
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 32;
    tga[17] = 0x28;
    // Two pixels of four bytes each, matching the 2 x 1 size in the header.
    tga.append(8, char(0x81));
    const Case cases[] = {{"rgba.bmp", bmp(32)}, {"rgb555.bmp", bmp(16)}, {"rgba.tga", tga}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -1;
        DNILoadImageResult result;
        std::unique_ptr<QImage> image(DNILoadImage(writeBytes(c.name, c.bytes), code, &result, nullptr));
        ASSERT_NE(image, nullptr) << code;
        // The reported depth is that of the decoded picture and not of the file, so a file of 16
        // bits and files of 32 all give 24.
        EXPECT_EQ(result.bpp, 24);
    }
}

TEST(BitmapBuffer, MappingAnImagesPagesKeepsWhatItHoldsAndMapsEveryPageOfABigOne)
{
    // Images below 1 MiB and above, whole and from an odd start: the contents stay.
    struct Case {
        int width, height;
        size_t skip; // bytes left out at the start
    };
    // 512 x 511 pixels are 1,046,528 bytes, just under 1 MiB, and the larger cases are well above
    // it. The skips of 4097 and 13 make the range begin at an odd distance from the start, away
    // from a page boundary.
    const Case cases[] = {{64, 64, 0}, {512, 511, 0}, {4096, 1024, 0}, {4096, 1024, 4097},
                          {3001, 977, 13}};
    for (const Case& c : cases) {
        QImage image(c.width, c.height, QImage::Format_RGBA8888);
        ASSERT_FALSE(image.isNull());
        const size_t size = size_t(image.sizeInBytes());
        uchar* bits = image.bits();
        // Fills the picture before the call with bytes that depend on their position, so a mapping
        // that cleared or moved a page would be noticed.
        for (size_t i = 0; i < size; ++i)
            bits[i] = uchar(i * 2654435761u >> 24);
        DNIMapImagePages(bits + c.skip, size - c.skip);
        size_t changed = 0;
        // Checks from the very start, so the bytes left out by skip are covered too.
        for (size_t i = 0; i < size; ++i)
            changed += bits[i] != uchar(i * 2654435761u >> 24);
        EXPECT_EQ(changed, 0u) << c.width << "x" << c.height << " from " << c.skip;
    }
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    // A new 16 MiB image has every whole page inside it mapped before anything is written.
    QImage fresh(4096, 1024, QImage::Format_RGBA8888);
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(fresh.bits());
    // Rounds the start up and the end down, so only pages lying wholly inside the image are
    // checked. With pages of 0x1000 and a start of 0x10010, first is 0x11000 and last is
    // 0x1010000, which makes 4095 pages.
    const uintptr_t first = (start + page - 1) & ~(page - 1);
    const uintptr_t last = (start + size_t(fresh.sizeInBytes())) & ~(page - 1);
    DNIMapImagePages(fresh.bits(), size_t(fresh.sizeInBytes()));
    std::vector<unsigned char> resident((last - first) / page);
    // mincore needs an address on a page boundary, which the rounding provides, and writes one
    // byte per page whose lowest bit says whether the page is resident. Nothing may write to the
    // image before this, or the pages would be mapped by the write itself.
    ASSERT_EQ(::mincore(reinterpret_cast<void*>(first), last - first, resident.data()), 0);
    const auto absent = [](unsigned char r) { return !(r & 1); };
    EXPECT_EQ(std::count_if(resident.begin(), resident.end(), absent), 0);
#endif
}
