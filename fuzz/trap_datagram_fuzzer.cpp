// A received datagram through the trap listener's mapping into the module:
// the listener's TrapPduMapping parses the bytes with net-snmp (SNMPv1/v2c)
// and maps a notification into the host's TrapPdu, with an IPv4, IPv6 or no
// source address; the module's SnmpTrap converts it. Every record kept must
// be well-formed XML.
#include <fuzzer/FuzzedDataProvider.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "hostlib/snmp/netsnmp_setup.h"
#include "listener/trap_pdu_mapping.h"

extern "C" bool Init();
extern "C" bool SnmpTrap(TrapPdu* pdu);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    netSnmpSetUp();
    Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Five bytes choose the source address; the rest is the datagram.
    constexpr size_t kHeader = 5;
    if (size <= kHeader) return 0;
    FuzzedDataProvider header(data, kHeader);
    sockaddr_storage source{};
    socklen_t sourceLength = 0;
    const int family = header.ConsumeIntegralInRange<int>(0, 2);
    if (family == 1) {
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&source);
        ipv4->sin_family = AF_INET;
        ipv4->sin_addr.s_addr = header.ConsumeIntegral<uint32_t>();
        sourceLength = sizeof(sockaddr_in);
    } else if (family == 2) {
        auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&source);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_addr.s6_addr[15] = 1;
        sourceLength = sizeof(sockaddr_in6);
    }

    static TrapPduMapping mapping;  // reused from datagram to datagram, as the listener does
    if (mapping.map(data + kHeader, size - kHeader, sourceLength > 0 ? reinterpret_cast<sockaddr*>(&source) : nullptr,
                    sourceLength))
        SnmpTrap(&mapping.pdu());
    requireWellFormedDocuments();
    return 0;
}
