#pragma once
// The fixture project opened in the running editor as the user opens one.

#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <QApplication>
#include <QDir>
#include <QString>

#include <filesystem>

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

// The project's "run" animation and its arm part made current; the arm, or null when either
// is missing.
inline KvPart* makeRunArmCurrent(KvProject* project, KvAnimation** run = nullptr)
{
    KvAnimation* animation = nullptr;
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file); pack && !animation)
            animation = pack->anime("run");
    if (run)
        *run = animation;
    if (!animation)
        return nullptr;
    gController.SetCurrentAnimation(animation);
    KvPart* arm = animation->pack()->model()->findPart("arm");
    if (arm)
        gController.SetCurrentPart(arm, -1, true);
    return arm;
}

// A fresh copy of the fixture folder under the folder name, its project game.kvpj opened by
// the command; the project, or null when it did not open.
inline KvProject* openFixtureCopy(const char* fixture, const char* folder)
{
    const std::string dir = QDir::tempPath().toStdString() + "/" + folder;
    std::filesystem::remove_all(dir);
    std::filesystem::copy(std::string(KV_FIXTURES_DIR "/") + fixture, dir,
                          std::filesystem::copy_options::recursive);
    kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit,
                            QString::fromStdString(dir + "/game.kvpj"));
    QApplication::processEvents();
    return gController.getProject();
}

// A fresh copy of the shell fixture under the folder name, opened by the command.
inline KvProject* openShellCopy(const char* folder) { return openFixtureCopy("shell", folder); }

} // namespace kvprogram
