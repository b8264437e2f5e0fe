#pragma once
// Whether a name may serve as the name of a project object (part, file, animation): not
// empty, no name the operating system reserves before its first ".", none of the letters
// file names may not hold, no leading blank and no apostrophe.

#include <string>

bool ObjectNameChack(std::string name);
