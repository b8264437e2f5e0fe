#include "app/usage/environmentrecord.h"

#include "app/profile/userprofile.h"
#include "app/usage/brixolupdate.h"
#include "app/usage/usagehooks.h"
#include "foundation/buildversion.h"
#include "foundation/platform/appfolders.h"
#include "foundation/platform/buildfacts.h"
#include "foundation/platform/os.h"
#include "foundation/values/enumnames.h"
#include "model/options/option.h"
#include "playback/opengl/opengl.h"

#include <cmath>
#include <string>

namespace {

// Texts the record keeps to 255 bytes.
picojson::value shortText(const std::string& text) { return picojson::value(text.substr(0, 255)); }

picojson::value number(double v) { return picojson::value(v); }

} // namespace

picojson::array KvScreenList(const std::vector<QRect>& screens)
{
    picojson::array list;
    for (const QRect& r : screens) {
        picojson::object screen;
        screen["x"] = number(r.x());
        screen["y"] = number(r.y());
        screen["w"] = number(r.width());
        screen["h"] = number(r.height());
        list.emplace_back(screen);
    }
    return list;
}

int KvUpdaterShowOption(const picojson::value& state)
{
    if (!state.is<picojson::object>())
        return -1;
    const picojson::object& o = state.get<picojson::object>();
    const auto it = o.find("ShowOption");
    if (it == o.end() || !it->second.is<double>())
        return -1;
    // Past int's range it reads as the nearest int.
    const double v = std::trunc(it->second.get<double>());
    if (std::isnan(v))
        return -1;
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v);
}

picojson::object KvEnvironmentInfo()
{
    const KvOption* option = KvOption::getInstance();
    const KvOpenGL& gl = KvOpenGL::getInstance();
    picojson::object info;
    info["formatver"] = number(3);
    info["kvVer"] = shortText(myGetFileVersionString());
    info["kvVerBuild"] = picojson::value(std::to_string(KV_BUILD_NUMBER));
    info["edition"] = picojson::value(KvGetBuildEditionName());
    info["isBeta"] = picojson::value(KvIsReleaseBeta());
    info["MUID"] = picojson::value(KvUsageMUID());
    info["os"] = shortText(KvGetOSName(true));
    picojson::object gpu;
    gpu["vendor"] = picojson::value(gl.getVendor());
    gpu["device"] = picojson::value(gl.getRenderer());
    gpu["glver"] = picojson::value(gl.getVersion());
    info["gpu"] = picojson::value(gpu);
    info["language"] = shortText(KvToString(option->language));
    info["dnupdate"] = number(KvUpdaterShowOption(KvBrixolUpdate::loadSettingFile()));
    info["useSmallToolButton"] = picojson::value(option->ToolBarSmallIcon);
    std::vector<QRect> screens;
    info["numOfScreens"] = number(KvGetEachScreenSize(&screens));
    info["screens"] = picojson::value(KvScreenList(screens));
    pjson::pjson& root = KvUserProfile::instance()->root();
    const pjson::pjson boot = pjson::getOrAddChild(root, "boot");
    pjson::setChild(root, "boot", boot);
    info["totalRunningTime"] = number(pjson::getChildInt(boot, "totalRunningTime", 0));
    return info;
}

void makeEnvironmentInfo() { KvSendUsageRecord("environment", KvEnvironmentInfo()); }
