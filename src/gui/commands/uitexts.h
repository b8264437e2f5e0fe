#pragma once
// The text lookups by id besides the formatted UI texts (KvGUIStringArgs): whether a UI text
// exists, help page addresses and command display names. A missing text shows "ID:" and the
// id, so a gap is visible and never empty.

#include <QString>

#include <string>

// Whether the UI text of id exists and is not empty.
bool KvExistsGUIString(std::string id);
// The address of a help page (context "URL").
std::string KvGetURLString(const std::string& key);
// The address in the system browser; one that is not an http, https or file address (a key
// the URL table lacks, say) is never handed over, and a message box tells the user. Whether
// it was handed over.
bool KvOpenAddress(const std::string& address);
// The display name of a command (context "Commands").
std::string KvGetCommandsString(const std::string& name);
// The same, for a caption.
QString KvCommandText(const std::string& name);
