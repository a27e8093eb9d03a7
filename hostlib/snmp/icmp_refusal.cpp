/*
 * Detects refused UDP datagrams through the Linux socket error queue. watchIcmpErrors needs a
 * socket that is already bound, so that getsockname reports its family, and it must run before the
 * datagrams whose errors matter are sent. portUnreachableQueued later drains that queue without
 * blocking.
 */
#include "hostlib/snmp/icmp_refusal.h"

#include <time.h>  // struct timespec, which linux/errqueue.h uses

#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

void watchIcmpErrors(int socket) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) return;
    const int on = 1;
    // The option is picked by the local address family; a failed getsockname or another family
    // leaves the socket unwatched, with no report.
    if (local.ss_family == AF_INET) setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    else if (local.ss_family == AF_INET6) setsockopt(socket, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on);
}

bool portUnreachableQueued(int socket) {
    bool unreachable = false;
    // Each recvmsg removes one queued error. The loop reads at most 64 per call and stops at the
    // first failure, normally when the queue is empty.
    for (int drained = 0; drained < 64; ++drained) {
        char data[512];
        char control[512];
        iovec part{data, sizeof data};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (recvmsg(socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
            const bool ipv4 = header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR;
            const bool ipv6 = header->cmsg_level == IPPROTO_IPV6 && header->cmsg_type == IPV6_RECVERR;
            if (!ipv4 && !ipv6) continue;
            sock_extended_err error{};
            std::memcpy(&error, CMSG_DATA(header), sizeof error);
            // ICMP destination unreachable is type 3, and code 3 is port unreachable; the next
            // line checks ICMPv6 type 1 code 4, its port unreachable.
            if (error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_type == 3 && error.ee_code == 3) unreachable = true;
            if (error.ee_origin == SO_EE_ORIGIN_ICMP6 && error.ee_type == 1 && error.ee_code == 4) unreachable = true;
        }
    }
    return unreachable;
}
