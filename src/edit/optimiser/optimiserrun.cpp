/*
 * Converts one project, or each project of a folder, with the optimiser held in a KvOptimizerRun,
 * and leaves the outcome in that same struct. The thread procedure picks the mode. Folder mode
 * works out all output paths before the first conversion, because a project's place depends on how
 * many others share its folder. The accessor carries the text to the progress dialog, and in
 * single mode a listener feeds it during the conversion.
 */
#include "edit/optimiser/optimiserrun.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"
#include "foundation/text/strings.h"
#include "model/message/message.h"
#include "model/project/filesethooks.h"
#include "model/project/project.h"

namespace {

constexpr int kLastSuffix = 999;

std::string caption(const std::string& progress, const std::string& path)
{
    // With progress "2/5 " and path "a/b.x" the part after the dots is "2/5 b.x"; a single run
    // passes empty progress.
    return KvGUIStringArgs("ProgressDialogProcessConverting") + "... " + progress +
           KvPath::getFilename(path);
}

// The folder of a project among others in its folder part; empty when every name is taken.
std::string ownFolder(const std::string& relative, std::map<std::string, int>& counts)
{
    const std::string folder = KvPath::getDirectory(relative);
    const std::string base = KvPath::getFilenameOnly(relative);
    std::string candidate = KvPath::combine(folder, base);
    // counts holds the number of listed projects per folder, and looking up an absent name adds a
    // zero, so an unlisted name ends the loop at once. If "a/x" itself holds 3 projects, the
    // project "x" in "a" moves on to "a/x_0"; once "_999" is taken too, the result is empty.
    for (int suffix = 0; counts[candidate] > 1; ++suffix) {
        if (suffix > kLastSuffix)
            return std::string();
        candidate = KvPath::combine(folder, base + "_" + std::to_string(suffix));
    }
    return candidate;
}

void runOne(KvOptimizerRun& run, LoadProgressDialogAccessor& accessor)
{
    const KvProjectOptimizer::Option& option = run.option;
    accessor.SetCaption(caption("", option.inputPath));
    accessor.Pump();
    BasicListener listener(accessor);
    run.optimizer->addListener(&listener);
    run.done = run.optimizer->Optimize(option.inputPath, option.outputPath, option);
    // The listener lives on this stack frame, so it has to leave the optimiser before the function
    // returns.
    run.optimizer->removeListener(&listener);
    ++(run.done ? run.converted : run.failed);
}

void runFolder(KvOptimizerRun& run, LoadProgressDialogAccessor& accessor)
{
    const KvProjectOptimizer::Option& option = run.option;
    const DnStringArray found = KvPath::getFiles(option.inputPath, "*." + KvProject::defaultFileExtension(),
                                                 true, option.procSubFolders);
    std::vector<std::string> files;
    for (int32_t i = 0; i < found.count; ++i)
        files.push_back(KvPath::isAbsolute(found[i]) ? KvPath::makeRelative(option.inputPath, found[i])
                                                     : found[i]);
    const std::vector<std::string> outputs = KvOptimizerFolderOutputs(files, option.outputPath);
    const std::string total = std::to_string(files.size());
    // A failed project does not stop the rest, it only keeps the run from ending as done. An empty
    // listing leaves ok true, with both tallies unchanged.
    bool ok = true;
    for (size_t i = 0; i < files.size(); ++i) {
        accessor.SetCaption(caption(std::to_string(i + 1) + "/" + total + " ", files[i]));
        accessor.Pump();
        if (outputs[i].empty()) {
            KvLog(ERR, KvGetMessageDirect_("ProjectOptimizeErrorRepath",
                                           KvPath::getFilenameOnly(files[i]).c_str()));
            ++run.failed;
            ok = false;
            continue;
        }
        if (run.optimizer->Optimize(KvPath::combine(option.inputPath, files[i]), outputs[i], option)) {
            ++run.converted;
        } else {
            ++run.failed;
            ok = false;
        }
    }
    run.done = ok;
}

} // namespace

QString BasicListener::description() const
{
    // "walk" with step 3 gives "walk@3"; step 0 leaves the text bare.
    return number > 0 ? text + QLatin1Char('@') + QString::number(number) : text;
}

void BasicListener::echo(const QString& value)
{
    text = value;
    accessor.UpdateDescription(description().toStdString());
    accessor.UpdateFilename(" ");
    accessor.Pump();
}

void BasicListener::echo(int step)
{
    number = step;
    accessor.UpdateDescription(description().toStdString());
    accessor.Pump();
}

void BasicListener::echo(int currentValue, int totalValue)
{
    current = currentValue;
    total = totalValue;
    accessor.UpdateFilename(" " + std::to_string(current) + " / " + std::to_string(total));
    accessor.Pump();
}

// The counts must be complete before the first path is placed, hence two passes. "a/x.e", "a/y.e"
// and "b/z.e" become "a/x/x.e", "a/y/y.e" and "b/z.e" below the output folder. There is one entry
// per input, in the same order, and runFolder indexes both lists together.
std::vector<std::string> KvOptimizerFolderOutputs(const std::vector<std::string>& relativePaths,
                                                  const std::string& outputFolder)
{
    std::map<std::string, int> counts;
    for (const std::string& path : relativePaths)
        ++counts[KvPath::getDirectory(path)];
    std::vector<std::string> out;
    for (const std::string& path : relativePaths) {
        if (counts[KvPath::getDirectory(path)] < 2) {
            out.push_back(KvPath::combine(outputFolder, path));
            continue;
        }
        const std::string folder = ownFolder(path, counts);
        out.push_back(folder.empty() ? std::string()
                                     : KvPath::combine(KvPath::combine(outputFolder, folder),
                                                       KvPath::getFilename(path)));
    }
    return out;
}

void OptimizeProjectThreadProc(LoadProgressDialogAccessor& accessor, long argument)
{
    auto* run = reinterpret_cast<KvOptimizerRun*>(argument);
    // Without a run or an optimiser nothing is touched, so done keeps the value it came with.
    if (!run || !run->optimizer)
        return;
    if (run->option.inputIsFolder)
        runFolder(*run, accessor);
    else
        runOne(*run, accessor);
}
