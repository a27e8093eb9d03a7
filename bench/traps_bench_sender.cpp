// Trap sender of the trap benchmark: sends N SNMPv2c linkDown notifications
// (four bindings) to one address with net-snmp's library, from one process.
//
//   traps_bench_sender ADDRESS COUNT trap           fire and forget
//   traps_bench_sender ADDRESS COUNT inform WINDOW  informs, at most WINDOW
//                                                   unacknowledged at a time
//
// Prints the sending time and, for informs, how many were acknowledged.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int outstanding = 0;
long acknowledged = 0;
long failed = 0;

int onResponse(int operation, netsnmp_session*, int, netsnmp_pdu*, void*) {
    --outstanding;
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) {
        ++acknowledged;
    } else {
        ++failed;
    }
    return 1;
}

netsnmp_pdu* linkDown(int command) {
    static const oid sysUpTime[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
    static const oid snmpTrapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
    static const oid linkDownOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 5, 3};
    static const oid ifIndex[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 7};
    static const oid ifAdminStatus[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 7, 7};
    static const oid ifOperStatus[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 7};
    static const oid cause[] = {1, 3, 6, 1, 4, 1, 9, 9, 289, 1, 1, 2, 1, 7, 7};
    netsnmp_pdu* pdu = snmp_pdu_create(command);
    const u_long upTime = 123456;
    const long seven = 7, one = 1, two = 2, eighteen = 18;
    snmp_pdu_add_variable(pdu, sysUpTime, OID_LENGTH(sysUpTime), ASN_TIMETICKS, &upTime, sizeof upTime);
    snmp_pdu_add_variable(pdu, snmpTrapOid, OID_LENGTH(snmpTrapOid), ASN_OBJECT_ID, linkDownOid, sizeof linkDownOid);
    snmp_pdu_add_variable(pdu, ifIndex, OID_LENGTH(ifIndex), ASN_INTEGER, &seven, sizeof seven);
    snmp_pdu_add_variable(pdu, ifAdminStatus, OID_LENGTH(ifAdminStatus), ASN_INTEGER, &one, sizeof one);
    snmp_pdu_add_variable(pdu, ifOperStatus, OID_LENGTH(ifOperStatus), ASN_INTEGER, &two, sizeof two);
    snmp_pdu_add_variable(pdu, cause, OID_LENGTH(cause), ASN_INTEGER, &eighteen, sizeof eighteen);
    return pdu;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (std::strcmp(argv[3], "inform") == 0 && argc < 5)) {
        std::fprintf(stderr, "usage: %s ADDRESS COUNT trap|inform [WINDOW]\n", argv[0]);
        return 2;
    }
    const long count = std::atol(argv[2]);
    const bool inform = std::strcmp(argv[3], "inform") == 0;
    const int window = inform ? std::atoi(argv[4]) : 0;

    setenv("MIBS", "", 1);
    setenv("MIBDIRS", "", 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    init_snmp("pelmora-bench");

    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = argv[1];
    settings.version = SNMP_VERSION_2c;
    static char community[] = "public";
    settings.community = reinterpret_cast<u_char*>(community);
    settings.community_len = std::strlen(community);
    settings.retries = 3;
    settings.timeout = 2000000;  // microseconds
    settings.callback = onResponse;
    netsnmp_session* session = snmp_open(&settings);
    if (session == nullptr) {
        snmp_perror("snmp_open");
        return 1;
    }

    netsnmp_pdu* prototype = linkDown(inform ? SNMP_MSG_INFORM : SNMP_MSG_TRAP2);
    const auto start = std::chrono::steady_clock::now();
    long sent = 0;
    while (sent < count || outstanding > 0) {
        while (sent < count && (!inform || outstanding < window)) {
            netsnmp_pdu* pdu = snmp_clone_pdu(prototype);
            if (inform) {
                if (snmp_async_send(session, pdu, onResponse, nullptr) == 0) {
                    snmp_free_pdu(pdu);
                    ++failed;
                } else {
                    ++outstanding;
                }
            } else if (snmp_send(session, pdu) == 0) {
                snmp_free_pdu(pdu);
                ++failed;
            }
            ++sent;
        }
        if (!inform) break;
        int descriptors = 0;
        int block = 1;
        fd_set readable;
        FD_ZERO(&readable);
        timeval timeout{};
        snmp_select_info(&descriptors, &readable, &timeout, &block);
        const int ready = select(descriptors, &readable, nullptr, nullptr, block ? nullptr : &timeout);
        if (ready > 0) {
            snmp_read(&readable);
        } else if (ready == 0) {
            snmp_timeout();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    snmp_free_pdu(prototype);
    snmp_close(session);
    std::printf("sent %ld %s in %.3f s (%.0f per second)", sent, inform ? "informs" : "traps", seconds,
                sent / seconds);
    if (inform) std::printf(", acknowledged %ld, failed %ld", acknowledged, failed);
    std::printf("\n");
    return failed == 0 ? 0 : 1;
}
