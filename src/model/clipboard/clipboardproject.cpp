/*
 * Holds one registered source of project answers and falls back to a built-in object that reports
 * no project, no paths and no maps, so callers have an object to ask even before registration.
 */
#include "model/clipboard/clipboardproject.h"

namespace {
class NoProject final : public IKvClipboardProject {
public:
    KvProject* currentProject() const override { return nullptr; }
    KvProject* controllerProject() const override { return nullptr; }
    std::string absDir(const KvProject*, int) const override { return std::string(); }
    std::vector<KvCellMap*> cellMaps(const KvProject*) const override { return {}; }
    std::string cellMapName(const KvCellMap*) const override { return std::string(); }
    std::string imagePath(const KvCellMap*) const override { return std::string(); }
};

NoProject g_noProject;
IKvClipboardProject* g_project = nullptr;
} // namespace

// The pointer is kept without ownership, so the object must stay alive until another call replaces
// it.
IKvClipboardProject* KvSetClipboardProject(IKvClipboardProject* project)
{
    IKvClipboardProject* previous = g_project;
    g_project = project;
    return previous;
}

IKvClipboardProject& KvClipboardProject() { return g_project ? *g_project : g_noProject; }
