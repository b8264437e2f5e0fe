/*
 * Drives the running program the way a user does, through menus, tool bars, buttons, tree rows and
 * keys, and looks over the windows that come up for blank, untranslated, cut or misplaced texts.
 * The Surface methods hand their triggers to Surface::run, which sets up a Watcher first;
 * Watcher::step takes a new window, passes it to the Sweep checks, tries its buttons and keys and
 * closes it. Sweep::note gathers the findings. The rows of controlTexts() are shared state the
 * checks fill in, so noteControlTexts belongs after the last of them, and sweepShortcuts after
 * sweepMenu, which records its keys.
 */
#include "sweep.h"

#include "attributerow.h"
#include "model/cell/cell.h"
#include "views/cellmap/celllistwidget.h"

#include "gui/tools/loadprogressdialog.h"

namespace kvsweep {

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

// Compared with startsWith and by case, so a command that begins "Anime" is held back here while
// one that begins "LoAnime" is not; the key sweep has a row of its own for that one in
// kKeysNotPressed.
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

// The command an action stands for: the one packed in its data, or for a KvMenuAction whose data
// names none, the entry's own. The result is empty for a plain action with neither, and the
// callers then judge by the entry's text alone.
QString commandOf(const QAction* action)
{
    // QVariant::value gives a default-built commandVar when the data holds another type, so
    // actions with unrelated data need no check of their own.
    const QString command = action->data().value<commandVar>().command;
    if (auto* entry = qobject_cast<const KvMenuAction*>(action); entry && command.isEmpty())
        return entry->getCommand();
    return command;
}

// Exact names are tried first, then prefixes. Only the command counts here, which is what a key
// binding has; menu entries go through notRunCommand, which looks at their text as well.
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

// Adds the visible text to the test on the command, so an entry without a command still counts.
// The text is compared from its start once the mnemonic mark is gone: "E&xit" becomes "Exit" and
// is held back.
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

// The test for menu bar and tool bar entries. OpenProject is held back only when it carries an
// argument; without one it is taken like any other entry.
bool notRun(const QAction* action)
{
    // A recent project opens in place of this one.
    if (commandOf(action) == QLatin1String("OpenProject") && !action->data().value<commandVar>().argument.isEmpty())
        return true;
    return notRunCommand(commandOf(action), action);
}

// The test for entries of lists and for keys of a window's own actions. The names are prefixes
// here, so "Delete" also holds back each longer command that begins with it. An empty command
// matches none of them and falls through to the test on the text.
bool notRunOnRow(const QAction* action)
{
    for (const char* prefix : kNotRunOnRows)
        if (commandOf(action).startsWith(QLatin1String(prefix)))
            return true;
    return notRunCommand(commandOf(action), action);
}

// Commands expected to bring up a window when their key is pressed. boundKeys uses membership
// twice: a global key is pressed only if its command is listed, and a listed key that opens
// nothing becomes a finding. The set is handed out by reference and can be changed by a caller,
// which then affects later calls.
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
    // Printed straight after "not pressed: it", so the text has to begin with a verb.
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

// Returns the reason of the first row that matches, or null when the key may be pressed. The
// pointer is to a string literal, so nobody owns or frees it.
const char* whyNotPressed(const QString& command)
{
    for (const NotPressed& no : kKeysNotPressed) {
        const QLatin1String name(no.command);
        // With "LoAttr*" the star is cut off and the rest is a prefix. Without a star the whole
        // name must agree: "Deselect" does not cover "LoDeselect", which is why both have a row.
        if (name.endsWith(QLatin1Char('*')) ? command.startsWith(name.chopped(1)) : command == name)
            return no.why;
    }
    return nullptr;
}

// The key-binding scopes a widget answers to, read from its dynamic property; an empty list means
// that it handles no bound keys. A property that holds a single string comes back as a list of
// one.
QStringList keyScopesOf(const QWidget* w)
{
    // A button yields no scopes even when it carries the property, so it is not taken for a
    // handler of keys.
    if (qobject_cast<const QAbstractButton*>(w))
        return {};
    const QVariant scopes = w->property("kvkeybindtarget");
    return scopes.isValid() ? scopes.toStringList() : QStringList();
}

// Lists the keys that do something on this handler. For each table row in one of its scopes it
// asks the scopes in their order what the key runs, and the first that names a command wins. What
// is held back is then dropped, with its reason printed. With global set, keys won by the unnamed
// scope are admitted too, provided that they open a window.
std::vector<BoundKey> boundKeys(QWidget* handler, bool global)
{
    // Kept across calls, since the same scopes are met again on other handlers and windows: a
    // reason is printed once for each scope and command.
    static std::set<QString> told;
    const QStringList scopes = keyScopesOf(handler);
    std::vector<BoundKey> keys;
    // The table may hold one key value under several scopes. The loop over the scopes below
    // settles the value for all of them, so a second row with the same value is skipped.
    std::set<int> taken;
    for (const auto& [value, binding] : gKeyBindController.table()) {
        if (!scopes.contains(binding.target) || taken.count(value))
            continue;
        // An empty scope is also the name of the global one, so it cannot tell whether a scope was
        // found. The command does that: it stays empty when no scope runs the key.
        QString scope;
        QString command;
        QString bound;
        for (const QString& s : scopes) {
            bound = gKeyBindController.getCommandFromShortCutValue(value, s);
            // Asked as the table asks it before it runs a key.
            KvKeyBindController::KvKeyBindAdjustAliasEvent alias(bound, s);
            // QWidget::event is protected, but QObject::event is public and virtual, so the call
            // through the base still reaches the widget's own handler. It returns after the
            // handler has run, so alias.command can be read on the next line.
            static_cast<QObject*>(handler)->event(&alias);
            if (!alias.command.isEmpty()) {
                scope = s;
                command = alias.command;
                break;
            }
        }
        // Marked even when the key turns out to run nothing, so that further rows with this value
        // are not asked again.
        taken.insert(value);
        // The key runs nothing here.
        if (command.isEmpty())
            continue;
        const bool opens = commandsThatOpen().count(command) != 0;
        // Keys of the global scope are left out without a message unless the caller wants them,
        // they open a window and their command is not on the list of commands not run.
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
        // The command stored is the one the handler settled on, which can differ from the one
        // bound in the table. The reasons above are therefore looked up under both names.
        keys.push_back({value, command, scope, opens});
    }
    return keys;
}

// Presses one key value on a handler as the window system would deliver it. The handler's window
// must have been shown and be active: windowHandle() gives null before a native window exists.
void pressBound(QWidget* handler, int value)
{
    // Focus that already lies on the handler or inside it is kept, because the widget that has it
    // may be the one that treats the key. Otherwise the handler takes it, or the key would go to
    // another pane.
    QWidget* focus = handler->window()->focusWidget();
    if (!focus || (focus != handler && !handler->isAncestorOf(focus)))
        handler->setFocus(Qt::OtherFocusReason);
    // The value packs key and modifiers in one integer: Ctrl+S is 0x04000000 | 0x53, which the
    // mask splits into ControlModifier and Key_S.
    const auto modifiers = Qt::KeyboardModifiers(value & Qt::KeyboardModifierMask);
    // Sent to the QWindow and not to the widget, so that Qt's own shortcut handling and focus
    // delivery take part.
    QTest::keyClick(handler->window()->windowHandle(), Qt::Key(value & ~Qt::KeyboardModifierMask), modifiers);
}

// Names a binding in messages: an empty scope reads as "global", so SelectCellTag won by that
// scope becomes "global SelectCellTag".
std::string scopeName(const BoundKey& key)
{
    return (key.scope.isEmpty() ? QStringLiteral("global") : key.scope).toStdString() + " " + key.command.toStdString();
}

std::string keyName(const BoundKey& key)
{
    return QKeySequence(key.value).toString().toStdString() + " (" + scopeName(key) + ")";
}

// Drops each ampersand, doubled ones too, which suits names in messages and tests on the start of
// a text. To compare with a text as shown on screen use withoutMnemonic, which keeps the second of
// a doubled pair.
QString plainText(const QAction* action)
{
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

// The name used in findings, in the table of texts and in the lists above: the object name, or the
// class name where none is set. It serves any widget, not just windows. Giving a window an object
// name changes its name here, and rows that used the class name then no longer match.
std::string windowName(QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName();
    return name.toStdString();
}

// The ids of texts and commands in one set, built at the first call and kept. looksLikeId relies
// on it to tell a real id from a caption that merely looks like one.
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

// Tells whether a text on screen is an id that was never turned into words. Anything that starts
// with "ID:" counts at once; otherwise both the shape and the catalogue must agree.
bool looksLikeId(const QString& text)
{
    static const QRegularExpression camel(QStringLiteral("^[A-Za-z]+[A-Z][A-Za-z0-9_]*$"));
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (plain.startsWith(QLatin1String("ID:")))
        return true;
    // The pattern needs a capital after at least one letter. "OpenCellTagOrganizer" fits and is
    // looked up, while "Open" does not fit and passes as a caption even if an id of that name
    // exists.
    return camel.match(plain).hasMatch() && catalogueIds().count(plain) != 0;
}

// The names of the translation contexts, read once from the translations file. If the file cannot
// be opened the set stays empty for the whole run, and checkText then reports no context names.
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

// An icon made from a picture that did not load is not null, yet gives a null pixmap; that is the
// case reported. An icon that was never set is not counted here. An invalid size, as from {}, asks
// for 16 by 16.
bool iconUnloaded(const QIcon& icon, QSize size)
{
    return !icon.isNull() && icon.pixmap(size.isValid() ? size : QSize(16, 16)).isNull();
}

// Texts a window shows that do not fit or a list that shows none, each control named as
// the check names it, with the reason it is left so.
struct CutLeft {
    // An object name; an empty one makes the row count for each window.
    const char* window;
    // Compared with the start of the message, so what follows in the message may vary.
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

// The cut texts of a window without those listed in kCutsLeft. The window is matched by its object
// name alone, not by windowName: a window without one can only match rows that leave the window
// open.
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

// The table of expected texts, one row for each place a text should or should not stand. It is
// read once and handed out by a non-const reference, because the checks write what they saw into
// the rows. Those marks last for the whole process. Without the file there are no rows and these
// checks find nothing.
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
            // Skipped are comment lines, lines with fewer than five columns, and texts whose place
            // column is empty or opens with a parenthesis.
            if (lines[i].startsWith(QLatin1Char('#')) || fields.size() < 5 || fields[4].isEmpty() ||
                fields[4].startsWith(QLatin1Char('(')))
                continue;
            // A text may stand in several places, "; " between them.
            for (QString place : fields[4].split(QStringLiteral("; "))) {
                ControlText row;
                // Counted from one, so that the number in a finding is the line an editor shows.
                row.line = i + 1;
                row.id = (fields[0] + QLatin1Char(' ') + fields[1]).toStdString();
                row.text = QString(fields[2]).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
                // The words are tried once each in this order and cut off as they match. "not on
                // hidden A/b" sets both flags and leaves "A/b". In "hidden not on A/b" only the
                // first word is taken and the rest would become part of the path, so the table has
                // to keep to this order.
                for (auto [word, flag] : {std::pair{"not on ", &row.absent}, std::pair{"hidden ", &row.hidden},
                                          std::pair{"ends ", &row.ends}, std::pair{"starts ", &row.starts},
                                          std::pair{"painted ", &row.painted}, std::pair{"within ", &row.within}})
                    if (place.startsWith(QLatin1String(word))) {
                        *flag = true;
                        place.remove(0, static_cast<int>(std::strlen(word)));
                    }
                // "never window:Foo" leaves the path "Foo" after the 13 characters of the prefix.
                // Such a row is a finding as soon as that window opens.
                if (place.startsWith(QLatin1String("never window:"))) {
                    row.never = true;
                    place.remove(0, 13);
                }
                // "menu:File only" becomes "menu:File" with the flag set. The "menu:" stays in the
                // path and is cut off where menus are compared.
                if (place.startsWith(QLatin1String("menu:")) && place.endsWith(QLatin1String(" only"))) {
                    row.only = true;
                    place.chop(5);
                }
                // A menu's name that holds a slash is split here as well, which is why the menu
                // checks join the path again before they compare.
                row.path = place.split(QLatin1Char('/'));
                all.push_back(row);
            }
        }
        return all;
    }();
    return rows;
}

// Collects the visible widgets at the end of a path of names, starting from index at, which must
// lie inside the path. A name fits an object name or a class the widget inherits, at any depth
// below the widget before it. Only the last widget has to be visible.
void findShown(QWidget* from, const QStringList& path, int at, std::vector<QWidget*>& found)
{
    for (QWidget* w : from->findChildren<QWidget*>()) {
        if (w->objectName() != path[at] && !w->inherits(path[at].toLatin1().constData()))
            continue;
        if (at + 1 == path.size()) {
            // Nested widgets that fit the same name lead to one target by several ways, so a
            // target already found is not added twice.
            if (w->isVisible() && std::find(found.begin(), found.end(), w) == found.end())
                found.push_back(w);
        } else {
            findShown(w, path, at + 1, found);
        }
    }
}

// Turns a text into what the screen shows: the mark goes and the character after it stays. "&Save
// && Close" becomes "Save & Close", because the doubled mark matches as a pair.
QString withoutMnemonic(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

// The one text that stands for a widget in messages. A widget without a caption of its own kind
// gives its window title, which is also how a window passed in is named. shownTexts gathers the
// wider set for comparing.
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

// Rows of this tree keep their words in a text object of their own, so they are read from the
// items and not from the model. The cast drops const only because the iterator wants a mutable
// tree; nothing is changed. Items of another class, or without a text object, are passed over.
void addSimpleRowTexts(const QWidget* w, QStringList& texts)
{
    auto* tree = qobject_cast<KvSimpleTreeWidget*>(const_cast<QWidget*>(w));
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (auto* row = dynamic_cast<KvSimpleTreeWidget::Item*>(*it); row && row->getText())
            texts << row->getText()->getText();
}

// Gathers what a user could read on the widget: captions, tips, entries, headers, rows and edit
// contents. A widget may add through several of the casts. The list may hold empty and repeated
// strings, which do no harm as it is only searched.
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
        // A view may have no model yet, so each loop asks for it before using it.
        for (int c = 0; model && c < model->columnCount(); ++c)
            texts << model->headerData(c, Qt::Horizontal).toString()
                  << model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        // The rows a list or a tree shows at its top level and one level down.
        for (int r = 0; model && r < std::min(model->rowCount(), 200); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                texts << index.data().toString() << index.data(Qt::ToolTipRole).toString();
                // At most 200 rows are read at either level, and below the top only the first
                // column. A text in the 201st row counts as not shown.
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
    // Marks are taken out before the last two additions: a label's raw text has to keep its
    // ampersands, and the rows of the simple tree are compared as they are written.
    for (QString& t : texts)
        t = withoutMnemonic(t);
    // A label without a buddy shows "&" as written.
    if (auto* label = qobject_cast<const QLabel*>(w); label && !label->buddy())
        texts << label->text();
    addSimpleRowTexts(w, texts);
    return texts;
}

// A progress window's line that shows the text as its words, then the file it is on.
bool namesItsFile(const QWidget* w, const QString& text)
{
    auto* line = qobject_cast<const QLabel*>(w);
    // The prefix is built by the dialog's own labelText with no file name, so a change to the
    // wording there carries over to this comparison.
    return line && qobject_cast<const LoadProgressDialog*>(w->window()) &&
           line->text().startsWith(LoadProgressDialog::labelText(text, QString()));
}

// The background colour written in a widget's own style sheet, or an invalid colour if there is
// none. Only the hex form is read, so a colour given by name does not make the widget a swatch.
// The first match counts.
QColor sheetBackground(const QWidget* w)
{
    static const QRegularExpression colour(QStringLiteral("background-color:\\s*(#[0-9a-fA-F]{6,8})"));
    const QRegularExpressionMatch m = colour.match(w->styleSheet());
    return m.hasMatch() ? QColor::fromString(m.captured(1)) : QColor();
}

// Records a finding once. The list of expected ones is asked without the detail, so
// "KvManualWeight: blank button QCheckBox" is let through whatever detail comes with it. Doubles
// are told by the whole text, so the same check with another detail is a finding of its own.
void Sweep::note(const std::string& where, const std::string& check, const QString& detail)
{
    const std::string key = where + ": " + check;
    if (kExpectedFindings.count(key))
        return;
    const std::string finding = key + (detail.isEmpty() ? "" : " (" + detail.toStdString() + ")");
    // A window looked at again on each of its pages says the same once.
    if (std::find(findings.begin(), findings.end(), finding) == findings.end())
        findings.push_back(finding);
}

// Reports two kinds of text that was not translated: an id in place of words, and the name of a
// translation context. The tests are independent and one text can give both. What names the kind
// of control in the message.
void Sweep::checkText(const std::string& where, const QString& text, const QString& what)
{
    if (looksLikeId(text))
        note(where, "id shown", what + " " + text);
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    if (contextNames().count(plain.trimmed()) && !kCaptionsNamedAsContexts.count({where, plain.trimmed()}))
        note(where, "context name shown", what + " " + text);
}

// Checks the visible entries of a menu, which need not be open itself: takenEntries passes
// submenus that are not. An entry without text is blank only if it has no icon either. The table's
// rows for this menu are compared at the end.
void Sweep::checkMenu(const std::string& where, QMenu* menu)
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

// Notes an entry's shortcut under "menu > text" for all entries, then compares it with the key
// table where it can. The key is looked up by command and target alone, so an entry that carries
// an argument is left out.
void Sweep::checkEntryKey(const std::string& where, QAction* a)
{
    entryKeys[where + " > " + plainText(a).toStdString()] = a->shortcut();
    auto* entry = qobject_cast<KvMenuAction*>(a);
    if (!entry || !entry->command() || !entry->argument().isEmpty())
        return;
    // Zero means that no key is bound to the command, so there is nothing to show. Otherwise the
    // entry must carry just that key and must also let context menus display it, a setting Qt
    // keeps apart from the shortcut itself.
    const int key = gKeyBindController.getShortCutValueFromCommand(entry->getCommand(), entry->getTarget());
    if (key && (a->shortcut() != QKeySequence(key) || !a->isShortcutVisibleInContextMenu()))
        note(where, "entry shows no key", plainText(a) + QLatin1String(" for ") + QKeySequence(key).toString());
}

namespace {

// An entry that opens a window shows its text with "..." after it.
bool menuShows(QMenu* menu, const QString& text)
{
    // A text counts as shown if it is the entry's caption, the caption without its dots, the tip,
    // or the title of the submenu behind the entry.
    for (QAction* a : menu->actions())
        if (a->isVisible() && (Sweep::filledIn(text, withoutMnemonic(a->text())) ||
                               withoutMnemonic(a->text()) == text + QLatin1String("...") || a->toolTip() == text ||
                               (a->menu() && withoutMnemonic(a->menu()->title()) == text)))
            return true;
    return false;
}

} // namespace

// Marks the table rows that belong to this menu. The name is compared as a prefix: a row for
// "menu:File" is looked for in "File" and also in "File > Recent". Rows already found are left
// alone, so one sight of the text in any of these menus is enough.
void Sweep::checkMenuTexts(const std::string& where, QMenu* menu)
{
    for (ControlText& row : controlTexts()) {
        const QString named = row.path.join(QLatin1Char('/'));
        if (row.found || !named.startsWith(QStringLiteral("menu:")) ||
            !QString::fromStdString(where).startsWith(named.mid(5)))
            continue;
        // Set before the text is looked for, so that noteControlTexts can tell a menu that never
        // opened from one that lacks the text.
        row.windowSeen = true;
        if (!menuShows(menu, row.text))
            continue;
        if (row.absent)
            row.misplaced = where;
        else
            row.found = true;
    }
}

// Meant for menus of the menu bar, where a row marked "only" may not show its text in a second
// menu. A name that begins with the row's own menu, so also its submenus, is exempt. The usual
// comparison follows.
void Sweep::checkBarMenuTexts(const std::string& where, QMenu* menu)
{
    for (ControlText& row : controlTexts()) {
        const QString named = row.path.join(QLatin1Char('/'));
        if (row.only && !QString::fromStdString(where).startsWith(named.mid(5)) && menuShows(menu, row.text))
            row.misplaced = where.empty() ? std::string("an untitled menu of the menu bar") : where;
    }
    checkMenuTexts(where, menu);
}

// Compares a text with what is on screen when "%1" stands for a number. "Undo %1 steps" accepts
// "Undo 3 steps" and "Undo -1 steps" but not "Undo all steps". The parts between are escaped, so
// their punctuation is taken literally.
bool Sweep::filledIn(const QString& text, const QString& shown)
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

// Tells whether a check box without text has a label beside it. Only labels of the same parent
// count, and they must overlap the box in height: a box from 10 to 26 goes with a label from 12 to
// 24, not with one from 40 to 52. The distance to the side is not looked at.
bool Sweep::captionedBeside(QAbstractButton* b)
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

// Tells whether a push button without text or icon is painted by other code. It compares the
// button as drawn with the bare face its style would draw and asks whether more than half of the
// middle differs. Buttons under 8 pixels either way count as not painted.
bool Sweep::paintedByItsWindow(QAbstractButton* b)
{
    auto* push = qobject_cast<QPushButton*>(b);
    if (!push || push->width() < 8 || push->height() < 8)
        return false;
    const QImage drawn = push->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage face(drawn.size(), QImage::Format_RGB32);
    // Gives the face the same scale as the grab. On a high-resolution screen the style would
    // otherwise fill only a corner of the image, and the rest would count as different.
    face.setDevicePixelRatio(drawn.devicePixelRatio());
    face.fill(Qt::white);
    {
        // The block ends the painter before the pixels of the face are read.
        QPainter painter(&face);
        QStyleOptionButton option;
        // Takes over the button's state, such as enabled or focused, so that both pictures show
        // the same state. No text is set in the option, which leaves the face bare.
        option.initFrom(push);
        option.rect = push->rect();
        push->style()->drawControl(QStyle::CE_PushButton, &option, &painter, push);
    }
    int differing = 0;
    int counted = 0;
    // Only the middle half in each direction is compared, away from the frame. For a 40 by 20
    // button at scale 1 that is 20 by 10, or 200 pixels, of which at least 101 must differ.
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

// Checks one button. A button without text and icon goes through just one of three tests: against
// its own colour, against its style sheet, or for being blank. The icon, tool bar and text checks
// below apply to any button.
void Sweep::checkButton(const std::string& where, QAbstractButton* b)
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
        // The sheet is taken off just for the second picture and put back at once, so the window
        // goes on unchanged.
        const QString kept = b->styleSheet();
        b->setStyleSheet(QString());
        const QImage plain = b->grab().toImage();
        b->setStyleSheet(kept);
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        // A hue says little on a near-grey colour, so hues are compared only if both colours are
        // saturated enough. Otherwise the sheet merely has to make a visible difference.
        const bool saturated = sheet.hsvSaturationF() > 0.3 && middle.hsvSaturationF() > 0.1;
        // Hues lie on a circle of 360 degrees. 350 and 5 are 345 apart in numbers, but the smaller
        // of 345 and 15 counts, and 15 stays within the limit of 20.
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

// Looks over one shown window or menu as it stands now. It is called again for each page, tab and
// section, since hidden widgets are skipped. Doubled findings are dropped by note.
void Sweep::checkWindow(QWidget* window)
{
    const std::string where = windowName(window);
    if (m_windowsSeen.insert(where).second)
        std::printf("sweep: window %s\n", where.c_str());
    // Comes before the comparison with the screen, because a window that is still being placed
    // would give a position that does not last.
    checkFrameSettled(where, window);
    checkUncovered(where, window);
    const QRect area = window->screen()->availableGeometry();
    const QRect placed = kvprogram::placeOf(window);
    if (!area.contains(placed))
        note(where, "outside the screen",
             QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height()));
    // A menu has entries instead of child widgets to look at, so it takes its own way and leaves
    // here.
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        checkMenu(where, menu);
        return;
    }
    checkText(where, window->windowTitle(), QStringLiteral("title"));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also returns the contents of dialogs and floating panes owned by this
        // window. Those belong to another top-level window and would be reported under the wrong
        // name.
        if (!w->isVisible() || w->window() != window)
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            checkButton(where, b);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label may show a picture or an animation instead of words, so it is blank only if
            // it has none of the three.
            if (l->text().isEmpty() && l->pixmap().isNull() && !l->movie())
                note(where, "blank label " + windowName(l));
            checkText(where, l->text(), QStringLiteral("label"));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // A group box without a title is just a frame. It is a finding only when it can be
            // ticked, as its tick box then has no caption.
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
            // The colour of alternate rows matters only if the view uses it. The contrast between
            // it and the text colour must reach 3.0.
            if (v->alternatingRowColors() &&
                kvtest::contrast(p.color(QPalette::AlternateBase).rgb(), p.color(QPalette::Text).rgb()) < 3.0)
                note(where, "unreadable alternate rows " + windowName(v));
        }
    }
    checkControlTexts(window);
}

namespace {

// The descendants of the widget down the names, shown or not.
void findAll(QWidget* from, const QStringList& path, int at, std::vector<QWidget*>& found)
{
    // The same walk as findShown without the test for visibility. It serves the rows marked
    // hidden, whose control must exist without being seen.
    for (QWidget* w : from->findChildren<QWidget*>()) {
        if (w->objectName() != path[at] && !w->inherits(path[at].toLatin1().constData()))
            continue;
        if (at + 1 < path.size())
            findAll(w, path, at + 1, found);
        else if (std::find(found.begin(), found.end(), w) == found.end())
            found.push_back(w);
    }
}

} // namespace

// Tells whether a widget shows the row's text in the manner the row asks for: inside a longer
// text, at its end, at its start, or as the whole. The first of these flags that is set decides,
// and without any the whole text must match.
bool Sweep::showsRowText(const QWidget* w, const ControlText& row)
{
    // A message's "%s" stands for what the box fills in.
    QString pattern = QRegularExpression::escape(row.text);
    // Escaping has turned "%s" into "\%s", so that form is replaced. "Delete %s?" then accepts
    // "Delete walk?" but not "Delete ?", since at least one character is needed.
    pattern.replace(QStringLiteral("\\%s"), QStringLiteral(".+"));
    // \A and \z bind the pattern to the whole text. A closing $ would also accept a line break
    // after it.
    const QRegularExpression whole(QStringLiteral("\\A(?:%1)\\z").arg(pattern));
    for (const QString& shown : shownTexts(w)) {
        // These three ask for a true part: a text equal to the row's does not count, which shows a
        // table entry whose flag is no longer needed. With "starts", "Frame" accepts "Frame 12"
        // but not "Frames", where a letter follows.
        if (row.within ? shown.contains(row.text) && shown != row.text
            : row.ends ? shown.endsWith(row.text) && shown != row.text
                     // Before a number or a key in parentheses, not inside a longer word.
                     : row.starts ? shown.startsWith(row.text) && shown.size() > row.text.size() &&
                                        !shown.at(row.text.size()).isLetter()
                                  : whole.match(shown).hasMatch())
            return true;
    }
    return namesItsFile(w, row.text);
}

// Checks a mark that the list paints after the name of a mesh cell and that cannot be read back as
// text. It draws the entry three times: as it is, without the mark, and without the mark but with
// the row's text added to the name. The mark reads as the text if the first picture equals the
// third and not the second. One such entry is enough.
bool Sweep::paintsRowText(QWidget* w, const ControlText& row)
{
    auto* list = qobject_cast<QListWidget*>(w);
    for (int i = 0; list && i < list->count(); ++i) {
        auto* item = dynamic_cast<CellListItem*>(list->item(i));
        if (!item || !item->cell || !item->cell->ismesh || !item->getText())
            continue;
        // An entry the list shows whole.
        const QRect rect = list->visualItemRect(item);
        if (rect.isEmpty() || !list->viewport()->rect().contains(rect))
            continue;
        QWidget* viewport = list->viewport();
        const QImage drawn = viewport->grab(rect).toImage();
        const QString name = item->getText()->getText();
        // From here until the name and the flag are put back, the cell itself is altered, outside
        // undo. Nothing in between may return early or let other code run.
        item->cell->ismesh = false;
        const QImage bare = viewport->grab(rect).toImage();
        // The text is simply joined to the name, so the table has to contain any space that stands
        // between them.
        item->getText()->setText(name + row.text);
        const QImage written = viewport->grab(rect).toImage();
        item->getText()->setText(name);
        item->cell->ismesh = true;
        // The grabs drew changed contents, so a repaint is asked for after the entry is itself
        // again.
        viewport->update();
        if (drawn == written && drawn != bare)
            return true;
    }
    return false;
}

// Compares the open window with the table rows whose path begins with its name. Several widgets
// may fit a path: one that shows the text makes the row found, and one that does not leaves its
// text for the message.
void Sweep::checkControlTexts(QWidget* window)
{
    for (ControlText& row : controlTexts()) {
        // A hidden control is looked at in every window of its kind: it must never show.
        if ((row.found && !row.hidden) || row.path.first() != QString::fromStdString(windowName(window)))
            continue;
        // The mere opening of this window is the finding, so no control is looked for.
        if (row.never) {
            row.misplaced = windowName(window);
            continue;
        }
        row.windowSeen = true;
        std::vector<QWidget*> shown;
        // A path of one name means the window itself. Longer paths are followed from index 1,
        // because the first name was compared above.
        if (row.path.size() == 1)
            shown.push_back(window);
        else if (row.hidden)
            findAll(window, row.path, 1, shown);
        else
            findShown(window, row.path, 1, shown);
        // A control marked hidden is misplaced if it can be seen. While it stays out of sight its
        // text is still compared, so the row also confirms that the control exists with those
        // words.
        for (QWidget* w : shown) {
            // A control kept hidden that shows is where the table says the text is not.
            if (row.hidden && w->isVisible())
                row.misplaced = windowName(window);
            else if (row.painted ? !paintsRowText(w, row) : !showsRowText(w, row))
                row.shown = row.painted ? QStringLiteral("no such painted entry") : shownText(w);
            else if (row.absent)
                row.misplaced = windowName(window);
            else
                row.found = true;
        }
    }
}

// Turns the marks in the table into findings. It reports windows that never opened, so it has to
// run after the whole sweep; earlier it would name windows that are still to come.
void Sweep::noteControlTexts()
{
    for (const ControlText& row : controlTexts())
        if (!row.windowSeen && !row.never)
            note(row.path.join(QLatin1Char('/')).toStdString(), "window of the table never opened",
                 QStringLiteral("%1, line %2").arg(QString::fromStdString(row.id)).arg(row.line));
    for (const ControlText& row : controlTexts())
        if (!row.misplaced.empty())
            note(row.misplaced, "shown where the table says it is not",
                 QStringLiteral("%1 \"%2\", line %3").arg(QString::fromStdString(row.id), row.text).arg(row.line));
    for (const ControlText& row : controlTexts())
        if (row.windowSeen && !row.found && !row.absent)
            note(row.path.join(QLatin1Char('/')).toStdString(), "not the table's text",
                 QStringLiteral("%1 \"%2\", line %3, shows %4")
                     .arg(QString::fromStdString(row.id), row.text)
                     .arg(row.line)
                     .arg(row.shown.isNull() ? QStringLiteral("nothing") : QLatin1Char('"') + row.shown + QLatin1Char('"')));
}

// Passes as soon as one of the two waits succeeds, and the second is tried only after the first
// has given up. The finding carries the frame known to the server and the one Qt holds, so that
// the difference can be read off.
void Sweep::checkFrameSettled(const std::string& where, QWidget* window)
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

// Clicks through the tabs, page trees and page lists of a window and looks at each page that comes
// up. The page shown first is expected to have been through checkWindow already, so only its cut
// texts and sections are checked here. Main windows and dock panes are left out.
void Sweep::checkPages(QWidget* window)
{
    if (window->inherits("QDockWidget") || window->inherits("QMainWindow"))
        return;
    checkCutTexts(window);
    checkSections(window);
    if (!hasPages(window))
        return;
    auto pages = [window] { return shownPages(window); };
    // A click can close and delete the window, so the guard is asked after each step that lets
    // events run.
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
    // The outcome of the wait only decides on the message; a window with tabs but no filled tree
    // goes on and is looked at as well.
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
            // The click may not have changed the tab, for instance if the program refused it. The
            // page is checked only when the tab really is current.
            if (guard && bar->currentIndex() == i) {
                std::printf("sweep: %s tab %s\n", windowName(window).c_str(), bar->tabText(i).toUtf8().constData());
                checkWindow(window);
                checkCutTexts(window);
                checkSections(window);
            }
        }
        // The first tab is brought back by a click too, so the program hears of it as of any other
        // change.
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
            // One row with a check state is enough to take the tree for a list of data. Clicking
            // there could change values instead of pages.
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
            // A row under a folded parent has an empty rectangle, and there is nothing to click.
            if (!row.isEmpty())
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
            QCoreApplication::processEvents();
        };
        for (QTreeWidgetItem* item : items) {
            if (!guard)
                break;
            const std::vector<const QObject*> before = pages();
            click(item);
            // Rows that only head a group change no page. Comparing the pages before and after
            // saves looking at the same page again.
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

// A fingerprint of the pages on show: the current widget of each stack and the group boxes in
// view. Two results are compared for equality, and the pointers are not followed, so a page
// deleted in between does no harm.
std::vector<const QObject*> Sweep::shownPages(QWidget* window)
{
    std::vector<const QObject*> shown;
    for (QStackedWidget* stack : window->findChildren<QStackedWidget*>())
        shown.push_back(stack->currentWidget());
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        if (box->isVisibleTo(window))
            shown.push_back(box);
    return shown;
}

// Unfolds each folded section, looks at the window and folds the section again. Sections that are
// open were already seen with the window. The choosers come last, when the sections are back as
// they were.
void Sweep::checkSections(QWidget* window)
{
    QPointer<QWidget> guard(window);
    for (QGroupBox* box : collapsibles(window)) {
        if (!guard || !box->isVisible() || box->isChecked() || box->window() != window)
            continue;
        // QGroupBox fills in such an option only through a protected method, so it is built here
        // by hand. The style then tells where the tick box lies, and a click on its centre works
        // the section.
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
        // Uses the place worked out before unfolding, which assumes that the box keeps its tick
        // box where it was.
        QTest::mouseClick(at, Qt::LeftButton, {}, arrow.center());
        QCoreApplication::processEvents();
    }
    if (guard)
        checkChoosers(window);
}

// Goes through the entries of a named combo box by keyboard and looks at the window after each.
// With outer set, each entry also runs the other choosers once, and those calls pass false, so it
// ends at the second level. Three entries here and four in another box give twelve combinations.
void Sweep::checkChooser(QWidget* window, const char* name, bool outer)
{
    QPointer<QWidget> guard(window);
    auto* box = window->findChild<QComboBox*>(QLatin1String(name));
    if (!box || !box->isVisible() || !box->isEnabled() || box->count() < 2)
        return;
    QPointer<QComboBox> at(box);
    const int first = box->currentIndex();
    box->setFocus(Qt::OtherFocusReason);
    // Home goes to the first entry, and each Down below moves on by one. The keys take the same
    // way as a user's, which setting the index in code might not.
    QTest::keyClick(box, Qt::Key_Home);
    // The count is asked anew each time, since a choice may fill the box again or delete it.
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
    // Returns to the first choice by the same keys: for index 2, Home and then Down twice. The
    // comparison below reports a box that did not come back.
    QTest::keyClick(at, Qt::Key_Home);
    for (int i = 0; i < first; ++i)
        QTest::keyClick(at, Qt::Key_Down);
    QTest::qWait(20);
    if (at->currentIndex() != first)
        note(windowName(window), std::string("choice not taken back on ") + name);
}

// Clicks the rows of short lists that may choose a page, and checks the window whenever the pages
// differ afterwards. Lists with fewer than 2 or more than 40 rows are left alone, as they offer no
// choice or hold data.
void Sweep::checkListPages(QWidget* window)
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

// Opens the context menu on the first row of each view, checks it and closes it. The shortcuts of
// entries that may be taken go into menuKeys, which Watcher::pressOwnKeys reads later, so this has
// to run before that.
void Sweep::checkContextMenus(const std::vector<QAbstractItemView*>& views)
{
    for (QAbstractItemView* view : views) {
        QPointer<QAbstractItemView> guard(view);
        if (!view->isVisible() || !view->model() || view->model()->rowCount() == 0 ||
            view->contextMenuPolicy() == Qt::NoContextMenu)
            continue;
        const QRect row = view->visualRect(view->model()->index(0, 0));
        // A first row scrolled out of sight cannot be clicked by a user, so the view is skipped.
        if (!view->viewport()->rect().intersects(row))
            continue;
        const std::string where = windowName(view->window()) + " " + windowName(view) + " menu";
        // Only a menu that was not there before the event can be the one the event opened.
        const std::set<QWidget*> before = shownWindows();
        const QPoint at = row.center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        // A short look every 50 ms, never a wait of its own: the menu may run its own loop
        // inside any wait, and only a timer of its own reaches it there.
        auto done = std::make_shared<bool>(false);
        auto* poll = new QTimer;
        poll->setInterval(50);
        // Each tick looks for a new menu. At the 60th tick without one, after about 3 seconds, it
        // gives up and closes whatever new window came instead. Either way it stops the timer, has
        // it deleted and sets the shared flag, which stays valid for as long as the timer holds
        // it.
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
        // Started before the event is sent, because sendEvent may not return until the menu is
        // closed, and it is the timer that closes it.
        poll->start();
        QApplication::sendEvent(view->viewport(), &event);
        EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, 20000)) << where;
    }
}

std::set<QWidget*> shownWindows() { return Sweep::shownWindows(); }

// Sends one Escape for each look until no menu is left, as nested menus may close one at a time.
// Returns false if one still stands after 15 seconds.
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

// Tells whether a button ends its window, so that its key is not pressed while other keys are
// still to be tried. In a dialog's button box the role decides alone. Elsewhere a default button
// counts, or one of the usual English captions.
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

// Takes up at most one new window in a call, from the first check to its closing. Windows known
// when the watcher was made, and menus, are passed over.
void Watcher::step()
{
    if (m_busy)
        return;
    for (QWidget* w : shownWindows()) {
        if (m_before.count(w) || qobject_cast<QMenu*>(w) || !w->isVisible())
            continue;
        // Wait until it is on screen and has its size before looking.
        if (!w->testAttribute(Qt::WA_Mapped))
            continue;
        // The checks below run event loops in which this method may be called again, and the flag
        // turns such a call away. It must be cleared on each way out, or the watcher would take up
        // no further window.
        m_busy = true;
        // Entered before the checks, so that the window is not taken up a second time.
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
        // The hook can take over the rest of the window's turn by returning true. The window then
        // gets neither its key presses nor the Escape from here.
        if (guard && inWindow && inWindow(*this, guard)) {
            m_busy = false;
            return;
        }
        // Once for each kind of window: many triggers open the same one.
        if (guard && m_pressKeys && !guard->inherits("QDockWidget") && keysTried().insert(windowName(guard)).second)
            pressOwnKeys(guard);
        // Dock panes stay open. Any other window gets Escape as from a user, and is closed
        // directly if it is still there after 3 seconds.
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

// Gathers the keys that work in a window and presses them one by one. They come from its actions,
// its buttons, the context menus recorded before and the key table. Keys that would close the
// window are left out. The windows that open are checked in turn, and edits are undone.
void Watcher::pressOwnKeys(const QPointer<QWidget>& window)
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
    // Keys already gathered, by their text. An action, a button and a menu entry that share one
    // shortcut are pressed once, under the first name found.
    std::set<QString> taken;
    const std::string where = windowName(window);
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty() || !a->isEnabled() || a->isSeparator() || a->menu() || notRunOnRow(a))
            continue;
        // An action found below the window may belong to a widget that is hidden or in another
        // window. It is the window's own only if a visible widget of this window carries it.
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
    // findChildren does not return the window itself, so it is added here when it handles keys.
    if (!keyScopesOf(window).isEmpty())
        handlers.push_back(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && !keyScopesOf(w).isEmpty())
            handlers.push_back(w);
    // Global keys are asked for as well, since they may open a window from inside a dialog too.
    for (QWidget* handler : handlers)
        for (const BoundKey& key : boundKeys(handler, true))
            keys.push_back({QKeySequence(key.value),
                            windowName(handler) + " " + scopeName(key), key.opens,
                            handler, true});
    for (const Own& own : keys) {
        // A key may have closed the window, and the rest would then land elsewhere.
        if (!window || !window->isVisible())
            break;
        const std::string name = where + " key " + own.key.toString().toStdString() + " (" + own.name + ")";
        // Keys and shortcuts go to the active window, and the one opened by the key before may
        // have taken that place.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 10000)) {
            ADD_FAILURE() << name << ": the window is not active";
            continue;
        }
        const size_t steps = undoDepth();
        std::vector<std::string> opened;
        {
            // A second watcher is needed because the one running this method is marked busy and
            // turns its own calls away. It starts with the present windows as known, so it leaves
            // this one alone.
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
            // Copied out, because the inner watcher ends with this block and its list with it.
            opened = inner.seen;
        }
        closeMenus();
        std::string shown;
        for (const std::string& n : opened)
            shown += " " + n;
        std::printf("sweep: %s ->%s\n", name.c_str(), shown.c_str());
        // A change in the depth means that the key edited the project. It is undone in at most 20
        // steps, and a depth that still differs is a finding.
        if (undoDepth() != steps) {
            for (int i = 0; i < 20 && undoDepth() > steps; ++i)
                kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
            if (undoDepth() != steps)
                m_sweep.note(name, "changed the project past undoing");
            std::printf("sweep: an edit, not a window, undone: %s\n", name.c_str());
        }
    }
}

// Opens windows that can only be reached by a button inside another. All pairs are passed on, and
// clickOpener ignores those that name another window.
void Watcher::openSignalWindows(const QPointer<QWidget>& window)
{
    static constexpr std::pair<const char*, const char*> kOpeners[] = {
        {"KvSignalEditor", "ButtonAddSig"},        {"KvSignalEditor", "ButtonOpenHist"},
        {"KvSignalHistory", "ButtonImportHistFile"}, {"KvSignalHistory", "ButtonExportHistFile"},
        {"ProjectOptionUnit", "SignalCreateButton"}};
    for (const auto& [name, button] : kOpeners)
        clickOpener(window, name, button);
}

// Clicks a named button in a window of the given name, once in the whole run. If the button lies
// on a page not shown, the rows of the visible trees are clicked until it appears, and the first
// row is picked again at the end.
void Watcher::clickOpener(const QPointer<QWidget>& window, const char* name, const char* button)
{
    static std::set<std::string> tried;
    // The order matters: the pair is entered as tried only when the window's name fits, so other
    // windows passing through do not use up its one turn.
    if (!window || windowName(window) != name || !tried.insert(std::string(name) + "/" + button).second)
        return;
    QPointer<QAbstractButton> b = window->findChild<QAbstractButton*>(QLatin1String(button));
    const std::string where = std::string(name) + " > " + button;
    auto pick = [](QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCoreApplication::processEvents();
    };
    QPointer<QTreeWidget> pages;
    QTreeWidgetItem* before = nullptr;
    for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
        if (!b || b->isVisible() || !tree->isVisible() || tree->window() != window)
            continue;
        pages = tree;
        before = tree->currentItem();
        for (QTreeWidgetItemIterator it(tree); *it && b && !b->isVisible(); ++it)
            pick(tree, *it);
    }
    // Missing, hidden on all pages and disabled are all reported alike.
    if (!b || !b->isVisible() || !b->isEnabled()) {
        m_sweep.note(where, "button not shown");
    } else {
        clickIn(b, where);
    }
    if (window && pages && before)
        pick(pages, before);
}

// Clicks a button from inside a window's turn, with a watcher of its own since the outer one is
// busy. Returns the names of the windows that came up; none within 3 seconds is a finding.
std::vector<std::string> Watcher::clickIn(QAbstractButton* b, const std::string& where)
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

QPoint centreOf(QMenuBar* bar, QAction* top) { return bar->actionGeometry(top).center(); }

// Opens a menu of the bar by a click, or returns null if it does not show in 10 seconds. The menus
// should be closed beforehand, since a click on the title of an open menu closes it.
QMenu* openMenu(QMenuBar* bar, QAction* top)
{
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, centreOf(bar, top));
    QMenu* menu = top->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 10000))
        return nullptr;
    return menu;
}

// Opens a chain of menus and returns the innermost. The path {File, Recent} clicks File on the bar
// and then Recent in its menu. Null means that an entry is gone or that a menu did not show; menus
// opened on the way then stay open for the caller to close.
QMenu* openPath(QMenuBar* bar, const std::vector<QPointer<QAction>>& path)
{
    if (path.empty() || !path.front())
        return nullptr;
    QMenu* menu = openMenu(bar, path.front());
    for (size_t i = 1; menu && i < path.size(); ++i) {
        QAction* entry = path[i];
        // Menus may be filled again as they open, so an entry remembered from an earlier opening
        // must still be in this one.
        if (!entry || !entry->menu() || !menu->actions().contains(entry))
            return nullptr;
        QMenu* sub = entry->menu();
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        menu = QTest::qWaitFor([&] { return sub->isVisible(); }, 10000) ? sub : nullptr;
    }
    return menu;
}

// The measure by which edits are noticed; it is 0 as long as there is no undo buffer.
size_t undoDepth() { return gUndoBuffer ? gUndoBuffer->undoStack().size() : 0; }

// QTest sends mouse events straight to the widget, and no context menu event follows from those,
// so one is sent by hand. The call may not return before the menu closes, so whoever uses it needs
// a timer to reach that menu.
void rightClick(QWidget* w, QPoint at)
{
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

// Carries out one trigger and deals with what follows: it waits for the windows to be checked and
// closed, undoes an edit and notices a changed title. Returns the names of the windows in the
// order they were taken up, empty if none. With slow set, a window gets 3 seconds to appear.
std::vector<std::string> Surface::run(const std::string& where, bool slow, const std::function<void()>& trigger)
{
    // Made before the trigger, because a dialog may run its own loop inside the click, and the
    // trigger then returns only once the dialog has been closed.
    Watcher watcher(m_sweep, shownWindows());
    trigger();
    QApplication::processEvents();
    checkMainWindowTexts();
    if (slow)
        (void)QTest::qWaitFor([&] { return !watcher.seen.empty(); }, 3000);
    // The next trigger may only start when nothing but the main window, menus and dock panes is
    // left, or it would meet the windows of this one.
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
    // The depth is compared with the one the previous call left, so an edit is put down to the
    // trigger that made it.
    if (undoDepth() != m_steps) {
        // An edit, not a window: taken back as the user takes it back.
        edits.push_back(where);
        for (int i = 0; i < 20 && undoDepth() > m_steps; ++i)
            kvshell::executeCommand(QStringLiteral("Undo"), gMainFormUnit, QString());
        if (undoDepth() != m_steps)
            m_sweep.note(where, "changed the project past undoing");
        // Taken over even if undoing failed, so that later triggers are not blamed for the same
        // edit. The title below is treated likewise.
        m_steps = undoDepth();
    }
    if (gMainFormUnit->windowTitle() != m_title) {
        m_sweep.note(where, "marked the project modified", gMainFormUnit->windowTitle());
        m_title = gMainFormUnit->windowTitle();
    }
    return watcher.seen;
}

// Takes the entries of one menu in turn and goes down into its submenus. The menu is opened once
// to be checked and listed, then again for each entry, since a click closes it. The entries are
// kept as guarded pointers because the program may rebuild a menu in between. A failed ASSERT ends
// this menu only; the level above goes on.
void Surface::sweepMenu(QMenuBar* bar, const std::vector<QPointer<QAction>>& path, const std::string& name)
{
    QMenu* menu = openPath(bar, path);
    // A submenu the program fills as it opens may have nothing to show.
    if (!menu && path.size() > 1 && path.back() && path.back()->menu()->isEmpty()) {
        ASSERT_TRUE(closeMenus()) << name;
        return;
    }
    ASSERT_NE(menu, nullptr) << name;
    // Checks the open menu, while checkBarMenuTexts adds the comparison by menu names, which are
    // known only here.
    m_sweep.checkWindow(menu);
    Sweep::checkBarMenuTexts(name, menu);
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
        // What an earlier entry did may have removed or disabled this one since the list was made.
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
        // Kept for sweepShortcuts, which presses the key and expects the same window. Entries that
        // opened nothing have nothing to compare.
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

// Checks and clicks the buttons on the main window's own tool bars. Disabled buttons are still
// checked for their looks, but not clicked.
void Surface::sweepToolBars()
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
                // A button that only opens a menu can be clicked anywhere. Otherwise the arrow at
                // the right edge is meant: at 40 by 24 that is the point (37, 12), while the
                // command's own part is clicked at (3, 12) further down.
                const QPoint at = button->popupMode() == QToolButton::InstantPopup
                                      ? button->rect().center()
                                      : QPoint(button->width() - 3, button->height() / 2);
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
                if (QTest::qWaitFor([&] { return drop->isVisible(); }, 10000))
                    m_sweep.checkMenu(where, drop);
                else
                    ADD_FAILURE() << where << ": its menu did not show";
                ASSERT_TRUE(closeMenus()) << where;
                // Such a button has no action besides its menu, so there is nothing left to click.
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

// Clicks the visible, enabled buttons of a pane. They are listed first as guarded pointers,
// because a click may rebuild the pane and delete some of them.
void Surface::sweepButtons(QWidget* panel, const std::string& name)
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
        // A toggle is turned back by a second click. A radio button is left as it is, since
        // clicking it again does not clear it.
        if (b && b->isCheckable() && b->isChecked() != checked && !qobject_cast<QRadioButton*>(b.data()))
            run(where + " again", false,
                [&] { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); });
    }
}

namespace {
// The row of the browser with the id, the groups above it opened and scrolled to.
QTreeWidgetItem* shownAttributeRow(QtTreePropertyBrowser* browser, const char* tag)
{
    QTreeWidgetItem* row = kvprogram::attributeRow(browser, tag);
    if (!row)
        return nullptr;
    for (QTreeWidgetItem* p = row->parent(); p; p = p->parent())
        p->setExpanded(true);
    browser->editorView()->scrollToItem(row);
    return row;
}
} // namespace

// Clicks the value of each named row and expects a window from it. The row is looked up afresh for
// each tag, since what ran before may have rebuilt the rows.
void Surface::sweepAttributeRows(QWidget* panel, const std::string& name, std::initializer_list<const char*> tags)
{
    auto* browser = panel->findChild<QtTreePropertyBrowser*>(QStringLiteral("attributebrowser"));
    ASSERT_NE(browser, nullptr) << name;
    QtPropertyEditorView* view = browser->editorView();
    for (const char* tag : tags) {
        const std::string where = name + " > " + tag + " row";
        QTreeWidgetItem* row = shownAttributeRow(browser, tag);
        if (!row) {
            m_sweep.note(where, "row not shown");
            continue;
        }
        const QPoint at = kvprogram::attributeValueAt(view, row);
        if (run(where, true, [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at); })
                .empty())
            m_sweep.note(where, "opened nothing");
    }
}

// For rows that open an editor inside the list instead of a window. The editor shows as a visible
// child of the viewport with push buttons of its own, and its texts are checked for being cut. The
// exceptions in kCutsLeft do not apply here.
void Surface::checkInPlaceEditors(QWidget* panel, const std::string& name, std::initializer_list<const char*> tags)
{
    for (const char* tag : tags) {
        const std::string where = name + " > " + tag + " row";
        // The row is the keyed attributes' or the part's own, in the browser that holds it.
        QTreeWidgetItem* row = nullptr;
        QtPropertyEditorView* view = nullptr;
        // The first browser that has the row is used. Its view is kept with the row, as both must
        // come from the same browser.
        for (QtTreePropertyBrowser* browser : panel->findChildren<QtTreePropertyBrowser*>())
            if (!row && (row = shownAttributeRow(browser, tag)))
                view = browser->editorView();
        if (!row) {
            m_sweep.note(where, "row not shown");
            continue;
        }
        // The editor the row opens: a widget over the value with buttons of its own.
        auto shownEditor = [view]() -> QWidget* {
            for (QWidget* w : view->viewport()->findChildren<QWidget*>())
                if (w->isVisible() && !w->findChildren<QPushButton*>().isEmpty())
                    return w;
            return nullptr;
        };
        const QPoint at = kvprogram::attributeValueAt(view, row);
        run(where, false, [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at); });
        QWidget* editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = shownEditor()) != nullptr; }, 5000)) {
            m_sweep.note(where, "no editor shown");
            continue;
        }
        for (const std::string& cut : kvtest::cutTexts(*editor))
            m_sweep.note(where, "text cut", QString::fromStdString(cut));
    }
}

// Lists the entries of a menu that may be taken, each with its command and its text. An entry in a
// submenu carries the way to it, as in "Align > Left". Submenus are entered only while
// m_intoSubmenus is set, which sweepPopup does for its listing.
void Surface::takenEntries(const std::string& where, QMenu* menu, const std::string& above,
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

// Finds the first entry that runs the command, going down into submenus as they come. The result
// runs from the outermost entry to the one to click, and is empty if there is none.
std::vector<QPointer<QAction>> Surface::pathTo(QMenu* menu, const QString& command)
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

// Opens a context menu and deals with it from a timer. With an empty click it checks the menu,
// lists its entries and closes it. Otherwise it clicks the entry with that command and returns
// just that one. An empty result tells the caller that no menu came or that the entry was not in
// it.
std::vector<std::pair<QString, std::string>> Surface::popupMenu(const std::string& where, const QString& click,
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
        // Stopped before the menu is handled, so that no further tick starts on the same menu.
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
                // The menu may be closed or rebuilt between two clicks, so both pointers are asked
                // before each.
                if (!at || !path[i]) {
                    ADD_FAILURE() << where << ": the menu went before its entry was clicked";
                    closeMenus();
                    return;
                }
                const QPoint there = at->actionGeometry(path[i]).center();
                // Read before the click, which may delete the entry along with its menu.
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
    // May return only after the menu has closed, which is why the timer is already running.
    opener();
    EXPECT_TRUE(QTest::qWaitFor([&] { return *done; }, 20000)) << where;
    return *entries;
}

// Takes each entry of a context menu once. The opener brings up the menu, and restore puts back
// what it opens on; it is called before each opening, because the entry before may have changed
// the selection. It returns false if that cannot be done.
void Surface::sweepPopup(const std::string& where, const std::function<void()>& opener, const std::function<bool()>& restore)
{
    if (!restore()) {
        ADD_FAILURE() << where << ": nothing to open it on";
        return;
    }
    // Set for the listing only. The clicks that follow reach submenus through pathTo, which does
    // not ask for it.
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
        // The menu is opened inside run, so that its watcher is in place when the entry brings up
        // a window.
        run(entry, QString::fromStdString(text).endsWith(QLatin1String("...")), [&] {
            EXPECT_FALSE(popupMenu(entry, command, opener).empty()) << entry << ": the entry went";
        });
    }
}

// Takes the entries of a row's menu one by one. The row is found anew for each entry, because an
// index is no longer valid once the model has changed. The view is asked for again for the same
// reason.
void Surface::sweepRowMenu(const std::function<QModelIndex()>& find, QAbstractItemView* (*viewOf)(), const std::string& where)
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

// Presses the shortcuts that sweepMenu recorded, so it has to come after it; before that there are
// none. The first window must be the one the menu entry opened first. Recorded entries have at
// least one window, so front() is there to read.
void Surface::sweepShortcuts()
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

// Presses the keys of the key table on the panes that handle them, in the main window and in
// floating docks. Global keys are left out here. A key that turns its command on or off is pressed
// again to undo that.
void Surface::sweepBoundKeys()
{
    std::vector<QPointer<QWidget>> handlers;
    for (QWidget* w : gMainFormUnit->findChildren<QWidget*>())
        if (w->isVisible() && !keyScopesOf(w).isEmpty() &&
            (w->window() == gMainFormUnit || w->window()->inherits("QDockWidget")))
            handlers.emplace_back(w);
    for (const QPointer<QWidget>& handler : handlers) {
        if (!handler)
            continue;
        // The keys are listed before the first is pressed, so a change of state on the way does
        // not alter what is tried.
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
            // A toggle goes back with the second press. One of a set of modes stays on, since only
            // picking another clears it; for those the mode picked at the start is pressed again
            // below.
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

QTreeWidget* projectTree() { return ProjectListWidget::m_pForm ? ProjectListWidget::m_pForm->treeWidget() : nullptr; }

// Builds the model index of a tree item from its row at each level up to the top. The second child
// of the third top-level row gives index(2, 0) and then index(1, 0) below it. The item must be in
// a tree.
QModelIndex indexOf(QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    const int row = parent ? parent->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item);
    return item->treeWidget()->model()->index(row, 0, parent ? indexOf(parent) : QModelIndex());
}

// Clicks the arrow a project row draws for itself and waits until the row has folded or unfolded.
// It works both ways, so callers ask for the state first. False means no arrow or no change.
bool clickArrow(ProjectTreeItem* item)
{
    QTreeWidget* tree = item->treeWidget();
    tree->scrollToItem(item);
    // The row has moved with the scrolling, so its rectangles are worked out again before the
    // arrow's place is read.
    item->updateRect();
    if (!item->getBranch() || !item->getBranch()->isVisible())
        return false;
    const bool was = item->isExpanded();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, item->getBranch()->calcRect().center());
    return QTest::qWaitFor([&] { return item->isExpanded() != was; }, 10000);
}

// Finds the row by its kind and the object it stands for, not by its text, and unfolds the rows
// above it. The index is invalid if there is no such row or if one above would not open.
QModelIndex projectRow(const QString& kind, KvObject* object)
{
    QTreeWidget* tree = projectTree();
    if (!tree)
        return {};
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        auto* row = dynamic_cast<ProjectTreeItem*>(*it);
        if (!row || row->kind != kind || row->object != object)
            continue;
        // Ordered from the outermost inwards, because the arrow of an inner row can only be
        // clicked once the rows above it are open.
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

// Makes the row of an object current in the project list, showing the list first if it is hidden.
// Returns false for a null object, or if the row is not current within 20 seconds.
bool pickRow(const QString& kind, KvObject* object)
{
    QDockWidget* dock = gMainFormUnit->dock(MainFormUnit::ProjectTree);
    if (dock && !dock->isVisible())
        kvshell::executeCommand(QStringLiteral("ShowSourceList"), gMainFormUnit, QString());
    if (!projectTree() || !QTest::qWaitFor([] { return projectTree()->isVisible(); }, 10000) || !object)
        return false;
    // Clicked again until the row is current: the list may be rebuilt while the editor starts.
    return QTest::qWaitFor([&] {
        // Looked up in each round, since an index from before a rebuild would point at nothing or
        // at another row.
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

bool pickCellMap(KvProject* project)
{
    return !project->cellMaps().empty() &&
           pickRow(QStringLiteral("KvCellMap"), project->cellMaps().begin()->second);
}

// Picks the first effect and waits until the project has taken it as current too, which may come
// later than the row's change.
bool pickEffect(KvProject* project)
{
    if (project->effects().empty())
        return false;
    KvEffectFile* effect = project->effects().begin()->second;
    return pickRow(QStringLiteral("KvEffect"), effect) &&
           QTest::qWaitFor([&] { return project->currentEffect() == effect; }, 10000);
}

// Picks a part by name through the part tree. It needs an open project with a current animation
// that has this part, and gives false if any link is missing. It returns true once the project's
// current part is the one asked for and no hand-over is pending.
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
    // The click on the row below needs the panel's tree, so its button is pressed first if it is
    // not already down.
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

// The first visible button that runs the command, or null. The guarded pointer clears itself if
// the button is deleted later.
QPointer<KvToolButton> shownCommandButton(const char* command)
{
    for (KvToolButton* b : gMainFormUnit->findChildren<KvToolButton*>())
        if (b->isVisible() && b->command() && b->command()->getCommand() == QLatin1String(command))
            return b;
    return nullptr;
}

// Gives the button for manual weights, ready to click, or null. It first makes the setup animation
// current, so the caller's animation is no longer picked afterwards. A project with a current
// animation must be open. The button gets 5 seconds to become enabled.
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

// Brings a dock to the front by the tab that carries its title. If no tab does, a dock that
// already shows still passes.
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
    // Being visible is not enough for a dock that others may cover. Its visible region must not be
    // empty, so that some of it can be seen and clicked.
    return QTest::qWaitFor([&] { return dock->isVisible() && !dock->visibleRegion().isEmpty(); }, 10000);
}

} // namespace kvsweep
