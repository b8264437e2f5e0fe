#pragma once
// The shared XML text form of the small value classes: the value is the text of the
// element the caller opened, numbers separated by blanks.

#include <string>

class DnStringArray;
class KvXmlOArchive;
class KvXmlIArchive;

namespace kvvalue {

// Writes the text as the current element's own text.
bool saveText(KvXmlOArchive& ar, const std::string& text);
// The current element's first child node's value; empty when it has none (a miss that
// the archive logs while it logs misses).
std::string loadText(KvXmlIArchive& ar);
// Reads the token at the position as a float (leading blanks skipped, trailing characters
// ignored) and advances; a token that does not convert is left for the next reader.
bool readFloat(DnStringArray& tokens, float* out);
// The same for one token.
bool readFloat(const char* token, float* out);
// Reads count floats from the text's tokens (split at blanks, empty ones dropped) as
// readFloat does one after another, without splitting the text: the first that does not
// convert ends the reading and leaves itself and the rest unchanged. The number read.
int readFloats(const char* text, float* const* out, int count);
// The same with the locale's decimal point asked by the caller (dnlib::KvDecimalPointIsDot).
int readFloats(const char* text, float* const* out, int count, bool pointIsDot);

} // namespace kvvalue
