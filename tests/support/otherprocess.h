#pragma once
// Another editor for tests of what editors share: a child process runs body and ends without
// running this process's exit handlers. The child's exit status: 0 when body was true.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kvtest {
inline int inOtherEditor(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}
} // namespace kvtest
