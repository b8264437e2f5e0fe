#include "gui/tools/loadprogressdialog.h"

#include "foundation/log/log.h"
#include "foundation/qtsupport/guistring.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <exception>
#include <utility>

void Ui::LoadProgressDialog::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("LoadProgressDialog"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->resize(320, 120);
    dialog->setModal(true);
    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(4, 4, 4, 4);
    AniIndicator1 = new KvBusyIndicator(dialog);
    AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    AniIndicator1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    AniIndicator1->setMinimumSize(64, 64);
    verticalLayout->addWidget(AniIndicator1, 0, Qt::AlignHCenter);
    Label1 = new QLabel(dialog);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Hidden until the worker names something, its line kept so the dialog does not jump.
    QSizePolicy keep = Label1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Label1->setSizePolicy(keep);
    Label1->setVisible(false);
    verticalLayout->addWidget(Label1);
    ProgressBar1 = new QProgressBar(dialog);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    ProgressBar1->setFormat(QStringLiteral("%p%"));
    verticalLayout->addWidget(ProgressBar1);
}

LoadProgressThread::LoadProgressThread(LoadProgressDialogAccessor& accessor, KvProgressWorker worker)
    : accessor_(accessor), worker_(std::move(worker))
{
}

LoadProgressThread::~LoadProgressThread()
{
    if (isRunning()) {
        requestInterruption();
        wait();
        // Orders the worker's last writes before this object's members go.
        (void)workerEnded();
    }
}

void LoadProgressThread::run()
{
    // An escaping exception would end the process; the dialog must close instead.
    if (worker_) {
        try {
            worker_(accessor_);
        } catch (const std::exception& e) {
            KvLog(ERR, "progress worker failed: %s", e.what());
        } catch (...) {
            KvLog(ERR, "progress worker failed");
        }
    }
    ended_.store(true, std::memory_order_release);
}

LoadProgressDialog::LoadProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::CoverWindow), ui_(std::make_unique<Ui::LoadProgressDialog>())
{
    ui_->setupUi(this);
}

LoadProgressDialog::~LoadProgressDialog()
{
    thread_.reset();
    ui_.reset();
}

bool LoadProgressDialog::Execute(KvProgressWorker worker, bool loading, const QString& caption,
                                 bool modal)
{
    worker_ = std::move(worker);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    else
        setWindowTitle(QString::fromStdString(KvGUIStringArgs(
            loading ? "ProgressDialogCaptionLoading" : "ProgressDialogCaptionSaving")));
    ui_->ProgressBar1->setVisible(false);
    if (QWidget* parent = parentWidget()) {
        const QRect inner = parent->geometry();
        move(parent->x() + (inner.width() - width()) / 2,
             parent->y() + (inner.height() - height()) / 2);
    }
    if (modal)
        exec();
    else
        show();
    return true;
}

bool LoadProgressDialog::Execute(void (*worker)(LoadProgressDialogAccessor&, long), long argument,
                                 bool loading, const QString& caption, bool modal)
{
    KvProgressWorker bound;
    if (worker)
        bound = [worker, argument](LoadProgressDialogAccessor& accessor) { worker(accessor, argument); };
    return Execute(std::move(bound), loading, caption, modal);
}

LoadProgressDialogAccessor::Param LoadProgressDialog::currentState() const
{
    LoadProgressDialogAccessor::Param state;
    state.visible = isVisible();
    state.caption = windowTitle().toStdString();
    state.barVisible = ui_->ProgressBar1->isVisible();
    state.minimum = static_cast<float>(ui_->ProgressBar1->minimum());
    state.maximum = static_cast<float>(ui_->ProgressBar1->maximum());
    state.progress = static_cast<float>(ui_->ProgressBar1->value());
    return state;
}

void LoadProgressDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!worker_ || thread_ || closing_)
        return;
    accessor_.Init(currentState());
    thread_ = std::make_unique<LoadProgressThread>(accessor_, worker_);
    // The worker's end is a tick of its own: the window closes then, not up to 100 ms later.
    LoadProgressThread* started = thread_.get();
    connect(started, &QThread::finished, this, [this, started] {
        if (thread_.get() == started)
            onTimeout();
    }, Qt::QueuedConnection);
    thread_->start(QThread::InheritPriority);
    connect(&timer_, &QTimer::timeout, this, &LoadProgressDialog::onTimeout, Qt::UniqueConnection);
    timer_.setInterval(100);
    timer_.start();
}

void LoadProgressDialog::done(int result)
{
    if (thread_)
        return;
    QDialog::done(result);
}

void LoadProgressDialog::onTimeout()
{
    // Asked before the snapshot is taken: a worker found ended made its last update before
    // the snapshot, so the window closes on the last state and never on an older one.
    const bool ended = !thread_ || (thread_->workerEnded() && thread_->isFinished());
    LoadProgressDialogAccessor::Param snapshot;
    accessor_.Take(snapshot);
    if (snapshot.pumped) {
        if (snapshot.visibilityChanged)
            SetVisibility(snapshot.visible);
        if (snapshot.captionChanged)
            SetCaption(QString::fromStdString(snapshot.caption));
        if (snapshot.barVisibilityChanged)
            SetProgressBarVisibility(snapshot.barVisible);
        if (snapshot.rangeChanged)
            SetProgressMinMax(snapshot.minimum, snapshot.maximum);
        if (snapshot.textsChanged) {
            filename_ = QString::fromStdString(snapshot.filename);
            description_ = QString::fromStdString(snapshot.description);
            updateLabel_();
        }
        if (snapshot.progressChanged)
            UpdateProgress(snapshot.progress);
    }
    if (!ended)
        return;
    thread_.reset();
    timer_.stop();
    closing_ = true;
    // done() rather than close(): a window the worker hid gets no close event.
    done(QDialog::Accepted);
}

bool LoadProgressDialog::SetVisibility(bool visible)
{
    const bool previous = isVisible();
    setVisible(visible);
    return previous;
}

void LoadProgressDialog::SetCaption(const QString& text) { setWindowTitle(text); }

bool LoadProgressDialog::SetProgressBarVisibility(bool visible)
{
    const bool previous = ui_->ProgressBar1->isVisible();
    ui_->ProgressBar1->setVisible(visible);
    return previous;
}

void LoadProgressDialog::SetProgressMinMax(float min, float max)
{
    ui_->ProgressBar1->setMinimum(static_cast<int>(min));
    ui_->ProgressBar1->setMaximum(static_cast<int>(max));
}

void LoadProgressDialog::UpdateProgress(float value)
{
    ui_->ProgressBar1->setValue(static_cast<int>(value));
}

void LoadProgressDialog::UpdateFilename(const QString& text)
{
    filename_ = text;
    updateLabel_();
}

void LoadProgressDialog::UpdateDescription(const QString& text)
{
    description_ = text;
    updateLabel_();
}

void LoadProgressDialog::SetBusyShapeType(KvBusyIndicator::ShapeType type)
{
    ui_->AniIndicator1->setShapeType(type);
}

void LoadProgressDialog::SetBusyQuantity(int quantity) { ui_->AniIndicator1->setQuantity(quantity); }

QString LoadProgressDialog::labelText(const QString& description, const QString& filename)
{
    if (description.isEmpty())
        return filename;
    return description + QStringLiteral("...") + filename;
}

void LoadProgressDialog::updateLabel_()
{
    const QString text = labelText(description_, filename_);
    ui_->Label1->setText(text);
    ui_->Label1->setVisible(!text.isEmpty());
}

void KvRunWithProgressDialog(QWidget* parent, const KvProgressWorker& worker, bool loading,
                             const QString& caption)
{
    if (!parent) {
        LoadProgressDialogAccessor accessor;
        worker(accessor);
        return;
    }
    LoadProgressDialog dialog(parent);
    dialog.Execute(worker, loading, caption, true);
}
