/*
 * Stands in for a project in memory: resources sit in a map keyed by filePath, and folders and
 * settings are public members a test can change at any time. The constructor installs the object
 * as the current project and keeps the one it displaced, and the destructor puts that one back, so
 * nested instances must end in reverse order of creation. Folder lookups by type go through
 * folderSetting, where an empty result means the project folder itself.
 */
#pragma once
// A project as cell maps and images see it: a folder, base folders for cell maps and
// images, a resource list that owns its entries, effect files and the few settings read.
// It makes itself current while it lives.

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "model/object/fileobject.h"
#include "model/part/texpacksettings.h"
#include "model/project/currentproject.h"
#include "model/settings/projectsettings.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kvtest {
class CellProject : public KvProjectAccess {
public:
    explicit CellProject(std::string folder) : projectDir(std::move(folder))
    {
        projectSettings.wrapMode = KvTexWrapMode::repeat;
        projectSettings.filterMode = KvTexFilterMode::nearlest;
        m_previous = KvSetCurrentProjectAccess(this);
    }
    ~CellProject() override
    {
        // Restored before the deletes, so a resource destructor that asks for the current project
        // does not reach this one while its map holds freed pointers.
        KvSetCurrentProjectAccess(m_previous);
        for (auto& [path, resource] : resources)
            delete resource;
    }

    std::string getAbsDir(KvBaseDirType type) const override
    {
        const std::string setting = folderSetting(type);
        return setting.empty() ? projectDir : KvPath::makeAbsolute(projectDir, setting);
    }
    std::string makeRelPath(const std::string& path, KvBaseDirType type) const override
    {
        return makeRelPath(path, folderSetting(type));
    }
    std::string makeRelPath(const std::string& path, const std::string& baseDir) const override
    {
        const std::string base =
            baseDir.empty() ? projectDir : KvPath::makeAbsolute(projectDir, baseDir);
        return KvPath::makeRelative(base, path);
    }
    void setCurrentToBaseDir(KvBaseDirType type) override
    {
        KvPath::setCurrentDirectory(getAbsDir(type));
    }
    KvFileObject* getResource(const std::string& path) const override
    {
        // The match is on the exact string: "fonts/a.png" and "./fonts/a.png" are different keys.
        auto it = resources.find(path);
        return it == resources.end() ? nullptr : it->second;
    }
    bool addResource(KvFileObject* resource) override
    {
        // A second resource with the same path is refused and stays with the caller; the map
        // neither stores nor deletes it.
        if (resources.count(resource->filePath)) {
            KvLog(WRN, "Already added resource: %s", resource->filePath.c_str());
            return false;
        }
        resources[resource->filePath] = resource;
        return true;
    }
    void removeResource(KvFileObject* resource, bool deleteIt, bool) override
    {
        // Searched by pointer, so an entry is found even when its filePath changed after it was
        // added.
        for (auto it = resources.begin(); it != resources.end(); ++it)
            if (it->second == resource) {
                resources.erase(it);
                break;
            }
        // Counts calls, including one for a resource that was not listed.
        ++removed;
        if (deleteIt)
            delete resource;
    }
    std::vector<KvFileObject*> effectFiles() const override { return effects; }
    const KvProjectSettings& settings() const override { return projectSettings; }
    const KvTexPackSettings& texPackSettings() const override { return packSettings; }

    std::string projectDir;
    std::string cellMapDir;
    std::string imageDir;
    std::map<std::string, KvFileObject*> resources;
    std::vector<KvFileObject*> effects;
    KvProjectSettings projectSettings;
    KvTexPackSettings packSettings;
    int removed = 0;

private:
    KvProjectAccess* m_previous = nullptr;

    std::string folderSetting(KvBaseDirType type) const
    {
        switch (type) {
        case KvBaseDirType::CellMap: return cellMapDir;
        case KvBaseDirType::Image: return imageDir;
        default: return {};
        }
    }
};
} // namespace kvtest
