/*
 * Clones the parsed inform into a Response with zero error fields and sends it through the
 * listener's session.
 */
#include "listener/inform_reply.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

bool acknowledgeInform(void* session, const snmp_pdu& inform) {
    netsnmp_pdu* reply = snmp_clone_pdu(const_cast<netsnmp_pdu*>(&inform));
    if (reply == nullptr) return false;
    reply->command = SNMP_MSG_RESPONSE;
    reply->errstat = 0;
    reply->errindex = 0;
    // On a failed send net-snmp leaves the clone to the caller.
    if (snmp_sess_send(session, reply) == 0) {
        snmp_free_pdu(reply);
        return false;
    }
    return true;
}
