#pragma once
// Three small services of start-up: bringing an option file of an older editor up to date,
// telling a first start after installation, and a callback repeated on a timer until done.

#include "foundation/time/timer.h"

#include <functional>

class KvOption;

// True when it changed (and saved) the option file.
bool KvUpgradeOptionFile(KvOption* option);
// True when neither the user base folder nor the data folder exists yet.
bool KvIsFirstBootSinceInstalled();

using KvTimerCallbackFunction = std::function<bool(void* data)>;

// Calls the callback with data every interval milliseconds, on the GUI thread, until it
// returns true; the first call comes one interval after registration.
void KvAddTimerCallback(KvTimerCallbackFunction callback, void* data, int interval);

// Owns itself: deleted after the firing whose callback returned true.
class KvCallbackTimer : public KvTimer {
    Q_OBJECT
public:
    KvCallbackTimer(QObject* parent, KvTimerCallbackFunction callback, void* data);

    static void onTimer(KvTimer* timer);

private:
    KvTimerCallbackFunction m_callback;
    void* m_data;
};
