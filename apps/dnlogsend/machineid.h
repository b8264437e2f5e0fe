#pragma once
// The machine id: the SHA-1 of the primary network interface's MAC address, so the log
// server tells machines apart without receiving the address itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dnlog {

// One network interface as the system lists it.
struct NetInterface {
    int index = 0;
    std::string name;
    unsigned flags = 0;
    std::vector<uint8_t> address;
};

using InterfaceLister = std::function<std::vector<NetInterface>()>;
// Replaces how interfaces are listed (tests give their own); an empty one brings the
// system's list back. Answers the previous lister.
InterfaceLister setInterfaceListerHook(InterfaceLister lister);
// False when the system's interface table cannot be read.
bool readNetInterfaces(std::vector<NetInterface>& list);
std::vector<NetInterface> listNetInterfaces();

// The first non-loopback interface, by index, with a 6-byte address (six zero bytes included).
bool getPrimaryMacAddress(std::array<uint8_t, 6>& mac);
std::string sha1Hex(const void* bytes, size_t count);
// 40 lower-case hex digits, or empty without a primary interface.
std::string makeMachineId();

// Flag letters of an interface in the long-standing numeric table.
std::string interfaceFlagLetters(unsigned flags);

// A lister of the machine's interfaces: name, colon-separated address and flag letters.
class JxMacAddr {
public:
    // False when the interface table cannot be read.
    bool get();
    size_t eth_count() const { return m_entries.size(); }
    // Null when index is not below eth_count().
    const char* eth_ifname(size_t index) const;
    const char* eth_address(size_t index) const;
    const char* eth_flags(size_t index) const;

private:
    struct Entry {
        std::string name;
        std::string address;
        std::string flags;
    };
    void eth_process(const NetInterface& itf);
    std::vector<Entry> m_entries;
};

} // namespace dnlog
