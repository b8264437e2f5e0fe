#include "proxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Sets the proxy variables for one case and puts the old ones back.
class ProxyEnvironment {
public:
    ProxyEnvironment()
    {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            m_saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~ProxyEnvironment()
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i])
                ::setenv(kNames[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

    static constexpr const char* kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                             "HTTP_PROXY",  "no_proxy",    "NO_PROXY"};

private:
    std::vector<std::optional<std::string>> m_saved;
};
} // namespace

TEST(LogSendProxy, EnvironmentGivesHostAndPort)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "https://logs.test/v1", ""},
        {{{"https_proxy", "http://p.test:3128"}}, "https://logs.test/v1", "p.test:3128"},
        {{{"https_proxy", "http://p.test"}}, "https://logs.test/v1", "p.test:8080"},
        {{{"https_proxy", "http://p.test/"}}, "https://logs.test/v1", "p.test:8080"},
        {{{"HTTPS_PROXY", "p.test:3129"}}, "https://logs.test/v1", "p.test:3129"},
        {{{"https_proxy", "http://user:secret@p.test:3128"}}, "https://logs.test/v1", "p.test:3128"},
        {{{"https_proxy", "http://[::1]:3128"}}, "https://logs.test/v1", "[::1]:3128"},
        // The HTTPS entry wins; the HTTP one is the fall-back.
        {{{"http_proxy", "http://h.test:80"}}, "https://logs.test/v1", "h.test:80"},
        {{{"HTTP_PROXY", "h.test"}}, "https://logs.test/v1", "h.test:8080"},
        {{{"http_proxy", "http://h.test:80"}, {"https_proxy", "http://s.test:443"}}, "https://logs.test/v1", "s.test:443"},
        // Hosts in no_proxy go directly: the host itself, its sub-domains, or everything.
        {{{"https_proxy", "http://p.test:3128"}, {"no_proxy", "other.test, logs.test"}}, "https://logs.test/v1", ""},
        {{{"https_proxy", "http://p.test:3128"}, {"NO_PROXY", ".test"}}, "https://a.logs.test/v1", ""},
        {{{"https_proxy", "http://p.test:3128"}, {"no_proxy", "*"}}, "https://logs.test/v1", ""},
        {{{"https_proxy", "http://p.test:3128"}, {"no_proxy", "127.0.0.1:443"}}, "https://127.0.0.1:443/v1", ""},
        {{{"https_proxy", "http://p.test:3128"}, {"no_proxy", "gs.test,ogs.test"}}, "https://logs.test/v1", "p.test:3128"},
        {{{"https_proxy", "http://p.test:3128"}, {"no_proxy", "LOGS.TEST"}}, "https://Logs.Test:443/v1", ""},
    };
    for (const Case& c : cases) {
        ProxyEnvironment environment;
        std::string trace = c.url;
        for (const auto& [name, value] : c.env) {
            environment.set(name, value);
            trace += std::string(" ") + name + "=" + value;
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(dnlog::getProxyForUrl(c.url), c.expected);
        EXPECT_EQ(dnlog::hasProxyForUrl(c.url), *c.expected != 0);
    }
}
