#pragma once
// The decoded pixel buffer behind every image the editor shows or cuts cells from: one Qt
// image, loaded from an image file on a worker thread of its own.
//
// DNILoadImage reads PNG and TIFF files with Qt's reader and every other type with the
// image library's decoders, and hands back non-premultiplied RGBA 8888 (TIFF keeps the
// format Qt's reader chose). A failed load leaves an 8 x 8 opaque magenta image and an
// error text, so a view always has something to draw.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QImage;
class LoadImageThread_;

// The fill colour of KvBitmap::Clear; only opaque magenta exists.
enum KvBitmapColor : int { KvBitmapColor_Magenta = 0 };

// Palette indices that loading makes fully transparent (the project's
// "transparentColorIndexes").
struct DNILoadImageParams {
    std::vector<int> transparentIndexes;
};

struct DNILoadImageResult {
    // Bits per pixel of the source image.
    int bpp = 0;
};

// The largest image that loads; the project settings "maxLoadableImageWidth" and
// "maxLoadableImageHeight" are copied here whenever they are written, read or edited.
inline std::atomic<int> DNI_MAX_LOADABLE_WIDTH{4096};
inline std::atomic<int> DNI_MAX_LOADABLE_HEIGHT{4096};

// A new image owned by the caller, or null. code is written only on failure, so the caller
// sets it to 0 first: 100 cannot open, 101 out of memory, 102 unknown content, 103 empty,
// missing or undecodable PNG or TIFF, 104 too large (or a file size the decoders refuse),
// other decoder codes as they come; null with code 0 means the decoder delivered no picture.
QImage* DNILoadImage(const std::string& path, int& code, DNILoadImageResult* result,
                     const DNILoadImageParams* params);

// Asks the system for every page of a new image of size bytes in one call, before a decoder
// writes it (huge pages where the system gives them on request); images below 1 MiB, and
// systems that cannot, fault their pages in as they are written.
void DNIMapImagePages(unsigned char* bits, size_t size);

class KvBitmap {
public:
    // No image; the name is "default" and the bitmap does not own an image lent to it.
    KvBitmap();
    // An own RGBA 8888 image of that size, contents undefined; the name is "create".
    KvBitmap(int width, int height);
    KvBitmap(const KvBitmap&) = delete;
    KvBitmap& operator=(const KvBitmap&) = delete;
    virtual ~KvBitmap();

    // Replace the image (a lent one too) by an own RGBA 8888 image of that size.
    void Create(int width, int height);
    bool SetSize(int width, int height);
    // Opaque magenta for KvBitmapColor_Magenta; any other value changes nothing.
    void Clear(KvBitmapColor color);

    // The first pixel byte; no copy, no detach.
    const uint8_t* getBites() const;
    int getWidth() const;
    int getHeight() const;
    int getPitch() const;
    int getSourceFileBPP() const { return m_sourceBpp; }
    // The depth of the image's format; 8 for the 1-bit formats, 0 for the invalid and the
    // floating-point formats.
    int getBPP() const;

    // Starts the load on the worker thread and returns true at once; see isLoadFinished.
    bool loadFromImageFile(const std::string& path);
    // Loads on the calling thread; true whatever the load gave.
    bool loadFromImageFileBlocking(const std::string& path);
    // The worker has finished; only then may the owner read the result.
    bool isLoadFinished() const;
    bool loadSub_();

    bool isLoaded() const { return m_loaded; }
    const std::string& errorText() const { return m_errorText; }
    const std::string& name() const { return m_name; }
    // True when the bitmap owns its image (its name is not "default").
    bool ownsImage() const { return m_name != kDefaultName; }

    // The pixels. A default bitmap may be lent an outside image here; it is not deleted.
    QImage* image = nullptr;

    static bool isFileTypeValid(const std::string& path);
    static const std::vector<std::string>& readableFileExtensions();
    // "*.bmp;*.gif;..." in the order of readableFileExtensions.
    static const std::string& readableFileFilter();
    static std::string fileFilter();
    static std::string defaultFileExtension() { return "png"; }
    // The record every load uses; null for none. The project loader installs it before it
    // loads a project's files and removes it afterwards.
    static void setDNILoadImageParams(const DNILoadImageParams* params) { dni_params_ = params; }

    static inline std::atomic<const DNILoadImageParams*> dni_params_{nullptr};

    static constexpr const char* kDefaultName = "default";
    static constexpr const char* kCreateName = "create";

private:
    void releaseImage_();

    int m_sourceBpp = 0;
    std::string m_errorText;
    // The worker (a QThread whose run calls loadSub_), made with the bitmap.
    std::unique_ptr<LoadImageThread_> m_thread;
    std::string m_name = kDefaultName;
    bool m_loaded = false;
};
