#pragma once
// Float text for the files: what printf's "%.8g" gives for the value in the locale of the
// moment.

#include <string>

std::string KvFloatTextG8(float value);
