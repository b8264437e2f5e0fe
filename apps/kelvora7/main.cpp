// The editor program: everything from start-up to the exit code lives in the shell.
#include "app/shell/startup.h"
#include "foundation/platform/processstart.h"

int main(int argc, char** argv)
{
    // Before anything can write a file: past a file-size limit a save must fail, not kill us.
    KvPrepareProcess();
    return KvEditorMain(argc, argv);
}
