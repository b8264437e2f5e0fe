// The surface of the running editor over a project with a part, a cell, a mesh, a bone, an
// effect and a sequence: every menu and submenu of the main window is opened by clicking its
// title, and every entry is clicked but those the run must not take (below); then the tool bar
// buttons, the attribute panel's buttons with a part picked in the part tree, the entries of
// the context menus of the project tree's rows and of the cell list's rows, a double click on
// the effect's and the sequence's rows, and the keys of the menu entries that opened a window;
// in each opened window and pane that takes keys through the key-binding table, the keys of its
// scopes (but those that edit or move what the project keeps), and in a window the global keys
// whose commands open one.
// The context menus of the other lists, and of the lists of the windows the sweep opens, are
// looked at. Each menu and window that shows is looked at as the user sees it, then closed by
// Escape without OK, and the project must be as it was, down to the bytes it saves.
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
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Findings known and left for later, each one window and one check with its reason.
const std::set<std::string> kExpectedFindings = {
    // The weight editor's bone list heads its column of lock boxes with a lock-all box
    // without text, beside the column labels.
    "KvManualWeight: blank button QCheckBox",
};

// Entries that end the run or the project rather than open a window.
const char* const kNotClicked[] = {"Exit", "Quit", "Close Project"};

// Commands the sweep never runs: they end the run or the project, hand over to another program
// (a browser, the file manager), change the main window's state or its arrangement of panes, or
// move the current frame, which the project keeps; the debug menu is the developers' own.
const char* const kNotRun[] = {
    "Exit", "CloseProject", "Help", "OpenShortcutListPage", "OpenUserCommunityPage",
    "OpenVer7IntroductionPage", "Whatslabs", "OpenLogfileFolder", "AnswerUsabilityEnquete",
    "MinimizeWindow", "ZoomWindow", "ToggleFullScreen", "RestoreLayout0", "RestoreLayout1",
    "RestoreLayout2", "RestoreLayout3", "SaveLayout1", "SaveLayout2", "SaveLayout3",
};
const char* const kNotRunPrefixes[] = {"Anime", "Debug", "Internal", "TEST_", "#"};

// Entries of the lists' context menus the sweep never takes besides those: they make, drop,
// reload or rename files, cells or rows, which undo does not take back or which edit in place.
// The bookmarks are the project's own: those entries are taken last, once the bytes are told.
const char* const kNotRunOnRows[] = {"Delete",       "Remove",        "New",
                                     "Reload",       "Rename",        "ShowInExplorer",
                                     "DuplicateFile", "AddAnimationBookmark", "AddCellBookmark",
                                     // The project keeps its bookmarks outside undo.
                                     "AddPartBookmark", "AddTimeBookmark",
                                     // Writes a template file of its own beside the project.
                                     "AddTmplateFromSelected"};

QString commandOf(const QAction* action)
{
    const QString command = action->data().value<commandVar>().command;
    if (auto* entry = qobject_cast<const KvMenuAction*>(action); entry && command.isEmpty())
        return entry->getCommand();
    return command;
}

bool commandNotRun(const QString& command)
{
    for (const char* no : kNotRun)
        if (command == QLatin1String(no))
            return true;
    for (const char* prefix : kNotRunPrefixes)
        if (command.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

bool notRunCommand(const QString& command, const QAction* action)
{
    if (commandNotRun(command))
        return true;
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    for (const char* no : kNotClicked)
        if (text.startsWith(QLatin1String(no)))
            return true;
    return false;
}

bool notRun(const QAction* action)
{
    // A recent project opens in place of this one.
    if (commandOf(action) == QLatin1String("OpenProject") && !action->data().value<commandVar>().argument.isEmpty())
        return true;
    return notRunCommand(commandOf(action), action);
}

bool notRunOnRow(const QAction* action)
{
    for (const char* prefix : kNotRunOnRows)
        if (commandOf(action).startsWith(QLatin1String(prefix)))
            return true;
    return notRunCommand(commandOf(action), action);
}

// The commands of the key-binding table's window scopes whose handlers show a dialog or a
// popup; the global ones are the main menu's entries that end in "...", added as the run starts.
std::set<QString>& commandsThatOpen()
{
    static std::set<QString> all = {
        "SelectCellTag",     "OpenCellTagOrganizer", "CeInputCurveParam",  "CmInputCellPosSize",
        "CellMapAutoCell",   "LoChangeGuidelineSetting", "LoChangeGridSize", "LoChangeGridColor",
        "LoChangeBGColor",   "LoChangeIKLink",       "SoChangeGridSize",   "SoChangeGridColor",
        "SoChangeBGColor",   "ClChangeItemHeight",   "TmChangeItemHeight",
    };
    return all;
}

// Keys of the window scopes never pressed, by the command the key runs (a trailing '*' names
// a prefix), each with its reason.
struct NotPressed {
    const char* command;
    const char* why;
};
const NotPressed kKeysNotPressed[] = {
    {"Anime*", "moves the current frame or plays, and the project keeps the frame"},
    {"LoAnime*", "moves the current frame or plays, and the project keeps the frame"},
    {"AddKeyframe", "adds a key to the animation"},
    {"DuplicatePreviousKeyframe", "adds a key to the animation"},
    {"PasteCurveParam", "writes the copied curve into the selected keys"},
    {"PasteCurveFlipParam", "writes the copied curve into the selected keys"},
    {"FcAttr*", "nudges or resets the picked part's values at the current frame"},
    {"LoAttr*", "nudges or resets the picked part's values at the current frame"},
    {"SelectAllCells", "picks every cell, and the project keeps the cell last picked"},
    {"Deselect", "drops the picked part, which the project keeps"},
    {"LoDeselect", "drops the picked part, which the project keeps"},
    {"LoSelectBackPart", "picks another part, which the project keeps"},
    {"LoSelectForwardPart", "picks another part, which the project keeps"},
    // In the mesh editor: closing it after an edit asks whether to keep the mesh.
    {"MeshEditorAuto", "makes the mesh anew"},
    {"MeshEditorManual", "drops the made mesh for one drawn by hand"},
    {"MeshEditorDelete", "deletes the picked points"},
    {"MeshEditorVertexCreate", "adds points"},
    {"MeshEditorOuterPointCreate", "adds points"},
    {"MeshEditorVertexInsert", "adds points"},
    {"MeshEditorInnerPointCreate", "adds points"},
    {"MeshEditorVertexFreeInsert", "adds points"},
    {"MeshEditorVertexPushback", "adds points"},
    {"MeshEditorXAlign", "moves the picked points"},
    {"MeshEditorYAlign", "moves the picked points"},
};

const char* whyNotPressed(const QString& command)
{
    for (const NotPressed& no : kKeysNotPressed) {
        const QLatin1String name(no.command);
        if (name.endsWith(QLatin1Char('*')) ? command.startsWith(name.chopped(1)) : command == name)
            return no.why;
    }
    return nullptr;
}

// A widget that hands its key presses to the key-binding table, with the scopes it names;
// buttons bound to a command carry a scope too but take no keys of their own.
QStringList keyScopesOf(const QWidget* w)
{
    if (qobject_cast<const QAbstractButton*>(w))
        return {};
    const QVariant scopes = w->property("kvkeybindtarget");
    return scopes.isValid() ? scopes.toStringList() : QStringList();
}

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
std::vector<BoundKey> boundKeys(QWidget* handler, bool global)
{
    static std::set<QString> told;
    const QStringList scopes = keyScopesOf(handler);
    std::vector<BoundKey> keys;
    std::set<int> taken;
    for (const auto& [value, binding] : gKeyBindController.table()) {
        if (!scopes.contains(binding.target) || taken.count(value))
            continue;
        QString scope;
        QString command;
        QString bound;
        for (const QString& s : scopes) {
            bound = gKeyBindController.getCommandFromShortCutValue(value, s);
            // Asked as the table asks it before it runs a key.
            KvKeyBindController::KvKeyBindAdjustAliasEvent alias(bound, s);
            static_cast<QObject*>(handler)->event(&alias);
            if (!alias.command.isEmpty()) {
                scope = s;
                command = alias.command;
                break;
            }
        }
        taken.insert(value);
        // The key runs nothing here.
        if (command.isEmpty())
            continue;
        const bool opens = commandsThatOpen().count(command) != 0;
        if (scope.isEmpty()) {
            if (!global || !opens || commandNotRun(command))
                continue;
        } else if (const char* why = whyNotPressed(command) ? whyNotPressed(command) : whyNotPressed(bound)) {
            if (told.insert(scope + QLatin1Char(' ') + command).second)
                std::printf("sweep: key %s (%s %s) not pressed: it %s\n",
                            QKeySequence(value).toString().toStdString().c_str(), scope.toStdString().c_str(),
                            command.toStdString().c_str(), why);
            continue;
        }
        keys.push_back({value, command, scope, opens});
    }
    return keys;
}

// The key pressed as the user presses it: through the window system, on the handler or on the
// widget inside it that has the focus.
void pressBound(QWidget* handler, int value)
{
    QWidget* focus = handler->window()->focusWidget();
    if (!focus || (focus != handler && !handler->isAncestorOf(focus)))
        handler->setFocus(Qt::OtherFocusReason);
    const auto modifiers = Qt::KeyboardModifiers(value & Qt::KeyboardModifierMask);
    QTest::keyClick(handler->window()->windowHandle(), Qt::Key(value & ~Qt::KeyboardModifierMask), modifiers);
}

std::string scopeName(const BoundKey& key)
{
    return (key.scope.isEmpty() ? QStringLiteral("global") : key.scope).toStdString() + " " + key.command.toStdString();
}

std::string keyName(const BoundKey& key)
{
    return QKeySequence(key.value).toString().toStdString() + " (" + scopeName(key) + ")";
}

QString plainText(const QAction* action)
{
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

std::string windowName(QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName();
    return name.toStdString();
}

const std::set<QString>& catalogueIds()
{
    static const std::set<QString> ids = [] {
        std::set<QString> all;
        for (int i = 0; i < qtliblayer::kTextIdCount; ++i)
            all.insert(QString::fromLatin1(qtliblayer::kTextIdTable[i].id));
        for (int i = 0; i < qtliblayer::kCommandIdCount; ++i)
            all.insert(QString::fromLatin1(qtliblayer::kCommandIdTable[i].id));
        // The tables' header row, not a text: "ID" is a caption of its own.
        all.erase(QStringLiteral("ID"));
        return all;
    }();
    return ids;
}

// A text the user reads as a raw id: a missing text id, or a catalogue key shown as it is.
bool looksLikeId(const QString& text)
{
    static const QRegularExpression camel(QStringLiteral("^[A-Za-z]+[A-Z][A-Za-z0-9_]*$"));
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (plain.startsWith(QLatin1String("ID:")))
        return true;
    return camel.match(plain).hasMatch() && catalogueIds().count(plain) != 0;
}

// The names of the translation contexts, read from the English catalogue the program is built
// with: a text that reads as one of them is a context's name shown in place of its text.
const std::set<QString>& contextNames()
{
    static const std::set<QString> names = [] {
        std::set<QString> all;
        QFile file(QStringLiteral(KV_TRANSLATIONS_FILE));
        if (!file.open(QIODevice::ReadOnly))
            return all;
        static const QRegularExpression name(QStringLiteral("<context>\\s*<name>([^<]+)</name>"));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = name.globalMatch(text); it.hasNext();)
            all.insert(it.next().captured(1));
        return all;
    }();
    return names;
}

// Real captions that read as a context's name, by the window that shows each.
const std::set<std::pair<std::string, QString>> kCaptionsNamedAsContexts = {
    {"SignalSettingsEditor", QStringLiteral("Commands")},
};

// An icon that was given but shows nothing: its picture did not load.
bool iconUnloaded(const QIcon& icon, QSize size)
{
    return !icon.isNull() && icon.pixmap(size.isValid() ? size : QSize(16, 16)).isNull();
}

// Texts a window shows that do not fit or a list that shows none, each control named as
// the check names it, with the reason it is left so.
struct CutLeft {
    const char* window;
    const char* control;
    const char* why;
};
const CutLeft kCutsLeft[] = {
    // The first row of the tag filter is empty on purpose: it reads as no filter, every cell.
    {"", "TagFilter_ComboBox \"\" shows no current text", "the tag filter's first row is empty: every cell"},
    // A signal's id lists start with an empty entry: no value or list named.
    {"", "PopupBoxCommandValueId \"\" shows no current text", "the empty entry names no value"},
    {"", "PopupBoxParamListId \"\" shows no current text", "the empty entry names no list"},
    // The shader list starts with an empty entry: no shader.
    {"AttrShaderEditDialog", "ShaderIdPopupBox \"\" shows no current text", "the empty entry names no shader"},
};

std::vector<std::string> cutTextsOf(const QWidget& window)
{
    const std::string name = window.objectName().toStdString();
    std::vector<std::string> cut;
    for (const std::string& c : kvtest::cutTexts(window)) {
        bool left = false;
        for (const CutLeft& l : kCutsLeft)
            left = left || ((!*l.window || name == l.window) && c.rfind(l.control, 0) == 0);
        if (!left)
            cut.push_back(c);
    }
    return cut;
}

// A row of the table of English texts that names the control its text stands on.
struct ControlText {
    int line = 0;
    std::string id;
    QString text;
    // The window's object name, then the names down to the control.
    QStringList path;
    bool windowSeen = false;
    bool found = false;
    QString shown;
};

std::vector<ControlText>& controlTexts()
{
    static std::vector<ControlText> rows = [] {
        std::vector<ControlText> all;
        QFile file(QStringLiteral(KV_FIXTURES_DIR "/texts/english_texts.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return all;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char('\t'));
            if (lines[i].startsWith(QLatin1Char('#')) || fields.size() < 5 || fields[4].isEmpty() ||
                fields[4].startsWith(QLatin1Char('(')))
                continue;
            ControlText row;
            row.line = i + 1;
            row.id = (fields[0] + QLatin1Char(' ') + fields[1]).toStdString();
            row.text = QString(fields[2]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            row.path = fields[4].split(QLatin1Char('/'));
            all.push_back(row);
        }
        return all;
    }();
    return rows;
}

// The shown descendants of the widget down the names, each an object's or a class's name.
void findShown(QWidget* from, const QStringList& path, int at, std::vector<QWidget*>& found)
{
    for (QWidget* w : from->findChildren<QWidget*>()) {
        if (w->objectName() != path[at] && !w->inherits(path[at].toLatin1().constData()))
            continue;
        if (at + 1 == path.size()) {
            if (w->isVisible() && std::find(found.begin(), found.end(), w) == found.end())
                found.push_back(w);
        } else {
            findShown(w, path, at + 1, found);
        }
    }
}

// A mnemonic shows underlined, not as "&".
QString withoutMnemonic(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

QString shownText(const QWidget* w)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (auto* group = qobject_cast<const QGroupBox*>(w))
        text = group->title();
    else
        text = w->windowTitle();
    return withoutMnemonic(text);
}

// The words of a simple tree's rows, which they draw themselves, outside the model.
void addSimpleRowTexts(const QWidget* w, QStringList& texts)
{
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(const_cast<QWidget*>(w));
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (auto* row = dynamic_cast<KvSimpleTreeWidget::Item*>(*it); row && row->getText())
            texts << row->getText()->getText();
}

// Every text the control shows or gives: its caption, the rows of its list, its tabs, its
// headers and items, its hint and its tip.
QStringList shownTexts(const QWidget* w)
{
    QStringList texts{shownText(w), w->windowTitle(), w->toolTip(), w->whatsThis()};
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    if (auto* tabs = qobject_cast<const QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    if (auto* tabs = qobject_cast<const QTabWidget*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
        const QAbstractItemModel* model = view->model();
        for (int c = 0; model && c < model->columnCount(); ++c)
            texts << model->headerData(c, Qt::Horizontal).toString()
                  << model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        // The rows a list or a tree shows at its top level and one level down.
        for (int r = 0; model && r < std::min(model->rowCount(), 200); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                texts << index.data().toString() << index.data(Qt::ToolTipRole).toString();
                for (int k = 0; k < std::min(model->rowCount(index), 200); ++k)
                    texts << model->index(k, 0, index).data().toString();
            }
    }
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        texts << edit->placeholderText() << edit->text();
    if (auto* edit = qobject_cast<const QTextEdit*>(w))
        texts << edit->toPlainText() << edit->placeholderText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        texts << edit->toPlainText() << edit->placeholderText();
    if (auto* dock = qobject_cast<const QDockWidget*>(w))
        texts << dock->windowTitle();
    for (QString& t : texts)
        t = withoutMnemonic(t);
    // A label without a buddy shows "&" as written.
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->buddy())
        texts << label->text();
    addSimpleRowTexts(w, texts);
    return texts;
}

// The background colour a widget's own style sheet gives it; invalid without one.
QColor sheetBackground(const QWidget* w)
{
    static const QRegularExpression colour(QStringLiteral("background-color:\\s*(#[0-9a-fA-F]{6,8})"));
    const QRegularExpressionMatch m = colour.match(w->styleSheet());
    return m.hasMatch() ? QColor::fromString(m.captured(1)) : QColor();
}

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

    void note(const std::string& where, const std::string& check, const QString& detail = {})
    {
        const std::string key = where + ": " + check;
        if (kExpectedFindings.count(key))
            return;
        const std::string finding = key + (detail.isEmpty() ? "" : " (" + detail.toStdString() + ")");
        // A window looked at again on each of its pages says the same once.
        if (std::find(findings.begin(), findings.end(), finding) == findings.end())
            findings.push_back(finding);
    }

    void checkText(const std::string& where, const QString& text, const QString& what)
    {
        if (looksLikeId(text))
            note(where, "id shown", what + " " + text);
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        if (contextNames().count(plain.trimmed()) && !kCaptionsNamedAsContexts.count({where, plain.trimmed()}))
            note(where, "context name shown", what + " " + text);
    }

    void checkMenu(const std::string& where, QMenu* menu)
    {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            if (a->text().isEmpty() && a->icon().isNull())
                note(where, "blank entry");
            if (iconUnloaded(a->icon(), {}))
                note(where, "icon not loaded", plainText(a));
            checkText(where, a->text(), QStringLiteral("entry"));
            checkEntryKey(where, a);
        }
        checkMenuTexts(where, menu);
    }

    // A context menu's entry whose command has a key in the entry's scope shows that key, as
    // the menu bar's entries show theirs.
    // The keys the entries of the menus looked at show, by the menu's name and the entry's text.
    std::map<std::string, QKeySequence> entryKeys;

    void checkEntryKey(const std::string& where, QAction* a)
    {
        entryKeys[where + " > " + plainText(a).toStdString()] = a->shortcut();
        auto* entry = qobject_cast<KvMenuAction*>(a);
        if (!entry || !entry->command() || !entry->argument().isEmpty())
            return;
        const int key = gKeyBindController.getShortCutValueFromCommand(entry->getCommand(), entry->getTarget());
        if (key && (a->shortcut() != QKeySequence(key) || !a->isShortcutVisibleInContextMenu()))
            note(where, "entry shows no key", plainText(a) + QLatin1String(" for ") + QKeySequence(key).toString());
    }

    // The table's texts on the entries of a menu, named "menu:" and the start of where the
    // sweep opened it.
    static void checkMenuTexts(const std::string& where, QMenu* menu)
    {
        for (ControlText& row : controlTexts()) {
            const QString named = row.path.join(QLatin1Char('/'));
            if (row.found || !named.startsWith(QStringLiteral("menu:")) ||
                !QString::fromStdString(where).startsWith(named.mid(5)))
                continue;
            row.windowSeen = true;
            for (QAction* a : menu->actions())
                if (a->isVisible() && (filledIn(row.text, withoutMnemonic(a->text())) || a->toolTip() == row.text ||
                                       (a->menu() && withoutMnemonic(a->menu()->title()) == row.text)))
                    row.found = true;
        }
    }

    // The text as shown, a "%1" in it standing for a number the entry fills in.
    static bool filledIn(const QString& text, const QString& shown)
    {
        if (!text.contains(QLatin1String("%1")))
            return shown == text;
        QStringList parts = text.split(QStringLiteral("%1"));
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        return QRegularExpression(QLatin1Char('^') + parts.join(QStringLiteral("-?[0-9]+")) + QLatin1Char('$'))
            .match(shown)
            .hasMatch();
    }

    // A check box of a row whose caption is a label beside it (a tag's name drawn on its
    // colour): the row holds a shown label with text level with the box.
    static bool captionedBeside(QAbstractButton* b)
    {
        if (!qobject_cast<QCheckBox*>(b) || !b->parentWidget())
            return false;
        for (QLabel* l : b->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const QRect g = l->geometry();
            if (l->isVisible() && !l->text().trimmed().isEmpty() && g.top() < b->geometry().bottom() &&
                b->geometry().top() < g.bottom())
                return true;
        }
        return false;
    }

    // A picture button whose window paints its face (a cell, or black for none): its middle
    // differs from the style's own empty face over most of its pixels.
    static bool paintedByItsWindow(QAbstractButton* b)
    {
        auto* push = qobject_cast<QPushButton*>(b);
        if (!push || push->width() < 8 || push->height() < 8)
            return false;
        const QImage drawn = push->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage face(drawn.size(), QImage::Format_RGB32);
        face.setDevicePixelRatio(drawn.devicePixelRatio());
        face.fill(Qt::white);
        {
            QPainter painter(&face);
            QStyleOptionButton option;
            option.initFrom(push);
            option.rect = push->rect();
            push->style()->drawControl(QStyle::CE_PushButton, &option, &painter, push);
        }
        int differing = 0;
        int counted = 0;
        for (int y = drawn.height() / 4; y < drawn.height() * 3 / 4; ++y)
            for (int x = drawn.width() / 4; x < drawn.width() * 3 / 4; ++x, ++counted) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb c = face.pixel(x, y);
                // Beyond a hover's or a focus frame's change of shade.
                if (std::abs(qRed(a) - qRed(c)) > 32 || std::abs(qGreen(a) - qGreen(c)) > 32 ||
                    std::abs(qBlue(a) - qBlue(c)) > 32)
                    ++differing;
            }
        return counted > 0 && differing * 2 > counted;
    }

    void checkButton(const std::string& where, QAbstractButton* b)
    {
        if (auto* swatch = qobject_cast<KvColorButton*>(b); swatch && b->text().isEmpty() && b->icon().isNull()) {
            // A colour swatch shows its colour: its middle is drawn in it.
            const QImage drawn = b->grab().toImage();
            const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
            const QColor colour = swatch->getColor();
            if (std::abs(middle.red() - colour.red()) > 2 || std::abs(middle.green() - colour.green()) > 2 ||
                std::abs(middle.blue() - colour.blue()) > 2)
                note(where, "blank colour swatch " + windowName(b), middle.name() + " for " + colour.name());
        } else if (const QColor sheet = sheetBackground(b); sheet.isValid() && b->text().isEmpty() && b->icon().isNull()) {
            // A swatch coloured by its style sheet, which the style shades: its face differs
            // from the same button without the sheet and keeps the colour's hue.
            const QImage drawn = b->grab().toImage();
            const QString kept = b->styleSheet();
            b->setStyleSheet(QString());
            const QImage plain = b->grab().toImage();
            b->setStyleSheet(kept);
            const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
            const bool saturated = sheet.hsvSaturationF() > 0.3 && middle.hsvSaturationF() > 0.1;
            const int hueApart = std::abs(sheet.hsvHue() - middle.hsvHue());
            if (drawn == plain || (saturated && std::min(hueApart, 360 - hueApart) > 20))
                note(where, "blank colour swatch " + windowName(b), middle.name() + " for " + sheet.name());
        } else if (b->text().isEmpty() && b->icon().isNull() && !captionedBeside(b) &&
                   !paintedByItsWindow(b)) {
            note(where, "blank button " + windowName(b));
        }
        if (iconUnloaded(b->icon(), b->iconSize()))
            note(where, "icon not loaded " + windowName(b), b->text());
        // A tool bar's picture-only button with no picture.
        auto* tool = qobject_cast<QToolButton*>(b);
        if (tool && qobject_cast<QToolBar*>(tool->parentWidget()) &&
            tool->toolButtonStyle() == Qt::ToolButtonIconOnly && tool->arrowType() == Qt::NoArrow &&
            b->icon().isNull())
            note(where, "null icon " + windowName(b), b->text());
        checkText(where, b->text(), QStringLiteral("button"));
    }

    void checkWindow(QWidget* window)
    {
        const std::string where = windowName(window);
        if (m_windowsSeen.insert(where).second)
            std::printf("sweep: window %s\n", where.c_str());
        checkFrameSettled(where, window);
        checkUncovered(where, window);
        const QRect area = window->screen()->availableGeometry();
        const QRect placed = kvprogram::placeOf(window);
        if (!area.contains(placed))
            note(where, "outside the screen",
                 QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height()));
        if (auto* menu = qobject_cast<QMenu*>(window)) {
            checkMenu(where, menu);
            return;
        }
        checkText(where, window->windowTitle(), QStringLiteral("title"));
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->window() != window)
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                checkButton(where, b);
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->text().isEmpty() && l->pixmap().isNull() && !l->movie())
                    note(where, "blank label " + windowName(l));
                checkText(where, l->text(), QStringLiteral("label"));
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                if (g->title().isEmpty() && g->isCheckable())
                    note(where, "blank group " + windowName(g));
                checkText(where, g->title(), QStringLiteral("group"));
            } else if (auto* t = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < t->count(); ++i) {
                    if (t->tabText(i).isEmpty() && t->tabIcon(i).isNull())
                        note(where, "blank tab");
                    if (iconUnloaded(t->tabIcon(i), t->iconSize()))
                        note(where, "icon not loaded", t->tabText(i));
                    checkText(where, t->tabText(i), QStringLiteral("tab"));
                }
            } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
                const QPalette p = v->palette();
                if (v->alternatingRowColors() &&
                    kvtest::contrast(p.color(QPalette::AlternateBase).rgb(), p.color(QPalette::Text).rgb()) < 3.0)
                    note(where, "unreadable alternate rows " + windowName(v));
            }
        }
        checkControlTexts(window);
    }

    // The table's texts on the controls of this window that show now.
    static void checkControlTexts(QWidget* window)
    {
        for (ControlText& row : controlTexts()) {
            if (row.found || row.path.first() != QString::fromStdString(windowName(window)))
                continue;
            row.windowSeen = true;
            std::vector<QWidget*> shown;
            if (row.path.size() == 1)
                shown.push_back(window);
            else
                findShown(window, row.path, 1, shown);
            for (QWidget* w : shown) {
                if (shownTexts(w).contains(row.text))
                    row.found = true;
                else
                    row.shown = shownText(w);
            }
        }
    }

    // Each text of the table whose window opened and that did not show on its control.
    void noteControlTexts()
    {
        for (const ControlText& row : controlTexts())
            if (!row.windowSeen)
                note(row.path.join(QLatin1Char('/')).toStdString(), "window of the table never opened",
                     QStringLiteral("%1, line %2").arg(QString::fromStdString(row.id)).arg(row.line));
        for (const ControlText& row : controlTexts())
            if (row.windowSeen && !row.found)
                note(row.path.join(QLatin1Char('/')).toStdString(), "not the table's text",
                     QStringLiteral("%1 \"%2\", line %3, shows %4")
                         .arg(QString::fromStdString(row.id), row.text)
                         .arg(row.line)
                         .arg(row.shown.isNull() ? QStringLiteral("nothing") : QLatin1Char('"') + row.shown + QLatin1Char('"')));
    }

    // Where the window manager put the window and its frame, title bar included, before
    // its place is looked at.
    void checkFrameSettled(const std::string& where, QWidget* window)
    {
        // A window may be placed again once its frame is known.
        if (kvprogram::waitForFrameInside(window, window->screen()->availableGeometry(), 2000) ||
            kvprogram::waitForFrame(window))
            return;
        const QRect server = kvprogram::serverFrame(window);
        const QRect qt = kvprogram::qtFrame(window);
        note(where, "frame not settled",
             QStringLiteral("%1,%2 %3x%4 on the server, %5,%6 %7x%8 in the window%9")
                 .arg(server.x()).arg(server.y()).arg(server.width()).arg(server.height())
                 .arg(qt.x()).arg(qt.y()).arg(qt.width()).arg(qt.height())
                 .arg(kvprogram::stacked(window) ? QString() : QStringLiteral(", not managed")));
    }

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
    void checkPages(QWidget* window)
    {
        if (window->inherits("QDockWidget") || window->inherits("QMainWindow"))
            return;
        checkCutTexts(window);
        checkSections(window);
        if (!hasPages(window))
            return;
        auto pages = [window] { return shownPages(window); };
        QPointer<QWidget> guard(window);
        // A window may fill its page tree once it shows; one without rows is looked at as it is.
        const bool filled = QTest::qWaitFor([&] {
            if (!guard)
                return true;
            for (QTreeWidget* tree : guard->findChildren<QTreeWidget*>())
                if (tree->isVisible() && tree->topLevelItemCount() > 0)
                    return true;
            return false;
        }, 2000);
        if (!guard)
            return;
        if (!filled)
            std::printf("sweep: %s has no page rows\n", windowName(window).c_str());
        checkListPages(window);
        for (QTabBar* bar : window->findChildren<QTabBar*>()) {
            if (!guard || !bar->isVisible() || bar->window() != window)
                continue;
            const int first = bar->currentIndex();
            for (int i = 0; i < bar->count() && guard; ++i) {
                if (i == first || !bar->isTabEnabled(i))
                    continue;
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                QCoreApplication::processEvents();
                if (guard && bar->currentIndex() == i) {
                    std::printf("sweep: %s tab %s\n", windowName(window).c_str(), bar->tabText(i).toUtf8().constData());
                    checkWindow(window);
                    checkCutTexts(window);
                    checkSections(window);
                }
            }
            if (guard && first >= 0)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(first).center());
        }
        for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
            if (!guard || !tree->isVisible() || tree->window() != window)
                continue;
            std::vector<QTreeWidgetItem*> items;
            bool checkable = false;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                items.push_back(*it);
                checkable = checkable || (*it)->data(0, Qt::CheckStateRole).isValid();
            }
            // A page tree is short and chooses; a list of data rows is left alone.
            std::printf("sweep: %s tree %s of %d rows%s\n", windowName(window).c_str(), windowName(tree).c_str(),
                        static_cast<int>(items.size()), checkable ? ", checkable" : "");
            if (items.size() > 40 || checkable)
                continue;
            QTreeWidgetItem* first = tree->currentItem();
            auto click = [tree](QTreeWidgetItem* item) {
                tree->scrollToItem(item);
                const QRect row = tree->visualItemRect(item);
                if (!row.isEmpty())
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
                QCoreApplication::processEvents();
            };
            for (QTreeWidgetItem* item : items) {
                if (!guard)
                    break;
                const std::vector<const QObject*> before = pages();
                click(item);
                if (guard && pages() != before) {
                    std::printf("sweep: %s page %s\n", windowName(window).c_str(), item->text(0).toUtf8().constData());
                    checkWindow(window);
                    checkCutTexts(window);
                    checkSections(window);
                    checkListPages(window);
                }
            }
            if (guard && first)
                click(first);
        }
    }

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
    static std::vector<const QObject*> shownPages(QWidget* window)
    {
        std::vector<const QObject*> shown;
        for (QStackedWidget* stack : window->findChildren<QStackedWidget*>())
            shown.push_back(stack->currentWidget());
        for (QGroupBox* box : window->findChildren<QGroupBox*>())
            if (box->isVisibleTo(window))
                shown.push_back(box);
        return shown;
    }

    // The window's folded sections each unfolded by a click on its arrow and folded again, and
    // the sections a list of output kinds chooses, each chosen in its turn.
    void checkSections(QWidget* window)
    {
        QPointer<QWidget> guard(window);
        for (QGroupBox* box : collapsibles(window)) {
            if (!guard || !box->isVisible() || box->isChecked() || box->window() != window)
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
            option.text = box->title();
            option.features = QStyleOptionFrame::None;
            const QRect arrow = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box);
            QPointer<QGroupBox> at(box);
            QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
            QCoreApplication::processEvents();
            if (!guard || !at || !at->isChecked()) {
                note(windowName(window), "section does not unfold", at ? at->title() : QString());
                continue;
            }
            std::printf("sweep: %s section %s\n", windowName(window).c_str(), at->title().toUtf8().constData());
            checkWindow(window);
            checkCutTexts(window);
            QTest::mouseClick(at, Qt::LeftButton, {}, arrow.center());
            QCoreApplication::processEvents();
        }
        if (guard)
            checkChoosers(window);
    }

    // The lists that choose which options of their window show, each entry chosen by the
    // keys as the user chooses it and the first chosen again; a list that one of them shows is
    // chosen through in its turn.
    void checkChoosers(QWidget* window)
    {
        for (const char* name : kChoosers)
            checkChooser(window, name, true);
    }

    static constexpr const char* kChoosers[] = {"pbOutputType", "pbWebPLossyType", "PopupBoxMeshType"};

    void checkChooser(QWidget* window, const char* name, bool outer)
    {
        QPointer<QWidget> guard(window);
        auto* box = window->findChild<QComboBox*>(QLatin1String(name));
        if (!box || !box->isVisible() || !box->isEnabled() || box->count() < 2)
            return;
        QPointer<QComboBox> at(box);
        const int first = box->currentIndex();
        box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; guard && at && i < at->count(); ++i) {
            if (i > 0)
                QTest::keyClick(at, Qt::Key_Down);
            QTest::qWait(20);
            if (!guard || !at)
                return;
            std::printf("sweep: %s %s %s\n", windowName(window).c_str(), name, at->currentText().toUtf8().constData());
            checkWindow(window);
            checkCutTexts(window);
            if (outer)
                for (const char* inner : kChoosers)
                    if (QLatin1String(inner) != QLatin1String(name))
                        checkChooser(window, inner, false);
        }
        if (!guard || !at)
            return;
        QTest::keyClick(at, Qt::Key_Home);
        for (int i = 0; i < first; ++i)
            QTest::keyClick(at, Qt::Key_Down);
        QTest::qWait(20);
        if (at->currentIndex() != first)
            note(windowName(window), std::string("choice not taken back on ") + name);
    }

    // The pages a short list chooses, as the effect editor's elements: each row clicked, and
    // looked at where it shows another page; the row picked before is picked again.
    void checkListPages(QWidget* window)
    {
        QPointer<QWidget> guard(window);
        for (QListWidget* list : window->findChildren<QListWidget*>()) {
            if (!guard || !list->isVisible() || list->window() != window || list->count() < 2 || list->count() > 40)
                continue;
            QPointer<QListWidget> at(list);
            const int first = list->currentRow();
            auto click = [&at](int row) {
                QListWidgetItem* item = at->item(row);
                at->scrollToItem(item);
                const QRect rect = at->visualItemRect(item);
                // On its words, away from a tick box at the row's start.
                if (!rect.isEmpty())
                    QTest::mouseClick(at->viewport(), Qt::LeftButton, {}, QPoint(rect.right() - rect.width() / 4, rect.center().y()));
                QCoreApplication::processEvents();
            };
            for (int row = 0; guard && at && row < at->count(); ++row) {
                const std::vector<const QObject*> before = shownPages(window);
                click(row);
                if (guard && at && shownPages(window) != before) {
                    std::printf("sweep: %s %s page %s\n", windowName(window).c_str(), windowName(at).c_str(),
                                at->item(row)->text().toUtf8().constData());
                    checkWindow(window);
                    checkCutTexts(window);
                    checkSections(window);
                }
            }
            if (guard && at && first >= 0 && first < at->count())
                click(first);
        }
    }

    // The context menu of each list and tree with a row, opened on its first row as a right
    // click opens it, looked at and closed.
    void checkContextMenus(const std::vector<QAbstractItemView*>& views)
    {
        for (QAbstractItemView* view : views) {
            QPointer<QAbstractItemView> guard(view);
            if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0 ||
                view->contextMenuPolicy() == Qt::NoContextMenu)
                continue;
            const QRect row = view->visualRect(view->model()->index(0, 0));
            if (!view->viewport()->rect().intersects(row))
                continue;
            const std::string where = windowName(view->window()) + " " + windowName(view) + " menu";
            const std::set<QWidget*> before = shownWindows();
            const QPoint at = row.center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            // A short look every 50 ms, never a wait of its own: the menu may run its own loop
            // inside any wait, and only a timer of its own reaches it there.
            auto done = std::make_shared<bool>(false);
            auto* poll = new QTimer;
            poll->setInterval(50);
            QObject::connect(poll, &QTimer::timeout, [this, guard, before, where, done, poll, ticks = 0]() mutable {
                QMenu* popup = nullptr;
                for (QWidget* w : shownWindows())
                    if (!before.count(w) && qobject_cast<QMenu*>(w))
                        popup = static_cast<QMenu*>(w);
                if (popup) {
                    checkMenu(where, popup);
                    for (QAction* a : popup->actions())
                        if (!a->shortcut().isEmpty() && a->isEnabled() && !a->menu() && !notRunOnRow(a))
                            menuKeys.push_back({guard, a->shortcut(), plainText(a).toStdString()});
                    std::printf("sweep: %s of %d entries\n", where.c_str(), static_cast<int>(popup->actions().size()));
                    popup->close();
                } else if (++ticks < 60) {
                    return;
                } else {
                    // A window in place of a menu is closed unanswered, so the click returns.
                    for (QWidget* w : shownWindows())
                        if (!before.count(w) && !w->inherits("QDockWidget")) {
                            std::printf("sweep: %s opened %s\n", where.c_str(), windowName(w).c_str());
                            w->close();
                        }
                }
                poll->stop();
                poll->deleteLater();
                *done = true;
            });
            poll->start();
            QApplication::sendEvent(view->viewport(), &event);
            EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, 20000)) << where;
        }
    }

    static std::set<QWidget*> shownWindows()
    {
        std::set<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown.insert(w);
        return shown;
    }
};

std::set<QWidget*> shownWindows() { return Sweep::shownWindows(); }

// Closes every menu that shows, the innermost first.
bool closeMenus()
{
    return QTest::qWaitFor([] {
        QMenu* open = nullptr;
        for (QWidget* w : shownWindows())
            if (auto* m = qobject_cast<QMenu*>(w))
                open = m;
        if (!open)
            return true;
        QTest::keyClick(open, Qt::Key_Escape);
        return false;
    }, 15000);
}

// Looks at and closes by Escape every window that appears while it runs, nested ones too, with
// the context menus of its lists; a floating pane is looked at and left to its toggle.
size_t undoDepth();

// A button that answers its window as OK does, or closes it as Escape does.
bool answersWindow(QAbstractButton* b)
{
    if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
        const QDialogButtonBox::ButtonRole role = box->buttonRole(b);
        return role != QDialogButtonBox::ResetRole && role != QDialogButtonBox::HelpRole &&
               role != QDialogButtonBox::ActionRole;
    }
    if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault())
        return true;
    static const QRegularExpression answer(QStringLiteral("^(OK|Apply|Yes|No|Cancel|Close|Save|Done)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return answer.match(b->text().remove(QLatin1Char('&')).trimmed()).hasMatch();
}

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
        else if (event->type() == QEvent::Hide && m_shown.erase(w))
            m_gone(w);
        return false;
    }

private:
    std::function<void(QWidget*)> m_gone;
    std::set<QWidget*> m_shown;
};

class Watcher {
public:
    // A sweep's own turn in each window once it is looked at; true when the turn answered the
    // window itself, so Escape does not close it.
    static inline std::function<bool(Watcher&, const QPointer<QWidget>&)> inWindow;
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
        if (!m_busy && m_before.insert(w).second) {
            std::printf("sweep: %s went before it was looked at\n", windowName(w).c_str());
            seen.push_back(windowName(w));
        }
    }};
    std::vector<std::string> seen;

    void step()
    {
        if (m_busy)
            return;
        for (QWidget* w : shownWindows()) {
            if (m_before.count(w) || qobject_cast<QMenu*>(w) || !w->isVisible())
                continue;
            // Wait until it is on screen and has its size before looking.
            if (!w->testAttribute(Qt::WA_Mapped))
                continue;
            m_busy = true;
            m_before.insert(w);
            QPointer<QWidget> guard(w);
            m_sweep.checkWindow(w);
            if (guard)
                m_sweep.checkPages(w);
            seen.push_back(windowName(w));
            std::vector<QAbstractItemView*> views;
            for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
                if (v->window() == w)
                    views.push_back(v);
            m_sweep.checkContextMenus(views);
            if (guard)
                openFromButtons(guard);
            if (guard)
                openSignalWindows(guard);
            if (guard && inWindow && inWindow(*this, guard)) {
                m_busy = false;
                return;
            }
            // Once for each kind of window: many triggers open the same one.
            if (guard && m_pressKeys && !guard->inherits("QDockWidget") && keysTried().insert(windowName(guard)).second)
                pressOwnKeys(guard);
            if (guard && !guard->inherits("QDockWidget")) {
                QTest::keyClick(guard, Qt::Key_Escape);
                if (guard && guard->isVisible() &&
                    !QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 3000))
                    if (guard)
                        guard->close();
            }
            m_busy = false;
            return;
        }
    }

    // The shortcuts of the window's own entries and buttons, pressed in it one by one: what
    // each opens is looked at and closed, an entry that says it opens a window and opens none
    // within 3 s is told, and an edit is undone. Keys of denied entries and of the buttons
    // that answer the window are not pressed.
    void pressOwnKeys(const QPointer<QWidget>& window)
    {
        struct Own {
            QKeySequence key;
            std::string name;
            bool opens;
            QPointer<QWidget> on = nullptr;
            // A key of the key-binding table, pressed through the window system on its handler.
            bool bound = false;
        };
        std::vector<Own> keys;
        std::set<QString> taken;
        const std::string where = windowName(window);
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->shortcut().isEmpty() || !a->isEnabled() || a->isSeparator() || a->menu() || notRunOnRow(a))
                continue;
            bool own = false;
            for (QObject* o : a->associatedObjects()) {
                auto* w = qobject_cast<QWidget*>(o);
                // A menu's entry by the bar or button it drops from.
                while (qobject_cast<QMenu*>(w))
                    w = w->parentWidget();
                if (w && w->window() == window && w->isVisible())
                    own = true;
            }
            // Closing is Escape's, which ends the window's turn.
            if (plainText(a).startsWith(QLatin1String("Close")))
                own = false;
            if (own && taken.insert(a->shortcut().toString()).second)
                keys.push_back({a->shortcut(), plainText(a).toStdString(), plainText(a).endsWith(QLatin1String("..."))});
        }
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (b->shortcut().isEmpty() || !b->isVisible() || !b->isEnabled() || b->window() != window ||
                answersWindow(b))
                continue;
            if (taken.insert(b->shortcut().toString()).second)
                keys.push_back({b->shortcut(), windowName(b) + " " + b->text().remove(QLatin1Char('&')).toStdString(),
                                b->text().endsWith(QLatin1String("..."))});
        }
        // The keys of its lists' context menus, pressed on the list.
        for (const Sweep::MenuKey& entry : m_sweep.menuKeys)
            if (entry.view && entry.view->window() == window && taken.insert(entry.key.toString()).second)
                keys.push_back({entry.key, windowName(entry.view) + " menu " + entry.text,
                                QString::fromStdString(entry.text).endsWith(QLatin1String("...")), entry.view.data()});
        // The keys of the key-binding table's scopes of the window's handlers.
        std::vector<QWidget*> handlers;
        if (!keyScopesOf(window).isEmpty())
            handlers.push_back(window);
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->window() == window && w->isVisible() && !keyScopesOf(w).isEmpty())
                handlers.push_back(w);
        for (QWidget* handler : handlers)
            for (const BoundKey& key : boundKeys(handler, true))
                keys.push_back({QKeySequence(key.value),
                                windowName(handler) + " " + scopeName(key), key.opens,
                                handler, true});
        for (const Own& own : keys) {
            if (!window || !window->isVisible())
                break;
            const std::string name = where + " key " + own.key.toString().toStdString() + " (" + own.name + ")";
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window, 10000)) {
                ADD_FAILURE() << name << ": the window is not active";
                continue;
            }
            const size_t steps = undoDepth();
            std::vector<std::string> opened;
            {
                Watcher inner(m_sweep, shownWindows(), false);
                QWidget* target = own.on ? own.on.data() : window->focusWidget() ? window->focusWidget() : window.data();
                if (own.bound) {
                    if (own.on)
                        pressBound(own.on, own.key[0].toCombined());
                    ++boundKeysPressed;
                } else {
                    if (own.on)
                        own.on->setFocus(Qt::OtherFocusReason);
                    QTest::keySequence(target, own.key);
                }
                ++keysPressed;
                QApplication::processEvents();
                if (own.opens && !QTest::qWaitFor([&] { return !inner.seen.empty(); }, 3000))
                    m_sweep.note(name, "opened nothing");
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    for (QWidget* w : shownWindows())
                        if (!inner.knew(w) && !qobject_cast<QMenu*>(w) && !w->inherits("QDockWidget"))
                            return false;
                    return true;
                }, 20000)) << name << ": a window stayed open";
                opened = inner.seen;
            }
            closeMenus();
            std::string shown;
            for (const std::string& n : opened)
                shown += " " + n;
            std::printf("sweep: %s ->%s\n", name.c_str(), shown.c_str());
            if (undoDepth() != steps) {
                for (int i = 0; i < 20 && undoDepth() > steps; ++i)
                    kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
                if (undoDepth() != steps)
                    m_sweep.note(name, "changed the project past undoing");
                std::printf("sweep: an edit, not a window, undone: %s\n", name.c_str());
            }
        }
    }

    // The windows that open only from a button of a window the sweep opens, as the signal
    // settings editor from the project settings: the button clicked once as the user clicks
    // it, and what it opens looked at and closed.
    void openFromButtons(const QPointer<QWidget>& window)
    {
        // The backup list's full backup asks for its comment first; the box is cancelled.
        static constexpr std::pair<const char*, const char*> kOpeners[] = {
            {"ProjectOptionUnit", "SignalEditButton"}, {"BackupSelectorDialog", "btnCreate"}};
        for (const auto& [name, button] : kOpeners)
            clickOpener(window, name, button);
    }

    // The windows of the signals that open only from the buttons of other windows: the signal
    // creation from the signal attribute's editor, its history and the history's file choosers,
    // and the name of a new signal file from the project settings; each button clicked once.
    void openSignalWindows(const QPointer<QWidget>& window)
    {
        static constexpr std::pair<const char*, const char*> kOpeners[] = {
            {"KvSignalEditor", "ButtonAddSig"},        {"KvSignalEditor", "ButtonOpenHist"},
            {"KvSignalHistory", "ButtonImportHistFile"}, {"KvSignalHistory", "ButtonExportHistFile"},
            {"ProjectOptionUnit", "SignalCreateButton"}};
        for (const auto& [name, button] : kOpeners)
            clickOpener(window, name, button);
    }

    // The button of the named window clicked once in the run, as the user clicks it, and what it
    // opens looked at and closed.
    void clickOpener(const QPointer<QWidget>& window, const char* name, const char* button)
    {
        static std::set<std::string> tried;
        if (!window || windowName(window) != name || !tried.insert(std::string(name) + "/" + button).second)
            return;
        QPointer<QAbstractButton> b = window->findChild<QAbstractButton*>(QLatin1String(button));
        const std::string where = std::string(name) + " > " + button;
        if (!b || !b->isVisible() || !b->isEnabled()) {
            m_sweep.note(where, "button not shown");
            return;
        }
        clickIn(b, where);
    }

    // The button clicked as the user clicks it, and what it opens looked at and closed; the
    // names of the windows it opened.
    std::vector<std::string> clickIn(QAbstractButton* b, const std::string& where)
    {
        Watcher inner(m_sweep, shownWindows(), false);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        QApplication::processEvents();
        if (!QTest::qWaitFor([&] { return !inner.seen.empty(); }, 3000))
            m_sweep.note(where, "opened nothing");
        std::string opened;
        for (const std::string& n : inner.seen)
            opened += " " + n;
        std::printf("sweep: %s ->%s\n", where.c_str(), opened.c_str());
        return inner.seen;
    }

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

QPoint centreOf(QMenuBar* bar, QAction* top) { return bar->actionGeometry(top).center(); }

// Opens the top menu by a click on its title; null when it does not show.
QMenu* openMenu(QMenuBar* bar, QAction* top)
{
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(bar, top));
    QMenu* menu = top->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 10000))
        return nullptr;
    return menu;
}

// Opens the top menu, then each submenu of the path by a click on its entry; the innermost
// menu, or null when one does not show.
QMenu* openPath(QMenuBar* bar, const std::vector<QPointer<QAction>>& path)
{
    if (path.empty() || !path.front())
        return nullptr;
    QMenu* menu = openMenu(bar, path.front());
    for (size_t i = 1; menu && i < path.size(); ++i) {
        QAction* entry = path[i];
        if (!entry || !entry->menu() || !menu->actions().contains(entry))
            return nullptr;
        QMenu* sub = entry->menu();
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        menu = QTest::qWaitFor([&] { return sub->isVisible(); }, 10000) ? sub : nullptr;
    }
    return menu;
}

size_t undoDepth() { return gUndoBuffer ? gUndoBuffer->undoStack().size() : 0; }

// Every file of the folder, by its path under it, with its bytes.
std::map<std::string, QByteArray> folderBytes(const std::string& dir)
{
    std::map<std::string, QByteArray> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        QFile file(QString::fromStdString(entry.path().string()));
        if (file.open(QIODevice::ReadOnly))
            all[std::filesystem::relative(entry.path(), dir).string()] = file.readAll();
    }
    return all;
}

// The first line where the two differ, as before -> after.
std::string firstDifference(const QByteArray& before, const QByteArray& after)
{
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = after.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = i < a.size() ? a[i] : QByteArray();
        const QByteArray y = i < b.size() ? b[i] : QByteArray();
        if (x != y)
            return "line " + std::to_string(i + 1) + ": " + x.trimmed().toStdString() + " -> " + y.trimmed().toStdString();
    }
    return "nowhere";
}

// Every file of the project marked modified and saved as the user saves all, so each is the
// editor's own output.
void saveEveryFile(KvProject* project)
{
    auto mark = [&](const auto& files) {
        for (const auto& [name, file] : files)
            gController.SetDirtyObject(project, file, true);
    };
    mark(project->cellMaps());
    mark(project->animePacks());
    mark(project->effects());
    mark(project->sequencePacks());
    mark(project->audioPacks());
    kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString());
    QApplication::processEvents();
}

// The sweep over the open project: what each trigger opens is looked at and closed, and the
// project stays as it was.
// The right button down and up at the point, which picks what is there, then the menu asked
// for as the window system asks.
void rightClick(QWidget* w, QPoint at)
{
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

class Surface {
public:
    Surface(Sweep& sweep) : m_sweep(sweep), m_steps(undoDepth()), m_title(gMainFormUnit->windowTitle()) {}

    int windows = 0;
    // Triggers that edited rather than opened a window, undone again.
    std::vector<std::string> edits;

    // Runs the trigger (a click, a key) and looks at and closes every window it opens; slow
    // waits for a window that shows after the trigger returns.
    std::vector<std::string> run(const std::string& where, bool slow, const std::function<void()>& trigger)
    {
        Watcher watcher(m_sweep, shownWindows());
        trigger();
        QApplication::processEvents();
        checkMainWindowTexts();
        if (slow)
            (void)QTest::qWaitFor([&] { return !watcher.seen.empty(); }, 3000);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* w : shownWindows())
                if (w != gMainFormUnit && !qobject_cast<QMenu*>(w) && w->isVisible() &&
                    !w->inherits("QDockWidget"))
                    return false;
            return true;
        }, 20000)) << where << ": a window stayed open";
        windows += static_cast<int>(watcher.seen.size());
        std::string opened;
        for (const std::string& name : watcher.seen)
            opened += " " + name;
        std::printf("sweep: %s ->%s\n", where.c_str(), opened.c_str());
        if (undoDepth() != m_steps) {
            // An edit, not a window: taken back as the user takes it back.
            edits.push_back(where);
            for (int i = 0; i < 20 && undoDepth() > m_steps; ++i)
                kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
            if (undoDepth() != m_steps)
                m_sweep.note(where, "changed the project past undoing");
            m_steps = undoDepth();
        }
        if (gMainFormUnit->windowTitle() != m_title) {
            m_sweep.note(where, "marked the project modified", gMainFormUnit->windowTitle());
            m_title = gMainFormUnit->windowTitle();
        }
        return watcher.seen;
    }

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
    void sweepMenu(QMenuBar* bar, const std::vector<QPointer<QAction>>& path, const std::string& name)
    {
        QMenu* menu = openPath(bar, path);
        // A submenu the program fills as it opens may have nothing to show.
        if (!menu && path.size() > 1 && path.back() && path.back()->menu()->isEmpty()) {
            ASSERT_TRUE(closeMenus()) << name;
            return;
        }
        ASSERT_NE(menu, nullptr) << name;
        m_sweep.checkWindow(menu);
        std::vector<QPointer<QAction>> entries;
        for (QAction* a : menu->actions())
            entries.emplace_back(a);
        ASSERT_TRUE(closeMenus()) << name;
        for (const QPointer<QAction>& entry : entries) {
            if (!entry || entry->isSeparator() || !entry->isVisible() || !entry->isEnabled())
                continue;
            const QString text = plainText(entry);
            const std::string where = name + " > " + text.toStdString();
            if (entry->menu()) {
                std::vector<QPointer<QAction>> deeper = path;
                deeper.emplace_back(entry);
                sweepMenu(bar, deeper, where);
                continue;
            }
            if (notRun(entry))
                continue;
            QMenu* again = openPath(bar, path);
            ASSERT_NE(again, nullptr) << where;
            if (!entry || !entry->isEnabled() || !again->actions().contains(entry.data())) {
                ASSERT_TRUE(closeMenus()) << where;
                continue;
            }
            const bool checked = entry->isChecked();
            const QPoint at = again->actionGeometry(entry).center();
            const std::vector<std::string> opened = run(where, text.endsWith(QLatin1String("...")), [&] {
                QTest::mouseMove(again, at);
                QTest::mouseClick(again, Qt::LeftButton, Qt::NoModifier, at);
            });
            if (!opened.empty() && entry && !entry->shortcut().isEmpty())
                m_keys.push_back({where, entry->shortcut(), opened});
            ASSERT_TRUE(closeMenus()) << where;
            // A toggle that stays turned is turned back by a second click.
            if (entry && entry->isCheckable() && entry->isChecked() != checked) {
                QMenu* back = openPath(bar, path);
                ASSERT_NE(back, nullptr) << where;
                const QPoint there = back->actionGeometry(entry).center();
                run(where + " again", false, [&] {
                    QTest::mouseMove(back, there);
                    QTest::mouseClick(back, Qt::LeftButton, Qt::NoModifier, there);
                });
                ASSERT_TRUE(closeMenus()) << where;
            }
        }
    }

    // Every button of the main window's tool bars, with the drop-down menus they hold.
    void sweepToolBars()
    {
        for (QToolBar* bar : gMainFormUnit->findChildren<QToolBar*>()) {
            // The panes' own tool bars edit the view they sit in.
            if (!bar->isVisible() || bar->parentWidget() != gMainFormUnit)
                continue;
            for (QAction* action : bar->actions()) {
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                if (action->isSeparator() || !action->isVisible() || !button || !button->isVisible())
                    continue;
                const std::string where = "tool bar " + windowName(bar) + " > " +
                                          (action->text().isEmpty() ? action->toolTip() : plainText(action)).toStdString();
                m_sweep.checkButton(windowName(bar), button);
                if (!action->isEnabled() || notRun(action))
                    continue;
                if (QMenu* drop = action->menu() ? action->menu() : button->menu()) {
                    const QPoint at = button->popupMode() == QToolButton::InstantPopup
                                          ? button->rect().center()
                                          : QPoint(button->width() - 3, button->height() / 2);
                    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
                    if (QTest::qWaitFor([&] { return drop->isVisible(); }, 10000))
                        m_sweep.checkMenu(where, drop);
                    else
                        ADD_FAILURE() << where << ": its menu did not show";
                    ASSERT_TRUE(closeMenus()) << where;
                    if (button->popupMode() == QToolButton::InstantPopup)
                        continue;
                }
                QPointer<QToolButton> guard(button);
                run(where, true, [&] {
                    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                                      button->popupMode() == QToolButton::MenuButtonPopup
                                          ? QPoint(3, button->height() / 2)
                                          : button->rect().center());
                });
            }
        }
    }

    // Each button of the attribute panel as it shows for the part picked.
    void sweepButtons(QWidget* panel, const std::string& name)
    {
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            buttons.emplace_back(b);
        for (const QPointer<QAbstractButton>& b : buttons) {
            // The pane's own float and close buttons move the pane, not the part.
            if (!b || !b->isVisible() || !b->isEnabled() || b->objectName().startsWith(QLatin1String("qt_dockwidget_")))
                continue;
            const std::string where = name + " > " + windowName(b) + " " + b->text().toStdString();
            const bool checked = b->isChecked();
            run(where, false, [&] { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); });
            if (b && b->isCheckable() && b->isChecked() != checked && !qobject_cast<QRadioButton*>(b.data()))
                run(where + " again", false,
                    [&] { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); });
        }
    }


    // The editors of the attribute rows of the tags whose value is a button (the cell reference,
    // the shader, the vertex deformation, the signal; the effect on an effect part), each opened
    // by a click on its row's value as the user clicks it, looked at and closed.
    void sweepAttributeRows(QWidget* panel, const std::string& name, std::initializer_list<const char*> tags)
    {
        auto* browser = panel->findChild<QtTreePropertyBrowser*>(QStringLiteral("attributebrowser"));
        ASSERT_NE(browser, nullptr) << name;
        QtPropertyEditorView* view = browser->editorView();
        for (const char* tag : tags) {
            const std::string where = name + " > " + tag + " row";
            QTreeWidgetItem* row = nullptr;
            const auto& items = browser->browserPrivate()->treeItemToBrowserItem;
            for (auto it = items.cbegin(); it != items.cend(); ++it)
                if (it.value()->property()->id().toString() == QLatin1String(tag))
                    row = it.key();
            if (!row || row->isHidden()) {
                m_sweep.note(where, "row not shown");
                continue;
            }
            view->scrollToItem(row);
            const int value = view->header()->sectionViewportPosition(1) + view->header()->sectionSize(1) / 2;
            const QPoint at(value, view->visualItemRect(row).center().y());
            if (run(where, true, [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at); })
                    .empty())
                m_sweep.note(where, "opened nothing");
        }
    }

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
                      std::vector<std::pair<QString, std::string>>& entries)
    {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                continue;
            const std::string text = above + plainText(a).toStdString();
            if (QMenu* sub = a->menu()) {
                if (!m_intoSubmenus)
                    continue;
                m_sweep.checkMenu(where + " > " + text, sub);
                takenEntries(where, sub, text + " > ", entries);
            } else if (!notRunOnRow(a)) {
                entries.emplace_back(commandOf(a), text);
            }
        }
    }

    // The entries to click, from the menu down to the one of the command; empty when none.
    static std::vector<QPointer<QAction>> pathTo(QMenu* menu, const QString& command)
    {
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || !a->isEnabled() || a->isSeparator())
                continue;
            if (QMenu* sub = a->menu()) {
                std::vector<QPointer<QAction>> below = pathTo(sub, command);
                if (!below.empty()) {
                    below.insert(below.begin(), QPointer<QAction>(a));
                    return below;
                }
            } else if (commandOf(a) == command) {
                return {QPointer<QAction>(a)};
            }
        }
        return {};
    }

    // The menu the opener brings up, looked at and closed unanswered, or, given a command,
    // its entry clicked, the submenus above it opened by a click on their entries. The
    // commands and texts of the entries the sweep may take, or of the one clicked, read while
    // the menu lives: some menus live only as long.
    std::vector<std::pair<QString, std::string>> popupMenu(const std::string& where, const QString& click,
                                                           const std::function<void()>& opener)
    {
        const std::set<QWidget*> before = shownWindows();
        auto entries = std::make_shared<std::vector<std::pair<QString, std::string>>>();
        auto done = std::make_shared<bool>(false);
        auto* poll = new QTimer;
        poll->setInterval(50);
        // Looked at every 50 ms from a timer of its own: the menu runs its own loop.
        QObject::connect(poll, &QTimer::timeout, [this, before, where, click, entries, done, poll, ticks = 0]() mutable {
            QMenu* popup = nullptr;
            for (QWidget* w : shownWindows())
                if (!before.count(w) && qobject_cast<QMenu*>(w))
                    popup = static_cast<QMenu*>(w);
            if (!popup && ++ticks < 60)
                return;
            poll->stop();
            poll->deleteLater();
            *done = true;
            if (!popup)
                return;
            if (click.isEmpty()) {
                m_sweep.checkMenu(where, popup);
                takenEntries(where, popup, {}, *entries);
                popup->close();
                return;
            }
            const std::vector<QPointer<QAction>> path = pathTo(popup, click);
            if (path.empty()) {
                popup->close();
                return;
            }
            entries->emplace_back(click, plainText(path.back()).toStdString());
            // Clicked from the loop, not from this slot: the window it opens runs its own.
            QTimer::singleShot(0, popup, [menu = QPointer<QMenu>(popup), path, where] {
                QPointer<QMenu> at = menu;
                for (size_t i = 0; i < path.size(); ++i) {
                    if (!at || !path[i]) {
                        ADD_FAILURE() << where << ": the menu went before its entry was clicked";
                        closeMenus();
                        return;
                    }
                    const QPoint there = at->actionGeometry(path[i]).center();
                    QMenu* sub = path[i]->menu();
                    QTest::mouseMove(at, there);
                    QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, there);
                    if (!sub)
                        return;
                    if (!QTest::qWaitFor([&] { return sub->isVisible(); }, 10000)) {
                        ADD_FAILURE() << where << ": its submenu did not show";
                        closeMenus();
                        return;
                    }
                    at = sub;
                }
            });
        });
        poll->start();
        opener();
        EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, 20000)) << where;
        return *entries;
    }

    // Each entry the sweep may take of the menu the opener brings up, clicked in its turn;
    // before each, restore puts back what the entries before it moved (the rows shown and
    // picked) and says whether the menu can be opened again.
    void sweepPopup(const std::string& where, const std::function<void()>& opener, const std::function<bool()>& restore)
    {
        if (!restore()) {
            ADD_FAILURE() << where << ": nothing to open it on";
            return;
        }
        m_intoSubmenus = true;
        const std::vector<std::pair<QString, std::string>> commands = popupMenu(where, {}, opener);
        m_intoSubmenus = false;
        std::printf("sweep: %s takes %d entries\n", where.c_str(), static_cast<int>(commands.size()));
        EXPECT_FALSE(commands.empty()) << where << ": no entry to take";
        for (const auto& [command, text] : commands) {
            const std::string entry = where + " > " + text;
            if (!restore()) {
                ADD_FAILURE() << entry << ": nothing to open it on";
                continue;
            }
            run(entry, QString::fromStdString(text).endsWith(QLatin1String("...")), [&] {
                EXPECT_FALSE(popupMenu(entry, command, opener).empty()) << entry << ": the entry went";
            });
        }
    }

    // Each entry of the row's context menu that the sweep may take, clicked in its turn; the
    // row is found again each time, as an edit undone may rebuild the list.
    void sweepRowMenu(const std::function<QModelIndex()>& find, QAbstractItemView* (*viewOf)(), const std::string& where)
    {
        QModelIndex index = find();
        if (!index.isValid()) {
            ADD_FAILURE() << where << ": the row is gone";
            return;
        }
        const std::vector<std::pair<QString, std::string>> commands = rowMenu(viewOf(), index, where);
        for (const auto& [command, text] : commands) {
            const std::string entry = where + " > " + text;
            run(entry, QString::fromStdString(text).endsWith(QLatin1String("...")), [&] {
                const QModelIndex again = find();
                if (again.isValid())
                    rowMenu(viewOf(), again, entry, command);
                else
                    ADD_FAILURE() << entry << ": the row is gone";
            });
        }
    }

    // The shortcut of each menu entry that opened a window, pressed on the main window: the
    // same window opens. A key that opens nothing within 3 s is told and passed over.
    void sweepShortcuts()
    {
        for (const Key& key : m_keys) {
            const std::string where = key.where + " by " + key.sequence.toString().toStdString();
            gMainFormUnit->activateWindow();
            if (!QTest::qWaitForWindowActive(gMainFormUnit, 10000)) {
                ADD_FAILURE() << where << ": the main window is not active";
                continue;
            }
            const std::vector<std::string> opened =
                run(where, true, [&] { QTest::keySequence(gMainFormUnit, key.sequence); });
            if (opened.empty())
                m_sweep.note(where, "opened nothing");
            else if (opened.front() != key.opened.front())
                m_sweep.note(where, "another window", QString::fromStdString(opened.front()));
        }
    }

    // The keys of the key-binding table's window scopes on each handler the main window shows
    // (its panes, docked or floating), pressed as the user presses them: what each opens is
    // looked at and closed, a key whose command opens a window and opens none is told, and a
    // toggle is pressed again to turn it back.
    void sweepBoundKeys()
    {
        std::vector<QPointer<QWidget>> handlers;
        for (QWidget* w : gMainFormUnit->findChildren<QWidget*>())
            if (w->isVisible() && !keyScopesOf(w).isEmpty() &&
                (w->window() == gMainFormUnit || w->window()->inherits("QDockWidget")))
                handlers.emplace_back(w);
        for (const QPointer<QWidget>& handler : handlers) {
            if (!handler)
                continue;
            const std::vector<BoundKey> keys = boundKeys(handler, false);
            // The picked one of a set of modes (the canvas's tools), taken back when the pane is done.
            std::vector<BoundKey> picked;
            for (const BoundKey& key : keys)
                if (gCommandController.getCommand(key.command)->isChecked())
                    picked.push_back(key);
            for (const BoundKey& key : keys) {
                const std::string where = windowName(handler) + " key " + keyName(key);
                if (!handler || !handler->isVisible()) {
                    ADD_FAILURE() << where << ": the pane went";
                    break;
                }
                QWidget* window = handler->window();
                window->activateWindow();
                if (!QTest::qWaitForWindowActive(window, 10000)) {
                    ADD_FAILURE() << where << ": its window is not active";
                    continue;
                }
                KvCommand* command = gCommandController.getCommand(key.command);
                const bool checked = command->isChecked();
                const std::vector<std::string> opened = run(where, key.opens, [&] { pressBound(handler, key.value); });
                if (key.opens && opened.empty())
                    m_sweep.note(where, "opened nothing");
                if (handler && command->isChecked() != checked)
                    run(where + " again", false, [&] { pressBound(handler, key.value); });
                ++boundKeysPressed;
            }
            for (const BoundKey& key : picked)
                if (handler && !gCommandController.getCommand(key.command)->isChecked())
                    run(windowName(handler) + " key " + keyName(key) + " back", false,
                        [&] { pressBound(handler, key.value); });
        }
    }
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


QTreeWidget* projectTree() { return ProjectListWidget::m_pForm ? ProjectListWidget::m_pForm->treeWidget() : nullptr; }

QModelIndex indexOf(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    const int row = parent ? parent->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
    return item->treeWidget()->model()->index(row, 0, parent ? indexOf(parent) : QModelIndex());
}

// Opens or closes the row by a click on the arrow it draws.
bool clickArrow(ProjectTreeItem* item)
{
    QTreeWidget* tree = item->treeWidget();
    tree->scrollToItem(item);
    item->updateRect();
    if (!item->getBranch() || !item->getBranch()->isVisible())
        return false;
    const bool was = item->isExpanded();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, item->getBranch()->calcRect().center());
    return QTest::qWaitFor([&] { return item->isExpanded() != was; }, 10000);
}

// The first row of the project tree of the kind and object, its parents opened by their arrows.
QModelIndex projectRow(const QString& kind, KvObject* object)
{
    QTreeWidget* tree = projectTree();
    if (!tree)
        return {};
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        auto* row = dynamic_cast<ProjectTreeItem*>(*it);
        if (!row || row->kind != kind || row->object != object)
            continue;
        std::vector<ProjectTreeItem*> parents;
        for (QTreeWidgetItem* p = row->parent(); p; p = p->parent())
            parents.insert(parents.begin(), dynamic_cast<ProjectTreeItem*>(p));
        for (ProjectTreeItem* p : parents)
            if (!p || (!p->isExpanded() && !clickArrow(p)))
                return {};
        return indexOf(row);
    }
    return {};
}

// Picks the object by a click on its row of the project tree.
bool pickRow(const QString& kind, KvObject* object)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::ProjectTree);
    if (dock && !dock->isVisible())
        kvshell::executeCommand(QStringLiteral("ShowSourceList"), gMainFormUnit, QString());
    if (!projectTree() || !QTest::qWaitFor([] { return projectTree()->isVisible(); }, 10000) || !object)
        return false;
    // Clicked again until the row is current: the list may be rebuilt while the editor starts.
    return QTest::qWaitFor([&] {
        const QModelIndex row = projectRow(kind, object);
        if (!row.isValid())
            return false;
        if (projectTree()->currentIndex() == row)
            return true;
        projectTree()->scrollTo(row);
        QTest::mouseClick(projectTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          projectTree()->visualRect(row).center());
        QTest::qWait(200);
        return projectTree()->currentIndex() == row;
    }, 20000);
}

// Picks the project's first cell map by a click on its row, so the cell list shows its cells.
bool pickCellMap(KvProject* project)
{
    return !project->cellMaps().empty() &&
           pickRow(QStringLiteral("KvCellMap"), project->cellMaps().begin()->second);
}

// Picks the project's effect by a click on its row; the project keeps it as its last effect.
bool pickEffect(KvProject* project)
{
    if (project->effects().empty())
        return false;
    KvEffectFile* effect = project->effects().begin()->second;
    return pickRow(QStringLiteral("KvEffect"), effect) &&
           QTest::qWaitFor([&] { return project->currentEffect() == effect; }, 10000);
}

// Picks the part by a click on its row of the part tree, the pane shown as the user shows it.
bool pickPart(const char* name)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::PartTree);
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    KvProject* project = gController.getProject();
    KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    KvPart* part = animation ? animation->pack()->model()->findPart(name) : nullptr;
    if (!dock || !panel || !part)
        return false;
    if (!dock->isVisible())
        kvshell::executeCommand(QStringLiteral("ShowPartTree"), gMainFormUnit, QString());
    if (!QTest::qWaitFor([&] { return panel->isVisible(); }, 10000))
        return false;
    if (!panel->treeButton()->isChecked())
        QTest::mouseClick(panel->treeButton(), Qt::LeftButton);
    PartTreeItem* row = panel->findItem(part);
    if (!row)
        return false;
    // Rows folded by what the sweep took before are opened again.
    for (QTreeWidgetItem* p = row->parent(); p; p = p->parent())
        p->setExpanded(true);
    panel->treeWidget()->scrollToItem(row);
    row->updateRect();
    QTest::mouseClick(panel->treeWidget()->viewport(), Qt::LeftButton, {}, row->getText()->calcRect().center());
    return QTest::qWaitFor([&] { return !panel->isHandOverPending() && project->currentPart() == part; }, 10000);
}

// The time line raised in its pane, with the row of the part shown: rows folded by what the
// sweep took before are opened again.
TKVItem* timeLineRow(KvPart* part)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::TimeLine);
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    if (!dock || !panel || !part)
        return nullptr;
    if (!dock->isVisible())
        kvshell::executeCommand(QStringLiteral("ShowFrameControl"), gMainFormUnit, QString());
    dock->raise();
    if (!QTest::qWaitFor([&] { return panel->treeWidget()->isVisible(); }, 10000))
        return nullptr;
    TKVItem* row = panel->ItemFromPart(part);
    if (!row)
        return nullptr;
    bool folded = false;
    for (TKVItem* p = row->parent; p; p = p->parent)
        if (p->childrenFolded) {
            KvTimelineSetChildrenFolded(*p, false);
            folded = true;
        }
    if (folded)
        panel->UpdateContent(false, true, true);
    QApplication::processEvents();
    return panel->ItemFromPart(part);
}

// The first point of the row's title in the time line's tree, or of the row at the frame in
// its chart; (-1, -1) when it does not show.
QPoint onTimeLine(TKVItem* row, bool chart, int frame)
{
    TFrameControlFloatingWidget* panel = FrameControlFloating;
    QWidget* view = chart ? panel->chartWidget() : panel->treeWidget();
    const int step = chart ? TKVItem::ChartChipWidth / 2 : 3;
    for (int y = 1; y < view->height(); y += 2)
        for (int x = 1; x < view->width(); x += step) {
            TKVItemFromPointResult hit;
            if (chart ? panel->ItemFromChartPoint(QPoint(x, y), hit, false) && hit.item == row &&
                            hit.attribute == -1 && hit.frame == frame
                      : panel->ItemFromTreePoint(QPoint(x, y), hit, false) && hit.item == row && hit.onTitle &&
                            hit.attribute == -1)
                return QPoint(x, y);
        }
    return {-1, -1};
}

// The shown button of the main window, or of a pane of it, that runs the command.
QPointer<KvToolButton> shownCommandButton(const char* command)
{
    for (KvToolButton* b : gMainFormUnit->findChildren<KvToolButton*>())
        if (b->isVisible() && b->command() && b->command()->getCommand() == QLatin1String(command))
            return b;
    return nullptr;
}

// The canvas's manual weight switch, enabled once the setup animation, which alone enables it,
// is picked in the project tree; null when it does not show or stays disabled.
QPointer<KvToolButton> weightSwitch()
{
    KvAnimation* setup = gController.getProject()->currentAnimation()->pack()->getSetupAnimation();
    if (!setup || !pickRow(QStringLiteral("KvAnimation"), setup))
        return nullptr;
    QPointer<KvToolButton> toggle = shownCommandButton("LoToggleManualWeight");
    if (!toggle || !QTest::qWaitFor([&] { return toggle && toggle->isEnabled(); }, 5000))
        return nullptr;
    return toggle;
}

// The weight editor as the canvas's manual weight switch opens it: the setup animation picked
// in the project tree, the switch clicked on (the editor looked at and closed) and off again,
// and the animation picked before picked again.
void sweepWeightEditor(Surface& surface)
{
    KvAnimation* before = gController.getProject()->currentAnimation();
    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    const std::vector<std::string> shown = surface.run("canvas > manual weight", true, [&] {
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    });
    EXPECT_FALSE(shown.empty()) << "the manual weight switch opened no window";
    if (toggle && toggle->isChecked())
        surface.run("canvas > manual weight again", false, [&] {
            QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
        });
    ASSERT_TRUE(pickRow(QStringLiteral("KvAnimation"), before));
}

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

// The weight editor in brush mode, which it keeps while closed, and the brush settings its
// "Edit brush" button opens: with the mesh part picked, so its tools are enabled, the editor is
// opened by its switch, put in brush mode by its mode button and closed; opened again to be
// looked at so, and once more for the button, whose window is looked at and closed, then direct
// mode by its button and the editor closed. The part, its cell and the animation picked before
// are picked again.
void sweepWeightBrush(Surface& surface)
{
    KvProject* project = gController.getProject();
    KvAnimation* before = project->currentAnimation();
    const std::string part = project->currentPart() ? project->currentPart()->name() : std::string();
    KvCell* cell = project->currentCell();
    QListWidget* cells = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_NE(cells, nullptr);
    const int cellRow = cells->currentRow();
    const size_t steps = undoDepth();
    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    ASSERT_TRUE(pickPart("skin"));
    WeightEditor weights{toggle, nullptr};
    QPointer<QWidget>& editor = weights.editor;
    auto setOpen = [&](bool open) { return weights.setOpen(open); };
    auto pickMode = [&](const char* button, const char* group) { return weights.pickMode(button, group); };
    ASSERT_TRUE(setOpen(true)) << "the manual weight switch opened no editor";
    ASSERT_TRUE(pickMode("ButtonModeBrush", "GroupBoxModeBrush")) << "the weight editor shows no brush mode";
    ASSERT_TRUE(setOpen(false));
    EXPECT_FALSE(surface.run("canvas > manual weight in brush mode", true, [&] {
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    }).empty()) << "the manual weight switch opened no window in brush mode";
    ASSERT_TRUE(setOpen(true));
    QPointer<QPushButton> edit = editor->findChild<QPushButton*>(QStringLiteral("ButtonEditBrush"));
    ASSERT_TRUE(edit && edit->isVisible() && edit->isEnabled()) << "the weight editor's brush button is not enabled";
    // The editor closed within the trigger, once the brush settings are.
    EXPECT_FALSE(surface.run("weight editor > Edit brush", true, [&] {
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
        EXPECT_TRUE(editor && editor->isVisible()) << "the brush settings closed the weight editor";
        EXPECT_TRUE(editor && pickMode("ButtonModeDirect", "GroupBoxModeDirect"));
        EXPECT_TRUE(setOpen(false));
    }).empty()) << "the weight editor's brush button opened no window";
    if (!part.empty()) {
        EXPECT_TRUE(pickPart(part.c_str()));
    }
    ASSERT_TRUE(pickRow(QStringLiteral("KvAnimation"), before));
    if (!part.empty() && project->currentPart() != before->pack()->model()->findPart(part)) {
        EXPECT_TRUE(pickPart(part.c_str()));
    }
    // A part picked picks the cell it shows, at once or once the part tree hands the pick on:
    // the cell picked before is clicked again until it stays.
    auto cellBack = [&] {
        if (project->currentCell() != cell && cellRow >= 0 && cellRow < cells->count()) {
            cells->scrollToItem(cells->item(cellRow));
            QTest::mouseClick(cells->viewport(), Qt::LeftButton, Qt::NoModifier, cells->visualItemRect(cells->item(cellRow)).center());
        }
        QTest::qWait(500);
        return project->currentCell() == cell;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return cellBack() && cellBack(); }, 15000)) << "the cell picked before is not picked again";
    EXPECT_EQ(undoDepth(), steps) << "the weight editor's brush mode changed the project";
}

// The context menus of the time line's tree on the part's row, of its chart on that row at
// the current frame and of its frame ruler, then of the part tree pane on the part's row,
// each entry the sweep may take clicked in its turn. Before each the part is picked again
// and its row shown, as entries select, fold and pick rows.
void sweepTimeLineMenus(Surface& surface, const char* name)
{
    KvProject* project = gController.getProject();
    ASSERT_NE(project->currentAnimation()->pack()->model()->findPart(name), nullptr);
    const int frame = gController.getTime_();
    struct Place {
        const char* where;
        int view;  // 0 the tree, 1 the chart, 2 the ruler, 3 the part tree pane
    };
    const Place places[] = {{"time line tree menu", 0}, {"time line chart menu", 1},
                            {"time line ruler menu", 2}, {"part tree menu", 3}};
    for (const Place& place : places) {
        auto widget = std::make_shared<QPointer<QWidget>>();
        auto at = std::make_shared<QPoint>();
        auto restore = [frame, place, widget, at, name] {
            // Found again by its name: a cut undone brings the part back anew.
            KvProject* project = gController.getProject();
            KvPart* part = project->currentAnimation()->pack()->model()->findPart(name);
            if (!part || (project->currentPart() != part && !pickPart(name)))
                return false;
            if (place.view == 3) {
                PartTreeWidget* panel = PartTreeWidget::m_pForm;
                if (!QTest::qWaitFor([&] { return panel->findItem(part) != nullptr; }, 10000))
                    return false;
                PartTreeItem* row = panel->findItem(part);
                for (QTreeWidgetItem* p = row->parent(); p; p = p->parent())
                    p->setExpanded(true);
                panel->treeWidget()->scrollToItem(row);
                row->updateRect();
                *widget = panel->treeWidget()->viewport();
                *at = row->getText()->calcRect().center();
                return true;
            }
            TKVItem* row = timeLineRow(part);
            if (!row)
                return false;
            const QPoint point = onTimeLine(row, place.view != 0, frame);
            if (point.x() < 0)
                return false;
            *widget = place.view == 0   ? FrameControlFloating->treeWidget()
                      : place.view == 1 ? FrameControlFloating->chartWidget()
                                        : FrameControlFloating->rulerWidget();
            *at = place.view == 2 ? QPoint(point.x(), (*widget)->height() / 2) : point;
            return true;
        };
        auto opener = [widget, at, place] {
            QWidget* w = widget->data();
            if (!w)
                return;
            // The time line shows its menu as the right button goes down; the pane asks for
            // its menu once the button is up.
            QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, *at);
            QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, *at);
            if (place.view == 3) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, *at, w->mapToGlobal(*at));
                QApplication::sendEvent(w, &event);
            }
        };
        surface.sweepPopup(place.where, opener, restore);
        if (::testing::Test::HasFatalFailure())
            return;
        if (gController.getTime_() != frame) {
            ADD_FAILURE() << place.where << " moved the current frame to " << gController.getTime_();
            gController.SetCurrentTime(frame);
        }
    }
    if (project->currentPart() != project->currentAnimation()->pack()->model()->findPart(name)) {
        ASSERT_TRUE(pickPart(name));
    }
}

// The bookmark bar's button that adds a folder, and a bookmark's context menu on the bar, on a
// cell bookmark added for it by the cell list's menu and taken back by undo after: the menu
// looked at, its entries that open a window (editing the bookmark, adding a folder) clicked
// and what they open closed.
void sweepBookmarkBar(Surface& surface)
{
    QPointer<KvBookmarkBar> bar = gMainFormUnit->bookmarkBar();
    ASSERT_TRUE(bar && bar->isVisible()) << "the bookmark bar does not show";
    // The folder button stands last, after the bookmarks.
    QPointer<QPushButton> addFolder;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (b->isVisible() && (!addFolder || b->geometry().x() > addFolder->geometry().x()))
            addFolder = b;
    ASSERT_NE(addFolder, nullptr) << "the bookmark bar has no folder button";
    EXPECT_FALSE(surface.run("bookmark bar > folder button", true, [&] {
        QTest::mouseClick(addFolder, Qt::LeftButton, Qt::NoModifier, addFolder->rect().center());
    }).empty()) << "the bookmark bar's folder button opened nothing";

    QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_TRUE(list && list->count() > 0);
    const QList<QPushButton*> before = bar->findChildren<QPushButton*>();
    const size_t steps = undoDepth();
    EXPECT_FALSE(surface.rowMenu(list, list->model()->index(0, 0), "cell list row 1 menu",
                                 QStringLiteral("AddCellBookmarkFromCurrent")).empty());
    QPointer<QPushButton> bookmark;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QPushButton* b : bar->findChildren<QPushButton*>())
            if (!before.contains(b) && b->isVisible())
                bookmark = b;
        return bookmark != nullptr;
    }, 10000)) << "no bookmark on the bar";
    surface.rebase();
    surface.sweepPopup(
        "bookmark bar menu",
        [&] { rightClick(bookmark, bookmark->rect().center()); },
        [&] { return bookmark && bookmark->isVisible(); });
    for (int i = 0; i < 20 && undoDepth() > steps; ++i)
        kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bookmark || !bookmark->isVisible(); }, 10000))
        << "undo left the bookmark on the bar";
    surface.rebase();
}

// Brings the pane to the front of the panes it shares its place with by a click on its tab.
bool clickDockTab(QDockWidget* dock)
{
    if (!dock)
        return false;
    for (QTabBar* bar : gMainFormUnit->findChildren<QTabBar*>())
        for (int i = 0; bar->isVisible() && i < bar->count(); ++i)
            if (bar->tabText(i) == dock->windowTitle()) {
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
                break;
            }
    return QTest::qWaitFor([&] { return dock->isVisible() && !dock->visibleRegion().isEmpty(); }, 10000);
}

// The menu bar's entry of the command, found down its menus; null when there is none.
QAction* menuBarEntry(const QList<QAction*>& actions, const QString& command)
{
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (QAction* found = menuBarEntry(sub->actions(), command))
                return found;
        } else if (commandOf(a) == command) {
            return a;
        }
    }
    return nullptr;
}

// The canvas's context menus as a right click on the canvas opens them, each looked at and
// closed: the main one, whose part entries show the keys the Edit menu's entries show for the
// same edits; then, with the weight editor open on the setup animation and the mesh part, the
// menu of numeric input and, in brush mode, that of brush painting. The editor is put back in
// numeric input and closed, and the part and animation picked before are picked again.
void sweepCanvasMenus(Surface& surface)
{
    KvProject* project = gController.getProject();
    KvAnimation* before = project->currentAnimation();
    const std::string part = project->currentPart() ? project->currentPart()->name() : std::string();
    ASSERT_TRUE(clickDockTab(gMainFormUnit->dock(MainFormUnit::LayoutCanvas))) << "the canvas does not show";
    LayoutGadget* canvas = gMainFormUnit->dock(MainFormUnit::LayoutCanvas)->findChild<LayoutGadget*>();
    ASSERT_TRUE(canvas && canvas->view()) << "the canvas pane holds no canvas";
    QPointer<QWidget> view = canvas->view();
    auto open = [&](const char* where) {
        const QPoint at = view->rect().center();
        const auto entries = surface.popupMenu(where, {}, [view, at] {
            if (view)
                rightClick(view, at);
        });
        EXPECT_FALSE(entries.empty()) << where << ": no menu or no entry";
    };
    open("canvas menu");
    for (const auto& [command, edit] : {std::pair{"CutPart", "Cut"}, std::pair{"CopyPart", "Copy"}, std::pair{"PastePart", "Paste"}}) {
        QAction* bar = menuBarEntry(gMainFormUnit->menuBar()->actions(), QLatin1String(edit));
        ASSERT_NE(bar, nullptr) << "the menu bar has no entry of " << edit;
        const std::string entry = "canvas menu > " + qtliblayer::qtlStringResource::getCommandString(command).toStdString();
        const auto shown = surface.sweep().entryKeys.find(entry);
        ASSERT_NE(shown, surface.sweep().entryKeys.end()) << entry << ": not shown";
        EXPECT_FALSE(bar->shortcut().isEmpty()) << edit;
        EXPECT_EQ(shown->second, bar->shortcut()) << entry << " shows " << shown->second.toString().toStdString()
                                                  << ", the menu bar's " << edit << " " << bar->shortcut().toString().toStdString();
    }

    QPointer<KvToolButton> toggle = weightSwitch();
    ASSERT_FALSE(toggle.isNull()) << "the canvas shows no enabled manual weight switch";
    ASSERT_TRUE(pickPart("skin"));
    WeightEditor weights{toggle, nullptr};
    ASSERT_TRUE(weights.setOpen(true)) << "the manual weight switch opened no editor";
    EXPECT_TRUE(weights.pickMode("ButtonModeDirect", "GroupBoxModeDirect"));
    open("canvas direct weight menu");
    EXPECT_TRUE(weights.pickMode("ButtonModeBrush", "GroupBoxModeBrush"));
    open("canvas brush weight menu");
    EXPECT_TRUE(weights.pickMode("ButtonModeDirect", "GroupBoxModeDirect"));
    EXPECT_TRUE(weights.setOpen(false));
    ASSERT_TRUE(pickRow(QStringLiteral("KvAnimation"), before));
    if (!part.empty() && project->currentPart() != before->pack()->model()->findPart(part)) {
        EXPECT_TRUE(pickPart(part.c_str()));
    }
    surface.rebase();
}

// The windows of what is picked: the indexed renaming of two cells picked in the cell list
// (a second cell added to the pick by a click with Ctrl, then the row menu's entry), the cell
// rectangle input from the cell map view's menu on the picked cell's frame, and the canvas's
// align popup and guide line settings from their tool buttons, with the part picked. Each is
// closed unanswered; the cell picked before is picked again by a click.
void sweepPickedCellsAndCanvas(Surface& surface)
{
    QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
    ASSERT_TRUE(list && list->count() > 1 && list->currentItem());
    QListWidgetItem* kept = list->currentItem();
    QListWidgetItem* other = list->item(list->row(kept) == 0 ? 1 : 0);
    list->scrollToItem(other);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(other).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->selectedItems().size() == 2; }, 10000)) << "two cells not picked";
    const std::string rename = "cell list two rows menu > RenameCellFormat";
    EXPECT_FALSE(surface.run(rename, true, [&] {
        EXPECT_FALSE(surface.rowMenu(list, list->indexFromItem(other), rename, QStringLiteral("RenameCellFormat")).empty())
            << rename << ": no such entry";
    }).empty()) << rename << " opened nothing";
    list->scrollToItem(kept);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(kept).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == kept && list->selectedItems().size() == 1; }, 10000));

    // The cell map view shares its place with the canvas, before it.
    ASSERT_TRUE(clickDockTab(gMainFormUnit->dock(MainFormUnit::CellMap))) << "the cell map view does not show";
    cellmapWidget* view = cellmapWidget::m_pForm;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isBorderVisible() && view->borderOverlay()->isVisible(); }, 10000))
        << "the cell map view shows no frame on the picked cell";
    const std::string input = "cell map picked cell menu > CmInputCellPosSize";
    EXPECT_FALSE(surface.run(input, true, [&] {
        QWidget* viewport = view->scrollBox()->viewport();
        const QPoint at = view->borderOverlay()->geometry().center();
        EXPECT_FALSE(surface.popupMenu(input, QStringLiteral("CmInputCellPosSize"), [viewport, at] {
            rightClick(viewport, at);
        }).empty()) << input << ": no such entry";
    }).empty()) << input << " opened nothing";

    ASSERT_TRUE(clickDockTab(gMainFormUnit->dock(MainFormUnit::LayoutCanvas))) << "the canvas does not show";
    for (const char* command : {"LoAlignDirect", "LoChangeGuidelineSetting"}) {
        const std::string where = std::string("canvas > ") + command;
        QPointer<KvToolButton> button = shownCommandButton(command);
        ASSERT_FALSE(button.isNull()) << "the canvas shows no button of " << command;
        EXPECT_FALSE(surface.run(where, true, [&] {
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        }).empty()) << where << " opened nothing";
    }
}

// The notice list floating as the notifier's button shows it, looked at, and hidden again by
// the same button.
void sweepNoticeList(Surface& surface)
{
    QPointer<QPushButton> button;
    for (QWidget* w : gMainFormUnit->findChildren<QWidget*>())
        if (w->inherits("KvNotifierWidget") && w->isVisible())
            button = w->findChild<QPushButton*>(QStringLiteral("Button"));
    ASSERT_TRUE(button && button->isVisible()) << "the notifier shows no button";
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::NoticeList);
    ASSERT_FALSE(dock->isVisible());
    EXPECT_FALSE(surface.run("notifier button", true, [&] {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }).empty()) << "the notifier's button showed no notice list";
    EXPECT_TRUE(dock->isFloating());
    if (dock->isVisible())
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->isVisible(); }, 10000)) << "the notice list stayed";
}

// The part tree in its priority view: its menu opened on no row and on the current part's
// row, its entry naming that row's priority; then the part dragged by the pointer past the
// view's first or last row, which asks for the step the dropped parts go apart by (the drop
// undone after). The tree view and the part are picked again.
void sweepPartTreePrio(Surface& surface)
{
    PartTreeWidget* panel = PartTreeWidget::m_pForm;
    ASSERT_TRUE(pickPart("arm"));
    KvPart* arm = gController.getProject()->currentPart();
    QTest::mouseClick(panel->prioButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->prioButton()->isChecked() && panel->findItem(arm); }, 10000));
    QTreeWidget* tree = panel->treeWidget();
    QWidget* viewport = tree->viewport();
    auto menuAt = [&](const std::string& where, QPoint at) {
        return surface.popupMenu(where, {}, [viewport, at] { rightClick(viewport, at); });
    };
    // Below the rows, the right button picks none.
    QTreeWidgetItem* last = tree->topLevelItem(tree->topLevelItemCount() - 1);
    const QPoint below(viewport->width() / 2, tree->visualItemRect(last).bottom() + 8);
    ASSERT_LT(below.y(), viewport->height()) << "no room below the priority rows";
    menuAt("part tree draw-priority menu", below);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    PartTreeItem* row = panel->findItem(arm);
    const QPoint on = tree->visualItemRect(row).center();
    // The table's text with the row's priority filled in.
    QString expected;
    for (const ControlText& text : controlTexts())
        if (text.id == "Commands AddDrawPrioFromSelectedSingle")
            expected = QString(text.text).arg(row->getPrio());
    ASSERT_FALSE(expected.isEmpty()) << "the table names no menu for the single priority entry";
    bool named = false;
    for (const auto& [command, text] : menuAt("part tree draw-priority menu on arm", on))
        named = named || QString::fromStdString(text) == expected;
    EXPECT_TRUE(named) << "the draw-priority menu names not " << expected.toStdString();

    // Past the first row when the part's row stands last, else past the last.
    row = panel->findItem(arm);
    const bool atEnd = tree->topLevelItem(tree->topLevelItemCount() - 1) != row;
    QTreeWidgetItem* edge = tree->topLevelItem(atEnd ? tree->topLevelItemCount() - 1 : 0);
    const QRect edgeRect = tree->visualItemRect(edge);
    const QPoint from = tree->visualItemRect(row).center();
    const QPoint to(edgeRect.left() + edgeRect.width() / 4, atEnd ? edgeRect.bottom() - 2 : edgeRect.top() + 2);
    tree->window()->raise();
    tree->window()->activateWindow();
    kvtest::xSettle(100);
    kvtest::XPointerScope pointer;
    const std::vector<std::string> shown = surface.run("part tree priority drop past the end", true, [&] {
        ASSERT_TRUE(kvtest::xMovePointer(viewport->mapToGlobal(from)));
        kvtest::xSettle();
        ASSERT_TRUE(kvtest::xButton(1, true));
        kvtest::xSettle();
        // Moved and let go from the drag's own loop.
        QTimer::singleShot(300, [&] {
            kvtest::xMovePointer(viewport->mapToGlobal(to + QPoint(0, atEnd ? -1 : 1)));
            QTimer::singleShot(200, [&] {
                kvtest::xMovePointer(viewport->mapToGlobal(to));
                QTimer::singleShot(200, [] { kvtest::xButton(1, false); });
            });
        });
        kvtest::xMovePointer(viewport->mapToGlobal(from + QPoint(0, 4)));
        kvtest::xMovePointer(viewport->mapToGlobal(from + QPoint(0, 10)));
        kvtest::xSettle(1500);
        kvtest::xButton(1, false);
        kvtest::xSettle(100);
    });
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PopupDropPrioTermDialog"), shown.end())
        << "the drop past the end asked for no step";
    QTest::mouseClick(panel->treeButton(), Qt::LeftButton);
    ASSERT_TRUE(pickPart("arm"));
}

// A project whose cell map is missing opened last, from a copy in the project's folder: the
// dialog that relinks missing files is looked at and cancelled, which leaves that project open.
void sweepBrokenLink(Surface& surface, const std::string& dir)
{
    const std::string broken = dir + "/broken";
    std::filesystem::copy(KV_FIXTURES_DIR "/surface-broken", broken, std::filesystem::copy_options::recursive);
    const std::vector<std::string> shown = surface.run("open a project with a missing cell map", true, [&] {
        kvshell::executeCommand(QStringLiteral("OpenProject"), gMainFormUnit, QString::fromStdString(broken + "/game.kvpj"));
        QApplication::processEvents();
        // The project now open is what is left as it was.
        surface.rebase();
    });
    EXPECT_NE(std::find(shown.begin(), shown.end(), "LinkAdjustDialog"), shown.end())
        << "the missing cell map was not offered for relinking";
}

// The PSD import as the user reaches it from the main menu: the question that it cannot be
// undone answered Yes by a click, a PSD copied to a folder of its own picked in the file
// chooser (which opens only while the options hold no PSD), and the import dialog looked at
// and closed, which imports nothing.
void sweepPsdImport(Surface& surface)
{
    QMenuBar* bar = gMainFormUnit->menuBar();
    std::vector<QPointer<QAction>> path;
    for (QAction* top : bar->actions())
        if (top->menu() && top->isVisible() && path.empty()) {
            path = Surface::pathTo(top->menu(), QStringLiteral("ImportPsd"));
            if (!path.empty())
                path.insert(path.begin(), QPointer<QAction>(top));
        }
    ASSERT_GE(path.size(), 2u) << "no entry of the main menu imports a PSD";
    const QString folder =
        QDir::tempPath() + QStringLiteral("/kvprogram-psd-%1").arg(QCoreApplication::applicationPid());
    const QString psd = folder + QStringLiteral("/gray0.psd");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_FIXTURES_DIR "/psd/gray0.psd"), psd));
    const QString question = QString::fromStdString(KvGetMessage_(KvMessageId::QueryCannotBeUndone));
    bool asked = false;
    Watcher::inWindow = [&](Watcher&, const QPointer<QWidget>& window) {
        if (window.data() == static_cast<QWidget*>(gMessageDialog)) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
            QPushButton* yes = gMessageDialog->getButton(KvMsgDlgBtn_Yes);
            if (asked || !text || text->toPlainText().simplified() != question.simplified() || !yes ||
                !yes->isVisible())
                return false;
            asked = true;
            QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, yes->rect().center());
            return true;
        }
        auto* chooser = qobject_cast<QFileDialog*>(window.data());
        auto* name = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return false;
        name->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(name, psd);
        // The completion list the typing drops is closed first, then Return picks the file.
        for (int i = 0; i < 3 && chooser->isVisible(); ++i) {
            QTest::qWait(300);
            if (QCompleter* c = name->completer(); c && c->popup()->isVisible())
                QTest::keyClick(c->popup(), Qt::Key_Escape);
            QTest::keyClick(name, Qt::Key_Return);
            (void)QTest::qWaitFor([&] { return !chooser->isVisible(); }, 2000);
        }
        return true;
    };
    QMenu* menu = openPath(bar, {path.begin(), path.end() - 1});
    ASSERT_NE(menu, nullptr) << "the menu of the PSD import did not show";
    const QPoint at = menu->actionGeometry(path.back()).center();
    const std::vector<std::string> shown = surface.run("main menu > PSD import, answered Yes", true, [&] {
        QTest::mouseMove(menu, at);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    });
    Watcher::inWindow = nullptr;
    closeMenus();
    EXPECT_TRUE(asked) << "the PSD import asked no question";
    EXPECT_NE(std::find(shown.begin(), shown.end(), "PsdImportDialog"), shown.end())
        << "the PSD import dialog did not open";
    QDir(folder).removeRecursively();
}

// The tag dialog as the cell tag editor's buttons open it, the editor opened by the cell
// list's tag button: Add clicked and the dialog cancelled; Add again and a tag named and
// taken, so a tag is picked, and Edit clicked and the dialog cancelled; the editor is then
// cancelled, which drops the tag.
void sweepTagDialog(Surface& surface)
{
    QDockWidget* cells = gMainFormUnit->dock(MainFormUnit::CellList);
    ASSERT_TRUE(cells && cells->isVisible()) << "the cell list does not show";
    QPointer<KvToolButton> button = shownCommandButton("SelectCellTag");
    ASSERT_FALSE(button.isNull() || !cells->isAncestorOf(button)) << "the cell list shows no tag button";
    bool naming = false;
    std::vector<std::string> added, named, edited;
    Watcher::inWindow = [&](Watcher& watcher, const QPointer<QWidget>& window) {
        if (naming && windowName(window) == "TagEditDialog") {
            auto* name = window->findChild<QLineEdit*>(QStringLiteral("NameEdit"));
            auto* ok = window->findChild<QPushButton*>(QStringLiteral("OkButton"));
            if (!name || !ok)
                return false;
            // The names it refuses first, each warning looked at and closed: none, then one
            // with a space.
            name->clear();
            watcher.clickIn(ok, "TagEditDialog > OkButton without a name");
            if (!window)
                return true;
            QTest::keyClicks(name, QStringLiteral("a b"));
            watcher.clickIn(ok, "TagEditDialog > OkButton, a name with a space");
            if (!window)
                return true;
            name->clear();
            QTest::keyClicks(name, QStringLiteral("sweep"));
            QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
            return true;
        }
        if (windowName(window) != "CellTagEditorDialog" || !added.empty())
            return false;
        auto* add = window->findChild<QPushButton*>(QStringLiteral("AddButton"));
        auto* edit = window->findChild<QPushButton*>(QStringLiteral("EditButton"));
        auto* list = window->findChild<QListWidget*>(QStringLiteral("TagListBox"));
        if (!add || !edit || !list)
            return false;
        added = watcher.clickIn(add, "CellTagEditorDialog > AddButton");
        naming = true;
        named = watcher.clickIn(add, "CellTagEditorDialog > AddButton, a tag named");
        naming = false;
        if (window && list->currentItem())
            edited = watcher.clickIn(edit, "CellTagEditorDialog > EditButton");
        return false;
    };
    const size_t steps = undoDepth();
    const std::vector<std::string> shown = surface.run("cell list > tag button", true, [&] {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    });
    Watcher::inWindow = nullptr;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "CellTagEditorDialog"), shown.end())
        << "the tag button opened no tag editor";
    for (const auto* opened : {&added, &named, &edited})
        EXPECT_EQ(*opened, std::vector<std::string>{"TagEditDialog"})
            << "the tag editor's button opened not the tag dialog";
    EXPECT_EQ(undoDepth(), steps) << "the cancelled tag editor changed the project";
}

} // namespace

TEST(EditorSurface, EveryMenuAndTheWindowsItsEntriesOpenReadWholeAndLeaveTheProjectAsItWas)
{
    if (const char* size = std::getenv("KV_TEST_SCREEN")) {
        ASSERT_EQ(QStringLiteral("%1x%2")
                      .arg(QGuiApplication::primaryScreen()->geometry().width())
                      .arg(QGuiApplication::primaryScreen()->geometry().height())
                      .toStdString(),
                  std::string(size));
    }
    ASSERT_GT(contextNames().count(QStringLiteral("Commands")), 0u) << "the translation contexts were not read";
    // Each line as it happens, so a run stopped by its time limit shows where it stood.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A folder of this run's own: other runs of the sweep may share the temporary folder.
    const std::string folder = "kvprogram-sweep-" + std::to_string(QCoreApplication::applicationPid());
    KvProject* project = kvprogram::openFixtureCopy("surface", folder.c_str());
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->effects().size(), 1u);
    ASSERT_EQ(project->sequencePacks().size(), 1u);
    const std::string dir = QDir::tempPath().toStdString() + "/" + folder;
    // The cell map picked by a click on its row, so the cell list shows its cells, the effect,
    // which its row's menu and editor pick, and a part, so what acts on the selection is
    // enabled; the project keeps these picks, so they are made before the baseline is saved.
    ASSERT_TRUE(pickCellMap(project));
    // The last cell picked, which the project keeps, is the last row the sweep's menus pick.
    {
        QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 1; }, 20000));
        QListWidgetItem* last = list->item(list->count() - 1);
        list->scrollToItem(last);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(last).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->currentItem() == last; }, 10000));
    }
    ASSERT_TRUE(pickEffect(project));
    ASSERT_TRUE(pickPart("arm"));
    // The baseline is the editor's own output.
    saveEveryFile(project);
    const std::map<std::string, QByteArray> saved = folderBytes(dir);
    const QString title = gMainFormUnit->windowTitle();
    const size_t steps = undoDepth();

    QMenuBar* bar = gMainFormUnit->menuBar();
    ASSERT_NE(bar, nullptr);
    // The global commands that open a window, by their main menu entries.
    std::function<void(QMenu*)> openers = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                openers(a->menu());
            else if (plainText(a).endsWith(QLatin1String("...")) && !commandOf(a).isEmpty())
                commandsThatOpen().insert(commandOf(a));
        }
    };
    for (QAction* top : bar->actions())
        if (top->menu())
            openers(top->menu());
    Sweep sweep;
    sweep.checkWindow(gMainFormUnit);
    sweep.checkCutTexts(gMainFormUnit);
    Surface surface(sweep);
    for (QAction* top : bar->actions()) {
        if (!top->menu() || !top->isVisible() || !top->isEnabled())
            continue;
        surface.sweepMenu(bar, {QPointer<QAction>(top)}, plainText(top).toStdString());
        if (::testing::Test::HasFatalFailure())
            return;
    }
    surface.sweepToolBars();
    if (project->currentPart() != project->currentAnimation()->pack()->model()->findPart("arm")) {
        std::printf("sweep: the pick moved; picked again\n");
        ASSERT_TRUE(pickPart("arm"));
    }
    surface.sweepButtons(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel");
    surface.sweepAttributeRows(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel",
                               {"CELL", "SHDR", "VERT", "SIGN", "PCOL"});
    ASSERT_TRUE(pickPart("spark"));
    surface.sweepAttributeRows(gMainFormUnit->dock(MainFormUnit::Attribute), "attribute panel of spark", {"EFCT"});
    ASSERT_TRUE(pickPart("arm"));
    sweepWeightEditor(surface);
    if (!::testing::Test::HasFatalFailure())
        sweepWeightBrush(surface);
    if (!::testing::Test::HasFatalFailure())
        sweepCanvasMenus(surface);
    if (::testing::Test::HasFatalFailure())
        return;
    sweepTimeLineMenus(surface, "arm");
    if (::testing::Test::HasFatalFailure())
        return;
    // The project tree opened row by row by the arrows, then the context menu of one row of
    // each kind taken entry by entry; the rows opened are closed again as they were.
    ASSERT_NE(projectTree(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return projectTree()->isVisible(); }, 10000));
    KvAnimation* animation = project->currentAnimation();
    std::vector<std::pair<QString, KvObject*>> opened;
    for (int guard = 0; guard < 200; ++guard) {
        ProjectTreeItem* closed = nullptr;
        for (QTreeWidgetItemIterator it(projectTree()); *it && !closed; ++it)
            if ((*it)->childCount() > 0 && !(*it)->isExpanded() && !(*it)->isHidden() &&
                (!(*it)->parent() || (*it)->parent()->isExpanded()))
                closed = dynamic_cast<ProjectTreeItem*>(*it);
        if (!closed)
            break;
        opened.emplace_back(closed->kind, closed->object);
        ASSERT_TRUE(clickArrow(closed)) << closed->text(0).toStdString() << " did not open by its arrow";
    }
    std::vector<std::pair<QString, KvObject*>> kinds;
    std::set<QString> seenKinds;
    for (QTreeWidgetItemIterator it(projectTree()); *it; ++it)
        if (auto* row = dynamic_cast<ProjectTreeItem*>(*it); row && seenKinds.insert(row->kind).second)
            kinds.emplace_back(row->kind, row->object);
    for (const auto& [kind, object] : kinds) {
        surface.sweepRowMenu([kind, object] { return projectRow(kind, object); },
                             [] { return static_cast<QAbstractItemView*>(projectTree()); },
                             "project tree " + kind.toStdString() + " menu");
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // The effect and the sequence open their editors by a double click on their rows too.
    for (const char* kind : {"KvEffect", "KvSequence"}) {
        KvObject* object = nullptr;
        for (const auto& [k, o] : kinds)
            if (k == QLatin1String(kind))
                object = o;
        const std::string where = std::string("project tree ") + kind + " double click";
        const std::vector<std::string> shown = surface.run(where, true, [&] {
            const QModelIndex row = projectRow(QString::fromLatin1(kind), object);
            ASSERT_TRUE(row.isValid()) << where;
            projectTree()->scrollTo(row);
            // Down, up, and down again as a double click, as the window system tells it.
            QWidget* viewport = projectTree()->viewport();
            const QPoint at = projectTree()->visualRect(row).center();
            QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        });
        EXPECT_FALSE(shown.empty()) << where << " opened no window";
    }
    // The context menu of each cell of the cell list, the mesh cell's among them, the cell map
    // picked by a click on its row so the list shows its cells.
    if (QDockWidget* cells = gMainFormUnit->dock(MainFormUnit::CellList); cells && cells->isVisible()) {
        static QPointer<QListWidget> list;
        list = cells->findChild<QListWidget*>(QStringLiteral("ListBox"));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(pickCellMap(project));
        EXPECT_TRUE(QTest::qWaitFor([] { return list && list->count() > 1; }, 10000))
            << "the cell list shows not the cell and the mesh";
        for (int i = 0; i < list->count(); ++i) {
            surface.sweepRowMenu(
                [i]() -> QModelIndex {
                    if (!list || i >= list->count())
                        return {};
                    return list->model()->index(i, 0);
                },
                [] { return static_cast<QAbstractItemView*>(list.data()); },
                "cell list row " + std::to_string(i + 1) + " menu");
            if (::testing::Test::HasFatalFailure())
                return;
        }
    } else {
        ADD_FAILURE() << "the cell list does not show";
    }
    // The effect and the animation picked again by a click on their rows, as the project keeps
    // the last ones.
    {
        ASSERT_TRUE(pickEffect(project));
        const QModelIndex row = projectRow(QStringLiteral("KvAnimation"), animation);
        ASSERT_TRUE(row.isValid());
        projectTree()->scrollTo(row);
        QTest::mouseClick(projectTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          projectTree()->visualRect(row).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return project->currentAnimation() == animation; }, 10000));
        KvPart* arm = animation->pack()->model()->findPart("arm");
        ASSERT_TRUE(QTest::qWaitFor([&] { return PartTreeWidget::m_pForm->findItem(arm) != nullptr; }, 10000));
        if (project->currentPart() != animation->pack()->model()->findPart("arm")) {
            ASSERT_TRUE(pickPart("arm"));
        }
    }
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        const QModelIndex row = projectRow(it->first, it->second);
        for (QTreeWidgetItemIterator at(projectTree()); *at; ++at)
            if (auto* r = dynamic_cast<ProjectTreeItem*>(*at);
                r && r->kind == it->first && r->object == it->second && r->isExpanded()) {
                EXPECT_TRUE(row.isValid() && clickArrow(r)) << r->text(0).toStdString() << " did not close by its arrow";
                break;
            }
    }
    // The windows behind a pick, a drag or the answers a user gives first.
    for (void (*opening)(Surface&) : {sweepPickedCellsAndCanvas, sweepNoticeList, sweepPartTreePrio,
                                      sweepPsdImport, sweepTagDialog}) {
        opening(surface);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // The keys of the menu entries that opened windows.
    surface.sweepShortcuts();
    // The keys of the panes' own scopes of the key-binding table.
    surface.sweepBoundKeys();
    std::printf("sweep: %d keys of the panes' scopes pressed; in opened windows %d keys, %d of their scopes\n",
                surface.boundKeysPressed, Watcher::keysPressed, Watcher::boundKeysPressed);
    EXPECT_GT(surface.boundKeysPressed, 0);
    EXPECT_GT(Watcher::boundKeysPressed, 0);
    // The context menus of the main window's lists and trees, on their first row.
    const QList<QAbstractItemView*> views = gMainFormUnit->findChildren<QAbstractItemView*>();
    sweep.checkContextMenus({views.begin(), views.end()});
    EXPECT_EQ(undoDepth(), steps) << "a context menu changed the project";
    EXPECT_GT(surface.windows, 0);
    for (const std::string& edit : surface.edits)
        std::printf("sweep: an edit, not a window, undone: %s\n", edit.c_str());

    // Saved again, as the user saves all and with every file written anew: the same bytes.
    if (surface.edits.empty()) {
        EXPECT_EQ(gMainFormUnit->windowTitle(), title) << "the sweep marked the project modified";
    }
    kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString());
    QApplication::processEvents();
    for (int pass = 0; pass < 2; ++pass) {
        const std::map<std::string, QByteArray> now = folderBytes(dir);
        for (const auto& [file, bytes] : saved) {
            const auto it = now.find(file);
            if (it == now.end()) {
                ADD_FAILURE() << file << " is gone";
                continue;
            }
            EXPECT_TRUE(it->second == bytes) << file << " saves other bytes than before the sweep, from "
                                             << firstDifference(bytes, it->second);
        }
        saveEveryFile(project);
    }

    // Last, the entries that add a bookmark from what is current: the project keeps its
    // bookmarks, so one left behind would have changed the bytes above. Each is an edit that
    // undo takes back, and the project is as it was again; one that stays is saved away, so
    // the next is told alone.
    auto saveAway = [&] {
        if (gMainFormUnit->windowTitle() != title) {
            kvshell::executeCommand(QStringLiteral("SaveAll"), gMainFormUnit, QString());
            EXPECT_TRUE(QTest::qWaitFor([&] { return gMainFormUnit->windowTitle() == title; }, 20000))
                << "saving left the mark " << gMainFormUnit->windowTitle().toStdString();
        }
        surface.rebase();
    };
    {
        const std::string where = "project tree KvAnimation menu > AddAnimationBookmarkFromCurrent";
        surface.run(where, false, [&] {
            const QModelIndex row = projectRow(QStringLiteral("KvAnimation"), animation);
            ASSERT_TRUE(row.isValid()) << where;
            EXPECT_FALSE(surface.rowMenu(projectTree(), row, where, QStringLiteral("AddAnimationBookmarkFromCurrent")).empty())
                << where << ": no such entry";
        });
        saveAway();
        QListWidget* list = gMainFormUnit->dock(MainFormUnit::CellList)->findChild<QListWidget*>(QStringLiteral("ListBox"));
        ASSERT_NE(list, nullptr);
        const std::string cell = "cell list row 1 menu > AddCellBookmarkFromCurrent";
        surface.run(cell, false, [&] {
            ASSERT_GT(list->count(), 0) << cell;
            EXPECT_FALSE(surface.rowMenu(list, list->model()->index(0, 0), cell, QStringLiteral("AddCellBookmarkFromCurrent")).empty())
                << cell << ": no such entry";
        });
    }
    sweepBookmarkBar(surface);
    if (::testing::Test::HasFatalFailure())
        return;
    sweepBrokenLink(surface, dir);

    sweep.noteControlTexts();
    int controls = 0;
    for (const ControlText& row : controlTexts())
        controls += row.found ? 1 : 0;
    std::printf("sweep: %d texts of the table found on their controls\n", controls);
    EXPECT_GT(controls, 0) << "no text of the table was looked for";
    std::string all;
    for (const std::string& f : sweep.findings)
        all += f + "\n";
    EXPECT_TRUE(sweep.findings.empty()) << sweep.findings.size() << " findings:\n" << all;
    // Kept to be looked at when the run failed.
    if (!::testing::Test::HasFailure())
        std::filesystem::remove_all(dir);
}

// The main window over the open project, its panes as they first show and with a cell map, a
// part and an effect picked: every shown text fits its control and every list shows a text.
TEST(EditorSurface, TheMainWindowsTextsFitTheirControls)
{
    const std::string folder = "kvprogram-fit-" + std::to_string(QCoreApplication::applicationPid());
    KvProject* project = kvprogram::openFixtureCopy("surface", folder.c_str());
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(pickCellMap(project));
    ASSERT_TRUE(pickEffect(project));
    ASSERT_TRUE(pickPart("arm"));
    QApplication::processEvents();
    std::string all;
    const std::vector<std::string> cut = cutTextsOf(*gMainFormUnit);
    for (const std::string& c : cut)
        all += c + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts cut:\n" << all;
    std::filesystem::remove_all(QDir::tempPath().toStdString() + "/" + folder);
}
