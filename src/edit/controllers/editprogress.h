#pragma once
// Where a long edit on the GUI thread shows how far it is (the dropped files): the application
// points it at the progress bar of its main window. Without a registration nothing is shown.

#include <string>

class IKvEditProgress {
public:
    // Shown, over 0 to count.
    virtual void begin(int count) = 0;
    // The item's text and index; pending events run once so that the bar repaints.
    virtual void step(const std::string& text, int value) = 0;
    virtual void end() = 0;

protected:
    ~IKvEditProgress() = default;
};

// Not owned. Null shows nothing again. Returns the previous registration.
IKvEditProgress* KvSetEditProgress(IKvEditProgress* progress);
// The registered one, or null.
IKvEditProgress* KvGetEditProgress();
