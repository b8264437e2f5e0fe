#pragma once
// The small things of the user interface that panels, dialogs and command handlers share:
// the standard and custom cursors, the named colours of the interface, the state of named
// commands as their buttons show it, the modifier keys held, screen regions, context menus
// built from the GUI description, and running a command by name. All static; GUI thread
// only.

#include "foundation/platform/os.h"
#include "foundation/values/color.h"

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <map>
#include <string>

class QPushButton;
class QWidget;

class KvGUI {
public:
    static QCursor crDefault, crNone, crArrow, crCross, crIBeam, crSize, crSizeNESW, crSizeNS,
        crSizeNWSE, crSizeWE, crUpArrow, crHourGlass, crDrag, crDragMove, crDragLink, crNoDrop,
        crHSplit, crVSplit, crMultiDrag, crSQLWait, crNo, crAppStart, crHelp, crHandPoint,
        crOpenHand, crCloseHand, crSizeAll;
    // The cell map view's own drags set and read it.
    static bool gIsMouseDragging;

    // Once, early in the main window's construction.
    static void InitCursors();
    // Reads the colour table resource; once, after the menu manager exists.
    static void Initialize();
    // Reads a colour table document; the table keeps earlier colours of other names.
    static void readColorTable(const QString& resourcePath);
    // Opaque mid grey, with found false, for a name the table lacks.
    static KvTColor<unsigned char> ColorTable(const std::string& name, bool* found = nullptr);

    // A push button that mirrors the command's state besides its own bound widgets; replaces
    // an earlier one. The button must outlive its registration.
    static void SetLinkPushButton(const std::string& name, QPushButton* button);
    static void SetCommandChecked(const std::string& name, bool checked);
    // The third argument has no effect.
    static void SetCommandEnabled(const std::string& name, bool enabled, bool = false);
    static void SetCommandVisible(const std::string& name, bool visible);

    // Shift adds Shift, Alt adds Alt, Control adds both Ctrl and Command; the meta key adds
    // nothing.
    static KvShiftState GetShiftState();
    static bool ContainsCtrl(const KvShiftState& state) { return state.Contains(KvShiftState::Ctrl); }
    static bool ContainsCommand(const KvShiftState& state)
    {
        return state.Contains(KvShiftState::Command);
    }
    static QPoint GetCursorPosition();
    // The available area of the widget's screen; for null, of the active window's; with
    // neither, of the primary screen.
    static QRect GetScreenRegion(QWidget* widget);
    // The available area of the widget's screen, or of the primary screen when that area has
    // a side of -1.
    static QRect GetScreenRegionAt(QWidget* widget);
    // A new cursor from the image at path (resource or file) with its hot spot; the caller
    // owns it and gives it back with ReleaseCustomCursor (0 is ignored).
    static long LoadCustomCursor(const std::string& path, int hotX, int hotY);
    static void ReleaseCustomCursor(long handle);

    // Builds the context menu of that id from the GUI description and runs it at the mouse
    // position; returns when it closes. An id the description lacks gives an empty menu.
    static void ShowPopupMenu(const QString& menuId, QWidget* parent);
    // The dispatcher with no target and no argument, whatever the command's enabled flag.
    static void DoCommand(const std::string& name);

private:
    static std::map<std::string, KvTColor<unsigned char>>& colorTable();
    static std::map<std::string, QPushButton*>& buttonLinks();
};
