/*
 * Translates the four clipboard names by panel, through one shared path. KvClipboardAlias picks
 * the function for the dock, which picks a table of four names from the last press or the
 * selection, and pick looks the name up in it. Nothing is stored between calls, so the answer
 * depends on the arguments alone.
 */
#include "gui/commands/commandalias.h"

#include <array>

namespace {

// The first four values index both the name list in clipboardIndex and every table given to pick,
// so all of them must keep the order cut, copy, paste, delete.
enum { kCut, kCopy, kPaste, kDelete, kOther };

int clipboardIndex(const QString& name)
{
    static const std::array<QString, 4> names{QStringLiteral("Cut"), QStringLiteral("Copy"),
                                              QStringLiteral("Paste"), QStringLiteral("Delete")};
    for (int i = 0; i < 4; ++i)
        if (name == names[i])
            return i;
    return kOther;
}

QString pick(const QString& name, const std::array<const char*, 4>& table)
{
    // With the chart's table, "Paste" has index 2 and becomes "PasteKeyframe", while "Undo" gets
    // kOther and comes back as it is. A "" in the table turns into the empty name.
    const int i = clipboardIndex(name);
    return i == kOther ? name : QString::fromLatin1(table[i]);
}

} // namespace

QString KvTimeLineClipboardAlias(KvTimeLinePress lastPress, const QString& name)
{
    switch (lastPress) {
    case KvTimeLinePress::tree:
        return pick(name, {"CutPart", "CopyPart", "PastePart", "DeletePart"});
    case KvTimeLinePress::chart:
        return pick(name, {"CutKeyframe", "CopyKeyframe", "PasteKeyframe", "DeleteKeyframe"});
    // A press on the slider, or none yet, leaves "Cut" as "Cut"; the project tree answers the
    // empty name in its comparable cases.
    case KvTimeLinePress::slider:
    case KvTimeLinePress::none:
        break;
    }
    return name;
}

QString KvLayoutClipboardAlias(const QString& name)
{
    return pick(name, {"CutPart", "CopyPart", "PastePart", "DeletePart"});
}

QString KvCurveEditorClipboardAlias(const QString& name)
{
    // The curve editor pastes with the time line's key paste.
    return pick(name, {"CeCutKeyframe", "CeCopyKeyframe", "PasteKeyframe", "CeDeleteKeyframe"});
}

QString KvProjectTreeClipboardAlias(KvProjectTreeItem selected, const QString& name)
{
    switch (selected) {
    case KvProjectTreeItem::file:
        return pick(name, {"CutFile", "CopyFile", "PasteFile", "DeleteFile"});
    case KvProjectTreeItem::animation:
        // Only deletion exists here: "Cut" gives the empty name, "Delete" gives "DeleteAnimation".
        return pick(name, {"", "", "", "DeleteAnimation"});
    case KvProjectTreeItem::sequence:
        return pick(name, {"", "", "", "DeleteSequence"});
    case KvProjectTreeItem::other:
    case KvProjectTreeItem::none:
        break;
    }
    return pick(name, {"", "", "", ""});
}

QString KvCellListClipboardAlias(const QString& name) { return pick(name, {"", "", "", "DeleteCell"}); }

QString KvClipboardAlias(const KvActiveDock& dock, const QString& name)
{
    switch (dock.dock) {
    case KvCommandDock::timeLine:
        return KvTimeLineClipboardAlias(dock.timeLinePress, name);
    case KvCommandDock::layout:
        return KvLayoutClipboardAlias(name);
    case KvCommandDock::curveEditor:
        return KvCurveEditorClipboardAlias(name);
    case KvCommandDock::projectTree:
        return KvProjectTreeClipboardAlias(dock.projectTreeItem, name);
    case KvCommandDock::cellList:
        return KvCellListClipboardAlias(name);
    case KvCommandDock::none:
        break;
    }
    return name;
}
