#pragma once
// The file object classes that write a versioned file, each with the field of the version
// descriptors it writes.

// Registers every versioned class (project, animation pack, cell map, effect file, sequence
// pack, sound list) with the version table; calling it again changes nothing.
void KvRegisterFileVersionClasses();
