#pragma once
// Runs a task list once: without a window directly at start, with a window after its first
// show. A failing task does not stop the list; the list's result is that of the last task
// that failed, 0 when none did.

class KvProject;
class KvTaskFileParser;
struct KvTask;

class KvTaskProcess {
public:
    explicit KvTaskProcess(KvTaskFileParser* list) : m_list(list) {}

    int execute();

private:
    int run_(const KvTask& task);
    int test_(const KvTask& task);
    int openProject_(const KvTask& task);
    int closeProject_(const KvTask& task);
    int exportProjectWithVersion_(const KvTask& task);

    KvTaskFileParser* m_list;
};

// Deletes the current project, if any, and clears every global that points at it.
void KvDeleteCurrentProject();

// For the end of a run without a window, once every task is done: clears every global that
// points at the current project, as the delete does, and leaves the project itself to the
// process's end, which frees its memory at once (taking a large project apart object by
// object costs more than its export's writes). It writes nothing and holds no file open; it
// stays reachable from this library, so a leak check does not count it.
void KvLeaveCurrentProjectToProcessEnd();

// Runs every registered built-in test; 0 when all passed. With outputXml the report goes to
// "Kelvora7.xml" in the working folder.
int KvRunBuiltInTests(bool outputXml);
