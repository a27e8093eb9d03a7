// Texts shared by the two table walkers: column specs, the first-column
// prefix, column OIDs and the returned OID of binding 0.
#pragma once

#include <string>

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
