#pragma once
// The project of an edit controller benchmark: every layer installed once, an empty project in
// a folder under the temporary folder made current, and a pack built in memory with the normal
// parts p0, p1, ... at the top of its model and the animation walk, current with the first
// part. The pack is the scene's, not the project's.

#include "edit/controllers/changeattributeparams.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "app/appinstall.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// POSX typed into the attribute panel over the time line's selected cells, keys made where
// none stand, through the attribute change engine.
inline void KvBenchTypePosXOverTheSelection(float value)
{
    KvChangeAttributeParams params;
    params.attrTarget = ListedAttrs;
    params.attrs = {KvAttributeKind::POSX};
    params.partTarget = AutoParts;
    params.timeTarget = SelectedTimes;
    params.createKey = true;
    params.valuePredicate = &KvAttrValuePredicate_set;
    params.value.f = value;
    gModelController.ChangeAttributeEx(params, true);
}

// 1 added to POSX at each of the first frames of every part, keys made where none stand, one
// edit naming its part and frame a cell, all in one undo step.
inline void KvBenchAddPosXAtEachCell(const std::vector<KvPart*>& parts, int frames)
{
    KvUndoGroupScope group;
    for (KvPart* part : parts)
        for (int frame = 0; frame < frames; ++frame) {
            KvChangeAttributeParams params;
            params.attrTarget = ListedAttrs;
            params.attrs = {KvAttributeKind::POSX};
            params.partTarget = ListedParts;
            params.parts = {part};
            params.timeTarget = ListedTimes;
            params.times = {frame};
            params.value.f = 1.0f;
            params.valuePredicate = &KvAttrValuePredicate_add;
            params.createKey = true;
            gModelController.ChangeAttributeEx(params, true);
        }
}

struct KvBenchEditorScene {
    KvBenchEditorScene(const char* folder, int partCount)
    {
        static const bool installed = [] {
            KvInstallEveryLayer();
            return true;
        }();
        (void)installed;
        KvUndoBuffer::SetUndoEnabled(true);
        const auto dir = std::filesystem::temp_directory_path() / folder;
        std::filesystem::create_directories(dir);
        project = std::make_unique<KvProject>(dir.string(), "p");
        setCurrentKvProject(project.get());
        gController.SetCurrentProject(project.get(), true);
        pack = std::make_unique<KvAnimePack>();
        for (int i = 0; i < partCount; ++i) {
            auto* part = new KvPart;
            std::string name = "p";
            name += std::to_string(i); // "p" + to_string trips a false -Wrestrict at -O3
            part->setName(name);
            part->type = KvPartType::normal;
            pack->model()->addPart(nullptr, part, KvNodeOffset::cbtm);
            parts.push_back(part);
        }
        walk = pack->createAnimeNonUndo("walk", true, false);
        project->setCurrentAnimation(walk);
        project->setCurrentPart(parts.front());
    }
    ~KvBenchEditorScene()
    {
        gController.SetCurrentProject(nullptr, true);
        setCurrentKvProject(nullptr);
    }
    KvBenchEditorScene(const KvBenchEditorScene&) = delete;
    KvBenchEditorScene& operator=(const KvBenchEditorScene&) = delete;

    std::unique_ptr<KvProject> project;
    std::unique_ptr<KvAnimePack> pack;
    KvAnimation* walk = nullptr;
    std::vector<KvPart*> parts;
};
