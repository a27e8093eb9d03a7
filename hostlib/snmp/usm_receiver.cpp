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
    const unsigned char* value = nullptr;
    size_t length = 0;
};

// Reads the element at `at` (not beyond end) and moves past it.
bool readElement(const unsigned char*& at, const unsigned char* end, Element& element) {
    if (end - at < 2) return false;
    element.tag = *at++;
    size_t length = *at++;
    if (length & 0x80) {
        const int octets = static_cast<int>(length & 0x7f);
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
    if (key.empty()) return nullptr;
    auto* copy = static_cast<u_char*>(std::malloc(key.size()));
    if (copy != nullptr) std::memcpy(copy, key.data(), key.size());
    return copy;
}

void freeKey(u_char*& key, size_t length) {
    if (key == nullptr) return;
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
bool usmMessageIdentity(const unsigned char* message, size_t length, std::string& engineId, std::string& user) {
    if (message == nullptr) return false;
    const unsigned char* at = message;
    Element whole;
    if (!readElement(at, message + length, whole) || whole.tag != kSequence) return false;
    // SEQUENCE { version, msgGlobalData, msgSecurityParameters, msgData }
    at = whole.value;
    const unsigned char* const end = whole.value + whole.length;
    Element version, global, security, data;
    if (!readElement(at, end, version) || version.tag != kInteger || version.length != 1 || version.value[0] != 3)
        return false;
    if (!readElement(at, end, global) || global.tag != kSequence) return false;
    if (!readElement(at, end, security) || security.tag != kOctets) return false;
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
    engineId.assign(reinterpret_cast<const char*>(engine.value), engine.length);
    user.assign(reinterpret_cast<const char*>(name.value), name.length);
    return true;
}

bool isUsmDiscoveryProbe(const unsigned char* message, size_t length) {
    std::string engineId, user;
    return usmMessageIdentity(message, length, engineId, user) && engineId.empty() && user.empty();
}

bool UsmNotificationUsers::setProfiles(const std::vector<UsmProfile>& profiles, std::string& error) {
    _profiles.clear();
    _made.clear();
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
        _profiles.push_back(profile);
    }
    return true;
}

void UsmNotificationUsers::addForLocalEngine() {
    u_char engine[SNMP_MAXBUF_SMALL];
    const size_t length = snmpv3_get_engineID(engine, sizeof engine);
    if (length == 0) return;
    const std::string engineId(reinterpret_cast<const char*>(engine), length);
    for (const UsmProfile& profile : _profiles) make(profile, engineId);
}

bool UsmNotificationUsers::prepareFor(const unsigned char* message, size_t length) {
    std::string engineId, user;
    if (!usmMessageIdentity(message, length, engineId, user)) return false;
    if (_profiles.empty() || engineId.empty()) return true;
    if (_made.count(engineId + '\0' + user) > 0 || _made.size() >= _maxUsers) return true;
    for (const UsmProfile& profile : _profiles) {
        if (profile.user == user) {
            make(profile, engineId);
            break;
        }
    }
    return true;
}

// net-snmp makes a USM user from a session's settings, localising the keys
// (and extending them for AES-192/256) to the session's engine ID: a session
// record that is never opened carries the profile and the engine here.
bool UsmNotificationUsers::make(const UsmProfile& profile, const std::string& engineId) {
    const std::string key = engineId + '\0' + profile.user;
    if (_made.count(key) > 0) return true;
    TransportSettings settings;
    settings.version = 3;
    settings.usm = profile;
    UsmSessionRecord record;
    if (!fillUsmSessionRecord(settings, record).empty()) return false;
    std::string engine = engineId;
    netsnmp_session& session = record.session;
    session.securityEngineID = reinterpret_cast<u_char*>(engine.data());
    session.securityEngineIDLen = engine.size();
    if (usmUser* old = usm_get_user(session.securityEngineID, session.securityEngineIDLen, session.securityName)) {
        usm_remove_user(old);
        usm_free_user(old);
    }
    // net-snmp may free localised keys it has taken over: it gets heap copies.
    session.securityAuthLocalKey = heapCopy(record.authLocalKey);
    session.securityPrivLocalKey = heapCopy(record.privLocalKey);
    const bool made = usm_create_user_from_session(&session) == SNMPERR_SUCCESS &&
                      usm_get_user(session.securityEngineID, session.securityEngineIDLen, session.securityName) != nullptr;
    freeKey(session.securityAuthLocalKey, session.securityAuthLocalKeyLen);
    freeKey(session.securityPrivLocalKey, session.securityPrivLocalKeyLen);
    session.securityEngineID = nullptr;  // the record does not own it
    session.securityEngineIDLen = 0;
    if (made) _made.insert(key);
    return made;
}
