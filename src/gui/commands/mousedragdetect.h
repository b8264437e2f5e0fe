#pragma once
// Knows, application-wide, whether a mouse button is down or a drag is in progress, so that
// background work such as the automatic backup can wait for the user to let go. Installed
// as an event filter on the application object. GUI thread only.

#include <QObject>

class MouseDragDetect : public QObject {
    Q_OBJECT
public:
    MouseDragDetect();
    // A destroyed detector stops answering; the question then answers false.
    ~MouseDragDetect() override;

    // Follows presses, releases and drags; every event goes on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // False while no instance exists.
    static bool isMouseDraging();

private:
    bool dragging = false;
    // The most recently made instance, while it lives.
    static inline MouseDragDetect* _myinst = nullptr;
};
