/*
 * Prepares the PSD import options for the open project or a new one, shows the dialog over them
 * and runs the converter once accepted, with KvImportPsdFile loading and saving the stored options
 * around that.
 */
#include "app/optimiser/importpsdcommand.h"

#include "app/optimiser/psdimportdialog.h"
#include "app/tools/tooldialogsupport.h"
#include "edit/controllers/controller.h"
#include "edit/optimiser/importpsd.h"
#include "foundation/files/path.h"
#include "foundation/platform/appfolders.h"
#include "model/options/option.h"
#include "model/project/project.h"

bool KvImportPsdWithOption(ImportPsdOption& option, QWidget* parent)
{
    PsdImportDialog dialog(parent);
    if (KvProject* project = gController.getProject()) {
        option.out_kvpj = false;
        option.outputpath = project->projectDir();
    } else {
        option.out_kvpj = true;
        if (option.outputpath.empty())
            option.outputpath = KvGetUserBaseDirectory();
        // Without a project the import has to create one, so that choice is fixed.
        dialog.setCreateNewProjectOptionEnabled(false);
    }
    dialog.setOption(option);
    const int result = dialog.exec();
    // Read before the result is tested, or a closed dialog's values would be lost.
    option = dialog.getOption();
    if (result != QDialog::Accepted)
        return true;
    ImportPsd run;
    run.setOption(option);
    run.setSource(QString::fromStdString(option.inputPath));
    return run.exec();
}

bool KvImportPsdFile(const std::string& path, QWidget* parent)
{
    KvOption* options = KvOption::getInstance();
    // Works on a copy; the stored options change only after the run.
    ImportPsdOption option = options->importPsdOption;
    option.inputPath = path;
    option.outputname = KvPath::getFilenameOnly(path);
    const bool done = KvImportPsdWithOption(option, parent);
    options->importPsdOption = option;
    kvtools::saveOptionFile();
    return done;
}
