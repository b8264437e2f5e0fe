/*
 * Answers the project queries of both base classes from plain public fields, so a test can set
 * them beforehand and inspect them afterwards. Directory and relative-path calls come down to root
 * and images, while resources are found by the filePath they had when added. The project owns the
 * resources still in its map and deletes them when it goes.
 */
#pragma once
// A small project for font tests: one folder for everything, a resource list by path, and
// registration as the current project while it lives.

#include "foundation/files/path.h"
#include "model/object/fileobject.h"
#include "model/part/texpacksettings.h"
#include "model/project/currentproject.h"

#include <map>
#include <string>

namespace kvtest {
class FontProject : public KvFileObject, public KvProjectAccess {
public:
    // Without an images folder, images copies root. This relies on root being declared before
    // images, since members are initialised in declaration order.
    explicit FontProject(std::string root_, std::string images_ = {})
        : root(std::move(root_)), images(images_.empty() ? root : std::move(images_))
    {
        filePath = root + "/project.kvpj";
        KvSetCurrentProjectAccess(this);
    }
    ~FontProject() override
    {
        // The registration is set to null, not back to an earlier project, and before the
        // resources are deleted.
        KvSetCurrentProjectAccess(nullptr);
        for (auto& [path, resource] : resources)
            delete resource;
    }

    std::string getAbsDir(KvBaseDirType type) const override
    {
        return type == KvBaseDirType::Image ? images : root;
    }
    std::string makeRelPath(const std::string& path, KvBaseDirType type) const override
    {
        return KvPath::makeRelative(getAbsDir(type), path);
    }
    std::string makeRelPath(const std::string& path, const std::string& baseDir) const override
    {
        return KvPath::makeRelative(baseDir.empty() ? root : baseDir, path);
    }
    void setCurrentToBaseDir(KvBaseDirType type) override
    {
        KvPath::setCurrentDirectory(getAbsDir(type));
    }
    KvFileObject* getResource(const std::string& path) const override
    {
        const auto found = resources.find(path);
        return found == resources.end() ? nullptr : found->second;
    }
    bool addResource(KvFileObject* resource) override
    {
        // A path already in the map keeps its first resource; the refused one gets no parent and
        // stays with the caller.
        if (!resources.emplace(resource->filePath, resource).second)
            return false;
        resource->parent = this;
        return true;
    }
    void removeResource(KvFileObject* resource, bool deleteIt, bool) override
    {
        // The lookup is by path, so filePath must not change between adding and removing. The
        // counter rises even when nothing was found.
        resources.erase(resource->filePath);
        ++removed;
        if (deleteIt)
            delete resource;
    }
    std::vector<KvFileObject*> effectFiles() const override { return {}; }
    KvTexWrapMode textureWrapMode() const override { return KvTexWrapMode(0); }
    KvTexFilterMode textureFilterMode() const override { return KvTexFilterMode(0); }
    const KvTexPackSettings& texPackSettings() const override { return packSettings; }
    bool convertImageToPMA() const override { return false; }

    std::string root;
    std::string images;
    std::map<std::string, KvFileObject*> resources;
    int removed = 0;
    KvTexPackSettings packSettings;
};
} // namespace kvtest
