// One quiet initialisation of net-snmp per process, shared by the SNMP
// transport and the command-line host's trap listener: no MIB modules are
// loaded or even scanned, no snmp.conf or persistent files are read or
// written, and net-snmp's own messages go to logMessage (level 1000,
// category 1) instead of standard error.
#pragma once

void netSnmpSetUp();
