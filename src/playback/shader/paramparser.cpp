/*
 * Splits text into lines, keeps the well-formed pairs in a map and answers lookups from it;
 * repeated add calls fill the same table, so later texts override earlier ones.
 */
#include "playback/shader/paramparser.h"

#include <QStringList>

void KvParamParser::add(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        // A colon inside a value makes a third piece: "fs: C:/x.fs" splits into three, and the
        // line is dropped.
        const QStringList pieces = line.split(QLatin1Char(':'));
        if (pieces.size() != 2)
            continue;
        const QString key = pieces[0].trimmed();
        const QString value = pieces[1].trimmed();
        if (!key.isEmpty() && !value.isEmpty())
            values_[key] = value;
    }
}

void KvParamParser::add(const char* text, size_t length)
{
    add(QString::fromUtf8(text, static_cast<qsizetype>(length)));
}

QString KvParamParser::get(const QString& key) const
{
    auto found = values_.find(key);
    return found == values_.end() ? QString() : found->second;
}
