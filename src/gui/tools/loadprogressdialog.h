#pragma once
// A small modal window that runs one long operation on a thread of its own. The worker
// only writes into the progress record; a 100 ms timer on the GUI thread shows what the
// worker pumped and closes the window once the worker has ended.

#include "gui/widgets/busyindicator.h"
#include "model/project/filesethooks.h"

#include <QDialog>
#include <QString>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace Ui {
class LoadProgressDialog {
public:
    void setupUi(QDialog* dialog);

    QVBoxLayout* verticalLayout = nullptr;
    KvBusyIndicator* AniIndicator1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};
} // namespace Ui

using KvProgressWorker = std::function<void(LoadProgressDialogAccessor&)>;

class LoadProgressThread : public QThread {
public:
    LoadProgressThread(LoadProgressDialogAccessor& accessor, KvProgressWorker worker);
    // Waits for a worker that still runs.
    ~LoadProgressThread() override;

    // True once run() is over. Read it before deleting the thread: the worker's writes are
    // then ordered before the delete by this flag, not only by Qt's own locks.
    bool workerEnded() const { return ended_.load(std::memory_order_acquire); }

protected:
    void run() override;

private:
    LoadProgressDialogAccessor& accessor_;
    KvProgressWorker worker_;
    std::atomic<bool> ended_{false};
};

class LoadProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoadProgressDialog(QWidget* parent = nullptr);
    ~LoadProgressDialog() override;

    // Runs the worker under the dialog; an empty caption takes the loading or saving one.
    // Always true: the worker's outcome travels in what it captured.
    bool Execute(KvProgressWorker worker, bool loading, const QString& caption = QString(),
                 bool modal = true);
    bool Execute(void (*worker)(LoadProgressDialogAccessor&, long), long argument, bool loading,
                 const QString& caption, bool modal);

    // Immediate operations for a plain progress window without a worker.
    bool SetVisibility(bool visible);
    void SetCaption(const QString& text);
    bool SetProgressBarVisibility(bool visible);
    void SetProgressMinMax(float min, float max);
    void UpdateProgress(float value);
    void UpdateFilename(const QString& text);
    void UpdateDescription(const QString& text);
    void SetBusyShapeType(KvBusyIndicator::ShapeType type);
    void SetBusyQuantity(int quantity);

    // The record's starting state taken from the window and its bar.
    LoadProgressDialogAccessor::Param currentState() const;
    LoadProgressDialogAccessor& accessor() { return accessor_; }
    Ui::LoadProgressDialog* form() const { return ui_.get(); }
    bool running() const { return thread_ != nullptr; }

    // The line under the busy ring: description, "..." and the file name.
    static QString labelText(const QString& description, const QString& filename);

protected:
    void showEvent(QShowEvent* event) override;

public:
    // While a worker runs the window stays (Escape, the close button, reject()): closing
    // early would only leave the GUI thread blocked in the thread's destructor.
    void done(int result) override;

private slots:
    void onTimeout();

private:
    void updateLabel_();

    std::unique_ptr<Ui::LoadProgressDialog> ui_;
    LoadProgressDialogAccessor accessor_;
    std::unique_ptr<LoadProgressThread> thread_;
    QTimer timer_;
    KvProgressWorker worker_;
    QString filename_;
    QString description_;
    bool closing_ = false;
};

// Runs the worker under a dialog over the parent; without a parent it runs at once on the
// caller's thread against a record of its own.
void KvRunWithProgressDialog(QWidget* parent, const KvProgressWorker& worker, bool loading,
                             const QString& caption);
