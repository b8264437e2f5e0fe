#pragma once
// A version number of three or four 8-bit parts, with its packed number and text forms.

#include <cstdint>
#include <string>

class KvVersionValue {
public:
    // threeParts: "%d.%02d.%02d" and first << 16 | second << 8 | last.
    // fourParts:  "%d.%02d.%02d.%02d" and first << 24 | second << 16 | third << 8 | last.
    enum Type : int { threeParts = 0, fourParts = 1 };

    KvVersionValue() = default;
    virtual ~KvVersionValue() = default;

    void setValue(unsigned number, Type type);
    // Dot-separated decimal parts; a piece that is no number counts as 0, each part keeps
    // the low 8 bits of its number.
    void setValue(const std::string& text, Type type);
    unsigned integer(Type type) const;
    // Set by the default constructor and cleared by setValue: an empty value names no
    // version at all, where 0.00.00 is a real one.
    bool isEmpty() const { return m_empty; }
    std::string string(Type type) const;

    // The application's version text, with "." and the build number when asked.
    static std::string getApplicationVersionString(bool withBuild);

    bool operator==(const KvVersionValue& o) const
    {
        return first == o.first && second == o.second && third == o.third && last == o.last;
    }

    uint8_t first = 0;
    uint8_t second = 0;
    // 0 in a three-part value.
    uint8_t third = 0;
    // The third part of a three-part value, the fourth of a four-part value.
    uint8_t last = 0;

private:
    bool m_empty = true;
};
