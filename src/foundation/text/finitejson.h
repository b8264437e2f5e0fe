#pragma once
// JSON as the editor reads it from files and records, parsed without picojson's throw on a
// number beyond a double's range (which would end the program).

#include <picojson.h>

#include <string>
#include <vector>

// False, with error set, for text that is no JSON. With dropped, a number beyond range reads
// as null, so one bad value costs only itself, and the key of its member (or of the array
// holding it; empty at the top) goes to *dropped; without, such a number fails the parse.
bool KvParseFiniteJson(const std::string& text, picojson::value& out, std::string& error,
                       std::vector<std::string>* dropped = nullptr);
