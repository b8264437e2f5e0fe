#pragma once
// File, folder and path helpers of the image library on POSIX paths ("/" separators,
// NUL-terminated). Buffers that receive a path are the caller's and hold DNI_MAX_PATH
// bytes. A null or empty path makes every query false and every action do nothing.
// Each C function has a twin in dnimg that behaves identically.

#include <cstdint>
#include <cstdio>

constexpr int DNI_MAX_PATH = 256;

bool dniFileExists(const char* path);
void dniDeleteFile(const char* path);
bool dniDirectoryExists(const char* path);
void dniCreateDirectory(const char* path);
void dniRemoveDirectory(const char* path);
bool dniGetFileSize(const char* path, uint64_t* size);
// 22 when either path is null, else the result of rename(2) (0 or -1 with errno).
int32_t dniRenameFile(const char* oldPath, const char* newPath);

// The library's temporary folder: a folder of this user only (mode 0700) inside the
// system's temporary directory. False, with an empty buffer, when it cannot be had.
bool dniCreateTempDirectory(char* buffer);
// Creates a new empty file (mode 0600) in the temporary folder and leaves its path in the
// buffer ("/tmpXXXXXX.tmp" after the folder). The caller deletes it when done.
bool dniGetTempFileName(char* buffer);
// As dniGetTempFileName, but hands back the new file open for reading and writing on the
// descriptor that created it; null on failure. Writers should prefer it.
FILE* dniOpenTempFile(char* buffer);

void dniPathAddSeparator(char* path);
void dniPathRemoveSeparator(char* path);
void dniPathRemoveExtension(char* path);

FILE* dnifopen(const char* path, const char* mode);
size_t dnifread(void* buffer, size_t size, size_t count, FILE* file);
size_t dnifwrite(const void* buffer, size_t size, size_t count, FILE* file);
int dnifflush(FILE* file);
int dnisetvbuf(FILE* file, char* buffer, int mode, size_t size);
// -1 for a null file; otherwise flushes, closes and returns the close result.
int dnifclose(FILE* file);

namespace dnimg {
bool is_file_exist(const char* path);
void delete_file(const char* path);
bool is_dir_exist(const char* path);
void make_directory(const char* path);
void remove_directory(const char* path);
bool get_filesize(const char* path, uint64_t* size);
int32_t rename_file(const char* oldPath, const char* newPath);
// Byte copy of a file; with failIfExists a readable destination makes it false.
bool copy_file(const char* source, const char* destination, bool failIfExists);
bool make_temp_dir(char* buffer);
bool make_temp_fname(char* buffer);
FILE* open_temp_file(char* buffer);
void path_add_separator(char* path);
void path_remove_separator(char* path);
void path_remove_extension(char* path);
// Cuts the text at its last "/" (the separator goes too).
void path_remove_filespec(char* path);
} // namespace dnimg
