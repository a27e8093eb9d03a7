// Which management-address hosts discovery contacts: host names and IP
// addresses with an optional port, never a text net-snmp would read with a
// transport of its own.
#include <gtest/gtest.h>

#include <string>

#include "switch/udp_host_address.h"

namespace {

struct AddressCase {
    const char* text;
    bool followed;
};

TEST(UdpHostAddress, OnlyPlainUdpHostsAreFollowed) {
    const AddressCase cases[] = {
        // host names and IPv4 addresses, with and without a port
        {"127.0.0.1", true},
        {"127.0.0.1:1161", true},
        {"127.0.0.1:65535", true},
        {"127.0.0.1:1", true},
        {"127.0.0.1:0", true},
        {"127.0.0.1:0001161", true},
        {"localhost", true},
        {"LOCALHOST:161", true},
        {"switch-a.example.net", true},
        {"sw_1.example:1161", true},
        {"9509.example", true},
        // IPv6
        {"[::1]", true},
        {"[::1]:1161", true},
        {"[fd00::a:1]:161", true},
        {"::1", true},
        {"fd00::1", true},
        {"::ffff:127.0.0.1", true},
        // transport specifiers, as the switch spells them
        {"tcp:127.0.0.1:17399", false},
        {"tcp:127.0.0.1", false},
        {"TCP:127.0.0.1:161", false},
        {"udp:127.0.0.1:161", false},
        {"udp6:[::1]:161", false},
        {"udpv6:[::1]", false},
        {"tcp6:[::1]:161", false},
        {"unix:", false},
        {"unix:/var/run/agentx", false},
        {"tcp:161", false},
        {"Tcp:161", false},
        {"dtlsudp:127.0.0.1:10161", false},
        {"tlstcp:127.0.0.1:10161", false},
        {"ssh:127.0.0.1", false},
        {"alias:x", false},
        {"callback:1", false},
        {"ipx:00000000/000000000000:161", false},
        {"tcp", false},
        {"unix", false},
        // ports
        {"127.0.0.1:", false},
        {"127.0.0.1:65536", false},
        {"127.0.0.1:99999", false},
        {"127.0.0.1:00000000000000065536", false},
        {"127.0.0.1:16x", false},
        {"127.0.0.1:-1", false},
        {"127.0.0.1: 161", false},
        {"[::1]:", false},
        {"[::1]x", false},
        // anything else
        {"", false},
        {" 127.0.0.1", false},
        {"127.0.0.1 x", false},
        {"-x", false},
        {"9509", false},
        {"9509:161", false},
        {".example", false},
        {"host/path", false},
        {"a@b", false},
        {"[]", false},
        {"[::1", false},
        {"[127.0.0.1]", false},
        {"[fe80::1%eth0]", false},
        {"fe80::1%eth0", false},
        {"fd00::g", false},
        {"ab::cd::zz", false},
    };
    for (const AddressCase& c : cases) EXPECT_EQ(isUdpHostAddress(c.text), c.followed) << "\"" << c.text << "\"";
}

}  // namespace
