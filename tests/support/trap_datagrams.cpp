/*
 * Builds SNMP v2c datagrams by nesting BER tag-length-value elements. berElement frames contents
 * and berNumber encodes unsigned integers. coldStartPdu assembles two varbinds into a PDU, wrapped
 * in a message with version and community. hexBytes turns hex text into raw bytes.
 */
#include "support/trap_datagrams.h"

std::string berElement(uint8_t tag, const std::string& contents) {
    std::string out(1, static_cast<char>(tag));
    // Lengths under 128 take one octet. Longer ones take 0x82 and two big-endian octets: 300
    // becomes 82 01 2c.
    if (contents.size() < 128) {
        out += static_cast<char>(contents.size());
    } else {
        out += static_cast<char>(0x82);
        out += static_cast<char>(contents.size() >> 8);
        out += static_cast<char>(contents.size() & 0xff);
    }
    return out + contents;
}

std::string berNumber(uint8_t tag, uint32_t value) {
    std::string bytes;
    do {
        // Octets are prepended, so the most significant comes first. The do-while gives 0 one zero
        // octet.
        bytes.insert(bytes.begin(), static_cast<char>(value & 0xff));
        value >>= 8;
    } while (value != 0);
    // A leading zero keeps a value with its top bit set non-negative: 0x80 encodes as 00 80.
    if (static_cast<uint8_t>(bytes[0]) & 0x80) bytes.insert(bytes.begin(), '\0');
    return berElement(tag, bytes);
}

std::string coldStartPdu(uint8_t pduTag, uint32_t requestId, uint32_t ticks) {
    const std::string upTime = berElement(
        0x30, berElement(0x06, std::string("\x2b\x06\x01\x02\x01\x01\x03\x00", 8)) + berNumber(0x43, ticks));
    const std::string trapOid =
        berElement(0x30, berElement(0x06, std::string("\x2b\x06\x01\x06\x03\x01\x01\x04\x01\x00", 10)) +
                             berElement(0x06, std::string("\x2b\x06\x01\x06\x03\x01\x01\x05\x01", 9)));
    const std::string pdu = berElement(pduTag, berNumber(0x02, requestId) + berNumber(0x02, 0) +
                                                   berNumber(0x02, 0) + berElement(0x30, upTime + trapOid));
    // The version field 1 marks SNMPv2c, and the community is "public".
    return berElement(0x30, berNumber(0x02, 1) + berElement(0x04, "public") + pdu);
}

std::string coldStartTrap(uint32_t requestId, uint32_t ticks) { return coldStartPdu(kTrapV2PduTag, requestId, ticks); }

std::string coldStartInform(uint32_t requestId, uint32_t ticks) { return coldStartPdu(kInformPduTag, requestId, ticks); }

std::string hexBytes(const std::string& hex) {
    std::string bytes;
    // Each byte takes two hex digits; an odd trailing digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}
