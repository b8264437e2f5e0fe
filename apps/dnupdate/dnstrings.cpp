/*
 * Looks up the interface texts through one shared translator, which DnInstallTranslator creates
 * and loads. Until then DnGetString returns an empty text and the other lookups show the key.
 */
#include "dnstrings.h"

#include <QCoreApplication>

QTranslator* dnTranslator = nullptr;

QString DnGUIStringArgsImpl(const std::string& key)
{
    QString text;
    if (dnTranslator)
        text = dnTranslator->translate("DNUpdate", key.c_str());
    // Returning the key keeps a missing text visible on screen.
    if (text.isEmpty())
        return QStringLiteral("ID:") + QString::fromStdString(key);
    return text;
}

QString DnGetString(const std::string& context, const std::string& key)
{
    if (!dnTranslator)
        return {};
    return dnTranslator->translate(context.c_str(), key.c_str());
}

void DnInstallTranslator(const QString& localeName)
{
    // A repeated call reuses the object. The application owns it, so the application must exist
    // first.
    if (!dnTranslator)
        dnTranslator = new QTranslator(QCoreApplication::instance());
    if (!dnTranslator->load(QStringLiteral(":/translate/DNUpdate_") + localeName))
        (void)dnTranslator->load(QStringLiteral(":translate/DNUpdate_en_US"));
    QCoreApplication::installTranslator(dnTranslator);
}

QString DnCodeMessage(const std::string& key, int code)
{
    return DnGUIStringArgs(key) + QStringLiteral(":") + QString::number(code);
}
