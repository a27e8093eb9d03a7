// OID texts of the SNMP access library: parsing the dotted text that the
// module hands to add_oid, and the dotted text of formatObjectId.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostlib {

// Longest OID accepted (sub-identifiers), as SNMP agents commonly allow.
constexpr size_t kMaxOidLength = 128;

// Dotted decimal with or without one leading ".", at least two
// sub-identifiers, each within 32 bits, no empty parts. False otherwise.
bool parseOid(const char* text, std::vector<uint32_t>& oid);

// Dotted decimal without a leading dot ("" for an empty OID).
std::string oidText(const uint32_t* ids, size_t count);

}  // namespace hostlib
