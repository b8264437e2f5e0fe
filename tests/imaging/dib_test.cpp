/*
 * Exercises the bitmap functions by building tiny images in memory, applying an operation and
 * reading back pixels, header fields or results. Most tests allocate with make or numbered and
 * address pixels through px, which relies on the library's own checked row lookup. Row 0 is the
 * top row, and direct pixels are stored as blue, green, red and, at 32 bits, alpha. Results that
 * arrive as raw pointers belong to the test, which wraps them in a Dib or frees them by hand. The
 * tests share no state and can run in any order.
 */
#include "imaging/dib/dib.h"
#include "imaging/dib/dnierr.h"
#include "imagingtest.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace imgtest;

namespace {
// 32-bit images need their own allocator, because dniDIBAlloc answers a request for 32 bits with a
// 24-bit image. The colour count is ignored in that case.
Dib make(int32_t w, int32_t h, int32_t bits, int32_t colours = 0)
{
    return Dib(bits == 32 ? dniDIBAlloc32(w, h) : dniDIBAlloc(w, h, bits, colours));
}

// The row is checked and raises 102 when out of range, but x is not, so callers must keep it below
// the width. Palette images take one byte per pixel even if they were requested with 1 or 4 bits.
uint8_t* px(BITMAPINFO* d, int32_t x, int32_t y)
{
    const int bpp = d->bmiHeader.biBitCount <= 8 ? 1 : d->bmiHeader.biBitCount / 8;
    return dnimg::img_y_adr(d, y) + x * bpp;
}

// An 8-bit image whose pixel (x, y) is x + 10 y.
Dib numbered(int32_t w, int32_t h)
{
    // Up to a width of 10 each value names its place: a 3 x 2 image holds 0, 1, 2 above 10, 11,
    // 12.
    Dib d = make(w, h, 8, 256);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *px(d.get(), x, y) = static_cast<uint8_t>(x + 10 * y);
    return d;
}
} // namespace

TEST(DibAlloc, PaletteCountsAndColoursUsed)
{
    // Palette images are stored with 8 bits whatever was asked for. A colour count of 0 means as
    // many as the requested depth allows, and 1 is raised to 2. The header's count of used colours
    // is 0 when all 256 are there.
    struct {
        int32_t bits, colours;
        uint32_t entries, used, bitCount;
    } cases[] = {{1, 0, 2, 2, 8}, {4, 1, 2, 2, 8}, {4, 0, 16, 16, 8}, {8, 256, 256, 0, 8},
                 {8, 16, 16, 16, 8}, {8, 0, 256, 0, 8}, {32, 0, 0, 0, 24}, {16, 0, 0, 0, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.colours << " colours");
        // make would send 32 to the other allocator, so that row asks for 24 here. The real
        // request for 32 through dniDIBAlloc follows after the loop.
        Dib d = make(5, 3, c.bits == 32 ? 24 : c.bits, c.colours);
        ASSERT_TRUE(d);
        EXPECT_EQ(dniDIBPaletteCount(d.get()), c.entries);
        EXPECT_EQ(d->bmiHeader.biClrUsed, c.used);
        EXPECT_EQ(d->bmiHeader.biBitCount, c.bitCount);
        EXPECT_EQ(d->bmiHeader.biSize, 40u);
    }
    EXPECT_EQ(Dib(dniDIBAlloc(3, 3, 32, 0))->bmiHeader.biBitCount, 24);
    EXPECT_EQ(dniDIBAlloc(-1, 3, 8, 0), nullptr);
}

TEST(DibAlloc, StridesAndSizes)
{
    // Rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and occupy 12,
    // five take 15 and occupy 16.
    EXPECT_EQ(dniDIBWidthBytes(make(3, 1, 8).get()), 4u);
    EXPECT_EQ(dniDIBWidthBytes(make(3, 1, 24).get()), 12u);
    EXPECT_EQ(dniDIBWidthBytes(make(3, 1, 32).get()), 12u);
    EXPECT_EQ(dniDIBWidthBytes(make(5, 1, 24).get()), 16u);
    EXPECT_EQ(dnimg::DIBGetWidthBytes(make(5, 1, 24).get()), 16u);
    EXPECT_EQ(dniDIBSize(make(3, 2, 24).get()), 40u + 24u);
    // 40 bytes of header, two palette entries of 4 bytes, and two rows of 3 pixels padded to 4.
    EXPECT_EQ(dniDIBSize(make(3, 2, 8, 2).get()), 40u + 8u + 8u);
    Dib d = make(3, 2, 8, 2);
    // The pixels follow the palette directly, at 40 + 2 * 4 = 48.
    EXPECT_EQ(dniDIBBits(d.get()) - reinterpret_cast<uint8_t*>(d.get()), 48);
}

TEST(DibAlloc, AlphaTableShowsTheRamp)
{
    // At depth 8 the requested 100 x 50 is ignored. The result is a table with one alpha per
    // palette index, kept in its palette, while the 16 x 16 pixels just show the indices: pixel
    // (x, y) is x + 16 y, so row 15 starts at 240.
    Dib a(dniDIBAllocAlpha(100, 50, 8));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->bmiHeader.biWidth, 16);
    EXPECT_EQ(a->bmiHeader.biHeight, 16);
    EXPECT_EQ(a->bmiHeader.biSizeImage, 256u);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(*px(a.get(), x, 0), x);
        EXPECT_EQ(*px(a.get(), x, 15), 240 + x);
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(dniDIBPalette(a.get())[i].rgbBlue, 0);
    // At depth 24 the image has one alpha value per pixel, so the size is kept, and the palette is
    // a grey ramp.
    Dib perPixel(dniDIBAllocAlpha(7, 3, 24));
    EXPECT_EQ(perPixel->bmiHeader.biWidth, 7);
    EXPECT_EQ(dniDIBPalette(perPixel.get())[200].rgbGreen, 200);
}

TEST(DibChecked, AccessorsRaiseForNullRowsAndDepths)
{
    // Returns the code of the DNIERR that f raises, or 0 if it returns normally.
    auto code = [](auto f) {
        try {
            f();
        } catch (const DNIERR& e) {
            return e.code;
        }
        return 0;
    };
    Dib d = make(4, 3, 24);
    EXPECT_EQ(code([&] { dnimg::img_y_adr(d.get(), 3); }), 102);
    EXPECT_EQ(code([&] { dnimg::img_y_adr(d.get(), -1); }), 102);
    EXPECT_EQ(code([&] { dnimg::img_y_adr(static_cast<BITMAPINFO*>(nullptr), 0); }), 102);
    EXPECT_EQ(code([&] { dnimg::img_x_size(nullptr); }), 102);
    // The limit itself is still allowed: 4 out of 4 passes and 5 raises.
    EXPECT_EQ(code([&] { dnimg::vcheck(0, 5, 4); }), 102);
    EXPECT_EQ(code([&] { dnimg::vcheck(0, 4, 4); }), 0);
    // Written into the header by hand, because the allocator turns a request for 16 bits into 24.
    // Row 0 exists, so the 108 below is about the depth and not the row.
    d->bmiHeader.biBitCount = 16;
    EXPECT_EQ(code([&] { dnimg::img_y_adr(d.get(), 0); }), 108);
    EXPECT_EQ(code([&] { dnimg::img_linesize(d.get()); }), 108);
}

TEST(DibChecked, PowersOfTwoAndMipChains)
{
    EXPECT_TRUE(dnimg::IsPowerOf2(1));
    EXPECT_TRUE(dnimg::IsPowerOf2(16384));
    EXPECT_FALSE(dnimg::IsPowerOf2(0));
    EXPECT_FALSE(dnimg::IsPowerOf2(3));
    // A power of two, yet refused: the largest accepted value is 16384.
    EXPECT_FALSE(dnimg::IsPowerOf2(32768));
    // The sides halve from 8 x 4 down to 1 x 1, and the fifth image repeats 1 x 1.
    Dib l[5] = {make(8, 4, 24), make(4, 2, 24), make(2, 1, 24), make(1, 1, 24), make(1, 1, 24)};
    const BITMAPINFO* chain[5] = {l[0].get(), l[1].get(), l[2].get(), l[3].get(), l[4].get()};
    EXPECT_TRUE(dnimg::IsValidMipmapLayer(chain, 4, 1));
    EXPECT_FALSE(dnimg::IsValidMipmapLayer(chain, 4, 2));
    // The chain ends at 1 x 1, so a second image of that size makes it invalid.
    EXPECT_FALSE(dnimg::IsValidMipmapLayer(chain, 5, 1));
    EXPECT_FALSE(dnimg::IsValidMipmapLayer(chain + 3, 2, 0));
    // A single image does not count as a chain.
    EXPECT_FALSE(dnimg::IsValidMipmapLayer(chain, 1, 0));
}

TEST(DibConvert, IndexToDirectWithAlpha)
{
    Dib img = make(3, 2, 8, 4);
    RGBQUAD* pal = dniDIBPalette(img.get());
    // The four values are blue, green, red and the reserved byte, which serves as alpha when no
    // table is given.
    pal[0] = {10, 20, 30, 40};
    pal[1] = {50, 60, 70, 80};
    *px(img.get(), 0, 0) = 1;
    *px(img.get(), 2, 1) = 200; // beyond the table: black
    Dib table(dniDIBAllocAlpha(0, 0, 8));
    // Differs from the reserved byte of colour 1, which is 80, so the result shows which source
    // the alpha came from.
    dniDIBPalette(table.get())[1] = {99, 99, 99, 0};

    Dib d24 = make(3, 2, 24), a8(dniDIBAllocAlpha(3, 2, 24));
    ASSERT_TRUE(dniDIBIndexToDirectAlpha(d24.get(), a8.get(), img.get(), table.get()));
    EXPECT_EQ(px(d24.get(), 0, 0)[0], 50);
    EXPECT_EQ(px(d24.get(), 0, 0)[2], 70);
    EXPECT_EQ(*px(a8.get(), 0, 0), 99); // entry 1 of the alpha table
    EXPECT_EQ(*px(a8.get(), 1, 0), 0);
    EXPECT_EQ(px(d24.get(), 2, 1)[0], 0);
    ASSERT_TRUE(dniDIBIndexToDirectAlpha(d24.get(), a8.get(), img.get(), nullptr));
    EXPECT_EQ(*px(a8.get(), 0, 0), 80); // reserved byte of the colour entry

    Dib d32 = make(3, 2, 32);
    ASSERT_TRUE(dniDIBIndexToDirect(d32.get(), img.get()));
    EXPECT_EQ(px(d32.get(), 0, 0)[3], 80);
    ASSERT_TRUE(dniDIBIndexToDirectAlpha32(d32.get(), img.get(), table.get()));
    EXPECT_EQ(px(d32.get(), 0, 0)[3], 99);
    // The target must have the source's size; 4 x 2 does not fit 3 x 2.
    EXPECT_FALSE(dniDIBIndexToDirect(make(4, 2, 24).get(), img.get()));

    Dib conv(dnimg::bmp_conv24(img.get()));
    EXPECT_EQ(conv->bmiHeader.biBitCount, 24);
    EXPECT_EQ(px(conv.get(), 0, 0)[1], 60);
    // The image already has 24 bits. Null then means that nothing was converted, so a caller has
    // to go on using its own image.
    EXPECT_EQ(dnimg::bmp_conv24(d24.get()), nullptr);
}

TEST(DibConvert, DuplicatesKeepTheirKindAndSplitOrMergeAlpha)
{
    Dib img = numbered(3, 2);
    Dib dup(dniDIBDuplicate(img.get()));
    ASSERT_EQ(dniDIBSize(dup.get()), dniDIBSize(img.get()));
    EXPECT_EQ(std::memcmp(dup.get(), img.get(), dniDIBSize(img.get())), 0);
    // The flag asks for direct colour, so the palette image comes back with 24 bits.
    Dib direct(dniDIBDuplicate2(img.get(), true));
    EXPECT_EQ(direct->bmiHeader.biBitCount, 24);

    Dib table(dniDIBAllocAlpha(0, 0, 8));
    dniDIBPalette(table.get())[11] = {7, 7, 7, 0};
    BITMAPINFO* outImg = nullptr;
    BITMAPINFO* outAlpha = nullptr;
    ASSERT_TRUE(dniDIBDuplicateWithAlpha(&outImg, &outAlpha, img.get(), table.get(), true));
    // Taken over at once, so that both images are freed even if a later check ends the test.
    Dib oi(outImg), oa(outAlpha);
    EXPECT_EQ(oa->bmiHeader.biWidth, 3);
    // The table is turned into an alpha image of the picture's size, with the value looked up for
    // each pixel.
    EXPECT_EQ(*px(oa.get(), 1, 1), 7); // pixel 11 reads entry 11

    Dib rgba = make(2, 1, 32);
    px(rgba.get(), 1, 0)[0] = 9;
    px(rgba.get(), 1, 0)[3] = 33;
    BITMAPINFO* colour = nullptr;
    BITMAPINFO* alpha = nullptr;
    ASSERT_TRUE(dniDIBDuplicate32AlphaSeparated(&colour, &alpha, rgba.get()));
    Dib c(colour), a(alpha);
    EXPECT_EQ(px(c.get(), 1, 0)[0], 9);
    EXPECT_EQ(*px(a.get(), 1, 0), 33);
    BITMAPINFO* merged = nullptr;
    ASSERT_TRUE(dniDIBDuplicateAlphaMerge32(&merged, c.get(), a.get()));
    Dib m(merged);
    EXPECT_EQ(px(m.get(), 1, 0)[3], 33);
    // The pointer can be reused because m already owns the first result. Without an alpha image
    // the merged picture becomes opaque.
    ASSERT_TRUE(dniDIBDuplicateAlphaMerge32(&merged, c.get(), nullptr));
    Dib m2(merged);
    EXPECT_EQ(px(m2.get(), 1, 0)[3], 255);
    EXPECT_FALSE(dniDIBDuplicateAlphaMerge32(&merged, c.get(), make(3, 1, 8).get()));
}

TEST(DibBlocks, CopiesClipAndBlend)
{
    Dib src = make(5, 1, 24), dst = make(8, 1, 24);
    for (int x = 0; x < 5; ++x)
        px(src.get(), x, 0)[0] = static_cast<uint8_t>(10 + x);
    // The block starts two pixels left of the source. Clipping drops those two and moves the
    // target along with them, from 1 to 3, which leaves three pixels: 10, 11 and 12 land at 3 to
    // 5.
    ASSERT_TRUE(dniDIBBlockCopyMask(dst.get(), 1, 0, src.get(), -2, 0, 5, 1, nullptr));
    const uint8_t want[8] = {0, 0, 0, 10, 11, 12, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(px(dst.get(), x, 0)[0], want[x]) << x;

    Dib s1 = make(1, 1, 24), d1 = make(1, 1, 24), mask = make(1, 1, 8);
    *px(mask.get(), 0, 0) = 128;
    px(s1.get(), 0, 0)[0] = 255;
    ASSERT_TRUE(dniDIBBlockCopyAlpha(d1.get(), 0, 0, s1.get(), 0, 0, 1, 1, mask.get()));
    // The mask weighs the source: 255 * 128 / 255 = 128. With black over 255 the target keeps the
    // rest, 255 * 127 / 255 = 127.
    EXPECT_EQ(px(d1.get(), 0, 0)[0], 128);
    px(s1.get(), 0, 0)[0] = 0;
    px(d1.get(), 0, 0)[0] = 255;
    ASSERT_TRUE(dniDIBBlockCopyAlpha(d1.get(), 0, 0, s1.get(), 0, 0, 1, 1, mask.get()));
    EXPECT_EQ(px(d1.get(), 0, 0)[0], 127);
    EXPECT_FALSE(dniDIBBlockCopyMask(d1.get(), 0, 0, make(1, 1, 8).get(), 0, 0, 1, 1, nullptr));
    // A mask smaller than the block is refused rather than read past its end.
    EXPECT_FALSE(dniDIBBlockCopyMask(dst.get(), 0, 0, src.get(), 0, 0, 5, 1, mask.get()));

    Dib whole = make(4, 2, 8);
    *px(whole.get(), 0, 0) = 1;
    Dib part = make(2, 2, 8);
    *px(part.get(), 1, 1) = 9;
    // Only one pixel of the part overlaps the 4 x 2 image at (3, 1): its top-left one, which is 0.
    EXPECT_TRUE(dniDIBCopyPartial(whole.get(), part.get(), 3, 1));
    EXPECT_EQ(*px(whole.get(), 3, 1), 0);
    // Shifted up and left by one, the part's pixel (1, 1) lands on (0, 0) and replaces the 1 there
    // with 9.
    EXPECT_TRUE(dniDIBCopyPartial(whole.get(), part.get(), -1, -1));
    EXPECT_EQ(*px(whole.get(), 0, 0), 9);
    // A part that lies wholly outside copies nothing and still succeeds, whereas a different depth
    // is a failure.
    EXPECT_TRUE(dniDIBCopyPartial(whole.get(), part.get(), 10, 10));
    EXPECT_FALSE(dniDIBCopyPartial(whole.get(), make(2, 2, 24).get(), 0, 0));
}

TEST(DibFill, RectanglesClampAndTransparentPixels)
{
    Dib d = make(10, 10, 32);
    // Left and right are equal, so the rectangle has no width, which is refused and not treated as
    // nothing to do.
    const DNIRECT empty{5, 5, 5, 9};
    EXPECT_FALSE(dniDIBFillRectRGBA(d.get(), &empty, 1, 2, 3, nullptr));
    // Clamped to the image, this covers 0 to 1 in both directions: right and bottom are exclusive,
    // so (1, 1) is filled and (2, 2) is not.
    const DNIRECT corner{-3, -3, 2, 2};
    ASSERT_TRUE(dniDIBFillRectRGBA(d.get(), &corner, 1, 2, 3, nullptr));
    // The colour is passed as red, green, blue, so the 3 ends up in the first byte. Without an
    // alpha pointer the pixels become opaque.
    EXPECT_EQ(px(d.get(), 1, 1)[0], 3);
    EXPECT_EQ(px(d.get(), 1, 1)[3], 255);
    EXPECT_EQ(px(d.get(), 2, 2)[0], 0);
    const DNIRECT cell{4, 4, 5, 5};
    const uint8_t a = 0;
    ASSERT_TRUE(dniDIBFillRectRGBA(d.get(), &cell, 0, 0, 0, &a));
    // Red sits in the low byte of the colour value. Pixels with alpha 0 take the colour but stay
    // transparent.
    ASSERT_TRUE(dniFillTransparentRGB(d.get(), nullptr, 0x0000FF));
    EXPECT_EQ(px(d.get(), 4, 4)[2], 255); // red
    EXPECT_EQ(px(d.get(), 4, 4)[3], 0);
    EXPECT_EQ(px(d.get(), 1, 1)[2], 1);   // opaque pixel untouched
    // A 24-bit image has no alpha to test, so the call is refused.
    EXPECT_FALSE(dniFillTransparentRGB(make(2, 2, 24).get(), nullptr, 0));
}

TEST(DibCount, ColoursIndicesAndAlphaCombinations)
{
    // 32-bit images are not counted, so the answer is 0 even though there are pixels.
    EXPECT_EQ(dniDIBCountColors(make(4, 4, 32).get(), nullptr), 0u);
    Dib idx = make(2, 1, 8, 8);
    *px(idx.get(), 0, 0) = 3;
    *px(idx.get(), 1, 0) = 7; // entries 3 and 7 are both black: indices count, not colours
    EXPECT_EQ(dniDIBCountColors(idx.get(), nullptr), 2u);
    Dib rgb = make(3, 1, 24);
    px(rgb.get(), 1, 0)[0] = 5;
    EXPECT_EQ(dniDIBCountColors(rgb.get(), nullptr), 2u);
    Dib mask = make(3, 1, 8);
    *px(mask.get(), 0, 0) = 1;
    // Pixels under a mask value of 0 are skipped. Only the first one remains, and so a single
    // colour.
    EXPECT_EQ(dniDIBCountColors(rgb.get(), mask.get()), 1u);
    EXPECT_EQ(dniDIBCountColors(rgb.get(), make(2, 1, 8).get()), 2u); // other size: ignored
    Dib alpha(dniDIBAllocAlpha(3, 1, 24));
    *px(alpha.get(), 2, 0) = 9;
    // Colour and alpha count as a pair: black with 0, blue 5 with 0 and black with 9 make three,
    // although there are just two colours.
    EXPECT_EQ(dniDIBAlphaCountColors(rgb.get(), alpha.get(), nullptr), 3u);
    // Here a mask of the wrong size gives 0, unlike the plain colour count above, which ignores
    // such a mask.
    EXPECT_EQ(dniDIBAlphaCountColors(rgb.get(), alpha.get(), make(2, 1, 8).get()), 0u);
    EXPECT_EQ(dniDIBAlphaCountColors(rgb.get(), make(2, 1, 8).get(), nullptr), 0u);
}

TEST(DibCount, TransparentColoursMerge)
{
    Dib img = make(3, 1, 8, 4);
    for (int x = 0; x < 3; ++x)
        *px(img.get(), x, 0) = static_cast<uint8_t>(x + 1);
    Dib table(dniDIBAllocAlpha(0, 0, 8));
    for (int i = 0; i < 256; ++i)
        dniDIBPalette(table.get())[i] = {255, 255, 255, 0};
    dniDIBPalette(table.get())[1] = {0, 0, 0, 0};
    // Only index 1 is fully transparent at this point, so there is nothing to merge, which is
    // reported as -1.
    EXPECT_EQ(dnimg::DIBAlphaZeroIntegrate(img.get(), table.get()), -1);
    EXPECT_EQ(*px(img.get(), 0, 0), 1);
    dniDIBPalette(table.get())[3] = {0, 0, 0, 0};
    // Indices 1 and 3 are now both transparent. Pixels using 3 are changed to 1, while the opaque
    // 2 stays as it is.
    EXPECT_EQ(dnimg::DIBAlphaZeroIntegrate(img.get(), table.get()), 1);
    EXPECT_EQ(*px(img.get(), 2, 0), 1);
    EXPECT_EQ(*px(img.get(), 1, 0), 2);
}

TEST(DibTurn, QuarterTurnsAndMirrors)
{
    Dib d = numbered(3, 2);
    BITMAPINFO* r = dniDIBDuplicate(d.get());
    // The rotation takes the pointer's address and may put another image there, so r is a raw
    // pointer that is freed by hand after each turn.
    ASSERT_TRUE(dnimg::bmp_rotate_90(&r));
    EXPECT_EQ(r->bmiHeader.biWidth, 2);
    EXPECT_EQ(r->bmiHeader.biHeight, 3);
    EXPECT_EQ(*px(r, 0, 0), 2); // the source's top-right pixel
    dniDIBFree(r);
    r = dniDIBDuplicate(d.get());
    ASSERT_TRUE(dnimg::bmp_rotate_270(&r));
    EXPECT_EQ(*px(r, 0, 0), 10); // the source's bottom-left pixel
    dniDIBFree(r);
    r = dniDIBDuplicate(d.get());
    ASSERT_TRUE(dnimg::bmp_rotate_180(&r));
    EXPECT_EQ(*px(r, 0, 0), 12);
    dniDIBFree(r);

    Dib f = numbered(3, 2);
    ASSERT_TRUE(dnimg::bmp_flip_h(f.get()));
    EXPECT_EQ(*px(f.get(), 0, 0), 2);
    // Works on the row already mirrored: the lower one now reads 12, 11, 10 and moves to the top.
    ASSERT_TRUE(dnimg::bmp_flip_v(f.get()));
    EXPECT_EQ(*px(f.get(), 0, 0), 12);
    EXPECT_FALSE(dnimg::bmp_flip_h(make(2, 2, 32).get()));

    Dib rgba = make(2, 1, 32);
    px(rgba.get(), 1, 0)[0] = 77;
    // Returns a new image and leaves the source alone. The result has 24 bits, so the alpha does
    // not survive, and the rightmost pixel comes out on top.
    Dib turned(dnimg::bmp_turn_l(rgba.get()));
    EXPECT_EQ(turned->bmiHeader.biBitCount, 24);
    EXPECT_EQ(px(turned.get(), 0, 0)[0], 77);
    BITMAPINFO* oi = nullptr;
    BITMAPINFO* oa = nullptr;
    Dib alpha(dniDIBAllocAlpha(3, 2, 24));
    // Turns picture and alpha together, so the two keep matching: 3 x 2 becomes 2 wide in both.
    ASSERT_TRUE(dnimg::bmp_turn_r_image(&oi, &oa, d.get(), alpha.get()));
    Dib hi(oi), ha(oa);
    EXPECT_EQ(ha->bmiHeader.biWidth, 2);
    EXPECT_FALSE(dnimg::bmp_turn_r_image(nullptr, &oa, d.get(), nullptr));
}

TEST(DibSave, BmpFilesReadBackInImageMagick)
{
    const std::string dir = kvtest::makeTempDir("bmp");
    Dib d = make(2, 2, 24);
    // Given as red, green, blue, while the loop below stores them in the bitmap's reverse order.
    // Four different colours reveal swapped channels as well as flipped rows.
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = px(d.get(), i % 2, i / 2);
        p[0] = colours[i][2];
        p[1] = colours[i][1];
        p[2] = colours[i][0];
    }
    const std::string path = dir + "/two.bmp";
    ASSERT_TRUE(dniDIBSave(d.get(), path.c_str()));
    const std::vector<uint8_t> file = readFile(path);
    // 14 bytes of file header, 40 of image header, and two rows of 6 bytes padded to 8. The pixel
    // offset stored at byte 10 is therefore 54.
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[10], 54);
    // The converter writes bare red, green, blue bytes from the top row down, so the output can be
    // compared with the colour table directly.
    const std::string rgb = run(convertTool() + " '" + path + "' -depth 8 rgb:-");
    ASSERT_EQ(rgb.size(), 12u);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(static_cast<uint8_t>(rgb[3 * i + k]), colours[i][k]) << i;

    // Stored with 8 bits and two palette entries, so the pixels start at 54 + 8 = 62, and two rows
    // of 4 bytes bring the file to 70.
    Dib idx = make(2, 2, 1);
    const std::string ipath = dir + "/two8.bmp";
    ASSERT_TRUE(dniDIBSave(idx.get(), ipath.c_str()));
    const std::vector<uint8_t> ifile = readFile(ipath);
    EXPECT_EQ(ifile.size(), 70u);
    EXPECT_EQ(ifile[10], 62);
    EXPECT_FALSE(dniDIBSave(nullptr, ipath.c_str()));
}
