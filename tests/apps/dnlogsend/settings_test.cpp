#include "settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using dnlog::LogSendSettings;

TEST(LogSendCommandLine, OptionsMatchCaseBlindByPrefix)
{
    struct Case {
        std::vector<std::string> args;
        bool hasAppId;
        std::string appId;
        std::string host;
        int32_t interval;
        std::set<uint64_t> ids;
    };
    const Case cases[] = {
        // The program path is compared too, and matches nothing.
        {{"/usr/libexec/kelvora7/dnlogsend", "/appid:kv7"}, true, "kv7", "", 3600000, {}},
        {{"/AppID:Brixol Kelvora", "/APPID:Case Kept"}, true, "Case Kept", "", 3600000, {}},
        {{"/AppID:"}, true, "", "", 3600000, {}},
        {{"/Host", "/Hos", "/AppI"}, false, "", "", 3600000, {}},
        {{"/Host:h.test", "/host:second.test"}, false, "", "second.test", 3600000, {}},
        {{"/ProcessID:100", "/ProcessID:200"}, false, "", "", 3600000, {100, 200}},
        {{"/ProcessID:-1", "/processid:12abc"}, false, "", "", 3600000, {UINT64_MAX, 12}},
        {{"/Interval:abc"}, false, "", "", 0, {}},
        {{"/Interval:  -250"}, false, "", "", -250, {}},
        {{"/Interval:+99999999999"}, false, "", "", INT32_MAX, {}},
        {{"/Interval:-99999999999"}, false, "", "", INT32_MIN, {}},
        {{"/Interval:5000ms"}, false, "", "", 5000, {}},
        {{"unrelated", "", "/Intervals"}, false, "", "", 3600000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        LogSendSettings s;
        dnlog::parseCommandLine(c.args, s);
        EXPECT_EQ(s.hasAppId, c.hasAppId);
        EXPECT_EQ(s.appId, c.appId);
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.interval, c.interval);
        EXPECT_EQ(s.processIds, c.ids);
    }
}

TEST(LogSendCommandLine, EveryTextOptionKeepsItsValueUnchanged)
{
    LogSendSettings s;
    dnlog::parseCommandLine({"/Prefix:kv7", "/HttpsPath:/v1/logsend/kv7", "/HttpsUser:kv7",
                             "/HttpsPass:Ab3dEf6hIj9kLm2n", "/HttpsUA:Kelvora7/7.0 (Linux)",
                             "/DataPath:/data/Statistics", "/HttpsCA:/ca.pem", "/HttpsPort:8443",
                             "/PassPeriod:200", "/LivenessPeriod:300"},
                            s);
    EXPECT_EQ(s.prefix, "kv7");
    EXPECT_EQ(s.httpsPath, "/v1/logsend/kv7");
    EXPECT_EQ(s.httpsUser, "kv7");
    EXPECT_EQ(s.httpsPass, "Ab3dEf6hIj9kLm2n");
    EXPECT_EQ(s.httpsUA, "Kelvora7/7.0 (Linux)");
    EXPECT_EQ(s.dataPath, "/data/Statistics");
    EXPECT_EQ(s.httpsCA, "/ca.pem");
    EXPECT_EQ(s.httpsPort, "8443");
    EXPECT_EQ(s.passPeriod, 200);
    EXPECT_EQ(s.livenessPeriod, 300);

    LogSendSettings none;
    dnlog::parseCommandLine({"dnlogsend"}, none);
    EXPECT_FALSE(none.hasAppId);
    EXPECT_EQ(none.interval, 3600000);
    EXPECT_EQ(none.passPeriod, 5000);
    EXPECT_EQ(none.livenessPeriod, 60000);
    EXPECT_TRUE(none.httpsPass.empty());
}
