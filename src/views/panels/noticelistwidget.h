#pragma once
// The notice panel: the newest notices of the log and of operations, filtered by level,
// counted per level for the status notifier, and copied as text by "CopyNotice".

#include "gui/widgets/noticelist.h"
#include "views/panels/noticering.h"

#include <QWidget>

class QPushButton;

class NoticeListWidget : public QWidget, public IKvNoticeList {
    Q_OBJECT
public:
    using Notice = IKvNoticeList::Notice;
    using Callback = IKvNoticeList::Callback;

    explicit NoticeListWidget(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void AddNotice(std::string text, Level level, std::string link) override;
    const Notice* GetLastNotice() const override { return ring_.last(); }
    bool HasNotice() const override { return !ring_.empty(); }
    int GetHighestLevel() const override { return ring_.highestLevel(); }
    void SetCallback(Callback* callback) override { callback_ = callback; }
    void SetLabelColor(QColor color) override { labelColor_ = color; }
    void SetLinkLabelColor(QColor color) override { linkLabelColor_ = color; }
    void SetOnLinkLabelClick(KvNoticeListWidgetItemWidget::LinkClick click) override
    {
        onLinkLabelClick_ = click;
    }

    // Selected rows as text to the system clipboard, an empty text when none is selected.
    void copyNotice();
    void UpdateList();
    KvNoticeListWidget* listWidget() const { return list_; }
    void showContextMenu(float x, float y);
    QString adjustAlias(const QString& command, const QString& scope) const;

    const KvNoticeRing& ring() const { return ring_; }

public Q_SLOTS:
    void on_CheckBoxShowInfo_toggled(bool);
    void on_CheckBoxShowWarn_toggled(bool);
    void on_CheckBoxShowError_toggled(bool);
    void on_ButtonClear_clicked();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AddList(const Notice* notice, bool atTop);

    KvNoticeListWidget* list_ = nullptr;
    QPushButton* showInfo_ = nullptr;
    QPushButton* showWarn_ = nullptr;
    QPushButton* showError_ = nullptr;
    QPushButton* clear_ = nullptr;
    KvNoticeRing ring_;
    Callback* callback_ = nullptr;
    QColor labelColor_{Qt::white};
    QColor linkLabelColor_{QRgb(0x87cefa)};
    KvNoticeListWidgetItemWidget::LinkClick onLinkLabelClick_ = nullptr;
};
