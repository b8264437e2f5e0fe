#pragma once
// Float text for the files: what printf's "%.8g" gives for the value in the locale of the
// moment.

#include <string>

std::string KvFloatTextG8(float value);

// The values as dnlib::Format writes "%g %g ..." for them, one space between: six
// significant digits, or sixteen while the formatter behaves as FM did.
std::string KvFloatTextsG(const float* values, int count);
