#pragma once
// Starts the updater program and holds the process of the last one it started; deleting the
// launcher ends an updater that still runs.

#include <picojson.h>

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

class KvBrixolUpdate {
public:
    KvBrixolUpdate();
    ~KvBrixolUpdate();

    // The silent daily check; logs and starts nothing when the updater is not installed.
    void BootBrixolUpdate();
    // Starts program with arguments, ending the updater started before; false when it does
    // not start.
    bool start(const QString& program, const QStringList& arguments);
    QProcess* process() const { return m_process.get(); }

    // "../libexec/kelvora7/dnupdate" beside the program's folder.
    static QString updaterPath();
    // The updater's state file, "Brixol Update/setting.json" in the data folder, as one JSON
    // value of any type; null, with one INF line, when it cannot be opened.
    static picojson::value loadSettingFile();

private:
    std::unique_ptr<QProcess> m_process;
};
