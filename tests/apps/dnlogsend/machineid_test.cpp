#include "logsendtest.h"

#include "machineid.h"

#include <gtest/gtest.h>

#include <array>

using namespace dnlog;

namespace {
class ListerScope {
public:
    explicit ListerScope(std::vector<NetInterface> list)
        : m_previous(setInterfaceListerHook([list] { return list; }))
    {
    }
    ~ListerScope() { setInterfaceListerHook(m_previous); }

private:
    InterfaceLister m_previous;
};
} // namespace

TEST(LogSendMachineId, DigestOfTheAddress)
{
    const uint8_t zeros[6] = {};
    EXPECT_EQ(sha1Hex(zeros, 6), "7722745105e9e02e8f1aaf17f7b3aac5c56cd805");
    EXPECT_EQ(sha1Hex("abc", 3), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // An interface whose address reads as six zero bytes still names the machine.
    ListerScope scope({{1, "lo", 0x49, {0, 0, 0, 0, 0, 0}}, {2, "eth0", 0x1043, {0, 0, 0, 0, 0, 0}}});
    EXPECT_EQ(makeMachineId(), "7722745105e9e02e8f1aaf17f7b3aac5c56cd805");
}

TEST(LogSendMachineId, ThePrimaryInterfaceIsTheFirstRealOneByIndex)
{
    const std::vector<uint8_t> a = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0a};
    const std::vector<uint8_t> b = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0b};
    struct Case {
        const char* what;
        std::vector<NetInterface> list;
        std::vector<uint8_t> expected; // empty: no machine id
    };
    const Case cases[] = {
        {"loopback only", {{1, "lo", 0x49, {0, 0, 0, 0, 0, 0}}}, {}},
        {"loopback with an address", {{1, "lo", 0x49, a}}, {}},
        {"no interfaces", {}, {}},
        {"by index, not list order", {{3, "eth1", 0x1043, b}, {2, "eth0", 0x1043, a}}, a},
        {"all-zero address taken", {{2, "ifb0", 0x82, {0, 0, 0, 0, 0, 0}}, {3, "eth0", 0x1043, b}}, {0, 0, 0, 0, 0, 0}},
        {"not six bytes skipped", {{2, "ib0", 0x1043, std::vector<uint8_t>(20, 7)}, {4, "eth0", 0x1043, a}}, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListerScope scope(c.list);
        std::array<uint8_t, 6> mac{};
        EXPECT_EQ(getPrimaryMacAddress(mac), !c.expected.empty());
        if (c.expected.empty()) {
            EXPECT_EQ(makeMachineId(), "");
        } else {
            EXPECT_TRUE(std::equal(mac.begin(), mac.end(), c.expected.begin()));
            const std::string id = makeMachineId();
            EXPECT_EQ(id, sha1Hex(c.expected.data(), 6));
            EXPECT_EQ(id.size(), 40u);
            EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_EQ(makeMachineId(), id);
        }
    }
}

TEST(LogSendMachineId, InterfaceListerNamesAddressesAndFlags)
{
    EXPECT_EQ(interfaceFlagLetters(0x8863), "U.B.T.R.S.SM.");
    EXPECT_EQ(interfaceFlagLetters(0x0), "");
    EXPECT_EQ(interfaceFlagLetters(0xfff), "U.B.D.L.P.T.R.A.P.RM.O.S.SM.");

    ListerScope scope({{1, "lo", 0x9, {0, 0, 0, 0, 0, 0}}, {2, "eth0", 0x43, {0x02, 0xab, 0x0c, 0, 0x10, 0xff}}});
    JxMacAddr lister;
    ASSERT_TRUE(lister.get());
    ASSERT_EQ(lister.eth_count(), 2u);
    EXPECT_STREQ(lister.eth_ifname(1), "eth0");
    EXPECT_STREQ(lister.eth_address(1), "2:ab:c:0:10:ff");
    EXPECT_STREQ(lister.eth_flags(1), "U.B.R.");
    EXPECT_STREQ(lister.eth_flags(0), "U.L.");
    EXPECT_EQ(lister.eth_ifname(2), nullptr);
    EXPECT_EQ(lister.eth_address(2), nullptr);
    EXPECT_EQ(lister.eth_flags(2), nullptr);
}

TEST(LogSendMachineId, TheSystemListHoldsTheLoopback)
{
    JxMacAddr lister;
    ASSERT_TRUE(lister.get());
    bool loopback = false;
    for (size_t i = 0; i < lister.eth_count(); ++i) {
        if (std::string(lister.eth_ifname(i)) == "lo") {
            loopback = true;
            EXPECT_NE(std::string(lister.eth_flags(i)).find("L."), std::string::npos);
            EXPECT_STREQ(lister.eth_address(i), "0:0:0:0:0:0");
        }
    }
    EXPECT_TRUE(loopback);
    // Whatever the machine, its id is stable and of one form.
    const std::string id = makeMachineId();
    EXPECT_TRUE(id.empty() || id.size() == 40u);
    EXPECT_EQ(makeMachineId(), id);
}

TEST(LogSendMachineId, WithoutAnIdRecordsAndNamesGoWithoutIt)
{
    kvtest::LogSendScope scope(kvtest::kNoMachine);
    EXPECT_EQ(makeMachineId(), "");
    const std::string record = R"({"type":"Boot","procid":7,"data":{"b":1,"a":2}})";
    EXPECT_EQ(addMachineIdToRecord(record), record);
}
