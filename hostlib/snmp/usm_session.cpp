#include "hostlib/snmp/usm_session.h"

#include "hostlib/snmp/usm_discovery_probe.h"
#include "hostlib/snmp/usm_session_record.h"

#include <net-snmp/library/snmpusm.h>

#include <sys/select.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long microseconds(double seconds) {
    const double micro = std::ceil(seconds * 1e6);
    return micro < 1 ? 1 : static_cast<long>(micro);
}

bool authOid(AuthProtocol protocol, const oid*& ids, size_t& length) {
    switch (protocol) {
#ifndef NETSNMP_DISABLE_MD5
    case AuthProtocol::Md5:
        ids = usmHMACMD5AuthProtocol;
        length = OID_LENGTH(usmHMACMD5AuthProtocol);
        return true;
#endif
    case AuthProtocol::Sha1:
        ids = usmHMACSHA1AuthProtocol;
        length = OID_LENGTH(usmHMACSHA1AuthProtocol);
        return true;
#ifdef HAVE_EVP_SHA224
    case AuthProtocol::Sha224:
        ids = usmHMAC128SHA224AuthProtocol;
        length = OID_LENGTH(usmHMAC128SHA224AuthProtocol);
        return true;
    case AuthProtocol::Sha256:
        ids = usmHMAC192SHA256AuthProtocol;
        length = OID_LENGTH(usmHMAC192SHA256AuthProtocol);
        return true;
#endif
#ifdef HAVE_EVP_SHA384
    case AuthProtocol::Sha384:
        ids = usmHMAC256SHA384AuthProtocol;
        length = OID_LENGTH(usmHMAC256SHA384AuthProtocol);
        return true;
    case AuthProtocol::Sha512:
        ids = usmHMAC384SHA512AuthProtocol;
        length = OID_LENGTH(usmHMAC384SHA512AuthProtocol);
        return true;
#endif
    default:
        return false;
    }
}

bool privOid(PrivProtocol protocol, const oid*& ids, size_t& length) {
    switch (protocol) {
#ifndef NETSNMP_DISABLE_DES
    case PrivProtocol::Des:
        ids = usmDESPrivProtocol;
        length = OID_LENGTH(usmDESPrivProtocol);
        return true;
#endif
#ifdef HAVE_AES
    case PrivProtocol::Aes128:
        ids = usmAESPrivProtocol;
        length = OID_LENGTH(usmAESPrivProtocol);
        return true;
#endif
#ifdef NETSNMP_DRAFT_BLUMENTHAL_AES_04
    case PrivProtocol::Aes192:
        ids = usmAES192PrivProtocol;
        length = OID_LENGTH(usmAES192PrivProtocol);
        return true;
    case PrivProtocol::Aes256:
        ids = usmAES256PrivProtocol;
        length = OID_LENGTH(usmAES256PrivProtocol);
        return true;
    case PrivProtocol::Aes192Cisco:
        ids = usmAES192CiscoPrivProtocol;
        length = OID_LENGTH(usmAES192CiscoPrivProtocol);
        return true;
    case PrivProtocol::Aes256Cisco:
        ids = usmAES256CiscoPrivProtocol;
        length = OID_LENGTH(usmAES256CiscoPrivProtocol);
        return true;
#endif
    default:
        return false;
    }
}

int netSnmpLevel(SecurityLevel level) {
    switch (level) {
    case SecurityLevel::NoAuthNoPriv:
        return SNMP_SEC_LEVEL_NOAUTH;
    case SecurityLevel::AuthNoPriv:
        return SNMP_SEC_LEVEL_AUTHNOPRIV;
    case SecurityLevel::AuthPriv:
        break;
    }
    return SNMP_SEC_LEVEL_AUTHPRIV;
}

void wipe(std::string& text) {
    if (!text.empty()) explicit_bzero(text.data(), text.size());
    text.clear();
}

void wipe(std::vector<unsigned char>& key) {
    if (!key.empty()) explicit_bzero(key.data(), key.size());
    key.clear();
}

// net-snmp keeps the first USM user entry made for an engine ID and user
// name and ignores the keys of later sessions with the same pair: a session
// with a wrong pass phrase would then work with the keys of an earlier one,
// and a right one fail after a wrong one. The entry is made again from this
// session's own keys (a session that is still open with the same pair
// follows the new entry). Localised keys are dropped from the session once
// its first entry is made, so they are handed in again.
void setLocalKey(u_char*& key, size_t& length, const std::vector<unsigned char>& given) {
    if (given.empty() || key != nullptr) return;
    key = static_cast<u_char*>(malloc(given.size()));  // net-snmp frees it with the session
    if (key == nullptr) return;
    memcpy(key, given.data(), given.size());
    length = given.size();
}

void renewUsmUser(void* handle, const std::vector<unsigned char>& authLocalKey,
                  const std::vector<unsigned char>& privLocalKey) {
    netsnmp_session* session = snmp_sess_session(handle);
    if (session == nullptr || session->securityEngineIDLen == 0 || session->securityName == nullptr) return;
    setLocalKey(session->securityAuthLocalKey, session->securityAuthLocalKeyLen, authLocalKey);
    setLocalKey(session->securityPrivLocalKey, session->securityPrivLocalKeyLen, privLocalKey);
    if (usmUser* user = usm_get_user(session->securityEngineID, session->securityEngineIDLen, session->securityName)) {
        usm_remove_user(user);
        usm_free_user(user);
    }
    session->flags &= ~SNMP_FLAGS_USER_CREATED;
    usm_create_user_from_session(session);
}

// Whether the agent answers engine ID discovery (a GET without
// authentication that every SNMPv3 agent answers with a report), within
// one try of the session's timeout.
bool agentAnswersDiscovery(const TransportSettings& settings) {
    return probeEngineDiscovery(settings.agent, 0, settings.timeoutSeconds) == DiscoveryProbe::Answered;
}

// The waiting state of one request. net-snmp takes a request's callback
// data for its own synchronous state when it gives up on a request after a
// report and writes an int at its start, so the state begins with one.
struct Waiter {
    int netSnmpWaiting = 1;  // written by net-snmp, never read
    long reqid = 0;
    bool done = false;
    bool timedOut = false;
    int error = 0;  // SNMPERR_* of a report or of an answer that failed our digest check
    Rejection rejection = Rejection::None;
    netsnmp_pdu* response = nullptr;
};

// snmpUnavailableContexts and snmpUnknownContexts (SNMP-MPD-MIB / SNMP-TARGET-MIB).
bool isContextReport(const netsnmp_pdu& pdu) {
    static const oid kContextCounters[] = {1, 3, 6, 1, 6, 3, 12, 1};
    const netsnmp_variable_list* variable = pdu.variables;
    if (variable == nullptr || variable->name_length < OID_LENGTH(kContextCounters) + 1) return false;
    if (snmp_oid_compare(variable->name, OID_LENGTH(kContextCounters), kContextCounters,
                         OID_LENGTH(kContextCounters)) != 0)
        return false;
    const oid counter = variable->name[OID_LENGTH(kContextCounters)];
    return counter == 4 || counter == 5;
}

int onUsmMessage(int operation, netsnmp_session* session, int reqid, netsnmp_pdu* pdu, void* magic) {
    auto* waiter = static_cast<Waiter*>(magic);
    if (waiter == nullptr || waiter->done) return 1;
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE) {
        // An answer whose digest does not check out reaches us only this way,
        // with the session's error set while the callback runs.
        if (session != nullptr && session->s_snmp_errno == SNMPERR_USM_AUTHENTICATIONFAILURE) {
            waiter->rejection = Rejection::AuthenticationFailed;
            waiter->done = true;
            return 1;
        }
        if (pdu == nullptr || reqid != waiter->reqid) return 1;
        if (pdu->command == SNMP_MSG_REPORT) {
            const int type = snmpv3_get_report_type(pdu);
            waiter->rejection = rejectionOfError(type);
            if (waiter->rejection == Rejection::None)
                waiter->rejection = isContextReport(*pdu) ? Rejection::UnknownContext : Rejection::OtherReport;
            waiter->done = true;
        } else if (pdu->command == SNMP_MSG_RESPONSE) {
            waiter->response = snmp_clone_pdu(pdu);
            waiter->done = true;
        }
    } else if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT && reqid == waiter->reqid) {
        waiter->timedOut = true;
        waiter->done = true;
    } else if (operation == NETSNMP_CALLBACK_OP_SEND_FAILED && reqid == waiter->reqid) {
        waiter->done = true;
    }
    return 1;
}

}  // namespace

bool authProtocolAvailable(AuthProtocol protocol) {
    const oid* ids = nullptr;
    size_t length = 0;
    return authOid(protocol, ids, length);
}

bool privProtocolAvailable(PrivProtocol protocol) {
    const oid* ids = nullptr;
    size_t length = 0;
    return privOid(protocol, ids, length);
}

Rejection rejectionOfError(int snmpError) {
    switch (snmpError) {
    case SNMPERR_UNKNOWN_USER_NAME:
    case SNMPERR_USM_UNKNOWNSECURITYNAME:
        return Rejection::UnknownUser;
    case SNMPERR_AUTHENTICATION_FAILURE:
    case SNMPERR_USM_AUTHENTICATIONFAILURE:
        return Rejection::AuthenticationFailed;
    case SNMPERR_DECRYPTION_ERR:
    case SNMPERR_USM_DECRYPTIONERROR:
        return Rejection::DecryptionFailed;
    case SNMPERR_UNSUPPORTED_SEC_LEVEL:
    case SNMPERR_USM_UNSUPPORTEDSECURITYLEVEL:
        return Rejection::UnsupportedSecurityLevel;
    case SNMPERR_NOT_IN_TIME_WINDOW:
    case SNMPERR_USM_NOTINTIMEWINDOW:
        return Rejection::NotInTimeWindow;
    case SNMPERR_UNKNOWN_ENG_ID:
    case SNMPERR_USM_UNKNOWNENGINEID:
        return Rejection::UnknownEngineId;
    default:
        return Rejection::None;
    }
}

UsmSessionRecord::UsmSessionRecord() { snmp_sess_init(&session); }

UsmSessionRecord::~UsmSessionRecord() {
    explicit_bzero(session.securityAuthKey, sizeof session.securityAuthKey);
    explicit_bzero(session.securityPrivKey, sizeof session.securityPrivKey);
    wipe(authLocalKey);
    wipe(privLocalKey);
}

std::string fillUsmSessionRecord(const TransportSettings& settings, UsmSessionRecord& record) {
    const UsmProfile& profile = settings.usm;
    std::string reason = usmProfileProblem(profile);
    if (!reason.empty()) return reason;
    const oid* authIds = nullptr;
    size_t authLength = 0;
    const oid* privIds = nullptr;
    size_t privLength = 0;
    const bool authenticated = profile.level != SecurityLevel::NoAuthNoPriv;
    const bool privacy = profile.level == SecurityLevel::AuthPriv;
    if (authenticated && !authOid(profile.auth, authIds, authLength))
        return std::string("authentication protocol ") + authProtocolName(profile.auth) +
               " is not available in this net-snmp build";
    if (privacy && !privOid(profile.priv, privIds, privLength))
        return std::string("privacy protocol ") + privProtocolName(profile.priv) +
               " is not available in this net-snmp build";

    netsnmp_session& setup = record.session;
    record.peer = settings.agent;
    record.user = profile.user;
    record.context = profile.context;
    record.authLocalKey = profile.authLocalKey;
    record.privLocalKey = profile.privLocalKey;
    setup.peername = record.peer.data();
    setup.version = SNMP_VERSION_3;
    setup.securityModel = SNMP_SEC_MODEL_USM;
    setup.securityName = record.user.data();
    setup.securityNameLen = record.user.size();
    setup.securityLevel = netSnmpLevel(profile.level);
    setup.contextName = record.context.data();
    setup.contextNameLen = record.context.size();
    setup.retries = settings.retries;
    setup.timeout = microseconds(settings.timeoutSeconds);
    // snmp_sess_init turns engine ID discovery at open off (net-snmp's tools
    // turn it on again when they parse their arguments): discover at open, so
    // that an agent that does not answer fails the open with that reason.
    setup.flags &= ~SNMP_FLAGS_DONT_PROBE;
    // The protocols a level does without are named as "none": left out,
    // net-snmp fills in defaults of its own when it makes a USM user.
    setup.securityAuthProto = usmNoAuthProtocol;
    setup.securityAuthProtoLen = OID_LENGTH(usmNoAuthProtocol);
    setup.securityPrivProto = usmNoPrivProtocol;
    setup.securityPrivProtoLen = OID_LENGTH(usmNoPrivProtocol);
    if (authenticated) {
        setup.securityAuthProto = const_cast<oid*>(authIds);
        setup.securityAuthProtoLen = authLength;
        if (!record.authLocalKey.empty()) {
            setup.securityAuthLocalKey = record.authLocalKey.data();
            setup.securityAuthLocalKeyLen = record.authLocalKey.size();
        } else {
            std::string passphrase = profile.authPassphrase;
            setup.securityAuthKeyLen = USM_AUTH_KU_LEN;
            const int made = generate_Ku(authIds, static_cast<u_int>(authLength),
                                         reinterpret_cast<u_char*>(passphrase.data()), passphrase.size(),
                                         setup.securityAuthKey, &setup.securityAuthKeyLen);
            wipe(passphrase);
            if (made != SNMPERR_SUCCESS)
                return "profile '" + profile.name + "': no authentication key could be made from the pass phrase";
        }
    }
    if (privacy) {
        setup.securityPrivProto = const_cast<oid*>(privIds);
        setup.securityPrivProtoLen = privLength;
        if (!record.privLocalKey.empty()) {
            setup.securityPrivLocalKey = record.privLocalKey.data();
            setup.securityPrivLocalKeyLen = record.privLocalKey.size();
        } else {
            // The privacy key is made with the authentication protocol's hash (RFC 3414).
            std::string passphrase = profile.privPassphrase;
            setup.securityPrivKeyLen = USM_PRIV_KU_LEN;
            const int made = generate_Ku(authIds, static_cast<u_int>(authLength),
                                         reinterpret_cast<u_char*>(passphrase.data()), passphrase.size(),
                                         setup.securityPrivKey, &setup.securityPrivKeyLen);
            wipe(passphrase);
            if (made != SNMPERR_SUCCESS)
                return "profile '" + profile.name + "': no privacy key could be made from the pass phrase";
        }
    }
    return "";
}

void* usmSessionOpen(const TransportSettings& settings, UsmSessionState& state, std::string* problem) {
    UsmSessionRecord record;
    std::string reason = fillUsmSessionRecord(settings, record);
    void* handle = nullptr;
    if (reason.empty()) {
        // net-snmp's own probe at open cannot tell a refusing host from a
        // silent one and waits through every retry: ours first.
        const DiscoveryProbe probe = probeEngineDiscovery(settings.agent, settings.retries, settings.timeoutSeconds);
        if (probe == DiscoveryProbe::Refused)
            reason = "SNMPv3 agent " + settings.agent +
                     " refused engine ID discovery (ICMP port unreachable: nothing listens there)";
        else if (probe == DiscoveryProbe::Silent)
            reason = "SNMPv3 engine ID discovery at " + settings.agent + " failed (no answer)";
    }
    if (reason.empty()) {
        handle = snmp_sess_open(&record.session);  // copies what it keeps; runs the engine ID probe
        if (handle == nullptr) {
            const int error = record.session.s_snmp_errno != 0 ? record.session.s_snmp_errno : snmp_errno;
            reason = "SNMPv3 engine ID discovery at " + settings.agent + " failed (" +
                     (error == SNMPERR_TIMEOUT || error == 0 ? std::string("no answer")
                                                             : std::string(snmp_api_errstring(error))) +
                     ")";
        }
    }
    if (handle == nullptr) {
        if (problem != nullptr) *problem = reason;
        return nullptr;
    }
    renewUsmUser(handle, record.authLocalKey, record.privLocalKey);

    state = UsmSessionState{};
    state.settings.agent = settings.agent;
    state.settings.version = 3;
    state.settings.retries = settings.retries;
    state.settings.timeoutSeconds = settings.timeoutSeconds;
    state.settings.usm.name = settings.usm.name;
    state.settings.usm.user = settings.usm.user;
    state.settings.usm.level = settings.usm.level;
    state.settings.usm.context = settings.usm.context;
    return handle;
}

int usmSynchResponse(void* handle, UsmSessionState& state, snmp_pdu* pdu, snmp_pdu** response,
                     Rejection& rejection) {
    *response = nullptr;
    rejection = Rejection::None;
    netsnmp_session* session = snmp_sess_session(handle);
    if (session == nullptr) {
        snmp_free_pdu(pdu);
        return STAT_ERROR;
    }
    Waiter waiter;
    session->callback = onUsmMessage;
    session->callback_magic = &waiter;
    const int reqid = snmp_sess_send(handle, pdu);
    if (reqid == 0) {
        snmp_free_pdu(pdu);
        session->callback_magic = nullptr;
        return STAT_ERROR;
    }
    waiter.reqid = reqid;

    const double start = secondsNow();
    const double perTry = state.settings.timeoutSeconds;
    // A bound of our own besides net-snmp's retries: the loop never outlives them by much.
    const double deadline = start + perTry * (state.settings.retries + 1) + 1;
    bool probed = state.answered;  // a session whose user was accepted once needs no probe
    while (!waiter.done) {
        int descriptors = 0;
        fd_set readable;
        FD_ZERO(&readable);
        timeval wait{};
        int block = 1;
        snmp_sess_select_info(handle, &descriptors, &readable, &wait, &block);
        if (block) break;  // nothing outstanding any more
        double seconds = static_cast<double>(wait.tv_sec) + wait.tv_usec / 1e6;
        const double now = secondsNow();
        if (!probed) seconds = std::min(seconds, std::max(0.0, start + perTry - now));
        seconds = std::min(seconds, std::max(0.0, deadline - now));
        wait.tv_sec = static_cast<time_t>(seconds);
        wait.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(wait.tv_sec)) * 1e6);
        const int ready = select(descriptors, &readable, nullptr, nullptr, &wait);
        if (ready > 0) {
            snmp_sess_read(handle, &readable);
        } else if (ready == 0) {
            snmp_sess_timeout(handle);
            if (!waiter.done && !probed && secondsNow() >= start + perTry) {
                probed = true;
                if (agentAnswersDiscovery(state.settings)) {
                    waiter.rejection = Rejection::UserNotAccepted;
                    waiter.done = true;
                }
            }
            if (secondsNow() >= deadline) break;
        } else if (errno != EINTR) {
            break;
        }
    }
    session->callback_magic = nullptr;

    if (waiter.response != nullptr) {
        state.answered = true;
        *response = waiter.response;
        return STAT_SUCCESS;
    }
    rejection = waiter.rejection;
    if (rejection != Rejection::None) return STAT_ERROR;
    return waiter.timedOut || !waiter.done ? STAT_TIMEOUT : STAT_ERROR;
}
