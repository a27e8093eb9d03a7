/*
 * Sets net-snmp's library defaults once per process under std::call_once and then initialises it;
 * every setting must come before init_snmp, which reads them. Library messages are routed through
 * a logging callback into logMessage.
 */
#include "hostlib/snmp/netsnmp_setup.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdlib>
#include <mutex>

#include "hostapi/log.h"

namespace {

constexpr int kHostCategory = 1;

int forwardLog(int, int, void* serverArgument, void*) {
    const auto* message = static_cast<const snmp_log_message*>(serverArgument);
    // net-snmp passes the message as the server argument; a null message or text is dropped. Every
    // message is logged at level 1000, whatever its priority, which is below the log's default
    // threshold of 2000.
    if (message != nullptr && message->msg != nullptr) logMessage(1000, kHostCategory, "net-snmp: %s", message->msg);
    return 0;
}

}  // namespace

void netSnmpSetUp() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Empty MIB and MIB directory lists keep init_snmp from reading or
        // even scanning any MIB module.
        setenv("MIBS", "", 1);
        setenv("MIBDIRS", "", 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_NO_TOKEN_WARNINGS, 1);
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
        snmp_register_callback(SNMP_CALLBACK_LIBRARY, SNMP_CALLBACK_LOGGING, forwardLog, nullptr);
        // The callback handler is registered from LOG_DEBUG up, so messages of every priority
        // reach forwardLog rather than standard error.
        netsnmp_register_loghandler(NETSNMP_LOGHANDLER_CALLBACK, LOG_DEBUG);
        init_snmp("pelmora");
    });
}
