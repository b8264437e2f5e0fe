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
#include <cstring>
#include <string_view>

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
    }
};
inline constexpr Classes kClasses{};
} // namespace kvxmlraw

class KvXmlRawReader {
public:
    enum Token { Start, End, Text, Finished, Bad };

    // The byte at end must be readable and '<' (a held content is followed by its end tag):
    // every scan stops there without counting.
    KvXmlRawReader(const char* begin, const char* end) : m_at(begin), m_end(end) {}

    // The next start tag, end tag or text; Finished at the end of the run.
    Token next()
    {
        const char* text = m_at;
        while (is_(*m_at, kvxmlraw::kSpace))
            ++m_at;
        if (*m_at != '<')
            return text_(text);
        if (m_at == m_end)
            return Finished;
        if (m_at[1] == '/')
            return endTag_();
        return startTag_();
    }

    // Of the last start or end tag.
    std::string_view name() const { return m_name; }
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
        const std::string_view name = m_name;
        Token t = next();
        if (t == Text) {
            *text = m_text;
            t = next();
        }
        return t == End && m_name == name;
    }

    // Copies a short text with its terminating zero, for the number readers; false when it
    // does not fit.
    template <size_t N>
    static bool terminated(std::string_view text, char (&out)[N])
    {
        if (text.size() >= N)
            return false;
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = 0;
        return true;
    }

private:
    static bool is_(char c, unsigned char classes)
    {
        return (kvxmlraw::kClasses.of[static_cast<unsigned char>(c)] & classes) != 0;
    }
    template <size_t N>
    static bool same_(std::string_view a, const char (&b)[N])
    {
        return a.size() == N - 1 && std::memcmp(a.data(), b, N - 1) == 0;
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

    bool readName_()
    {
        const char* p = m_at;
        if (!is_(*p, kvxmlraw::kNameStart))
            return false;
        while (is_(*++p, kvxmlraw::kName)) {
        }
        m_name = std::string_view(m_at, size_t(p - m_at));
        m_at = p;
        return true;
    }

    Token endTag_()
    {
        m_at += 2;
        if (!readName_() || *m_at != '>')
            return Bad;
        ++m_at;
        return End;
    }

    Token startTag_()
    {
        ++m_at;
        if (!readName_())
            return Bad;
        m_attributeCount = 0;
        m_closed = false;
        for (;;) {
            const bool spaced = is_(*m_at, kvxmlraw::kSpace);
            while (is_(*m_at, kvxmlraw::kSpace))
                ++m_at;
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
            const std::string_view tag = m_name;
            if (!readName_() || *m_at != '=')
                return Bad;
            Attribute& a = m_attributes[m_attributeCount++];
            a.name = m_name;
            m_name = tag;
            const char quote = *++m_at;
            if (quote != '"' && quote != '\'')
                return Bad;
            const char* p = ++m_at;
            for (; *p != quote; ++p)
                if (is_(*p, kvxmlraw::kValueStop))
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

    const char* m_at;
    const char* m_end;
    std::string_view m_name;
    std::string_view m_text;
    Attribute m_attributes[kAttributes];
    int m_attributeCount = 0;
    bool m_closed = false;
};
