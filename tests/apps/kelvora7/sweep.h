#pragma once
// The surface sweep's fixture: what it looks at in each window and menu, the watcher that
// looks at and closes every window a trigger opens, the triggers of the main window, and the
// picks the steps of each window family make first.

#include "programfixture.h"

#include "app/shell/bookmarkbar.h"
#include "app/shell/mainformunit.h"
#include "app/shell/shellcallpoints.h"
#include "edit/controllers/controller.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/qtsupport/textidtables.h"
#include "gui/commands/command.h"
#include "gui/commands/keybindcontroller.h"
#include "gui/propertybrowser/qttreepropertybrowser.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/widgets/colorbutton.h"
#include "gui/widgets/messagedialog.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/toolbutton.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/cell/cellmap.h"
#include "model/effect/effectfile.h"
#include "model/message/message.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"
#include "model/sequence/sequencepack.h"
#include "model/sound/audiopack.h"
#include "model/undo/globalundobuffer.h"
#include "views/canvas/layoutgadget.h"
#include "views/cellmap/cellmapwidget.h"
#include "views/panels/parttreewidget.h"
#include "views/panels/projectlistwidget.h"
#include "views/timeline/framecontrolfloating.h"
#include "views/timeline/kvitem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "support/contrast.h"
#include "support/textsfit.h"
#include "windowstack.h"
#include "xinput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvsweep {

QString commandOf(const QAction* action);

bool commandNotRun(const QString& command);

bool notRunCommand(const QString& command, const QAction* action);

bool notRun(const QAction* action);

bool notRunOnRow(const QAction* action);

// The commands of the key-binding table's window scopes whose handlers show a dialog or a
// popup; the global ones are the main menu's entries that end in "...", added as the run starts.
std::set<QString>& commandsThatOpen();

const char* whyNotPressed(const QString& command);

// A widget that hands its key presses to the key-binding table, with the scopes it names;
// buttons bound to a command carry a scope too but take no keys of their own.
QStringList keyScopesOf(const QWidget* w);

// A key of the table as the handler runs it: the first of its scopes that binds the key to a
// command the handler keeps (it may name its own one for it, or none) names the command.
struct BoundKey {
    int value;
    QString command;
    QString scope;
    bool opens;
};

// The keys of the handler's scopes to press: those of its named scopes, less the denied ones
// (told once), and, with global, those of the global scope whose command opens a window; the
// global scope's other keys are the main window's own.
std::vector<BoundKey> boundKeys(QWidget* handler, bool global);

// The key pressed as the user presses it: through the window system, on the handler or on the
// widget inside it that has the focus.
void pressBound(QWidget* handler, int value);

std::string scopeName(const BoundKey& key);

std::string keyName(const BoundKey& key);

QString plainText(const QAction* action);

std::string windowName(QWidget* w);

const std::set<QString>& catalogueIds();

// A text the user reads as a raw id: a missing text id, or a catalogue key shown as it is.
bool looksLikeId(const QString& text);

// The names of the translation contexts, read from the English catalogue the program is built
// with: a text that reads as one of them is a context's name shown in place of its text.
const std::set<QString>& contextNames();

// An icon that was given but shows nothing: its picture did not load.
bool iconUnloaded(const QIcon& icon, QSize size);

std::vector<std::string> cutTextsOf(const QWidget& window);

// A row of the table of English texts that names the control its text stands on.
struct ControlText {
    int line = 0;
    std::string id;
    QString text;
    // The window's object name, then the names down to the control.
    QStringList path;
    // "menu:NAME only": the entry shows on no other menu of the menu bar; "not on menu:NAME":
    // the menu shows no such entry.
    bool only = false;
    bool absent = false;
    // "hidden PATH": the control is there but kept hidden; "ends PATH" and "starts PATH": the
    // control shows the text after a name or before a number; "never window:NAME": the
    // sweep meets no such window.
    bool hidden = false;
    bool ends = false;
    bool starts = false;
    bool never = false;
    // "painted PATH": the list draws the text itself, after an entry's name; it is read from
    // what the list draws.
    bool painted = false;
    // "within PATH": the control shows the text inside a longer one, as a tag in a logged line.
    bool within = false;
    bool windowSeen = false;
    bool found = false;
    QString shown;
    // The menu that shows the entry where the table says it is not.
    std::string misplaced;
};

std::vector<ControlText>& controlTexts();

// The shown descendants of the widget down the names, each an object's or a class's name.
void findShown(QWidget* from, const QStringList& path, int at, std::vector<QWidget*>& found);

// A mnemonic shows underlined, not as "&".
QString withoutMnemonic(QString text);

QString shownText(const QWidget* w);

// The words of a simple tree's rows, which they draw themselves, outside the model.
void addSimpleRowTexts(const QWidget* w, QStringList& texts);

// Every text the control shows or gives: its caption, the rows of its list, its tabs, its
// headers and items, its hint and its tip.
QStringList shownTexts(const QWidget* w);

// The background colour a widget's own style sheet gives it; invalid without one.
QColor sheetBackground(const QWidget* w);

class Sweep {
public:
    std::vector<std::string> findings;
    // The keys of the entries of the lists' context menus, with the list and the entry's text.
    struct MenuKey {
        QPointer<QAbstractItemView> view;
        QKeySequence key;
        std::string text;
    };
    std::vector<MenuKey> menuKeys;
    std::set<std::string> m_windowsSeen;

    void note(const std::string& where, const std::string& check, const QString& detail = {});

    void checkText(const std::string& where, const QString& text, const QString& what);

    void checkMenu(const std::string& where, QMenu* menu);

    // A context menu's entry whose command has a key in the entry's scope shows that key, as
    // the menu bar's entries show theirs.
    // The keys the entries of the menus looked at show, by the menu's name and the entry's text.
    std::map<std::string, QKeySequence> entryKeys;

    void checkEntryKey(const std::string& where, QAction* a);

    // The table's texts on the entries of a menu, named "menu:" and the start of where the
    // sweep opened it.
    static void checkMenuTexts(const std::string& where, QMenu* menu);

    // The same for a menu of the menu bar, named by its title and the titles down to it; an
    // entry the table places on one menu of the bar only is looked for on the others too.
    static void checkBarMenuTexts(const std::string& where, QMenu* menu);

    // The text as shown, a "%1" in it standing for a number the entry fills in.
    static bool filledIn(const QString& text, const QString& shown);

    // A check box of a row whose caption is a label beside it (a tag's name drawn on its
    // colour): the row holds a shown label with text level with the box.
    static bool captionedBeside(QAbstractButton* b);

    // A picture button whose window paints its face (a cell, or black for none): its middle
    // differs from the style's own empty face over most of its pixels.
    static bool paintedByItsWindow(QAbstractButton* b);

    void checkButton(const std::string& where, QAbstractButton* b);

    void checkWindow(QWidget* window);

    // The table's texts on the controls of this window that show now.
    static void checkControlTexts(QWidget* window);

    // Each text of the table whose window opened and that did not show on its control.
    void noteControlTexts();

    // Whether the control shows the row's text as the row says it stands.
    static bool showsRowText(const QWidget* w, const ControlText& row);

    // Whether the list draws the row's text after the name of a mesh cell's entry, as drawn:
    // the entry looks as it does with the text written into its name and the mark taken off.
    static bool paintsRowText(QWidget* w, const ControlText& row);

    // Where the window manager put the window and its frame, title bar included, before
    // its place is looked at.
    void checkFrameSettled(const std::string& where, QWidget* window);

    // A question, a window that holds the program until it is answered, lies under none of
    // the program's windows.
    void checkUncovered(const std::string& where, QWidget* window)
    {
        if (!window->isModal() && QApplication::activeModalWidget() != window)
            return;
        for (QWidget* above : kvprogram::windowsCovering(window))
            note(where, "covered by " + windowName(above));
    }

    void checkCutTexts(QWidget* window)
    {
        for (const std::string& cut : cutTextsOf(*window))
            note(windowName(window), "text cut", QString::fromStdString(cut));
    }

    // Every page of a window whose pages are chosen in a tree or on tabs, each chosen by a
    // click as a user chooses it and looked at as the first, with its texts whole; the first
    // page is chosen again.
    void checkPages(QWidget* window);

    // A window with pages: a stack of them, or sections that fold.
    static bool hasPages(QWidget* window)
    {
        return !window->findChildren<QStackedWidget*>().isEmpty() || !collapsibles(window).isEmpty();
    }

    static QList<QGroupBox*> collapsibles(QWidget* window)
    {
        QList<QGroupBox*> boxes;
        for (QGroupBox* box : window->findChildren<QGroupBox*>())
            if (box->inherits("KvCollapsibleBox"))
                boxes.push_back(box);
        return boxes;
    }

    // What a window shows of its pages: the page of each stack and the group boxes that show.
    static std::vector<const QObject*> shownPages(QWidget* window);

    // The window's folded sections each unfolded by a click on its arrow and folded again, and
    // the sections a list of output kinds chooses, each chosen in its turn.
    void checkSections(QWidget* window);

    // The lists that choose which options of their window show, each entry chosen by the
    // keys as the user chooses it and the first chosen again; a list that one of them shows is
    // chosen through in its turn.
    void checkChoosers(QWidget* window)
    {
        for (const char* name : kChoosers)
            checkChooser(window, name, true);
    }

    static constexpr const char* kChoosers[] = {"pbOutputType", "pbWebPLossyType", "PopupBoxMeshType"};

    void checkChooser(QWidget* window, const char* name, bool outer);

    // The pages a short list chooses, as the effect editor's elements: each row clicked, and
    // looked at where it shows another page; the row picked before is picked again.
    void checkListPages(QWidget* window);

    // The context menu of each list and tree with a row, opened on its first row as a right
    // click opens it, looked at and closed.
    void checkContextMenus(const std::vector<QAbstractItemView*>& views);

    static std::set<QWidget*> shownWindows()
    {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown.insert(w);
        return shown;
    }
};

std::set<QWidget*> shownWindows();

// Closes every menu that shows, the innermost first.
bool closeMenus();

// A button that answers its window as OK does, or closes it as Escape does.
bool answersWindow(QAbstractButton* b);

// Calls back for each window that shows and goes again: under a window manager a short
// progress window may come and go before it is mapped and looked at.
class GoneUnseen : public QObject {
public:
    explicit GoneUnseen(std::function<void(QWidget*)> gone) : m_gone(std::move(gone)) { qApp->installEventFilter(this); }
    ~GoneUnseen() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup)
            return false;
        if (event->type() == QEvent::Show)
            m_shown.insert(w);
        else if (event->type() == QEvent::Hide && m_shown.erase(w)) {
            // A short progress window may go before it is looked at: its title is checked as
            // it goes, and whenever it changes while it shows.
            Sweep::checkControlTexts(w);
            m_gone(w);
        } else if (event->type() == QEvent::WindowTitleChange && m_shown.count(w))
            Sweep::checkControlTexts(w);
        return false;
    }

private:
    std::function<void(QWidget*)> m_gone;
    std::set<QWidget*> m_shown;
};

// Looks at and closes by Escape every window that appears while it runs, nested ones too, with
// the context menus of its lists; a floating pane is looked at and left to its toggle.
class Watcher {
public:
    // A sweep's own turn in each window once it is looked at; true when the turn answered the
    // window itself, so Escape does not close it.
    static inline std::function<bool(Watcher&, const QPointer<QWidget>&)> inWindow;
    // Set by a step whose windows come back, as the one message box every question reuses: a
    // window looked at that hides is looked at again when it shows again.
    static inline bool lookAgain = false;
    // Pressed in the windows of the outermost watcher only: a window a key opened is looked
    // at and closed.
    static inline int keysPressed = 0;
    // Of those, the keys of the key-binding table's scopes.
    static inline int boundKeysPressed = 0;

    Watcher(Sweep& sweep, std::set<QWidget*> before, bool pressKeys = true)
        : m_sweep(sweep), m_before(std::move(before)), m_pressKeys(pressKeys)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
        m_timer.start();
    }
    // Opened, though too briefly to be looked at; what the windows being looked at open is
    // their watchers'.
    GoneUnseen m_brief{[this](QWidget* w) {
        if (lookAgain) {
            m_before.erase(w);
            return;
        }
        if (!m_busy && m_before.insert(w).second) {
            std::printf("sweep: %s went before it was looked at\n", windowName(w).c_str());
            seen.push_back(windowName(w));
        }
    }};
    std::vector<std::string> seen;

    void step();

    // The shortcuts of the window's own entries and buttons, pressed in it one by one: what
    // each opens is looked at and closed, an entry that says it opens a window and opens none
    // within 3 s is told, and an edit is undone. Keys of denied entries and of the buttons
    // that answer the window are not pressed.
    void pressOwnKeys(const QPointer<QWidget>& window);

    // The windows that open only from a button of a window the sweep opens, as the signal
    // settings editor from the project settings: the button clicked once as the user clicks
    // it, and what it opens looked at and closed.
    void openFromButtons(const QPointer<QWidget>& window)
    {
        // The backup list's full backup asks for its comment first; the box is cancelled. The
        // folder choosers of the project settings' folders page and of the rendering's output
        // are cancelled too.
        static constexpr std::pair<const char*, const char*> kOpeners[] = {
            {"ProjectOptionUnit", "SignalEditButton"}, {"BackupSelectorDialog", "btnCreate"},
            {"ProjectOptionUnit", "Image1"}, {"RenderingDialog", "BtnFind"}};
        for (const auto& [name, button] : kOpeners)
            clickOpener(window, name, button);
    }

    // The windows of the signals that open only from the buttons of other windows: the signal
    // creation from the signal attribute's editor, its history and the history's file choosers,
    // and the name of a new signal file from the project settings; each button clicked once.
    void openSignalWindows(const QPointer<QWidget>& window);

    // The button of the named window clicked once in the run, as the user clicks it, and what it
    // opens looked at and closed; a button on another page of the window is clicked with its
    // page chosen by a click on its row, and the page chosen before is chosen again after.
    void clickOpener(const QPointer<QWidget>& window, const char* name, const char* button);

    // The button clicked as the user clicks it, and what it opens looked at and closed; the
    // names of the windows it opened.
    std::vector<std::string> clickIn(QAbstractButton* b, const std::string& where);

    bool knew(QWidget* w) const { return m_before.count(w) != 0; }

    static std::set<std::string>& keysTried()
    {
        static std::set<std::string> names;
        return names;
    }

private:
    Sweep& m_sweep;
    std::set<QWidget*> m_before;
    bool m_pressKeys;
    QTimer m_timer;
    bool m_busy = false;
};

QPoint centreOf(QMenuBar* bar, QAction* top);

// Opens the top menu by a click on its title; null when it does not show.
QMenu* openMenu(QMenuBar* bar, QAction* top);

// Opens the top menu, then each submenu of the path by a click on its entry; the innermost
// menu, or null when one does not show.
QMenu* openPath(QMenuBar* bar, const std::vector<QPointer<QAction>>& path);

size_t undoDepth();

// The sweep over the open project: what each trigger opens is looked at and closed, and the
// project stays as it was.
// The right button down and up at the point, which picks what is there, then the menu asked
// for as the window system asks.
void rightClick(QWidget* w, QPoint at);

class Surface {
public:
    Surface(Sweep& sweep) : m_sweep(sweep), m_steps(undoDepth()), m_title(gMainFormUnit->windowTitle()) {}

    int windows = 0;
    // Triggers that edited rather than opened a window, undone again.
    std::vector<std::string> edits;

    // Runs the trigger (a click, a key) and looks at and closes every window it opens; slow
    // waits for a window that shows after the trigger returns.
    std::vector<std::string> run(const std::string& where, bool slow, const std::function<void()>& trigger);

    // The table's texts on the main window's controls a trigger shows, as a panel it docks.
    static void checkMainWindowTexts() { Sweep::checkControlTexts(gMainFormUnit); }

    Sweep& sweep() { return m_sweep; }

    // What the project is now becomes what the next trigger must leave it as.
    void rebase()
    {
        m_steps = undoDepth();
        m_title = gMainFormUnit->windowTitle();
    }

    // The menu at the path and its entries, submenus first opened in their turn.
    void sweepMenu(QMenuBar* bar, const std::vector<QPointer<QAction>>& path, const std::string& name);

    // Every button of the main window's tool bars, with the drop-down menus they hold.
    void sweepToolBars();

    // Each button of the attribute panel as it shows for the part picked.
    void sweepButtons(QWidget* panel, const std::string& name);


    // The editors of the attribute rows of the tags whose value is a button (the cell reference,
    // the shader, the vertex deformation, the signal; the effect on an effect part), each opened
    // by a click on its row's value as the user clicks it, looked at and closed.
    void sweepAttributeRows(QWidget* panel, const std::string& name, std::initializer_list<const char*> tags);

    // The in-place editors of the attribute rows with these ids (a reference with its choose
    // and edit buttons, a cell path with its browse button), each opened by a click on its
    // row's value: every label on them shows whole.
    void checkInPlaceEditors(QWidget* panel, const std::string& name, std::initializer_list<const char*> tags);

    // The context menu of the row as a right click opens it; its entries are looked at and
    // closed unanswered, or, given a command, that entry is clicked.
    std::vector<std::pair<QString, std::string>> rowMenu(QAbstractItemView* view, const QModelIndex& index,
                                                         const std::string& where, const QString& click = {})
    {
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        return popupMenu(where, click, [view, at] { rightClick(view->viewport(), at); });
    }

    // The entries of the menu and of its submenus that the sweep may take, by their command
    // and their texts down from the menu.
    void takenEntries(const std::string& where, QMenu* menu, const std::string& above,
                      std::vector<std::pair<QString, std::string>>& entries);

    // The entries to click, from the menu down to the one of the command; empty when none.
    static std::vector<QPointer<QAction>> pathTo(QMenu* menu, const QString& command);

    // The menu the opener brings up, looked at and closed unanswered, or, given a command,
    // its entry clicked, the submenus above it opened by a click on their entries. The
    // commands and texts of the entries the sweep may take, or of the one clicked, read while
    // the menu lives: some menus live only as long.
    std::vector<std::pair<QString, std::string>> popupMenu(const std::string& where, const QString& click,
                                                           const std::function<void()>& opener);

    // Each entry the sweep may take of the menu the opener brings up, clicked in its turn;
    // before each, restore puts back what the entries before it moved (the rows shown and
    // picked) and says whether the menu can be opened again.
    void sweepPopup(const std::string& where, const std::function<void()>& opener, const std::function<bool()>& restore);

    // Each entry of the row's context menu that the sweep may take, clicked in its turn; the
    // row is found again each time, as an edit undone may rebuild the list.
    void sweepRowMenu(const std::function<QModelIndex()>& find, QAbstractItemView* (*viewOf)(), const std::string& where);

    // The shortcut of each menu entry that opened a window, pressed on the main window: the
    // same window opens. A key that opens nothing within 3 s is told and passed over.
    void sweepShortcuts();

    // The keys of the key-binding table's window scopes on each handler the main window shows
    // (its panes, docked or floating), pressed as the user presses them: what each opens is
    // looked at and closed, a key whose command opens a window and opens none is told, and a
    // toggle is pressed again to turn it back.
    void sweepBoundKeys();
    int boundKeysPressed = 0;

private:
    struct Key {
        std::string where;
        QKeySequence sequence;
        std::vector<std::string> opened;
    };
    Sweep& m_sweep;
    size_t m_steps;
    QString m_title;
    std::vector<Key> m_keys;
    // The entries of the submenus are taken too.
    bool m_intoSubmenus = false;
};

QTreeWidget* projectTree();

QModelIndex indexOf(QTreeWidgetItem* item);

// Opens or closes the row by a click on the arrow it draws.
bool clickArrow(ProjectTreeItem* item);

// The first row of the project tree of the kind and object, its parents opened by their arrows.
QModelIndex projectRow(const QString& kind, KvObject* object);

// Picks the object by a click on its row of the project tree.
bool pickRow(const QString& kind, KvObject* object);

// Picks the project's first cell map by a click on its row, so the cell list shows its cells.
bool pickCellMap(KvProject* project);

// Picks the project's effect by a click on its row; the project keeps it as its last effect.
bool pickEffect(KvProject* project);

// Picks the part by a click on its row of the part tree, the pane shown as the user shows it.
bool pickPart(const char* name);

// The shown button of the main window, or of a pane of it, that runs the command.
QPointer<KvToolButton> shownCommandButton(const char* command);

// The canvas's manual weight switch, enabled once the setup animation, which alone enables it,
// is picked in the project tree; null when it does not show or stays disabled.
QPointer<KvToolButton> weightSwitch();

// The weight editor as the canvas's manual weight switch opens and closes it, and its modes
// as their buttons pick them.
struct WeightEditor {
    QPointer<KvToolButton> toggle;
    QPointer<QWidget> editor;

    bool setOpen(bool open)
    {
        if (toggle && toggle->isChecked() != open)
            QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
        return QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("KvManualWeight"))
                    editor = w;
            return editor && editor->isVisible() == open && (!open || editor->testAttribute(Qt::WA_Mapped));
        }, 10000);
    }
    // The mode's button clicked, and its group shown.
    bool pickMode(const char* button, const char* group)
    {
        auto* b = editor ? editor->findChild<QPushButton*>(QLatin1String(button)) : nullptr;
        auto* g = editor ? editor->findChild<QGroupBox*>(QLatin1String(group)) : nullptr;
        if (!b || !g || !b->isVisible())
            return false;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return QTest::qWaitFor([&] { return g->isVisible(); }, 5000);
    }
};

// Brings the pane to the front of the panes it shares its place with by a click on its tab.
bool clickDockTab(QDockWidget* dock);

// The steps of the sweep by window family, each in a file of its own.

// The weight editor as the canvas opens it, and the mesh editor as the cell list's menu opens it.
void sweepWeightEditor(Surface& surface);
void sweepWeightBrush(Surface& surface);
void sweepMeshEditor(Surface& surface);

// The context menus of the time line, the part tree, the bookmark bar and the canvas.
void sweepTimeLineMenus(Surface& surface, const char* name);
void sweepBookmarkBar(Surface& surface);
void sweepCanvasMenus(Surface& surface);

// The windows behind a pick, a drag or the answers a user gives first.
void sweepPickedCellsAndCanvas(Surface& surface);
void sweepNoticeList(Surface& surface);
void sweepPartTreePrio(Surface& surface);
void sweepBrokenLink(Surface& surface, const std::string& dir);
void sweepDeprecatedProject(Surface& surface, const std::string& dir);
void sweepMessageBoxes(Surface& surface);
void sweepPsdImport(Surface& surface);
void sweepTagDialog(Surface& surface);
void sweepSnippetSetup(Surface& surface);

} // namespace kvsweep
