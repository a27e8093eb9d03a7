// The Windows host stand-in's choice of session security: SNMPv1/v2c only.
// It runs the module over the scripted transport of the tests, which has no
// SNMPv3 credentials file or users; a request for SNMPv3 is refused with a
// message that says so instead of falling back to v2c unnoticed.
#include "hostlib/snmp/snmp_credentials.h"

#include <cstdlib>
#include <cstring>

bool chooseSessionSecurity(const std::string& agent, int& /*version*/, UsmProfile& /*profile*/,
                           std::string& error) {
    const char* forced = std::getenv("PELMORA_SNMP_VERSION");
    if (forced != nullptr && std::strcmp(forced, "3") == 0) {
        error = "SNMPv3 is not available in the Windows host stand-in (agent " + agent + ")";
        return false;
    }
    return true;  // SNMPv1/v2c, version already applied by the session
}
