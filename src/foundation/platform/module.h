#pragma once
// Facts about running processes: ids, and the executable's name and path by process id.

#include <cstddef>
#include <cstdint>
#include <string>

class KvModule {
public:
    static int GetPid();
    // The calling thread's system thread id; 0 if it cannot be had.
    static uint64_t GetTid();
    // The executable's file name without folders and without its last extension, in upper
    // case, cut to capacity - 1 characters (dst is zeroed first). Returns the count written.
    static size_t GetProcessName(int pid, wchar_t* dst, size_t capacity);
    static size_t GetProcessName(wchar_t* dst, size_t capacity);
    // The executable's full path in upper case, cut like the name.
    static size_t GetProcessPath(int pid, wchar_t* dst, size_t capacity);
    static void* GetProcessEntryPoint(int pid);
};

// UTF-8 to wide text holding one UTF-16 code unit per character. Throws std::range_error
// on text that is not well-formed UTF-8.
std::wstring StringToWString(const std::string& utf8);
