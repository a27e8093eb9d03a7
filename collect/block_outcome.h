// The outcome report: log lines that tell the command-line host, block by
// block, what a collection read. Written only when its request carried
// pelmora_outcomes=1, in a category of their own that the host takes out
// of its log; other hosts never see them. Lines:
//   block-start NAME
//   block-end NAME read|failed|limit|cut ROWS
//   device unsupported SYSDESCR            (answered, but no probe fits)
//   device not-a-switch TYPE SYSDESCR      (a standard FC-management unit of
//                                           another type, e.g. storage)
//   discovery listed HOSTS answered N      (a discovery's management
//                                           addresses and the switches that
//                                           answered among them)
#pragma once

#include <string>

class MDSInt;
class SNMPInt;

constexpr int kOutcomeCategory = 7;

void reportBlockStart(const MDSInt& sw, const char* name);
// After a table walk: its end and rows as the walk left them in sw.
void reportBlockEnd(const MDSInt& sw, const char* name);
// After a block read by one GET: read (one row) or failed.
void reportSingleRead(const MDSInt& sw, const char* name, bool read);
// After a connection test that found no supported switch: what the device
// is, when it answers at all (one GET of sysDescr).
void reportUnsupportedDevice(MDSInt& sw, SNMPInt* session);
// After a discovery read the management-address table: how many hosts it
// listed and how many of them answered as switches.
void reportDiscoveredSwitches(const MDSInt& sw, size_t listed, size_t answered);
