#pragma once
// Conversions between Qt strings and the model's UTF-8 byte strings, and the form of file
// names handed to the system.

#include <QString>

#include <string>

QString QStringFromKvString(const std::string& text);
std::string KvStringFromQString(const QString& text);
// The system's Unicode string form, UTF-8 here.
std::string QStringToOSUCString(const QString& text);
std::string StdStringToOSUCString(const std::string& text);

// File names as the file system stores them. Linux keeps the bytes it was given, so names
// are not decomposed: a decomposed copy would name another file.
QString KvNormalizeUnicode(const QString& text);
