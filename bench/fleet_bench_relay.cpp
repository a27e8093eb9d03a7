// Relays for bench/fleet_bench.sh: one UDP relay on 127.0.0.1 per agent
// endpoint given, each delaying every answer by DELAY_MS, as a switch's agent
// and the network between take time to answer. Prints the relay's port for
// each endpoint, one per line, then runs until SIGTERM or SIGINT.
//
//   fleet_bench_relay DELAY_MS 127.0.0.5:16100 127.0.0.6:16101 ...
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/udp_relay.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fleet_bench_relay DELAY_MS ADDRESS:PORT...\n");
        return 2;
    }
    const int delay = std::atoi(argv[1]);
    std::vector<std::unique_ptr<UdpRelay>> relays;
    for (int i = 2; i < argc; ++i) {
        const std::string endpoint = argv[i];
        const size_t colon = endpoint.rfind(':');
        auto relay = std::make_unique<UdpRelay>(UdpRelayOptions{delay, -1, 0});
        if (colon == std::string::npos || !relay->start() ||
            !relay->connectTo(std::atoi(endpoint.c_str() + colon + 1), endpoint.substr(0, colon))) {
            std::fprintf(stderr, "fleet_bench_relay: cannot relay to %s\n", endpoint.c_str());
            return 1;
        }
        std::printf("%d\n", relay->port());
        relays.push_back(std::move(relay));
    }
    std::fflush(stdout);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    int received = 0;
    sigwait(&stop, &received);
    return 0;
}
