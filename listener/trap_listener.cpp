#include "listener/trap_listener.h"

// The host's record types come before net-snmp's headers (see
// trap_pdu_mapping.cpp).
#include "hostapi/collect_file.h"
#include "hostapi/trap_pdu.h"
#include "hostlib/files/collect_file_cleanup.h"
#include "hostlib/files/collect_file_outcomes.h"
#include "hostlib/files/collect_file_sync.h"
#include "hostlib/snmp/netsnmp_setup.h"
#include "hostlib/snmp/snmp_credentials.h"
#include "hostlib/snmp/usm_receiver.h"
#include "hostlib/text/terminal_text.h"
#include "listener/datagram_queue.h"
#include "listener/datagram_receiver.h"
#include "listener/inform_answer.h"
#include "listener/inform_reply.h"
#include "listener/listener_counts.h"
#include "listener/recent_messages.h"
#include "listener/trap_pdu_mapping.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The answered informs remembered, so that one sent again is answered again
// without a second record: senders give up on an inform after seconds.
constexpr size_t kInformsRemembered = 65536;
constexpr double kInformSeconds = 120;
// The authenticated SNMPv3 notifications remembered: a copy is refused for
// as long as net-snmp's time window (150 s either way of the sender's
// clock as last seen) could let it through.
constexpr size_t kNotificationsRemembered = 65536;
constexpr double kNotificationSeconds = 330;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Binary fields joined so that no two different lists give one key.
void appendField(std::string& key, std::string_view field) {
    key += std::to_string(field.size());
    key += ':';
    key += field;
}

void initNetSnmp(bool verbose) {
    netSnmpSetUp();
    // net-snmp reports every datagram it cannot parse; a flood of garbage
    // would flood the output too. The counts printed on stop sum them up;
    // -v shows the library's own messages on standard error as well.
    if (verbose)
        snmp_enable_stderrlog();
    else
        snmp_disable_log();
}

std::string boundAddress(const netsnmp_transport* transport, const std::string& fallback) {
    netsnmp_sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (transport->sock < 0 || getsockname(transport->sock, &address.sa, &length) != 0) return fallback;
    char host[INET6_ADDRSTRLEN] = "";
    if (address.sa.sa_family == AF_INET) {
        inet_ntop(AF_INET, &address.sin.sin_addr, host, sizeof host);
        return std::string("udp:") + host + ":" + std::to_string(ntohs(address.sin.sin_port));
    }
#ifdef NETSNMP_ENABLE_IPV6
    if (address.sa.sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &address.sin6.sin6_addr, host, sizeof host);
        return std::string("udp6:[") + host + "]:" + std::to_string(ntohs(address.sin6.sin6_port));
    }
#endif
    return fallback;
}

std::string oidText(const std::vector<uint32_t>& ids) {
    std::string text;
    for (uint32_t id : ids) text += "." + std::to_string(id);
    return text.empty() ? "(none)" : text;
}

void printCounts(const ListenerCounts& counts) {
    const std::string text = countsText(counts);
    std::fwrite(text.data(), 1, text.size(), stdout);  // one write: stays whole beside other output
    std::fflush(stdout);
}

// SIGINT, SIGTERM and SIGUSR1 blocked in every thread of the listener and
// read from a signalfd by the receiving thread; the old mask comes back on
// destruction (signals that arrived meanwhile are read off first).
class ListenerSignals {
public:
    ListenerSignals() {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &signals, &_oldMask);
        _fd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    }
    ~ListenerSignals() {
        if (_fd >= 0) {
            signalfd_siginfo info{};
            while (read(_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            }
            close(_fd);
        }
        pthread_sigmask(SIG_SETMASK, &_oldMask, nullptr);
    }
    ListenerSignals(const ListenerSignals&) = delete;
    ListenerSignals& operator=(const ListenerSignals&) = delete;

    int fd() const { return _fd; }

private:
    sigset_t _oldMask{};
    int _fd = -1;
};

// Converts queued datagrams on the calling thread. An inform is answered
// only once its record is written (or, not in the catalogue, once the module
// had it): a listener killed after the answer has the record.
class Converter {
public:
    Converter(SnmpTrapFn snmpTrap, const ListenerOptions& options, void* session, int socket, ListenerCounts& counts,
              UsmNotificationUsers* users)
        : _snmpTrap(snmpTrap), _options(options), _session(session), _socket(socket), _counts(counts), _users(users) {
        if (users != nullptr) {
            _mapping.acceptSnmpV3([users](const uint8_t* data, size_t size) { return users->prepareFor(data, size); });
        }
    }

    // Until the queue is closed and empty, `abandon` is set or `count` traps
    // were converted.
    void run(DatagramQueue& queue, const std::atomic<bool>& abandon) {
        std::deque<Datagram> batch;
        while (queue.popAll(batch)) {
            for (Datagram& datagram : batch) {
                queue.release(DatagramQueue::footprint(datagram));
                if (abandon) return;
                convert(datagram);
                if (_options.count != 0 && _counts.traps >= _options.count) return;
            }
        }
    }

private:
    void convert(Datagram& datagram) {
        if (!_mapping.map(datagram.bytes.data(), datagram.bytes.size(),
                          reinterpret_cast<const sockaddr*>(&datagram.source), datagram.sourceLength,
                          static_cast<session_list*>(_session))) {
            if (_counts.snmpV3 && isUsmDiscoveryProbe(datagram.bytes.data(), datagram.bytes.size())) {
                ++_counts.engineDiscoveries;  // net-snmp answered it with a report
            } else {
                ++_counts.unparsable;
            }
            return;
        }
        const bool inform = _mapping.isInform();
        const double now = monotonicSeconds();
        std::string informKey;
        if (_mapping.parsed()->version == SNMP_VERSION_3) {
            if (!takeSnmpV3(datagram, now)) return;
        } else if (inform) {
            informKey = informKeyOf(datagram);
            if (_answeredInforms.seen(informKey, now)) {
                ++_counts.informsAgain;
                answer(datagram);
                return;
            }
        }
        ++_counts.traps;
        // The module answers true whether or not it wrote a record; the
        // collection-file counts tell a written record from a failed one.
        const CollectFileOutcomes before = collectFileOutcomes();
        _snmpTrap(&_mapping.pdu());
        const CollectFileOutcomes after = collectFileOutcomes();
        const uint64_t written = after.kept - before.kept;
        const uint64_t failed = after.failed - before.failed;
        _counts.records += written;
        _counts.notWritten += failed;
        if (written == 0 && failed == 0) ++_counts.unknown;
        // An inform whose record could not be written stays unanswered: its
        // sender sends it again.
        if (inform && failed == 0 && answer(datagram) && !informKey.empty()) _answeredInforms.remember(informKey, now);
        if (failed != 0 && !_failureReported) {
            _failureReported = true;
            const char* folder = std::getenv("PELMORA_COLLECT_DIR");
            std::fprintf(stderr, "pelmora traps: a trap record could not be written into %s (the counts show how many)\n",
                         folder != nullptr && *folder != '\0' ? folder : "the current folder");
        }
        if (_options.verbose) {
            // The record's name holds the sender's address: shown, not sent.
            std::printf("trap %s: %s\n", visibleControls(oidText(_mapping.trapOid())).c_str(),
                        written != 0 ? visibleControls(CollectFile::lastClosedPath()).c_str()
                                     : failed != 0 ? "record not written" : "no record");
            std::fflush(stdout);
        }
    }

    // An authenticated SNMPv3 notification: taken when it meets its user's
    // level and is no copy of one already taken.
    bool takeSnmpV3(const Datagram& datagram, double now) {
        const snmp_pdu& parsed = *_mapping.parsed();
        const std::string user(parsed.securityName != nullptr ? parsed.securityName : "",
                               parsed.securityName != nullptr ? parsed.securityNameLen : 0);
        if (_users == nullptr || !_users->levelAccepted(user, parsed.securityLevel)) {
            ++_counts.unparsable;  // a downgraded notification proves less than the profile asks
            return false;
        }
        std::string engine;
        if (parsed.securityEngineID != nullptr)
            engine.assign(reinterpret_cast<const char*>(parsed.securityEngineID), parsed.securityEngineIDLen);
        _users->confirm(engine, user);
        UsmMessageHeader header;
        if (!usmMessageHeader(datagram.bytes.data(), datagram.bytes.size(), header)) return true;
        std::string key;
        for (const std::string* field : {&header.engineId, &header.boots, &header.time, &header.user,
                                         &header.authentication})
            appendField(key, *field);
        if (_notifications.seen(key, now)) {
            ++_counts.replayed;
            return false;
        }
        _notifications.remember(key, now);
        return true;
    }

    // The sender and the whole message: a sender that sends an inform again
    // sends the same bytes from the same port.
    static std::string informKeyOf(const Datagram& datagram) {
        std::string key;
        const auto* source = reinterpret_cast<const char*>(&datagram.source);
        appendField(key, std::string_view(source, datagram.sourceLength));
        const std::string_view bytes(reinterpret_cast<const char*>(datagram.bytes.data()), datagram.bytes.size());
        appendField(key, std::to_string(std::hash<std::string_view>{}(bytes)));
        return key;
    }

    // The answer to the inform just mapped: from its own bytes when the
    // receiving thread found its tag, else through net-snmp.
    bool answer(Datagram& datagram) {
        if (datagram.informTag != 0) return sendInformAnswer(_socket, datagram);
        return acknowledgeInform(_session, *_mapping.parsed());
    }

    SnmpTrapFn _snmpTrap;
    const ListenerOptions& _options;
    void* _session;
    int _socket;
    ListenerCounts& _counts;
    UsmNotificationUsers* _users;
    TrapPduMapping _mapping;
    RecentMessages _answeredInforms{kInformsRemembered, kInformSeconds};
    RecentMessages _notifications{kNotificationsRemembered, kNotificationSeconds};
    bool _failureReported = false;
};

// The receiving thread asks for a better place in the scheduler where the
// process may give one (it mostly sleeps, and it must not wait behind the
// converter or the file system when a burst comes).
void favourThisThread() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10); }

// The SNMPv3 users of the credentials file that may send notifications;
// false with a message when the file is refused or a user cannot be made.
// No file, or one without authenticated users, leaves `users` empty.
bool loadNotificationUsers(UsmNotificationUsers& users, std::string& error) {
    std::vector<UsmProfile> profiles;
    bool found = false;
    if (!readCredentialsFile(credentialsFilePath(), profiles, found, error)) return false;
    const bool taken = users.setProfiles(profiles, error);
    // The users hold keys now: the pass phrases are not kept in memory.
    for (UsmProfile& profile : profiles) {
        for (std::string* passphrase : {&profile.authPassphrase, &profile.privPassphrase}) {
            if (!passphrase->empty()) explicit_bzero(passphrase->data(), passphrase->size());
        }
    }
    return taken;
}

}  // namespace

int runTrapListener(SnmpTrapFn snmpTrap, const ListenerOptions& options) {
    if (snmpTrap == nullptr) {
        std::fprintf(stderr, "pelmora traps: the module has no SnmpTrap entry point\n");
        return 1;
    }
    // One record per trap: a disk flush per record would bound a storm far
    // below its rate. Records stay atomic through their temporary name.
    setCollectFilesSynced(false);
    if (!options.outputDir.empty()) {
        if (access(options.outputDir.c_str(), W_OK | X_OK) != 0) {
            std::fprintf(stderr, "pelmora traps: cannot write into %s: %s\n", options.outputDir.c_str(),
                         std::strerror(errno));
            return 1;
        }
        setenv("PELMORA_COLLECT_DIR", options.outputDir.c_str(), 1);
    }
    // Temporary files of listeners (or collections) killed outright.
    removeStaleCollectTemporaries();

    UsmNotificationUsers users;
    std::string usersError;
    if (!loadNotificationUsers(users, usersError)) {
        std::fprintf(stderr, "pelmora traps: %s\n", usersError.c_str());
        return 1;
    }

    initNetSnmp(options.verbose);
    netsnmp_transport* transport =
        netsnmp_tdomain_transport_full("pelmora", options.listen.c_str(), 1, "udp", ":162");
    if (transport == nullptr) {
        std::fprintf(stderr, "pelmora traps: cannot listen on %s\n", options.listen.c_str());
        return 1;
    }
    const size_t obtained = setUpReceiveSocket(transport->sock, options.receiveBufferBytes);
    if (obtained < options.receiveBufferBytes) {
        std::fprintf(stderr,
                     "pelmora traps: receive buffer is %zu bytes, smaller than the %zu asked for "
                     "(the system allows no more: net.core.rmem_max)\n",
                     obtained, options.receiveBufferBytes);
    }

    // The session parses messages and sends the answers to informs; it
    // never reads: the receiving thread alone reads the socket.
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = nullptr;
    settings.version = SNMP_DEFAULT_VERSION;
    settings.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
    void* session = snmp_sess_add(&settings, transport, nullptr, nullptr);
    if (session == nullptr) {  // the transport is closed by snmp_sess_add
        std::fprintf(stderr, "pelmora traps: cannot open a session on %s\n", options.listen.c_str());
        return 1;
    }

    ListenerCounts counts;
    UsmNotificationUsers* v3Users = nullptr;
    if (users.size() > 0) {
        users.addForLocalEngine();  // informs are sent to our engine
        counts.snmpV3 = true;
        v3Users = &users;
    }
    {
        ListenerSignals signals;
        const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (signals.fd() < 0 || wake < 0) {
            std::fprintf(stderr, "pelmora traps: cannot set up the receiving thread: %s\n", std::strerror(errno));
            if (wake >= 0) close(wake);
            snmp_sess_close(session);
            return 1;
        }
        std::printf("listening on %s\n", boundAddress(transport, options.listen).c_str());
        std::fflush(stdout);

        DatagramQueue queue(options.queueBytes);
        DatagramReceiver receiver(transport->sock, queue, counts);
        std::atomic<bool> abandon{false};
        ReceiverControl control;
        control.signalFd = signals.fd();
        control.wakeFd = wake;
        control.idleTimeout = options.idleTimeout;
        control.printCounts = [&counts] { printCounts(counts); };
        control.abandon = &abandon;
        std::thread receiving([&] {
            favourThisThread();
            receiver.run(control);
        });

        Converter converter(snmpTrap, options, session, transport->sock, counts, v3Users);
        converter.run(queue, abandon);

        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t woken = write(wake, &one, sizeof one);  // fails only on overflow
        receiving.join();
        close(wake);
    }
    snmp_sess_close(session);
    printCounts(counts);
    return 0;
}
