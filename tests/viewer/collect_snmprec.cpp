// Test tool: collects an .snmprec recording into a collection file without
// a network, through the scripted SNMP stand-in (the module core's
// configuration run against an in-memory agent). Much faster than serving a
// large recording with snmpsimd, and the file is the one a real run writes.
//
//   collect_snmprec RECORDING.snmprec OUT_DIR [STOP_AT_REQUEST]
// With STOP_AT_REQUEST the agent stops answering at that request (1-based)
// and every later one times out: a switch that dies during the collection.
// prints "Collection file: PATH" on standard error (standard output carries
// the module's console progress); exit 0 when the file was kept.
#include <cstdio>
#include <cstdlib>

#include "hostapi/collect_file.h"
#include "support/scripted_agent.h"
#include "switch/mds_int.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: collect_snmprec RECORDING.snmprec OUT_DIR [STOP_AT_REQUEST]\n");
        return 2;
    }
    const char* agent = "127.0.0.1:161";
    scripted::reset();
    if (!scripted::agent(agent).load(argv[1])) {
        std::fprintf(stderr, "collect_snmprec: %s: not every line could be read\n", argv[1]);
        return 2;
    }
    if (argc == 4) scripted::agent(agent).failFromRequest = std::atoi(argv[3]);
    setenv("PELMORA_COLLECT_DIR", argv[2], 1);
    MDSInt sw(agent, "public", 10, 3);
    CollectFile file("cisco", "3.3.0.0", true, nullptr, agent, nullptr, 0);
    const bool result = sw.configuration(&file);
    std::fflush(stdout);
    if (!result) {
        file.discardCollect();
        std::fprintf(stderr, "collect_snmprec: the collection failed\n");
        return 1;
    }
    if (!file.closeCollect()) return 1;
    std::fprintf(stderr, "Collection file: %s\n", CollectFile::lastClosedPath());
    return 0;
}
