// Value formatters: render packed octet-string values (firmware image string,
// port-channel member list, class-of-service bit mask) as text. Each returns
// a malloc'd, NUL-terminated text, or null, and the SNMP access library owns
// what it gets. The value is never assumed to be NUL-terminated, and every
// allocation is sized for the longest text the formatter can write into it.
//
// Choices where the input leaves no defined answer:
// - A firmware value of 256 bytes or more is cut to its first 255 bytes.
// - An empty class-of-service value reads as the mask 0: "Classes: Unknown (0)".
// - A value of any type other than OCTET STRING, Opaque or IpAddress reads as
//   an empty value: the value record is a union, and an OBJECT IDENTIFIER or
//   a number in it is no octet string ("unavailable", no member list,
//   "Classes: Unknown (0)").
// - A firmware version holding bytes that are not printable is written in
//   hex form (module/printable_text.h), so the file stays well-formed.
#include "collect/value_formatters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hostapi/asn_types.h"
#include "hostapi/log.h"
#include "module/printable_text.h"

namespace {

// The value's bytes and length; an absent variable or byte pointer, and a
// value whose type carries no octets, read as an empty value.
struct OctetView {
    const unsigned char* bytes;
    size_t length;
};

bool carriesOctets(unsigned char type) {
    return type == ASN_OCTETSTRING || type == ASN_OPAQUE || type == ASN_IPADDRESS;
}

OctetView octets(const SnmpVarBind* variable) {
    if (variable == nullptr || !carriesOctets(variable->value.asnType) ||
        variable->value.asnValue.string.stream == nullptr) {
        return {nullptr, 0};
    }
    return {variable->value.asnValue.string.stream, variable->value.asnValue.string.length};
}

char* mallocCopy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

constexpr size_t kFirmwareWorkSize = 256;
constexpr char kUnavailable[] = "unavailable";

struct ClassBit {
    unsigned bit;
    const char* text;
};

constexpr ClassBit kClassBits[] = {
    {0x01, "classF/"}, {0x02, "class1/"}, {0x04, "class2/"}, {0x08, "class3/"},
    {0x10, "class4/"}, {0x20, "class5/"}, {0x40, "class6/"},
};

constexpr size_t kClassOfServiceSize = 128;  // "Classes: " + all seven names: 58 bytes

}  // namespace

// The firmware image string carries the version between two "$" signs; the
// result is the text after the first "$" without the value's last character,
// or "unavailable" when there is no "$".
char* firmwareFormatter(SnmpVarBind* variable) {
    const OctetView value = octets(variable);
    char work[kFirmwareWorkSize] = {};
    const size_t limit = std::min(value.length, kFirmwareWorkSize - 1);
    for (size_t i = 0; i < limit && value.bytes[i] != 0; ++i) {
        work[i] = static_cast<char>(value.bytes[i]);
    }
    logMessage(1000, 2, "firmwareRev = %s\n", work);

    const char* dollar = std::strchr(work, '$');
    std::string text = kUnavailable;
    if (dollar != nullptr) {
        const char* version = dollar + 1;
        logMessage(1000, 2, "ftp = %s\n", version);
        size_t length = std::strlen(version);
        if (length > 0) {
            --length;  // the closing "$"
        }
        text = printableOrHex(std::string(version, length));
    }
    char* result = mallocCopy(text);
    if (result == nullptr) {
        logMessage(3000, 2, "MDSInt: > firmwareFormatter malloc failed\n");
    }
    return result;
}

// A packed list of 32-bit interface indexes, most significant byte first,
// printed as signed decimals joined by ":". A trailing partial group is not
// printed but still gives the group before it a ":".
char* portChannelMemberListFormatter(SnmpVarBind* variable) {
    const OctetView value = octets(variable);
    if (value.length == 0) {
        return nullptr;
    }
    // Sixteen bytes per value byte; a group of four prints at most 12 bytes
    // ("-2147483648:").
    const size_t size = 16 * value.length;
    char* result = static_cast<char*>(std::malloc(size));
    if (result == nullptr) {
        logMessage(1000, 2, "MDSInt: > portChannelMemberListFormatter memberlist allocation failed\n");
        return nullptr;
    }
    size_t used = 0;
    result[0] = '\0';
    for (size_t k = 0; k < value.length / 4; ++k) {
        const unsigned char* group = value.bytes + 4 * k;
        const uint32_t member = (uint32_t{group[0]} << 24) | (uint32_t{group[1]} << 16) |
                                (uint32_t{group[2]} << 8) | uint32_t{group[3]};
        const char* separator = 4 * k + 4 < value.length ? ":" : "";
        int written = std::snprintf(result + used, size - used, "%d%s", static_cast<int32_t>(member), separator);
        if (written < 0 || static_cast<size_t>(written) >= size - used) {
            break;  // cannot happen with the size above
        }
        used += static_cast<size_t>(written);
    }
    return result;
}

// The low seven bits of the first byte name the classes of service.
char* classOfServiceFormatter(SnmpVarBind* variable) {
    char* result = static_cast<char*>(std::malloc(kClassOfServiceSize));
    if (result == nullptr) {
        logMessage(3000, 2, "MDSInt: > classOfServiceFormatter allocation failed\n");
        return nullptr;
    }
    const OctetView value = octets(variable);
    const unsigned bits = value.length > 0 ? value.bytes[0] & 0x7Fu : 0u;
    logMessage(1000, 2, "MDSInt:: classOfServiceFormatter bits are %x\n", bits);

    if (bits == 0) {
        std::snprintf(result, kClassOfServiceSize, "Classes: Unknown (%x)", bits);
        return result;
    }
    std::strcpy(result, "Classes: ");
    for (const ClassBit& entry : kClassBits) {
        if (bits & entry.bit) {
            std::strcat(result, entry.text);
        }
    }
    result[std::strlen(result) - 1] = '\0';  // the last "/"
    return result;
}
