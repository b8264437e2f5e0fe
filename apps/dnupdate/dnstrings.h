#pragma once
// The updater's texts: one translator for the whole run, looked up by key.
#include <QString>
#include <QTranslator>

#include <string>

// Installed by main for the whole run; texts are looked up through it.
extern QTranslator* dnTranslator;

// The text of key in the context "DNUpdate"; "ID:" and the key when it has none.
// Further arguments are accepted and ignored: nothing is formatted.
QString DnGUIStringArgsImpl(const std::string& key);
template <typename... Args>
QString DnGUIStringArgs(const std::string& key, Args&&...)
{
    return DnGUIStringArgsImpl(key);
}

// The text of key in context; empty when missing.
QString DnGetString(const std::string& context, const std::string& key);

// Loads ":/translate/DNUpdate_<locale>" (English when that fails) into dnTranslator and
// installs it in the application.
void DnInstallTranslator(const QString& localeName);

// A result code's message: the text of key, ":" and the code.
QString DnCodeMessage(const std::string& key, int code);
