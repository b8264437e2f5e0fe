#pragma once
// A pop-out panel that belongs to an owner widget: it opens just below the owner while the
// pointer is over the owner or over the panel, and hides once the pointer has left both.

#include <QFrame>

class QHBoxLayout;

class KvNestComponent : public QFrame {
public:
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void onEnterClient() = 0;
        virtual void onLeaveClient() = 0;
        // The widget below which the panel opens; may be null.
        QWidget* ownerWidget = nullptr;
    };

    KvNestComponent(QWidget* parent, Owner* owner);
    void setOwner(Owner* owner) { owner_ = owner; }
    void addWidget(QWidget* widget);
    void onEnterOwner();
    void onLeaveOwner();
    void onEnterSelf();
    void onLeaveSelf();
    void doShow();
    void doHide();
    bool isAnyEnter() const { return ownerEntered_ || selfEntered_; }
    bool isAllLeave() const { return !ownerEntered_ && !selfEntered_; }
    void adjustPosition();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Owner* owner_ = nullptr;
    bool ownerEntered_ = false;
    bool selfEntered_ = false;
    QHBoxLayout* layout_ = nullptr;
};
