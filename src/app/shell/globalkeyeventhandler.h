#pragma once
// Whether the Space key is held, application-wide: the canvases read it on a left press so
// that Space with a left drag pans the view. Installed on the application object at start.

#include <QObject>

class KvGlobalKeyEventHandler : public QObject {
    Q_OBJECT
public:
    // Made on the first call, never deleted.
    static KvGlobalKeyEventHandler* instance();

    // Follows presses and releases of Space (repeats ignored); consumes nothing.
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool spaceHeld = false;

private:
    KvGlobalKeyEventHandler() = default;
};
