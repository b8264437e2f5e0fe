/*
 * Uploads to a local HTTPS server and compares the requests that arrive with what was meant to be
 * sent. The upload tests take a LogSendScope, direct the shared logSendSettings() at the server
 * with pointAt() and then vary single settings, server answers or environment variables between
 * calls of postLogArchive(). The server's list of requests grows through a test, so the counts are
 * running totals, and an unchanged total shows that nothing arrived. The last test leaves the
 * shared settings aside and sets the fields of DnHttpsClient directly.
 */
#include "logsendtest.h"

#include "httpsclient.h"
#include "support/httpstestserver.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/socket.h>

#include <chrono>

using namespace dnlog;
using kvtest::HttpsTestServer;

namespace {

std::string base64(const std::string& text)
{
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock() adds a
    // terminating zero, hence the + 1. For 20 bytes that is 4 * 7 + 1 = 29.
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // The returned length leaves out the terminating zero, so this cuts it off; 29 becomes 28.
    out.resize(static_cast<size_t>(n));
    return out;
}


// A loopback port where nothing listens.
class DeadPort {
public:
    DeadPort()
    {
        // The socket is bound but never put into listening, so connections to its port are
        // refused. Keeping it open until the destructor stops another process from being given the
        // port in the meantime.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // sin_port stays 0 from the initialisation, which lets the system pick a free port;
        // getsockname() then tells which one.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~DeadPort() { ::close(m_fd); }
    int port = 0;

private:
    int m_fd = -1;
};

class EnvScope {
public:
    // Only the pointer to the name is kept, so the name has to outlive the object, as the string
    // literals used here do.
    EnvScope(const char* name, const std::string& value) : m_name(name)
    {
        // Copied into a string at once, because the setenv() that follows can invalidate what
        // getenv() returned.
        if (const char* v = std::getenv(name))
            m_saved = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvScope()
    {
        // A variable that was unset is removed again and not set to "", since an empty variable
        // and a missing one can mean different things to the code that reads it.
        if (m_saved)
            ::setenv(m_name, m_saved->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_saved;
};

} // namespace

TEST(LogSendHttps, UploadIsOneAuthenticatedJsonPost)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    // The literal is split before the "e" because a hex escape takes every hex digit that follows:
    // "\x9fe" would be read as one number. The bytes are UTF-8 for two non-ASCII letters.
    std::string body = "{\"Data\":[{\"text\":\"Gr\xc3\xbc\xc3\x9f" "e\"}]}";
    // The explicit length of 4 keeps the leading zero byte, at which a plain C string would end.
    // The body must arrive byte for byte, with the line break and a byte that is not valid UTF-8.
    body += std::string("\0\r\n\xff", 4);
    ASSERT_TRUE(postLogArchive(body));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/v1/logsend/kv7");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("User-Agent"), "Kelvora7/7.0.0 (Linux)");
    EXPECT_EQ(r.header("Authorization"), "Basic " + base64("kv7:Ab3dEf6hIj9kLm2n"));
    EXPECT_FALSE(r.hasHeader("Expect"));
    EXPECT_EQ(r.body, body);

    // A user without a password (or the reverse) goes without authentication.
    logSendSettings().httpsPass = "";
    ASSERT_TRUE(postLogArchive("{}"));
    logSendSettings().httpsPass = "x";
    logSendSettings().httpsUser = "";
    ASSERT_TRUE(postLogArchive("{}"));
    // A fresh copy of the whole list: index 0 is the first upload, 1 the one without a password
    // and 2 the one without a user.
    const auto more = server.requests();
    ASSERT_EQ(more.size(), 3u);
    EXPECT_FALSE(more[1].hasHeader("Authorization"));
    EXPECT_FALSE(more[2].hasHeader("Authorization"));

    // An empty host sends nothing.
    logSendSettings().host = "";
    EXPECT_FALSE(postLogArchive("{}"));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(LogSendHttps, OnlyTwoHundredsCountAsSent)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    struct Case {
        const char* answer;
        bool sent;
    };
    // "stall" answers after 60 s, past the 8 s limit; "cut" ends its body early.
    const Case cases[] = {{"200", true}, {"204", true},    {"302", false}, {"401", false},
                          {"500", false}, {"stall", false}, {"cut", false}};
    // Grows by one per case, also for the failing ones, because a request reaches the server
    // whatever it answers. A repeated attempt would make the total too high.
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        server.setAnswer(c.answer);
        // The bound of 20 s lies well above the client's 8 s limit, to allow for a slow machine,
        // and well below the 60 s of "stall", so waiting for that answer would fail the test.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(postLogArchive("{\"Data\":[]}"), c.sent);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        // One request each: a redirect is not followed.
        EXPECT_EQ(server.requests().size(), ++count);
    }
}

TEST(LogSendHttps, TheServerIsAlwaysVerified)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    // Without the test's certificate the handshake fails before any request.
    logSendSettings().httpsCA = "";
    EXPECT_FALSE(postLogArchive("{}"));
    // A certificate file that cannot be read must fail the upload too, not fall back to sending
    // without the check.
    logSendSettings().httpsCA = kvtest::fixture("nonexistent-ca.pem");
    EXPECT_FALSE(postLogArchive("{}"));
    EXPECT_TRUE(server.requests().empty());
    // The certificate names localhost as well.
    logSendSettings().httpsCA = server.caFile();
    logSendSettings().host = "localhost";
    EXPECT_TRUE(postLogArchive("{}"));
    logSendSettings().host = "https://127.0.0.1";
    EXPECT_TRUE(postLogArchive("{}"));
    // Only the two successful uploads count; the refused ones before them never got as far as a
    // request.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(LogSendHttps, ProxyFromTheEnvironmentIsUsed)
{
    kvtest::LogSendScope scope;
    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    kvtest::pointAt(server);
    DeadPort dead;
    // Emptied for the whole test, so that a setting of the machine cannot exempt the loopback
    // address from the proxy.
    EnvScope noProxyUpper("NO_PROXY", "");
    {
        // Through a proxy that is not there: nothing arrives.
        EnvScope proxy("https_proxy", "http://127.0.0.1:" + std::to_string(dead.port));
        EnvScope noProxy("no_proxy", "");
        // The server is running and would accept a direct upload, so the failure shows that the
        // proxy was really tried.
        EXPECT_FALSE(postLogArchive("{}"));
        EXPECT_TRUE(server.requests().empty());
    }
    {
        EnvScope proxy("https_proxy", "http://127.0.0.1:" + std::to_string(dead.port));
        // The same dead proxy, but the server's address is now listed as an exception, so the
        // upload goes directly and arrives.
        EnvScope noProxy("no_proxy", "127.0.0.1");
        EXPECT_TRUE(postLogArchive("{}"));
    }
    {
        // With no proxy found the library's own lookup is off too.
        EnvScope proxy("HTTPS_PROXY", "");
        EnvScope lower("https_proxy", "");
        // Both spellings of the HTTPS variable are empty, and only ALL_PROXY names the dead port.
        // Success shows that it is not picked up.
        EnvScope all("ALL_PROXY", "http://127.0.0.1:" + std::to_string(dead.port));
        EXPECT_TRUE(postLogArchive("{}"));
    }
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(LogSendHttps, ClientFormsUrlHeadersParametersAndMethod)
{
    struct UrlCase {
        const char* host;
        const char* scheme;
        const char* path;
        const char* url;
    };
    const UrlCase urls[] = {
        {"logs.test", "https", "/v1/p", "https://logs.test:443/v1/p"},
        {"https://logs.test", "https", "/p", "https://logs.test:443/p"},
        {"HTTPS://logs.test", "https", "", "https://HTTPS://logs.test:443"},
        {"logs.test", "8443", "/p", "https://logs.test:8443/p"},
        {"logs.test", "http", "/p", "https://logs.test:80/p"},
        {"logs.test", "", "/p", "https://logs.test/p"},
    };
    for (const UrlCase& u : urls) {
        DnHttpsClient c(u.host, u.scheme);
        c.path = u.path;
        EXPECT_EQ(c.url(), u.url) << u.host << " " << u.scheme;
        // In milliseconds, and the default of a new client, as nothing here sets it.
        EXPECT_EQ(c.timeout, 8000);
    }

    HttpsTestServer server(kvtest::makeTempDir("server"));
    ASSERT_TRUE(server.running());
    struct MethodCase {
        const char* method;
        const char* sent;
    };
    // The method is matched exactly and in capitals; "post", "" and "PATCH" all go out as GET.
    const MethodCase methods[] = {{"POST", "POST"}, {"PUT", "PUT"}, {"DELETE", "DELETE"},
                                  {"post", "GET"},  {"", "GET"},    {"PATCH", "GET"}};
    for (const MethodCase& m : methods) {
        DnHttpsClient c("127.0.0.1", std::to_string(server.port()));
        c.caFile = server.caFile();
        c.method = m.method;
        c.path = "/m";
        EXPECT_TRUE(c.request()) << m.method << ": " << c.lastResponse.error;
        EXPECT_EQ(c.lastResponse.status, 200);
        EXPECT_EQ(server.requests().back().method, m.sent) << m.method;
    }

    DnHttpsClient c("127.0.0.1", std::to_string(server.port()));
    c.caFile = server.caFile();
    c.path = "/q";
    c.headerMap = {{"B", "from map"}, {" C ", " c "}};
    // Lines are applied after the map, and names are compared without regard to case: "b" replaces
    // the map's "B", and "a: 2" replaces "A: 1". A line without a colon becomes a header with an
    // empty value.
    c.headerLines = "A: 1\r\na: 2\r\nNoColon\r\nb: from lines\r\n";
    c.parameterMap = {{"k", "v w"}};
    c.parameterLines = "x:1\ny: 2&3\n";
    ASSERT_TRUE(c.request());
    const auto r = server.requests().back();
    // The map's parameters come first, then the lines in order. Values are trimmed and
    // percent-encoded: "v w" gives v%20w, and " 2&3" gives 2%263, so the "&" does not start a new
    // parameter.
    EXPECT_EQ(r.path, "/q?k=v%20w&x=1&y=2%263");
    int aCount = 0;
    for (const auto& h : r.headers)
        aCount += (h.first == "A" || h.first == "a") ? 1 : 0;
    // Counted over both spellings, because a look-up by name alone would not show that the
    // replaced header was sent as well.
    EXPECT_EQ(aCount, 1);
    EXPECT_EQ(r.header("A"), "2");
    EXPECT_EQ(r.header("B"), "from lines");
    EXPECT_EQ(r.header("C"), "c");
    EXPECT_TRUE(r.hasHeader("NoColon"));
    EXPECT_EQ(r.header("NoColon"), "");

    server.setAnswer("401");
    // request() reports failure for a 401, yet the status stays readable in lastResponse. The
    // client is used a second time here without being set up again.
    EXPECT_FALSE(c.request());
    EXPECT_EQ(c.lastResponse.status, 401);

    DnHttpsClient empty("", "https");
    EXPECT_FALSE(empty.request());
}
