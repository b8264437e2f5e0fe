#pragma once
// A table of "key: value" lines, as shader information files declare their settings.
// Keys are case-sensitive; a line needs exactly one colon and a non-empty key and value
// (both trimmed); a later line with the same key wins. There is no quoting or comment
// syntax: other lines are skipped.

#include <QString>

#include <cstddef>
#include <map>

class KvParamParser {
public:
    KvParamParser() = default;
    ~KvParamParser() = default;

    void add(const QString& text);
    // length bytes of UTF-8.
    void add(const char* text, size_t length);
    // Empty when the key was never given.
    QString get(const QString& key) const;

private:
    std::map<QString, QString> values_;
};
