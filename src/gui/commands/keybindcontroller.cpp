/*
 * Turns key binding documents into a table from a combined key value to a command and its scope,
 * and runs the bound command when a registered widget receives the key. readSetting first brings
 * the user's file up to date with the built-in set, then fills m_bindings from one of the two;
 * reloadSetting does the same and passes the result on to the commands. At run time the event
 * filter turns a key event into the same kind of number that keyValueFromAccel makes from text, so
 * the two must keep one layout: key code plus Qt modifier bits. The filter looks keys up in the
 * global controller.
 */
#include "gui/commands/keybindcontroller.h"

#include "gui/commands/command.h"
#include "gui/commands/commonshortcuts.h"
#include "gui/commands/keybinder.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/qtsupport/resourceloader.h"
#include "foundation/qtsupport/stringconvert.h"
#include "foundation/values/versionvalue.h"
#include "model/message/messagedisplay.h"

#include <pugixml.hpp>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QWidget>

KvKeyBindController gKeyBindController;

namespace {

const char* const kRoot = "KelvoraKeyBindings";
const char* const kScopeProperty = "kvkeybindtarget";

// True for 0 as well, which is how an unknown name ends up adding nothing to a key value.
bool isModifier(int value) { return (value & ~static_cast<int>(Qt::KeyboardModifierMask)) == 0; }

// Parsed as the table reads it: a root "KelvoraKeyBindings" with at least one child.
bool parseBindings(const QByteArray& xml, pugi::xml_document& doc)
{
    if (xml.isEmpty() || !doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        return false;
    // A root without children counts as unreadable, so an empty list sends the caller to the
    // built-in bindings instead of leaving the user with no keys.
    return doc.child(kRoot).first_child();
}

// Only a plain file is read: a pipe in its place would block the start.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return QByteArray();
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The user's file that the merge cannot read, kept under a dated name before the built-in
// bindings take its place, as an unreadable option file is.
bool keepUnreadableUserFile(const QString& path)
{
    const std::string kept = KvFile::keepAside(QStringToOSUCString(path));
    if (kept.empty()) {
        KvLog(ERR, "KeyBinder: %s cannot be read and could not be kept aside; it is left unchanged",
              QStringToOSUCString(path).c_str());
        return false;
    }
    KvLog(WRN, "KeyBinder: %s cannot be read; it was kept as %s and the built-in key bindings "
               "take its place",
          QStringToOSUCString(path).c_str(), kept.c_str());
    KvShowMessage_(KvMessageId::ErrorFileLoadFailedInvalid,
                   KvPath::convertSeparatorToNative(QStringToOSUCString(path)).c_str());
    return true;
}

// Written for the owner alone, since nobody else should change what a key runs.
bool createUserFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // NewOnly makes the open fail if the file exists, so one that appears after the caller's check
    // is not overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        // A half-written file is removed, or the next start would take it for the user's own
        // bindings.
        f.remove();
        return false;
    }
    return true;
}

// Require values and the application's version both pass through here, so they can be compared as
// plain numbers.
unsigned versionNumber(const std::string& text)
{
    KvVersionValue v;
    v.setValue(text, KvVersionValue::fourParts);
    return v.integer(KvVersionValue::fourParts);
}

struct Entry {
    unsigned require = 0;
    KvKeyBindController::Binding binding;
};

// The later item wins among equals, the higher Require always.
void enter(QMap<QString, Entry>& map, const QString& key, const Entry& e)
{
    auto it = map.find(key);
    if (it == map.end())
        map.insert(key, e);
    else if (e.require >= it->require)
        *it = e;
}

// A key name as Qt reads it; "Num 4" is the keypad's 4, which Qt itself only reads as
// "Num+4". 0 for a name that names no key.
int readKeyName(const QString& token)
{
    const QKeySequence keys = QKeySequence::fromString(token, QKeySequence::PortableText);
    // Qt reads an unknown name as Key_unknown rather than as an empty sequence, so both are
    // tested. Of a name with several key strokes just the first is kept.
    if (!keys.isEmpty() && keys[0].key() != Qt::Key_unknown)
        return keys[0].toCombined();
    const QLatin1String keypad("Num ");
    if (token.startsWith(keypad) && token.size() > keypad.size()) {
        const QString key = token.mid(keypad.size());
        // The plus key is spelled out because "+" separates the parts of an accelerator. For "Num
        // 4" the inner call gives 0x34, and the keypad bit makes it 0x20000034.
        const int value = key == QLatin1String("Plus") ? int(Qt::Key_Plus) : readKeyName(key);
        if (value != 0 && !isModifier(value))
            return value | Qt::KeypadModifier;
    }
    return 0;
}

// readKeyName, remembered: Qt's reading of a name costs tens of microseconds and every start
// reads the same few names many times; the portable names do not depend on the language.
int keyNameValue(const QString& token)
{
    constexpr qsizetype kKept = 256; // a file of endless odd names does not grow it further
    thread_local QHash<QString, int> known;
    const auto it = known.constFind(token);
    if (it != known.constEnd())
        return it.value();
    const int value = readKeyName(token);
    // Names that read as 0 are remembered too. Once the table is full, further names are still
    // read correctly, but anew each time.
    if (known.size() < kKept)
        known.insert(token, value);
    return value;
}

} // namespace

const QList<KvAccelToken>& KvKeyBindController::accelTokens()
{
    // These spellings are matched by exact case and come before Qt's own reading of a name;
    // several of them give the same modifier.
    static const QList<KvAccelToken> tokens = {
        {"Def", Qt::ControlModifier},
        {"Ctrl", Qt::ControlModifier},
        {"Cmd", Qt::ControlModifier},
        {"Alt", Qt::AltModifier},
        {"Shift", Qt::ShiftModifier},
        {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right},
        {"PgUp", Qt::Key_PageUp},
        {"PgDn", Qt::Key_PageDown},
        {"Space", Qt::Key_Space},
        // The key labelled Delete here; the file's "Del" is the delete command's key.
        {"Del", Qt::Key_Delete},
        {"F1", Qt::Key_F1},
        {"F2", Qt::Key_F2},
        {"F3", Qt::Key_F3},
        {"F4", Qt::Key_F4},
        {"F5", Qt::Key_F5},
        {"F6", Qt::Key_F6},
        {"F7", Qt::Key_F7},
        {"F8", Qt::Key_F8},
        {"F9", Qt::Key_F9},
        {"F10", Qt::Key_F10},
        {"F11", Qt::Key_F11},
        {"F12", Qt::Key_F12},
    };
    return tokens;
}

const QList<KvAccelShownWord>& KvKeyBindController::shownAccelWords()
{
    static const QList<KvAccelShownWord> words = {
        {"Def", "Ctrl"},
        {"Plus", "+"},
    };
    return words;
}

int KvKeyBindController::keyValueFromAccel(const QString& accel)
{
    // Modifiers are bits and the key is a code in the lower bits, the layout Qt uses for a
    // combined key. "Ctrl+A" gives 0x04000000 and 0x41, together 0x04000041.
    int value = 0;
    // Each plus sign splits, so "Ctrl++" yields "Ctrl" and two empty tokens, which read as 0, and
    // the plus key is lost; it has to be written as a name.
    for (const QString& token : accel.split(QLatin1Char('+'))) {
        int tokenValue = -1;
        for (const KvAccelToken& t : accelTokens())
            if (token == QLatin1String(t.token)) {
                tokenValue = t.value;
                break;
            }
        if (tokenValue < 0) {
            // A single ASCII character stands for its own code, which equals Qt's key code for
            // capitals and digits. Letters must therefore be capitals: "a" would give 0x61, which
            // is not Qt::Key_A.
            if (token.size() == 1)
                tokenValue = token[0].unicode() < 0x80 ? token[0].unicode() : 0;
            else
                tokenValue = keyNameValue(token);
        }
        // Modifiers are or-ed because two spellings of one may meet: adding "Def" and "Ctrl" would
        // turn 0x04000000 into 0x08000000, which is Alt.
        if (isModifier(tokenValue))
            value |= tokenValue;
        else
            value += tokenValue;
    }
    return value;
}

QString KvKeyBindController::shownAccelText(const QString& accel)
{
    QString text = accel;
    // The words are replaced wherever they occur in the text, so "Def+Plus" becomes "Ctrl++". The
    // result is for display and cannot be parsed back.
    for (const KvAccelShownWord& w : shownAccelWords())
        text.replace(QLatin1String(w.file), QLatin1String(w.shown), Qt::CaseSensitive);
    return text;
}

QString KvKeyBindController::getCustomizedBindingsXMLPath()
{
    return qtliblayer::getApplicationDataFolder() + QStringLiteral("/KvKeyBindings.xml");
}

QString KvKeyBindController::builtInBindingsPath() { return QStringLiteral(":keybind/keybind-default"); }

// Adds to m_bindings without clearing it, so the caller starts from an empty table. It returns
// false just before anything is added, which lets readSetting fall back to the built-in document
// without mixing the two.
bool KvKeyBindController::readDocument_(const QByteArray& xml)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size())))
        return false;
    const pugi::xml_node root = doc.child(kRoot);
    if (!root)
        return false;
    const unsigned appVersion = versionNumber(KvVersionValue::getApplicationVersionString(true));

    QMap<QString, Entry> byKey;
    for (const pugi::xml_node& item : root.children("Item")) {
        if (item.attribute("MacHide").as_bool())
            continue;
        const pugi::xml_attribute command = item.attribute("Command");
        const pugi::xml_attribute accel = item.attribute("Accel");
        // An item with an empty Accel binds nothing, and it does not remove a key that another
        // item gives the same command.
        if (!command || !accel || !*accel.value())
            continue;
        const QString accelText = QString::fromUtf8(accel.value());
        const int keyValue = keyValueFromAccel(accelText);
        if (keyValue == 0)
            continue;
        Entry e;
        const pugi::xml_attribute require = item.attribute("Require");
        // A missing Require counts as 0, so such an item loses to one with a version that this
        // application meets, wherever the two stand in the document. Items that ask for a newer
        // application are left out before they can compete.
        if (require && *require.value()) {
            e.require = versionNumber(require.value());
            if (appVersion < e.require)
                continue;
        }
        e.binding.keyValue = keyValue;
        e.binding.command = QString::fromUtf8(command.value());
        e.binding.target = QString::fromUtf8(item.attribute("Target").value());
        e.binding.accelText = shownAccelText(accelText);
        // The scope is part of the map key, so one key may run different commands in different
        // scopes.
        enter(byKey, QString::number(keyValue) + QLatin1Char('@') + e.binding.target, e);
    }
    // One key per command and scope.
    QMap<QString, Entry> byCommand;
    // byKey is walked in the text order of its keys, not in document order. With equal Require
    // values a command in one scope keeps the key whose number sorts last as text: 67108929
    // (Ctrl+A) wins over 65 (A).
    for (const Entry& e : std::as_const(byKey))
        enter(byCommand, e.binding.command + QLatin1Char('@') + e.binding.target, e);
    for (const Entry& e : std::as_const(byCommand))
        m_bindings.emplace(e.binding.keyValue, e.binding);
    return true;
}

bool KvKeyBindController::readSetting()
{
    const QString userPath = getCustomizedBindingsXMLPath();
    const QByteArray builtIn = dnlib::KvResourceLoader::getInstance().read(builtInBindingsPath());
    pugi::xml_document parsed;
    // The built-in set is both the base of the merge and the fallback, so nothing of the user's is
    // touched unless it can be read.
    if (!parseBindings(builtIn, parsed)) {
        KvLog(ERR, "KeyBinder: the built-in key bindings cannot be read");
        return false;
    }
    const QFileInfo userInfo(userPath);
    // Something other than a plain file at this path, such as a folder, is neither read nor
    // replaced; the built-in set is used.
    const bool plain = !userInfo.exists() || userInfo.isFile();
    if (plain && userInfo.exists()) {
        // A file the merge cannot read (no version) would be replaced by the built-in set.
        dnlib::KvKeyBinder user;
        // A file that does not even parse as a bindings document is not moved; it stays where it
        // is and the built-in set serves this run.
        if (parseBindings(readFile(userPath), parsed) && !user.loadXML(userPath))
            keepUnreadableUserFile(userPath);
    }
    // Asked anew, because userInfo keeps its earlier answer and the step above may have moved the
    // file away.
    if (!QFileInfo::exists(userPath))
        createUserFile(userPath, builtIn);

    // Reads back what is on disk now. If no file could be created, this gives empty bytes and so
    // the built-in set.
    bool userOk = plain && parseBindings(readFile(userPath), parsed);
    if (userOk) {
        dnlib::KvKeyBinder defaults;
        dnlib::KvKeyBinder user;
        defaults.loadXML(builtIn.constData(), static_cast<size_t>(builtIn.size()));
        user.loadXML(userPath);
        // Any difference starts the merge, whether the user's version is older or newer. The
        // built-in set takes in the user's and the result replaces the file.
        if (defaults.version != user.version) {
            defaults.Merge(user);
            defaults.saveXML(userPath);
        }
        dnlib::KvKeyBinder fresh;
        // A file that no longer loads is not written over with an empty list.
        if (fresh.loadXML(userPath) && fresh.platform != "mac") {
            fresh.platform = "mac";
            fresh.saveXML(userPath);
        }
        // Read once more, since the merge and the platform change may both have rewritten the
        // file.
        const QByteArray source = readFile(userPath);
        userOk = parseBindings(source, parsed) && readDocument_(source);
    }
    if (!userOk) {
        KvLog(WRN, "KeyBinder: %s cannot be read; the built-in key bindings are used",
              QStringToOSUCString(userPath).c_str());
        readDocument_(builtIn);
    }

    // Only bindings with an empty target are asked for here. A command without one gives 0, which
    // makes an empty sequence that the setter ignores.
    KvCommonShortcuts::setSelectAllKeySeq(QKeySequence(getShortCutValueFromCommand("SelectAll", {})));
    KvCommonShortcuts::setUndoKeySeq(QKeySequence(getShortCutValueFromCommand("Undo", {})));
    KvCommonShortcuts::setRedoKeySeq(QKeySequence(getShortCutValueFromCommand("Redo", {})));
    KvCommonShortcuts::setCutKeySeq(QKeySequence(getShortCutValueFromCommand("Cut", {})));
    KvCommonShortcuts::setCopyKeySeq(QKeySequence(getShortCutValueFromCommand("Copy", {})));
    KvCommonShortcuts::setPasteKeySeq(QKeySequence(getShortCutValueFromCommand("Paste", {})));
    // False can also mean that the built-in bindings are in the table; just the early return above
    // leaves it unfilled.
    return userOk;
}

bool KvKeyBindController::reloadSetting()
{
    Table previous;
    // Emptied first because reading adds to the table; the old one is kept to be put back if the
    // user's file cannot be used.
    m_bindings.swap(previous);
    if (!readSetting()) {
        m_bindings.swap(previous);
        return false;
    }
    QList<KvCommand*> commands;
    gCommandController.getCommands(commands);
    // All shortcuts are cleared before any is set, or a command that the new table no longer binds
    // would keep its old key.
    for (KvCommand* c : std::as_const(commands))
        c->clearShortcut();
    for (const auto& [key, b] : m_bindings)
        gCommandController.getCommand(b.command)->setShortcut(b.keyValue, b.target);
    return true;
}

bool KvKeyBindController::addHandler(QWidget* widget, const QString& scope)
{
    return addHandler(widget, QList<QString>{scope});
}

bool KvKeyBindController::addHandler(QWidget* widget, const QList<QString>& scopes)
{
    // QPointer turns null when its widget is destroyed, so entries of dead widgets are dropped
    // here and need no removeHandler call.
    m_handlers.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    if (!widget || m_handlers.contains(widget))
        return false;
    // The filter finds the scopes through this property. A widget already registered keeps its old
    // scopes; to change them, remove it first.
    widget->setProperty(kScopeProperty, QVariant(QStringList(scopes)));
    widget->installEventFilter(&m_filter);
    m_handlers.append(widget);
    return true;
}

bool KvKeyBindController::removeHandler(QWidget* widget)
{
    if (!widget || !m_handlers.contains(widget))
        return false;
    // An invalid QVariant removes a dynamic property altogether.
    widget->setProperty(kScopeProperty, QVariant());
    widget->removeEventFilter(&m_filter);
    m_handlers.removeAll(widget);
    return true;
}

int KvKeyBindController::getShortCutValueFromCommand(const QString& command,
                                                     const QString& target) const
{
    // The reader keeps one key per command and scope, so the first match is the only one.
    for (const auto& [key, b] : m_bindings)
        if (b.command == command && b.target == target)
            return b.keyValue;
    return 0;
}

QString KvKeyBindController::getCommandFromShortCutValue(int keyValue, const QString& target) const
{
    // One key can have an entry for each of several scopes, but no more than one per scope.
    const auto range = m_bindings.equal_range(keyValue);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.target == target)
            return it->second.command;
    return {};
}

QString KvKeyBindController::getAccelTextFromCommand(const QString& command,
                                                    const QString& target) const
{
    for (const auto& [key, b] : m_bindings)
        if (b.command == command && b.target == target)
            return b.accelText;
    return {};
}

bool KvKeyBindController::isNativeRenameKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The comparison is exact: any modifier makes it false, the keypad flag included.
    return (key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

int KvKeyBindController::EventFilter::toKeyValue(const QKeyEvent* event)
{
    int value = event->key() | static_cast<int>(event->modifiers());
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // macOS sets the keypad flag on arrow keys, so Left would arrive as 0x21000012 and miss
        // its binding at 0x01000012. Other keys keep the flag, which tells "Num 4" from "4".
        value &= ~static_cast<int>(Qt::KeypadModifier);
        break;
    default:
        break;
    }
    return value;
}

bool KvKeyBindController::EventFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends ShortcutOverride before it looks for a matching shortcut and before the key press,
    // so a binding found here comes ahead of both.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int keyValue = toKeyValue(key);
    const QStringList scopes = watched->property(kScopeProperty).toStringList();
    // Key events built in code have a timestamp of 0 unless one is set; they run no binding.
    if (key->timestamp() == 0)
        return false;
    // Scopes are tried in the order in which they were registered, until a command reports that it
    // ran.
    for (const QString& scope : scopes) {
        KvKeyBindAdjustAliasEvent adjust(gKeyBindController.getCommandFromShortCutValue(keyValue, scope),
                                         scope);
        // The widget may put another command in place of the bound one. It is asked even when the
        // key has no binding in this scope, so it can supply one, and the empty test comes only
        // afterwards.
        watched->event(&adjust);
        if (adjust.command.isEmpty())
            continue;
        if (gCommandController.getCommand(adjust.command)
                ->execute(qobject_cast<QWidget*>(watched), QString())) {
            // Accepting the override tells Qt not to match the key against its own shortcuts,
            // which could make it act a second time.
            key->accept();
            return true;
        }
    }
    return false;
}
