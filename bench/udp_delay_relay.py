#!/usr/bin/env python3
"""A UDP relay that makes a fast SNMP agent answer like a real switch.

Every datagram a client sends to LISTEN is held for DELAY milliseconds and
then forwarded to UPSTREAM; the answers go back to that client at once. Each
client address gets its own upstream socket, so answers find their way back.
Only loopback addresses are accepted, and the relay stops by itself after
--lifetime seconds (or when it is sent SIGTERM).

    udp_delay_relay.py --listen 127.0.0.1:16200 --upstream 127.0.0.1:16100 --delay-ms 2
"""
import argparse
import asyncio
import ipaddress
import signal


def endpoint(text):
    host, _, port = text.rpartition(":")
    if not ipaddress.ip_address(host).is_loopback:
        raise argparse.ArgumentTypeError(f"{text}: not a loopback address")
    return host, int(port)


class Upstream(asyncio.DatagramProtocol):
    """The relay's socket towards the agent for one client."""

    def __init__(self, front, client):
        self.front, self.client, self.transport = front, client, None

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, _address):
        self.front.sendto(data, self.client)


class Front(asyncio.DatagramProtocol):
    def __init__(self, upstream, delay):
        self.upstream, self.delay = upstream, delay
        self.transport, self.clients = None, {}

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, client):
        loop = asyncio.get_running_loop()
        loop.call_later(self.delay, lambda: asyncio.ensure_future(self.forward(data, client)))

    async def forward(self, data, client):
        link = self.clients.get(client)
        if link is None:
            loop = asyncio.get_running_loop()
            _, link = await loop.create_datagram_endpoint(
                lambda: Upstream(self.transport, client), remote_addr=self.upstream)
            self.clients[client] = link
        link.transport.sendto(data)


async def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--listen", type=endpoint, required=True)
    parser.add_argument("--upstream", type=endpoint, required=True)
    parser.add_argument("--delay-ms", type=float, default=2.0)
    parser.add_argument("--lifetime", type=float, default=3600.0, help="seconds until the relay stops itself")
    args = parser.parse_args()
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    loop.add_signal_handler(signal.SIGTERM, lambda: stop.done() or stop.set_result(None))
    loop.call_later(args.lifetime, lambda: stop.done() or stop.set_result(None))
    await loop.create_datagram_endpoint(lambda: Front(args.upstream, args.delay_ms / 1000.0),
                                        local_addr=args.listen)
    await stop


if __name__ == "__main__":
    asyncio.run(main())
