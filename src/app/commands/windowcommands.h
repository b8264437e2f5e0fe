#pragma once
// Handlers of the bookmark bar, templates, tool windows, the preview window, window layouts,
// the main window's panes and size, help pages, information and tool dialogs, the updater
// and the recent-command printout.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class KvAnimation;
class KvFrameControlSelection;
class QWidget;

enum class KvBookmarkKind { animation, cell, part, time };

// The windows these commands reach that belong to later views. While none is registered
// every call is logged and changes nothing; questions answer "no window" (false, cancelled).
class IKvWindowCommandViews {
public:
    virtual ~IKvWindowCommandViews() = default;

    // The main window's docks: shows and raises the dock, or hides it; whether it is shown.
    virtual bool showPaneToggle(const QString& objectName);
    // Rebuilds the save-layout and restore-layout menus.
    virtual void addLayoutFileToMenu();
    // The one-line text box; true with the text when accepted.
    virtual bool inputBox(const QString& caption, const QString& prompt, const QString& text,
                          int maxLength, QString* result);
    // The name-and-icon dialog at the mouse, its catalogue limited to the attribute; true
    // with the chosen icon and name when accepted.
    virtual bool nameWithIconEdit(QWidget* parent, const QString& caption, int* iconId,
                                  QString* name, int maxLength, int catalogueAttribute);
    // Templates: captures the selection of the animation at the frame into a new template
    // of the container (false when nothing was captured); deletes the template view's
    // selected template.
    virtual bool captureTemplate(KvAnimation* animation, int frame,
                                 const KvFrameControlSelection& selection);
    virtual void deleteTemplate();
    virtual void copyNotice();
    virtual void toggleSnippet();
    // The preview window: its visibility toggled, and one of its actions by command name
    // ("PreviewPlay", "PreviewStop", ...).
    virtual void togglePreview();
    virtual void previewAction(const std::string& command);
    virtual void showPreviewSetting();
    virtual void runPreviewPlugin(uint32_t id);
    virtual void showMultiAnimation();
    // "About", "AboutSendUsageStatistics", "OptimizeProject", "OpenBackupSetting",
    // "OpenBackupSelector", "DornfeldUpdate", "DornfeldUpdateSettings"; over target when
    // given, else over the main window.
    virtual void runToolDialog(const std::string& command, QWidget* target = nullptr);
};

// The registered views, never null: the logging built-in while none is registered.
IKvWindowCommandViews& KvGetWindowCommandViews();
// Not owned. Null brings the built-in back. Returns the previous registration (null for the
// built-in).
IKvWindowCommandViews* KvSetWindowCommandViews(IKvWindowCommandViews* views);

// The main window's parts these commands change: its bookmark bar and the windows a layout
// shows. While none is registered there is no main window and nothing changes.
class IKvMainWindowParts {
public:
    virtual ~IKvMainWindowParts() = default;

    // Whether the main window exists.
    virtual bool exists();
    // A bookmark of the current object of the kind appended, a folder of that name placed
    // next to the current item, the current item edited or deleted. Each marks the open
    // project modified when it changed the bar.
    virtual void addBookmark(KvBookmarkKind kind);
    virtual void addBookmarkFolder(const QString& name);
    virtual void editBookmark();
    virtual void deleteBookmark();
    // Makes the windows the layout file shows before it is restored.
    virtual void makeWindowsShownIn(const QString& layout);
};

// The registered parts, never null: the built-in while none is registered.
IKvMainWindowParts& KvGetMainWindowParts();
// Not owned. Null brings the built-in back. Returns the previous registration (null for the
// built-in).
IKvMainWindowParts* KvSetMainWindowParts(IKvMainWindowParts* parts);

// The command names these handlers answer.
const std::vector<const char*>& KvWindowCommandNames();
void KvRegisterWindowCommands();
