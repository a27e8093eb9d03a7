// The SNMP transport of the test binaries: requests are answered by the
// in-memory agents of tests/support/scripted_agent.h, without a socket and
// without waiting; a request that "times out" returns at once.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hostapi/asn_types.h"
#include "hostlib/snmp/oid_text.h"
#include "hostlib/snmp/snmp_transport.h"
#include "support/scripted_agent.h"

// Holds only a copy of the settings given to transportOpen. The request functions read the agent
// address, community and version from it, and transportClose deletes it.
struct SnmpTransport {
    TransportSettings settings;
};

using namespace hostlib;

namespace scripted {
namespace {

// State shared by every scripted agent for the whole process: the agents by address, a log entry
// for each request, and how many times transportOpen was called for each address.
struct World {
    std::map<std::string, Agent> agents;
    std::vector<Request> log;
    std::map<std::string, int> opens;
};

World& world() {
    // A function-local static, so the World is built on first use; reset replaces its contents.
    static World instance;
    return instance;
}

bool parseUnsigned(const std::string& text, uint64_t limit, uint64_t& value) {
    // Accepts only decimal digits, at most 20 of them, and strtoull sets errno when the value
    // overflows. Example: "256" with a limit of 255 parses but fails the limit, and "-1" or ""
    // fails the digit check.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 20) return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value <= limit;
}

bool parseHex(const std::string& text, std::string& octets) {
    // Turns each pair of hex digits into one byte, and an odd length fails. Example: "0aff" gives
    // the bytes 0x0a and 0xff.
    if (text.size() % 2 != 0) return false;
    octets.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char digits[3] = {text[i], text[i + 1], '\0'};
        char* end = nullptr;
        long value = std::strtol(digits, &end, 16);
        // strtol must use up both characters. Checking the first character with isxdigit refuses
        // pairs such as " 1" or "+1", which strtol would read through a blank or a sign.
        if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
        octets.push_back(static_cast<char>(value));
    }
    return true;
}

// The numeric tag picks the ASN type, and a trailing 'x' on the tag means the value is written in
// hex. Example: tag "4x" with the value "6869" stores the two octets 'h' and 'i' as an OCTET
// STRING. An unknown tag, or a value that does not fit its type, returns false.
bool parseObject(std::string tag, const std::string& value, Object& object) {
    bool hex = !tag.empty() && tag.back() == 'x';
    if (hex) tag.pop_back();
    uint64_t number = 0;
    std::string octets = value;
    if (hex && !parseHex(value, octets)) return false;
    if (tag == "2") {
        // Only the signed 32-bit range is taken, and hex is refused for this tag.
        if (hex) return false;
        char* end = nullptr;
        errno = 0;
        long long signedValue = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end != '\0' || errno != 0 || signedValue < INT32_MIN || signedValue > INT32_MAX)
            return false;
        object.type = ASN_INTEGER;
        object.integer = signedValue;
    } else if (tag == "4" || tag == "68") {
        // Both tags store the octets the same way; only the type differs.
        object.type = tag == "4" ? ASN_OCTETSTRING : ASN_OPAQUE;
        object.octets = octets;
    } else if (tag == "64") {
        object.type = ASN_IPADDRESS;
        // Hex-coded octets are taken as they are. A dotted text needs exactly four parts of 0..255
        // each, so "10.0.0" fails.
        if (hex) {
            object.octets = octets;
        } else {
            std::vector<uint32_t> parts;
            std::string dotted = value;
            object.octets.clear();
            std::istringstream in(dotted);
            std::string part;
            while (std::getline(in, part, '.')) {
                if (!parseUnsigned(part, 255, number)) return false;
                object.octets.push_back(static_cast<char>(number));
            }
            if (object.octets.size() != 4) return false;
        }
    } else if (tag == "5") {
        object.type = ASN_NULL;
    } else if (tag == "6") {
        std::vector<uint32_t> oid;
        // Fails the whole value when the text is not an OID.
        if (!parseOid(value.c_str(), oid)) return false;
        object.type = ASN_OBJECTIDENTIFIER;
        object.objectId = oid;
    } else if (tag == "65" || tag == "66" || tag == "67") {
        // All three types take an unsigned value up to UINT32_MAX, kept in the integer field.
        if (!parseUnsigned(value, UINT32_MAX, number)) return false;
        object.type = tag == "65" ? ASN_COUNTER32 : tag == "66" ? ASN_GAUGE32 : ASN_TIMETICKS;
        object.integer = static_cast<int64_t>(number);
    } else if (tag == "70") {
        // Takes the full 64-bit unsigned range and stores it in its own field.
        if (!parseUnsigned(value, UINT64_MAX, number)) return false;
        object.type = ASN_COUNTER64;
        object.counter64 = number;
    } else if (tag == "128" || tag == "129" || tag == "130") {
        // These tags carry no value; the tag number itself becomes the type byte.
        object.type = static_cast<unsigned char>(std::atoi(tag.c_str()));
    } else {
        return false;
    }
    return true;
}

// Puts a dot in front of the text oidText gives, the form kept in the request log.
std::string dotted(const std::vector<uint32_t>& oid) { return "." + oidText(oid.data(), oid.size()); }

// Copies every field of the stored object into the binding, whether or not its type uses that
// field.
TransportBinding answerOf(const std::vector<uint32_t>& name, const Object& object) {
    TransportBinding binding;
    binding.name = name;
    binding.type = object.type;
    binding.integer = object.integer;
    binding.counter64 = object.counter64;
    binding.octets.assign(object.octets.begin(), object.octets.end());
    binding.objectId = object.objectId;
    return binding;
}

// A binding with only a name and a type, used for exception values and for the NULL bindings of
// error replies.
TransportBinding exception(const std::vector<uint32_t>& name, unsigned char type) {
    TransportBinding binding;
    binding.name = name;
    binding.type = type;
    return binding;
}

}  // namespace

bool Agent::set(const std::string& oid, const std::string& tag, const std::string& value) {
    std::vector<uint32_t> name;
    Object object;
    // Both the OID and the value must parse before anything is stored; a valid pair replaces any
    // object already at that OID.
    if (!parseOid(oid.c_str(), name) || !parseObject(tag, value, object)) return false;
    objects[name] = object;
    return true;
}

void Agent::erase(const std::string& oid) {
    std::vector<uint32_t> name;
    // An unparsable OID, or one with no object, changes nothing.
    if (parseOid(oid.c_str(), name)) objects.erase(name);
}

// Reads lines of the form oid|tag|value and skips blank lines and lines that start with '#'. A bad
// line is skipped but makes the result false, while the other lines still load. Example: "1.3.6|4"
// has no second bar, so it only makes the result false.
bool Agent::loadText(const std::string& text) {
    bool all = true;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Trailing white space is dropped, as snmpsim itself reads its files.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t first = line.find('|');
        // second stays npos when there is no first bar, so the test below covers both cases.
        size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos ||
            !set(line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)))
            all = false;
    }
    return all;
}

bool Agent::load(const std::string& snmprecPath) {
    // Binary mode keeps carriage returns, which loadText strips itself. A file that cannot be
    // opened returns false with nothing loaded.
    std::ifstream in(snmprecPath, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str());
}

void reset() { world() = World{}; }

// operator[] makes an empty agent for an address not seen before.
Agent& agent(const std::string& address) { return world().agents[address]; }

bool hasAgent(const std::string& address) { return world().agents.count(address) > 0; }

const std::vector<Request>& requests() { return world().log; }

int openCount(const std::string& address) {
    auto found = world().opens.find(address);
    // The count includes every transportOpen call for the address, including refused ones.
    return found == world().opens.end() ? 0 : found->second;
}

}  // namespace scripted

SnmpTransport* transportOpen(const TransportSettings& settings, std::string*) {
    scripted::World& world = scripted::world();
    // The open is counted before the failure check. An address with no agent still opens, and its
    // requests then time out.
    ++world.opens[settings.agent];
    auto found = world.agents.find(settings.agent);
    if (found != world.agents.end() &&
        (found->second.openFails || found->second.openFailsFor.count(settings.community) > 0))
        return nullptr;
    return new SnmpTransport{settings};
}

namespace {

// The agent a request reaches (its request count moves on); null when the
// request gets no answer.
scripted::Agent* reached(SnmpTransport* transport) {
    using namespace scripted;
    World& state = world();
    auto found = state.agents.find(transport->settings.agent);
    if (found == state.agents.end()) return nullptr;
    Agent& target = found->second;
    // Every request is counted, including silent ones, so failFromRequest and failRequests number
    // requests from one. Example: failFromRequest 3 answers requests 1 and 2 and drops every later
    // one. An empty agent community accepts any community.
    int number = ++target.requestCount;
    bool silent = (target.failFromRequest > 0 && number >= target.failFromRequest) ||
                  target.failRequests.count(number) > 0 ||
                  (!target.community.empty() && target.community != transport->settings.community);
    return silent ? nullptr : &target;
}

// What a GETNEXT of `oid` returns from this agent (endOfMibView past the end).
TransportBinding nextOf(const scripted::Agent& target, const std::vector<uint32_t>& oid) {
    // The default answer is the first object named after oid. An entry in nextStuckAt for this oid
    // returns the named object instead, or endOfMibView if that object is absent.
    auto object = target.objects.upper_bound(oid);
    if (auto stuck = target.nextStuckAt.find(oid); stuck != target.nextStuckAt.end())
        object = target.objects.find(stuck->second);
    if (object == target.objects.end()) return scripted::exception(oid, SNMP_EXCEPTION_ENDOFMIBVIEW);
    return scripted::answerOf(object->first, object->second);
}

}  // namespace

// Every call with a transport adds one log entry, marked answered only when the result is
// Answered. An agent that stays silent gives TimedOut at once. A v3 session to an agent with
// rejectsV3 set gives Rejected, with that value as the rejection.
TransportOutcome transportRequest(SnmpTransport* transport, bool next,
                                  const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    using namespace scripted;
    // Resetting the reply first keeps an earlier reply from showing through any outcome.
    reply = TransportReply{};
    if (transport == nullptr) return TransportOutcome::Failed;
    World& state = world();
    Request entry{transport->settings.agent, transport->settings.community, next, {}, false};
    for (const auto& oid : oids) entry.oids.push_back(dotted(oid));

    Agent* reachedAgent = reached(transport);
    if (reachedAgent == nullptr) {
        state.log.push_back(entry);
        return TransportOutcome::TimedOut;
    }
    Agent& target = *reachedAgent;
    if (transport->settings.version == 3 && target.rejectsV3 != 0) {
        state.log.push_back(entry);
        reply.rejection = static_cast<Rejection>(target.rejectsV3);
        return TransportOutcome::Rejected;
    }

    // The exchange is v1 when either the session or the agent is v1.
    const bool v1 = transport->settings.version == 1 || target.version == 1;
    for (const auto& oid : oids) {
        if (next) {
            TransportBinding binding = nextOf(target, oid);
            // In v1, running past the end of the MIB drops the binding and sets noSuchName, and
            // the step below then replaces every binding.
            if (binding.type == SNMP_EXCEPTION_ENDOFMIBVIEW && v1) reply.errorStatus = 2;  // noSuchName
            else reply.bindings.push_back(std::move(binding));
            continue;
        }
        auto object = target.objects.find(oid);
        if (object != target.objects.end()) {
            reply.bindings.push_back(answerOf(object->first, object->second));
        } else if (v1) {
            reply.errorStatus = 2;  // noSuchName
        } else {
            reply.bindings.push_back(exception(oid, SNMP_EXCEPTION_NOSUCHINSTANCE));
        }
    }
    if (v1) {
        // A v1 agent has no exception values and no Counter64.
        for (const TransportBinding& binding : reply.bindings)
            if (binding.type >= SNMP_EXCEPTION_NOSUCHOBJECT || binding.type == ASN_COUNTER64) reply.errorStatus = 2;
        // On any error, each requested OID comes back with a NULL binding in request order.
        // Example: a GET of one existing Counter64 object from a v1 agent gives errorStatus 2 and
        // one NULL binding.
        if (reply.errorStatus != 0) {
            reply.bindings.clear();
            for (const auto& oid : oids) reply.bindings.push_back(exception(oid, ASN_NULL));
        }
    }
    entry.answered = true;
    state.log.push_back(entry);
    return TransportOutcome::Answered;
}

TransportOutcome transportBulkRequest(SnmpTransport* transport, int nonRepeaters, int maxRepetitions,
                                      const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    using namespace scripted;
    reply = TransportReply{};
    // Bad arguments return Failed without a log entry.
    if (transport == nullptr || nonRepeaters < 0 || maxRepetitions < 1) return TransportOutcome::Failed;
    World& state = world();
    Request entry{transport->settings.agent, transport->settings.community, true, {}, false, maxRepetitions};
    for (const auto& oid : oids) entry.oids.push_back(dotted(oid));

    Agent* reachedAgent = reached(transport);
    // SNMPv1 has no GETBULK: a v1 agent drops it.
    if (reachedAgent == nullptr || transport->settings.version == 1 || reachedAgent->version == 1 ||
        reachedAgent->bulkUnanswered) {
        state.log.push_back(entry);
        return TransportOutcome::TimedOut;
    }
    Agent& target = *reachedAgent;
    // The entry is marked answered before the branches below, so the genErr and tooBig replies are
    // logged as answered.
    entry.answered = true;
    state.log.push_back(entry);
    if (target.bulkRejected) {
        reply.errorStatus = 5;  // genErr
        for (const auto& oid : oids) reply.bindings.push_back(exception(oid, ASN_NULL));
        return TransportOutcome::Answered;
    }

    // Each of the first nonRepeaters OIDs gets one GETNEXT, and a count above the number of OIDs
    // is capped.
    const size_t fixed = std::min(static_cast<size_t>(nonRepeaters), oids.size());
    for (size_t i = 0; i < fixed; ++i) reply.bindings.push_back(nextOf(target, oids[i]));
    std::vector<std::vector<uint32_t>> walking(oids.begin() + static_cast<long>(fixed), oids.end());
    int repetitions = maxRepetitions;
    // The agent can lower the repetitions below what was asked, never raise them.
    if (target.bulkMaxRepetitions > 0 && repetitions > target.bulkMaxRepetitions)
        repetitions = target.bulkMaxRepetitions;
    for (int r = 0; r < repetitions && !walking.empty(); ++r) {
        bool allEnded = true;
        // Each round adds one binding per remaining OID. An OID that reached endOfMibView keeps
        // its place, so later rounds repeat that endOfMibView.
        for (auto& oid : walking) {
            TransportBinding binding = nextOf(target, oid);
            if (binding.type != SNMP_EXCEPTION_ENDOFMIBVIEW) {
                allEnded = false;
                oid = binding.name;
            }
            reply.bindings.push_back(std::move(binding));
        }
        // Stops early once every binding in a round is endOfMibView. Example: with nonRepeaters 1,
        // maxRepetitions 3 and OIDs a and b, a gets one binding and b up to three.
        if (allEnded) break;
    }
    // Too many bindings replaces the whole reply with tooBig and one NULL binding per requested
    // OID.
    if (target.bulkMaxBindings > 0 && reply.bindings.size() > static_cast<size_t>(target.bulkMaxBindings)) {
        reply = TransportReply{};
        reply.errorStatus = 1;  // tooBig
        for (const auto& oid : oids) reply.bindings.push_back(exception(oid, ASN_NULL));
    }
    return TransportOutcome::Answered;
}

// delete of a null pointer does nothing, so a null from transportOpen may be passed here.
void transportClose(SnmpTransport* transport) { delete transport; }
