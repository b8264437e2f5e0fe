#pragma once
// The one opener of addresses and folders for a whole test program and the editors it starts:
// a stand-in "xdg-open" first on PATH that notes each address it is given, one a line. The
// desktop services keep the first opener they find for the life of the process, so it is put
// there before anything can ask, and no machine's browser or file manager is ever reached.

#include <cstddef>
#include <string>
#include <vector>

namespace kvtest {

// Makes the stand-in in folder and puts it first on PATH for this process and what it starts;
// a program started by a test program that already did so keeps its parent's.
void useStandInOpener(const std::string& folder);

// The stand-in program itself (a test makes it fail to open by taking its execute bit).
std::string standInOpenerProgram();

// The addresses the stand-in was given after this record was made, in order.
class OpenedAddresses {
public:
    OpenedAddresses();
    std::vector<std::string> all() const;
    // Waits, running events, until count addresses came or timeoutMs passed; what came.
    std::vector<std::string> waitFor(std::size_t count, int timeoutMs = 10000) const;
    // The address the stand-in was given last, waiting for one; empty when none came.
    std::string waitForLast(int timeoutMs = 10000) const;

private:
    std::size_t m_start = 0;
};

} // namespace kvtest
