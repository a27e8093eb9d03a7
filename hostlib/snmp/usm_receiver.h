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
// localises those keys (one hash each), so a flood of invented engine IDs
// costs little. The users made for senders' engines are bounded; at the
// bound the users of engines that never authenticated go first (oldest
// first), so a flood cannot lock out senders that authenticate later.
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
    // senders' engines: the engine ID of a message is read before anything
    // is authenticated, so without a bound anyone who knows a user name
    // could make the receiver keep a user entry for every engine ID they
    // invent.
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
    // it is one of ours. False when the message's outer layers are not
    // well-formed (usmMessageIdentity): it must not reach net-snmp's parser.
    bool prepareFor(const unsigned char* message, size_t length);

    // A message of this user from this engine authenticated: its user is
    // kept before those of engines that never did.
    void confirm(const std::string& engineId, const std::string& user);
    // Whether a notification of `user` at net-snmp's security level `level`
    // (SNMP_SEC_LEVEL_*) meets the level of the user's profile: an authPriv
    // user's notification without privacy is refused.
    bool levelAccepted(const std::string& user, int level) const;

    // Users of senders' engines kept now (our own engine's not counted).
    size_t sendersKept() const { return _made.size(); }

private:
    struct Prepared;  // a profile's session record holding its master keys
    struct Made {
        bool confirmed = false;
        uint64_t stamp = 0;  // when made or last confirmed
    };

    bool make(size_t profileIndex, const std::string& engineId);
    void evictOne();
    static void removeUser(const std::string& engineId, const std::string& user);

    std::vector<UsmProfile> _profiles;  // without pass phrases once set
    std::vector<std::unique_ptr<Prepared>> _prepared;  // one per profile
    size_t _maxUsers;
    uint64_t _clock = 0;
    std::map<std::string, Made> _made;  // engine ID + '\0' + user name, senders' engines
    // Eviction order: (stamp, key) of the users of engines that never
    // authenticated, then of those that did.
    std::set<std::pair<uint64_t, std::string>> _unconfirmed, _confirmed;
    std::set<std::string> _local;  // our own engine's users: never evicted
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
