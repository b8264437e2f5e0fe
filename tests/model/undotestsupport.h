#pragma once
// Stand-ins for the editor's side of the undo core: a context and an updater that record
// what they are asked, and an undo object that writes its steps into a shared journal.

#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"
#include "support/loglines.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace undotest {

using Journal = std::vector<std::string>;

class RecordingContext : public IKvUndoContext {
public:
    explicit RecordingContext(Journal* journal) : m_journal(journal) {}
    void initWithCurrent() override { note("init"); }
    void restoreToCurrent() override { note("restore"); }
    void requestRestoreToCurrent() override { note("requestRestore"); }
    void saveFrameControlSelection() override { note("saveSelection"); }

private:
    void note(const char* what)
    {
        if (m_journal)
            m_journal->push_back(std::string("ctx:") + what);
    }
    Journal* m_journal;
};

class RecordingUpdater : public IUndoUpdater {
public:
    void updateView() override { calls.push_back("updateView"); }
    void respondChangeRequests() override { calls.push_back("respondChangeRequests"); }
    void updateDirty() override { calls.push_back("updateDirty"); }
    // How many full update steps ran.
    size_t steps() const
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c == "updateDirty";
        return n;
    }
    std::vector<std::string> calls;
};

// Writes "name+" when performed and "name-" when deperformed; counts its deletion.
class Step : public KvUndoObject {
public:
    Step(std::string name, Journal* journal, int* deleted = nullptr)
        : m_name(std::move(name)), m_journal(journal), m_deleted(deleted)
    {
    }
    ~Step() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void onPerform() override
    {
        recordingSeen = KvUndoBuffer::GetUndoEnabled();
        m_journal->push_back(m_name + "+");
    }
    void onDeperform() override { m_journal->push_back(m_name + "-"); }
    bool recordingSeen = true;

private:
    std::string m_name;
    Journal* m_journal;
    int* m_deleted;
};

// Installs a quiet context factory and an updater for one test, and puts every
// process-wide switch of the undo core back afterwards.
class UndoScope {
public:
    explicit UndoScope(Journal* contextJournal = nullptr)
        : m_recording(KvUndoBuffer::GetUndoEnabled()),
          m_debug(KvUndoObject::s_enabledDebugLogger_),
          m_debugAlways(KvUndoObject::s_enabledDebugLoggerAlways_)
    {
        m_factory = KvUndoObject::setContextFactory(
            [contextJournal] { return new RecordingContext(contextJournal); });
        m_updater = KvUndoBuffer::setUpdater(&updater);
        KvUndoBuffer::setUpdateViewEnabled(true);
        KvUndoBuffer::resetGroup();
    }
    ~UndoScope()
    {
        KvUndoBuffer::resetGroup();
        KvUndoBuffer::setUpdater(m_updater);
        KvUndoBuffer::setUpdateViewEnabled(true);
        KvUndoBuffer::SetUndoEnabled(m_recording);
        KvUndoObject::setContextFactory(std::move(m_factory));
        KvUndoObject::s_enabledDebugLogger_ = m_debug;
        KvUndoObject::s_enabledDebugLoggerAlways_ = m_debugAlways;
    }
    UndoScope(const UndoScope&) = delete;
    UndoScope& operator=(const UndoScope&) = delete;

    RecordingUpdater updater;

private:
    KvUndoObject::ContextFactory m_factory;
    IUndoUpdater* m_updater = nullptr;
    bool m_recording;
    bool m_debug;
    bool m_debugAlways;
};

// How often the log caught that line at that level.
inline size_t countLine(const kvtest::LogLines& log, unsigned level, const std::string& text)
{
    return static_cast<size_t>(
        std::count(log.lines.begin(), log.lines.end(), std::to_string(level) + ":" + text));
}

} // namespace undotest
