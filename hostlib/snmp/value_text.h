// Text of SNMP values as the SNMP access library writes them: the value text
// by type, the hex form of octet strings, and the XML escaping of attribute
// values. str_val_oid, asnValueToStr and write_oids_fmtd all render here.
#pragma once

#include <string>

#include "hostapi/asn_types.h"

namespace hostlib {

// Value text of `value` (unescaped). hexOctets forces the hex form for an
// OCTET STRING (format hint 6); Opaque is always hex. Exception values and
// unknown types give the empty text.
std::string valueText(const AsnAny& value, bool hexOctets);

// Octets as two lowercase hex digits each, joined by ":" ("" when empty).
std::string hexText(const unsigned char* octets, size_t length);

// Appends `text` with & < > " TAB LF CR replaced by &#38; &#60; &#62; &#34;
// &#9; &#10; &#13;.
void appendXmlEscaped(std::string& out, const std::string& text);

}  // namespace hostlib
