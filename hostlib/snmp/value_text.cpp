// Rendering of SNMP values (see value_text.h) and the two free helpers of the
// access library that expose it, asnTypeToStr and asnValueToStr.
//
// An OCTET STRING is written as text when, after dropping one NUL at its very
// end (agents often count the C terminator), at least one byte is left and
// every byte is printable ASCII or TAB/LF/CR. Anything else, including a value
// with NULs inside or several at the end, is written in hex form with every
// byte (that final NUL included), so no information is lost.
#include "hostlib/snmp/value_text.h"

#include <cstdlib>
#include <cstring>

#include "hostapi/snmp_access.h"
#include "hostlib/snmp/oid_text.h"

namespace hostlib {
namespace {

bool printable(unsigned char c) { return (c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\r'; }

std::string octetText(const AsnOctetString& string) {
    if (string.stream == nullptr || string.length == 0) return "";
    size_t length = string.length;
    if (string.stream[length - 1] == '\0') --length;
    bool text = length > 0;
    for (size_t i = 0; text && i < length; ++i) text = printable(string.stream[i]);
    if (text) return std::string(reinterpret_cast<const char*>(string.stream), length);
    return hexText(string.stream, string.length);
}

struct TypeName {
    unsigned char type;
    const char* name;
};

const TypeName kTypeNames[] = {
    {ASN_INTEGER, "INTEGER"},
    {ASN_OCTETSTRING, "OCTET STRING"},
    {ASN_OBJECTIDENTIFIER, "OBJECT IDENTIFIER"},
    {ASN_NULL, "NULL"},
    {ASN_IPADDRESS, "IpAddress"},
    {ASN_COUNTER32, "Counter32"},
    {ASN_GAUGE32, "Gauge32"},
    {ASN_TIMETICKS, "TimeTicks"},
    {ASN_OPAQUE, "Opaque"},
    {ASN_COUNTER64, "Counter64"},
    {SNMP_EXCEPTION_NOSUCHOBJECT, "noSuchObject"},
    {SNMP_EXCEPTION_NOSUCHINSTANCE, "noSuchInstance"},
    {SNMP_EXCEPTION_ENDOFMIBVIEW, "endOfMibView"},
};

}  // namespace

std::string hexText(const unsigned char* octets, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    if (octets == nullptr) return text;
    text.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        if (i > 0) text += ':';
        text += digits[octets[i] >> 4];
        text += digits[octets[i] & 0x0f];
    }
    return text;
}

std::string valueText(const AsnAny& value, bool hexOctets) {
    switch (value.asnType) {
    case ASN_INTEGER:
        return std::to_string(value.asnValue.number);
    case ASN_COUNTER32:
    case ASN_GAUGE32:
    case ASN_TIMETICKS:
        return std::to_string(value.asnValue.unsigned32);
    case ASN_COUNTER64:
        return std::to_string(value.asnValue.counter64);
    case ASN_OCTETSTRING:
        if (hexOctets) return hexText(value.asnValue.string.stream, value.asnValue.string.length);
        return octetText(value.asnValue.string);
    case ASN_OPAQUE:
        return hexText(value.asnValue.string.stream, value.asnValue.string.length);
    case ASN_IPADDRESS: {
        std::string text;
        const AsnOctetString& address = value.asnValue.string;
        for (uint32_t i = 0; address.stream != nullptr && i < address.length; ++i) {
            if (i > 0) text += '.';
            text += std::to_string(address.stream[i]);
        }
        return text;
    }
    case ASN_OBJECTIDENTIFIER: {
        const AsnObjectIdentifier& oid = value.asnValue.object;
        if (oid.ids == nullptr || oid.idLength == 0) return "";
        return "." + oidText(oid.ids, oid.idLength);
    }
    default:  // NULL, exceptions, unknown types
        return "";
    }
}

void appendXmlEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&#38;"; break;
        case '<': out += "&#60;"; break;
        case '>': out += "&#62;"; break;
        case '"': out += "&#34;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

}  // namespace hostlib

using namespace hostlib;

const char* asnTypeToStr(const AsnAny* value) {
    if (value == nullptr) return "UNKNOWN";
    for (const TypeName& entry : kTypeNames)
        if (entry.type == value->asnType) return entry.name;
    return "UNKNOWN";
}

char* asnValueToStr(const AsnAny* value) {
    std::string text = (value == nullptr) ? std::string() : valueText(*value, false);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
