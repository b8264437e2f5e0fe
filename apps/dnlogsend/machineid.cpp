#include "machineid.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ether.h>
#include <openssl/evp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace dnlog {

namespace {

bool systemInterfaces(std::vector<NetInterface>& result)
{
    result.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        NetInterface itf;
        itf.index = ll->sll_ifindex;
        itf.name = a->ifa_name ? a->ifa_name : "";
        itf.flags = a->ifa_flags;
        const size_t len = std::min<size_t>(ll->sll_halen, sizeof(ll->sll_addr));
        itf.address.assign(ll->sll_addr, ll->sll_addr + len);
        result.push_back(std::move(itf));
    }
    ::freeifaddrs(list);
    return true;
}

std::mutex g_listerMutex;
InterfaceLister g_lister;

} // namespace

InterfaceLister setInterfaceListerHook(InterfaceLister lister)
{
    std::lock_guard lock(g_listerMutex);
    InterfaceLister previous = std::move(g_lister);
    g_lister = std::move(lister);
    return previous;
}

bool readNetInterfaces(std::vector<NetInterface>& list)
{
    InterfaceLister lister;
    {
        std::lock_guard lock(g_listerMutex);
        lister = g_lister;
    }
    if (!lister)
        return systemInterfaces(list);
    list = lister();
    return true;
}

std::vector<NetInterface> listNetInterfaces()
{
    std::vector<NetInterface> list;
    readNetInterfaces(list);
    return list;
}

bool getPrimaryMacAddress(std::array<uint8_t, 6>& mac)
{
    mac.fill(0);
    std::vector<NetInterface> list = listNetInterfaces();
    std::stable_sort(list.begin(), list.end(),
                     [](const NetInterface& a, const NetInterface& b) { return a.index < b.index; });
    for (const NetInterface& itf : list) {
        if ((itf.flags & IFF_LOOPBACK) || itf.address.size() != mac.size())
            continue;
        std::copy(itf.address.begin(), itf.address.end(), mac.begin());
        return true;
    }
    return false;
}

std::string sha1Hex(const void* bytes, size_t count)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes, count, digest, &length, EVP_sha1(), nullptr))
        return {};
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

std::string makeMachineId()
{
    std::array<uint8_t, 6> mac{};
    if (!getPrimaryMacAddress(mac))
        return {};
    return sha1Hex(mac.data(), mac.size());
}

std::string interfaceFlagLetters(unsigned flags)
{
    static const struct {
        unsigned bit;
        const char* letters;
    } table[] = {
        {0x1, "U."},   {0x2, "B."},    {0x4, "D."},   {0x8, "L."},  {0x10, "P."},
        {0x20, "T."},  {0x40, "R."},   {0x80, "A."},  {0x100, "P."}, {0x200, "RM."},
        {0x400, "O."}, {0x800, "S.SM."},
    };
    std::string letters;
    for (const auto& entry : table) {
        if (flags & entry.bit)
            letters += entry.letters;
    }
    return letters;
}

bool JxMacAddr::get()
{
    m_entries.clear();
    std::vector<NetInterface> list;
    if (!readNetInterfaces(list))
        return false;
    for (const NetInterface& itf : list)
        eth_process(itf);
    return true;
}

void JxMacAddr::eth_process(const NetInterface& itf)
{
    Entry entry;
    entry.name = itf.name;
    ether_addr addr{};
    std::copy_n(itf.address.begin(), std::min(itf.address.size(), sizeof addr.ether_addr_octet),
                addr.ether_addr_octet);
    char text[32] = {};
    entry.address = ::ether_ntoa_r(&addr, text);
    entry.flags = interfaceFlagLetters(itf.flags);
    m_entries.push_back(std::move(entry));
}

const char* JxMacAddr::eth_ifname(size_t index) const
{
    return index < m_entries.size() ? m_entries[index].name.c_str() : nullptr;
}

const char* JxMacAddr::eth_address(size_t index) const
{
    return index < m_entries.size() ? m_entries[index].address.c_str() : nullptr;
}

const char* JxMacAddr::eth_flags(size_t index) const
{
    return index < m_entries.size() ? m_entries[index].flags.c_str() : nullptr;
}

} // namespace dnlog
