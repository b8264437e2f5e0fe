#include "views/viewinstall.h"

// Nothing below the views asks them anything yet: the edits reach the views through the
// application's view port, which the application fills.
void KvInstallViewHooks() {}
