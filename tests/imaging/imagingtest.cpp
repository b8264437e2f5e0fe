/*
 * Runs files through the decoder and flattens the resulting DIBs to plain RGBA bytes, so they can
 * be compared with what outside tools make of the same file. One decode goes from open through an
 * optional hook to execute, with a layer callback filling the result record on the way. Shell
 * output is captured as raw bytes, which lets a tool's binary picture come back through the same
 * path as its text. Failures come back as codes, false or empty vectors, so the calling test has
 * to check them.
 */
#include "imagingtest.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace imgtest {
namespace {
// Runs inside dniDecoderExecute; info->user carries the address of the Decoded that decodeFile
// registered. The DIBs are duplicated because Decoded owns its pictures and frees them itself.
int32_t keepFirst(DNIDEC_LAYERINFO* info, uint32_t index)
{
    auto* out = reinterpret_cast<Decoded*>(info->user);
    ++out->layers;
    // The count has already gone up here, so a second layer leaves layers at 2 while image and
    // alpha remain those of layer 0.
    if (index != 0)
        return DNIRESULT_STOP;
    out->image.reset(dniDIBDuplicate(info->image));
    if (info->alpha)
        out->alpha.reset(dniDIBDuplicate(info->alpha));
    return out->image ? 0 : DNIRESULT_MEMORY;
}
} // namespace

Decoded decodeFile(const std::string& path, const BeforeExecute& before)
{
    Decoded out;
    Decoder dec(dniCreateDecoder());
    dniSetDecoderLayerCallback(dec.get(), keepFirst, reinterpret_cast<uint64_t>(&out));
    out.openCode = dniDecoderInitializeFromFile(dec.get(), path.c_str());
    // After a failed open executeCode is still -1 and the sizes are still 0.
    if (out.openCode != 0)
        return out;
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_WIDTH, &out.width);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_HEIGHT, &out.height);
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_FORMAT, &out.format);
    // The hook runs after width, height and format were read, so parameters set in it can't show
    // in those three; depth is read after execution.
    if (before)
        before(dec.get());
    out.executeCode = dniDecoderExecute(dec.get());
    dniDecoderGetDocInfo(dec.get(), DNIDEC_INFO_DEPTH, &out.depth);
    return out;
}

std::vector<uint8_t> toRGBA(const BITMAPINFO* image, const BITMAPINFO* alpha)
{
    std::vector<uint8_t> rgba;
    if (!image)
        return rgba;
    const int32_t w = image->bmiHeader.biWidth, h = image->bmiHeader.biHeight;
    const bool indexed = dniDIBIsIndexColor(image);
    const uint32_t stride = dniDIBWidthBytes(image);
    const RGBQUAD* pal = dniDIBPalette(image);
    const uint32_t count = dniDIBPaletteCount(image);
    rgba.reserve(size_t(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
        // DIB rows lie bottom first: with h = 3, y = 0 reads from 2 * stride. The height must be
        // positive, as it also serves as the row count.
        const uint8_t* row = dniDIBBits(image) + size_t(h - 1 - y) * stride;
        for (int32_t x = 0; x < w; ++x) {
            uint8_t r, g, b, a = 255;
            if (indexed) {
                const uint8_t i = row[x];
                // An index past the colour table reads as black instead of running off its end.
                const RGBQUAD e = i < count ? pal[i] : RGBQUAD{0, 0, 0, 0};
                r = e.rgbRed;
                g = e.rgbGreen;
                b = e.rgbBlue;
                // Here the alpha DIB's own palette is the table: the pixel's index picks an entry,
                // whose blue byte is the opacity.
                if (alpha)
                    a = dniDIBPalette(alpha)[i].rgbBlue;
            } else {
                // 24 bits step by 3 bytes and 32 bits by 4; a fourth byte is skipped, since
                // opacity comes from the alpha DIB.
                const uint8_t* p = row + x * (image->bmiHeader.biBitCount / 8);
                b = p[0];
                g = p[1];
                r = p[2];
                if (alpha)
                    a = dniDIBBits(alpha)[size_t(h - 1 - y) * dniWidthBytes(uint32_t(w)) + x];
            }
            rgba.insert(rgba.end(), {r, g, b, a});
        }
    }
    return rgba;
}

std::string run(const std::string& command, int* exitCode)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        if (exitCode)
            *exitCode = -1;
        return out;
    }
    char buffer[65536];
    size_t n;
    // Appending by length keeps zero bytes, which raw pixel output contains.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command ended by a signal reports -1, the same as a pipe that could not be opened.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string convertTool()
{
    for (const char* c : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (::access(c, X_OK) == 0)
            return c;
    return "convert";
}

std::vector<uint8_t> magickRGBA(const std::string& path)
{
    // The exit code is dropped, so a failed conversion shows up as an empty or short vector. The
    // quotes keep spaces in the path together.
    const std::string out = run(convertTool() + " '" + path + "' -depth 8 rgba:-");
    return std::vector<uint8_t>(out.begin(), out.end());
}

bool writePng(const std::string& path, const PngSpec& spec)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point, so it has to be set before the first
    // call that writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, spec.width, spec.height, 8, spec.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    // An incomplete last entry is ignored: 7 bytes give 2 colours.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        plte.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!plte.empty())
        png_set_PLTE(png, info, plte.data(), int(plte.size()));
    png_color_16 colour{};
    if (!spec.trnsAlpha.empty())
        png_set_tRNS(png, info, spec.trnsAlpha.data(), int(spec.trnsAlpha.size()), nullptr);
    // -1 means no transparent grey, because 0 is a valid one (black).
    if (spec.trnsGrey >= 0) {
        colour.gray = png_uint_16(spec.trnsGrey);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (spec.trnsRGB[0] >= 0) {
        colour.red = png_uint_16(spec.trnsRGB[0]);
        colour.green = png_uint_16(spec.trnsRGB[1]);
        colour.blue = png_uint_16(spec.trnsRGB[2]);
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // Declares 5 significant bits per channel; the samples themselves are still written with 8.
    png_color_8 sbit{5, 5, 5, 0, 0};
    if (spec.sbit555)
        png_set_sBIT(png, info, &sbit);
    // Palette, transparency and sBIT must be set by now, since this call writes the chunks that
    // precede the pixels.
    png_write_info(png, info);
    // The row length follows from the data, so pixels must hold exactly height full rows: 12 bytes
    // at height 2 give rows of 6.
    const size_t rowBytes = spec.pixels.size() / size_t(spec.height);
    for (int y = 0; y < spec.height; ++y)
        png_write_row(png, const_cast<png_bytep>(spec.pixels.data() + y * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    // A file that can't be opened yields an empty vector.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
} // namespace imgtest
