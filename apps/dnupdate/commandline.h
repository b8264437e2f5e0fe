#pragma once
// The updater's command line: switches begin with "-" or "/", everything else is a value.
#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CommandLine {
public:
    // Resets the lists and tokenizes text (UTF-8); nothing happens for a null pointer.
    void parseCommandLine(const char* text);
    bool hasSwitch(const std::string& name, bool caseSensitive) const;
    // The rest of the first switch that begins with name and ":"; false when there is none.
    bool getSwitchValue(const std::string& name, std::string& value, bool caseSensitive) const;

    const std::string& text() const { return text_; }
    const std::vector<std::string>& switches() const { return switches_; }
    const std::vector<std::string>& values() const { return values_; }

private:
    std::string text_;
    std::vector<std::string> switches_;
    std::vector<std::string> values_;
};

// Joins the arguments after the program path, each followed by one space, as the main
// window hands them to parseCommandLine.
std::string DnJoinArguments(const QStringList& arguments);

// Applies the JSON argument to the two feed addresses and the news filter list. false (and
// nothing changed) when it is no object with "query", "ReplaceVersionInfoURL" and
// "filters" of their types.
bool DnApplyJsonArgument(const std::string& json, QString& versionInfoURL, QString& rssURL,
                         QStringList& filters);

// Removes the braced placeholders that no replacement resolved.
QString DnRemovePlaceholders(QString url);
