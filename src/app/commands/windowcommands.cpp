/*
 * Builds one table of command names and handlers in handlers(), which KvRegisterWindowCommands and
 * KvWindowCommandNames both read, so the listed names and the registered ones agree. A handler
 * checks what it needs, such as an open project, a main window or a file name, and hands the work
 * on, for example to two replaceable interfaces or to QtlWindowStateFile. The interfaces are
 * fetched through their getters when a command runs, so they may be registered before or after the
 * handlers. Layout commands can answer cancelled; the other handlers here answer completed even
 * when they did nothing.
 */
#include "app/commands/windowcommands.h"

#include "gui/commands/commandlog.h"
#include "app/commands/commandprocessor.h"
#include "views/keybindings/keybindeditordialog.h"
#include "gui/commands/uitexts.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "gui/qtsupport/menumanager.h"
#include "gui/qtsupport/windowstate.h"
#include "app/profile/userprofile.h"
#include "app/support/help.h"
#include "gui/widgets/mainwindowhook.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"
#include "foundation/qtsupport/stringresource.h"
#include "model/anim/bookmark.h"
#include "model/message/messagedisplay.h"
#include "model/project/project.h"

#include <QDebug>
#include <QWidget>

#include <utility>

namespace {

constexpr KvCommandResult kDone = KvCommandResult::completed;
constexpr KvCommandResult kCancelled = KvCommandResult::cancelled;
const QString kDefaultLayout = QStringLiteral("default.json");
// Both the limit newLayout enforces and the number of numbered restore and save commands that
// handlers() makes. Raising it to 4 would add RestoreLayout4 and SaveLayout4 and let a fourth file
// be created.
constexpr int kMaxUserLayouts = 3;
constexpr int kLayoutNameLength = 16;
constexpr int kFolderNameLength = 256;

void notBuilt(const char* what) { KvLog(DBG, "window command: no %s in this build", what); }

// Plain instances of the interface classes, whose virtual methods have bodies that log or do
// nothing. They let the getters return a reference even while the pointers beside them are null.
IKvWindowCommandViews g_builtIn;
IKvWindowCommandViews* g_views = nullptr;
IKvMainWindowParts g_builtInParts;
IKvMainWindowParts* g_parts = nullptr;

QString uiText(const char* id) { return qtliblayer::qtlStringResource::getTextsString(id); }

// The check mark of the menu entry that carries the command as it arrived.
void setMenuChecked(const QString& command, bool checked)
{
    // The menu manager may not exist, and then the command still runs, only without a check mark.
    if (qtliblayer::menuManager)
        qtliblayer::menuManager->setChecked(command, checked);
}

// ---- bookmarks

KvCommandHandler addBookmark(KvBookmarkKind kind)
{
    // The kind is captured by value, so one function yields the four bookmark commands and each
    // handler keeps its own kind. Without an open project nothing is added.
    return [kind](KvCommandContext& c) {
        if (c.project)
            KvGetMainWindowParts().addBookmark(kind);
        return kDone;
    };
}

KvCommandResult addBookmarkFolder(KvCommandContext&)
{
    IKvMainWindowParts& window = KvGetMainWindowParts();
    // Tested before the prompt, so the user is not asked for a name that no bookmark bar could
    // take. The built-in parts answer false and end the command here.
    if (!window.exists())
        return kDone;
    QString name;
    if (!KvGetWindowCommandViews().inputBox(uiText("InputNameDlg"), uiText("InputNameDlgDesc"),
                                            QStringLiteral("NewFolder"), kFolderNameLength, &name))
        return kDone;
    window.addBookmarkFolder(name);
    return kDone;
}

KvCommandResult editBookmark(KvCommandContext&)
{
    KvGetMainWindowParts().editBookmark();
    return kDone;
}

KvCommandResult deleteBookmark(KvCommandContext&)
{
    KvGetMainWindowParts().deleteBookmark();
    return kDone;
}

// ---- templates, tool windows, preview

KvCommandResult addTemplateFromSelected(KvCommandContext& c)
{
    qDebug() << "-- AddTmplateFromSelected --";
    // A template is cut from the current animation, so a missing project and a project without a
    // current animation both end the command quietly.
    KvAnimation* animation = c.project ? c.project->currentAnimation() : nullptr;
    if (!animation)
        return kDone;
    KvFrameControlSelection selection;
    // The controller fills the selection in place. It is handed on together with the controller's
    // current time, so the capture describes what is selected at that frame.
    gController.GetFrameControlSelection(selection);
    KvGetWindowCommandViews().captureTemplate(animation, gController.getTime_(), selection);
    return kDone;
}

KvCommandResult deleteTemplate(KvCommandContext&)
{
    qDebug() << "-- DeleteTmplate --";
    // The guard asks the main window parts while the deletion goes to the views; the two are
    // registered separately.
    if (KvGetMainWindowParts().exists())
        KvGetWindowCommandViews().deleteTemplate();
    return kDone;
}

// The toggle returns whether the dock is shown afterwards, and that answer sets the check mark, so
// the menu follows the real state and not a count of clicks. With the built-in views the answer is
// false and the entry is unchecked.
KvCommandResult showPane(KvCommandContext& c, const char* objectName)
{
    setMenuChecked(c.command, KvGetWindowCommandViews().showPaneToggle(QString::fromLatin1(objectName)));
    return kDone;
}

KvCommandResult showKeyBindEditor(KvCommandContext&)
{
    // As the user sees it: one made now may come up shown by the layout it restores.
    const bool shown = KeyBindEditorDialog::existingInstance() && KeyBindEditorDialog::existingInstance()->isVisible();
    // This may create the dialog, which is why its visibility was sampled first. A dialog that was
    // hidden or did not exist is opened; one that was visible is closed.
    KeyBindEditorDialog* dialog = KeyBindEditorDialog::getInstance();
    if (shown)
        dialog->Close();
    else
        dialog->Open(false);
    return kDone;
}

KvCommandResult previewAction(KvCommandContext& c)
{
    // The handler is shared by the names in kPreviewActions. The command name itself tells the
    // view which action to take, so it is passed on unchanged.
    KvGetWindowCommandViews().previewAction(c.command.toStdString());
    return kDone;
}

KvCommandResult showPreviewExternal(KvCommandContext& c)
{
    bool ok = false;
    // Only a plain decimal number that fits 32 bits gets through. An empty or non-numeric argument
    // leaves ok false, "4294967296" is one above the limit, and "+5" parses as 5 but is refused by
    // the sign test below. A refused argument still answers completed.
    const qulonglong id = c.argument.trimmed().toULongLong(&ok, 10);
    if (ok && id <= 0xffffffffULL && !c.argument.trimmed().startsWith(QLatin1Char('+')))
        KvGetWindowCommandViews().runPreviewPlugin(static_cast<uint32_t>(id));
    return kDone;
}

// ---- layouts

// The name typed for a layout file: refused (with the message) when it holds a letter a
// file name may not; ampersands dropped; empty becomes the fallback.
bool layoutName(const QString& caption, const QString& initial, const QString& fallback,
                QString* name)
{
    // The result goes into a local first, so the caller's name is written only when the whole
    // function succeeds. A cancelled box or a refused letter returns false and leaves it as it
    // was.
    QString typed;
    if (!KvGetWindowCommandViews().inputBox(caption, uiText("InputNameDlgDesc"), initial,
                                            kLayoutNameLength, &typed))
        return false;
    // The check sees the text as typed, before ampersands are removed, and the message lists the
    // letters that are not allowed.
    if (KvPath::isUnusableLettersUsedInFilename(typed.toStdString())) {
        KvShowMessage_(KvMessageId::ErrorFilePathInvalid, KvPath::unusablePathLetters().c_str());
        return false;
    }
    // Qt menu text reads an ampersand as the mark of a shortcut letter. "A&B" becomes "AB", and a
    // lone "&" becomes empty and so takes the fallback.
    typed.remove(QLatin1Char('&'));
    *name = typed.isEmpty() ? fallback : typed;
    return true;
}

KvCommandResult newLayout(KvCommandContext&)
{
    IKvWindowCommandViews& views = KvGetWindowCommandViews();
    // The menus are rebuilt before the checks, so a run that ends in cancelled has refreshed them
    // too. The second rebuild after the save brings in the new file.
    views.addLayoutFileToMenu();
    QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
    const int n = file->getUsrLayoutFileCount();
    // The limit is tested before the name is asked for, so the user does not type a name in vain.
    if (n >= kMaxUserLayouts) {
        qDebug() << ".json file creation limit (kvcmd)";
        return kCancelled;
    }
    // With two files present n is 2, so the box proposes "layout3" and the same text is used when
    // the box is emptied. The file is then saved as "layout3.json" with index 2, since the index
    // counts from zero.
    const QString fallback = QStringLiteral("layout%1").arg(n + 1);
    QString name;
    if (!layoutName(uiText("InputNameDlg"), fallback, fallback, &name))
        return kCancelled;
    const QString json = name + QStringLiteral(".json");
    // A new layout does not overwrite an existing one; replacing a layout is the job of the save
    // commands.
    if (file->isExistLayoutFile(json)) {
        qDebug() << ".json file already exist (kvcmd)";
        return kCancelled;
    }
    file->saveToJson(json, n);
    views.addLayoutFileToMenu();
    return kDone;
}

// The user layout of a slot, or the argument when given; empty when there is none.
QString layoutOfSlot(const KvCommandContext& c, int slot)
{
    if (!c.argument.isEmpty())
        return c.argument;
    const QStringList names = QtlWindowStateFile::getInstance()->getUsrLayoutFileNames();
    // A slot past the end gives an empty string, which the caller treats as "no file". With two
    // files, slot 2 is empty and RestoreLayout3 answers cancelled.
    return slot < names.size() ? names[slot] : QString();
}

KvCommandHandler restoreLayout(int slot)
{
    return [slot](KvCommandContext& c) {
        KvGetWindowCommandViews().addLayoutFileToMenu();
        QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
        // A negative slot stands for the reset to the initial arrangement and is used by
        // RestoreLayout0. It reads no file and ignores an argument.
        if (slot < 0) {
            file->reset();
            return kDone;
        }
        const QString name = layoutOfSlot(c, slot);
        if (name.isEmpty()) {
            qDebug() << "no filename (kvcmd)";
            return kCancelled;
        }
        if (!file->isExistLayoutFile(name)) {
            qDebug() << ".json file not found (kvcmd)";
            return kCancelled;
        }
        // This must come before the restore, so that the windows the layout shows exist by the
        // time their state is applied. It also comes after the file check, so a missing file
        // creates no windows.
        KvGetMainWindowParts().makeWindowsShownIn(name);
        file->restoreFromJson(name, nullptr);
        return kDone;
    };
}

KvCommandHandler saveLayout(int slot)
{
    return [slot](KvCommandContext& c) {
        IKvWindowCommandViews& views = KvGetWindowCommandViews();
        views.addLayoutFileToMenu();
        QtlWindowStateFile* file = QtlWindowStateFile::getInstance();
        const QStringList names = file->getUsrLayoutFileNames();
        QString fileName;
        // The index stays -1 when an argument names a file that is not in the list, because
        // indexOf answers -1 too. An argument wins over the slot; without one, the slot must hold
        // a name.
        int index = -1;
        if (!c.argument.isEmpty()) {
            fileName = c.argument;
            index = static_cast<int>(names.indexOf(fileName));
        } else if (slot < names.size() && !names[slot].isEmpty()) {
            fileName = names[slot];
            index = slot;
        }
        if (fileName.isEmpty()) {
            qDebug() << "no filename (kvcmd)";
            return kCancelled;
        }
        // Only the last suffix is cut off, so "work.v2.json" is offered for editing as "work.v2".
        // A name without a dot is kept whole.
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString oldName = dot < 0 ? fileName : fileName.left(dot);
        QString newName;
        if (!layoutName(uiText("InputNameDlg"), oldName, oldName, &newName))
            return kCancelled;
        const QString target = newName + QStringLiteral(".json");
        // An unchanged name is exempt, since its file is expected to exist and saving over it is
        // the normal case. Only a changed name can collide with another layout.
        if (newName != oldName && file->isExistLayoutFile(target)) {
            qDebug() << ".json file already exist (kvcmd)";
            return kCancelled;
        }
        // The rename comes before the save, so the layout moves to its new name and the current
        // state is then written there. Saving first would put a file at the target before the
        // rename.
        file->renameJsonFile(oldName + QStringLiteral(".json"), target);
        file->saveToJson(target, index);
        views.addLayoutFileToMenu();
        return kDone;
    };
}

// ---- main window

enum class WindowState { minimise, maximise, fullScreen };

KvCommandHandler mainWindowState(WindowState state)
{
    return [state](KvCommandContext&) {
        // The widget is looked up on each run and not captured, so the handler can be registered
        // before the main window exists.
        QWidget* window = KvGetMainWindowWidget();
        if (!window)
            return kDone;
        switch (state) {
        case WindowState::minimise:
            window->showMinimized();
            break;
        case WindowState::maximise:
            window->showMaximized();
            break;
        case WindowState::fullScreen:
            // Full screen is a toggle, while the other two states are simply set. showNormal
            // clears the maximised state as well, so the window comes back at its normal size.
            if (window->isFullScreen())
                window->showNormal();
            else
                window->showFullScreen();
            break;
        }
        return kDone;
    };
}

// ---- help and tools

KvCommandHandler openHelp(const char* key)
{
    // Only the pointer is captured, so the key must outlive the handler. The keys passed in are
    // string literals from kHelpPages, which last as long as the program.
    return [key](KvCommandContext&) {
        KvHelp::open(key);
        return kDone;
    };
}

KvCommandResult openLogfileFolder(KvCommandContext&)
{
    KvDesktopServices::KvOpenFolderWindow(KvLogGetFullPath(), false);
    return kDone;
}

KvCommandResult answerUsabilityEnquete(KvCommandContext&)
{
    KvHelp::open("UrlTrialQuestionnairePage");
    KvUserProfileImpl* profile = KvUserProfile::instance();
    pjson::pjson& root = profile->root();
    // The child is changed in a local value and then set back under the same key, so that root
    // holds the answer when save runs. The flag is set without asking whether the page could be
    // opened.
    pjson::pjson enquete = pjson::getOrAddChild(root, "usabilityEnquete");
    pjson::setChildBool(enquete, "answered", true);
    pjson::setChild(root, "usabilityEnquete", enquete);
    profile->save();
    return kDone;
}

KvCommandResult toolDialog(KvCommandContext& c)
{
    // Of the names sharing this handler, this is the one that needs an open project. The others
    // run without one.
    if (c.command == QLatin1String("OpenBackupSelector") && !c.project)
        return kDone;
    KvGetWindowCommandViews().runToolDialog(c.command.toStdString(), c.target);
    return kDone;
}

KvCommandResult printRecentCommandLog(KvCommandContext&)
{
    KvLog(INF, "[TEST] Print recent command log");
    // The log text goes in as an argument to "%s", so percent signs inside it are not read as
    // format codes.
    KvLog(DBG, "%s", KvCommandLog::instance(0)->print().c_str());
    return kDone;
}

struct Pane {
    const char* command;
    const char* dock;
};
constexpr Pane kPanes[] = {
    {"ShowSourceList", "obj_dock1"},   {"ShowObjectList", "obj_dock2"},
    {"ShowInstanceList", "obj_dock2_2"}, {"ShowSourceObject", "obj_dock3"},
    {"ShowFrameControl", "obj_dock4"}, {"ShowCurveEditor", "obj_dock4_2"},
    {"ShowAttribute", "obj_dock5"},    {"ShowLayout", "obj_dock6"},
    {"ShowLayoutInfo", "obj_dock7"},   {"ShowPartTree", "obj_dock9"},
    {"ShowTmplate", "obj_dockA"},      {"ShowNoticeBar", "obj_dock8"},
};

// Adding a name here registers it, but the view must also know it, since previewAction passes the
// text through without a check.
const char* const kPreviewActions[] = {
    "PreviewPlay",     "PreviewStop",     "PreviewToggleLoop",    "PreviewZoomIn",
    "PreviewZoomOut",  "PreviewFlipHorz", "PreviewFlipVert",      "PreviewChangeBGColor",
    "PreviewToggleTopMost",
};

const char* const kToolDialogs[] = {
    "About",          "AboutSendUsageStatistics", "OptimizeProject",       "OpenBackupSetting",
    "OpenBackupSelector", "DornfeldUpdate",       "DornfeldUpdateSettings",
};

struct HelpPage {
    const char* command;
    const char* key;
};
constexpr HelpPage kHelpPages[] = {
    {"Help", "urlHelpMainIndex"},
    {"OpenShortcutListPage", "UrlShortcutListPage"},
    {"OpenUserCommunityPage", "UrlCommunityPage"},
    {"OpenVer7IntroductionPage", "UrlVer7IntroductionPage"},
    {"Whatslabs", "UrlLabsInfoPage"},
};

// Each call builds a fresh table, so the registering loop may move the handlers out without
// emptying a shared copy.
std::vector<std::pair<std::string, KvCommandHandler>> handlers()
{
    std::vector<std::pair<std::string, KvCommandHandler>> all = {
        {"AddAnimationBookmarkFromCurrent", addBookmark(KvBookmarkKind::animation)},
        {"AddCellBookmarkFromCurrent", addBookmark(KvBookmarkKind::cell)},
        {"AddPartBookmarkFromCurrent", addBookmark(KvBookmarkKind::part)},
        {"AddTimeBookmarkFromCurrent", addBookmark(KvBookmarkKind::time)},
        {"AddBookmarkFolder", &addBookmarkFolder},
        {"EditBookmark", &editBookmark},
        {"DeleteBookmark", &deleteBookmark},
        {"AddTmplateFromSelected", &addTemplateFromSelected},
        {"DeleteTmplate", &deleteTemplate},
        {"CopyNotice", [](KvCommandContext&) { KvGetWindowCommandViews().copyNotice(); return kDone; }},
        {"ShowSnippet", [](KvCommandContext&) { KvGetWindowCommandViews().toggleSnippet(); return kDone; }},
        {"ShowKeyBindEditor", &showKeyBindEditor},
        {"NewLayout", &newLayout},
        {"ShowPreviewSetting",
         [](KvCommandContext&) { KvGetWindowCommandViews().showPreviewSetting(); return kDone; }},
        {"ShowPreviewExternal", &showPreviewExternal},
        {"AnswerUsabilityEnquete", &answerUsabilityEnquete},
        {"MinimizeWindow", mainWindowState(WindowState::minimise)},
        {"ZoomWindow", mainWindowState(WindowState::maximise)},
        {"ToggleFullScreen", mainWindowState(WindowState::fullScreen)},
        {"ShowPreview", [](KvCommandContext&) { KvGetWindowCommandViews().togglePreview(); return kDone; }},
        {"MultiAnimation",
         [](KvCommandContext&) { KvGetWindowCommandViews().showMultiAnimation(); return kDone; }},
        {"RestoreLayout0", restoreLayout(-1)},
        {"OpenLogfileFolder", &openLogfileFolder},
        {"TEST_PrintRecentCommandLog", &printRecentCommandLog},
    };
    for (const Pane& p : kPanes) {
        // The closure keeps a copy of the pointer to a literal, so it does not depend on the loop
        // variable.
        const char* dock = p.dock;
        all.emplace_back(p.command, [dock](KvCommandContext& c) { return showPane(c, dock); });
    }
    for (const char* name : kPreviewActions)
        all.emplace_back(name, &previewAction);
    for (const char* name : kToolDialogs)
        all.emplace_back(name, &toolDialog);
    for (const HelpPage& h : kHelpPages)
        all.emplace_back(h.command, openHelp(h.key));
    // Names count from one and slots from zero: slot 0 gives RestoreLayout1 and SaveLayout1, slot
    // 2 gives RestoreLayout3 and SaveLayout3. RestoreLayout0 is already taken by the reset above.
    for (int slot = 0; slot < kMaxUserLayouts; ++slot) {
        all.emplace_back("RestoreLayout" + std::to_string(slot + 1), restoreLayout(slot));
        all.emplace_back("SaveLayout" + std::to_string(slot + 1), saveLayout(slot));
    }
    return all;
}

} // namespace

bool IKvWindowCommandViews::showPaneToggle(const QString&)
{
    notBuilt("pane toggle");
    return false;
}
void IKvWindowCommandViews::addLayoutFileToMenu() { notBuilt("layout menus"); }
// False reads as a cancelled box and the result is not written, so commands that ask for a name
// stop before changing anything.
bool IKvWindowCommandViews::inputBox(const QString&, const QString&, const QString&, int, QString*)
{
    notBuilt("input box");
    return false;
}
bool IKvWindowCommandViews::nameWithIconEdit(QWidget*, const QString&, int*, QString*, int, int)
{
    notBuilt("name-and-icon dialog");
    return false;
}
bool IKvWindowCommandViews::captureTemplate(KvAnimation*, int, const KvFrameControlSelection&)
{
    notBuilt("template container");
    return false;
}
void IKvWindowCommandViews::deleteTemplate() { notBuilt("template view"); }
void IKvWindowCommandViews::copyNotice() { notBuilt("notice list"); }
void IKvWindowCommandViews::toggleSnippet() { notBuilt("snippet dialog"); }
void IKvWindowCommandViews::togglePreview() { notBuilt("preview window"); }
void IKvWindowCommandViews::previewAction(const std::string&) { notBuilt("preview window"); }
void IKvWindowCommandViews::showPreviewSetting() { notBuilt("preview settings"); }
void IKvWindowCommandViews::runPreviewPlugin(uint32_t) { notBuilt("preview plug-ins"); }
void IKvWindowCommandViews::showMultiAnimation() { notBuilt("multi-animation panel"); }
void IKvWindowCommandViews::runToolDialog(const std::string&, QWidget*) { notBuilt("tool dialog"); }

// False makes the callers that ask first stop early, before a prompt or a deletion.
bool IKvMainWindowParts::exists() { return false; }
void IKvMainWindowParts::addBookmark(KvBookmarkKind) { notBuilt("bookmark bar"); }
void IKvMainWindowParts::addBookmarkFolder(const QString&) { notBuilt("bookmark bar"); }
void IKvMainWindowParts::editBookmark() { notBuilt("bookmark bar"); }
void IKvMainWindowParts::deleteBookmark() { notBuilt("bookmark bar"); }
// Silent, unlike its neighbours; restoring a layout calls it in the normal course and goes on
// without it.
void IKvMainWindowParts::makeWindowsShownIn(const QString&) {}

IKvMainWindowParts& KvGetMainWindowParts() { return g_parts ? *g_parts : g_builtInParts; }

// The exchange installs the new pointer and returns the old one, so a caller can register for a
// while and later hand the returned value back.
IKvMainWindowParts* KvSetMainWindowParts(IKvMainWindowParts* parts) { return std::exchange(g_parts, parts); }

IKvWindowCommandViews& KvGetWindowCommandViews() { return g_views ? *g_views : g_builtIn; }

IKvWindowCommandViews* KvSetWindowCommandViews(IKvWindowCommandViews* views)
{
    return std::exchange(g_views, views);
}

const std::vector<const char*>& KvWindowCommandNames()
{
    static const std::vector<const char*> names = [] {
        // The returned pointers refer to the characters of these strings, so the strings are
        // static and outlive the lambda. The vector is filled completely before the first c_str
        // call, because growing it could move the strings and leave earlier pointers dangling. The
        // lambda runs once, on the first call.
        static std::vector<std::string> texts;
        for (auto& [name, handler] : handlers())
            texts.push_back(name);
        std::vector<const char*> out;
        for (const std::string& t : texts)
            out.push_back(t.c_str());
        return out;
    }();
    return names;
}

// Handlers are stored under their exact names in the command processor. They look up views and
// parts only when run, so replacing either later needs no new registration.
void KvRegisterWindowCommands()
{
    for (auto& [name, handler] : handlers())
        qtliblayer::KvCommandProcessor::setHandler(QString::fromStdString(name), std::move(handler));
}
