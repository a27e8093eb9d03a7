#include "listener/inform_answer.h"

namespace {

// One BER element header at `at`: its tag, and where its contents begin and
// end. False when it does not fit in `size` or uses a length form SNMP
// messages do not use.
struct Element {
    uint8_t tag = 0;
    size_t contents = 0;
    size_t end = 0;
};

bool readElement(const uint8_t* data, size_t size, size_t at, Element& element) {
    if (at + 2 > size) return false;
    element.tag = data[at];
    size_t length = data[at + 1];
    size_t cursor = at + 2;
    if (length & 0x80) {
        const size_t octets = length & 0x7f;
        if (octets == 0 || octets > 4 || cursor + octets > size) return false;
        length = 0;
        for (size_t i = 0; i < octets; ++i) length = (length << 8) | data[cursor++];
    }
    if (length > size - cursor) return false;
    element.contents = cursor;
    element.end = cursor + length;
    return true;
}

bool isZeroInteger(const uint8_t* data, const Element& element) {
    if (element.tag != 0x02 || element.end == element.contents) return false;
    for (size_t i = element.contents; i < element.end; ++i) {
        if (data[i] != 0) return false;
    }
    return true;
}

}  // namespace

size_t v2cInformTagOffset(const uint8_t* data, size_t size) {
    Element message, version, community, pdu, requestId, errorStatus, errorIndex;
    if (data == nullptr || !readElement(data, size, 0, message) || message.tag != 0x30) return 0;
    if (!readElement(data, message.end, message.contents, version) || version.tag != 0x02 ||
        version.end - version.contents != 1 || data[version.contents] != 1) {
        return 0;  // not SNMPv2c
    }
    if (!readElement(data, message.end, version.end, community) || community.tag != 0x04) return 0;
    const size_t tagAt = community.end;
    if (!readElement(data, message.end, tagAt, pdu) || pdu.tag != kInformRequestTag) return 0;
    if (!readElement(data, pdu.end, pdu.contents, requestId) || requestId.tag != 0x02 ||
        !readElement(data, pdu.end, requestId.end, errorStatus) || !isZeroInteger(data, errorStatus) ||
        !readElement(data, pdu.end, errorStatus.end, errorIndex) || !isZeroInteger(data, errorIndex)) {
        return 0;
    }
    return tagAt;
}
