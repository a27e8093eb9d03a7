// A received SNMPv3 datagram through the trap listener's SNMPv3 path: the
// header reader (usmMessageIdentity, isUsmDiscoveryProbe), the users made for
// the sender's engine before parsing (UsmNotificationUsers::prepareFor, with
// a small bound so that invented engine IDs soon stop costing a key each),
// then net-snmp's parse with those users, the mapping into a TrapPdu and the
// module's SnmpTrap. Every record kept must be well-formed XML. The seeds
// are traps of net-snmp's snmptrap -v3 from the users below.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "hostlib/snmp/netsnmp_setup.h"
#include "hostlib/snmp/usm_receiver.h"
#include "listener/trap_pdu_mapping.h"

extern "C" bool Init();
extern "C" bool SnmpTrap(TrapPdu* pdu);

namespace {

// The seed traps' users (fuzzing credentials, nothing else uses them).
UsmProfile fuzzUser(const char* user, SecurityLevel level) {
    UsmProfile profile;
    profile.name = user;
    profile.user = user;
    profile.level = level;
    profile.auth = AuthProtocol::Sha1;
    profile.authPassphrase = "fuzz-auth-phrase";
    profile.priv = PrivProtocol::Aes128;
    profile.privPassphrase = "fuzz-priv-phrase";
    return profile;
}

UsmNotificationUsers& users() {
    static UsmNotificationUsers made(16);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    netSnmpSetUp();
    Init();
    std::string error;
    if (!users().setProfiles({fuzzUser("fuzz-priv", SecurityLevel::AuthPriv),
                              fuzzUser("fuzz-auth", SecurityLevel::AuthNoPriv)},
                             error))
        std::abort();
    users().addForLocalEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string engine, user;
    if (usmMessageIdentity(data, size, engine, user) && (engine.size() > size || user.size() > size)) std::abort();
    isUsmDiscoveryProbe(data, size);

    static TrapPduMapping mapping = [] {
        TrapPduMapping made;
        made.acceptSnmpV3([](const uint8_t* bytes, size_t length) { return users().prepareFor(bytes, length); });
        return made;
    }();
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (mapping.map(data, size, reinterpret_cast<sockaddr*>(&source), sizeof source)) SnmpTrap(&mapping.pdu());
    requireWellFormedDocuments();
    return 0;
}
