#pragma once
// Handlers that create, open and close projects, leave the editor, and open the
// preferences and project settings.

// Registers every handler of this family with the dispatcher.
void KvRegisterProjectCommands();
