#pragma once
// Keeps a window open against its close (the title bar's button, Escape) until a button of
// its own lets it go: installed as the window's event filter.

#include <QEvent>
#include <QObject>

class KvCloseBlocker final : public QObject {
public:
    bool blockClose = true;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (blockClose && event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
