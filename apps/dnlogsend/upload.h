#pragma once
// The upload cycle: each spool file is copied, closed, zipped and posted; a sent one is
// deleted and its zip kept in "sent/".

#include <string>
#include <vector>

namespace dnlog {

void uploadSpoolFiles();
std::vector<std::string> listSpoolFiles(bool sentArchives);
void removeOldestFiles(std::vector<std::string>& paths, size_t keep);
bool hasSendableSize(const std::string& path);
bool isReadOnlyFile(const std::string& path);
bool sendSpoolFile(const std::string& path);
std::string copyToSendingFile(const std::string& path);
std::string makeSendingFileName(const std::string& path, bool withMachineId, bool asZip);
bool zipSpoolFile(const std::string& zipPath, const std::string& file);
bool readWholeFile(const std::string& path, std::string& buffer, size_t largest);
// Whether name is a sending copy or its zip, left in the spool folder by a cycle that
// did not end (the spool stem, "_MMSS_mmm", maybe "_" and the machine id).
bool isLeftoverSendingFile(const std::string& name, const std::string& prefix);

} // namespace dnlog
