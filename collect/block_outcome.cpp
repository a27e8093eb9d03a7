/*
 * Writes the outcome-report lines that the header describes, each at one log level in
 * kOutcomeCategory, and only when the switch object has _reportOutcomes set. Block ends are read
 * from the _walkEnd and _walkRows that a walker leaves in the switch object, so reportBlockEnd
 * must run after the walk. reportUnsupportedDevice is the one function here that sends an SNMP
 * request: a single GET on the caller's session.
 */
#include "collect/block_outcome.h"

#include "hostapi/log.h"
#include "switch/binding_list.h"
#include "hostapi/snmp_access.h"
#include "switch/mds_int.h"

namespace {

constexpr int kLevel = 1000;
constexpr const char* kSysDescrOid = ".1.3.6.1.2.1.1.1.0";

// Names a walk end for block-end lines; TableEnd falls out of the switch to "read", so a walk that
// reached its table's end counts as read.
const char* walkEndName(WalkEnd end) {
    switch (end) {
        case WalkEnd::RequestFailed: return "failed";
        case WalkEnd::Limit: return "limit";
        case WalkEnd::Cut: return "cut";
        case WalkEnd::TableEnd: break;
    }
    return "read";
}

}  // namespace

void reportBlockStart(const MDSInt& sw, const char* name) {
    if (sw._reportOutcomes) logMessage(kLevel, kOutcomeCategory, "block-start %s", name);
}

void reportBlockEnd(const MDSInt& sw, const char* name) {
    if (sw._reportOutcomes)
        logMessage(kLevel, kOutcomeCategory, "block-end %s %s %ld", name, walkEndName(sw._walkEnd), sw._walkRows);
}

// Keeps the block-end shape of table walks: a successful single GET counts one row, a failure
// zero.
void reportSingleRead(const MDSInt& sw, const char* name, bool read) {
    if (sw._reportOutcomes)
        logMessage(kLevel, kOutcomeCategory, "block-end %s %s %d", name, read ? "read" : "failed", read ? 1 : 0);
}

void reportDiscoveredSwitches(const MDSInt& sw, size_t listed, size_t answered) {
    // %lu, not %zu: the Windows C runtime's printf does not know %zu.
    if (sw._reportOutcomes)
        logMessage(kLevel, kOutcomeCategory, "discovery listed %lu answered %lu", static_cast<unsigned long>(listed),
                   static_cast<unsigned long>(answered));
}

void reportUnsupportedDevice(MDSInt& sw, SNMPInt* session) {
    // A device that never answered the probe gets no device line, and neither does one whose
    // binding list or GET fails below.
    if (!sw._reportOutcomes || !sw._probeAnswered) return;
    BindingList bindings(session, 1);
    if (!bindings) return;
    session->add_oid(0, kSysDescrOid);
    if (!session->get_oids()) return;
    const std::string description = sw._stringValue(session);
    // A nonzero _connUnitType gives the not-a-switch line with its type; zero gives the plain
    // unsupported line.
    if (sw._connUnitType != 0)
        logMessage(kLevel, kOutcomeCategory, "device not-a-switch %d %s", sw._connUnitType, description.c_str());
    else
        logMessage(kLevel, kOutcomeCategory, "device unsupported %s", description.c_str());
}
