#include "foundation/xml/pugixmlinterface.h"

#include "foundation/files/file.h"
#include "foundation/xml/pugixmllocal.h"
#include "foundation/xml/safefilewriter.h"
#include "foundation/xml/xmlrawreader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using kvpugi::countAttributes;
using kvpugi::wrap;

namespace {

const std::vector<std::pair<std::string, int>>& encodingTable()
{
    // A function-local static: filled once, safely, on first use from any thread.
    static const std::vector<std::pair<std::string, int>> table = {
        {"utf-8", pugi::encoding_utf8},       {"utf-16le", pugi::encoding_utf16_le},
        {"utf-16be", pugi::encoding_utf16_be}, {"utf-16", pugi::encoding_utf16},
        {"utf-32le", pugi::encoding_utf32_le}, {"utf-32be", pugi::encoding_utf32_be},
        {"utf-32", pugi::encoding_utf32},     {"shift_jis", pugi::encoding_wchar},
        {"iso-8859-1", pugi::encoding_latin1},
    };
    return table;
}

std::string errorText(int error)
{
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

// ---- read buffers

constexpr size_t kHugePage = size_t(2) << 20;
// From this size on a file gets a mapping; at most a quarter of it is rounding.
constexpr size_t kMappedFrom = 4 * kHugePage;

// Big files get a mapping of their own, aligned and asking for transparent huge pages: the
// allocator would map one afresh for every file all the same, and faulting a 35 MB file in
// 4 KiB pages cost more than half of its parse.
KvXmlReadBuffer newReadBuffer(size_t size)
{
    if (size < kMappedFrom) {
        auto* data = static_cast<char*>(std::malloc(size));
        return {data, data ? size : 0, false};
    }
    const size_t capacity = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* map = ::mmap(nullptr, capacity + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return {};
    auto* start = static_cast<char*>(map);
    auto* aligned = reinterpret_cast<char*>(
        (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~uintptr_t(kHugePage - 1));
    if (aligned != start)
        ::munmap(start, size_t(aligned - start));
    if (const size_t tail = size_t(start + capacity + kHugePage - (aligned + capacity)))
        ::munmap(aligned + capacity, tail);
    // Only a hint: where the kernel has no huge pages the buffer works as it is.
    (void)::madvise(aligned, capacity, MADV_HUGEPAGE);
    return {aligned, capacity, true};
}

void freeReadBuffer(KvXmlReadBuffer& buffer)
{
    if (buffer.mapped)
        ::munmap(buffer.data, buffer.capacity);
    else
        std::free(buffer.data);
    buffer = KvXmlReadBuffer();
}

// The buffer kept on this thread while keepers are alive.
struct KeptReadBuffer {
    KvXmlReadBuffer buffer;
    int keepers = 0;
    bool closed = false;
    ~KeptReadBuffer()
    {
        closed = true;
        freeReadBuffer(buffer);
    }
};
thread_local KeptReadBuffer t_kept;

// A buffer of at least that size: for a big file the kept one when it is big enough (a small
// file would hold on to all of it).
KvXmlReadBuffer takeReadBuffer(size_t size)
{
    if (size >= kMappedFrom && !t_kept.closed && t_kept.buffer.capacity >= size)
        return std::exchange(t_kept.buffer, KvXmlReadBuffer());
    return newReadBuffer(size);
}

void giveBackReadBuffer(KvXmlReadBuffer& buffer)
{
    if (!buffer.data)
        return;
    // Small buffers come from malloc quickly enough: only mappings are worth keeping.
    if (!t_kept.closed && t_kept.keepers > 0 && buffer.mapped &&
        buffer.capacity > t_kept.buffer.capacity)
        std::swap(buffer, t_kept.buffer);
    freeReadBuffer(buffer);
}


bool equalsFolded(const char* text, const char* lower, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// True only where pugixml's own guess from the file's first bytes (byte-order marks, the
// first characters in each encoding, the declaration's encoding) is surely UTF-8: files
// shorter than four bytes, a UTF-8 byte-order mark, a first '<' followed by no zero byte
// and no declaration, and a declaration that names no encoding or names "utf-8". For
// anything else the library's own reading decides.
bool guessedAsUtf8(const char* data, size_t size)
{
    if (size < 4)
        return true;
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    if (d[0] == 0xef && d[1] == 0xbb && d[2] == 0xbf)
        return true;
    if (d[0] != '<' || d[1] == 0)
        return false;
    if (!(d[1] == '?' && d[2] == 'x' && d[3] == 'm'))
        return true;
    // The library looks for the encoding at the first "en" before any '?'.
    for (size_t i = 6; i + 1 < size; ++i) {
        if (data[i] == '?')
            return true;
        if (data[i] == 'e' && data[i + 1] == 'n') {
            static constexpr char kName[] = "encoding=";
            constexpr size_t kNameSize = sizeof kName - 1;
            constexpr size_t kValueSize = 5;
            if (size - i < kNameSize + kValueSize + 2 ||
                std::memcmp(data + i, kName, kNameSize) != 0)
                return false;
            const char* value = data + i + kNameSize;
            return (value[0] == '"' || value[0] == '\'') &&
                   equalsFolded(value + 1, "utf-8", kValueSize) &&
                   value[1 + kValueSize] == value[0];
        }
    }
    return true;
}

// The size bytes of the file from at (the first ones, as load_file reads them); false when
// it read short.
bool readWhole(int fd, char* data, size_t size, size_t at = 0)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, data + done, size - done, off_t(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

class SafeWriter : public pugi::xml_writer {
public:
    explicit SafeWriter(KvSafeFileWriter& file) : m_file(file) {}
    void write(const void* data, size_t size) override { m_file.write(data, size); }

private:
    KvSafeFileWriter& m_file;
};

} // namespace

int KvPugiXmlEncodingCode(const std::string& name)
{
    for (const auto& [n, code] : encodingTable())
        if (n == name)
            return code;
    return pugi::encoding_utf8;
}

std::string KvPugiXmlEncodingName(int code)
{
    for (const auto& [n, c] : encodingTable())
        if (c == code)
            return n;
    return {};
}

// ---- kept read buffers

KvXmlKeepReadBuffers::KvXmlKeepReadBuffers() { ++t_kept.keepers; }

KvXmlKeepReadBuffers::~KvXmlKeepReadBuffers()
{
    if (--t_kept.keepers == 0 && !t_kept.closed)
        freeReadBuffer(t_kept.buffer);
}

size_t KvXmlKeepReadBuffers::keptCapacity() { return t_kept.closed ? 0 : t_kept.buffer.capacity; }

// ---- document

KvPugiXmlDocument::~KvPugiXmlDocument()
{
    m_doc.reset();
    dropHeld_();
    giveBackReadBuffer(m_buffer);
}

void KvPugiXmlDocument::dropHeld_()
{
    m_held.clear();
    m_heldAt.clear();
    m_heldShift.clear();
    m_heldIndex.clear();
    m_whole.reset();
    m_wholeText.reset();
    m_wholeResult = KvXmlDocumentParseResult();
    m_wholeTried = false;
    m_wholeElements.clear();
    std::free(m_rest);
    m_rest = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_released.clear();
    m_releasedTo = nullptr;
    m_size = 0;
}

const KvPugiXmlDocument::HeldContent*
KvPugiXmlDocument::heldContentOf(const pugi::xml_node_struct* element) const
{
    if (m_held.empty() || !element)
        return nullptr;
    const auto found = m_heldIndex.find(element);
    return found != m_heldIndex.end() ? &m_held[found->second] : nullptr;
}

long KvPugiXmlDocument::fileOffset(pugi::xml_node node) const
{
    const long at = static_cast<long>(node.offset_debug());
    if (at < 0 || m_held.empty())
        return at;
    // Moved on by every content held aside before it.
    const size_t before =
        size_t(std::upper_bound(m_heldAt.begin(), m_heldAt.end(), at) - m_heldAt.begin());
    return before ? at + m_heldShift[before - 1] : at;
}

namespace {
// The first tag at or after p, found by its rarest letter (the first capital, else the last
// letter): a memchr for it passes over most of a file without stopping.
const char* findTag(const char* p, const char* end, const std::string& tag)
{
    size_t key = tag.size() - 2;
    for (size_t i = 1; i + 1 < tag.size(); ++i) {
        if (tag[i] >= 'A' && tag[i] <= 'Z') {
            key = i;
            break;
        }
    }
    const char* from = p + key;
    while (from < end) {
        const auto* hit = static_cast<const char*>(std::memchr(from, tag[key], size_t(end - from)));
        if (!hit)
            return nullptr;
        const char* at = hit - key;
        if (size_t(end - at) >= tag.size() && std::memcmp(at, tag.data(), tag.size()) == 0)
            return at;
        from = hit + 1;
    }
    return nullptr;
}

// Whether the first end tag found after a held start tag is surely that element's own: the
// content holds nothing that could hide one (no '!' or '?', so no comment, CDATA section,
// DOCTYPE or processing instruction; no single quote) and no '<' or '>' inside a value in
// double quotes. Looked at sixty-four bytes a step: it runs over most of a file.
bool endsWhereFound(const char* p, const char* end)
{
    bool quoted = false;
#if defined(__SSE2__)
    const __m128i dq = _mm_set1_epi8('"');
    const __m128i bracket = _mm_set1_epi8('>');
    const __m128i two = _mm_set1_epi8(2);
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i ask = _mm_set1_epi8('?');
    const __m128i sq = _mm_set1_epi8('\'');
    for (; end - p >= 64; p += 64) {
        __m128i v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        __m128i odd = _mm_setzero_si128();
        uint64_t quotes = 0;
        uint64_t tags = 0;
        for (int i = 0; i < 4; ++i) {
            odd = _mm_or_si128(odd, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v[i], bang),
                                                              _mm_cmpeq_epi8(v[i], ask)),
                                                 _mm_cmpeq_epi8(v[i], sq)));
            quotes |= uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v[i], dq)))) << (16 * i);
            // '<' and '>' differ only in the bit of 2.
            tags |= uint64_t(unsigned(_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_or_si128(v[i], two), bracket))))
                    << (16 * i);
        }
        if (_mm_movemask_epi8(odd))
            return false;
        // Bit i: an odd number of quotes up to i, that is inside a value if none was open.
        uint64_t inside = quotes;
        inside ^= inside << 1;
        inside ^= inside << 2;
        inside ^= inside << 4;
        inside ^= inside << 8;
        inside ^= inside << 16;
        inside ^= inside << 32;
        if (quoted)
            inside = ~inside;
        if (tags & inside)
            return false;
        quoted = (inside >> 63) != 0;
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '!' || c == '?' || c == '\'')
            return false;
        if (c == '"')
            quoted = !quoted;
        else if ((c == '<' || c == '>') && quoted)
            return false;
    }
    return !quoted;
}
} // namespace

namespace {
// Every element of that name under the node, in document order.
template <class Fn>
void forEachElementNamed(pugi::xml_node root, const std::string& name, Fn fn)
{
    pugi::xml_node n = root.first_child();
    while (n) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name.c_str()) == 0)
            fn(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (n && n != root)
            n = n.next_sibling();
        else
            break;
    }
}
} // namespace

bool KvPugiXmlDocument::parseHoldingAside_(size_t size, pugi::xml_parse_result& parsed)
{
    const std::string open = "<" + m_heldName + ">";
    const std::string close = "</" + m_heldName + ">";
    const char* data = m_buffer.data;
    const char* const end = data + size;
    struct Cut {
        size_t begin;
        size_t end;
    };
    std::vector<Cut> cuts;
    size_t held = 0;
    for (const char* p = data;;) {
        const char* o = findTag(p, end, open);
        if (!o)
            break;
        const char* b = o + open.size();
        const char* c = findTag(b, end, close);
        if (!c)
            break;
        // A content that might end elsewhere: the file is parsed whole.
        if (!endsWhereFound(b, c))
            return false;
        if (c > b) {
            cuts.push_back(Cut{size_t(b - data), size_t(c - data)});
            held += size_t(c - b);
        }
        p = c + close.size();
    }
    if (cuts.empty())
        return false;

    const size_t restSize = size - held;
    m_rest = static_cast<char*>(std::malloc(restSize + 1));
    if (!m_rest)
        return false;
    size_t from = 0;
    size_t to = 0;
    for (const Cut& cut : cuts) {
        std::memcpy(m_rest + to, data + from, cut.begin - from);
        to += cut.begin - from;
        m_heldAt.push_back(static_cast<long>(to));
        from = cut.end;
    }
    std::memcpy(m_rest + to, data + from, size - from);
    m_rest[restSize] = 0;
    parsed = m_doc.load_buffer_inplace(m_rest, restSize + 1, pugi::parse_default,
                                       pugi::encoding_utf8);

    // Each cut must have left an empty element of that name right where it was cut: then
    // the whole file is that document with the contents in those elements. A cut inside a
    // comment, a CDATA section or a quoted value leaves none, and the file is parsed whole.
    size_t next = 0;
    if (parsed) {
        const size_t nameAt = open.size() - 1;
        forEachElementNamed(m_doc, m_heldName, [&](pugi::xml_node n) {
            if (next < cuts.size() && !n.first_child() &&
                n.name() - m_rest == m_heldAt[next] - long(nameAt)) {
                const Cut& cut = cuts[next];
                m_heldIndex.emplace(n.internal_object(), m_held.size());
                m_held.push_back(HeldContent{data + cut.begin, data + cut.end, n.internal_object(),
                                             static_cast<long>(cut.begin)});
                m_heldShift.push_back((next ? m_heldShift[next - 1] : 0) +
                                      static_cast<long>(cut.end - cut.begin));
                ++next;
            }
        });
    }
    if (!parsed || next != cuts.size()) {
        m_doc.reset();
        dropHeld_();
        return false;
    }
    m_size = size;
    return true;
}

const pugi::xml_document* KvPugiXmlDocument::wholeDocument(KvXmlDocumentParseResult* failure)
{
    if (!m_wholeTried && !m_held.empty()) {
        m_wholeTried = true;
        // The same call on the same bytes as a load that holds nothing aside.
        m_wholeText.reset(new char[m_size + 1]);
        std::memcpy(m_wholeText.get(), m_buffer.data, m_size);
        m_wholeText[m_size] = 0;
        if (!rereadReleased_()) {
            m_wholeText.reset();
            m_wholeResult.ok = false;
            m_wholeResult.status = static_cast<int>(pugi::status_io_error);
            m_wholeResult.offset = 0;
            m_wholeResult.description = "Error reading from file/stream";
            if (failure)
                *failure = m_wholeResult;
            return nullptr;
        }
        m_whole = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result parsed = m_whole->load_buffer_inplace(
            m_wholeText.get(), m_size + 1, pugi::parse_default, pugi::encoding_utf8);
        m_wholeResult.ok = static_cast<bool>(parsed);
        m_wholeResult.status = static_cast<int>(parsed.status);
        m_wholeResult.offset = static_cast<long>(parsed.offset);
        m_wholeResult.description = parsed.description();
        if (parsed) {
            // The elements that can stand where held ones do, by their offsets.
            forEachElementNamed(*m_whole, m_heldName, [&](pugi::xml_node n) {
                m_wholeElements.emplace(static_cast<long>(n.offset_debug()), n.internal_object());
            });
        } else {
            m_whole.reset();
            m_wholeText.reset();
        }
    }
    if (!m_whole && failure)
        *failure = m_wholeResult;
    return m_whole.get();
}

bool KvPugiXmlDocument::rereadReleased_()
{
    for (const auto& [at, length] : m_released)
        if (!readWhole(m_fd, m_wholeText.get() + at, length, at))
            return false;
    return true;
}

void KvPugiXmlDocument::releaseHeld(const HeldContent& held) { releaseHeldBefore(held, held.end); }

void KvPugiXmlDocument::releaseHeldBefore(const HeldContent& held, const char* upTo)
{
    if (!m_buffer.mapped || m_fd < 0 || upTo < held.begin || upTo > held.end)
        return;
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    // What an earlier step of the same content gave back is not given back again.
    const char* begin = m_releasedTo > held.begin && m_releasedTo <= held.end ? m_releasedTo
                                                                               : held.begin;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(upTo) & ~(page - 1);
    if (to <= from)
        return;
    auto* start = reinterpret_cast<char*>(from);
    if (::madvise(start, size_t(to - from), MADV_DONTNEED) == 0) {
        m_released.emplace_back(size_t(start - m_buffer.data), size_t(to - from));
        m_releasedTo = reinterpret_cast<const char*>(to);
    }
}

size_t KvPugiXmlDocument::releasedBytes() const
{
    size_t bytes = 0;
    for (const auto& range : m_released)
        bytes += range.second;
    return bytes;
}

pugi::xml_node_struct* KvPugiXmlDocument::wholeElementOf(const HeldContent& held)
{
    if (!wholeDocument(nullptr))
        return nullptr;
    // The file up to the held element's start tag is the same in both parses, so the whole
    // one has the element there too.
    const auto found = m_wholeElements.find(fileOffset(pugi::xml_node(held.element)));
    return found != m_wholeElements.end() ? found->second : nullptr;
}

KvPugiXmlDocument::KvPugiXmlDocument()
{
    encodingTable();
    pugi::xml_node decl = m_doc.append_child(pugi::node_declaration);
    decl.append_attribute("version").set_value("1.0");
    decl.append_attribute("encoding").set_value(m_encodingName.c_str());
    decl.append_attribute("standalone").set_value(m_standalone.c_str());
}

bool KvPugiXmlDocument::Load(const std::string& path, KvXmlDocumentParseResult* result)
{
    if (result)
        *result = KvXmlDocumentParseResult();
    errno = 0;
    pugi::xml_parse_result parsed;
    // A FIFO or a device in a file's place would block the read or never end.
    if (!KvFile::isRegularFile(path)) {
        parsed.status = pugi::status_file_not_found;
        errno = ENOENT;
    } else if (!loadInPlace_(path, parsed)) {
        errno = 0;
        parsed = m_doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_auto);
    }
    return loaded_(parsed, result);
}

bool KvPugiXmlDocument::LoadText(std::string_view text, KvXmlDocumentParseResult* result)
{
    if (result)
        *result = KvXmlDocumentParseResult();
    errno = 0;
    m_doc.reset();
    dropHeld_();
    pugi::xml_parse_result parsed;
    const size_t size = text.size();
    if (m_buffer.capacity < size + 1) {
        giveBackReadBuffer(m_buffer);
        m_buffer = takeReadBuffer(size + 1);
    }
    if (m_buffer.data && guessedAsUtf8(text.data(), size)) {
        std::memcpy(m_buffer.data, text.data(), size);
        parseRead_(size, -1, parsed);
    } else {
        giveBackReadBuffer(m_buffer);
        parsed = m_doc.load_buffer(text.data(), size, pugi::parse_default, pugi::encoding_auto);
    }
    return loaded_(parsed, result);
}

bool KvPugiXmlDocument::loaded_(const pugi::xml_parse_result& parsed, KvXmlDocumentParseResult* result)
{
    const bool ok = static_cast<bool>(parsed);
    m_errorNo = ok ? 0 : errno;
    if (result) {
        result->ok = ok;
        result->status = static_cast<int>(parsed.status);
        result->offset = static_cast<long>(parsed.offset);
        result->description = parsed.description();
    }
    m_encodingCode = static_cast<int>(parsed.encoding);
    m_encodingName = KvPugiXmlEncodingName(m_encodingCode);
    if (m_encodingName.empty())
        m_encodingName = "utf-8";
    return ok;
}

bool KvPugiXmlDocument::loadInPlace_(const std::string& path, pugi::xml_parse_result& parsed)
{
    // Nothing may point into the buffer while it is read over.
    m_doc.reset();
    dropHeld_();
    const int fd = KvFile::openRegularFileDescriptor(path);
    if (fd < 0)
        return false;
    struct stat st {};
    bool read = false;
    size_t size = 0;
    if (::fstat(fd, &st) == 0 && st.st_size >= 0) {
        size = size_t(st.st_size);
        // One more byte for the terminating zero load_file adds to a UTF-8 text.
        if (m_buffer.capacity < size + 1) {
            giveBackReadBuffer(m_buffer);
            m_buffer = takeReadBuffer(size + 1);
        }
        read = m_buffer.data && readWhole(fd, m_buffer.data, size) &&
               guessedAsUtf8(m_buffer.data, size);
    }
    if (!read) {
        ::close(fd);
        giveBackReadBuffer(m_buffer);
        return false;
    }
    parseRead_(size, fd, parsed);
    return true;
}

void KvPugiXmlDocument::parseRead_(size_t size, int fd, pugi::xml_parse_result& parsed)
{
    // What load_file then does for a UTF-8 text: the zero-terminated buffer is parsed as
    // UTF-8, in place.
    m_buffer.data[size] = 0;
    errno = 0;
    if (!m_heldName.empty() && parseHoldingAside_(size, parsed)) {
        // Kept to read again what releaseHeld gives back; a text from memory is not given back.
        if (m_buffer.mapped && fd >= 0)
            m_fd = fd;
        else if (fd >= 0)
            ::close(fd);
        return;
    }
    if (fd >= 0)
        ::close(fd);
    parsed = m_doc.load_buffer_inplace(m_buffer.data, size + 1, pugi::parse_default,
                                       pugi::encoding_utf8);
}

namespace {
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override
    {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

constexpr unsigned kSaveFormat = pugi::format_indent;

bool onlyElementChildren(pugi::xml_node node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() != pugi::node_element)
            return false;
    return true;
}

// The start and end tags the library writes for an element with element children, at that
// depth: read off its output of a copy of the element with one empty child (attribute
// values never hold a raw line break).
void tagsOf(pugi::xml_node element, const char* indent, unsigned depth, std::string* start,
            std::string* end)
{
    pugi::xml_document scratch;
    pugi::xml_node copy = scratch.append_child(element.name());
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        copy.append_copy(a);
    copy.append_child("x");
    StringWriter out;
    copy.print(out, indent, kSaveFormat, pugi::encoding_utf8, depth);
    const size_t first = out.text.find('\n');
    const size_t second = out.text.find('\n', first + 1);
    if (start)
        *start = out.text.substr(0, first + 1);
    if (end)
        *end = out.text.substr(second + 1);
}
} // namespace

bool KvPugiXmlDocument::writeText_(const std::string& text)
{
    if (!m_outFailed && !m_out->write(text.data(), text.size()))
        m_outFailed = true;
    return !m_outFailed;
}

bool KvPugiXmlDocument::writeWhole_(pugi::xml_node node, unsigned depth)
{
    StringWriter out;
    node.print(out, m_indent.c_str(), kSaveFormat, pugi::encoding_utf8, depth);
    return writeText_(out.text);
}

bool KvPugiXmlDocument::closeOpened_()
{
    const Opened opened = m_opened.back();
    pugi::xml_node element = opened.element;
    // Its start tag was written for element children and the attributes it had then.
    if (!onlyElementChildren(element) || countAttributes(element) != opened.attributes) {
        m_outFailed = true;
        return false;
    }
    const auto depth = unsigned(m_opened.size());
    while (const pugi::xml_node child = element.first_child()) {
        if (!writeWhole_(child, depth))
            return false;
        element.remove_child(child);
    }
    std::string end;
    tagsOf(element, m_indent.c_str(), depth - 1, nullptr, &end);
    m_opened.pop_back();
    element.parent().remove_child(element);
    return writeText_(end);
}

bool KvPugiXmlDocument::writeOut(pugi::xml_node node, const std::string& path)
{
    if (m_outFailed || !m_held.empty() || m_encodingCode != pugi::encoding_utf8 || !node ||
        node.root() != m_doc || (m_out && path != m_outPath))
        return false;
    std::vector<pugi::xml_node> chain;
    for (pugi::xml_node n = node; n != m_doc; n = n.parent())
        chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        if (!onlyElementChildren(chain[i]))
            return false;
    if (!m_out) {
        auto out = std::make_unique<KvSafeFileWriter>(path);
        if (!out->open()) {
            m_errorNo = out->error();
            m_outFailed = true;
            return false;
        }
        m_out = std::move(out);
        m_outPath = path;
    }
    // Elements opened before and not on the way to the node are finished first; so is the
    // node itself when it was opened, which then is written whole.
    size_t common = 0;
    while (common < m_opened.size() && common < chain.size() &&
           m_opened[common].element == chain[common])
        ++common;
    if (common == chain.size())
        --common;
    const bool opened = common < m_opened.size() && m_opened[common].element == node;
    while (m_opened.size() > common)
        if (!closeOpened_())
            return false;
    if (opened)
        return true;
    for (size_t level = m_opened.size(); level < chain.size(); ++level) {
        pugi::xml_node parent = level ? chain[level - 1] : pugi::xml_node(m_doc);
        while (parent.first_child() != chain[level]) {
            if (!parent.first_child() || !writeWhole_(parent.first_child(), unsigned(level))) {
                m_outFailed = true;
                return false;
            }
            parent.remove_child(parent.first_child());
        }
        if (level + 1 == chain.size()) {
            if (!writeWhole_(node, unsigned(level)))
                return false;
            parent.remove_child(node);
        } else {
            std::string start;
            tagsOf(chain[level], m_indent.c_str(), unsigned(level), &start, nullptr);
            if (!writeText_(start))
                return false;
            m_opened.push_back(Opened{chain[level], countAttributes(chain[level])});
        }
    }
    return true;
}

bool KvPugiXmlDocument::SaveText(std::string& text)
{
    if (!m_held.empty() || m_out) {
        m_errorNo = EINVAL;
        return false;
    }
    StringWriter writer;
    m_doc.save(writer, m_indent.c_str(), pugi::format_indent,
               static_cast<pugi::xml_encoding>(m_encodingCode));
    text = std::move(writer.text);
    m_errorNo = 0;
    return true;
}

namespace {
// A name the parse reads whole: a letter, '_', ':' or a byte past ASCII first, then those,
// digits, '-' and '.' (the plain reader's classes, and the bytes past ASCII the parse takes).
bool nameByte(unsigned char c, unsigned char nameClass)
{
    return (kvxmlraw::kClasses.of[c] & nameClass) || c >= 128;
}

bool parsesAsName(const char* name)
{
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    if (!nameByte(*p, kvxmlraw::kNameStart))
        return false;
    while (*++p)
        if (!nameByte(*p, kvxmlraw::kName))
            return false;
    return true;
}

// A text the parse gives back as it is: empty, or with something but white space and no
// carriage return.
bool textReadsBack(const char* text)
{
    bool onlySpace = true;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r')
            return false;
        onlySpace = onlySpace && (*p == ' ' || *p == '\t' || *p == '\n');
    }
    return !*text || !onlySpace;
}

// The element's name and attribute names, and its one text if it has one; its first child
// element, or null.
bool elementReadsBack(pugi::xml_node element, pugi::xml_node* firstElement)
{
    if (!parsesAsName(element.name()))
        return false;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (!parsesAsName(a.name()))
            return false;
    const pugi::xml_node first = element.first_child();
    const pugi::xml_node_type type = first.type();
    *firstElement = type == pugi::node_element ? first : pugi::xml_node();
    return type == pugi::node_null || type == pugi::node_element ||
           (type == pugi::node_pcdata && !first.next_sibling() && textReadsBack(first.value()));
}
} // namespace

bool KvPugiXmlDocument::readsBackAsItStands() const
{
    if (!m_held.empty() || m_out || m_encodingCode != pugi::encoding_utf8)
        return false;
    pugi::xml_node node = m_doc.first_child();
    if (node.type() == pugi::node_declaration)
        node = node.next_sibling();
    if (node.type() != pugi::node_element || node.next_sibling())
        return false;
    // Depth first, without recursion: a deep document must not run out of stack. Below an
    // element come either one text or elements only.
    const pugi::xml_node root = node;
    while (node) {
        pugi::xml_node child;
        if (!elementReadsBack(node, &child))
            return false;
        if (child) {
            node = child;
            continue;
        }
        for (;;) {
            if (node == root)
                return true;
            const pugi::xml_node next = node.next_sibling();
            if (next) {
                if (next.type() != pugi::node_element)
                    return false;
                node = next;
                break;
            }
            node = node.parent();
        }
    }
    return true;
}

bool KvPugiXmlDocument::Save(const std::string& path)
{
    // The held contents are not in the document: saving it would lose them.
    if (!m_held.empty()) {
        m_errorNo = EINVAL;
        return false;
    }
    if (m_out) {
        // Written as it went: the rest, then the file goes in place.
        bool ok = path == m_outPath && !m_outFailed;
        while (ok && !m_opened.empty())
            ok = closeOpened_();
        while (ok && m_doc.first_child()) {
            ok = writeWhole_(m_doc.first_child(), 0);
            m_doc.remove_child(m_doc.first_child());
        }
        ok = ok && m_out->commit();
        m_errorNo = ok ? 0 : (m_out->error() ? m_out->error() : EINVAL);
        m_out.reset();
        m_opened.clear();
        m_outFailed = false;
        return ok;
    }
    errno = 0;
    KvSafeFileWriter file(path);
    bool ok = file.open();
    if (ok) {
        SafeWriter writer(file);
        m_doc.save(writer, m_indent.c_str(), pugi::format_indent,
                   static_cast<pugi::xml_encoding>(m_encodingCode));
        ok = file.commit();
    }
    m_errorNo = ok ? 0 : file.error();
    return ok;
}

KvXmlNodeHandle KvPugiXmlDocument::CreateRootNode(const std::string& name, const std::string& ns)
{
    pugi::xml_node root = m_doc.append_child(name.c_str());
    if (root && !ns.empty())
        root.append_attribute("xmlns").set_value(ns.c_str());
    return wrap(root);
}

KvXmlNodeHandle KvPugiXmlDocument::GetRootNode() { return wrap(m_doc.document_element()); }

std::string KvPugiXmlDocument::GetEncoding() { return m_encodingName; }

void KvPugiXmlDocument::SetEncoding(const std::string& name)
{
    m_encodingName = name;
    m_encodingCode = KvPugiXmlEncodingCode(name);
}

std::string KvPugiXmlDocument::GetStandalone() { return m_standalone; }
void KvPugiXmlDocument::SetStandalone(const std::string& text) { m_standalone = text; }
std::string KvPugiXmlDocument::GetIndent() { return m_indent; }
void KvPugiXmlDocument::SetIndent(const std::string& text) { m_indent = text; }

KvXmlNodeListHandle KvPugiXmlDocument::GetChildNodes()
{
    pugi::xml_node root = m_doc.document_element();
    if (!root)
        return {};
    return KvXmlNodeListHandle(new KvPugiXmlNodeList(root.parent()));
}

int KvPugiXmlDocument::GetErrorNo() { return m_errorNo; }
std::string KvPugiXmlDocument::GetErrorText() { return errorText(m_errorNo); }

KvXmlDocumentHandle KvNewPugiXmlDocument() { return KvXmlDocumentHandle(new KvPugiXmlDocument()); }
