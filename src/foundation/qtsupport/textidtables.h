#pragma once
// The program's two id tables: every command id (texts in the translation context
// "Commands") and every text id (texts in "UI", or, for message names and page addresses,
// in "Message" and "URL"). Written by tools/gui/generate.py from the lists beside it.

namespace qtliblayer {

struct KvTextIdRow {
    const char* id;
    const char* comment; // for translators; no lookup reads it
};

extern const KvTextIdRow kCommandIdTable[];
extern const int kCommandIdCount;
extern const KvTextIdRow kTextIdTable[];
extern const int kTextIdCount;

} // namespace qtliblayer
