// SNMPInt: the session core of the SNMP access library. It owns the numbered
// variable bindings, turns responses into request results and values, and
// writes values as attributes. The wire itself is behind snmp_transport.h.
//
// Rules the module relies on:
// - get_oids/get_next_oids are true only for a response with error-status 0
//   in which no binding holds an exception value.
// - A successful GETNEXT renames every binding to the OID returned; a failed
//   call keeps the names. After a failed GETNEXT no binding holds a value
//   (their values would belong to other OIDs); after a failed GET the
//   bindings that did get a value keep it.
// - A GETNEXT answer that does not move forward (an OID not greater than the
//   one asked for, as a broken agent sends) fails the call, as net-snmp's
//   walk tools refuse it: a walker that follows the answers would otherwise
//   ask the same row again until its row limit.
// - Once three requests of a session in a row got no answer, the agent is
//   taken as gone: further requests of that session fail at once, without
//   traffic, until the session is opened again. The session stays open.
//   An agent that refused a request outright (the transport saw ICMP port
//   unreachable) is taken as gone at once, by the same rule.
//   An SNMPv3 agent that refuses the user (snmp_transport.h, Rejection) is
//   taken as refusing at once: the reason is reported (snmp_problem.h) and
//   further requests of that session fail without traffic.
// - Whether a session uses SNMPv3, and with which user, is decided at open
//   (snmp_credentials.h); the community is then only the module's text.
// - Format hints and formatters belong to the binding list: init_vbnds and
//   free_vbnds drop them, so they are registered after add_oid. The output
//   mode (XML escaping) is a property of the session and stays set.
// - write_oids_fmtd writes `name="value" ` (one trailing blank) per binding
//   that holds a value; with separateLines the blank is a line end instead.
//   A binding added without a name is written under its OID text as given.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "hostlib/snmp/oid_text.h"
#include "hostlib/snmp/snmp_read_ahead.h"
#include "hostlib/snmp/snmp_credentials.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib/snmp/snmp_transport.h"
#include "hostlib/snmp/value_text.h"

namespace {

// Most bindings of one list; far beyond what fits in one SNMP message.
constexpr int kMaxBindings = 1024;
// Requests in a row without an answer after which a session stops sending.
constexpr int kTimeoutsUntilSilent = 3;
// Bounds of the session parameters (the retry bound keeps a dead agent from
// holding a run for hours when a caller passes a silly count).
constexpr int kMaxRetries = 100;
constexpr double kMaxTimeoutSeconds = 3600;

using snmp_stats_detail::count;
using namespace hostlib;

bool parseNumber(const char* text, double& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value);
}

// PELMORA_SNMP_TIMEOUT (seconds, fractions allowed), PELMORA_SNMP_RETRIES and
// PELMORA_SNMP_VERSION (1 or 2c) override the caller's values; a value that
// does not parse is ignored. PELMORA_SNMP_VERSION=3 is chooseSessionSecurity's.
void applyEnvironment(TransportSettings& settings) {
    double number = 0;
    if (parseNumber(std::getenv("PELMORA_SNMP_TIMEOUT"), number) && number > 0) settings.timeoutSeconds = number;
    if (parseNumber(std::getenv("PELMORA_SNMP_RETRIES"), number) && number >= 0 && number == std::floor(number))
        settings.retries = number > kMaxRetries ? kMaxRetries : static_cast<int>(number);
    if (const char* version = std::getenv("PELMORA_SNMP_VERSION")) {
        if (std::strcmp(version, "1") == 0) settings.version = 1;
        else if (std::strcmp(version, "2c") == 0 || std::strcmp(version, "2") == 0) settings.version = 2;
    }
}

// True when name comes after asked in numeric OID order (a longer OID
// that starts with the shorter one comes after it).
bool movesForward(const std::vector<uint32_t>& asked, const std::vector<uint32_t>& name) {
    return std::lexicographical_compare(asked.begin(), asked.end(), name.begin(), name.end());
}

// The words for an agent's refusal of an SNMPv3 user: never a pass phrase.
std::string rejectionText(Rejection rejection, const std::string& agent, const std::string& user,
                          const std::string& context, int level) {
    const std::string who = "user '" + user + "'";
    const std::string at = "SNMPv3 agent " + agent;
    switch (rejection) {
    case Rejection::UnknownUser:
        return at + " does not know " + who + " (unknown user name)";
    case Rejection::AuthenticationFailed:
        return "SNMPv3 authentication failed for " + who + " at " + agent +
               ": wrong authentication pass phrase or protocol";
    case Rejection::DecryptionFailed:
        return at + " could not decrypt the request of " + who + ": wrong privacy pass phrase or protocol";
    case Rejection::UnsupportedSecurityLevel:
        return at + " does not accept security level " + securityLevelName(static_cast<SecurityLevel>(level)) +
               " for " + who;
    case Rejection::NotInTimeWindow:
        return at + " refuses the requests of " + who +
               " as outside its time window (its engine boots and time do not match ours even after "
               "resynchronising)";
    case Rejection::UnknownEngineId:
        return at + " does not accept the engine ID discovered for it (" + who + "; did the agent restart?)";
    case Rejection::UnknownContext:
        return at + " does not know context '" + context + "' (" + who + ")";
    case Rejection::OtherReport:
        return at + " refused the request of " + who + " with a report";
    case Rejection::UserNotAccepted:
        return at + " answers engine ID discovery but drops the requests of " + who +
               ": unknown user name, or wrong privacy pass phrase or protocol";
    case Rejection::None:
        break;
    }
    return at + " refused the request of " + who;
}

bool isException(unsigned char type) {
    return type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
           type == SNMP_EXCEPTION_ENDOFMIBVIEW;
}

}  // namespace

SNMPInt::SNMPInt() = default;

SNMPInt::~SNMPInt() { close(); }

bool SNMPInt::open(const char* agent, const char* community, int retries, long timeoutSeconds) {
    close();
    if (agent == nullptr || *agent == '\0' || community == nullptr) {
        count(snmp_stats_detail::OpenFailures);
        return false;
    }
    TransportSettings settings;
    settings.agent = agent;
    settings.community = community;
    settings.version = 2;
    settings.retries = retries < 0 ? 0 : (retries > kMaxRetries ? kMaxRetries : retries);
    settings.timeoutSeconds = timeoutSeconds <= 0 ? 1.0 : static_cast<double>(timeoutSeconds);
    applyEnvironment(settings);
    if (settings.timeoutSeconds > kMaxTimeoutSeconds) settings.timeoutSeconds = kMaxTimeoutSeconds;
    std::string problem;
    if (!chooseSessionSecurity(settings.agent, settings.version, settings.usm, problem)) {
        reportSnmpProblem(problem);
        count(snmp_stats_detail::OpenFailures);
        return false;
    }

    _transport = transportOpen(settings, &problem);
    if (_transport == nullptr) {
        if (!problem.empty()) reportSnmpProblem(problem);
        count(snmp_stats_detail::OpenFailures);
        return false;
    }
    _agent = settings.agent;
    _v3User = settings.version == 3 ? settings.usm.user : "";
    _v3Context = settings.usm.context;
    _v3Level = static_cast<int>(settings.usm.level);
    _readAhead = new ReadAhead(_transport, readAheadWanted(settings));
    _timeoutsInRow = 0;
    count(snmp_stats_detail::Opens);
    return true;
}

bool SNMPInt::close() {
    if (_transport == nullptr) return false;
    delete _readAhead;
    _readAhead = nullptr;
    transportClose(_transport);
    _transport = nullptr;
    return true;
}

bool SNMPInt::connected() const { return _transport != nullptr; }

bool SNMPInt::init_vbnds(int count) {
    free_vbnds();
    if (count < 0 || count > kMaxBindings) return false;
    _bindings.resize(static_cast<size_t>(count));
    _bound = true;
    return true;
}

bool SNMPInt::add_oid(int index, const char* oid) { return add_oid(nullptr, index, oid); }

bool SNMPInt::add_oid(const char* name, int index, const char* oid) {
    if (!_bound || index < 0 || static_cast<size_t>(index) >= _bindings.size()) return false;
    Binding& binding = _bindings[static_cast<size_t>(index)];
    std::vector<uint32_t> parsed;
    if (!parseOid(oid, parsed)) return false;
    // Room for the longest OID up front: a GETNEXT renames the binding in
    // place, so the name array handed out by get_var stays where it is
    // until the list is released.
    binding.oid.reserve(kMaxOidLength);
    binding.oid.assign(parsed.begin(), parsed.end());
    binding.name = (name != nullptr) ? name : oid;
    binding.added = true;
    binding.var.name.ids = binding.oid.data();
    binding.var.name.idLength = static_cast<uint32_t>(binding.oid.size());
    binding.hasValue = false;
    binding.octets.clear();
    binding.objectValue.clear();
    binding.var.value = AsnAny{};
    binding.var.value.asnType = ASN_NULL;
    return true;
}

bool SNMPInt::format_hint(int index, fmthint_t hint, valueFormatter_t formatter) {
    if (!_bound || index < 0 || static_cast<size_t>(index) >= _bindings.size()) return false;
    if (hint != FMT_DEFAULT && hint != FMT_HEX && hint != FMT_FORMATTER) return false;
    if (hint == FMT_FORMATTER && formatter == nullptr) return false;
    Binding& binding = _bindings[static_cast<size_t>(index)];
    binding.hint = hint;
    binding.formatter = (hint == FMT_FORMATTER) ? formatter : nullptr;
    return true;
}

void SNMPInt::clearValues() {
    for (Binding& binding : _bindings) {
        binding.hasValue = false;
        binding.octets.clear();
        binding.objectValue.clear();
        binding.var.value = AsnAny{};
        binding.var.value.asnType = ASN_NULL;
    }
}

namespace {

// Copies one received value into the binding's own storage; octet values get
// a NUL after their last byte so that the stream is never null and can be
// read as a C text.
template <typename BindingT>
void storeValue(BindingT& binding, const TransportBinding& received) {
    AsnAny& value = binding.var.value;
    value = AsnAny{};
    value.asnType = received.type;
    binding.octets.clear();
    binding.objectValue.clear();
    switch (received.type) {
    case ASN_INTEGER:
        value.asnValue.number = static_cast<int32_t>(received.integer);
        break;
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
        value.asnValue.unsigned32 = static_cast<uint32_t>(received.integer);
        break;
    case ASN_COUNTER64:
        value.asnValue.counter64 = received.counter64;
        break;
    case ASN_OCTETSTRING:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
        binding.octets.assign(received.octets.begin(), received.octets.end());
        binding.octets.push_back('\0');
        value.asnValue.string.stream = binding.octets.data();
        value.asnValue.string.length = static_cast<uint32_t>(received.octets.size());
        value.asnValue.string.dynamic = false;
        break;
    case ASN_OBJECTIDENTIFIER:
        binding.objectValue = received.objectId;
        value.asnValue.object.ids = binding.objectValue.empty() ? nullptr : binding.objectValue.data();
        value.asnValue.object.idLength = static_cast<uint32_t>(binding.objectValue.size());
        break;
    default:  // NULL, exceptions, types without a value record
        break;
    }
    binding.hasValue = !isException(received.type);
}

}  // namespace

bool SNMPInt::request(bool next) {
    if (_transport == nullptr || !_bound || _bindings.empty()) return false;
    std::vector<std::vector<uint32_t>> oids;
    oids.reserve(_bindings.size());
    for (const Binding& binding : _bindings) {
        if (!binding.added) return false;
        oids.push_back(binding.oid);
    }
    clearValues();
    if (_timeoutsInRow >= kTimeoutsUntilSilent) {
        count(snmp_stats_detail::Refused);
        return false;
    }

    // The read-ahead layer sends (and counts) what has to go to the agent.
    TransportReply reply;
    switch (_readAhead->request(next, oids, reply)) {
    case TransportOutcome::TimedOut:
        ++_timeoutsInRow;
        return false;
    case TransportOutcome::Failed:
        return false;
    case TransportOutcome::Refused:
        _timeoutsInRow = kTimeoutsUntilSilent;
        return false;
    case TransportOutcome::Rejected:
        // Asking again with the same user cannot succeed: the session falls silent.
        _timeoutsInRow = kTimeoutsUntilSilent;
        reportSnmpProblem(rejectionText(reply.rejection, _agent, _v3User, _v3Context, _v3Level));
        return false;
    case TransportOutcome::Answered:
        break;
    }
    _timeoutsInRow = 0;
    if (reply.errorStatus != 0 || reply.bindings.size() != _bindings.size()) return false;

    bool complete = true;
    for (size_t i = 0; i < _bindings.size(); ++i) {
        storeValue(_bindings[i], reply.bindings[i]);
        if (isException(reply.bindings[i].type)) complete = false;
    }
    if (!next) return complete;
    // A name too long to hold would leave the binding at its OID and the
    // next GETNEXT would ask the same again: it fails like a step back.
    bool forward = true;
    for (size_t i = 0; complete && i < _bindings.size(); ++i)
        forward = forward && movesForward(oids[i], reply.bindings[i].name) &&
                  reply.bindings[i].name.size() <= kMaxOidLength;
    if (!forward) count(snmp_stats_detail::Backwards);
    if (!complete || !forward) {
        // The names stay; values of other OIDs must not stand under them.
        for (size_t i = 0; i < _bindings.size(); ++i) {
            if (_bindings[i].hasValue) {
                TransportBinding none;
                none.type = ASN_NULL;
                storeValue(_bindings[i], none);
                _bindings[i].hasValue = false;
            }
        }
        return false;
    }
    for (size_t i = 0; i < _bindings.size(); ++i) {
        Binding& binding = _bindings[i];
        const std::vector<uint32_t>& name = reply.bindings[i].name;
        binding.oid.resize(name.size());  // within the reserved capacity: no reallocation
        std::copy(name.begin(), name.end(), binding.oid.begin());
        binding.var.name.ids = binding.oid.data();
        binding.var.name.idLength = static_cast<uint32_t>(binding.oid.size());
    }
    return true;
}

bool SNMPInt::get_oids() { return request(false); }

bool SNMPInt::get_next_oids() { return request(true); }

SnmpVarBind* SNMPInt::get_var(int index) {
    if (!_bound || index < 0 || static_cast<size_t>(index) >= _bindings.size()) return nullptr;
    return &_bindings[static_cast<size_t>(index)].var;
}

bool SNMPInt::val_oid(int index, int& value) {
    const SnmpVarBind* var = get_var(index);
    if (var == nullptr || !_bindings[static_cast<size_t>(index)].hasValue) return false;
    switch (var->value.asnType) {
    case ASN_INTEGER:
        value = var->value.asnValue.number;
        return true;
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
        value = static_cast<int>(var->value.asnValue.unsigned32);
        return true;
    default:
        return false;
    }
}

bool SNMPInt::val_oid(int index, unsigned char* buffer, int length) {
    const SnmpVarBind* var = get_var(index);
    if (var == nullptr || !_bindings[static_cast<size_t>(index)].hasValue || buffer == nullptr || length < 0)
        return false;
    switch (var->value.asnType) {
    case ASN_OCTETSTRING:
    case ASN_OPAQUE:
    case ASN_IPADDRESS: {
        const AsnOctetString& string = var->value.asnValue.string;
        size_t copied = string.length < static_cast<uint32_t>(length) ? string.length : static_cast<size_t>(length);
        if (copied > 0) std::memcpy(buffer, string.stream, copied);
        return true;
    }
    default:
        return false;
    }
}

bool SNMPInt::str_val_oid(int index, std::string& text) {
    text.clear();
    const SnmpVarBind* var = get_var(index);
    if (var == nullptr || !_bindings[static_cast<size_t>(index)].hasValue) return false;
    text = valueText(var->value, false);
    return true;
}

void SNMPInt::setOutputModeXml() { _xml = true; }

bool SNMPInt::writeBinding(Binding& binding, const char* name, CollectFile* file, bool separateLines) {
    if (!binding.hasValue) return true;
    std::string value;
    if (binding.hint == FMT_FORMATTER && binding.formatter != nullptr) {
        char* formatted = binding.formatter(&binding.var);
        if (formatted != nullptr) {
            value = formatted;
            std::free(formatted);
        }
    } else {
        value = valueText(binding.var.value, binding.hint == FMT_HEX);
    }
    std::string attribute = name;
    attribute += "=\"";
    if (_xml) appendXmlEscaped(attribute, value);
    else attribute += value;
    attribute += separateLines ? "\"\n" : "\" ";
    return file->printCollect("%s", attribute.c_str()) >= 0;
}

bool SNMPInt::write_oids_fmtd(CollectFile* file, bool separateLines) {
    if (file == nullptr || !_bound) return false;
    bool written = true;
    for (Binding& binding : _bindings)
        if (binding.added && !writeBinding(binding, binding.name.c_str(), file, separateLines)) written = false;
    return written;
}

bool SNMPInt::write_oids_fmtd_attributes(const char* name, CollectFile* file, bool separateLines) {
    if (file == nullptr || name == nullptr || !_bound || _bindings.empty()) return false;
    return writeBinding(_bindings[0], name, file, separateLines);
}

void SNMPInt::free_vbnds() {
    _bindings.clear();
    _bound = false;
}
