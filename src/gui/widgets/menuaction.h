#pragma once
// A menu entry bound to a named command: the command keeps it enabled, checked and visible
// in step, and triggering it runs the command with the nearest widget above it as target.

#include <QAction>
#include <QString>

class KvCommand;

class KvMenuAction : public QAction {
    Q_OBJECT
public:
    explicit KvMenuAction(QObject* parent = nullptr);
    ~KvMenuAction() override;

    void setCommand(const QString& command, const QString& target, const QString& extra);
    void setCommand(const QString& command, const QString& accelCommand, const QString& target,
                    const QString& extra);
    void set(KvCommand* command, const QString& argument, const QString& text,
             const QString& accel, const QString& target);
    // The same, naming the command.
    void set(const QString& command, const QString& argument, const QString& text,
             const QString& accel, const QString& target);
    QString getCommand() const;
    KvCommand* command() const { return m_command; }
    const QString& argument() const { return m_argument; }
    QString getArgument() const { return m_argument; }
    // The key-binding scope given when the entry was bound.
    QString getTarget() const { return m_target; }

    static QString applyAccel(const QString& text, const QString& accel);
    static QString applyContinuous(const QString& text, bool continuous);

public slots:
    // Whether the command ran.
    bool onTrigger(bool checked = false);

private:
    void rebind_(KvCommand* command, const QString& argument, const QString& target);

    KvCommand* m_command = nullptr;
    QString m_argument;
    QString m_target;
};
