#include "edit/legacy/kvaconvert.h"

#include "foundation/log/log.h"

bool KvKvaxToKva(const std::string& kvaxPath, const std::string& destPath)
{
    KvLog(ERR, "The binary motion format cannot be written yet: %s -> %s", kvaxPath.c_str(),
          destPath.c_str());
    return false;
}

bool KvConvertFile(const std::string&, const std::string&, KvFileFormat) { return true; }
