/*
 * Hands the signal key dialog its create dialog and history window through one static factory
 * object, registered by address.
 */
#include "app/signals/signaldialogs.h"

#include "app/signals/signalcreatedialog.h"
#include "app/signals/signalhistorywindow.h"

namespace {
class AppSignalDialogs final : public IKvSignalDialogs {
public:
    bool runCreateDialog(QWidget* parent, KvSignalCommand* command) override
    {
        SignalCreateDialog dialog(parent);
        dialog.SetSignalCommand(*command);
        // Only an accepted dialog writes to the command; a cancel leaves the caller's copy as it
        // was.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *command = dialog.GetSignalCommand();
        return true;
    }

    SignalHistoryDialog* createHistoryDialog(QWidget* parent) override { return new SignalHistoryWindow(parent); }
};

AppSignalDialogs sDialogs;
} // namespace

void KvInstallSignalDialogs() { KvSetSignalDialogs(&sDialogs); }
