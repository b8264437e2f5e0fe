#pragma once
// The process's current folder, put back when the scope ends.

#include "foundation/files/path.h"

#include <string>

class KvCurrentFolderScope {
public:
    KvCurrentFolderScope() : m_folder(KvPath::currentDirectory()) {}
    KvCurrentFolderScope(const KvCurrentFolderScope&) = delete;
    KvCurrentFolderScope& operator=(const KvCurrentFolderScope&) = delete;
    ~KvCurrentFolderScope() { KvPath::setCurrentDirectory(m_folder); }

    // The folder that was current when the scope began.
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};
