/*
 * Hands the project commands' requests on to free functions, dialogs and panels, so that the
 * commands reach windows only through the IKvProjectServices interface. The main window and the
 * time line are looked up again in each call that needs them and no pointer to them is kept. The
 * dialogs live on the stack and are gone when the call returns. KvInstallShellProjectServices
 * registers the one shared instance and has to run before a command can get these answers.
 */
#include "app/shell/shellprojectservices.h"

#include "app/preferences/environmentpage1unit.h"
#include "app/preferences/projectoptionunit.h"
#include "app/shell/projectqueries.h"
#include "app/shell/shellcallpoints.h"
#include "app/profile/userprofile.h"
#include "app/tools/linkadjustdialog.h"
#include "gui/widgets/mainwindowhook.h"
#include "model/options/option.h"
#include "views/panels/parttreewidget.h"
#include "views/timeline/framecontrolfloating.h"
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
    // QWidget::close() may be refused by the window's close event; its result is dropped, so the
    // caller does not learn whether the window closed.
    if (QWidget* window = KvGetMainWindowWidget())
        window->close();
}

void KvShellProjectServices::runPreferences()
{
    EnvironmentPage1Unit dialog(KvGetMainWindowWidget(), *KvOption::getInstance());
    dialog.execDialog();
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

bool KvShellProjectServices::adjustLinks(std::vector<KvLinkAdjustEntry>& entries)
{
    QWidget* window = KvGetMainWindowWidget();
    if (!window)
        return IKvProjectServices::adjustLinks(entries);
    LinkAdjustDialog dialog(window);
    for (const KvLinkAdjustEntry& e : entries)
        dialog.addElem(e.flag, static_cast<LinkAdjustDialog::Elem::Type>(e.type), e.name, e.path);
    // Cancelling returns before entries is touched, so the caller still has the list it passed in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QList<LinkAdjustDialog::Elem> rows;
    dialog.getElem(rows);
    // The list is replaced as a whole by the dialog's rows, in the order getElem gives them. If
    // there are no rows, the result is an empty list and still true.
    entries.clear();
    for (const LinkAdjustDialog::Elem& row : rows)
        entries.push_back({row.getStatus(), static_cast<int>(row.getType()), row.getName(), row.getPath()});
    return true;
}
void KvShellProjectServices::partTreeDisableProject() { KvPartTreeDisableProject(); }

void KvShellProjectServices::timeLineDisableAnimation()
{
    if (FrameControlFloating)
        FrameControlFloating->DisenableAnimation();
}

KvShellProjectServices* KvShellProjectServices::instance()
{
    static KvShellProjectServices services;
    return &services;
}

void KvInstallShellProjectServices() { KvSetProjectServices(KvShellProjectServices::instance()); }
