/*
 * Splits a command line into switches and values, looks switches up by name, and edits the feed
 * addresses with what the JSON argument says. The arguments are joined into one text,
 * parseCommandLine cuts that text into two lists, and hasSwitch and getSwitchValue search the
 * switch list without changing it. The address helpers stand apart from the class: replacements
 * must run before DnRemovePlaceholders, which deletes the braces still left.
 */
#include "commandline.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>

namespace {
// Upper bound in bytes for a quoted token and for a plain value; switches that start outside
// quotes have no bound.
constexpr size_t kMaxToken = 1024;

// The cast matters: std::isspace is undefined for negative values, which UTF-8 bytes can be where
// char is signed.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Changes ASCII letters only, so the result does not depend on the locale and multi-byte UTF-8
// characters stay intact.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}
} // namespace

// Scans once from left to right, and each branch leaves i at the start of the next token or at the
// end. For example, -silentcheck "a b" x gives the switch silentcheck and the values "a b" and
// "x". A null pointer keeps the lists of the previous call.
void CommandLine::parseCommandLine(const char* text)
{
    if (!text)
        return;
    text_ = text;
    switches_.clear();
    values_.clear();
    const std::string& s = text_;
    size_t i = 0;
    const size_t n = s.size();
    auto skipSpace = [&] {
        while (i < n && isSpace(s[i]))
            ++i;
    };
    skipSpace();
    while (i < n) {
        const char c = s[i];
        if (c == '"') {
            ++i;
            const size_t start = i;
            // Stops at the closing quote, at the end of the text or after kMaxToken bytes. There
            // is no escape for a quote inside the token.
            while (i < n && s[i] != '"' && i - start < kMaxToken)
                ++i;
            const std::string token = s.substr(start, i - start);
            if (i < n && s[i] == '"')
                ++i;
            skipSpace();
            // Quotes let a switch contain spaces. The prefix needs at least one character after
            // it, so a quoted "-" is a value, while a bare - becomes an empty switch.
            if (token.size() >= 2 && (token[0] == '-' || token[0] == '/'))
                switches_.push_back(token.substr(1));
            else
                values_.push_back(token);
        } else if (c == '-' || c == '/') {
            const size_t start = ++i;
            while (i < n && !isSpace(s[i]))
                ++i;
            switches_.push_back(s.substr(start, i - start));
            skipSpace();
        } else {
            // The whole remaining text, trailing spaces included, is tried as a file name first,
            // so an existing path with spaces stays one value and ends the scan.
            const std::string rest = s.substr(i);
            if (QFileInfo(QString::fromStdString(rest)).isFile()) {
                values_.push_back(rest);
                break;
            }
            const size_t start = i;
            while (i < n && !isSpace(s[i]) && i - start < kMaxToken)
                ++i;
            values_.push_back(s.substr(start, i - start));
            skipSpace();
        }
    }
}

bool CommandLine::hasSwitch(const std::string& name, bool caseSensitive) const
{
    const std::string key = caseSensitive ? name : upper(name);
    for (const std::string& sw : switches_)
        if ((caseSensitive ? sw : upper(sw)) == key)
            return true;
    return false;
}

// The colon is part of the key, so a search for json skips a plain "json" switch. With "JSON:{}"
// and caseSensitive false, both sides compare as "JSON:" and value becomes "{}". When nothing
// matches, value is left as it was.
bool CommandLine::getSwitchValue(const std::string& name, std::string& value, bool caseSensitive) const
{
    const std::string key = caseSensitive ? name + ":" : upper(name + ":");
    for (const std::string& sw : switches_) {
        const std::string head = sw.substr(0, key.size());
        if ((caseSensitive ? head : upper(head)) == key) {
            value = sw.substr(key.size());
            return true;
        }
    }
    return false;
}

std::string DnJoinArguments(const QStringList& arguments)
{
    QString joined;
    // Starts at 1 because the first argument is the program path. No quotes are added, so an
    // argument with a space is cut again by the parser.
    for (qsizetype i = 1; i < arguments.size(); ++i)
        joined += arguments[i] + QLatin1Char(' ');
    return joined.toStdString();
}

bool DnApplyJsonArgument(const std::string& json, QString& versionInfoURL, QString& rssURL,
                         QStringList& filters)
{
    // Checked whole before anything changes: a malformed argument is ignored as a whole.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QJsonValue query = o.value(QLatin1String("query"));
    const QJsonValue replacements = o.value(QLatin1String("ReplaceVersionInfoURL"));
    const QJsonValue filterWords = o.value(QLatin1String("filters"));
    if (!query.isString() || !replacements.isArray() || !filterWords.isArray())
        return false;
    for (const QJsonValue& r : replacements.toArray())
        if (!r.isObject() || !r.toObject().value(QLatin1String("src")).isString() ||
            !r.toObject().value(QLatin1String("dst")).isString())
            return false;
    for (const QJsonValue& f : filterWords.toArray())
        if (!f.isString())
            return false;

    // Replacements run in array order, so a later one also sees the text an earlier one put in.
    for (const QJsonValue& r : replacements.toArray()) {
        const QString src = r.toObject().value(QLatin1String("src")).toString();
        // QString::replace finds an empty search text at every position, so an empty src is
        // skipped.
        if (!src.isEmpty())
            versionInfoURL.replace(src, r.toObject().value(QLatin1String("dst")).toString(), Qt::CaseSensitive);
    }
    for (const QJsonValue& f : filterWords.toArray())
        filters.append(f.toString());
    // The query is appended after the replacements and is therefore not touched by them.
    versionInfoURL += query.toString();
    rssURL += query.toString();
    return true;
}

// Each pass cuts out one braced piece and all its repeats: "a{x}b{y}" becomes "ab{y}" and then
// "ab". The count of opening braces taken at the start bounds the loop. A closing brace before the
// first opening one stops the removal, and an opening brace that is never closed takes the rest of
// the text with it.
QString DnRemovePlaceholders(QString url)
{
    const qsizetype passes = url.count(QLatin1Char('{'));
    for (qsizetype pass = 0; pass < passes; ++pass) {
        QString collected;
        bool inside = false;
        for (const QChar c : url) {
            if (!inside) {
                if (c == QLatin1Char('}'))
                    break;
                if (c == QLatin1Char('{')) {
                    inside = true;
                    collected += c;
                }
                continue;
            }
            collected += c;
            if (c == QLatin1Char('}'))
                break;
        }
        if (!collected.isEmpty())
            url.remove(collected);
    }
    return url;
}
