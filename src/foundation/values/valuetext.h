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

} // namespace kvvalue
