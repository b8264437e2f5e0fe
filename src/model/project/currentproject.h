#pragma once
// What cell maps and images ask of the project they belong to: its folders, its resource
// list and a few settings. The project implements this and registers itself as current
// while it is open; with none registered the callers act as without a project.

#include "model/project/basedirtype.h"

#include <cstdint>
#include <string>
#include <vector>

class IKvAnimeProject;
class KvFileObject;
class KvProject;
class KvProjectSettings;
class KvTexPackSettings;

class KvProjectAccess {
public:
    virtual ~KvProjectAccess() = default;

    // The absolute folder of a kind of resource.
    virtual std::string getAbsDir(KvBaseDirType type) const = 0;
    // A path relative to the folder of a kind, or to the given folder (empty: the
    // project's folder); the form in which resource lists store paths.
    virtual std::string makeRelPath(const std::string& path, KvBaseDirType type) const = 0;
    virtual std::string makeRelPath(const std::string& path,
                                    const std::string& baseDir) const = 0;
    // Makes the folder of a kind the process's current folder.
    virtual void setCurrentToBaseDir(KvBaseDirType type) = 0;

    // The resource listed under that path, or null.
    virtual KvFileObject* getResource(const std::string& path) const = 0;
    // Lists the resource and takes it over; false when its path is listed already.
    virtual bool addResource(KvFileObject* resource) = 0;
    virtual void removeResource(KvFileObject* resource, bool deleteIt, bool markDirty) = 0;
    // The effect files in list order.
    virtual std::vector<KvFileObject*> effectFiles() const = 0;

    // The project's settings (of them, the texture modes of cell maps that do not set their
    // own and "convertImageToPMA"), and the packing settings a new cell map starts from.
    virtual const KvProjectSettings& settings() const = 0;
    virtual const KvTexPackSettings& texPackSettings() const = 0;

    // The project itself; null for a stand-in that is no KvProject.
    virtual KvProject* project() const { return nullptr; }
    // The project as animations and new keys see it; null when it answers nothing there.
    virtual IKvAnimeProject* animeProject() { return nullptr; }
};

// A resource path in the project's relative form: made absolute against the folder of its
// kind when relative, then relative to the project's folder. Unchanged without a project;
// the first form uses the current project.
std::string KvMakeProjectRelPath(const std::string& path, KvBaseDirType kind);
std::string KvMakeProjectRelPath(const std::string& path, KvBaseDirType kind,
                                 const KvProjectAccess* project);

// The project that lists the resource (its parent); for a resource without one, the
// current project; null for none.
KvProjectAccess* KvOwningProjectAccess(const KvFileObject* resource);

// The open project, or null: the one record of which project is current. setCurrentKvProject
// sets it (tests set stand-ins); returns the previous one.
KvProjectAccess* KvGetCurrentProjectAccess();
KvProjectAccess* KvSetCurrentProjectAccess(KvProjectAccess* project);
