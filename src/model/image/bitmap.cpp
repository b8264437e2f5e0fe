/*
 * Decodes image files into QImages, on a worker thread or on the caller's, and turns failures into
 * a code and a message. Both ways of loading end in loadSub_, which calls DNILoadImage; that sends
 * TIFF and PNG to Qt's reader and other suffixes to the decoder library. The decoder either writes
 * into a prepared RGBA image or hands its pictures to a callback, which converts the first layer.
 * After loadFromImageFile the owner has to wait for isLoadFinished before touching the image. A
 * failed load leaves a magenta placeholder, so the bitmap still has pixels to show.
 */
#include "model/image/bitmap.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/text/strings.h"
#include "imaging/decoder/decoder.h"
#include "imaging/dib/memory.h"
#include "model/message/message.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#if defined(__linux__)
#endif

// Runs loadSub_ of its bitmap once per start. The bitmap owns this thread object and waits for it
// in its destructor, so the plain pointer back stays valid while run works.
class LoadImageThread_ : public QThread {
public:
    explicit LoadImageThread_(KvBitmap* bitmap) : m_bitmap(bitmap) {}
    bool result() const { return m_result; }
    // Called before each start; otherwise the flag of an earlier load would make the new one look
    // finished.
    void starting() { m_ended.store(false, std::memory_order_relaxed); }
    // Qt's own end of a thread orders nothing for the owner's reads of the bitmap: this
    // flag does.
    bool ended() const { return m_ended.load(std::memory_order_acquire); }

protected:
    void run() override
    {
        m_result = m_bitmap->loadSub_();
        // Has to stay the last step: the release store publishes the image, name and error text
        // written by loadSub_ to whoever sees the flag through ended.
        m_ended.store(true, std::memory_order_release);
    }

private:
    KvBitmap* m_bitmap;
    bool m_result = false;
    std::atomic<bool> m_ended{false};
};

namespace {
constexpr int kPlaceholderSize = 8;
constexpr uint32_t kPsdMergedImageOnly = 503;

bool tooLarge(int width, int height)
{
    // An image exactly at a limit still passes. The limits are read afresh on each call, so a
    // change applies to the next check.
    return width > DNI_MAX_LOADABLE_WIDTH.load() || height > DNI_MAX_LOADABLE_HEIGHT.load();
}

bool hasColorTable(const QImage& image)
{
    return image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
           image.format() == QImage::Format_MonoLSB;
}

// Qt's own reader, for PNG and TIFF. An empty, missing or undecodable file is code 103.
QImage* loadWithQt(const std::string& path, const char* format, bool rgba, int& code,
                   DNILoadImageResult* result, const DNILoadImageParams* params)
{
    const QString file = QString::fromStdString(path);
    // QFileInfo gives a missing file the size 0, so one test covers missing and empty files.
    if (QFileInfo(file).size() <= 0) {
        code = 103;
        return nullptr;
    }
    QImageReader reader(file, format);
    // The header's size, so that an oversized image is refused before it is decoded.
    if (rgba && reader.size().isValid() && tooLarge(reader.size().width(), reader.size().height())) {
        code = 104;
        return nullptr;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        code = 103;
        return nullptr;
    }
    // Taken before the conversion below, so that a palette PNG reports 8 and not the 32 bits of
    // the converted image.
    if (result)
        result->bpp = image.depth();
    // This path keeps the format Qt chose and skips the size limits and the transparent indices,
    // which apply to RGBA loads only.
    if (!rgba)
        return new QImage(std::move(image));

    // The alpha has to be changed in the table before convertTo, which replaces the indices by
    // colours. Indices outside the table are ignored.
    if (params && !params->transparentIndexes.empty() && hasColorTable(image)) {
        QList<QRgb> table = image.colorTable();
        for (int index : params->transparentIndexes)
            if (index >= 0 && index < table.size())
                table[index] = qRgba(qRed(table[index]), qGreen(table[index]),
                                     qBlue(table[index]), 0);
        image.setColorTable(table);
    }
    image.convertTo(QImage::Format_RGBA8888);
    // A reader need not know the size from the header, so the decoded image is checked as well.
    if (tooLarge(image.width(), image.height())) {
        code = 104;
        return nullptr;
    }
    return new QImage(std::move(image));
}

QImage* convertPictures(const BITMAPINFO* color, const BITMAPINFO* alpha, int& code,
                        DNILoadImageResult* result, const DNILoadImageParams* params,
                        QImage* into);

// The first layer, converted while the decoder still holds its pictures, so that no copy of
// them is made. The image made for the decoder to write directly takes the layer when it has
// the layer's size.
struct LayerCopy {
    int* code = nullptr;
    DNILoadImageResult* result = nullptr;
    const DNILoadImageParams* params = nullptr;
    std::unique_ptr<QImage> target;
    QImage* image = nullptr;

    ~LayerCopy() { discard(); }
    QImage* release() { return std::exchange(image, nullptr); }
    void discard()
    {
        // When the layer went into target, the unique_ptr owns it and deleting it here too would
        // free it twice. The destructor's body runs before target is destroyed, so the comparison
        // still holds there.
        if (image != target.get())
            delete image;
        image = nullptr;
    }
};

int32_t keepFirstLayer(DNIDEC_LAYERINFO* info, uint32_t index)
{
    if (!info)
        return DNIRESULT_ARGUMENT;
    if (index != 0)
        return DNIRESULT_STOP;
    // The user value is the address of the LayerCopy on loadWithDecoder's stack, registered there
    // with the callback.
    auto* copy = reinterpret_cast<LayerCopy*>(info->user);
    if (!info->image)
        return 0;
    // Exceptions are turned into a result code here, so that none travels through the decoder that
    // makes the call.
    try {
        copy->discard();
        copy->image = convertPictures(info->image, info->alpha, *copy->code, copy->result,
                                      copy->params, copy->target.get());
    } catch (...) {
        return DNIRESULT_MEMORY;
    }
    return 0;
}

// The palette index of pixel x of a row of an indexed picture.
inline unsigned indexAt(const uint8_t* row, int x, int bitCount)
{
    if (bitCount >= 8)
        return row[x];
    const int bit = x * bitCount;
    // The leftmost pixel sits in the highest bits of a byte. With 4 bits, x = 2 starts at bit 8
    // and shifts byte 1 by 4, its high half; x = 3 starts at bit 12 and shifts by 0, its low half.
    const int shift = 8 - bitCount - (bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bitCount) - 1);
}

// The decoder's pictures (bottom-up rows) as one top-down RGBA 8888 image: into, when it has
// their size, else a new one.
QImage* convertPictures(const BITMAPINFO* color, const BITMAPINFO* alpha, int& code,
                        DNILoadImageResult* result, const DNILoadImageParams* params,
                        QImage* into)
{
    const BITMAPINFOHEADER& head = color->bmiHeader;
    const int width = head.biWidth;
    // In a DIB a negative height marks rows stored top-down; the size itself is the absolute
    // value.
    const int height = head.biHeight < 0 ? -head.biHeight : head.biHeight;
    const bool bottomUp = head.biHeight > 0;
    const int bitCount = head.biBitCount;
    if (result)
        result->bpp = bitCount;
    const bool indexed = bitCount <= 8;
    // Only palette pictures of up to 8 bits and pictures of 24 or 32 bits are converted; a 16-bit
    // one, for example, ends here as unsupported.
    if (width <= 0 || height <= 0 || (!indexed && bitCount != 24 && bitCount != 32)) {
        code = DNIRESULT_UNSUPPORTED;
        return nullptr;
    }

    uint8_t alphaTable[256];
    std::fill(std::begin(alphaTable), std::end(alphaTable), uint8_t(255));
    const unsigned entries = indexed ? (1u << std::max(bitCount, 1)) : 0;
    // For an indexed picture the alpha comes per palette entry: the blue value of entry i in the
    // alpha picture's palette is the alpha of index i. Entries it does not cover stay at 255.
    if (alpha && indexed) {
        const RGBQUAD* table = dniDIBPalette(alpha);
        const unsigned count = std::min(entries, dniDIBPaletteCount(alpha));
        for (unsigned i = 0; i < count; ++i)
            alphaTable[i] = table[i].rgbBlue;
    }
    // Applied after the alpha palette, so the caller's indices win over it. A 4-bit picture has 16
    // entries, and an index of 16 or more is ignored.
    if (params && indexed)
        for (int index : params->transparentIndexes)
            if (index >= 0 && unsigned(index) < entries)
                alphaTable[index] = 0;

    // A new image made here belongs to the caller, while into stays with its owner; callers tell
    // the two apart by comparing pointers.
    QImage* image = into && into->width() == width && into->height() == height
                        ? into
                        : new (std::nothrow) QImage(width, height, QImage::Format_RGBA8888);
    // nothrow covers only the QImage object. If its pixels cannot be allocated, Qt returns a null
    // image, which is caught here too. An into that passed the size test has pixels and never
    // reaches the delete.
    if (!image || image->isNull()) {
        delete image;
        code = DNIRESULT_MEMORY;
        return nullptr;
    }
    const uint8_t* colorBits = dniDIBBits(color);
    const uint32_t colorStride = dniDIBWidthBytes(color);
    const RGBQUAD* palette = indexed ? dniDIBPalette(color) : nullptr;
    const unsigned paletteCount = indexed ? dniDIBPaletteCount(color) : 0;

    // A per-pixel alpha picture is used only where it covers the image.
    const bool pixelAlpha = alpha && !indexed;
    // The alpha picture may be smaller than the colour picture or differ in row order, so its
    // size, direction and stride are kept separately.
    const int alphaWidth = pixelAlpha ? alpha->bmiHeader.biWidth : 0;
    const int alphaHeight = pixelAlpha ? std::abs(alpha->bmiHeader.biHeight) : 0;
    const bool alphaBottomUp = pixelAlpha && alpha->bmiHeader.biHeight > 0;
    const uint8_t* alphaBits = pixelAlpha ? dniDIBBits(alpha) : nullptr;
    const uint32_t alphaStride = pixelAlpha ? dniDIBWidthBytes(alpha) : 0;
    const bool alpha8 = pixelAlpha && alpha->bmiHeader.biBitCount == 8;

    for (int y = 0; y < height; ++y) {
        // Output row 0 is the top one: in a bottom-up picture of height 4 it comes from stored row
        // 3.
        const uint8_t* src = colorBits + size_t(bottomUp ? height - 1 - y : y) * colorStride;
        const uint8_t* alphaRow = nullptr;
        if (alpha8 && y < alphaHeight)
            alphaRow = alphaBits +
                       size_t(alphaBottomUp ? alphaHeight - 1 - y : y) * alphaStride;
        uint8_t* dst = image->scanLine(y);
        if (bitCount == 24) {
            // The common case in a loop of its own: the alpha row where it reaches, then
            // opaque.
            const int covered = alphaRow ? std::min(width, alphaWidth) : 0;
            // With a width of 100 and an alpha width of 60, the first call writes 60 pixels with
            // alpha. The second goes on at source byte 180 and target byte 240 and writes the
            // other 40 as opaque.
            dniBgrRowToRgba(src, alphaRow, dst, covered);
            dniBgrRowToRgba(src + 3 * size_t(covered), nullptr, dst + 4 * size_t(covered),
                            width - covered);
            continue;
        }
        for (int x = 0; x < width; ++x, dst += 4) {
            if (indexed) {
                const unsigned i = indexAt(src, x, bitCount);
                // A pixel may name an index beyond a short palette; it becomes black instead of
                // reading past the table, and its alpha still comes from alphaTable.
                if (i < paletteCount) {
                    dst[0] = palette[i].rgbRed;
                    dst[1] = palette[i].rgbGreen;
                    dst[2] = palette[i].rgbBlue;
                } else {
                    dst[0] = dst[1] = dst[2] = 0;
                }
                dst[3] = alphaTable[i & 0xff];
                continue;
            }
            const uint8_t* p = src + size_t(x) * (bitCount / 8);
            dst[0] = p[2];
            dst[1] = p[1];
            dst[2] = p[0];
            // Where an alpha picture exists but does not reach, the pixel is opaque. The fourth
            // byte of a 32-bit pixel counts as alpha only when no separate alpha picture was
            // delivered.
            if (alphaRow && x < alphaWidth)
                dst[3] = alphaRow[x];
            else
                dst[3] = bitCount == 32 && !pixelAlpha ? p[3] : 255;
        }
    }
    return image;
}

// Every format other than PNG and TIFF, through the image library's decoders.
QImage* loadWithDecoder(const std::string& path, const std::string& suffix, int& code,
                        DNILoadImageResult* result, const DNILoadImageParams* params)
{
    {
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened here is left to the decoder to report.
        if (KvFile::openRegularFile(file) && int32_t(uint32_t(file.size())) <= 0) {
            code = DNIRESULT_SIZE;
            return nullptr;
        }
    }
    DNIDECODER decoder = dniCreateDecoder();
    if (!decoder) {
        code = DNIRESULT_MEMORY;
        return nullptr;
    }
    // Closes the decoder on every way out below, including the early error returns.
    struct Closer {
        DNIDECODER decoder;
        ~Closer() { dniCloseDecoder(decoder); }
    } closer{decoder};

    dniDecoderEnableFormatWEBP();
    dniDecoderEnableFormatPSD();
    dniDecoderEnableFormatPVR();
    LayerCopy layer;
    layer.code = &code;
    layer.result = result;
    layer.params = params;
    auto fail = [&code](int32_t rc) {
        code = rc;
        return nullptr;
    };
    if (int32_t rc = dniSetDecoderLayerCallback(decoder, keepFirstLayer,
                                                reinterpret_cast<uint64_t>(&layer)))
        return fail(rc);
    if (int32_t rc = dniDecoderInitializeFromFile(decoder, path.c_str()))
        return fail(rc);
    if (suffix == "psd")
        dniSetDecoderParam(decoder, kPsdMergedImageOnly, 1, 0);
    int32_t width = 0;
    int32_t height = 0;
    if (int32_t rc = dniDecoderGetDocInfo(decoder, DNIDEC_INFO_WIDTH, &width))
        return fail(rc);
    if (int32_t rc = dniDecoderGetDocInfo(decoder, DNIDEC_INFO_HEIGHT, &height))
        return fail(rc);
    // Checked before the target is allocated, so an oversized file costs neither the image memory
    // nor the decoding.
    if (tooLarge(width, height))
        return fail(DNIRESULT_SIZE);
    // Formats that can decode straight into the image the model keeps do so; the others
    // deliver their pictures, which are converted into it. Indices made transparent by the
    // caller need the pictures of an indexed image.
    layer.target.reset(new (std::nothrow) QImage(width, height, QImage::Format_RGBA8888));
    if (!layer.target || layer.target->isNull())
        return fail(DNIRESULT_MEMORY);
    DNIMapImagePages(layer.target->bits(), size_t(layer.target->sizeInBytes()));
    int32_t depth = 0;
    // If the depth cannot be asked, the picture counts as indexed. With transparent indices given,
    // it then takes the path through convertPictures, the one that applies them.
    const bool indexed = dniDecoderGetDocInfo(decoder, DNIDEC_INFO_DEPTH, &depth) != 0 || depth <= 8;
    if (!(indexed && params && !params->transparentIndexes.empty())) {
        DNIDEC_RGBA_TARGET target;
        target.bits = layer.target->bits();
        target.stride = uint32_t(layer.target->bytesPerLine());
        target.width = width;
        target.height = height;
        if (int32_t rc = dniSetDecoderParam(decoder, DNIDEC_PARAM_RGBA_TARGET,
                                            reinterpret_cast<uintptr_t>(&target), 0))
            return fail(rc);
    }
    if (int32_t rc = dniDecoderExecute(decoder))
        return fail(rc);
    int32_t written = 0;
    // The decoder filled the target directly, so there is no picture for convertPictures to take a
    // bit count from; it is set here, and the target goes to the caller.
    if (dniDecoderGetDocInfo(decoder, DNIDEC_INFO_RGBA_TARGET_WRITTEN, &written) == 0 && written) {
        // The bit count of the pictures the decoder would have delivered.
        if (result)
            result->bpp = indexed ? 8 : 24;
        return layer.target.release();
    }
    // When the layer was converted into the target, the unique_ptr gives up its ownership first,
    // or it would delete the image being returned. A layer of another size has an image of its
    // own, and the unused target is freed with layer.
    if (layer.image == layer.target.get())
        layer.target.release();
    return layer.release();
}

// The message of a failed load's code (104 takes the limits and has its own form).
KvMessageId messageOfCode(int code)
{
    // Codes without a case of their own get the general load failure; the number itself is still
    // shown, since loadSub_ appends it to the text.
    switch (code) {
    case DNIRESULT_OPEN: return KvMessageId::ErrorFileOpenFailed;
    case DNIRESULT_MEMORY: return KvMessageId::ErrorMemAllocFailed;
    case DNIRESULT_DATA: return KvMessageId::ErrorFileUnknownType;
    case DNIRESULT_STREAM: return KvMessageId::ErrorFileLoadFailedInvalid;
    default: return KvMessageId::ErrorFileLoadFailed;
    }
}

int bitsPerPixel(QImage::Format format)
{
    // Formats that follow BGR888 in Qt's enumeration count as unknown and give 0. The one-bit
    // formats are reported as 8.
    if (format == QImage::Format_Invalid || format > QImage::Format_BGR888)
        return 0;
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB)
        return 8;
    return QImage::toPixelFormat(format).bitsPerPixel();
}
} // namespace

void DNIMapImagePages(unsigned char* bits, size_t size) { dniMapPages(bits, size); }

QImage* DNILoadImage(const std::string& path, int& code, DNILoadImageResult* result,
                     const DNILoadImageParams* params)
{
    const std::string suffix = QFileInfo(QString::fromStdString(path)).suffix().toStdString();
    // A FIFO would block the reader until a writer came, a device never ends: anything but a
    // regular file fails as a missing one does.
    if (!KvFile::isRegularFile(path)) {
        // The code depends on the reader the suffix would have chosen: 103 matches what loadWithQt
        // gives for a missing file.
        code = suffix == "tif" || suffix == "png" ? 103 : DNIRESULT_OPEN;
        return nullptr;
    }
    if (suffix == "tif")
        return loadWithQt(path, nullptr, false, code, result, params);
    if (suffix == "png")
        return loadWithQt(path, "png", true, code, result, params);
    return loadWithDecoder(path, suffix, code, result, params);
}

KvBitmap::KvBitmap() : m_thread(std::make_unique<LoadImageThread_>(this)) {}

KvBitmap::KvBitmap(int width, int height) : KvBitmap()
{
    Create(width, height);
}

KvBitmap::~KvBitmap()
{
    // Destroying a loading bitmap is a caller's mistake; waiting keeps it from crashing.
    m_thread->wait();
    (void)m_thread->ended();
    // Comes after the wait, since the worker may still be storing the image. The ended call above
    // is the acquire that makes the worker's writes visible before the image is deleted.
    releaseImage_();
}

void KvBitmap::releaseImage_()
{
    // An image this bitmap does not own is only forgotten, not deleted.
    if (ownsImage())
        delete image;
    image = nullptr;
}

void KvBitmap::Create(int width, int height)
{
    delete image;
    // QImage leaves new pixels uninitialised, so a caller fills them, for example with Clear,
    // before they are shown. SetSize comes here as well and therefore keeps no old content.
    image = new QImage(width, height, QImage::Format_RGBA8888);
    m_name = kCreateName;
}

bool KvBitmap::SetSize(int width, int height)
{
    Create(width, height);
    return true;
}

void KvBitmap::Clear(KvBitmapColor color)
{
    // Magenta is the one colour acted on; any other value leaves the pixels as they are.
    if (color != KvBitmapColor_Magenta || !image)
        return;
    image->fill(QColor(255, 0, 255, 255));
}

const uint8_t* KvBitmap::getBites() const { return image ? image->constBits() : nullptr; }

int KvBitmap::getWidth() const { return image ? image->width() : 0; }

int KvBitmap::getHeight() const { return image ? image->height() : 0; }

int KvBitmap::getPitch() const { return image ? int(image->bytesPerLine()) : 0; }

int KvBitmap::getBPP() const { return image ? bitsPerPixel(image->format()) : 0; }

bool KvBitmap::loadFromImageFile(const std::string& path)
{
    // Stored before the thread starts, because loadSub_ reads the path from m_name on the worker.
    // The return value says only that the load was started; isLoaded tells the outcome once
    // isLoadFinished is true.
    m_name = path;
    m_thread->starting();
    m_thread->start(QThread::InheritPriority);
    return true;
}

bool KvBitmap::loadFromImageFileBlocking(const std::string& path)
{
    m_name = path;
    // Runs on the calling thread without touching the worker's flag, so isLoadFinished says
    // nothing about this load. The outcome is in isLoaded and errorText.
    loadSub_();
    return true;
}

// Both parts are needed: ended orders the worker's writes before the owner's reads, and isFinished
// says that Qt's thread is done as well, as it still runs for a moment after the flag is set.
bool KvBitmap::isLoadFinished() const { return m_thread->ended() && m_thread->isFinished(); }

bool KvBitmap::loadSub_()
{
    // A copy, because m_name is replaced by kCreateName on failure while the message below still
    // needs the path.
    const std::string path = m_name;
    int code = 0;
    DNILoadImageResult result;
    image = DNILoadImage(path, code, &result, dni_params_.load());
    m_sourceBpp = result.bpp;
    if (image && code == 0) {
        m_loaded = true;
        return true;
    }
    if (!image) {
        image = new QImage(kPlaceholderSize, kPlaceholderSize, QImage::Format_RGBA8888);
        image->fill(QColor(255, 0, 255, 255));
        m_name = kCreateName;
        // The decoder can succeed without delivering a layer, which leaves no image and code 0.
        // Code 1 keeps the error text from reporting a failure with code 0.
        if (code == 0)
            code = 1;
    }
    const std::string shown = KvPath::convertSeparatorToNative(path);
    const std::string message =
        code == DNIRESULT_SIZE
            ? KvGetMessage_(KvMessageId::ErrorFileLoadFailedTooBig, DNI_MAX_LOADABLE_WIDTH.load(),
                            DNI_MAX_LOADABLE_HEIGHT.load(), shown.c_str())
            : KvGetMessage_(messageOfCode(code), shown.c_str());
    m_errorText = message + "\n\nError code:" + std::to_string(code);
    m_loaded = false;
    return false;
}

bool KvBitmap::isFileTypeValid(const std::string& path)
{
    // The list holds lower-case names without a dot, so "photo.PNG" is compared as "png" and
    // accepted.
    const std::string extension = dnlib::ToLower(KvPath::getExtension(path, false));
    if (extension.empty())
        return false;
    const auto& list = readableFileExtensions();
    return std::find(list.begin(), list.end(), extension) != list.end();
}

const std::vector<std::string>& KvBitmap::readableFileExtensions()
{
    static const std::vector<std::string> list = {"bmp", "gif", "jpg", "psd", "png",
                                                  "pvr", "tga", "tif", "webp"};
    return list;
}

const std::string& KvBitmap::readableFileFilter()
{
    // Built once, on the first call, from the list above, so an extension added there appears here
    // too: "*.bmp;*.gif;*.jpg" and so on, with no separator at the start.
    static const std::string filter = [] {
        std::string text;
        for (const std::string& extension : readableFileExtensions()) {
            if (!text.empty())
                text += ";";
            text += "*." + extension;
        }
        return text;
    }();
    return filter;
}

std::string KvBitmap::fileFilter()
{
    return dnlib::Format("Image files (%s)", readableFileFilter().c_str());
}
