#pragma once
// The editor's one main window. Its constructor brings up the editor-wide services that
// need a window (menus, dispatcher, progress bar, sound, the OpenGL process widget) and the
// twelve docks; every view lives in a dock, there is no central widget. It answers the
// dispatcher's questions about the window (which dock is active) while it exists.
// Views not in this build are empty docks under their final names.

#include "gui/commands/commandhost.h"
#include "gui/qtsupport/afterfirstpaint.h"
#include "gui/qtsupport/mainwindow.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dnlib {
struct menuItem;
}

class KvBookmark;
class KvBookmarkBar;
class KvBookmarkBarItem;
class KvBookmarkBarViews;
class KvBrixolUpdate;
class KvEditorViewPort;
class KvMessageDialog;
class KvOpenGLProcWidget;
class KvProjectChoosers;
class KvTaskProcess;
class KvUiLayoutSettings;
class NoticeListWidget;
class TmplateContainerView;
class KvNotifierWidget;
class QAction;
class QDockWidget;
class QTimer;
class QDragEnterEvent;
class QDropEvent;
class QFileOpenEvent;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;


class MainFormUnit : public KvMainWindow, public IKvCommandHost {
    Q_OBJECT
public:
    // The docks in member order; obj_dock8 is the notice list.
    enum Dock {
        ProjectTree, CellList, InstanceList, CellMap, TimeLine, CurveEditor, Attribute,
        LayoutCanvas, LayoutInfo, NoticeList, PartTree, Templates, DockCount
    };

    struct Form {
        QAction* actionExit = nullptr;
        QWidget* centralwidget = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QMenuBar* menubar = nullptr;
        QStatusBar* statusbar = nullptr;
        QToolBar* toolBar = nullptr;
        QToolBar* toolBarNotifier = nullptr;
        QToolBar* toolBarBookmark = nullptr;
        QToolBar* toolBarSnippet = nullptr;
        QToolBar* toolBarLogo = nullptr;
    };

    explicit MainFormUnit(QWidget* parent = nullptr);
    ~MainFormUnit() override;

    void setTaskProcess(KvTaskProcess* tasks) { m_tasks = tasks; }
    void setOpenProjectIgnored(bool ignored) { m_openProjectIgnored = ignored; }
    // Closed by closeSplash; not owned.
    void setSplashScreen(QWidget* splash) { m_splash = splash; }
    // The last file the system asked to open; used by the first show.
    static void setOpenedFile(const QString& path);
    // The application hands each file-open request of the system here: the path is kept,
    // and opened now when the first show is done, else by the first show.
    static bool onAppFileOpen(QFileOpenEvent* event);

    void showFirst();
    void loadProject();
    // Makes the windows made on first use that the layout file shows; the restore of the
    // whole layout then shows them.
    static void makeWindowsShownIn(const QString& layout);
    void closeSplash();

    // The window keeps no layout settings of that kind: its arrangement is its window state.
    void GetLayoutSettings(KvUiLayoutSettings*) {}
    void SetLayoutSettings(const KvUiLayoutSettings&) {}
    void ResetLayoutSettings() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The task list's result, 0 until it ran.
    int taskResult() const { return m_taskResult; }
    QDockWidget* dock(Dock which) const { return m_docks[which]; }
    static const char* dockObjectName(Dock which);
    const Form& form() const { return *m_form; }
    KvBrixolUpdate* updater() const { return m_updater; }
    NoticeListWidget* noticeList() const { return m_noticeList; }
    KvNotifierWidget* notifier() const { return m_notifier; }
    KvOpenGLProcWidget* openGLProcWidget() const { return m_glProc; }
    bool noSavedLayout() const { return m_noSavedLayout; }
    // Until the work after the first paint began: the automatic backup started, then the
    // OpenGL helper's ticker started.
    bool firstPaintPending() const { return !m_glProcStarted; }
    // True until the start-up work queued behind the first paint is done: sound set up and
    // the icon catalogue loaded.
    bool startUpPending() const;
    bool taskTimerArmed() const { return m_taskTimer != -1; }

    // The bookmark bar; every change but a rebuild marks the project modified by its caller.
    KvBookmarkBar* bookmarkBar() const { return m_bookmarkBar; }
    // The bar's answers to the view controller's bookmark calls.
    KvEditorViewPort* bookmarkViews() const;
    void setBookmarkEnabled(bool enabled);
    void clearBookmark();
    // A bookmark button with the link icon, in the folder when one is given.
    KvBookmarkBarItem* appendBookmark(const QString& title, const KvBookmark& bookmark,
                                      KvBookmarkBarItem* folder);
    KvBookmarkBarItem* appendBookmarkFolder(const QString& title);
    void moveBookmarkItemNextCurrent(KvBookmarkBarItem* item);
    bool editBookmark();
    void deleteBookmark();
    // Shows and raises the dock of that object name when it is hidden or covered, else hides
    // it; whether it shows afterwards. An unknown name is logged and answers false.
    bool ShowPaneToggle(const std::string& objectName);
    // Texts, shortcuts, check marks and command bindings of the main menu's entries.
    void setMainMenuShortcut();
    // New, Open, Save, Save All, Undo, Redo.
    const std::array<QAction*, 6>& toolBarActions() const { return m_toolBarActions; }
    // The message box and the template panel, made on first call while the window exists.
    static KvMessageDialog* messageDialog();
    static TmplateContainerView* templateView();
    // The dock's panel; one made on first use is made now. Null without the window.
    static QWidget* panel(Dock which);

    // The dock whose content last had the focus; null before any.
    QWidget* lastFocusedPane() const;

    // IKvCommandHost
    bool mainWindowExists() override { return true; }
    KvActiveDock activeDock() override;
    LayoutCore* currentCanvasCore() override;
    bool isProjectTreeRebuilding() override;

public slots:
    void dockMoved(Qt::DockWidgetArea area);
    void processFocusChange(QWidget* old, QWidget* now);
    // A notice that carries a link goes where it names, as a bookmark does.
    void onNoticeListBox_itemDoubleClicked(QListWidgetItem* item);
    void newFile();
    void openFile();
    void saveSelectFile();
    void saveAllFile();
    void undo();
    void redo();
    // Writes the sending action's data to the debug output.
    void exec();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Sound set-up, which the first paint need not wait for; once, whichever comes first of
    // the queued call after the first paint and the task list.
    void startSound_();
    // The rest of the start after the first paint: sound, the processing view, the cell
    // editor, the project given at start, the panels not made yet, then the icon catalogue's
    // end.
    void finishStartUp_();
    // Saves the first layout of a window without one and starts the automatic backup.
    void startAutoBackup_();
    // The OpenGL processing view, once.
    void makeProcWidget_();
    void startProcWidget_();
    void logoBarToTheEnd_();
    // The first show's work: the caption, the saved layout, and the rest of the start after
    // the first paint.
    void firstShow_();
    // The first activation reads back the layout saved by then.
    void firstActivation_();
    void closeSplash_();
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // With no saved layout, each size the maximised window takes while it starts up gives
    // the docks their first arrangement.
    void resizeEvent(QResizeEvent* event) override;
    void arrangeDefaultDocks_();
    void followAttributeHeader_();
    // The widest of the docks' least widths.
    int leastWidth_(std::span<const Dock> docks) const;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setupForm();
    void initModules();
    void createDocks();
    void createToolBar();
    void setMenuEntry(QAction* action, const dnlib::menuItem& item,
                      const std::array<QMenu*, 3>& dynamicMenus);
    QDockWidget* makeDock(Dock which, const char* titleId);
    // The dock's view in place of its empty panel, under the panel's name.
    static void replaceDockContent(QDockWidget* dock, QWidget* content);
    static void placePanel(QDockWidget* dock, QWidget* panel);

    std::unique_ptr<Form> m_form;
    std::array<QDockWidget*, DockCount> m_docks{};
    NoticeListWidget* m_noticeList = nullptr;
    KvNotifierWidget* m_notifier = nullptr;
    KvOpenGLProcWidget* m_glProc = nullptr;
    bool m_glProcStarted = false;
    QDockWidget* m_lastFocusedDock = nullptr;
    // The docks that show the current animation: focusing one's panel shows it in the project
    // tree.
    std::vector<QDockWidget*> m_animationDocks;
    // The panels made on first use: when their dock first shows, when asked for (panel()),
    // else after the first paint.
    std::array<KvMadeOnFirstUse<QWidget>, DockCount> m_panels;
    void deferPanel(Dock which, std::function<QWidget*(QDockWidget*)> make);
    // What the first show, the first activation and the closing splash do; the saved layout
    // restored once, and the project given at start opened once, after the first paint.
    KvOnce m_firstShow;
    KvOnce m_firstActivation;
    KvOnce m_closeSplash;
    KvOnce m_restoreSavedLayout;
    KvOnce m_startProject;
    QTimer* m_iconWait = nullptr;
    int m_taskTimer = -1;
    QElapsedTimer m_runTimer;
    QWidget* m_splash = nullptr;
    KvBrixolUpdate* m_updater = nullptr;
    KvTaskProcess* m_tasks = nullptr;
    bool m_openProjectIgnored = false;
    bool m_newDay = false;
    bool m_noSavedLayout = true;
    // The attribute column's width as the default arrangement last set it; -1 once the user
    // gave it another, or when a saved layout was restored.
    int m_attributeWidthFollowed = -1;
    QMetaObject::Connection m_attributeHeaderFollow;
    // The window's own entry restored before the first show, and where it put the window.
    QJsonObject m_restoredEntry;
    QRect m_restoredAt;
    KvMadeOnFirstUse<KvMessageDialog> m_messageDialog;
    class MessageBoxStandIn;
    std::unique_ptr<MessageBoxStandIn> m_messageBoxStandIn;
    int m_taskResult = 0;
    std::array<int, 3> m_playbackTokens{};
    std::array<QAction*, 6> m_toolBarActions{};
    IKvCommandHost* m_previousCommandHost = nullptr;
    class GLHost;
    std::unique_ptr<GLHost> m_glHost;
    std::unique_ptr<KvProjectChoosers> m_projectChoosers;
    KvBookmarkBar* m_bookmarkBar = nullptr;
    std::unique_ptr<KvBookmarkBarViews> m_bookmarkViews;
};

extern MainFormUnit* gMainFormUnit;
