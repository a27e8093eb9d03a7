// Trap sender of the trap benchmark: sends N SNMPv2c linkDown notifications
// (four bindings) to one address with net-snmp's library, from one process.
//
//   traps_bench_sender ADDRESS COUNT trap           fire and forget
//   traps_bench_sender ADDRESS COUNT inform WINDOW  informs, at most WINDOW
//                                                   unacknowledged at a time
//
// Prints the sending time and, for informs, how many were acknowledged.
//
// Informs are encoded by net-snmp once; each one sent differs only in its
// request id, patched into the encoded bytes, and the answers are matched by
// request id on a plain UDP socket. net-snmp's own request bookkeeping costs
// the sender more than the listener's work costs the listener once many
// informs are in flight, and a window must be wide enough to cover the time
// an answer takes on a busy machine.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

long acknowledged = 0;
long failed = 0;

netsnmp_pdu* linkDown(int command) {
    static const oid sysUpTime[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
    static const oid snmpTrapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
    static const oid linkDownOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 5, 3};
    static const oid ifIndex[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 7};
    static const oid ifAdminStatus[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 7, 7};
    static const oid ifOperStatus[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 7};
    static const oid cause[] = {1, 3, 6, 1, 4, 1, 9, 9, 289, 1, 1, 2, 1, 7, 7};
    netsnmp_pdu* pdu = snmp_pdu_create(command);
    const u_long upTime = 123456;
    const long seven = 7, one = 1, two = 2, eighteen = 18;
    snmp_pdu_add_variable(pdu, sysUpTime, OID_LENGTH(sysUpTime), ASN_TIMETICKS, &upTime, sizeof upTime);
    snmp_pdu_add_variable(pdu, snmpTrapOid, OID_LENGTH(snmpTrapOid), ASN_OBJECT_ID, linkDownOid, sizeof linkDownOid);
    snmp_pdu_add_variable(pdu, ifIndex, OID_LENGTH(ifIndex), ASN_INTEGER, &seven, sizeof seven);
    snmp_pdu_add_variable(pdu, ifAdminStatus, OID_LENGTH(ifAdminStatus), ASN_INTEGER, &one, sizeof one);
    snmp_pdu_add_variable(pdu, ifOperStatus, OID_LENGTH(ifOperStatus), ASN_INTEGER, &two, sizeof two);
    snmp_pdu_add_variable(pdu, cause, OID_LENGTH(cause), ASN_INTEGER, &eighteen, sizeof eighteen);
    return pdu;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr long kFirstRequestId = 0x7f000000;  // every id from here on takes four octets

// The prototype inform as net-snmp encodes it, caught on a socket of this
// process; `idAt` is where its four-octet request id lies.
std::vector<uint8_t> encodedInform(const netsnmp_session& base, size_t& idAt) {
    std::vector<uint8_t> bytes;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return bytes;
    }
    netsnmp_session settings = base;
    std::string peer = "udp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    settings.peername = peer.data();
    settings.callback = nullptr;
    netsnmp_session* session = snmp_open(&settings);
    if (session != nullptr) {
        netsnmp_pdu* pdu = linkDown(SNMP_MSG_INFORM);
        pdu->reqid = kFirstRequestId;
        if (snmp_send(session, pdu) == 0) snmp_free_pdu(pdu);
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 2000) == 1) {
            bytes.resize(65536);
            const ssize_t n = recv(fd, bytes.data(), bytes.size(), 0);
            bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        }
        snmp_close(session);
    }
    close(fd);
    const uint8_t id[] = {0x02, 0x04, 0x7f, 0x00, 0x00, 0x00};
    for (idAt = 0; idAt + sizeof id <= bytes.size(); ++idAt) {
        if (std::memcmp(bytes.data() + idAt, id, sizeof id) == 0) {
            idAt += 2;
            return bytes;
        }
    }
    bytes.clear();
    return bytes;
}

// Sends `count` informs with at most `window` unanswered, each sent again
// after 2 s without an answer, at most 3 times more. Returns the answered
// ones; failed gets those never answered.
long sendInforms(netsnmp_session* session, const netsnmp_session& settings, long count, long window,
                 long& failedCount) {
    size_t idAt = 0;
    std::vector<uint8_t> message = encodedInform(settings, idAt);
    if (message.empty()) {
        std::fprintf(stderr, "cannot encode the inform\n");
        failedCount = count;
        return 0;
    }
    netsnmp_transport* transport = snmp_sess_transport(snmp_sess_pointer(session));
    struct Pending {
        double sentAt = 0;
        int tries = 0;
        bool answered = false;
    };
    std::vector<Pending> pending(static_cast<size_t>(count));
    std::deque<long> inFlight;  // in the order of their last sending
    const auto start = std::chrono::steady_clock::now();
    auto send = [&](long index) {
        const uint32_t id = static_cast<uint32_t>(kFirstRequestId + index);
        message[idAt] = static_cast<uint8_t>(id >> 24);
        message[idAt + 1] = static_cast<uint8_t>(id >> 16);
        message[idAt + 2] = static_cast<uint8_t>(id >> 8);
        message[idAt + 3] = static_cast<uint8_t>(id);
        void* opaque = nullptr;
        int opaqueLength = 0;
        netsnmp_transport_send(transport, message.data(), static_cast<int>(message.size()), &opaque, &opaqueLength);
        pending[static_cast<size_t>(index)].sentAt = secondsSince(start);
        ++pending[static_cast<size_t>(index)].tries;
        inFlight.push_back(index);
    };
    long next = 0;
    long answered = 0;
    double lastAnswer = 0;  // a listener that answers nothing for 10 s is gone: the rest fail
    long unanswered = 0;  // in flight now
    failedCount = 0;
    netsnmp_session parseSettings = settings;
    std::vector<uint8_t> buffer(65536);
    while (answered + failedCount < count) {
        while (next < count && unanswered < window) {
            send(next++);
            ++unanswered;
        }
        // Answers gather for a millisecond between looks: waking for every
        // one would take the processor from the listener, on the same
        // machine, as often as it answers.
        const timespec gather{0, 1000000};
        nanosleep(&gather, nullptr);
        pollfd ready{transport->sock, POLLIN, 0};
        if (poll(&ready, 1, 100) == 1) {
            while (true) {
                const ssize_t n = recv(transport->sock, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n <= 0) break;
                netsnmp_pdu* answer = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
                if (snmp_parse(nullptr, &parseSettings, answer, buffer.data(), static_cast<size_t>(n)) == 0 &&
                    answer->command == SNMP_MSG_RESPONSE) {
                    const long index = answer->reqid - kFirstRequestId;
                    if (index >= 0 && index < count && !pending[static_cast<size_t>(index)].answered) {
                        pending[static_cast<size_t>(index)].answered = true;
                        ++answered;
                        --unanswered;
                        lastAnswer = secondsSince(start);
                    }
                }
                snmp_free_pdu(answer);
            }
        }
        // The oldest unanswered ones: sent again, or given up.
        const double now = secondsSince(start);
        if (now - lastAnswer > 10.0) {
            failedCount = count - answered;
            break;
        }
        while (!inFlight.empty()) {
            const long index = inFlight.front();
            Pending& entry = pending[static_cast<size_t>(index)];
            if (entry.answered) {
                inFlight.pop_front();
                continue;
            }
            if (now - entry.sentAt < 2.0) break;
            inFlight.pop_front();
            if (entry.tries > 3) {
                entry.answered = true;  // given up
                ++failedCount;
                --unanswered;
            } else {
                send(index);
            }
        }
    }
    return answered;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (std::strcmp(argv[3], "inform") == 0 && argc < 5)) {
        std::fprintf(stderr, "usage: %s ADDRESS COUNT trap|inform [WINDOW]\n", argv[0]);
        return 2;
    }
    const long count = std::atol(argv[2]);
    const bool inform = std::strcmp(argv[3], "inform") == 0;
    const int window = inform ? std::atoi(argv[4]) : 0;

    setenv("MIBS", "", 1);
    setenv("MIBDIRS", "", 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
    init_snmp("pelmora-bench");

    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = argv[1];
    settings.version = SNMP_VERSION_2c;
    static char community[] = "public";
    settings.community = reinterpret_cast<u_char*>(community);
    settings.community_len = std::strlen(community);
    settings.retries = 3;
    settings.timeout = 2000000;  // microseconds
    netsnmp_session* session = snmp_open(&settings);
    if (session == nullptr) {
        snmp_perror("snmp_open");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    long sent = 0;
    netsnmp_pdu* prototype = linkDown(SNMP_MSG_TRAP2);
    if (inform) {
        acknowledged = sendInforms(session, settings, count, window, failed);
        sent = count;
    } else {
        for (; sent < count; ++sent) {
            netsnmp_pdu* pdu = snmp_clone_pdu(prototype);
            if (snmp_send(session, pdu) == 0) {
                snmp_free_pdu(pdu);
                ++failed;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    snmp_free_pdu(prototype);
    snmp_close(session);
    std::printf("sent %ld %s in %.3f s (%.0f per second)", sent, inform ? "informs" : "traps", seconds,
                sent / seconds);
    if (inform) std::printf(", acknowledged %ld, failed %ld", acknowledged, failed);
    std::printf("\n");
    return failed == 0 ? 0 : 1;
}
