#pragma once
// The notifier: a button with a coloured dot and one row showing the newest notice of the
// notice list. It can capture the log: lines come on any thread into a locked queue, and a
// one-second timer on the GUI thread moves them into the notice list. No line is dropped
// and no logging thread ever waits for the GUI.

#include "gui/widgets/noticelist.h"
#include "foundation/log/log.h"

#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KvCircle;
class QFrame;
class QHBoxLayout;
class QIcon;
class QPushButton;
class QTimer;

class KvNotifierWidget : public QWidget, public IKvNoticeList::Callback {
    Q_OBJECT
public:
    using Level = KvNoticeListWidgetItemWidget::Level;

    class LogListener final : public KvLogListener {
    public:
        // Listed once whole: lines of other threads may arrive at once.
        explicit LogListener(KvNotifierWidget* notifier)
            : KvLogListener(Deferred{}), notifier_(notifier)
        {
            startListening();
        }
        ~LogListener();
        void OnCatchLog(unsigned level, std::string text, std::string link) override;

    private:
        KvNotifierWidget* notifier_;
    };

    // Without a notice list the notifier makes a plain one beside itself.
    KvNotifierWidget(QWidget* parent, IKvNoticeList* noticeList);
    ~KvNotifierWidget() override;

    void SetLogCaptureEnable(bool on);
    bool IsLogCaptureEnabled() const { return listener_ != nullptr; }
    bool IsBusy() const { return busy_; }
    // Any thread.
    void PushNotice(std::string text, Level level, std::string link);
    // GUI thread: the notice is listed and shown at once.
    void SetNotice(std::string text, Level level, std::string link);
    void SetLabelColor(QColor color);
    void SetLinkLabelColor(QColor color);
    void SetOnLinkLabelClick(KvNoticeListWidgetItemWidget::LinkClick click);
    void SetDialogLabelColor(QColor color);
    void SetRectangleStrokeColor(QColor color);
    void SetRectangleFillColor(QColor color);
    void SetButtonStyle(std::string sheet);
    void SetButtonImage(QIcon* icon);
    void SetButtonHint(std::string hint);
    void UpdateCircle();

    void OnNoticeListDialogShow(QObject*) override;
    void OnNoticeListDialogClose(QObject*) override;
    void OnNoticeListDialogClear(QObject*) override;
    void OnButtonClick(QObject*) { on_Button_clicked(); }

    IKvNoticeList* noticeList() const { return noticeList_; }
    KvNoticeListWidgetItemWidget* rowItem() const { return rowItem_; }
    QPushButton* button() const { return button_; }
    KvCircle* levelDot() const { return levelDot_; }
    QFrame* rect() const { return rect_; }
    QTimer* timer() const { return timer_; }

    // The first line of a text, carriage returns counting as line breaks.
    static std::string firstLine(const std::string& text);

public Q_SLOTS:
    void on_Button_clicked();
    void on_Timer_timeout();

private:
    struct Pending {
        std::string text;
        Level level;
        std::string link;
    };
    void showNewest();

    std::atomic<bool> busy_{false};
    std::mutex pendingMutex_;
    std::vector<Pending> pending_;
    LogListener* listener_ = nullptr;
    QFrame* rect_ = nullptr;
    KvNoticeListWidgetItemWidget* rowItem_ = nullptr;
    QPushButton* button_ = nullptr;
    QIcon* buttonImage_ = nullptr;
    KvCircle* levelDot_ = nullptr;
    QTimer* timer_ = nullptr;
    IKvNoticeList* noticeList_ = nullptr;
    // The list's widget, to know whether it still exists when the notifier goes.
    QPointer<QWidget> noticeWidget_;
    std::unique_ptr<KvSimpleNoticeList> ownedList_;
};
