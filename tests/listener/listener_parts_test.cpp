// The listener's parts in process: the byte-bounded queue, the size option,
// the mapping of a datagram buffer to a TrapPdu, the inform test of the
// receiving thread, and the memory of recent messages (answered informs,
// SNMPv3 replays).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "hostlib/snmp/usm_profile.h"
#include "hostlib/snmp/usm_receiver.h"
#include "listener/datagram_queue.h"
#include "listener/datagram_receiver.h"
#include "listener/inform_answer.h"
#include "listener/listener_counts.h"
#include "listener/listener_options.h"
#include "listener/recent_messages.h"
#include "listener/trap_pdu_mapping.h"
#include "support/trap_datagrams.h"

namespace {

Datagram datagramOf(size_t size, uint8_t fill) {
    Datagram datagram;
    datagram.bytes.assign(size, fill);
    return datagram;
}

TEST(DatagramQueueTest, RefusesWhatExceedsTheBoundAndKeepsTheOrder) {
    const size_t each = DatagramQueue::footprint(datagramOf(100, 0));
    DatagramQueue queue(3 * each);
    std::vector<Datagram> batch;
    for (uint8_t i = 1; i <= 5; ++i) batch.push_back(datagramOf(100, i));
    EXPECT_EQ(queue.push(batch), 2u) << "two of five do not fit";
    EXPECT_TRUE(batch.empty());

    std::deque<Datagram> out;
    ASSERT_TRUE(queue.popAll(out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].bytes[0], 1);
    EXPECT_EQ(out[2].bytes[0], 3);

    batch.push_back(datagramOf(100, 6));
    EXPECT_EQ(queue.push(batch), 1u) << "handed out, not yet released: still counted against the bound";
    for (const Datagram& datagram : out) queue.release(DatagramQueue::footprint(datagram));
    batch.push_back(datagramOf(100, 7));
    batch.push_back(datagramOf(3 * each, 8));  // larger than what is left
    EXPECT_EQ(queue.push(batch), 1u);
    ASSERT_TRUE(queue.popAll(out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].bytes[0], 7);
}

TEST(DatagramQueueTest, CloseWakesTheConsumerAfterTheRest) {
    DatagramQueue queue(1 << 20);
    std::deque<Datagram> out;
    std::thread producer([&] {
        std::vector<Datagram> batch;
        batch.push_back(datagramOf(10, 1));
        queue.push(batch);
        queue.close();
        batch.push_back(datagramOf(10, 2));
        EXPECT_EQ(queue.push(batch), 1u) << "a closed queue takes nothing";
    });
    size_t received = 0;
    while (queue.popAll(out)) received += out.size();
    producer.join();
    EXPECT_EQ(received, 1u);
}

TEST(ByteSizeTest, ReadsPlainNumbersAndPowersOf1024) {
    const struct {
        const char* text;
        bool ok;
        size_t bytes;
    } cases[] = {
        {"4096", true, 4096},          {"64K", true, 64 * 1024},    {"256M", true, 256u << 20},
        {"1G", true, 1u << 30},        {"2k", true, 2048},          {"0", false, 0},
        {"", false, 0},                {"-1", false, 0},            {"12Q", false, 0},
        {"M", false, 0},               {"1.5M", false, 0},          {"99999999999999999999", false, 0},
        {"18014398509481984G", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        size_t bytes = 0;
        EXPECT_EQ(parseByteSize(c.text, bytes), c.ok);
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> fromHex(const std::string& hex) { return bytesOf(hexBytes(hex)); }

sockaddr_in loopbackSource() {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_port = htons(40000);
    source.sin_addr.s_addr = htonl(0x7f010203);  // 127.1.2.3
    return source;
}

TEST(TrapPduMappingTest, MapsADatagramBufferWithItsSource) {
    const std::vector<uint8_t> bytes = bytesOf(coldStartTrap());
    const sockaddr_in source = loopbackSource();
    TrapPduMapping mapping;
    ASSERT_TRUE(mapDatagram(bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&source), sizeof source,
                            mapping));
    const TrapPdu& pdu = mapping.pdu();
    EXPECT_EQ(mapping.trapOid(), (std::vector<uint32_t>{1, 3, 6, 1, 6, 3, 1, 1, 5, 1}));
    EXPECT_EQ(pdu.genericTrap, 0);
    EXPECT_EQ(pdu.specificTrap, 0);
    EXPECT_EQ(pdu.timeStamp, 1u);
    EXPECT_EQ(pdu.trap.len, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pdu.community.stream), pdu.community.length), "public");
    ASSERT_EQ(pdu.FallbackIP.length, 4u);
    EXPECT_EQ(pdu.FallbackIP.stream[0], 127);
    EXPECT_EQ(pdu.FallbackIP.stream[3], 3);
    EXPECT_EQ(pdu.AgentIP.length, 0u);
    EXPECT_FALSE(mapping.isInform());
}

TEST(TrapPduMappingTest, RefusesWhatIsNoUsableNotification) {
    const std::vector<uint8_t> coldStart = bytesOf(coldStartTrap());
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x30}},
        {"cut short", std::vector<uint8_t>(coldStart.begin(), coldStart.begin() + 40)},
        {"not BER", {'h', 'e', 'l', 'l', 'o'}},
        // snmpget -v 2c -c public ADDRESS .1.3.6.1.2.1.1.1.0: a request, no notification
        {"GetRequest", fromHex("302902010104067075626c6963a01c02043ce16953020100020100300e300c06082b060102010101000500")},
        // the coldStart datagram with version 3 in its version field
        {"version 3", [&] {
             std::vector<uint8_t> bytes = coldStart;
             bytes[4] = 3;
             return bytes;
         }()},
    };
    const sockaddr_in source = loopbackSource();
    TrapPduMapping mapping;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(mapDatagram(c.bytes.data(), c.bytes.size(), reinterpret_cast<const sockaddr*>(&source),
                                 sizeof source, mapping));
        // The same mapping object takes the next datagram as if new.
        ASSERT_TRUE(mapDatagram(coldStart.data(), coldStart.size(), reinterpret_cast<const sockaddr*>(&source),
                                sizeof source, mapping));
        EXPECT_EQ(mapping.pdu().timeStamp, 1u);
    }
}

// An SNMPv3 datagram whose security parameters claim more bytes than the
// message holds (found by fuzzing): net-snmp's parser reads their engine ID
// past the end of the buffer. With SNMPv3 accepted, the users' header check
// keeps it from the parser.
TEST(TrapPduMappingTest, MalformedSnmpV3HeaderNeverReachesTheParser) {
    const std::vector<uint8_t> bytes = fromHex(
        "30811a0201033011020438cc4e30020300ffe30401030201030440303e042480001f88"
        "8405b33081c1020103301102049d2cf0f001");
    UsmNotificationUsers users;
    std::string error;
    UsmProfile profile;
    profile.name = profile.user = "ops";
    profile.level = SecurityLevel::AuthNoPriv;
    profile.authPassphrase = "listener-parts-auth";
    ASSERT_TRUE(users.setProfiles({profile}, error)) << error;
    bool refused = false;
    TrapPduMapping mapping;
    mapping.acceptSnmpV3([&](const uint8_t* data, size_t size) {
        refused = !users.prepareFor(data, size);
        return !refused;
    });
    const sockaddr_in source = loopbackSource();
    EXPECT_FALSE(mapping.map(bytes.data(), bytes.size(), reinterpret_cast<const sockaddr*>(&source), sizeof source));
    EXPECT_TRUE(refused);
}

// snmpinform -v 2c -c public ADDRESS 1 .1.3.6.1.6.3.1.1.5.1: the PDU tag
// (0xa6) lies at offset 13, its error-status value at 23.
TEST(InformAnswerTest, FindsTheTagOfPlainV2cInformsOnly) {
    const std::vector<uint8_t> inform = bytesOf(coldStartInform());
    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = inform;
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* label;
        std::vector<uint8_t> bytes;
        size_t tagAt;
    } cases[] = {
        {"inform", inform, 13},
        {"trap", bytesOf(coldStartTrap()), 0},
        {"error-status 1", changed(23, 1), 0},
        {"error-index 2", changed(26, 2), 0},
        {"version 1 (SNMPv1)", changed(4, 0), 0},
        {"community is no OCTET STRING", changed(5, 0x02), 0},
        {"cut short", std::vector<uint8_t>(inform.begin(), inform.begin() + 20), 0},
        {"length beyond the datagram", changed(1, 0x7f), 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(v2cInformTagOffset(c.bytes.data(), c.bytes.size()), c.tagAt);
    }
}

// A key is seen for keepSeconds after it was remembered, not after; beyond
// the bound the oldest goes first; remembering a key again does not make it
// younger.
TEST(RecentMessagesTest, KeepsKeysForTheirTimeWithinTheBound) {
    RecentMessages recent(3, 10.0);
    recent.remember("a", 100.0);
    recent.remember("b", 101.0);
    recent.remember("a", 105.0);
    const struct {
        const char* key;
        double now;
        bool seen;
    } cases[] = {
        {"a", 109.0, true}, {"b", 109.0, true}, {"c", 109.0, false}, {"a", 110.5, false}, {"b", 110.5, true},
        {"b", 111.5, false},
    };
    for (const auto& c : cases) EXPECT_EQ(recent.seen(c.key, c.now), c.seen) << c.key << " at " << c.now;
    EXPECT_EQ(recent.size(), 0u) << "expired keys are let go";

    for (const char* key : {"k1", "k2", "k3", "k4"}) recent.remember(key, 200.0);
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_FALSE(recent.seen("k1", 200.0)) << "the oldest goes at the bound";
    EXPECT_TRUE(recent.seen("k2", 200.0));
    EXPECT_TRUE(recent.seen("k4", 200.0));
}

// The receiving thread, stopped with datagrams still waiting in its socket:
// by a stop signal, or by the converter once --count was reached (the wake
// event). Either way it reads them before it closes the queue, so they are
// counted as received (and, left in the queue, as not yet converted):
// "datagrams received" + "dropped by the kernel" stays every datagram sent.
TEST(DatagramReceiverTest, WhatWaitsInTheSocketAtTheStopIsReceived) {
    constexpr size_t kWaiting = 5;
    for (const bool bySignal : {true, false}) {
        SCOPED_TRACE(bySignal ? "a stop signal" : "the converter done");
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
        const int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(sender, 0);
        const std::vector<uint8_t> coldStart = bytesOf(coldStartTrap());
        for (size_t i = 0; i < kWaiting; ++i) {
            ASSERT_EQ(sendto(sender, coldStart.data(), coldStart.size(), 0, reinterpret_cast<sockaddr*>(&address),
                             sizeof address),
                      static_cast<ssize_t>(coldStart.size()));
        }
        close(sender);

        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTERM);
        sigset_t oldMask;
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &stop, &oldMask), 0);
        const int signals = signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
        const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_GE(signals, 0);
        ASSERT_GE(wake, 0);
        const uint64_t one = 1;
        // The signal is this thread's, which reads the signalfd.
        if (bySignal) {
            ASSERT_EQ(raise(SIGTERM), 0);
        } else {
            ASSERT_EQ(write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        }

        DatagramQueue queue(1 << 20);
        ListenerCounts counts;
        DatagramReceiver receiver(fd, queue, counts);
        ReceiverControl control;
        control.signalFd = signals;
        control.wakeFd = wake;
        size_t queued = 0;
        // The converter's part: takes what is queued until the queue is
        // closed, then wakes the receiver.
        std::thread converter([&] {
            std::deque<Datagram> out;
            while (queue.popAll(out)) {
                queued += out.size();
                for (const Datagram& datagram : out) queue.release(DatagramQueue::footprint(datagram));
            }
            [[maybe_unused]] const ssize_t woken = write(wake, &one, sizeof one);
        });
        receiver.run(control);
        converter.join();
        EXPECT_EQ(counts.datagrams.load(), kWaiting);
        EXPECT_EQ(queued, kWaiting);

        close(wake);
        close(signals);
        close(fd);
        pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    }
}

}  // namespace
