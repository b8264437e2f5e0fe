#pragma once
// The resource paths a source tree writes: every C++ string literal that starts with ":" and
// a letter or "/" (":/FCI/TreeBtn1", ":xml/gui_common"), and every "url(...)" of a style sheet
// (a .qss file, or a style sheet inside a literal) that names a resource. Comments are skipped.
// Header only, on Qt Core: the editor's and the updater's tests both use it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <string>

namespace kvtest {

struct ResourcePathUse {
    std::set<std::string> files; // relative to the scanned root
};

// Path -> the files that write it.
using ResourcePathUses = std::map<QString, ResourcePathUse>;

inline bool looksLikeResourcePath(const QString& s)
{
    if (s.size() < 2 || s[0] != QLatin1Char(':'))
        return false;
    return s[1] == QLatin1Char('/') || s[1].isLetter();
}

inline QString stripQrc(QString s)
{
    if (s.startsWith(QLatin1String("qrc:")))
        s = s.mid(4);
    while (s.startsWith(QLatin1String(":///")))
        s = QLatin1Char(':') + s.mid(3);
    return s;
}

// The "url(...)" values in a style sheet that name resources.
inline void addStyleUrls(const QString& text, const std::string& file, ResourcePathUses& out)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*['"]?([^'")\s]+)['"]?\s*\))"));
    for (auto it = url.globalMatch(text); it.hasNext();) {
        const QString value = stripQrc(it.next().captured(1));
        if (looksLikeResourcePath(value))
            out[value].files.insert(file);
    }
}

// The literals of one C++ file, escapes undone (only the simple ones a path or style uses).
inline QStringList cppStringLiterals(const QString& text)
{
    QStringList out;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('/')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const int end = static_cast<int>(text.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && i + 1 < n && text[i + 1] == QLatin1Char('"') &&
                   (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_')))) {
            // A raw literal: R"delim( ... )delim".
            const int open = static_cast<int>(text.indexOf(QLatin1Char('('), i + 2));
            if (open < 0)
                break;
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int end = static_cast<int>(text.indexOf(close, open + 1));
            out << text.mid(open + 1, (end < 0 ? n : end) - open - 1);
            i = end < 0 ? n : end + static_cast<int>(close.size());
        } else if (c == QLatin1Char('\'') && i > 0 && i + 1 < n && text[i - 1].isDigit() &&
                   text[i + 1].isLetterOrNumber()) {
            ++i; // a digit separator
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n && text[i] != QLatin1Char('\'')) {
                if (text[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('"')) {
            QString lit;
            ++i;
            while (i < n && text[i] != QLatin1Char('"')) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n) {
                    const QChar e = text[i + 1];
                    lit += e == QLatin1Char('n') ? QLatin1Char('\n') : e == QLatin1Char('t') ? QLatin1Char('\t') : e;
                    i += 2;
                    continue;
                }
                lit += text[i++];
            }
            ++i;
            out << lit;
        } else {
            ++i;
        }
    }
    return out;
}

// Every resource path written under root's subfolders (C++ sources and headers, style sheets).
inline ResourcePathUses scanResourcePaths(const QString& root, const QStringList& subfolders)
{
    ResourcePathUses out;
    for (const QString& sub : subfolders) {
        QDirIterator it(root + QLatin1Char('/') + sub,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            const std::string rel = QDir(root).relativeFilePath(path).toStdString();
            if (path.endsWith(QLatin1String(".qss"))) {
                addStyleUrls(text, rel, out);
                continue;
            }
            for (const QString& lit : cppStringLiterals(text)) {
                if (looksLikeResourcePath(lit))
                    out[lit].files.insert(rel);
                else if (lit.contains(QLatin1String("url(")))
                    addStyleUrls(lit, rel, out);
            }
        }
    }
    return out;
}

} // namespace kvtest
