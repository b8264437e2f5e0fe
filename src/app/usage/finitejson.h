#pragma once
// JSON of small files the editor reads at start, parsed without picojson's throw on a number
// beyond a double's range: such a number reads as null, so one bad value costs only itself.

#include <picojson.h>

#include <string>
#include <vector>

// False, with error set, for text that is no JSON. The key of each member (or of the
// array holding the value; empty at the top) whose number was beyond range goes to *dropped.
bool KvParseFiniteJson(const std::string& text, picojson::value& out, std::string& error,
                       std::vector<std::string>* dropped);
