// The editor itself, loaded by the program's small launcher (main.cpp): everything from
// start-up to the exit code lives in the shell.
#include "app/shell/startup/startup.h"
#include "foundation/platform/processstart.h"

extern "C" __attribute__((visibility("default"))) int KvProgramMain(int argc, char** argv)
{
    // Before anything can write a file: past a file-size limit a save must fail, not kill us.
    KvPrepareProcess();
    return KvEditorMain(argc, argv);
}
