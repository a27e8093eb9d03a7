#!/usr/bin/env python3
"""A hostile SNMP agent for tests: serves an snmprec recording over UDP on a
loopback address and misbehaves on request, as a broken or malicious switch
would.

It speaks SNMPv1/v2c through a minimal BER coder of its own (GET, GETNEXT,
GETBULK), so that every byte of an answer can be bent. The bulk-* misbehaviours
bend GETBULK answers only: GET and GETNEXT stay correct, as with agents whose
GETBULK alone is broken. Misbehaviours
(--misbehave, comma-separated, from request --from-request on):

  same-oid          GETNEXT/GETBULK answers name the OID that was asked for
  smaller-oid       GETNEXT/GETBULK answers name an OID before the one asked for
  big-values        every OCTET STRING / Opaque value is --value-size octets
                    (shared out so that the datagram stays below 64 KB)
  wrong-types       every value comes with another type than recorded
  random-strings    every value is an OCTET STRING of random bytes
  exceptions        every value is noSuchObject / noSuchInstance / endOfMibView
  error-status      error-status genErr, noSuchName, tooBig or 99 in turn
  wrong-request-id  the request id of the answer is off by one
  fewer-bindings    one binding less than asked (none for a single one)
  more-bindings     one binding more than asked
  truncated         the answer is cut in half
  garbage           random bytes instead of an answer
  bulk-out-of-order GETBULK answers hold the right bindings in reverse order
  bulk-rotated      GETBULK answers rotate the columns of every row by one
                    (the binding of column 2 where column 1's belongs, ...)
  bulk-mid-row-end  GETBULK answers say endOfMibView for one column from the
                    middle row on, while the other columns go on
  silent            no answer at all
  slow              the answer waits --delay seconds
  die               the agent answers, then exits (its port then refuses: ICMP
                    port unreachable)

The port is printed on standard output as soon as the socket is bound
("PORT\\n"). The agent ends by itself after --lifetime seconds or when its
parent process ends, so a test that dies leaves nothing running.

  python3 tools/hostile_agent.py --recording sw.snmprec --misbehave same-oid
"""
import argparse
import bisect
import os
import random
import select
import socket
import sys
import time

# BER tags
INTEGER, OCTET_STRING, NULL, OID = 0x02, 0x04, 0x05, 0x06
SEQUENCE = 0x30
IPADDRESS, COUNTER32, GAUGE32, TIMETICKS, OPAQUE, COUNTER64 = 0x40, 0x41, 0x42, 0x43, 0x44, 0x46
NO_SUCH_OBJECT, NO_SUCH_INSTANCE, END_OF_MIB_VIEW = 0x80, 0x81, 0x82
GET, GETNEXT, RESPONSE, GETBULK = 0xA0, 0xA1, 0xA2, 0xA5

MODES = ("same-oid", "smaller-oid", "big-values", "wrong-types", "random-strings", "exceptions",
         "error-status", "wrong-request-id", "fewer-bindings", "more-bindings", "truncated", "garbage",
         "bulk-out-of-order", "bulk-rotated", "bulk-mid-row-end", "silent", "slow", "die")
MAX_DATAGRAM = 65507  # largest UDP payload over IPv4


# --- BER ------------------------------------------------------------------

def encode_length(length):
    if length < 0x80:
        return bytes([length])
    body = length.to_bytes((length.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(body)]) + body


def tlv(tag, body):
    return bytes([tag]) + encode_length(len(body)) + body


def encode_signed(value):
    length = 1
    while not -(1 << (8 * length - 1)) <= value < (1 << (8 * length - 1)):
        length += 1
    return value.to_bytes(length, "big", signed=True)


def encode_unsigned(value):
    body = value.to_bytes(max(1, (value.bit_length() + 7) // 8), "big")
    return b"\x00" + body if body[0] & 0x80 else body


def encode_oid(ids):
    ids = list(ids) if len(ids) >= 2 else [1, 3]
    body = bytearray()
    for position, sub in enumerate([ids[0] * 40 + ids[1]] + ids[2:]):
        chunk = [sub & 0x7F]
        sub >>= 7
        while sub:
            chunk.append(0x80 | (sub & 0x7F))
            sub >>= 7
        body.extend(reversed(chunk))
    return tlv(OID, bytes(body))


def encode_value(tag, value):
    if tag == INTEGER:
        return tlv(tag, encode_signed(value))
    if tag in (COUNTER32, GAUGE32, TIMETICKS, COUNTER64):
        return tlv(tag, encode_unsigned(value))
    if tag in (OCTET_STRING, IPADDRESS, OPAQUE):
        return tlv(tag, value)
    if tag == OID:
        return encode_oid(value)
    return tlv(tag, b"")  # NULL and the exceptions


def decode_tlv(data, offset):
    """(tag, body start, body end) of the element at offset; ValueError when it does not fit."""
    if offset + 2 > len(data):
        raise ValueError("short element")
    tag = data[offset]
    length = data[offset + 1]
    start = offset + 2
    if length & 0x80:
        count = length & 0x7F
        if count == 0 or count > 4 or start + count > len(data):
            raise ValueError("bad length")
        length = int.from_bytes(data[start:start + count], "big")
        start += count
    if start + length > len(data):
        raise ValueError("element past the end")
    return tag, start, start + length


def decode_oid(body):
    ids, sub = [], 0
    for byte in body:
        sub = (sub << 7) | (byte & 0x7F)
        if not byte & 0x80:
            ids.append(sub)
            sub = 0
    if not ids:
        return []
    first = ids[0]
    head = [min(first // 40, 2), first - 40 * min(first // 40, 2)]
    return head + ids[1:]


def decode_request(data):
    """(version, community, pdu tag, request id, non-repeaters, max-repetitions, [oid, ...])."""
    tag, start, end = decode_tlv(data, 0)
    if tag != SEQUENCE:
        raise ValueError("not a message")
    tag, s, e = decode_tlv(data, start)
    version = int.from_bytes(data[s:e], "big", signed=True)
    tag, s, e = decode_tlv(data, e)
    community = bytes(data[s:e])
    pdu_tag, s, pdu_end = decode_tlv(data, e)
    fields = []
    offset = s
    for _ in range(3):
        tag, s, e = decode_tlv(data, offset)
        fields.append(int.from_bytes(data[s:e], "big", signed=True))
        offset = e
    tag, s, list_end = decode_tlv(data, offset)
    names = []
    offset = s
    while offset < list_end:
        tag, s, e = decode_tlv(data, offset)
        tag, ns, ne = decode_tlv(data, s)
        names.append(decode_oid(data[ns:ne]))
        offset = e
    return version, community, pdu_tag, fields[0], fields[1], fields[2], names


def encode_response(version, community, request_id, error_status, error_index, bindings):
    varbinds = b"".join(tlv(SEQUENCE, encode_oid(name) + encode_value(tag, value)) for name, tag, value in bindings)
    pdu = tlv(RESPONSE, tlv(INTEGER, encode_signed(request_id)) + tlv(INTEGER, encode_signed(error_status)) +
              tlv(INTEGER, encode_signed(error_index)) + tlv(SEQUENCE, varbinds))
    return tlv(SEQUENCE, tlv(INTEGER, encode_signed(version)) + tlv(OCTET_STRING, community) + pdu)


# --- recording ---------------------------------------------------------------

def parse_oid(text):
    return [int(part) for part in text.strip().strip(".").split(".") if part != ""]


def parse_value(tag_text, value):
    hexed = tag_text.endswith("x")
    tag = int(tag_text.rstrip("x"))
    if tag in (OCTET_STRING, OPAQUE):
        return tag, bytes.fromhex(value) if hexed else value.encode("latin-1")
    if tag == IPADDRESS:
        return tag, bytes.fromhex(value) if hexed else bytes(int(part) for part in value.split("."))
    if tag == OID:
        return tag, parse_oid(value)
    if tag in (INTEGER, COUNTER32, GAUGE32, TIMETICKS, COUNTER64):
        return tag, int(value)
    if tag in (NULL, NO_SUCH_OBJECT, NO_SUCH_INSTANCE, END_OF_MIB_VIEW):
        return tag, None
    raise ValueError("tag %s" % tag_text)


def load_recording(path):
    objects = {}
    with open(path, encoding="latin-1") as recording:
        for line in recording:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("|", 2)
            if len(parts) != 3:
                continue
            try:
                objects[tuple(parse_oid(parts[0]))] = parse_value(parts[1], parts[2])
            except ValueError:
                continue
    names = sorted(objects)
    return names, objects


# --- the agent ------------------------------------------------------------------

class Agent:
    def __init__(self, options):
        self.options = options
        self.names, self.objects = load_recording(options.recording)
        self.modes = set(mode for mode in options.misbehave.split(",") if mode)
        unknown = self.modes - set(MODES)
        if unknown:
            raise SystemExit("hostile_agent: unknown misbehaviour %s" % ", ".join(sorted(unknown)))
        self.requests = 0
        self.dying = False  # the answer being sent is the last one
        self.random = random.Random(options.seed)

    def lookup(self, name):
        found = self.objects.get(tuple(name))
        return found if found is not None else (NO_SUCH_INSTANCE, None)

    def following(self, name):
        """(name, tag, value) of the first object after name, or endOfMibView at name."""
        position = bisect.bisect_right(self.names, tuple(name))
        if position >= len(self.names):
            return list(name), END_OF_MIB_VIEW, None
        found = self.names[position]
        tag, value = self.objects[found]
        return list(found), tag, value

    def answer(self, pdu_tag, names, non_repeaters, max_repetitions):
        if pdu_tag == GET:
            return [(list(name), *self.lookup(name)) for name in names]
        if pdu_tag == GETNEXT:
            return [self.following(name) for name in names]
        # GETBULK: the non-repeaters once, then rows of the others.
        non_repeaters = max(0, min(non_repeaters, len(names)))
        bindings = [self.following(name) for name in names[:non_repeaters]]
        current = [list(name) for name in names[non_repeaters:]]
        for _ in range(max(0, min(max_repetitions, 64))):
            if not current:
                break
            row = [self.following(name) for name in current]
            bindings.extend(row)
            current = [name for name, _, _ in row]
        return bindings

    def wrong_type(self, tag, value):
        if tag in (OCTET_STRING, OPAQUE):
            return OID, [1, 3, 6, 1, 4, 1, 9, 1, 1]
        if tag in (INTEGER, COUNTER32, GAUGE32, TIMETICKS):
            return OCTET_STRING, b"\x1b[31mnot a number\xff"
        if tag == OID:
            return INTEGER, 7
        if tag == IPADDRESS:
            return COUNTER64, 1 << 40
        if tag == COUNTER64:
            return IPADDRESS, b"\x7f\x00"
        return INTEGER, -1

    def bend(self, pdu_tag, names, bindings):
        """Applies the value and name misbehaviours to the bindings of one answer."""
        walking = pdu_tag in (GETNEXT, GETBULK)
        if walking and "same-oid" in self.modes:
            bindings = [(list(names[i % len(names)]), tag, value) for i, (_, tag, value) in enumerate(bindings)]
        if walking and "smaller-oid" in self.modes:
            bent = []
            for i, (_, tag, value) in enumerate(bindings):
                asked = list(names[i % len(names)])
                bent.append((asked[:-1] if len(asked) > 2 else [0, 0], tag, value))
            bindings = bent
        if "wrong-types" in self.modes:
            bindings = [(name, *self.wrong_type(tag, value)) for name, tag, value in bindings]
        if "random-strings" in self.modes:
            bindings = [(name, OCTET_STRING, bytes(self.random.randrange(256) for _ in range(self.random.randrange(65))))
                        for name, _, _ in bindings]
        if "exceptions" in self.modes:
            kinds = (NO_SUCH_OBJECT, NO_SUCH_INSTANCE, END_OF_MIB_VIEW)
            bindings = [(name, kinds[(self.requests + i) % 3], None) for i, (name, _, _) in enumerate(bindings)]
        if "big-values" in self.modes:
            share = max(1, (MAX_DATAGRAM - 512 - 64 * len(bindings)) // max(1, len(bindings)))
            size = min(self.options.value_size, share)
            bindings = [(name, tag, (value * (size // max(1, len(value)) + 1))[:size] if value else b"B" * size)
                        if tag in (OCTET_STRING, OPAQUE) else (name, tag, value) for name, tag, value in bindings]
        if "fewer-bindings" in self.modes:
            bindings = bindings[:-1]
        if "more-bindings" in self.modes:
            bindings = bindings + bindings[-1:] if bindings else [([1, 3, 6, 1], NULL, None)]
        return bindings

    def bend_bulk(self, names, non_repeaters, bindings):
        """Applies the GETBULK-only misbehaviours to the bindings of a GETBULK answer."""
        head = max(0, min(non_repeaters, len(names)))
        fixed, rows = bindings[:head], bindings[head:]
        width = len(names) - head
        if width == 0:
            return bindings
        if "bulk-out-of-order" in self.modes:
            rows = rows[::-1]
        if "bulk-rotated" in self.modes:
            rotated = []
            for start in range(0, len(rows), width):
                row = rows[start:start + width]
                rotated.extend(row[1:] + row[:1])
            rows = rotated
        if "bulk-mid-row-end" in self.modes:
            column = width // 2
            repetitions = (len(rows) + width - 1) // width
            first = repetitions // 2
            previous = list(names[head + column])
            for repetition in range(repetitions):
                at = repetition * width + column
                if at >= len(rows):
                    break
                if repetition < first:
                    previous = rows[at][0]
                else:
                    rows[at] = (list(previous), END_OF_MIB_VIEW, None)
        return fixed + rows

    def handle(self, data):
        """The datagram to send back for one request, or None."""
        try:
            version, community, pdu_tag, request_id, non_repeaters, max_repetitions, names = decode_request(data)
        except (ValueError, IndexError):
            return None
        if self.options.community is not None and community != self.options.community.encode():
            return None
        if pdu_tag not in (GET, GETNEXT, GETBULK) or not names:
            return None
        self.requests += 1
        active = self.requests >= self.options.from_request
        if not active:
            bindings = self.answer(pdu_tag, names, non_repeaters, max_repetitions)
            return encode_response(version, community, request_id, 0, 0, bindings)
        if "die" in self.modes:
            self.dying = True
            bindings = self.answer(pdu_tag, names, non_repeaters, max_repetitions)
            return encode_response(version, community, request_id, 0, 0, bindings)
        if "silent" in self.modes:
            return None
        if "slow" in self.modes:
            time.sleep(self.options.delay)
        if "garbage" in self.modes:
            return bytes(self.random.randrange(256) for _ in range(self.random.randrange(1, 200)))
        bindings = self.bend(pdu_tag, names, self.answer(pdu_tag, names, non_repeaters, max_repetitions))
        if pdu_tag == GETBULK:
            bindings = self.bend_bulk(names, non_repeaters, bindings)
        error_status, error_index = 0, 0
        if "error-status" in self.modes:
            error_status = (5, 2, 1, 99)[self.requests % 4]
            error_index = 1
        if "wrong-request-id" in self.modes:
            request_id = (request_id + 1) & 0x7FFFFFFF
        message = encode_response(version, community, request_id, error_status, error_index, bindings)
        if len(message) > MAX_DATAGRAM:
            message = encode_response(version, community, request_id, 1, 0, [])  # tooBig, as agents do
        if "truncated" in self.modes:
            message = message[:len(message) // 2]
        return message


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("--recording", required=True, help="snmprec file to serve")
    parser.add_argument("--community", help="the only community answered (default: any)")
    parser.add_argument("--address", default="127.0.0.1", help="loopback address to listen on")
    parser.add_argument("--port", type=int, default=0, help="UDP port (default: a free one)")
    parser.add_argument("--misbehave", default="", help="comma-separated misbehaviours (see above)")
    parser.add_argument("--from-request", type=int, default=1, help="first request (1-based) that is bent")
    parser.add_argument("--value-size", type=int, default=65536, help="octets of a big value")
    parser.add_argument("--delay", type=float, default=1.0, help="seconds of a slow answer")
    parser.add_argument("--seed", type=int, default=1, help="seed of the random bytes")
    parser.add_argument("--lifetime", type=float, default=300.0, help="seconds after which the agent ends")
    options = parser.parse_args()

    if not (options.address.startswith("127.") or options.address == "::1"):
        raise SystemExit("hostile_agent: listens on loopback addresses only")
    agent = Agent(options)
    family = socket.AF_INET6 if ":" in options.address else socket.AF_INET
    sock = socket.socket(family, socket.SOCK_DGRAM)
    sock.bind((options.address, options.port))
    sys.stdout.write("%d\n" % sock.getsockname()[1])
    sys.stdout.flush()

    parent = os.getppid()
    deadline = time.monotonic() + options.lifetime
    while time.monotonic() < deadline and os.getppid() == parent:
        ready, _, _ = select.select([sock], [], [], 0.5)
        if not ready:
            continue
        data, peer = sock.recvfrom(65535)
        answer = agent.handle(data)
        if answer is not None:
            try:
                sock.sendto(answer, peer)
            except OSError:
                pass
        if agent.dying:
            sock.close()  # at once: the next request must find the port closed
            break


if __name__ == "__main__":
    main()
