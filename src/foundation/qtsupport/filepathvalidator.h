#pragma once
// The validator of name and path edits: it refuses every input holding a letter that file
// names (or the pieces of a path) may not contain, so a keystroke or paste bringing one in is
// dropped.

class QValidator;

// The shared path (true) or name (false) validator; made on first use, never deleted.
QValidator* KvGetFilePathValidator(bool path);
