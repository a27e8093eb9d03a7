/*
 * Reads the outer layers of an incoming SNMPv3 message with bounds-checked BER parsing to learn
 * its engine ID and user, and keeps net-snmp USM users for notification receivers.
 * UsmNotificationUsers fills one session record for each distinct user in setProfiles. From these
 * records, make creates net-snmp users for an engine ID: permanent ones for the local engine
 * through addForLocalEngine, and users made on demand for remote engines through prepareFor. A
 * user made on demand stays pending until confirm moves it into a bounded set that is evicted
 * oldest first. A message for any other key removes the pending user.
 */
#include "hostlib/snmp/usm_receiver.h"

#include "hostlib/snmp/usm_session.h"
#include "hostlib/snmp/usm_session_record.h"

#include <net-snmp/library/snmpusm.h>

#include <cstdlib>
#include <cstring>

namespace {

// One BER element: tag, and where its value lies.
struct Element {
    unsigned char tag = 0;
    // Points into the caller's buffer; nothing is copied.
    const unsigned char* value = nullptr;
    size_t length = 0;
};

// Reads the element at `at` (not beyond end) and moves past it.
bool readElement(const unsigned char*& at, const unsigned char* end, Element& element) {
    // Needs at least a tag byte and a length byte, and the value must fit before end.
    if (end - at < 2) return false;
    element.tag = *at++;
    size_t length = *at++;
    if (length & 0x80) {
        const int octets = static_cast<int>(length & 0x7f);
        // Accepts long-form lengths of 1 to 4 octets; the indefinite form 0x80 and longer forms
        // fail. Example: 82 01 00 gives a length of 256.
        if (octets == 0 || octets > 4 || end - at < octets) return false;
        length = 0;
        for (int i = 0; i < octets; ++i) length = (length << 8) | *at++;
    }
    if (static_cast<size_t>(end - at) < length) return false;
    element.value = at;
    element.length = length;
    at += length;
    return true;
}

u_char* heapCopy(const std::vector<unsigned char>& key) {
    // Gives nullptr for an empty key, so that session field stays null; a malloc failure also
    // gives nullptr.
    if (key.empty()) return nullptr;
    auto* copy = static_cast<u_char*>(std::malloc(key.size()));
    if (copy != nullptr) std::memcpy(copy, key.data(), key.size());
    return copy;
}

void freeKey(u_char*& key, size_t length) {
    if (key == nullptr) return;
    // The bytes are zeroed before the free so the key does not stay in freed memory, and the
    // pointer is nulled.
    explicit_bzero(key, length);
    std::free(key);
    key = nullptr;
}

constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kOctets = 0x04;

}  // namespace

// Every element of the message's outer layers is read against the bounds of
// the element that holds it: net-snmp's own SNMPv3 parser reads an inner
// length without that check and runs past the end of the datagram.
bool usmMessageHeader(const unsigned char* message, size_t length, UsmMessageHeader& header) {
    if (message == nullptr) return false;
    const unsigned char* at = message;
    Element whole;
    if (!readElement(at, message + length, whole) || whole.tag != kSequence) return false;
    // SEQUENCE { version, msgGlobalData, msgSecurityParameters, msgData }
    at = whole.value;
    // Each layer ends where the element that holds it ends, so a child that claims more bytes than
    // its parent fails.
    const unsigned char* const end = whole.value + whole.length;
    Element version, global, security, data;
    // The version must be a one-byte INTEGER equal to 3.
    if (!readElement(at, end, version) || version.tag != kInteger || version.length != 1 || version.value[0] != 3)
        return false;
    if (!readElement(at, end, global) || global.tag != kSequence) return false;
    if (!readElement(at, end, security) || security.tag != kOctets) return false;
    // msgData may be a SEQUENCE or an OCTET STRING; only its tag is checked.
    if (!readElement(at, end, data) || (data.tag != kSequence && data.tag != kOctets)) return false;

    // msgGlobalData: SEQUENCE { msgID, msgMaxSize, msgFlags, msgSecurityModel }
    const unsigned char* field = global.value;
    const unsigned char* const globalEnd = global.value + global.length;
    Element id, maxSize, flags, model;
    if (!readElement(field, globalEnd, id) || id.tag != kInteger || !readElement(field, globalEnd, maxSize) ||
        maxSize.tag != kInteger || !readElement(field, globalEnd, flags) || flags.tag != kOctets ||
        !readElement(field, globalEnd, model) || model.tag != kInteger)
        return false;

    // msgSecurityParameters: SEQUENCE { engine ID, boots, time, user name, auth, priv }
    field = security.value;
    Element parameters;
    // The security parameters are an OCTET STRING that holds a BER SEQUENCE, so a second element
    // is read inside it.
    if (!readElement(field, security.value + security.length, parameters) || parameters.tag != kSequence)
        return false;
    field = parameters.value;
    const unsigned char* const parametersEnd = parameters.value + parameters.length;
    Element engine, boots, time, name, authentication, privacy;
    if (!readElement(field, parametersEnd, engine) || engine.tag != kOctets) return false;
    if (!readElement(field, parametersEnd, boots) || boots.tag != kInteger) return false;
    if (!readElement(field, parametersEnd, time) || time.tag != kInteger) return false;
    if (!readElement(field, parametersEnd, name) || name.tag != kOctets) return false;
    if (!readElement(field, parametersEnd, authentication) || authentication.tag != kOctets) return false;
    if (!readElement(field, parametersEnd, privacy) || privacy.tag != kOctets) return false;
    // Copies fields as raw bytes. std::string keeps any zero bytes in an engine ID, and boots and
    // time stay as encoded integer contents, not numbers.
    auto text = [](const Element& element) {
        return std::string(reinterpret_cast<const char*>(element.value), element.length);
    };
    header.engineId = text(engine);
    header.boots = text(boots);
    header.time = text(time);
    header.user = text(name);
    header.authentication = text(authentication);
    return true;
}

// On failure, engineId and user are left unchanged.
bool usmMessageIdentity(const unsigned char* message, size_t length, std::string& engineId, std::string& user) {
    UsmMessageHeader header;
    if (!usmMessageHeader(message, length, header)) return false;
    engineId = std::move(header.engineId);
    user = std::move(header.user);
    return true;
}

bool isUsmDiscoveryProbe(const unsigned char* message, size_t length) {
    std::string engineId, user;
    // A message with an empty engine ID and an empty user, as probeMessage builds.
    return usmMessageIdentity(message, length, engineId, user) && engineId.empty() && user.empty();
}

// A profile's session record, filled once: it holds the master keys made
// from the pass phrases (or the localised keys as given), never opened.
struct UsmNotificationUsers::Prepared {
    UsmSessionRecord record;
};

// A limit of zero becomes one, so the eviction loop in confirm can end.
UsmNotificationUsers::UsmNotificationUsers(size_t maxUsers) : _maxUsers(maxUsers == 0 ? 1 : maxUsers) {}

UsmNotificationUsers::~UsmNotificationUsers() = default;

namespace {

void wipeText(std::string& text) {
    // Zeroes the characters before clearing, so the freed text holds no pass phrase.
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

}  // namespace

bool UsmNotificationUsers::setProfiles(const std::vector<UsmProfile>& profiles, std::string& error) {
    // All state of this object is cleared first. NoAuthNoPriv profiles are skipped, and only the
    // first profile for each user name is kept. A protocol missing from this net-snmp build, or a
    // record that cannot be filled, returns the error and keeps the profiles accepted so far.
    _profiles.clear();
    _prepared.clear();
    _pending.clear();
    _confirmed.clear();
    _byAge.clear();
    _local.clear();
    for (const UsmProfile& profile : profiles) {
        if (profile.level == SecurityLevel::NoAuthNoPriv) continue;
        bool known = false;
        for (const UsmProfile& taken : _profiles) known = known || taken.user == profile.user;
        if (known) continue;
        if (!authProtocolAvailable(profile.auth)) {
            error = "profile '" + profile.name + "': authentication protocol " + authProtocolName(profile.auth) +
                    " is not available in this net-snmp build";
            return false;
        }
        if (profile.level == SecurityLevel::AuthPriv && !privProtocolAvailable(profile.priv)) {
            error = "profile '" + profile.name + "': privacy protocol " + privProtocolName(profile.priv) +
                    " is not available in this net-snmp build";
            return false;
        }
        auto prepared = std::make_unique<Prepared>();
        TransportSettings settings;
        settings.version = 3;
        settings.usm = profile;
        const std::string problem = fillUsmSessionRecord(settings, prepared->record);
        // The record keeps the derived keys. The pass phrases are wiped from the local settings
        // copy and from the stored profile, so later code sees only names, levels, protocols and
        // keys.
        wipeText(settings.usm.authPassphrase);
        wipeText(settings.usm.privPassphrase);
        if (!problem.empty()) {
            error = problem;
            return false;
        }
        _profiles.push_back(profile);
        wipeText(_profiles.back().authPassphrase);
        wipeText(_profiles.back().privPassphrase);
        _prepared.push_back(std::move(prepared));
    }
    return true;
}

void UsmNotificationUsers::addForLocalEngine() {
    u_char engine[SNMP_MAXBUF_SMALL];
    // Reads this process's own net-snmp engine ID; a zero length means there is none, and nothing
    // is made.
    const size_t length = snmpv3_get_engineID(engine, sizeof engine);
    if (length == 0) return;
    const std::string engineId(reinterpret_cast<const char*>(engine), length);
    for (size_t i = 0; i < _profiles.size(); ++i) {
        // Keys in _local are never evicted or made pending.
        if (make(i, engineId)) _local.insert(engineId + '\0' + _profiles[i].user);
    }
}

bool UsmNotificationUsers::prepareFor(const unsigned char* message, size_t length) {
    std::string engineId, user;
    // Returns false only when the header cannot be read. A message with an empty engine ID needs
    // no user.
    if (!usmMessageIdentity(message, length, engineId, user)) return false;
    if (_profiles.empty() || engineId.empty()) return true;
    // A zero byte separates the engine ID from the user name; removeUser splits the key at the
    // last zero byte.
    const std::string key = engineId + '\0' + user;
    if (key == _pending) return true;
    // Any other key first removes the pending user, so at most one unconfirmed user exists at a
    // time.
    dropPending();
    if (_local.count(key) > 0 || _confirmed.count(key) > 0) return true;
    // Only the first profile whose user name matches is tried; pending is set only if net-snmp
    // made the user.
    for (size_t i = 0; i < _profiles.size(); ++i) {
        if (_profiles[i].user != user) continue;
        if (make(i, engineId)) _pending = key;
        break;
    }
    return true;
}

void UsmNotificationUsers::dropPending() {
    if (_pending.empty()) return;
    removeUser(_pending);
    _pending.clear();
}

void UsmNotificationUsers::confirm(const std::string& engineId, const std::string& user) {
    // A key that is already confirmed gets a fresh stamp, which moves it to the young end of
    // _byAge. A new key is taken only if it is the pending one. Example: with maxUsers 2 and two
    // keys confirmed, confirming a third evicts the one with the smallest stamp.
    const std::string key = engineId + '\0' + user;
    auto found = _confirmed.find(key);
    if (found != _confirmed.end()) {
        _byAge.erase({found->second, key});
        found->second = ++_clock;
        _byAge.insert({found->second, key});
        return;
    }
    if (key != _pending) return;  // our own engine's, or none of ours
    _pending.clear();
    while (_confirmed.size() >= _maxUsers) evictOne();
    const uint64_t stamp = ++_clock;
    _confirmed[key] = stamp;
    _byAge.insert({stamp, key});
}

bool UsmNotificationUsers::levelAccepted(const std::string& user, int level) const {
    // The first profile with the user decides, and an unknown user is refused. The net-snmp level
    // constants rise from noAuth to authPriv, so a higher level also passes.
    for (const UsmProfile& profile : _profiles) {
        if (profile.user != user) continue;
        const int wanted = profile.level == SecurityLevel::AuthPriv ? SNMP_SEC_LEVEL_AUTHPRIV : SNMP_SEC_LEVEL_AUTHNOPRIV;
        return level >= wanted;
    }
    return false;
}

void UsmNotificationUsers::evictOne() {
    // Removes the entry with the smallest stamp from both maps and from net-snmp.
    if (_byAge.empty()) return;
    const std::string key = _byAge.begin()->second;
    _byAge.erase(_byAge.begin());
    _confirmed.erase(key);
    removeUser(key);
}

void UsmNotificationUsers::removeUser(const std::string& key) {
    // Engine IDs hold zero bytes; the file's user names do not.
    const size_t zero = key.rfind('\0');
    std::string engine = key.substr(0, zero);
    std::string name = key.substr(zero + 1);
    // A user that net-snmp does not hold is ignored; a user it holds is taken off its list and
    // then freed.
    if (usmUser* old = usm_get_user(reinterpret_cast<u_char*>(engine.data()), engine.size(), name.data())) {
        usm_remove_user(old);
        usm_free_user(old);
    }
}

// net-snmp makes a USM user from a session's settings, localising the master
// keys (and extending them for AES-192/256) to the session's engine ID: the
// profile's prepared record, with the engine set for the call.
bool UsmNotificationUsers::make(size_t profileIndex, const std::string& engineId) {
    // The engine ID is copied into a local string, and the session points at it only during this
    // call.
    UsmSessionRecord& record = _prepared[profileIndex]->record;
    std::string engine = engineId;
    netsnmp_session& session = record.session;
    // Any earlier user for this engine and name is removed first, so making it again replaces that
    // user.
    removeUser(engineId + '\0' + _profiles[profileIndex].user);
    session.securityEngineID = reinterpret_cast<u_char*>(engine.data());
    session.securityEngineIDLen = engine.size();
    // net-snmp marks a session whose user it made and makes none again for it.
    session.flags &= ~SNMP_FLAGS_USER_CREATED;
    // net-snmp may free localised keys it has taken over: it gets heap copies.
    session.securityAuthLocalKey = heapCopy(record.authLocalKey);
    session.securityAuthLocalKeyLen = record.authLocalKey.size();
    session.securityPrivLocalKey = heapCopy(record.privLocalKey);
    session.securityPrivLocalKeyLen = record.privLocalKey.size();
    // The keys handed over are wiped and freed whether or not the user was made, and their lengths
    // are then set to zero.
    const bool made = usm_create_user_from_session(&session) == SNMPERR_SUCCESS;
    freeKey(session.securityAuthLocalKey, session.securityAuthLocalKeyLen);
    freeKey(session.securityPrivLocalKey, session.securityPrivLocalKeyLen);
    session.securityAuthLocalKeyLen = 0;
    session.securityPrivLocalKeyLen = 0;
    session.securityEngineID = nullptr;  // the record does not own it
    session.securityEngineIDLen = 0;
    return made;
}
