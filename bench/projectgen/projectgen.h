#pragma once
// Writes a project of generated animation packs through the model's own writers, so that the
// files are exactly what the editor saves: packs x parts x animations, every part keyed in
// every animation on three attributes every step frames. Shared by the generator program and
// the project-load benchmark.

#include "foundation/files/path.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvbench {

struct ProjectShape {
    int packs = 10;
    int parts = 300;
    int animations = 20;
    int frames = 600;
    // A key every step frames on each keyed attribute.
    int step = 30;

    int64_t keys() const
    {
        return int64_t(packs) * parts * animations * 3 * ((frames + step - 1) / step);
    }
    std::string folderName() const
    {
        return "kvproject-" + std::to_string(packs) + "x" + std::to_string(parts) + "x" +
               std::to_string(animations) + "x" + std::to_string(frames) + "-" +
               std::to_string(step);
    }
};

// One pack file: a chain of parts two deep, each keyed on its position and rotation.
inline bool writePack(const std::string& path, const ProjectShape& shape, int seed)
{
    KvAnimePack pack;
    pack.setName(KvPath::getFilenameOnly(path));
    pack.settings.frameCount = shape.frames;
    std::vector<KvPart*> parts;
    for (int p = 0; p < shape.parts; ++p) {
        auto* part = new KvPart;
        part->setName("part" + std::to_string(p));
        pack.model()->addPart(p % 2 && !parts.empty() ? parts.back() : nullptr, part,
                              KvNodeOffset::cbtm);
        parts.push_back(part);
    }
    pack.createAnimeNonUndo("Setup", true, true);
    const KvAttributeKind kinds[] = {KvAttributeKind::POSX, KvAttributeKind::POSY,
                                     KvAttributeKind::ROTZ};
    const KvInterpolationType types[] = {KvInterpolationType::linear,
                                         KvInterpolationType::bezier,
                                         KvInterpolationType::none};
    for (int a = 0; a < shape.animations; ++a) {
        KvAnimation* animation = pack.createAnimeNonUndo("anime" + std::to_string(a), true, false);
        animation->settings.frameCount = shape.frames;
        for (int p = 0; p < shape.parts; ++p) {
            KvPartAnime* keys = animation->createPartAnime(parts[size_t(p)], -1);
            for (int k = 0; k < 3; ++k) {
                for (int f = 0; f < shape.frames; f += shape.step) {
                    KvKeyframe* key = keys->addKeyframeNonUndo(kinds[k], f, nullptr);
                    if (!key)
                        continue;
                    key->ipType = types[(p + k + f / shape.step) % 3];
                    key->SetDefaultCurveParameter();
                    static_cast<KvTAttrValue<float>*>(key->value)->value =
                        float((seed * 7 + p * 13 + k * 5 + f) % 997) * 0.25f;
                }
            }
        }
    }
    const std::vector<std::string> noCellMaps;
    return pack.saveToFileIndependently(path, &noCellMaps);
}

// The project file and its packs in dir; the project file's path, empty on failure.
inline std::string writeProject(const std::string& dir, const ProjectShape& shape)
{
    std::filesystem::create_directories(dir);
    KvProject project(dir, "game");
    KvProject::SerializerCache cache;
    for (int i = 0; i < shape.packs; ++i) {
        const std::string name = "pack" + std::to_string(i) + ".kvae";
        const std::string path = project.getAbsDir(KvBaseDirType::Anime) + "/" + name;
        KvPath::createDirectoryForFile(path);
        if (!writePack(path, shape, i))
            return {};
        cache.animepackNames.push_back(name);
    }
    if (!project.saveToFileIndependently(project.filePath, &cache))
        return {};
    return project.filePath;
}

// The loaded project saved into dir as the project's own save writes it: every pack, then the
// project file as "game.kvpj"; false when a file was not saved.
inline bool saveProjectInto(KvProject& project, const std::string& dir)
{
    bool saved = true;
    for (const auto& [name, resource] : project.getResources()) {
        const std::string target = dir + "/" + KvPath::getFilename(resource->filePath);
        KvPath::createDirectoryForFile(target);
        saved = resource->saveToFile(target, KvFileIoOption(), false) && saved;
    }
    KvProject::SerializerCache cache;
    project.makeSerializerCache(cache);
    return project.saveToFileIndependently(dir + "/game.kvpj", &cache) && saved;
}

// Every file of the project: the project file, then its packs.
inline std::vector<std::string> projectFiles(const std::string& projectPath,
                                             const ProjectShape& shape)
{
    std::vector<std::string> files = {projectPath};
    KvProject project(projectPath);
    for (int i = 0; i < shape.packs; ++i)
        files.push_back(project.getAbsDir(KvBaseDirType::Anime) + "/pack" +
                        std::to_string(i) + ".kvae");
    return files;
}

} // namespace kvbench
