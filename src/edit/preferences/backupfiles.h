#pragma once
// What the backup's writing, listing and restoring share inside this folder: the project's
// files, the kernel copy into a fresh name, and the checks on the paths an index or a
// journal names.

#include <picojson.h>

#include <string>
#include <vector>

class KvFileObject;
class KvProject;

namespace kvbackup {

// The project's own file, then its resources other than texture images.
std::vector<KvFileObject*> projectFiles(KvProject* project);
// The bytes of source into destination through a fresh temporary beside it, on the disk
// before destination has its name.
bool copyIntoBackup(const std::string& source, const std::string& destination);
// A plain file, not a link to one.
bool isPlainFile(const std::string& path);
// A copy's name that stays inside its backup folder.
bool isPlainName(const std::string& name);
// The path with every link resolved (a missing end as it is); empty when it cannot be made.
std::string canonical(const std::string& path);
std::string stringMember(const picojson::object& object, const char* key);
bool trueMember(const picojson::object& object, const char* key);

} // namespace kvbackup
