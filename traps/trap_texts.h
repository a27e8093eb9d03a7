// The working texts of one received trap: its OID as dotted text, the
// address of the agent that sent it and its community.
#pragma once

#include <string>

#include "hostapi/trap_pdu.h"

// More sub-identifiers than an SNMP OID may carry (RFC 2578 allows 128):
// such an OID has no text, so a hostile trap cannot make the module
// allocate without bound.
constexpr uint32_t kMaxTrapOidLength = 128;

// ".1.3.6..." from the sub-identifiers, each in unsigned decimal. False (and
// text untouched) when there are none, more than kMaxTrapOidLength, or the
// array is missing.
bool oidToStr(const AsnObjectIdentifier& oid, std::string& text);

// "%u.%u.%u.%u" of AgentIP when it is exactly 4 octets, else of FallbackIP
// when that is, else "unknown".
std::string trapAddressText(const TrapPdu& pdu);

// The community up to its length or its first zero octet, at most
// kMaxCommunityText characters (the rest is cut); "unknown" when the length
// is 0.
constexpr size_t kMaxCommunityText = 31;
std::string trapCommunityText(const TrapPdu& pdu);
