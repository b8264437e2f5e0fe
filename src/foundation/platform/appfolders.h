#pragma once
// Where the editor lives and what it is: the user base folder, the installed program's
// folder, the version text and readable type names.

#include <QString>

#include <string>

// The running executable's full path, set once by the start-up code.
extern QString ApplicationPath;

// "Kelvora7": the product folder name with its major version.
std::string KvGetKvDirectoryName();
// Documents (writable location for false, first standard location for true) joined with the
// product folder name. Each variant is computed once and then kept.
std::string KvGetUserBaseDirectory(bool variant = false);
bool KvCreateUserBaseDirectory(bool variant = false);

void KvSetInstalledFilePath(const QString& path);
// The folder holding ApplicationPath, joined with relative when that is not empty.
std::string KvGetInstalledFilePath(const std::string& relative = std::string());

// The first three dot-separated parts of a version record, "0" for each missing one.
std::string KvVersionTextFromBundle(const std::string& bundleVersion);
// The program's version text, for example 7.2.3.
std::string myGetFileVersionString();
// The version text, with "." and the build number when withBuild is true.
std::string KvGetFileVersionString(bool withBuild);

// The readable form of a compiler type name; the name itself when it does not demangle.
std::string KvDemangleTypeName(const char* name);
