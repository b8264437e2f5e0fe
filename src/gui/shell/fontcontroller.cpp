#include "gui/shell/fontcontroller.h"

#include <QFontDatabase>
#include <QStringList>

#include <iterator>

KvFontController gFontController;

bool KvFontController::init()
{
    defaultFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    fonts.clear();
    for (const QString& family : QFontDatabase::families()) {
        if (family.startsWith(QLatin1Char('.')))
            continue;
        fonts.emplace(family, QFont(family));
    }
    return true;
}

QFont KvFontController::getFont(const QString& family) const
{
    const auto it = fonts.find(family);
    return it == fonts.end() ? defaultFont : it->second;
}

int KvFontController::getIndex(const QString& family) const
{
    const auto it = fonts.find(family);
    return it == fonts.end() ? -1 : static_cast<int>(std::distance(fonts.begin(), it));
}

QString KvFontController::getFamily(int index) const
{
    if (index < 0 || index >= static_cast<int>(fonts.size()))
        return QString();
    return std::next(fonts.begin(), index)->first;
}
