#pragma once
// Static operations on UTF-8 paths. The separator is the slash; where an operation cuts the
// text itself it says whether a backslash counts too (older files may hold backslashes).

#include "foundation/text/strings.h"

#include <string>

class QString;

class KvPath {
public:
    // Joining and normalising
    static QString pathAppend(const QString& dir, const QString& relative);
    static std::string combine(const std::string& dir, const std::string& relative);
    static std::string makeAbsolute(const std::string& base, const std::string& relative);
    static std::string makeRelative(const std::string& base, const std::string& path);
    static std::string getFullPath(const std::string& path);
    static std::string getAbsruteFullPath(const std::string& path);
    static bool isAbsolute(const std::string& path);
    static std::string yenToSlash(const std::string& path);
    static std::string slashToYen(const std::string& path);
    static std::string convertSeparatorToNative(const std::string& path);
    static std::string excludeTrailingPathDelimiter(const std::string& path);
    static std::string addSeparator(const std::string& path);
    static std::string trim(const std::string& path);
    static std::string ltrim(const std::string& text);
    static std::string rtrim(const std::string& text);
    static std::string trimDotSlash(const std::string& path);

    // Parts of a path
    static std::string getDirectory(const std::string& path);
    static std::string getFilename(const std::string& path);
    static std::string getFilenameOnly(const std::string& path);
    static std::string getExtension(const std::string& path, bool withDot = false);
    static bool hasExtension(const std::string& path);
    static std::string changeExtension(const std::string& path, const std::string& extension);
    static std::string removeExtension(const std::string& path);
    static std::string changeFilenameOnly(const std::string& path, const std::string& name);
    static bool isPathDirectory(const std::string& path);
    static bool isOutside(const std::string& base, const std::string& path);
    static bool hasDrive(const std::string& path);
    static bool equalsDrive(const std::string& a, const std::string& b);

    // Folders and files
    static bool exists(const std::string& path, bool unused = false);
    static bool createDirectory(const std::string& path);
    static bool createDirectoryForFile(const std::string& path);
    static bool removeDirectory(const std::string& path);
    static bool copyDirectory(const std::string& source, const std::string& destination,
                              bool recursive);
    static DnStringArray getFiles(const std::string& dir, const std::string& pattern,
                                  bool relative, bool recursive);
    static bool isWritable(const std::string& path);
    static bool isReadable(const std::string& path);
    static std::string currentDirectory();
    static bool setCurrentDirectory(const std::string& path);
    static std::string homeDirectory();
    static std::string documentsDirectory(bool first = false);
    static std::string getTempPath();
    // A new unique file name inside a private (0700) folder of the temporary folder.
    // The file itself is not created.
    static std::string getTempFileName();
    static std::string sharedDirectory();

    // Letters
    static std::string unusableFilenameLetters();
    static std::string unusablePathLetters();
    static bool isUnusableLettersUsedInFilename(const std::string& name);
    static std::string replaceUnusableLettersForFilename(const std::string& name,
                                                         const char* replacement = nullptr,
                                                         const char* letters = nullptr);
    static bool isUnusableLettersUsedInPath(const std::string& path);
};
