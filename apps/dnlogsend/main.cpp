// The log sender: receives the editors' usage records, spools them and uploads them.
#include "httpsclient.h"
#include "service.h"
#include "settings.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace dnlog;
    LogSendSettings& settings = logSendSettings();
    parseCommandLine(std::vector<std::string>(argv, argv + argc), settings);
    if (!settings.hasAppId)
        return 0;
    if (settings.httpsPass.empty()) {
        const char* pass = std::getenv(kPasswordVariable);
        if (pass)
            settings.httpsPass = pass;
    }
    // Spool files, archives and sockets are the user's alone.
    ::umask(077);
    ::signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes a write fail, which the spool handles, rather than end us.
    ::signal(SIGXFSZ, SIG_IGN);
    initHttpsLibrary();
    return runLogSender();
}
