/*
 * Helpers shared by both table-walk passes. Column specs of the form "name:number" are split into
 * a name, a number and a column OID. The OID a GETNEXT returned is read back and tested against a
 * column prefix, and the block element is opened and closed. _endBlock closes the block or records
 * it as failed. _endAtLimit marks a walk stopped by its row limit and can probe whether rows
 * remained.
 */
#include "collect/walk_steps.h"

#include <cstring>

#include "hostapi/log.h"
#include "hostapi/snmp_access.h"
#include "module/collect_print.h"
#include "module/console.h"
#include "switch/mds_int.h"
#include "switch/binding_list.h"

// A spec without ":" is all name and has an empty number: "zoneName:2" gives "zoneName" and "2".
std::string columnName(const char* spec) {
    const char* colon = std::strchr(spec, ':');
    return colon != nullptr ? std::string(spec, colon) : std::string(spec);
}

std::string columnNumber(const char* spec) {
    const char* colon = std::strchr(spec, ':');
    return colon != nullptr ? std::string(colon + 1) : std::string();
}

// For example, entry ".1.2.3" and spec "zoneName:2" give ".1.2.3.2"; the walkers append the row
// instance.
std::string columnOid(const std::string& entryOid, const char* spec) {
    return entryOid + "." + columnNumber(spec);
}

// Adds a leading "." to the dotted form; empty when there is no first binding or the text cannot
// be formatted.
std::string returnedOid(SNMPInt* session) {
    SnmpVarBind* binding = session->get_var(0);
    if (binding == nullptr) return std::string();
    LibraryText dotted = libraryText(formatObjectId(binding->name.ids, binding->name.idLength));
    if (!dotted) return std::string();
    return "." + std::string(dotted.get());
}

// Requires a "." right after the prefix, so ".1.2.3.1" does not take in ".1.2.3.10.5" or the
// prefix itself.
bool underPrefix(const std::string& oid, const std::string& prefix) {
    return oid.size() > prefix.size() && oid.compare(0, prefix.size(), prefix) == 0 && oid[prefix.size()] == '.';
}

void removeTrailingDots(std::string& oid) {
    while (!oid.empty() && oid.back() == '.') oid.pop_back();
}

// Returns true only on the call that opens the block; the caller's flag keeps the tag to one per
// block.
bool openBlock(CollectFile* file, const std::string& name, const std::string& mib, bool& opened) {
    if (opened) return false;
    collectPrint(file, "\t<%s  mib=\"%s\">\n", name.c_str(), mib.c_str());
    opened = true;
    return true;
}

// One single-binding GET per column, so a row missing some columns still writes the others; a
// column whose binding list cannot be made is skipped.
void writeColumnsOneByOne(CollectFile* file, SNMPInt* session, const std::string& entryOid,
                          const char* const* columns, int ncols, const std::string& instance) {
    for (int k = 0; k < ncols; ++k) {
        BindingList column(session, 1);
        if (!column) continue;
        session->setOutputModeXml();
        session->add_oid(0, (columnOid(entryOid, columns[k]) + instance).c_str());
        session->get_oids();
        session->write_oids_fmtd_attributes(columnName(columns[k]).c_str(), file, false);
    }
}

bool getNextLogged(SNMPInt* session, const std::string& agent, const std::string& name,
                   const std::string& request) {
    session->add_oid(0, request.c_str());
    if (session->get_next_oids()) return true;
    logMessage(2000, 2, "> MCDInt::getTableWithHolesMultiIndex %s:%s  get_next_oids failed %s\n", agent.c_str(),
               name.c_str(), request.c_str());
    return false;
}

// Prints a progress dot either way; an unopened block is added to the failed blocks and returns
// false.
bool MDSInt::_endBlock(CollectFile* file, const std::string& name, bool opened) {
    consolePrint(".");
    if (opened) {
        collectPrint(file, "\t</%s>\n", name.c_str());
        return true;
    }
    _appendFailedBlock(name);
    return false;
}

// One more GETNEXT from the last instance, made only when outcomes are reported: an answer still
// under the prefix means rows remained, turning Limit into Cut.
void MDSInt::_endAtLimit(SNMPInt* session, const std::string& prefix, const std::string& instance) {
    _walkEnd = WalkEnd::Limit;
    if (!_reportOutcomes) return;
    std::string request = prefix + instance;
    removeTrailingDots(request);
    BindingList next(session, 1);
    if (!next) return;
    session->add_oid(0, request.c_str());
    if (session->get_next_oids() && underPrefix(returnedOid(session), prefix)) _walkEnd = WalkEnd::Cut;
}
