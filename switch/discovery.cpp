// MDSInt::discovery: asks one switch for the management addresses its
// fabric configuration server knows, keeps the host part of each when it is
// a plain UDP host address, and lists every host that answers SNMP with its
// WWN.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "collect/block_catalogue.h"
#include "collect/block_outcome.h"
#include "hostapi/log.h"
#include "hostapi/snmp_access.h"
#include "module/console.h"
#include "switch/mds_int.h"
#include "switch/udp_host_address.h"

namespace {

constexpr int kCategory = 2;

// Community tried when a discovered host does not open with the request's.
constexpr const char* kFallbackCommunity = "tarnel";

// Longest address text and printed line kept (the rest is cut).
constexpr size_t kMaxAddressText = 49;
constexpr size_t kMaxVerificationLine = 63;

bool isWhiteSpace(unsigned char byte) { return (byte >= 9 && byte <= 13) || byte == 32; }
bool isPrintable(unsigned char byte) { return byte >= 32 && byte <= 126; }

// Host part of "snmp://host[:port]/...": the text after the first "//" (and
// any further "/") up to the next "/". Empty when there is none.
std::string hostPart(const std::string& address) {
    size_t position = address.find("//");
    if (position == std::string::npos) return std::string();
    position = address.find_first_not_of('/', position + 1);
    if (position == std::string::npos) return std::string();
    return address.substr(position, address.find('/', position) - position);
}

}  // namespace

bool MDSInt::discovery() {
    logMessage(1000, kCategory, "MDSInt::discovery(): Entry Point");
    if (discoverySession != nullptr) {  // left by a request that never finished
        discoverySession->close();
        delete discoverySession;
    }
    discoverySession = new (std::nothrow) SNMPInt;
    _discovered.clear();
    _discoveryMode = true;
    if (discoverySession == nullptr) return false;
    // A session that does not open stays in the slot; the destructor
    // releases it.
    if (!discoverySession->open(_agent.c_str(), _community.c_str(), _openInt, _openLong)) return false;

    consolePrint("\nRunning Discovery from MDS switch ");
    consolePrint("%s", _agent.c_str());
    consolePrint(".....");

    bool result = false;
    if (!_test_snmp_connection(discoverySession)) {
        consolePrint("FAILED\n");
        consolePrint("Error: SNMP Query failed\n\n");
    } else {
        const TableBlockDef& block = mgmtAddrBlocks[0];
        if (_mds_table_walker(nullptr, discoverySession, block.columns, block.ncols, block.entryOid, block.name,
                              block.mib, block.rowLimit, block.nidx, block.indexParts, block.hintSetup,
                              block.indexDecoder)) {
            consolePrint("\n");
            result = true;
            const size_t listed = _discovered.size();
            if (!_discovered.empty())
                _verifyDiscoveredIP();
            else
                consolePrint(" Zero Cisco MDS switches discovered\n");
            consolePrint("\n");
            reportDiscoveredSwitches(*this, listed, _discovered.size());
        } else {
            consolePrint("\n No IP addresses found\n\n");
        }
    }

    discoverySession->close();
    delete discoverySession;
    discoverySession = nullptr;
    return result;
}

void MDSInt::_parseIPAddr(SNMPInt* session) {
    if (session == nullptr || !session->connected()) return;
    const SnmpVarBind* binding = session->get_var(0);
    if (binding == nullptr) return;
    const unsigned char type = binding->value.asnType;
    if (type != ASN_OCTETSTRING && type != ASN_OPAQUE) return;
    const AsnOctetString& value = binding->value.asnValue.string;
    if (value.length == 0 || value.stream == nullptr) return;
    for (uint32_t i = 0; i < value.length; ++i)
        if (!isPrintable(value.stream[i]) && !isWhiteSpace(value.stream[i])) return;

    std::string address(reinterpret_cast<const char*>(value.stream),
                        std::min<size_t>(value.length, kMaxAddressText));
    while (address.size() > 1 && isWhiteSpace(static_cast<unsigned char>(address.back()))) address.pop_back();
    logMessage(1000, kCategory, "MDSInt::_parseIPAddr(): charIPAddr=%s", address.c_str());

    const std::string host = hostPart(address);
    if (host.empty()) return;
    // The table is the switch's word: an address that names a transport of
    // its own (tcp:, unix:, ...) is not followed.
    if (!isUdpHostAddress(host)) {
        logMessage(2000, kCategory, "MDSInt::_parseIPAddr(): skipped %s: not a UDP host address", host.c_str());
        return;
    }
    if (std::find(_discovered.begin(), _discovered.end(), host) == _discovered.end()) _discovered.push_back(host);
}

void MDSInt::_verifyDiscoveredIP() {
    int counter = 1;
    for (auto host = _discovered.begin(); host != _discovered.end();) {
        std::unique_ptr<SNMPInt> session(new (std::nothrow) SNMPInt);
        bool opened = session && session->open(host->c_str(), _community.c_str(), _openInt, _openLong);
        const bool fallback = !opened && session && _community != kFallbackCommunity;
        if (fallback) opened = session->open(host->c_str(), kFallbackCommunity, _openInt, _openLong);

        if (!opened) {
            logMessage(3000, kCategory, "MDSInt::_verifyDiscoveredIP(): snmp_conn && snmp_conn->open() FAILED");
            host = _discovered.erase(host);
            continue;
        }
        std::string wwn;
        if (_test_snmp_connection(session.get(), wwn)) {
            char line[kMaxVerificationLine + 1];
            std::snprintf(line, sizeof line, "%3d: %-18s %s", counter, host->c_str(), wwn.c_str());
            consolePrint("%s\n", line);
            ++counter;
            ++host;
        } else {
            if (fallback)
                logMessage(3000, kCategory, "MDSInt::_verifyDiscoveredIP(): _test_snmp_conn() FAILED");
            else
                logMessage(3000, kCategory, "MDSInt::_verifyDiscoveredIP(): %s _test_snmp_conn() FAILED",
                           host->c_str());
            host = _discovered.erase(host);
        }
        session->close();
    }
}
