/*
 * Splits column specs written as name:number into their name, number text and column OID under an
 * entry OID. It also renders binding 0 of a session's answer as a dotted OID with a leading '.',
 * and tests whether such an OID lies under a prefix.
 */
#include "collect/walk_texts.h"

#include <cstring>

#include "hostapi/snmp_access.h"
#include "switch/binding_list.h"

std::string columnName(const char* spec) {
    const char* colon = std::strchr(spec, ':');
    return colon != nullptr ? std::string(spec, colon) : std::string(spec);
}

std::string columnNumber(const char* spec) {
    const char* colon = std::strchr(spec, ':');
    return colon != nullptr ? std::string(colon + 1) : std::string();
}

std::string columnOid(const std::string& entryOid, const char* spec) {
    // A spec without ':' has an empty number text, so the result is entryOid followed by a lone
    // '.'.
    return entryOid + "." + columnNumber(spec);
}

std::string returnedOid(SNMPInt* session) {
    SnmpVarBind* binding = session->get_var(0);
    if (binding == nullptr) return std::string();
    LibraryText dotted = libraryText(formatObjectId(binding->name.ids, binding->name.idLength));
    // A binding that cannot be formatted gives "" just as a missing binding does.
    if (!dotted) return std::string();
    return "." + std::string(dotted.get());
}

bool underPrefix(const std::string& oid, const std::string& prefix) {
    // With prefix ".1.3.6.1.2.1.2.2.1.2", the OID ".1.3.6.1.2.1.2.2.1.2.5" is under it, but
    // ".1.3.6.1.2.1.2.2.1.20.5" is not, because the character after the prefix is '0'; an OID
    // equal to the prefix is not under it either.
    return oid.size() > prefix.size() && oid.compare(0, prefix.size(), prefix) == 0 && oid[prefix.size()] == '.';
}

void removeTrailingDots(std::string& oid) {
    while (!oid.empty() && oid.back() == '.') oid.pop_back();
}
