#pragma once
// Starts the updater program and holds the process of the last one it started; deleting the
// launcher ends an updater that still runs.

#include <picojson.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <string>

class QProcess;

class KvBrixolUpdate {
public:
    KvBrixolUpdate();
    ~KvBrixolUpdate();

    // The silent daily check: "-autocheck", "-silentcheck" and the JSON argument.
    void BootBrixolUpdate();
    // The check the user asks for: the JSON argument alone.
    void OpenExecuteBrixolUpdate();
    // The updater's settings: "-Option" and the JSON argument.
    void OpenOptionExecuteBrixolUpdate();
    // Starts the updater with arguments, ending the one started before; false when it does
    // not start. Only the first start of a run logs.
    bool CustomExecuteBrixolUpdate(const QStringList& arguments);
    QProcess* process() const { return m_process.get(); }
    // Ends the updater it started when that still runs, as deleting the launcher does.
    void EndBrixolUpdate();

    // "/json:" followed by this: the feed query, the version address's replacements, the
    // news category and the language.
    static std::string CreateJsonText();
    static std::string MakeQueryText();
    // The query of those facts: spaces and dots of the system name and dots of the version
    // become "_", and every space (also U+3000) leaves the whole text.
    static std::string MakeQueryText(const std::string& osName, const std::string& version, bool beta,
                                     const std::string& language, const std::string& uid,
                                     const std::string& muid);

    // "../libexec/kelvora7/dnupdate" beside the program's folder.
    static QString updaterPath();
    // The updater's state file, "Brixol Update/setting.json" in the data folder, as one JSON
    // value of any type; null, with one INF line, when it cannot be opened.
    static picojson::value loadSettingFile();

private:
    std::unique_ptr<QProcess> m_process;
};
