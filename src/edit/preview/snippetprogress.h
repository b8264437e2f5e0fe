#pragma once
// Where the snippets show progress: the modal dialog whose worker sets the snippets up, and
// the "Snippet progress" window that a script opens. The load progress dialog fills it;
// without a registration the worker runs inline on a stand-alone accessor and the window is
// a record that nobody sees.

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>

class LoadProgressDialogAccessor;

class IKvSnippetProgressWindow {
public:
    virtual ~IKvSnippetProgressWindow() = default;
    // Window-modal, without waiting; the range, title and last value stay between openings.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void setValue(int value) = 0;
};

class IKvSnippetProgress {
public:
    // Runs the worker on the dialog's worker thread while the GUI thread waits in the modal
    // dialog; returns when the worker has ended and the dialog has closed.
    virtual void runSetup(const std::function<void(LoadProgressDialogAccessor&)>& worker) = 0;
    // A closed window over 0 to 1000 at value 0, titled "Snippet progress", parented to the
    // main window.
    virtual std::unique_ptr<IKvSnippetProgressWindow> createWindow() = 0;
    // Whether a run's script may work on a thread of its own while the GUI thread waits in
    // waitForRun; false runs it on the GUI thread.
    virtual bool canWaitForRun() { return false; }
    // Waits on the GUI thread until finished() holds, under a dialog that shows after a
    // short delay and whose Cancel calls cancel(); no input reaches the other windows
    // meanwhile.
    virtual void waitForRun(const QString& name, const std::function<bool()>& finished,
                            const std::function<void()>& cancel)
    {
        (void)name;
        (void)finished;
        (void)cancel;
    }

protected:
    ~IKvSnippetProgress() = default;
};

// Not owned. Null brings the inline worker and the unseen record back. Returns the previous.
IKvSnippetProgress* KvSetSnippetProgress(IKvSnippetProgress* progress);
IKvSnippetProgress* KvGetSnippetProgress();

// Hands the changes so far to the dialog and gives it ms to show them.
void KvProgressPause(LoadProgressDialogAccessor& accessor, int ms = 100);
// Step i of n between start and end, then the pause.
void KvProgressAdvance(LoadProgressDialogAccessor& accessor, float start, float end, size_t i,
                       size_t n, int ms = 100);

// Runs the worker through the registration, or inline.
void KvRunSnippetSetup(const std::function<void(LoadProgressDialogAccessor&)>& worker);
// The registration's window, or the unseen record.
std::unique_ptr<IKvSnippetProgressWindow> KvCreateSnippetProgressWindow();
