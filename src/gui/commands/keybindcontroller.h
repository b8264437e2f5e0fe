#pragma once
// The key bindings the running editor uses: read from the user's key-binding file (made from
// the built-in set on first start, brought up to date when the built-in set has another
// version), kept as a table of key value and scope, published to menus and the common edit
// shortcuts, and applied to the key presses of registered widgets. GUI thread only.

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

class QKeyEvent;
class QWidget;

// How the accelerator texts of the file read and show here. Tests pin these tables.
struct KvAccelToken {
    const char* token;
    int value;
};
struct KvAccelShownWord {
    const char* file;  // as written in the file
    const char* shown; // as menus show it
};

class KvKeyBindController {
public:
    struct Binding {
        int keyValue = 0;
        QString command;
        QString target;
        QString accelText;
    };
    // Ascending key value; equal keys keep their insertion order.
    using Table = std::multimap<int, Binding>;

    // Sent straight to a watched widget's event() before its key runs a command, so that
    // the widget can name a more specific command for the scope (and accept the event).
    class KvKeyBindAdjustAliasEvent : public QEvent {
    public:
        static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 1);
        KvKeyBindAdjustAliasEvent(const QString& command, const QString& target)
            : QEvent(kType), command(command), target(target)
        {
        }
        QString command;
        QString target;
    };

    class EventFilter : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
        static int toKeyValue(const QKeyEvent* event);
    };

    static QString getCustomizedBindingsXMLPath();
    // The built-in set's resource path.
    static QString builtInBindingsPath();

    // Reads the user's bindings into the table (adding, never emptying) and publishes the
    // common edit keys. The editor's start-up calls it once, before the menus are built.
    // A user file that cannot be used is logged and left as it is; the built-in bindings
    // then fill the table and the answer is false.
    bool readSetting();
    // Rebuilds the table and the keys of every command; on failure the previous table stays.
    bool reloadSetting();

    bool addHandler(QWidget* widget, const QString& scope);
    bool addHandler(QWidget* widget, const QList<QString>& scopes);
    bool removeHandler(QWidget* widget);

    int getShortCutValueFromCommand(const QString& command, const QString& target) const;
    QString getCommandFromShortCutValue(int keyValue, const QString& target) const;
    QString getAccelTextFromCommand(const QString& command, const QString& target) const;

    static bool isNativeRenameKey(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // The key value of one accelerator text ("Def+Shift+S"); 0 when it names no key.
    static int keyValueFromAccel(const QString& accel);
    // The accelerator text as menus show it here ("Def+S" shows "Ctrl+S").
    static QString shownAccelText(const QString& accel);
    static const QList<KvAccelToken>& accelTokens();
    static const QList<KvAccelShownWord>& shownAccelWords();

    const Table& table() const { return m_bindings; }
    // Exchanges the table with another one (tests keep and restore what they found).
    void swapTable(Table& other) { m_bindings.swap(other); }

private:
    bool readDocument_(const class QByteArray& xml);

    Table m_bindings;
    EventFilter m_filter;
    QList<QPointer<QWidget>> m_handlers;
};

extern KvKeyBindController gKeyBindController;
