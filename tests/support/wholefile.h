#pragma once
// Whole files as strings, byte for byte, for tests that compare or prepare files.

#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {
// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file with text (the folder must exist).
inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace kvtest
