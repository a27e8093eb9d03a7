// A net-snmp session record set up for SNMPv3 from a profile: user, level,
// context, protocols, and the keys made from the pass phrases (or the
// localised keys as given). The record owns the storage its pointers lead
// into and wipes the keys when it goes. Used to open SNMPv3 sessions and, never
// opened, to have net-snmp make a USM user for a given engine.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <string>
#include <vector>

#include "hostlib/snmp/snmp_transport.h"

struct UsmSessionRecord {
    UsmSessionRecord();
    ~UsmSessionRecord();
    UsmSessionRecord(const UsmSessionRecord&) = delete;
    UsmSessionRecord& operator=(const UsmSessionRecord&) = delete;

    netsnmp_session session;
    std::string peer;
    std::string user;
    std::string context;
    std::vector<unsigned char> authLocalKey;
    std::vector<unsigned char> privLocalKey;
};

// Fills record from settings (agent, retries, timeout, the profile): "" or
// why the profile cannot be used here (never a pass phrase).
std::string fillUsmSessionRecord(const TransportSettings& settings, UsmSessionRecord& record);
