#include "model/project/uniquename.h"

#include "foundation/files/file.h"
#include "foundation/log/log.h"

#include <QString>

#include <algorithm>

namespace {
// Numbers that continue a name stop here, so that the walk below stays within an int.
constexpr int kLargestContinuedNumber = 999999998;
// Numbered candidates tried before giving up.
constexpr int kCandidateCount = 999999;

QString numberText(int n, qsizetype digits)
{
    return QString::number(n).rightJustified(digits, u'0');
}

// Shortens text to at most length UTF-16 units, never leaving half of a surrogate pair.
void cutTo(QString& text, qsizetype length)
{
    length = std::max<qsizetype>(length, 0);
    if (length >= text.size())
        return;
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    text.truncate(length);
}
} // namespace

std::string KvGetUniqueName_(const std::function<bool(const std::string&)>& taken,
                             const std::string& baseName, bool alwaysNumber, int maxLength,
                             bool continueNumber)
{
    const QString name = QString::fromStdString(baseName);
    QString stem = name;
    int n = 1;
    qsizetype digits = 0;

    if (continueNumber) {
        const qsizetype underscore = name.lastIndexOf(u'_');
        if (underscore >= 0 && underscore + 1 < name.size() &&
            name.at(underscore + 1).unicode() >= '0' && name.at(underscore + 1).unicode() <= '9') {
            const QString after = name.mid(underscore + 1);
            bool ok = false;
            const int v = after.toInt(&ok, 10);
            if (ok && v >= 0) {
                digits = after.size();
                n = std::min(v, kLargestContinuedNumber) + 1;
                stem.truncate(underscore);
            }
        }
    }
    const int limit = n + kCandidateCount;

    // A free name is kept, and so is one whose own number goes on even when a number is asked.
    if (!taken(baseName) && (!alwaysNumber || n > 1))
        return baseName;

    for (;;) {
        const QString suffix = u'_' + numberText(n, digits);
        if (stem.size() + suffix.size() > maxLength)
            cutTo(stem, maxLength - suffix.size());
        const std::string candidate = (stem + suffix).toStdString();
        if (n == limit)
            return "!ERROR!";
        ++n;
        if (!taken(candidate))
            return candidate;
    }
}

namespace {
struct PathPieces {
    std::string folder; // with its trailing slash, empty for a bare name
    std::string name;   // file name without its last extension
    std::string ext;    // with its dot, empty when the name has none
};

// Split by the text alone: a folder at the path is still a name to number beside it.
PathPieces split(const std::string& path)
{
    PathPieces p;
    const size_t slash = path.rfind('/');
    p.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    p.name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = p.name.rfind('.');
    if (dot != std::string::npos) {
        p.ext = p.name.substr(dot);
        p.name.resize(dot);
    }
    return p;
}
} // namespace

std::string KvGetUniqueFileName(const std::string& path, bool continueNumber, int maxNumber)
{
    if (!KvFile::exists(path))
        return path;

    int start = 1;
    size_t digits = 0;
    std::string base = path;
    PathPieces pieces = split(path);
    bool numbered = false;

    if (continueNumber) {
        const size_t underscore = pieces.name.rfind('_');
        if (underscore != std::string::npos) {
            const std::string after = pieces.name.substr(underscore + 1);
            const int v = ToIntDef(after, -1);
            if (v >= 0) {
                digits = after.size();
                start = v + 1;
                if (v >= maxNumber)
                    return path;
                pieces.name.resize(underscore);
                base = pieces.folder + pieces.name + pieces.ext;
                // A number 0 is no number: the plain name comes first.
                numbered = v >= 1;
            }
        }
    }

    if (!numbered && !KvFile::exists(base))
        return base;

    std::string candidate = base;
    for (int n = start; n <= maxNumber; ++n) {
        candidate = pieces.folder + pieces.name + "_" +
                    numberText(n, static_cast<qsizetype>(digits)).toStdString() + pieces.ext;
        if (!KvFile::exists(candidate))
            return candidate;
        if (n == maxNumber) // n + 1 could overflow
            break;
    }
    KvLog(WRN, "No creatable filepath with digits found for %s. maxNumber:%d.", base.c_str(),
          maxNumber);
    return candidate;
}

int ToIntDef(const std::string& text, int defaultValue)
{
    bool ok = false;
    const int value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                          .toInt(&ok, 10);
    return ok ? value : defaultValue;
}
