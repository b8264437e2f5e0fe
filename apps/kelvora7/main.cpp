// The editor program: everything from start-up to the exit code lives in the shell.
#include "app/shell/startup.h"

int main(int argc, char** argv) { return KvEditorMain(argc, argv); }
