/*
 * Finds where an SNMPv2c inform's PDU tag lies by walking the BER headers of the message, version,
 * community and PDU, then checks the request id and the two error fields. Sending the answer
 * rewrites that one tag byte in place and sends the same bytes back to the source. No element
 * contents are copied or allocated.
 */
#include "listener/inform_answer.h"

#include <sys/uio.h>

#include <cerrno>
#include <cstring>

namespace {

// One BER element header at `at`: its tag, and where its contents begin and
// end. False when it does not fit in `size` or uses a length form SNMP
// messages do not use.
struct Element {
    uint8_t tag = 0;
    size_t contents = 0;
    size_t end = 0;
};

// Short form: the second byte is the length (0x30 0x29 gives 41 bytes from at+2). Long form: its
// low seven bits count 1 to 4 length octets (0x30 0x82 0x01 0x2c gives 300 from at+4); 0x80 alone
// is refused.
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
    // A subtraction, so a huge length cannot wrap around; cursor never passes size here.
    if (length > size - cursor) return false;
    element.contents = cursor;
    element.end = cursor + length;
    return true;
}

// Every content octet zero, as in 02 01 00; an INTEGER with no content octets is refused.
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
    // Each inner element is read against its parent's end, so no field can claim bytes beyond the
    // message or PDU that holds it.
    if (data == nullptr || !readElement(data, size, 0, message) || message.tag != 0x30) return 0;
    if (!readElement(data, message.end, message.contents, version) || version.tag != 0x02 ||
        version.end - version.contents != 1 || data[version.contents] != 1) {
        return 0;  // not SNMPv2c
    }
    if (!readElement(data, message.end, version.end, community) || community.tag != 0x04) return 0;
    // The tag comes after at least 7 bytes (message header, version, community header), so 0 can
    // mean no inform.
    const size_t tagAt = community.end;
    if (!readElement(data, message.end, tagAt, pdu) || pdu.tag != kInformRequestTag) return 0;
    if (!readElement(data, pdu.end, pdu.contents, requestId) || requestId.tag != 0x02 ||
        !readElement(data, pdu.end, requestId.end, errorStatus) || !isZeroInteger(data, errorStatus) ||
        !readElement(data, pdu.end, errorStatus.end, errorIndex) || !isZeroInteger(data, errorIndex)) {
        return 0;
    }
    return tagAt;
}

bool sendInformAnswer(int socket, Datagram& datagram) {
    // 0 is the no-tag value, and an offset past the bytes would write outside the datagram.
    if (datagram.informTag == 0 || datagram.informTag >= datagram.bytes.size()) return false;
    // The Response keeps the inform's length and every other byte.
    datagram.bytes[datagram.informTag] = kResponseTag;
    iovec vector{datagram.bytes.data(), datagram.bytes.size()};
    msghdr message{};
    message.msg_name = &datagram.source;
    message.msg_namelen = datagram.sourceLength;
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    // From the address the inform was sent to, as the sender expects.
    alignas(cmsghdr) uint8_t control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    if (datagram.haveDestination && datagram.source.ss_family == AF_INET) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_ifindex = datagram.destination.ipi_ifindex;
        info.ipi_spec_dst = datagram.destination.ipi_addr;
        std::memcpy(CMSG_DATA(header), &info, sizeof info);
    }
    // EINTR retries unchanged; another failure retries once without the source address, and a
    // failure without it gives false.
    while (sendmsg(socket, &message, 0) < 0) {
        if (errno == EINTR) continue;
        if (message.msg_control == nullptr) return false;
        message.msg_control = nullptr;  // an address the answer cannot come from: let routing choose
        message.msg_controllen = 0;
    }
    return true;
}
