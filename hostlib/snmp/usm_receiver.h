// SNMPv3 users for a receiver of notifications (the trap listener): the
// users of the credentials file, with authentication (authNoPriv or authPriv).
//
// USM keys are localised to the authoritative engine of a message: our own
// engine for informs (their senders discover it), the sender's engine for
// traps. The users are made for our own engine at once; for a trap, the
// receiver looks at the message before net-snmp parses it (prepareFor: its
// authoritative engine ID and user name, read from the BER header without
// decrypting anything) and makes the user for that engine when the name is
// one of the file's and the entry is missing. A message of any other user,
// or one that fails authentication, is then refused by net-snmp as before.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "hostlib/snmp/usm_profile.h"

class UsmNotificationUsers {
public:
    // Users are made for at most this many engine ID and user name pairs:
    // the engine ID of a message is read before anything is authenticated,
    // so without a bound anyone who knows a user name could make the
    // receiver derive keys and keep a user entry for every engine ID they
    // invent. Notifications from engines beyond it do not parse.
    static constexpr size_t kDefaultMaxUsers = 4096;
    explicit UsmNotificationUsers(size_t maxUsers = kDefaultMaxUsers) : _maxUsers(maxUsers) {}

    // Takes the authenticated profiles of the list (a user that appears in
    // more than one profile is taken from the first). False with a message
    // when a profile cannot be used (a protocol this net-snmp build lacks).
    bool setProfiles(const std::vector<UsmProfile>& profiles, std::string& error);
    size_t size() const { return _profiles.size(); }

    // Makes every user for our own engine (for informs). Call after net-snmp's set-up.
    void addForLocalEngine();
    // Makes the user of an SNMPv3 message for its authoritative engine when
    // it is one of ours. False when the message's outer layers are not
    // well-formed (usmMessageIdentity): it must not reach net-snmp's parser.
    bool prepareFor(const unsigned char* message, size_t length);

private:
    bool make(const UsmProfile& profile, const std::string& engineId);

    std::vector<UsmProfile> _profiles;
    size_t _maxUsers;
    std::set<std::string> _made;  // engine ID + '\0' + user name
};

// The authoritative engine ID and user name of an SNMPv3 message; false for
// anything that is not a well-formed SNMPv3 USM message down to its security
// parameters (every element within the one that holds it, the global data and
// the six security parameters present, the message data a SEQUENCE or an
// OCTET STRING).
bool usmMessageIdentity(const unsigned char* message, size_t length, std::string& engineId, std::string& user);

// An SNMPv3 sender discovering our engine ID before an inform (no engine ID,
// no user): answered by net-snmp with a report, no notification and no fault.
bool isUsmDiscoveryProbe(const unsigned char* message, size_t length);
