#include "app/shell/progressdialogs.h"

#include "app/preview/snippetdialog.h"
#include "app/shell/mainformunit.h"
#include "edit/preview/previewmanager.h"
#include "edit/preview/snippetprogress.h"
#include "gui/tools/loadprogressdialog.h"
#include "model/project/filesethooks.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// A dialog needs the GUI thread and a window to sit over; otherwise the worker runs here.
QWidget* progressParent()
{
    if (!gMainFormUnit || QThread::currentThread() != qApp->thread())
        return nullptr;
    return gMainFormUnit;
}

class SnippetProgressWindow final : public IKvSnippetProgressWindow {
public:
    explicit SnippetProgressWindow(QWidget* parent) : dialog_(new LoadProgressDialog(parent))
    {
        dialog_->SetCaption(QStringLiteral("Snippet progress"));
        dialog_->SetProgressBarVisibility(true);
        dialog_->SetProgressMinMax(0, 1000);
        dialog_->UpdateProgress(0);
    }
    ~SnippetProgressWindow() override { delete dialog_.data(); }
    void open() override
    {
        if (dialog_) {
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->open();
        }
    }
    void close() override
    {
        if (dialog_)
            dialog_->hide();
    }
    void setValue(int value) override
    {
        if (dialog_)
            dialog_->UpdateProgress(static_cast<float>(value));
    }

private:
    // The main window may delete it first.
    QPointer<LoadProgressDialog> dialog_;
};

// A snippet's run waits this long before its dialog shows: most runs end before.
constexpr int kRunDialogDelayMs = 500;

// The window a run's dialog sits over: the main window, or the snippet panel alone.
QWidget* runParent()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != qApp->thread())
        return nullptr;
    if (gMainFormUnit)
        return gMainFormUnit;
    return SnippetDialog::existsInstance() ? SnippetDialog::getInstance() : nullptr;
}

class DialogSnippetProgress final : public IKvSnippetProgress {
public:
    bool canWaitForRun() override { return runParent() != nullptr; }
    void waitForRun(const QString& name, const std::function<bool()>& finished,
                    const std::function<void()>& cancel) override
    {
        QProgressDialog dialog(runParent());
        dialog.setObjectName(QStringLiteral("SnippetRunDialog"));
        dialog.setWindowTitle(QStringLiteral("Snippet"));
        dialog.setLabelText(name);
        dialog.setRange(0, 0);
        dialog.setAutoReset(false);
        dialog.setAutoClose(false);
        dialog.setWindowModality(Qt::ApplicationModal);
        // Shown by the timer below, not by the dialog's own.
        dialog.setMinimumDuration(24 * 60 * 60 * 1000);
        dialog.hide();
        QEventLoop loop;
        bool cancelled = false;
        QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&] {
            if (!cancelled) {
                cancelled = true;
                cancel();
            }
            loop.quit();
        });
        QTimer show;
        show.setSingleShot(true);
        QObject::connect(&show, &QTimer::timeout, &loop, [&] {
            if (!cancelled && !finished()) {
                dialog.show();
                loop.quit();
            }
        });
        show.start(kRunDialogDelayMs);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (finished())
                loop.quit();
        });
        poll.start(10);
        // Until the modal dialog is up, no click or key may start anything else.
        while (!finished())
            loop.exec(dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    void runSetup(const std::function<void(LoadProgressDialogAccessor&)>& worker) override
    {
        KvRunWithProgressDialog(progressParent(), worker, true, QString());
    }
    std::unique_ptr<IKvSnippetProgressWindow> createWindow() override
    {
        QWidget* parent = progressParent();
        if (!parent)
            return nullptr;
        return std::make_unique<SnippetProgressWindow>(parent);
    }
};

// The plug-ins' workers under the same dialog; request 200 hands over the main window's
// global pointer itself, which lives as long as the program.
class DialogPreviewHost final : public IKvPreviewHost {
public:
    void runWorker(const std::function<void(LoadProgressDialogAccessor&)>& worker) override
    {
        KvRunWithProgressDialog(progressParent(), worker, true, QString());
    }
    void* mainFormAddress() override { return &gMainFormUnit; }
};

} // namespace

void KvInstallProgressDialogs()
{
    KvFileSetHooks hooks = KvGetFileSetHooks();
    hooks.runWithProgress = [](const std::function<void(LoadProgressDialogAccessor&)>& procedure,
                               bool loading, const std::string& title) {
        KvRunWithProgressDialog(progressParent(), procedure, loading, QString::fromStdString(title));
    };
    KvSetFileSetHooks(std::move(hooks));
    static DialogSnippetProgress snippets;
    KvSetSnippetProgress(&snippets);
    static DialogPreviewHost previews;
    KvSetPreviewHost(&previews);
}
