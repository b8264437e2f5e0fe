#pragma once
// The listeners of the number and range editors. Each editor class has its own listener type
// (KvValueListener<Editor>), all with the same operations; the sender is the editor.

class QWidget;

class KvValueListenerBase {
public:
    virtual ~KvValueListenerBase() = default;
    // Every value, also while an edit is still moving.
    virtual void onValueChanged(QWidget* sender, double value) = 0;
    // An edit is complete.
    virtual void onEditFinished(QWidget* sender, double value)
    {
        (void)sender;
        (void)value;
    }
};

template <class Editor> class KvValueListener : public KvValueListenerBase {};

class KvRangeListenerBase {
public:
    virtual ~KvRangeListenerBase() = default;
    virtual void onLeftChanged(QWidget* sender, double left) = 0;
    virtual void onRightChanged(QWidget* sender, double right) = 0;
    virtual void onEditFinished(QWidget* sender, double left, double right) = 0;
};

template <class Editor> class KvRangeListener : public KvRangeListenerBase {};
