#pragma once
// The command handlers that edit parts from the time line's selection: their visibility,
// lock and colour label, and the keys added over the selected frames.

// Registers every handler of this family with the dispatcher.
void KvRegisterPartCommands();
