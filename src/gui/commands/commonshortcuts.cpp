/*
 * Keeps one table row of current text and keys for each editing action, and generates the public
 * accessors from a macro that takes the row's index. init fills the rows through the same internal
 * setters that the public ones use, so it replaces what was stored earlier wherever a default is
 * not empty. Before init the rows hold empty texts and keys, while the defaults are computed anew
 * on each call.
 */
#include "gui/commands/commonshortcuts.h"

#include <QCoreApplication>

namespace {

struct Action {
    const char* source; // translated in the "QLineEdit" context, as Qt's own edit menu is
    QKeySequence::StandardKey key;
    QString text;
    QKeySequence keys;
};

enum { kSelectAll, kUndo, kRedo, kCut, kCopy, kPaste, kCount };

// The rows follow the order of the enum above, because its values are the indexes that the macro
// passes in.
Action g_actions[kCount] = {
    {"Select All", QKeySequence::SelectAll, {}, {}}, {"&Undo", QKeySequence::Undo, {}, {}},
    {"&Redo", QKeySequence::Redo, {}, {}},           {"Cu&t", QKeySequence::Cut, {}, {}},
    {"&Copy", QKeySequence::Copy, {}, {}},           {"&Paste", QKeySequence::Paste, {}, {}},
};

QString defaultText(int i) { return QCoreApplication::translate("QLineEdit", g_actions[i].source); }

QKeySequence defaultKeys(int i) { return QKeySequence(g_actions[i].key); }

void setText(int i, const QString& text)
{
    if (!text.isEmpty())
        g_actions[i].text = text;
}

void setKeys(int i, const QKeySequence& keys)
{
    // A sequence made from 0, the value looked up for a command with no binding, is empty, so the
    // earlier keys stay.
    if (!keys.isEmpty())
        g_actions[i].keys = keys;
}

} // namespace

void KvCommonShortcuts::init()
{
    for (int i = 0; i < kCount; ++i) {
        setText(i, defaultText(i));
        setKeys(i, defaultKeys(i));
    }
}

#define KV_COMMON_SHORTCUT(Name, name, index)                                                 \
    void KvCommonShortcuts::set##Name##Text(const QString& text) { setText(index, text); }     \
    QString KvCommonShortcuts::default##Name##Text() { return defaultText(index); }            \
    QString KvCommonShortcuts::name##Text() { return g_actions[index].text; }                  \
    void KvCommonShortcuts::set##Name##KeySeq(const QKeySequence& keys) { setKeys(index, keys); } \
    QKeySequence KvCommonShortcuts::default##Name##KeySeq() { return defaultKeys(index); }     \
    QKeySequence KvCommonShortcuts::name##KeySeq() { return g_actions[index].keys; }

KV_COMMON_SHORTCUT(SelectAll, selectAll, kSelectAll)
KV_COMMON_SHORTCUT(Undo, undo, kUndo)
KV_COMMON_SHORTCUT(Redo, redo, kRedo)
KV_COMMON_SHORTCUT(Cut, cut, kCut)
KV_COMMON_SHORTCUT(Copy, copy, kCopy)
KV_COMMON_SHORTCUT(Paste, paste, kPaste)
