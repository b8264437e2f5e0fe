/*
 * Builds the start-up banner and opens the log: the folder is made first because the log file goes
 * in it, and the machine facts come last because they are written through KvLog.
 */
#include "foundation/platform/appinitlog.h"

#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/os.h"

std::string KvLogBanner(const std::string& versionText, bool beta)
{
    const std::string dashes(77, '-');
    return dashes + "\n Brixol Kelvora Version " + versionText + " " + (beta ? "Beta" : "") +
           "\n" + dashes + "\n";
}

void AppInitLog(const std::string& dataFolder, const std::string& versionText, bool beta)
{
    KvPath::createDirectory(dataFolder);
    setLogSignature(KvLogBanner(versionText, beta));
    KvLogInit(dataFolder + "/Kelvora.log");
    KvPcinfoLog();
}
