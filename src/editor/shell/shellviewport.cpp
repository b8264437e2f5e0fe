/*
 * Forwards the views' requests to the main form and the command registry. One static port serves
 * every caller, so installing it again registers the same object.
 */
#include "editor/shell/shellviewport.h"

#include "editor/commands/command.h"
#include "editor/shell/mainformunit.h"

void KvShellViewPort::mainWindowUpdateVisibility()
{
    // Requests made before the form exists are dropped.
    if (gMainFormUnit)
        gMainFormUnit->UpdateVisibility(gMainFormUnit->isVisible());
}

void KvShellViewPort::setCommandEnabled(const char* name, bool enabled)
{
    gCommandController.getCommand(QString::fromUtf8(name))->setEnable(enabled);
}

void KvShellViewPort::setCommandChecked(const char* name, bool checked)
{
    gCommandController.getCommand(QString::fromUtf8(name))->setChecked(checked);
}

KvShellViewPort* KvShellViewPortInstance()
{
    static KvShellViewPort port;
    return &port;
}

void KvInstallShellViewPort() { KvSetEditorViewPort(KvShellViewPortInstance()); }
