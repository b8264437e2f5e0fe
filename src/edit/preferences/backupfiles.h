#pragma once
// What the backup's writing, listing, restoring and timer share inside this folder: the
// project's files, the copies into a fresh name, the backup folders, and the checks on the
// paths an index or a journal names.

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
// The bytes and the permissions of source into the open file out, on the disk when true.
bool copyIntoFile(const std::string& source, int out);
// A plain file, not a link to one.
bool isPlainFile(const std::string& path);
// A copy's name that stays inside its backup folder.
bool isPlainName(const std::string& name);
// The path with every link resolved (a missing end as it is); empty when it cannot be made.
std::string canonical(const std::string& path);
// The file written from memory into destination, its modified mark kept: a backup is no save.
bool saveFromMemory(KvProject* project, KvFileObject* file, const std::string& destination,
                    const std::string& folder);
// The folder, only the user's.
void makeOwnerOnlyFolder(const std::string& path);
// Makes a backup folder, marked as ours when this call made it; a folder that cannot be made
// is left to the writes that follow to report.
void makeBackupFolder(const std::string& path);
// Removes the folders under root that backups killed before their index was written left;
// never current, the one being written.
void removeUnindexedBackups(const std::string& root, const std::string& current);
std::string stringMember(const picojson::object& object, const char* key);
bool trueMember(const picojson::object& object, const char* key);

} // namespace kvbackup
