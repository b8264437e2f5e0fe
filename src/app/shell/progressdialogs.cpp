#include "app/shell/progressdialogs.h"

#include "app/shell/mainformunit.h"
#include "edit/preview/previewmanager.h"
#include "edit/preview/snippetprogress.h"
#include "gui/tools/loadprogressdialog.h"
#include "model/project/filesethooks.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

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

class DialogSnippetProgress final : public IKvSnippetProgress {
public:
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
