// MDSInt: construction, the connection test that decides the switch kind and
// WWN, and the single-object reads of the system group and of the
// connectivity-unit table.
#include "switch/mds_int.h"

#include <cstdio>
#include <cstring>

#include "hostapi/log.h"
#include "hostapi/snmp_access.h"
#include "switch/binding_list.h"

SNMPInt* discoverySession = nullptr;

namespace {

constexpr int kLogTrace = 1000;
constexpr int kCategory = 2;

struct Probe {
    SwitchKind kind;
    const char* oid;
};

// Probe 1 answers on Cisco MDS switches, probe 2 on switches that speak only
// the FC-management MIBs.
constexpr Probe kProbes[] = {
    {SWITCH_KIND_MDS, ".1.3.6.1.4.1.9.9.289.1.1.1.0"},
    {SWITCH_KIND_DUZ, ".1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1"},
};

constexpr const char* kSysNameOid = ".1.3.6.1.2.1.1.5.0";
constexpr const char* kSysDescrOid = ".1.3.6.1.2.1.1.1.0";
constexpr const char* kConnUnitProxyMasterOid = ".1.3.6.1.3.94.1.6.1.12";
constexpr const char* kConnUnitIdOid = ".1.3.6.1.3.94.1.6.1.1";
constexpr int kProxyMasterValue = 3;

// The standard FC-management probe: the first connectivity unit's type and
// id (its first eight octets are the unit's WWN). Type 4 is a switch.
constexpr const char* kConnUnitTypeColumn = ".1.3.6.1.3.94.1.6.1.3";
constexpr const char* kConnUnitIdColumn = ".1.3.6.1.3.94.1.6.1.2";
constexpr int kConnUnitTypeSwitch = 4;
constexpr int32_t kMaxUnitPosition = 18;

std::string upToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

std::string wwnText(const unsigned char (&octets)[8]) {
    std::string wwn;
    for (size_t i = 0; i < sizeof octets; ++i) {
        if (i > 0) wwn += ':';
        wwn += MDSInt::hexByte(octets[i]);
    }
    return wwn;
}

// A failed GET that got an answer: binding 0 holds noSuchObject or the like
// (after no answer it holds no value).
bool answeredWithException(SNMPInt* session) {
    SnmpVarBind* binding = session->get_var(0);
    if (binding == nullptr) return false;
    const unsigned type = binding->value.asnType;
    return type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
           type == SNMP_EXCEPTION_ENDOFMIBVIEW;
}

// Binding 0 of the session lies in the column (a GETNEXT did not leave it).
bool underColumn(SNMPInt* session, const char* column) {
    SnmpVarBind* binding = session->get_var(0);
    if (binding == nullptr) return false;
    LibraryText dotted = libraryText(formatObjectId(binding->name.ids, binding->name.idLength));
    if (!dotted) return false;
    const std::string oid = "." + std::string(dotted.get());
    const std::string prefix = std::string(column) + ".";
    return oid.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

MDSInt::MDSInt(const char* agent, const char* community, int32_t openLong, int32_t openInt) {
    logMessage(kLogTrace, kCategory, "> MDSInt::MDSInt - Constructor\n");
    _discoveryMode = false;
    _agent = agent != nullptr ? agent : "";
    _community = community != nullptr ? community : "";
    logMessage(kLogTrace, kCategory, "> MDSInt::MDSInt - _agent: %s\n", _agent.c_str());
    logMessage(kLogTrace, kCategory, "> MDSInt::MDSInt - _community: %s\n", _community.c_str());
    _openLong = openLong;
    _openInt = openInt;
    _state = 1;
    logMessage(kLogTrace, kCategory, "> MDSInt::MDSInt - _state: %d\n", _state);
}

MDSInt::~MDSInt() {
    logMessage(kLogTrace, kCategory, "> MDSInt::~MDSInt - Destructor\n");
    if (discoverySession != nullptr) {
        discoverySession->close();
        delete discoverySession;
        discoverySession = nullptr;
    }
}

std::string MDSInt::hexByte(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", value & 0xffu);
    return text;
}

bool MDSInt::_test_snmp_connection(SNMPInt* session, std::string& wwnOut) {
    for (const Probe& probe : kProbes) {
        // The kind of probe 1 is recorded only once its binding list exists,
        // that of probe 2 before: a test that did not succeed on probe 1
        // always leaves kind 2 behind, even when both probes failed.
        if (probe.kind == SWITCH_KIND_DUZ) _kind = probe.kind;
        BindingList bindings(session, 1);
        if (!bindings) continue;
        if (probe.kind == SWITCH_KIND_MDS) _kind = probe.kind;

        session->add_oid(0, probe.oid);
        if (!session->get_oids()) {
            _probeAnswered = _probeAnswered || answeredWithException(session);
            logMessage(kLogTrace, kCategory, "> MDSInt::_test_snmp_connection connection NOT-OK - %s -\n",
                       _wwn.empty() ? "unknown" : _wwn.c_str());
            continue;
        }

        unsigned char octets[8] = {};
        session->val_oid(0, octets, sizeof octets);
        std::string wwn = wwnText(octets);

        if (_discoveryMode) {
            wwnOut = wwn;
            return true;
        }
        if (_wwn.empty()) {
            _wwn = wwn;
            return true;
        }
        if (wwn == _wwn) {
            logMessage(kLogTrace, kCategory, "> MDSInt::_test_snmp_connection connection OK - %s - \n", _wwn.c_str());
            return true;
        }
        logMessage(kLogTrace, kCategory, "> MDSInt::_test_snmp_connection miscompare - %s:%d - %s:%d - \n",
                   _wwn.c_str(), static_cast<int>(_wwn.size()), wwn.c_str(), static_cast<int>(wwn.size()));
    }
    // The standard probe asks only an agent that answered: a silent one
    // gets no more requests than before.
    std::string wwn;
    if (!_standardFcProbe || !_probeAnswered || !_standardFcProbeFinds(session, wwn)) return false;
    _kind = SWITCH_KIND_DUZ;
    if (_discoveryMode) {
        wwnOut = wwn;
        return true;
    }
    if (_wwn.empty()) _wwn = wwn;
    return wwn == _wwn;
}

bool MDSInt::_standardFcProbeFinds(SNMPInt* session, std::string& wwn) {
    BindingList bindings(session, 1);
    if (!bindings) return false;
    int type = 0;
    session->add_oid(0, kConnUnitTypeColumn);
    if (!session->get_next_oids() || !underColumn(session, kConnUnitTypeColumn) || !session->val_oid(0, type))
        return false;
    if (type != kConnUnitTypeSwitch) {
        _connUnitType = type;
        return false;
    }
    BindingList id(session, 1);
    if (!id) return false;
    session->add_oid(0, kConnUnitIdColumn);
    if (!session->get_next_oids() || !underColumn(session, kConnUnitIdColumn)) return false;
    unsigned char octets[8] = {};
    session->val_oid(0, octets, sizeof octets);
    wwn = wwnText(octets);
    return true;
}

bool MDSInt::_test_snmp_connection(SNMPInt* session) {
    std::string scratch;
    return _test_snmp_connection(session, scratch);
}

std::string MDSInt::_systemRead(SNMPInt* session, const char* oid) {
    std::string result = "unknown";
    BindingList bindings(session, 1);
    if (!bindings) return result;
    session->add_oid(0, oid);
    if (session->get_oids()) {
        // 255 octets at most, plus room for the terminator the text needs.
        char buffer[256] = {};
        session->val_oid(0, reinterpret_cast<unsigned char*>(buffer), 255);
        result = buffer;
    } else {
        logMessage(kLogTrace, kCategory, "MDSInt::_mds_switchname() IF get_oids() Failed");
    }
    return result;
}

std::string MDSInt::_mds_switchname(SNMPInt* session) { return _systemRead(session, kSysNameOid); }

std::string MDSInt::_mds_switchdescr(SNMPInt* session) { return _systemRead(session, kSysDescrOid); }

int32_t MDSInt::_proxyMasterUnit(SNMPInt* session) {
    int32_t position = 1;
    BindingList bindings(session, 1);
    if (!bindings) return position;
    session->add_oid(0, kConnUnitProxyMasterOid);
    for (;;) {
        int value = 0;
        if (session->get_next_oids() && session->val_oid(0, value) && value == kProxyMasterValue) break;
        if (position == kMaxUnitPosition) break;
        ++position;
    }
    return position;
}

std::string MDSInt::_connUnitId(SNMPInt* session, int32_t position) {
    std::string result;
    BindingList bindings(session, 1);
    if (!bindings) return result;
    session->add_oid(0, kConnUnitIdOid);
    for (int32_t step = 0; step < position; ++step) session->get_next_oids();
    std::string text;
    session->str_val_oid(0, text);
    return upToNul(text);
}

std::string MDSInt::_stringValue(SNMPInt* session) {
    if (session == nullptr) return "unknown";
    std::string text;
    session->str_val_oid(0, text);
    return upToNul(text);
}

void MDSInt::_appendFailedBlock(const std::string& name) {
    const size_t used = std::strlen(_failed_blocks);
    if (used + name.size() + 1 >= kFailedBlocksSize) return;  // would not fit: dropped whole
    std::memcpy(_failed_blocks + used, name.data(), name.size());
    _failed_blocks[used + name.size()] = ':';
    _failed_blocks[used + name.size() + 1] = '\0';
}
