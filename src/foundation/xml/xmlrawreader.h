#pragma once
// A reader of a run of XML text held aside from the parsed document (see
// KvXmlIArchive::heldContent). It takes only the plainest XML: elements, attributes in quotes
// and text, with names of ASCII letters, digits and "_:.-". Anything else (a comment, CDATA,
// a processing instruction, a reference, a carriage return, a tab or line break inside an
// attribute, a zero byte, a tag it cannot close) stops it with Bad. Where it reads, it reads
// what the library's parse of the same text would hold: the caller then has the library
// parse any run it did not take.
//
//   KvXmlRawReader r(begin, end);
//   while (r.next() == KvXmlRawReader::Start) { ... r.name() ... r.attribute("tag") ... }

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvxmlraw {
// Character classes.
enum : unsigned char {
    kSpace = 1,
    kNameStart = 2,
    kName = 4,
    // What ends text, or makes it other text in the library's parse.
    kTextStop = 8,
    // The same in a quoted value, where the library also turns white space into blanks.
    kValueStop = 16,
    kDoubleQuote = 32,
    kSingleQuote = 64,
};
struct Classes {
    unsigned char of[256] = {};
    constexpr Classes()
    {
        for (const unsigned char c : {' ', '\n', '\t', '\r'})
            of[c] |= kSpace;
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] |= kNameStart | kName;
        for (int c = 'A'; c <= 'Z'; ++c)
            of[c] |= kNameStart | kName;
        for (const unsigned char c : {'_', ':'})
            of[c] |= kNameStart | kName;
        for (int c = '0'; c <= '9'; ++c)
            of[c] |= kName;
        for (const unsigned char c : {'-', '.'})
            of[c] |= kName;
        for (const unsigned char c : {'<', '&', '\r', '\0'})
            of[c] |= kTextStop | kValueStop;
        for (const unsigned char c : {'\n', '\t'})
            of[c] |= kValueStop;
        of[static_cast<unsigned char>('"')] |= kDoubleQuote;
        of[static_cast<unsigned char>('\'')] |= kSingleQuote;
    }
};
inline constexpr Classes kClasses{};
} // namespace kvxmlraw

class KvXmlRawReader {
public:
    enum Token { Start, End, Text, Finished, Bad };

    // The byte at end must be readable and '<' (a held content is followed by its end tag):
    // every scan stops there without counting.
    KvXmlRawReader(const char* begin, const char* end) : m_begin(begin), m_at(begin), m_end(end) {}

    // The next start tag, end tag or text; Finished at the end of the run.
    Token next()
    {
        const char* text = m_at;
        m_at = skipSpace_(m_at);
        if (*m_at != '<')
            return text_(text);
        if (m_at == m_end)
            return Finished;
        if (m_at[1] == '/')
            return endTag_();
        return startTag_();
    }

    // Reads the rest of the run: true when all of it is plain and every element in it
    // closes (a run the library would parse as it is read here).
    bool readsToTheEnd()
    {
        constexpr int kDepth = 256;
        std::string_view open[kDepth];
        int depth = 0;
        for (;;) {
            switch (next()) {
            case Start:
                if (m_closed)
                    break;
                if (depth == kDepth)
                    return false;
                open[depth++] = m_name;
                break;
            case End:
                if (depth == 0 || !closes(open[--depth]))
                    return false;
                break;
            case Text: break;
            case Finished: return depth == 0;
            case Bad: return false;
            }
        }
    }

    // Of the last start or end tag.
    std::string_view name() const { return m_name; }
    // Where the reading stands in the run: what comes next starts there.
    const char* at() const { return m_at; }
    // Whether the last start or end tag has that name.
    template <size_t N>
    bool named(const char (&name)[N]) const
    {
        return same_(m_name, name);
    }
    // Whether the last start tag closed itself (<name/>): no end tag follows.
    bool closed() const { return m_closed; }
    // The value of the last start tag's first attribute of that name; absent: data null.
    template <size_t N>
    std::string_view attribute(const char (&name)[N]) const
    {
        for (int i = 0; i < m_attributeCount; ++i)
            if (same_(m_attributes[i].name, name))
                return m_attributes[i].value;
        return {};
    }
    // The last text, as the library holds it (leading white space included).
    std::string_view text() const { return m_text; }

    // Reads on to the end tag of an element whose start tag was just read, keeping its first
    // text; false (Bad) for any child element or anything else.
    bool textElement(std::string_view* text)
    {
        *text = std::string_view("", 0);
        if (m_closed)
            return true;
        const char* p = m_at;
        const char* q = skipSpace_(p);
        if (*q != '<') {
            // Leading white space stays in the text, where the library would turn a
            // carriage return into other text.
            if (q != p && std::memchr(p, '\r', size_t(q - p)))
                return false;
            while (!is_(*q, kvxmlraw::kTextStop))
                ++q;
            if (*q != '<' || q == m_end)
                return false;
            *text = std::string_view(p, size_t(q - p));
        }
        // Its end tag, which can only be the element's own.
        if (!endTagAt_(q, m_name))
            return false;
        m_at = q + m_name.size() + 3;
        return true;
    }

    // Reads the end tag of the element whose start tag had that name when it comes next
    // (after white space); otherwise reads nothing and answers false.
    bool endsHere(std::string_view start)
    {
        const char* p = skipSpace_(m_at);
        if (!endTagAt_(p, start))
            return false;
        m_name = std::string_view(p + 2, start.size());
        m_at = p + start.size() + 3;
        return true;
    }

    // Whether two short texts are equal.
    static bool same(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && sameBytes_(a.data(), b.data(), a.size());
    }

    // Whether the last end tag closes the element whose start tag had that name.
    bool closes(std::string_view start) const { return same(m_name, start); }

    // Copies a short text with its terminating zero, for the number readers; false when it
    // does not fit.
    template <size_t N>
    bool terminated(std::string_view text, char (&out)[N]) const
    {
        if (text.size() >= N)
            return false;
        // A copy of the whole size where the run holds it is a few moves, not a call.
        const auto at = reinterpret_cast<uintptr_t>(text.data());
        if (at >= reinterpret_cast<uintptr_t>(m_begin) &&
            reinterpret_cast<uintptr_t>(m_end) - at >= N)
            std::memcpy(out, text.data(), N);
        else
            std::memcpy(out, text.data(), text.size());
        out[text.size()] = 0;
        return true;
    }

private:
    static bool is_(char c, unsigned char classes)
    {
        return (kvxmlraw::kClasses.of[static_cast<unsigned char>(c)] & classes) != 0;
    }
    // Names are short: compared as two words that may overlap, each one load, instead of
    // through a call.
    template <class Word>
    static Word word_(const char* p)
    {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    template <size_t N>
    static bool same_(std::string_view a, const char (&b)[N])
    {
        constexpr size_t n = N - 1;
        if (a.size() != n)
            return false;
        const char* p = a.data();
        if constexpr (n == 0) {
            return true;
        } else if constexpr (n < 4) {
            for (size_t i = 0; i < n; ++i)
                if (p[i] != b[i])
                    return false;
            return true;
        } else if constexpr (n <= 8) {
            return word_<uint32_t>(p) == word_<uint32_t>(b) &&
                   word_<uint32_t>(p + n - 4) == word_<uint32_t>(b + n - 4);
        } else if constexpr (n <= 16) {
            return word_<uint64_t>(p) == word_<uint64_t>(b) &&
                   word_<uint64_t>(p + n - 8) == word_<uint64_t>(b + n - 8);
        } else {
            return std::memcmp(p, b, n) == 0;
        }
    }

    // Whether "</name>" stands at p (the end tag after the run is not the run's).
    bool endTagAt_(const char* p, std::string_view name) const
    {
        const size_t n = name.size();
        return *p == '<' && p != m_end && p[1] == '/' && size_t(m_end - p) >= n + 3 &&
               sameBytes_(p + 2, name.data(), n) && p[n + 2] == '>';
    }

    static bool sameBytes_(const char* a, const char* b, size_t n)
    {
        if (n >= 8 && n <= 16)
            return word_<uint64_t>(a) == word_<uint64_t>(b) &&
                   word_<uint64_t>(a + n - 8) == word_<uint64_t>(b + n - 8);
        if (n >= 4 && n < 8)
            return word_<uint32_t>(a) == word_<uint32_t>(b) &&
                   word_<uint32_t>(a + n - 4) == word_<uint32_t>(b + n - 4);
        if (n > 16)
            return std::memcmp(a, b, n) == 0;
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    // White space runs are the indentation of each line: sixteen bytes are looked at at once
    // where that many lie before the end.
    const char* skipSpace_(const char* p) const
    {
        // Between attributes there is one blank: no need to look further.
        if (!is_(*p, kvxmlraw::kSpace))
            return p;
        if (!is_(p[1], kvxmlraw::kSpace))
            return p + 1;
#if defined(__SSE2__)
        while (m_end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i space =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                             _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
            const unsigned other = ~unsigned(_mm_movemask_epi8(space)) & 0xFFFFu;
            if (other)
                return p + __builtin_ctz(other);
            p += 16;
        }
#endif
        while (is_(*p, kvxmlraw::kSpace))
            ++p;
        return p;
    }

    // The library drops white space alone; other text keeps its leading white space.
    Token text_(const char* from)
    {
        const char* p = from;
        while (!is_(*p, kvxmlraw::kTextStop))
            ++p;
        if (*p != '<' || p == m_end)
            return Bad;
        m_text = std::string_view(from, size_t(p - from));
        m_at = p;
        return Text;
    }

    // The name at m_at, which it passes; empty (data null) when none starts there.
    std::string_view readName_()
    {
        const char* p = m_at;
        if (!is_(*p, kvxmlraw::kNameStart))
            return {};
        while (is_(*++p, kvxmlraw::kName)) {
        }
        const std::string_view name(m_at, size_t(p - m_at));
        m_at = p;
        return name;
    }

    Token endTag_()
    {
        m_at += 2;
        const std::string_view name = readName_();
        if (!name.data() || *m_at != '>')
            return Bad;
        m_name = name;
        ++m_at;
        return End;
    }

    Token startTag_()
    {
        ++m_at;
        const std::string_view tag = readName_();
        if (!tag.data())
            return Bad;
        m_name = tag;
        m_attributeCount = 0;
        m_closed = false;
        for (;;) {
            const bool spaced = is_(*m_at, kvxmlraw::kSpace);
            if (spaced)
                m_at = skipSpace_(m_at + 1);
            if (*m_at == '>') {
                ++m_at;
                return Start;
            }
            if (*m_at == '/') {
                if (m_at[1] != '>')
                    return Bad;
                m_at += 2;
                m_closed = true;
                return Start;
            }
            // Attributes are parted by white space; the end's '<' is no name.
            if (!spaced || m_attributeCount == kAttributes)
                return Bad;
            const std::string_view name = readName_();
            if (!name.data() || *m_at != '=')
                return Bad;
            Attribute& a = m_attributes[m_attributeCount++];
            a.name = name;
            const char quote = *++m_at;
            if (quote != '"' && quote != '\'')
                return Bad;
            const char* p = ++m_at;
            const unsigned char stop =
                kvxmlraw::kValueStop | (quote == '"' ? kvxmlraw::kDoubleQuote : kvxmlraw::kSingleQuote);
            while (!is_(*p, stop))
                ++p;
            if (*p != quote)
                return Bad;
            a.value = std::string_view(m_at, size_t(p - m_at));
            m_at = p + 1;
        }
    }

    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    static constexpr int kAttributes = 8;

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    std::string_view m_name;
    std::string_view m_text;
    Attribute m_attributes[kAttributes];
    int m_attributeCount = 0;
    bool m_closed = false;
};
