#pragma once
// What the model's fuzz targets share: a private folder that is the current folder, the
// model's links installed once, and the input written as a file of a given name there,
// since the loaders read files.

#include "support/fuzzinput.h"

#include "foundation/files/path.h"
#include "model/anim/animepack.h"
#include "model/part/partvaluelinks.h"
#include "model/project/project.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace kvfuzz {

inline const std::string& folder()
{
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kvfuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        KvInstallAnimePackLinks();
        KvInstallPartValueLinks();
        return tmpl;
    }();
    return dir;
}

// The input as the file name in the private folder; its absolute path.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = folder() + "/" + name;
    writeFile(path, data, size);
    return path;
}

// A project in the private folder, current while it lives, as while the editor loads.
class CurrentProject {
public:
    CurrentProject()
        : m_previousDir(KvPath::currentDirectory()),
          m_project(std::make_unique<KvProject>(folder(), "fuzz"))
    {
        KvProject::setSaveLoadProgressBarVisibility(false);
        setCurrentKvProject(m_project.get());
        KvPath::setCurrentDirectory(folder());
    }
    // The fuzzer's own folders may be relative: the current folder is put back.
    ~CurrentProject()
    {
        m_project.reset();
        KvPath::setCurrentDirectory(m_previousDir);
    }
    CurrentProject(const CurrentProject&) = delete;
    CurrentProject& operator=(const CurrentProject&) = delete;
    KvProject& operator*() { return *m_project; }
    KvProject* operator->() { return m_project.get(); }

private:
    std::string m_previousDir;
    std::unique_ptr<KvProject> m_project;
};

// One resource file of the project read through its registry, as a project load reads it.
inline int loadResource(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = writeInput(name, data, size);
    CurrentProject project;
    project->loadResource(path);
    return 0;
}

} // namespace kvfuzz
