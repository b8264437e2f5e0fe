// The EXIF reader of JPEG files (segments, TIFF directories, the orientation tag) and the
// turn of a decoded image into its display orientation.
#include "imaging/decoder/jpeg.h"
#include "foundation/files/file.h"
#include "imaging/dib/memory.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace dnimgdecoder {
namespace {
// The limit is 100 MiB; EXIFG_ExtractExifFromJPEGFile and extract both refuse a larger file.
constexpr long kMaxFile = 104857600;
constexpr size_t kHead = 8192;

// The caller sets size before the first call, so a record with another layout is refused before
// its other fields are touched.
bool validRecord(const tagEXIFG_EXIFINFO* info) { return info && info->size == sizeof(tagEXIFG_EXIFINFO); }

// Clearing drops the segment pointers without freeing them, so a filled record has to pass through
// EXIFG_Free first. The size is put back because validRecord would refuse the record without it.
void clearRecord(tagEXIFG_EXIFINFO* info)
{
    std::memset(info, 0, sizeof *info);
    info->size = sizeof *info;
    info->byteOrder = 1;
    info->exifIfdIndex = -1;
}

void freeSegment(tagEXIFG_SEGMENT& s)
{
    dnifree(s.data);
    // With the entry zeroed, a second EXIFG_Free on the record cannot free the same block twice.
    s = tagEXIFG_SEGMENT{nullptr, 0, 0};
}

// The TIFF structure inside an "Exif" APP1 segment.
struct Tiff {
    const uint8_t* data;
    uint32_t length;
    bool little;

    // Neither reader checks bounds; directory and parse test the range before they call. The bytes
    // 01 12 give 0x0112 big-endian and 0x1201 little-endian.
    uint32_t u16(uint32_t at) const
    {
        return little ? data[at] | data[at + 1] << 8u : data[at] << 8u | data[at + 1];
    }
    uint32_t u32(uint32_t at) const
    {
        return little ? data[at] | data[at + 1] << 8u | data[at + 2] << 16u | uint32_t(data[at + 3]) << 24u
                      : uint32_t(data[at]) << 24u | data[at + 1] << 16u | data[at + 2] << 8u | data[at + 3];
    }
    bool inside(uint64_t at) const { return at < length; }
};

bool pointsIntoData(uint32_t tag)
{
    static const uint32_t kTags[] = {0x010E, 0x010F, 0x0110, 0x011A, 0x011B, 0x0131, 0x0132, 0x013B,
                                     0x013E, 0x013F, 0x0202, 0x0211, 0x0214, 0x8298, 0x829A, 0x829D,
                                     0x9003, 0x9004, 0x9102, 0x9201, 0x9202, 0x9203, 0x9204, 0x9205,
                                     0x9206, 0x920A, 0x9214, 0x9286, 0xA20B, 0xA20E, 0xA20F, 0xA215,
                                     0xA404, 0xA420};
    for (uint32_t t : kTags)
        if (t == tag)
            return true;
    return false;
}

struct ExifParser {
    tagEXIFG_EXIFINFO* info;
    const Tiff& tiff;
    bool orientationSeen = false;

    // Reads one directory; returns its next-directory offset (0 when none or refused).
    uint32_t directory(uint32_t offset, bool first, uint32_t* subIfd)
    {
        // The table is shared by the Exif segments of one file and bounds the work: a chain of
        // directories that points back to itself stops once the 83 slots are full.
        if (info->ifdCount >= sizeof info->ifds / sizeof info->ifds[0])
            return 0;
        if (uint64_t(offset) + 2 > tiff.length)
            return 0;
        const uint32_t count = tiff.u16(offset);
        // A directory takes 2 bytes for the count, 12 per entry and 4 for the next offset, so two
        // entries at offset 8 need 38 bytes. The sum is made in 64 bits and cannot wrap; once it
        // passes, the entry reads below stay inside the data.
        if (uint64_t(offset) + 2 + 12ull * count + 4 > tiff.length)
            return 0;
        info->ifds[info->ifdCount++] = tagEXIFG_IFD{count, offset};
        for (uint32_t e = 0; e < count; ++e) {
            const uint32_t at = offset + 2 + 12 * e;
            const uint32_t tag = tiff.u16(at), type = tiff.u16(at + 2), n = tiff.u32(at + 4);
            const uint32_t field = at + 8;
            uint32_t value;
            switch (type) {
            case 1: value = tiff.data[field]; break;
            // Two shorts are packed with the first in the upper half: 1 and 2 give 0x00010002.
            case 3: value = n == 2 ? tiff.u16(field) << 16 | tiff.u16(field + 2) : tiff.u16(field); break;
            case 4: case 5: case 9: case 10: value = tiff.u32(field); break;
            // Up to four bytes sit in the entry itself, so value becomes the position of the
            // field; longer data is reached through the stored offset. Either way value is an
            // offset into the TIFF data.
            case 2: case 7: value = n < 5 ? field : tiff.u32(field); break;
            default: continue; // signed bytes, signed shorts and unknown types
            }
            // The first tag in the first directory wins, since a later directory can describe a
            // thumbnail with an orientation of its own. A stored 0 becomes 1, which leaves 0 to
            // mean absent.
            if (tag == 0x0112 && first && !orientationSeen) {
                orientationSeen = true;
                info->orientation = value == 0 ? 1 : static_cast<int32_t>(value);
                info->orientationPosition = at;
            } else if (tag == 0x8769) {
                *subIfd = value;
            } else if (tag == 0x9000 && tiff.inside(uint64_t(value) + 3)) {
                int32_t version = 0;
                // The digits "0221" build up as 0, 2, 22, 221; a byte that is no digit counts as
                // 0.
                for (uint32_t i = 0; i < 4; ++i) {
                    const uint8_t d = tiff.data[value + i];
                    version = version * 10 + (d >= '0' && d <= '9' ? d - '0' : 0);
                }
                info->exifVersion = version;
            } else if (tag == 0x927C) {
                info->makerNotePosition = value;
            }
            // The start of the value is tested, and for 0x9286 its end as well. Parsing goes on
            // after a miss; the flag just records it.
            if (pointsIntoData(tag) &&
                (!tiff.inside(value) || (tag == 0x9286 && uint64_t(value) + n > tiff.length)))
                info->outsideOffset = 1;
        }
        return tiff.u32(offset + 2 + 12 * count);
    }

    // Reads IFD0, whose position is stored at byte 4 of the 8-byte header, then the Exif sub-IFD
    // it names, then the directories chained after IFD0.
    void parse()
    {
        if (tiff.length < 8)
            return;
        uint32_t subIfd = 0;
        uint32_t next = directory(tiff.u32(4), true, &subIfd);
        if (subIfd != 0) {
            const uint32_t index = info->ifdCount;
            uint32_t unused = 0;
            // This default has to be set before the sub-IFD is read, because a version tag found
            // there overwrites it.
            info->exifVersion = 221;
            directory(subIfd, false, &unused);
            // The count grows only when directory accepted the offset, so a refused sub-IFD leaves
            // the index and position unchanged.
            if (info->ifdCount > index) {
                info->exifIfdIndex = static_cast<int32_t>(index);
                info->exifIfdPosition = subIfd;
            }
        }
        // The chain ends when it leaves the data or the table of directories is full.
        while (next != 0 && tiff.inside(next)) {
            const uint32_t before = info->ifdCount;
            uint32_t unused = 0;
            next = directory(next, false, &unused);
            if (info->ifdCount == before)
                break;
        }
    }
};

struct File {
    FILE* f;
    ~File()
    {
        if (f)
            std::fclose(f);
    }
};

bool readExact(FILE* f, void* dst, size_t n) { return std::fread(dst, 1, n, f) == n; }

// Extraction over an open file; the caller clears the record on failure.
int32_t extract(FILE* f, tagEXIFG_EXIFINFO* info)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -2;
    const long size = std::ftell(f);
    if (size < 0)
        return -2;
    if (size < 2 || size > kMaxFile)
        return -7;
    if (std::fseek(f, 0, SEEK_SET) != 0)
        return -2;
    uint8_t head[kHead];
    const size_t got = std::fread(head, 1, kHead, f);
    if (got == 0)
        return -2;
    long start = -1;
    if (head[0] == 0xFF && head[1] == 0xD8) {
        start = 0;
    } else if (got < 130) {
        return -2;
    } else if (head[128] == 0xFF && head[129] == 0xD8) {
        start = 128;
    } else {
        // The last resort is the first FF D8 in the head. Found at byte 10, it gives start 12,
        // just behind the marker; the two cases above start on the marker, which the loop then
        // skips.
        for (size_t i = 0; i + 1 < got; ++i)
            if (head[i] == 0xFF && head[i + 1] == 0xD8) {
                start = long(i + 2);
                break;
            }
    }
    if (start < 0)
        return -3;
    if (std::fseek(f, start, SEEK_SET) != 0)
        return -2;

    bool app0Kept = false;
    for (;;) {
        uint8_t m[2];
        if (!readExact(f, m, 2))
            break;
        const uint32_t marker = uint32_t(m[0]) << 8 | m[1];
        // The start and end markers carry no length field, so they are handled before one is read.
        if (marker == 0xFFD8)
            continue;
        if (marker == 0xFFD9)
            break;
        uint8_t l[2];
        if (!readExact(f, l, 2))
            break;
        const uint32_t length = uint32_t(l[0]) << 8 | l[1];
        // The stored length counts its own two bytes: 16 means 14 bytes of data. Values below 3
        // give 0 instead of wrapping around.
        const uint32_t data = length >= 3 ? length - 2 : 0;
        tagEXIFG_SEGMENT* keep = nullptr;
        switch (marker) {
        // Compressed image data follows this segment, so the marker walk ends here with what it
        // has gathered.
        case 0xFFDA:
            std::fseek(f, long(data), SEEK_CUR);
            return 0;
        case 0xFFC0:
            // Eight data bytes or more cover the precision byte, then height and width, high byte
            // first: 04 38 is 1080. Other frame types, such as 0xFFC2, take the default branch and
            // set no size.
            if (length >= 10) {
                uint8_t sof[8190 - 2];
                const uint32_t n = data < sizeof sof ? data : uint32_t(sizeof sof);
                if (!readExact(f, sof, n))
                    return 0;
                info->height = sof[1] << 8 | sof[2];
                info->width = sof[3] << 8 | sof[4];
                std::fseek(f, long(data - n), SEEK_CUR);
            } else {
                std::fseek(f, long(data), SEEK_CUR);
            }
            continue;
        case 0xFFE0:
            if (!app0Kept) {
                keep = &info->app0;
                app0Kept = true;
            }
            break;
        case 0xFFE1:
            // Segments beyond the table are skipped, which also means that Exif data in a
            // seventeenth APP1 is not parsed.
            if (info->app1Count < 16)
                keep = &info->app1[info->app1Count++];
            break;
        case 0xFFE2:
            if (info->app2Count < 16)
                keep = &info->app2[info->app2Count++];
            break;
        case 0xFFC4: case 0xFFDB: case 0xFFDD: case 0xFFFE: break;
        default:
            if (info->otherCount < 64)
                keep = &info->other[info->otherCount++];
            break;
        }
        if (!keep) {
            std::fseek(f, long(data), SEEK_CUR);
            continue;
        }
        keep->marker = marker;
        // The block is stored in the record before it is filled, so after a short read EXIFG_Free
        // can still find and release it.
        keep->data = static_cast<uint8_t*>(dnialloc(data));
        if (!keep->data)
            return -5;
        keep->length = data;
        if (!readExact(f, keep->data, data))
            return -4;
        // More than 9 bytes guarantees the six-byte Exif prefix and the two byte-order letters
        // behind it, and keeps data - 6 from wrapping. "II" selects little-endian, anything else
        // big-endian.
        if (marker == 0xFFE1 && data > 9 && std::memcmp(keep->data, "Exif", 4) == 0) {
            const Tiff tiff{keep->data + 6, data - 6, keep->data[6] == 'I' && keep->data[7] == 'I'};
            info->byteOrder = tiff.little ? 1 : 0;
            ExifParser{info, tiff}.parse();
        }
    }
    return 0;
}
} // namespace

int32_t EXIFG_InitializeExifInfo(tagEXIFG_EXIFINFO* info)
{
    if (!validRecord(info))
        return -1;
    clearRecord(info);
    return 0;
}

int32_t EXIFG_Free(tagEXIFG_EXIFINFO* info)
{
    if (!validRecord(info))
        return -1;
    // Each slot is visited whatever the counts say, so a half-filled record is released in full.
    freeSegment(info->app0);
    for (tagEXIFG_SEGMENT& s : info->app1)
        freeSegment(s);
    for (tagEXIFG_SEGMENT& s : info->app2)
        freeSegment(s);
    for (tagEXIFG_SEGMENT& s : info->other)
        freeSegment(s);
    info->app1Count = info->app2Count = info->otherCount = 0;
    return 0;
}

// On success the record owns its segment copies until EXIFG_Free. A record still holding copies
// from an earlier file must be freed before it is passed in again, as it is cleared here without a
// release.
int32_t EXIFG_ExtractExifFromJPEGFile(const char* path, tagEXIFG_EXIFINFO* info)
{
    if (!validRecord(info) || !path)
        return -1;
    clearRecord(info);
    File file{KvFile::openRegularFile(path)};
    struct stat st;
    if (!file.f || ::fstat(fileno(file.f), &st) != 0 || st.st_size <= 0 || st.st_size > kMaxFile)
        return -1;
    const int32_t rc = extract(file.f, info);
    if (rc != 0) {
        EXIFG_Free(info);
        clearRecord(info);
    }
    return rc;
}

bool GetJpegExifRotateInfo(const char* path, int32_t* orientation)
{
    if (!orientation || !path) {
        if (orientation)
            *orientation = 0;
        return false;
    }
    tagEXIFG_EXIFINFO info;
    info.size = sizeof info;
    EXIFG_InitializeExifInfo(&info);
    const int32_t rc = EXIFG_ExtractExifFromJPEGFile(path, &info);
    // A failed extraction leaves the record cleared, so the value is 0 and the caller gets
    // orientation 1.
    const int32_t value = info.orientation;
    EXIFG_Free(&info);
    if (rc < -90) {
        *orientation = 0;
        return false;
    }
    *orientation = value >= 1 && value <= 8 ? value : 1;
    return true;
}

// The turns take the address of the pointer because they may replace the DIB, while the mirrors
// work on the image in place. For 5 and 7 the mirror runs after a successful turn and reads *dib
// afresh; if the mirror fails, the result is false although the image is already turned.
bool JpegExifRotate(BITMAPINFO** dib, int32_t orientation)
{
    if (!dib || !*dib || orientation < 1 || orientation > 8)
        return false;
    switch (orientation) {
    case 1: return true;
    case 2: return dnimg::bmp_flip_h(*dib);
    case 3: return dnimg::bmp_rotate_180(dib);
    case 4: return dnimg::bmp_flip_v(*dib);
    case 5: return dnimg::bmp_rotate_270(dib) && dnimg::bmp_flip_h(*dib);
    case 6: return dnimg::bmp_rotate_270(dib);
    case 7: return dnimg::bmp_rotate_90(dib) && dnimg::bmp_flip_h(*dib);
    default: return dnimg::bmp_rotate_90(dib);
    }
}
} // namespace dnimgdecoder
