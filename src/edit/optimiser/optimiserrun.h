#pragma once
// One run of the project optimiser over one project file or every project file of a folder,
// meant for the worker thread of the progress dialog: the caption names the file in hand, the
// two text lines the cell map and cell in hand. Widget-free, so it also runs without a window.

#include "edit/optimiser/projectoptimizer.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

class LoadProgressDialogAccessor;

struct KvOptimizerRun {
    // True at the end when every project succeeded.
    bool done = false;
    int converted = 0;
    int failed = 0;
    KvProjectOptimizer* optimizer = nullptr;
    KvProjectOptimizer::Option option;
};

// Turns the optimiser's progress into the progress dialog's description and file lines.
class BasicListener : public KvProjectOptimizer::Listener {
public:
    explicit BasicListener(LoadProgressDialogAccessor& accessor) : accessor(accessor) {}
    void echo(const QString& text) override;
    void echo(int step) override;
    void echo(int current, int total) override;

    LoadProgressDialogAccessor& accessor;
    QString text;
    int number = 0;
    int current = 0;
    int total = 0;

private:
    QString description() const;
};

// The procedure the progress dialog runs; argument is the address of a KvOptimizerRun.
void OptimizeProjectThreadProc(LoadProgressDialogAccessor& accessor, long argument);

// Where folder mode writes each project (paths relative to the input folder, as listed):
// alone in its folder a project keeps its place, otherwise it gets a folder of its own named
// after it (with "_0", "_1", ... when that name is taken). An empty entry: no free name.
std::vector<std::string> KvOptimizerFolderOutputs(const std::vector<std::string>& relativePaths,
                                                  const std::string& outputFolder);
