#pragma once
// Names that no sibling uses and paths where no file exists yet. Both keep the given text
// when it is free and otherwise append "_" and a number, continuing a number the text
// already ends with ("cell_007" goes on with "cell_008").

#include <functional>
#include <map>
#include <string>

// The numbering walk behind KvGetUniqueName; taken tells whether a candidate is in use.
std::string KvGetUniqueName_(const std::function<bool(const std::string&)>& taken,
                             const std::string& baseName, bool alwaysNumber, int maxLength,
                             bool continueNumber);

// A name that is no key of names, or "!ERROR!" once 999,999 numbered candidates are all
// taken. Lengths count UTF-16 code units; the given name itself is never shortened.
template <class T>
std::string KvGetUniqueName(std::map<std::string, T> names, const std::string& baseName,
                            bool alwaysNumber, int maxLength, bool continueNumber)
{
    return KvGetUniqueName_(
        [&names](const std::string& name) { return names.find(name) != names.end(); },
        baseName, alwaysNumber, maxLength, continueNumber);
}

// A path at which no file or folder exists; when none up to maxNumber is free, the last
// one tried (after a warning). A trailing number at or above maxNumber returns path.
std::string KvGetUniqueFileName(const std::string& path, bool continueNumber, int maxNumber);

// The base-10 integer written in text (as QString::toInt reads it), or defaultValue.
int ToIntDef(const std::string& text, int defaultValue);
