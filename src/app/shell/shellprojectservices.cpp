#include "app/shell/shellprojectservices.h"

#include "app/preferences/projectoptionunit.h"
#include "app/shell/projectqueries.h"
#include "app/shell/shellcallpoints.h"
#include "app/shell/userprofile.h"
#include "gui/widgets/mainwindowhook.h"
#include "views/panels/parttreewidget.h"
#include "views/timeline/modelframecontrolholder.h"

#include <QWidget>

bool KvShellProjectServices::querySaveFiles(const std::string& messageName)
{
    return KvQuerySaveFiles(messageName);
}

bool KvShellProjectServices::queryUnknownFileVersion(const std::string& path)
{
    return KvQueryUnknownFileVersion(path);
}

void KvShellProjectServices::updateRecentFiles(const QString& path)
{
    KvRecentFile::updateRecentFiles(path);
}

void KvShellProjectServices::validateProject(KvProject* project, bool interactive)
{
    kvshell::validateProject(project, interactive);
}

void KvShellProjectServices::closeMainWindow()
{
    if (QWidget* window = KvGetMainWindowWidget())
        window->close();
}

void KvShellProjectServices::runProjectOptions()
{
    ProjectOptionUnit dialog(KvGetMainWindowWidget());
    dialog.execDialog(ProjectOptionUnit::project);
}

void KvShellProjectServices::initFrameControlModel(int kind)
{
    if (ModelFrameControlHolder* holder = ModelFrameControlHolder::getHolder())
        holder->InitModel(kind);
}

void KvShellProjectServices::partTreeDisableProject() { KvPartTreeDisableProject(); }

KvShellProjectServices* KvShellProjectServices::instance()
{
    static KvShellProjectServices services;
    return &services;
}

void KvInstallShellProjectServices() { KvSetProjectServices(KvShellProjectServices::instance()); }
