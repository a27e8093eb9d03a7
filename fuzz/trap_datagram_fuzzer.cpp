// A received datagram through the trap listener's mapping into the module:
// net-snmp parses the bytes as an SNMPv1/v2c message the way the listener's
// session does, the listener's TrapPduBuilder maps a notification into the
// host's TrapPdu (with an IPv4, IPv6 or no source address), and the module's
// SnmpTrap converts it. Every record kept must be well-formed XML.
//
// The listener keeps its mapping inside cli/trap_listener.cpp; the file is
// compiled into this target so the mapping is the one the listener runs.
#include "cli/trap_listener.cpp"

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_support.h"

extern "C" bool Init();
extern "C" bool SnmpTrap(TrapPdu* pdu);

namespace {

// The datagram's source address as the listener's transport records it.
void setSource(netsnmp_pdu& pdu, FuzzedDataProvider& input) {
    const int family = input.ConsumeIntegralInRange<int>(0, 2);
    if (family == 0) return;
    auto* pair = static_cast<netsnmp_indexed_addr_pair*>(calloc(1, sizeof(netsnmp_indexed_addr_pair)));
    if (family == 1) {
        pair->remote_addr.sin.sin_family = AF_INET;
        pair->remote_addr.sin.sin_addr.s_addr = input.ConsumeIntegral<uint32_t>();
    } else {
        pair->remote_addr.sin6.sin6_family = AF_INET6;
        pair->remote_addr.sin6.sin6_addr.s6_addr[15] = 1;
    }
    pdu.transport_data = pair;
    pdu.transport_data_length = sizeof(netsnmp_indexed_addr_pair);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    netSnmpSetUp();
    snmp_disable_log();
    Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Five bytes choose the source address; the rest is the datagram.
    constexpr size_t kHeader = 5;
    if (size <= kHeader) return 0;
    FuzzedDataProvider header(data, kHeader);
    std::vector<u_char> datagram(data + kHeader, data + size);
    if (datagram.empty()) return 0;

    // SNMPv1 and v2c only, as the listener's session accepts them; the
    // version and community come first.
    u_char community[256];
    size_t communityLength = sizeof community;
    size_t length = datagram.size();
    long version = -1;
    if (snmp_comstr_parse(datagram.data(), &length, community, &communityLength, &version) == nullptr) return 0;
    if (version != SNMP_VERSION_1 && version != SNMP_VERSION_2c) return 0;

    netsnmp_session session{};
    snmp_sess_init(&session);
    session.version = SNMP_DEFAULT_VERSION;
    netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    if (snmp_parse(nullptr, &session, pdu, datagram.data(), datagram.size()) == SNMPERR_SUCCESS) {
        setSource(*pdu, header);
        TrapPduBuilder builder;
        if (builder.build(*pdu)) SnmpTrap(&builder.pdu());
    }
    snmp_free_pdu(pdu);
    requireWellFormedDocuments();
    return 0;
}
