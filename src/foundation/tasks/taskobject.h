#pragma once
// One job of a task runner: stepped on the runner's thread until exec() answers true.

#include <QObject>

class TaskObject : public QObject {
    Q_OBJECT
public:
    TaskObject();
    ~TaskObject() override;

    // With on, the runner deletes the job once it is done. The slot, when given, is the
    // owner's pointer to this job; the destructor sets it to null.
    void setAutoDelete(bool on, TaskObject** slot = nullptr);
    bool isAutoDelete() const;

    // One step; callCount counts the steps of this job from 0. True when the job is done.
    virtual bool exec(int callCount, long long elapsedMs);

private:
    bool m_autoDelete = false;
    TaskObject** m_ownerSlot = nullptr;
};
