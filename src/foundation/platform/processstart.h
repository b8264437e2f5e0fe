#pragma once
// What every program of the product sets up for its process before anything else runs: the
// editor's main calls it first, and so does the test programs' main.
//
//   int main(int argc, char** argv) { KvPrepareProcess(); ... }

// Ignores SIGXFSZ: past a file-size limit (ulimit -f) a write then fails with EFBIG, and the
// save reports it with the old file intact, instead of the signal ending the program
// mid-save.
void KvPrepareProcess();
