#pragma once
// Splits the program's arguments into groups: each declared flag opens the group of its
// key, every other argument is a value of the group opened last, and values before the
// first flag form the group with the empty key.

#include <map>
#include <string>
#include <vector>

class KvCommandLineParser {
public:
    struct Entry {
        std::string name;
        std::vector<std::string> values;
    };

    // Declaring a flag again replaces its key; several flags may name one key.
    void addOption(std::string flag, std::string key);
    // Reads argv[start] up to argv[argc - 1]; returns the number of flags recognised.
    int parse(int argc, char** argv, int start);
    bool exists(std::string key) const;
    // The group of that key, or null; valid until the next parse.
    const Entry* get(std::string key) const;

private:
    std::map<std::string, std::string> m_declared;
    std::map<std::string, Entry> m_parsed;
};
