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
//
// The pass phrases are turned into master keys once (the costly part: a
// million bytes hashed per key) and wiped; a user for a new engine only
// localises those keys (one hash each). net-snmp looks its users up in a
// list, one by one: a user made for an engine whose message then fails
// authentication is removed again before the next message, so a flood of
// invented engine IDs costs a localisation per message and leaves nothing
// behind. Users stay for the engines that authenticated, up to a bound (the
// one authenticated longest ago goes first), so a flood can neither fill the
// list nor lock out a sender that comes later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostlib/snmp/usm_profile.h"

class UsmNotificationUsers {
public:
    // Users are kept for at most this many engine ID and user name pairs of
    // senders' engines that authenticated.
    static constexpr size_t kDefaultMaxUsers = 4096;
    explicit UsmNotificationUsers(size_t maxUsers = kDefaultMaxUsers);
    ~UsmNotificationUsers();
    UsmNotificationUsers(const UsmNotificationUsers&) = delete;
    UsmNotificationUsers& operator=(const UsmNotificationUsers&) = delete;

    // Takes the authenticated profiles of the list (a user that appears in
    // more than one profile is taken from the first), makes their master
    // keys and wipes the pass phrases of its own copies. False with a
    // message when a profile cannot be used (a protocol this net-snmp build
    // lacks, a key that cannot be made).
    bool setProfiles(const std::vector<UsmProfile>& profiles, std::string& error);
    size_t size() const { return _profiles.size(); }

    // Makes every user for our own engine (for informs). Call after net-snmp's set-up.
    void addForLocalEngine();
    // Makes the user of an SNMPv3 message for its authoritative engine when
    // it is one of ours (first removing the user made for the message before,
    // unless that one authenticated). False when the message's outer layers
    // are not well-formed (usmMessageIdentity): it must not reach net-snmp's
    // parser.
    bool prepareFor(const unsigned char* message, size_t length);

    // A message of this user from this engine authenticated: its user stays
    // (at the bound, the user of the engine that authenticated longest ago
    // goes).
    void confirm(const std::string& engineId, const std::string& user);
    // Whether a notification of `user` at net-snmp's security level `level`
    // (SNMP_SEC_LEVEL_*) meets the level of the user's profile: an authPriv
    // user's notification without privacy is refused.
    bool levelAccepted(const std::string& user, int level) const;

    // Users of senders' engines that authenticated, kept now.
    size_t sendersKept() const { return _confirmed.size(); }

private:
    struct Prepared;  // a profile's session record holding its master keys

    bool make(size_t profileIndex, const std::string& engineId);
    void dropPending();
    void evictOne();
    static void removeUser(const std::string& key);  // engine ID + '\0' + user name

    std::vector<UsmProfile> _profiles;  // without pass phrases once set
    std::vector<std::unique_ptr<Prepared>> _prepared;  // one per profile
    size_t _maxUsers;
    uint64_t _clock = 0;
    std::string _pending;  // the user made for the last message, not yet confirmed
    std::map<std::string, uint64_t> _confirmed;  // key -> when last confirmed
    std::set<std::pair<uint64_t, std::string>> _byAge;  // the same, oldest first
    std::set<std::string> _local;  // our own engine's users: never removed
};

// The fields of an SNMPv3 message's header that tell one message from another.
struct UsmMessageHeader {
    std::string engineId;
    std::string boots;  // the INTEGERs' contents as sent
    std::string time;
    std::string user;
    std::string authentication;  // the digest
};

// As usmMessageIdentity, with the rest of the header.
bool usmMessageHeader(const unsigned char* message, size_t length, UsmMessageHeader& header);

// The authoritative engine ID and user name of an SNMPv3 message; false for
// anything that is not a well-formed SNMPv3 USM message down to its security
// parameters (every element within the one that holds it, the global data and
// the six security parameters present, the message data a SEQUENCE or an
// OCTET STRING).
bool usmMessageIdentity(const unsigned char* message, size_t length, std::string& engineId, std::string& user);

// An SNMPv3 sender discovering our engine ID before an inform (no engine ID,
// no user): answered by net-snmp with a report, no notification and no fault.
bool isUsmDiscoveryProbe(const unsigned char* message, size_t length);
