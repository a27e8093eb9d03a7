// Which management addresses discovery may contact. A switch's fabric
// configuration server table is the switch's word, and the address text goes
// to the SNMP library as it stands: net-snmp reads a leading "tcp:", "unix:",
// "udp6:" ... as the transport to use, so a table could send discovery over
// TCP, to a Unix socket or anywhere else net-snmp reaches. Discovery follows
// SNMP over UDP only, to a host name or IP address with an optional port.
#pragma once

#include <string>

// True for exactly these forms (port: decimal digits, at most 65535):
//   host name or IPv4 address    switch-a.example, 10.1.1.1, 10.1.1.1:1161
//   IPv6 address in brackets     [fd00::1], [fd00::1]:1161
//   IPv6 address without port    fd00::1, ::ffff:10.1.1.1
// A host name is letters, digits, "-", "_" and "." starting with a letter or
// digit, not digits alone (net-snmp takes a bare number for a port), and never
// one of net-snmp's transport specifiers ("tcp", "unix",
// "udp6", ...), which net-snmp would read as such before a ":".
bool isUdpHostAddress(const std::string& text);
