#pragma once
// A menu entry bound to a named command. Triggering it hands the nearest widget above it,
// the command's name and the entry's argument to the command sink, which the program points
// at its command dispatcher; with no sink a triggered entry does nothing.

#include <QAction>

#include <functional>

class KvMenuAction : public QAction {
    Q_OBJECT
public:
    using CommandSink =
        std::function<void(QWidget* target, const QString& command, const QString& argument)>;
    // Registers the sink (null: none) and returns the previous one.
    static CommandSink setCommandSinkHook(CommandSink sink);

    explicit KvMenuAction(QObject* parent = nullptr);

    void setCommand(const QString& command, const QString& target, const QString& extra);
    // The text is the command's display text; the argument becomes empty. accelCommand and
    // extra do not change the entry.
    void setCommand(const QString& command, const QString& accelCommand, const QString& target,
                    const QString& extra);
    void set(const QString& command, const QString& argument, const QString& text,
             const QString& accel, const QString& target);
    QString getCommand() const { return m_command; }
    QString getArgument() const { return m_argument; }
    // The key-binding scope given when the entry was bound.
    QString getTarget() const { return m_target; }

    static QString applyAccel(const QString& text, const QString& accel);
    static QString applyContinuous(const QString& text, bool continuous);

public Q_SLOTS:
    // False when no command is bound, or nobody takes commands.
    bool onTrigger(bool checked);

private:
    void bind(const QString& command, const QString& argument, const QString& target);

    QString m_command;
    QString m_argument;
    QString m_target;
};
