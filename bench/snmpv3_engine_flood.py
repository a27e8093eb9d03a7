#!/usr/bin/env python3
"""SNMPv3 traps from invented engine IDs against `pelmora traps`, timed.

One authenticated trap of a user of the listener's credentials file is sent
by net-snmp's snmptrap to a socket of this script (the user's settings in
the snmp.conf of --conf, found through SNMPCONFPATH); then COUNT copies go to
the listener, each with other last four octets of its engine ID (so its
digest fails), as fast as this process sends them. Right after, snmptrap
sends one valid trap from an engine the listener never saw; the script waits
until the listener's -v output (--log) shows its record and prints:

    flood: COUNT datagrams in S s; the valid trap recorded T s after the flood's first datagram

Only loopback addresses are used.

    snmpv3_engine_flood.py --port 16262 --count 5000 --conf DIR --log LISTENER_OUTPUT
"""
import argparse
import os
import socket
import subprocess
import sys
import time

LINK_DOWN = ["123", ".1.3.6.1.6.3.1.1.5.3", ".1.3.6.1.2.1.2.2.1.1.7", "i", "7"]
FLOOD_ENGINE = "80001f8807a0b0c0d0"
NEW_ENGINE = "80001f880701020304"


def snmptrap(conf, address, engine):
    env = dict(os.environ, SNMPCONFPATH=conf, SNMP_PERSISTENT_DIR=conf, MIBS="")
    subprocess.run(["snmptrap", "-v3", "-e", "0x" + engine, address] + LINK_DOWN, env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def records(log):
    try:
        with open(log) as f:
            return sum(1 for line in f if line.startswith("trap "))
    except OSError:
        return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--count", type=int, default=5000)
    parser.add_argument("--conf", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--wait", type=float, default=120, help="seconds to wait for the valid trap's record")
    args = parser.parse_args()

    catcher = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    catcher.bind(("127.0.0.1", 0))
    catcher.settimeout(5)
    snmptrap(args.conf, "udp:127.0.0.1:%d" % catcher.getsockname()[1], FLOOD_ENGINE)
    trap = bytearray(catcher.recv(65536))
    catcher.close()
    at = trap.find(bytes.fromhex(FLOOD_ENGINE))
    if at < 0:
        sys.exit("the engine ID is not in the captured trap")

    before = records(args.log)
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    target = ("127.0.0.1", args.port)
    start = time.monotonic()
    for i in range(1, args.count + 1):
        trap[at + 5:at + 9] = i.to_bytes(4, "big")
        out.sendto(trap, target)
    sent = time.monotonic() - start
    snmptrap(args.conf, "udp:127.0.0.1:%d" % args.port, NEW_ENGINE)
    deadline = time.monotonic() + args.wait
    while records(args.log) == before and time.monotonic() < deadline:
        time.sleep(0.01)
    if records(args.log) == before:
        print("flood: %d datagrams in %.3f s; the valid trap not recorded within %.0f s" % (args.count, sent, args.wait))
        return 1
    print("flood: %d datagrams in %.3f s; the valid trap recorded %.3f s after the flood's first datagram"
          % (args.count, sent, time.monotonic() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
