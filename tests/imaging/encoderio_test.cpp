// The encoders' buffered writer, their DIB operations and the line-output primitives.
#include "encodertest.h"
#include "imaging/dib/memory.h"
#include "imaging/encoder/encoderio.h"
#include "imaging/encoder/lineoutput.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace kvimglib;

namespace {
// Reads to the end of the stream; a file that cannot be opened gives an empty vector, so the
// callers check the size before indexing.
std::vector<uint8_t> slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Asks the system, so bytes still held in a writer's buffer are not counted. -1 means the path
// could not be examined, which keeps it apart from an empty file's 0.
long fileSize(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

// The int an operation raised, or -1 when it returned.
template <class F>
int raised(F f)
{
    // Catches an int alone; any other exception goes on to the test framework and fails the test.
    try {
        f();
    } catch (int code) {
        return code;
    }
    return -1;
}

// Lets a DIB be released at the end of its test even when an ASSERT returns early; get() lends the
// pointer and ownership stays here.
struct DibFree {
    void operator()(BITMAPINFO* d) const { dniDIBFree(d); }
};
using Dib = std::unique_ptr<BITMAPINFO, DibFree>;
} // namespace

TEST(EncoderWriter, BuffersWholeBlocksAndFlushesAtClose)
{
    const std::string path = kvtest::makeTempDir("wr") + "/out.bin";
    DNIENCODER_IMPL wr;
    wr_init(&wr);
    ASSERT_EQ(wr_open(&wr, path.c_str()), 1);
    // 0, not -1: opening has already created the file.
    EXPECT_EQ(fileSize(path), 0);
    // One byte short of a 32,768-byte block, so everything is still in the buffer and the file
    // stays empty.
    for (uint32_t i = 0; i < 32767; ++i)
        put_byte(&wr, i);
    EXPECT_EQ(fileSize(path), 0);
    put_byte(&wr, 0x1FF); // the 32,768th byte; only its low 8 bits count
    // The byte that fills the block sends it out at once instead of waiting for the next put, and
    // count starts again at 0.
    EXPECT_EQ(fileSize(path), 32768);
    EXPECT_EQ(wr.count, 0u);
    // Words and longs go out low byte first: 0x1234 becomes 34 12. With the two letters, and
    // nothing from the zero-length write, that is 2 + 4 + 0 + 2 = 8 bytes.
    put_word(&wr, 0x1234);
    put_long(&wr, 0x12345678);
    put_write(&wr, "ab", 0);
    put_write(&wr, "ab", 2);
    // total counts accepted bytes, including the 8 still buffered, while the file has grown only
    // by the whole block.
    EXPECT_EQ(wr.total, 32768 + 8);
    EXPECT_EQ(fileSize(path), 32768);
    EXPECT_TRUE(wr_good(&wr));
    // Closing writes the 8-byte remainder and clears both pointers, which is what lets the same
    // record be closed again or reopened below without another wr_init.
    EXPECT_EQ(wr_close(&wr), 1);
    EXPECT_EQ(wr.stream, nullptr);
    EXPECT_EQ(wr.buf, nullptr);
    const auto bytes = slurp(path);
    ASSERT_EQ(bytes.size(), 32776u);
    EXPECT_EQ(bytes[32767], 0xFF);
    EXPECT_EQ(bytes[1000], uint8_t(1000));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32768, bytes.end()),
              (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'a', 'b'}));
    EXPECT_EQ(wr_close(&wr), 1); // closing again: nothing open, nothing failed

    ASSERT_EQ(wr_open(&wr, path.c_str()), 1);
    EXPECT_EQ(wr_close(&wr), 1);
    EXPECT_EQ(fileSize(path), 0); // truncated, created empty

    // 2147483648 is one more than a signed 32-bit int can hold. The length is refused with code 5
    // even though this writer is closed.
    EXPECT_EQ(raised([&] { put_write(&wr, "x", 2147483648ull); }), 5);
    // The put calls ignore a null writer, but open and close answer 0 for it, unlike the 1 for
    // closing a real writer that is not open.
    put_byte(nullptr, 1);
    put_word(nullptr, 1);
    put_long(nullptr, 1);
    put_write(nullptr, "x", 1);
    put_byte(&wr, 1); // not open: dropped
    EXPECT_EQ(wr_open(nullptr, path.c_str()), 0);
    EXPECT_EQ(wr_close(nullptr), 0);
}

TEST(EncoderWriter, SystemFailuresAreReported)
{
    DNIENCODER_IMPL wr;
    wr_init(&wr);
    const std::string dir = kvtest::makeTempDir("wr");
    // A failed open leaves no buffer behind, so the caller has nothing to close.
    EXPECT_EQ(wr_open(&wr, (dir + "/missing/out.bin").c_str()), 0);
    EXPECT_EQ(wr.buf, nullptr);
    EXPECT_EQ(wr_open(&wr, nullptr), 0);

    // A full disk: the first whole block fails at once, a short remainder at close.
    const std::string limited = dir + "/limited.bin";
    // Runs in a child process because the size limit holds for the whole process. Each bit of the
    // exit code names a failed step. The 40,000 zeros fill a 32,768-byte block, whose write breaks
    // the 1000-byte limit, so wr_good is already false. The later 1500 bytes fit in the buffer, so
    // wr_good stays true and only wr_close can report the failure.
    EXPECT_EXIT(
        {
            enctest::limitFileSize(1000);
            DNIENCODER_IMPL w;
            wr_init(&w);
            int fails = 0;
            if (wr_open(&w, limited.c_str()) != 1)
                fails |= 1;
            for (int i = 0; i < 40000; ++i)
                put_byte(&w, 0);
            if (wr_good(&w) || wr_close(&w) != 0)
                fails |= 2;
            if (wr_open(&w, limited.c_str()) != 1)
                fails |= 4;
            put_write(&w, std::string(1500, 'x').data(), 1500);
            if (!wr_good(&w) || wr_close(&w) != 0)
                fails |= 8;
            std::_Exit(fails);
        },
        ::testing::ExitedWithCode(0), "");
    if (enctest::devFullPresent()) {
        ASSERT_EQ(wr_open(&wr, "/dev/full"), 1);
        // Six bytes stay in the buffer, so the error shows up only when wr_close tries to write
        // them. Callers must therefore check its result too.
        put_write(&wr, "GIF89a", 6);
        EXPECT_TRUE(wr_good(&wr));
        EXPECT_EQ(wr_close(&wr), 0);
    }

    // Root can create files whatever the folder's permissions say, so the child gives up root
    // first. Exit code 10 means that it could not, 1 that wr_open misbehaved.
    const std::string locked = enctest::lockedFolder(dir);
    EXPECT_EXIT(
        {
            if (!kvtest::dropRootPrivileges())
                std::_Exit(10);
            DNIENCODER_IMPL w;
            wr_init(&w);
            std::_Exit(wr_open(&w, (locked + "/out.bin").c_str()) == 0 && w.buf == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EncoderDib, RowsSizesAndErrors)
{
    Dib rgb(alloc_bmp(5, 3, 24, 0));
    ASSERT_TRUE(rgb);
    EXPECT_EQ(img_x_size(rgb.get()), 5);
    EXPECT_EQ(img_y_size(rgb.get()), 3);
    EXPECT_EQ(img_c_size(rgb.get()), 24);
    // 5 pixels of 3 bytes make 15, rounded up to a multiple of 4.
    EXPECT_EQ(img_linesize(rgb.get()), 16u);
    EXPECT_EQ(pal_num(rgb.get()), 0u);
    // No colour table, so the pixels follow the 40-byte header directly.
    EXPECT_EQ(img_top(rgb.get()), reinterpret_cast<uint8_t*>(rgb.get()) + 40);
    EXPECT_EQ(img_y_adr(rgb.get(), 0), img_top(rgb.get()) + 2 * 16); // top row: last in memory
    EXPECT_EQ(img_y_adr(rgb.get(), 2), img_top(rgb.get()));
    // Rows run from 0 to 2 here; the height itself is already out of range.
    EXPECT_EQ(raised([&] { img_y_adr(rgb.get(), 3); }), 4);
    EXPECT_EQ(raised([&] { img_y_adr(rgb.get(), -1); }), 4);
    EXPECT_EQ(raised([] { img_y_adr(nullptr, 0); }), 4);
    EXPECT_EQ(raised([] { img_x_size(nullptr); }), 4);
    EXPECT_EQ(raised([] { img_linesize(nullptr); }), 4);
    EXPECT_EQ(raised([] { img_fill(nullptr, 0, 0, 0); }), 4);
    EXPECT_EQ(raised([] { vcheck(1, 0, 3); }), 4);
    EXPECT_EQ(raised([] { vcheck(1, 3, 3); }), -1);
    EXPECT_EQ(raised([] { error_abort(7); }), 7);
    // The codes raised above travel only as exceptions; GetErrorCode still gives 0 after them.
    EXPECT_EQ(GetErrorCode(), 0);
    EXPECT_EQ(width_bytes(5), 8u);
    // These two accept null and give an empty answer, where the size and row calls above raise 4.
    EXPECT_EQ(pal_num(nullptr), 0u);
    EXPECT_EQ(img_top(nullptr), nullptr);

    Dib idx(alloc_bmp(5, 2, 4, 0));
    EXPECT_EQ(pal_num(idx.get()), 16u);
    // 5 pixels take 5 bytes, rounded up to 8: a 4-bit image keeps one byte per pixel here. Packed
    // two to a byte, the row would need only 4.
    EXPECT_EQ(img_linesize(idx.get()), 8u);
    // The 16 colour entries of 4 bytes each put 64 bytes between header and pixels.
    EXPECT_EQ(img_top(idx.get()), reinterpret_cast<uint8_t*>(idx.get()) + 40 + 64);

    void* block = nullptr;
    mem_alloc(&block, 10);
    ASSERT_NE(block, nullptr);
    // The last of the ten bytes: the block comes back zeroed.
    EXPECT_EQ(static_cast<uint8_t*>(block)[9], 0);
    // Freeing also nulls the caller's pointer, which makes the second call harmless.
    mem_free(&block);
    EXPECT_EQ(block, nullptr);
    mem_free(&block);
    mem_alloc(nullptr, 10);
    mem_free(nullptr);
}

TEST(EncoderDib, AlphaRecordsStartOpaqueAndClearToTransparent)
{
    // A value other than 255, so that the check below shows the allocation itself resets
    // def_alpha.
    def_alpha = 7;
    Dib alpha(alloc_alpha_dib(3, 2, 24));
    EXPECT_EQ(def_alpha, 255);
    ASSERT_TRUE(alpha);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(img_y_adr(alpha.get(), y)[x], 255);
    Dib rgb(alloc_bmp(3, 2, 24, 0));
    img_fill(rgb.get(), 1, 2, 3);
    // Pixel 2 of the row starts at byte 6. The fill takes red, green, blue, but memory holds blue
    // first, so the 3 comes first and the 1 last.
    EXPECT_EQ(img_y_adr(rgb.get(), 1)[2 * 3], 3);
    EXPECT_EQ(img_y_adr(rgb.get(), 1)[2 * 3 + 2], 1);
    clear_img(rgb.get(), alpha.get());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(img_y_adr(alpha.get(), y)[x], 0);
            EXPECT_EQ(img_y_adr(rgb.get(), y)[3 * x + 1], 0);
        }

    // Indexed: the alpha table of 255s; clearing zeroes both tables and draws the ramp.
    Dib table(alloc_alpha_dib(0, 0, 8));
    EXPECT_EQ(dniDIBPalette(table.get())[200].rgbBlue, 255);
    Dib indexed(alloc_bmp(4, 4, 8, 0));
    dniDIBPalette(indexed.get())[5] = {9, 9, 9, 9};
    // For an indexed image the first value is the colour index, not red.
    img_fill(indexed.get(), 5, 0, 0);
    clear_img(indexed.get(), table.get());
    EXPECT_EQ(dniDIBPalette(indexed.get())[5].rgbBlue, 0);
    EXPECT_EQ(dniDIBPalette(table.get())[200].rgbBlue, 0);
    EXPECT_EQ(img_y_adr(indexed.get(), 3)[3], 0);
    // The ramp numbers the pixels 16 to a row, so row 2, column 7 holds 39. The table has these
    // pixels although it was asked for with a size of 0 by 0.
    EXPECT_EQ(img_y_adr(table.get(), 2)[7], 2 * 16 + 7);

    // A direct image with an alpha table: the table becomes the grey ramp.
    Dib table2(alloc_alpha_dib(0, 0, 8));
    clear_img(rgb.get(), table2.get());
    EXPECT_EQ(dniDIBPalette(table2.get())[77].rgbGreen, 77);
    clear_img(nullptr, table2.get());
    clear_img(rgb.get(), nullptr);
}

TEST(EncoderDib, CopiesFillsAndDuplicates)
{
    Dib dst(alloc_bmp(4, 4, 24, 0));
    Dib src(alloc_bmp(3, 3, 24, 0));
    // Only the first byte of each pixel is set, to distinct values from 1 to 23, so a 0 in the
    // target means that nothing was copied there.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            img_y_adr(src.get(), y)[3 * x] = uint8_t(10 * y + x + 1);
    img_copy(dst.get(), src.get(), -1, 2); // the source's first column falls off the left
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Undoes the offset (-1, 2): target (0, 2) comes from source (1, 0) and must hold 2.
            // Column 2 would need source column 3, which does not exist, so it stays 0.
            const int sx = x + 1, sy = y - 2;
            const int expect = sx < 3 && sy >= 0 && sy < 3 ? 10 * sy + sx + 1 : 0;
            EXPECT_EQ(img_y_adr(dst.get(), y)[3 * x], expect) << x << "," << y;
        }
    img_copy(dst.get(), src.get(), 9, 9); // nowhere: nothing
    EXPECT_EQ(raised([&] { img_copy(nullptr, src.get(), 0, 0); }), 4);

    Dib pal8(alloc_bmp(2, 2, 8, 16));
    for (int i = 0; i < 16; ++i)
        dniDIBPalette(pal8.get())[i] = {uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 99};
    img_fill(pal8.get(), 7, 0, 0);
    Dib dup(dup_bmp(pal8.get()));
    ASSERT_TRUE(dup);
    EXPECT_EQ(pal_num(dup.get()), 16u);
    // An RGBQUAD lists blue, green, red, so entry 3 has red 3 * 3 = 9. The copy keeps the colours
    // but replaces the reserved 99 with 0.
    EXPECT_EQ(dniDIBPalette(dup.get())[3].rgbRed, 9);
    EXPECT_EQ(dniDIBPalette(dup.get())[3].rgbReserved, 0);
    EXPECT_EQ(img_y_adr(dup.get(), 1)[1], 7);
    EXPECT_EQ(dup_bmp(nullptr), nullptr);
    Dib wide(alloc_bmp(2, 2, 8, 0));
    copy_alpha_pal(wide.get(), pal8.get());
    // Entry 4 of the source is blue 4, green 8, red 12; the blue value alone is spread over the
    // channels as a grey.
    EXPECT_EQ(dniDIBPalette(wide.get())[4].rgbRed, 4);
    EXPECT_EQ(dniDIBPalette(wide.get())[4].rgbGreen, 4);
    EXPECT_EQ(dniDIBPalette(wide.get())[20].rgbRed, 0); // beyond the source's 16 entries
    copy_pal(src.get(), pal8.get());                     // a direct image: nothing
}

TEST(EncoderLineOutput, CurrentImageRowsAndChecks)
{
    // Sizes that are too large raise 7; values that make no sense, such as a zero width or a
    // negative palette count, raise 4.
    EXPECT_EQ(raised([] { set_size(5000, 10, 8, 0); }), 7);
    EXPECT_EQ(raised([] { set_size(10, 4097, 8, 0); }), 7);
    EXPECT_EQ(raised([] { set_size(10, 10, 49, 0); }), 4);
    EXPECT_EQ(raised([] { set_size(0, 10, 8, 0); }), 4);
    EXPECT_EQ(raised([] { set_size(10, 10, 8, -1); }), 4);
    set_size(6, 3, 8, 300);
    EXPECT_EQ(x_size, 6);
    // 300 colours are cut to the 256 that 8 bits can address.
    EXPECT_EQ(p_size, 256);
    set_size(6, 3, 4, 10);
    EXPECT_EQ(p_size, 10);
    // In this mode the stored size is a limit: 7 columns exceed the current 6 and raise 4, while 5
    // by 2 fits and leaves x_size alone.
    now_mode = 1;
    EXPECT_EQ(raised([] { set_size(7, 3, 4, 0); }), 4);
    set_size(5, 2, 4, 0); // only checked
    EXPECT_EQ(x_size, 6);
    now_mode = 0;

    init_rgb(2);
    // 2 bits give four grey levels, 255 / 3 = 85 apart.
    EXPECT_EQ(rgb_data[1][0], 85);
    EXPECT_EQ(rgb_data[3][2], 255);
    EXPECT_EQ(alpha_data[100], 255);

    // Three rows of 8 bytes for the 6 by 3 image set above; the last 2 bytes of a row are padding.
    std::vector<uint8_t> image(3 * 8, 0), row(8, 0), alphaRows(3 * 8, 0), alphaRow(8, 0);
    linesize = 8;
    imagebuf = image.data();
    bufptr = row.data();
    const uint8_t packed[3] = {0x12, 0x34, 0x56};
    // Each byte holds two pixels, high half first: 0x12 gives 1, 2. The padding stays 0.
    ext4_buf(packed);
    EXPECT_EQ(row, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
    put_nbyte(4, 2, 9);
    // Column 5 is the last one, so the second of the three bytes raises 4. The check is made per
    // byte, not before the run.
    EXPECT_EQ(raised([] { put_nbyte(5, 3, 8); }), 4);
    EXPECT_EQ(row[5], 8); // the byte that fit was written
    EXPECT_EQ(raised([] { put_nbyte(-1, 1, 8); }), 4);
    put_line(0);
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 16, image.end()), row); // top row: last in memory
    EXPECT_EQ(y_adr(2), image.data());
    EXPECT_EQ(raised([] { y_adr(3); }), 4);
    EXPECT_EQ(raised([] { put_line(-1); }), 4);
    const uint8_t src[6] = {1, 1, 2, 2, 3, 3};
    // Five rows of two bytes from column 1, row 1. Rows 1 and 2 take the pairs 1, 1 and 2, 2; the
    // rest is dropped, and src, which holds only three pairs, is not read past its end.
    EXPECT_EQ(put_buf(1, 1, 2, 5, 2, src), 0); // runs past the last row stop there
    EXPECT_EQ(image[8 + 1], 1);
    EXPECT_EQ(image[0 + 2], 2);

    // There is no alpha row to address until set_alpha has been called.
    EXPECT_EQ(alpha_y_adr(0), nullptr);
    set_alpha(0);
    alpha_buf = alphaRows.data();
    alpha_ptr = alphaRow.data();
    alphaRow[3] = 200;
    put_alpha_line(2);
    EXPECT_EQ(alphaRows[3], 200);
    EXPECT_EQ(alpha_y_adr(0), alphaRows.data() + 16);

    rdpos_set_skip(1);
    set_byte_order(1);
    set_eof_mode(1);
    EXPECT_EQ(rdpos_get(), 0);
    EXPECT_EQ(rdfsize_get(), 0);

    // The line-output state is global and these pointers lead into vectors that die with this
    // test, so they must be cleared before another test uses them.
    imagebuf = bufptr = alpha_buf = alpha_ptr = nullptr;
    use_alpha = 0;
    x_size = y_size = linesize = 1;
    c_size = p_size = 0;
}

namespace {
std::vector<int> gPercents;
// -1 matches no percentage, so nothing is cancelled.
int gCancelAt = -1;
int onProgress(int percent)
{
    gPercents.push_back(percent);
    return percent == gCancelAt ? 1 : 0;
}
} // namespace

TEST(EncoderLineOutput, ProgressReportsEachPercentOnce)
{
    gPercents.clear();
    EXPECT_EQ(do_progress(1, 2), 0); // no callback yet
    set_progress(onProgress);
    // Percentages between the ends are reported once: the second 5 of 10 is silent. 0 and 100 are
    // reported each time. A negative count, a count above the total and a zero total are skipped.
    for (auto [done, total] : {std::pair{0, 10}, {0, 10}, {5, 10}, {5, 10}, {6, 10}, {10, 10}, {10, 10},
                               {-1, 10}, {11, 10}, {1, 0}})
        EXPECT_EQ(do_progress(done, total), 0);
    EXPECT_EQ(gPercents, (std::vector<int>{0, 0, 50, 60, 100, 100}));
    gCancelAt = 70;
    EXPECT_EQ(do_progress(7, 10), 1);
    EXPECT_EQ(do_progress(7, 10), 1); // the last percentage stayed at 100
    gCancelAt = -1;
    // A cancelled report is not remembered, so 70 was sent twice above and is sent again here.
    // This time it is accepted, and the next call stays silent: 6 + 3 = 9 reports.
    EXPECT_EQ(do_progress(7, 10), 0);
    EXPECT_EQ(do_progress(7, 10), 0);
    EXPECT_EQ(gPercents.size(), 9u);
    set_progress(nullptr);
}
