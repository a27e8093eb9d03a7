// MDSGlobal::snmp_trap: turns one trap handed over by the host into a trap
// record when its OID is one of the catalogue's. No SNMP request is sent.
#include <cstdint>
#include <cstring>
#include <string>

#include "hostapi/log.h"
#include "hostapi/trap_pdu.h"
#include "module/mds_global.h"
#include "traps/trap_catalogue.h"
#include "traps/trap_record.h"
#include "traps/trap_texts.h"

bool MDSGlobal::snmp_trap(const TrapPdu* pdu) {
    // The log line keeps its 32-bit "%x" form: the low half of the address.
    logMessage(1000, 2, "> MDSGlobal::snmp_trap - Call - pdu is %x\n",
               static_cast<unsigned>(reinterpret_cast<uintptr_t>(pdu)));
    if (pdu == nullptr) return false;
    logMessage(1000, 2, "> MDSGlobal::snmp_trap - specificTrap is %d\n", static_cast<int>(pdu->specificTrap));
    logMessage(1000, 2, "> MDSGlobal::snmp_trap - snmp->trap.len = %d\n", static_cast<int>(pdu->trap.len));
    logMessage(1000, 2, "> MDSGlobal::snmp_trap - AgentIP.length is %d\n", static_cast<int>(pdu->AgentIP.length));

    const std::string address = trapAddressText(*pdu);
    logMessage(1000, 2, "> MDSGlobal::snmp_trap - ip is %s\n", address.c_str());

    logMessage(1000, 2, "> MDSGlobal::snmp_trap - community.length is %d\n",
               static_cast<int>(pdu->community.length));
    const std::string community = trapCommunityText(*pdu);
    logMessage(1000, 2, "> MDSGlobal::snmp_trap - community is %s\n", community.c_str());

    std::string oidText;
    if (!oidToStr(pdu->trapOid, oidText)) {
        logMessage(1000, 2, " MDSGlobal::snmp_trap - SnmpMgrOidToStr() failed\n");
        return false;
    }
    logMessage(1000, 2, "MDSGlobal::snmp_trap - trapOid is %s\n", oidText.c_str());

    // Exact match of the whole text: a trap whose OID merely begins with a
    // catalogue OID is not that notification.
    for (const TrapDef& row : trapList) {
        if (oidText == row.trapOid) writeTrapRecord(row, *pdu, oidText, address, community);
    }
    return true;
}
