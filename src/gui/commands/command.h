#pragma once
// Named commands: one object per command name for the whole run, holding the enabled,
// checked and visible state and keeping the buttons and menu actions that show the command in
// step with it. Execution goes to the dispatcher. GUI thread only.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QWidget;

class KvCommand : public QObject {
    Q_OBJECT
public:
    explicit KvCommand(const QString& name);

    const QString& getCommand() const { return m_name; }
    bool isEnable() const { return m_enabled; }
    bool isChecked() const { return m_checked; }
    bool isVisible() const { return m_visible; }

    // Each pushes a changed flag to every bound button, then every bound action; an
    // unchanged flag calls nothing.
    void setEnable(bool enabled);
    void setChecked(bool checked);
    void setVisible(bool visible);

    // Tags the widget with its key scope, gives it the command's state and follows its
    // toggles. A null or already bound widget is left alone. Not owned: a widget deleted
    // while bound drops out of the lists by itself.
    void bindButton(QAbstractButton* button, const QString& scope);
    void bindAction(QAction* action, const QString& scope);
    // The widget keeps its scope tag, state and shortcut.
    void unbindButton(QAbstractButton* button);
    void unbindAction(QAction* action);

    // Clears the shortcut of every bound widget, whatever its scope.
    void clearShortcut();
    // Sets the key on the bound widgets whose scope list names scope exactly.
    void setShortcut(int keyValue, const QString& scope);

    // Hands the command to the dispatcher when enabled; answers only whether it was enabled.
    bool execute(QWidget* target, const QString& argument);

    // The one road every command takes, whatever its enabled flag: the application's
    // dispatcher. Returns the previous hook; an empty one runs nothing.
    using DispatchHook =
        std::function<void(QWidget* target, const QString& name, const QString& argument)>;
    static DispatchHook setDispatchHook(DispatchHook hook);
    static void dispatch(QWidget* target, const QString& name, const QString& argument);

    const QList<QPointer<QAbstractButton>>& boundButtons() const { return m_buttons; }
    const QList<QPointer<QAction>>& boundActions() const { return m_actions; }

public slots:
    void onChangeChecked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class W> void bind_(QList<QPointer<W>>& list, W* widget, const QString& scope);
    template <class W> void unbind_(QList<QPointer<W>>& list, W* widget);

    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    const QString m_name;
    QList<QPointer<QAbstractButton>> m_buttons;
    QList<QPointer<QAction>> m_actions;
};

// The registry that interns commands by name; it owns them.
class KvCommandController {
public:
    KvCommandController() = default;
    KvCommandController(const KvCommandController&) = delete;
    KvCommandController& operator=(const KvCommandController&) = delete;
    ~KvCommandController();

    // Made on first request; never null, any text (the empty one too) is a name.
    KvCommand* getCommand(const QString& name);
    // Every command in ascending name order (UTF-16 code units, case-sensitive); the count.
    int getCommands(QList<KvCommand*>& out) const;

private:
    QMap<QString, KvCommand*> m_commands;
};

extern KvCommandController gCommandController;

// The state of a named command, made on first look-up.
bool isCommandEnabled(const char* name);
bool isCommandChecked(const char* name);
