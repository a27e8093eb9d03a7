// The trap listener: one thread reads datagrams from the socket and queues
// them (answering SNMPv2c informs once they are queued); the calling thread
// converts them one at a time, maps each to a TrapPdu and hands it to the
// module's SnmpTrap (the module is never called from two threads). An inform
// the receiving thread could not answer is answered before the module sees
// it.
#pragma once

#include "hostapi/module_api.h"
#include "listener/listener_options.h"

// Runs until SIGINT/SIGTERM, the idle timeout or `count` traps; prints
// "listening on ADDRESS" once ready and the counts (listener/listener_counts.h)
// on stop and on SIGUSR1. Returns the exit status: 0 after a run, 1 when the
// listener could not start (output folder, address, module).
int runTrapListener(SnmpTrapFn snmpTrap, const ListenerOptions& options);
