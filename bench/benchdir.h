#pragma once
// The folder a benchmark writes into: KV_BENCH_DIR (default /tmp/kv-bench), then the
// benchmark's own name, made on first use. Benchmarks write nowhere else, so two of them
// never share a file.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kvbench {
inline std::string ownFolder(const std::string& name)
{
    const char* base = std::getenv("KV_BENCH_DIR");
    const std::string dir = std::string(base && *base ? base : "/tmp/kv-bench") + "/" + name;
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace kvbench
