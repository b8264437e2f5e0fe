#pragma once
// A task list: the tasks the editor runs once at start, given inline on the command line or
// in a JSON file. Each task is a command name and its arguments by key.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

// One argument: a 32-bit scalar (integer, float or 0/1 by the JSON type it came from, 0 for
// a text) and the text of a JSON string. Each task reads a key the way it expects it.
struct KvTaskArg {
    union Scalar {
        int32_t i;
        float f;
        uint32_t bits;
    };
    Scalar scalar{0};
    std::string text;

    // A flag is set when the scalar is not zero.
    bool flag() const { return scalar.bits != 0; }
    // The flags some tasks keep as one byte.
    bool byteFlag() const { return (scalar.bits & 0xffu) != 0; }
};

struct KvTask {
    std::string command;
    std::map<std::string, KvTaskArg> args;

    const KvTaskArg* arg(const std::string& key) const;
    // Empty when the key is absent.
    std::string text(const std::string& key, const std::string& fallback = std::string()) const;
    bool flag(const std::string& key, bool fallback = false) const;
};

class KvTaskFileParser {
public:
    // The highest list version this editor knows.
    static constexpr int builtVersion = 1;

    KvTaskFileParser() = default;
    explicit KvTaskFileParser(std::string path);

    // Each appends the tasks read; a failure logs the reason and keeps the tasks read
    // before the failing one.
    bool createFromFile(std::string path);
    bool createFromString(std::string text);
    bool createFromStream(std::istream& stream);

    int version = 0;
    std::vector<KvTask> tasks;
};
