#pragma once
// The font families the attribute panel offers for text parts, in name order. Filled by the
// main window at start; may be filled again.

#include <QFont>
#include <QString>

#include <map>

class KvFontController {
public:
    // Lists every family of the platform except the hidden ones (names starting with ".").
    bool init();
    // defaultFont for a family not listed.
    QFont getFont(const QString& family) const;
    // Position in name order (case-sensitive), -1 when absent.
    int getIndex(const QString& family) const;
    // Empty for a position outside the list.
    QString getFamily(int index) const;
    const std::map<QString, QFont>& getAvailableFonts() const { return fonts; }

private:
    // Qt 6's font database is static: there is no database object to keep.
    QFont defaultFont;
    std::map<QString, QFont> fonts;
};

extern KvFontController gFontController;
