#pragma once
// Interface texts by text id (translation context "UI").

#include <string>

// The UI text of id used as a printf-style format for the arguments ("%s" takes a UTF-8
// C string, "%d" an int), as UTF-8; "ID:" and the id, unformatted, when there is no text.
std::string KvGUIStringArgs(std::string id, ...);
