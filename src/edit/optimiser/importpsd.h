#pragma once
// One PSD import: runs the outside converter "ZURozUR6" on a layered PSD (or its information
// file) and brings what it wrote into the editor, as a new project or merged into the open
// one. Synchronous on the GUI thread; widget-free.
//
//   ImportPsd run;
//   run.setOption(option);
//   run.setSource(QString::fromStdString(option.inputPath));
//   bool done = run.exec();

#include "model/options/importpsdoption.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <set>
#include <string>
#include <vector>

// The converter's files below a folder whose base name (up to the first dot, compared in
// decomposed form) is the output name, or every one for an empty name: animation packs and
// cell maps, absolute paths as found, in the order the walk yields them.
struct KvPsdOutputs {
    std::vector<std::string> animePacks;
    std::vector<std::string> cellMaps;
};
KvPsdOutputs KvFindPsdOutputs(const std::string& folder, const std::string& outputName);

// Whether two file names are the same name, whatever Unicode form each was written in.
bool KvSameFileNameForm(const std::string& a, const std::string& b);

class ImportPsd : public QObject {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 30000;

    ImportPsd();

    static std::vector<std::string> fileFilters();

    void setOption(const ImportPsdOption& option) { m_option = option; }
    ImportPsdOption getOption() const { return m_option; }
    void setSource(const QString& source) { m_source = source; }
    QString getSource() const { return m_source; }

    // Runs the converter, waiting for it at most waitMs, and brings in its output; true on
    // success: the converter ended well, wrote or rewrote at least one file of the output
    // name, and every file it wrote reads. A converter still running after the wait is
    // ended and the run fails.
    bool exec(int waitMs = kWaitMs);

    // The converter, absolute: "../libexec/kelvora7/ZURozUR6" beside the program's folder
    // unless another one was placed. An empty path brings that one back; returns the
    // previous placement (empty for the built-in one).
    static QString converterPath();
    static QString setConverterPath(const QString& path);

public slots:
    void onStdOut();
    void onStdErr();
    void onErrorOccurred(QProcess::ProcessError error);

private:
    bool mergeInto(class KvProject* project, const std::string& folder);
    bool openNewProject(const std::string& folder);
    // Whether the file at path is new or changed since the converter started.
    bool written(const std::string& path) const;

    ImportPsdOption m_option;
    QString m_source;
    // Text on the converter's standard error in this run.
    bool m_failed = false;
    // The process reported an error (it did not start, or reading from it failed).
    bool m_processError = false;
    // The output files found before the run, with how they lay on disk.
    std::set<std::string> m_before;
};
