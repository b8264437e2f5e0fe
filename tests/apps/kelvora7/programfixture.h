#pragma once
// The fixture project opened in the running editor as the user opens one.

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/project/project.h"

#include <QString>

#include <string>

namespace kvprogram {

// The first animation pack of the open project; null without one.
inline KvAnimePack* openedPack()
{
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    for (const auto& [file, object] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(object))
            return pack;
    return nullptr;
}

// The project at path opened by the command, with its pack's "run" animation current; null
// when either is missing.
inline KvAnimation* openRunAnimation(const std::string& path)
{
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(path));
    KvProject* project = gController.getProject();
    if (!project)
        return nullptr;
    for (const auto& [file, object] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(object))
            if (KvAnimation* run = pack->anime("run")) {
                gController.SetCurrentAnimation(run);
                return run;
            }
    return nullptr;
}

} // namespace kvprogram
