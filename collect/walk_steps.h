// Steps shared by the two table walkers: column specs, the first-column
// prefix, column OIDs, the returned OID of binding 0, and the writing of a
// block header and of a row whose columns are fetched one by one.
#pragma once

#include <string>

#include "switch/binding_list.h"

class CollectFile;
class SNMPInt;

// "ifDescr:2" -> name "ifDescr", number text "2" (split at the first ":").
std::string columnName(const char* spec);
std::string columnNumber(const char* spec);

// entryOid + "." + the number text of the column spec.
std::string columnOid(const std::string& entryOid, const char* spec);

// "." + dotted name of binding 0 of the session ("" when there is none).
std::string returnedOid(SNMPInt* session);

// True when oid lies under prefix + "."; the instance is then the rest of
// oid from the position of that ".".
bool underPrefix(const std::string& oid, const std::string& prefix);

void removeTrailingDots(std::string& oid);

// Writes the block header "\t<NAME  mib=\"MIB\">" unless it is written
// already; true when this call wrote it.
bool openBlock(CollectFile* file, const std::string& name, const std::string& mib, bool& opened);

// Fetches every column of the row by a GET of its own and writes it as an
// attribute; a column the row lacks is left out by the library.
void writeColumnsOneByOne(CollectFile* file, SNMPInt* session, const std::string& entryOid,
                          const char* const* columns, int ncols, const std::string& instance);

// GETNEXT of `request` on the session's prepared one-binding list; a failure
// is logged (level 2000) as the walkers that fetch columns one by one log it.
bool getNextLogged(SNMPInt* session, const std::string& agent, const std::string& name,
                   const std::string& request);

// One step of a walk that fetches columns one by one: GETNEXT from prefix +
// instance (trailing dots removed) and, when the answer still lies under
// prefix, the new instance. `adjust` runs between the GETNEXT and the
// end-of-table test and may move the binding further (false ends the walk).
// `failed` tells a walk that ended on a request that failed (or a binding
// list that could not be made) from one that reached the table's end.
template <typename Adjust>
bool nextRowInstance(SNMPInt* session, const std::string& agent, const std::string& name,
                     const std::string& prefix, std::string& instance, Adjust adjust, bool& failed) {
    std::string request = prefix + instance;
    removeTrailingDots(request);
    BindingList next(session, 1);
    failed = true;
    if (!next || !getNextLogged(session, agent, name, request) || !adjust()) return false;
    failed = false;
    const std::string returned = returnedOid(session);
    if (!underPrefix(returned, prefix)) return false;
    instance = returned.substr(prefix.size());
    return true;
}
