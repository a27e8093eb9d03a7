// Seeing that an agent's host refused a UDP datagram (ICMP or ICMPv6 "port
// unreachable": nothing listens there). An unconnected UDP socket learns of
// it only when it asks the kernel for its error queue.
#pragma once

// Asks the kernel to report the ICMP errors of the socket's datagrams.
void watchIcmpErrors(int socket);

// Drains the socket's error queue; true when it held a port unreachable.
bool portUnreachableQueued(int socket);
