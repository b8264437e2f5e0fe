#pragma once
// Texts and keys of the six editing actions of text fields, so that every field of the editor
// offers them with the keys of the user's global bindings, and the platform's standard keys
// where there are none. GUI thread only.

#include <QKeySequence>
#include <QString>

#define KV_COMMON_SHORTCUT(Name, name)                                                        \
    static void set##Name##Text(const QString& text);                                        \
    static QString default##Name##Text();                                                    \
    static QString name##Text();                                                             \
    static void set##Name##KeySeq(const QKeySequence& keys);                                 \
    static QKeySequence default##Name##KeySeq();                                             \
    static QKeySequence name##KeySeq();

class KvCommonShortcuts {
public:
    // Takes the translated default texts and the standard keys; empty ones are not stored.
    static void init();

    // Empty texts and sequences given to the setters are ignored.
    KV_COMMON_SHORTCUT(SelectAll, selectAll)
    KV_COMMON_SHORTCUT(Undo, undo)
    KV_COMMON_SHORTCUT(Redo, redo)
    KV_COMMON_SHORTCUT(Cut, cut)
    KV_COMMON_SHORTCUT(Copy, copy)
    KV_COMMON_SHORTCUT(Paste, paste)
};

#undef KV_COMMON_SHORTCUT
