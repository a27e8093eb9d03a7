// In-process part of the trap benchmark: MDSGlobal::snmp_trap calls per
// second on hand-built TrapPdu records, with the host library's real
// collection files (into PELMORA_COLLECT_DIR) and log (level 2000: the trace
// lines are dropped); and, as the limit a record file cannot beat, bare
// files of the same size created, written and renamed in the same folder.
//
//   traps_bench_inprocess COUNT
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostapi/trap_pdu.h"
#include "module/mds_global.h"

namespace {

struct Trap {
    std::vector<uint32_t> oid;
    std::vector<std::vector<uint32_t>> names;
    std::vector<SnmpVarBind> bindings;
    unsigned char source[4] = {127, 0, 0, 1};
    unsigned char community[6] = {'p', 'u', 'b', 'l', 'i', 'c'};
    TrapPdu pdu{};

    explicit Trap(std::vector<uint32_t> trapOid) : oid(std::move(trapOid)) {
        names = {{1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 7},
                 {1, 3, 6, 1, 2, 1, 2, 2, 1, 7, 7},
                 {1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 7},
                 {1, 3, 6, 1, 4, 1, 9, 9, 289, 1, 1, 2, 1, 7, 7}};
        const int32_t values[] = {7, 1, 2, 18};
        for (size_t i = 0; i < names.size(); ++i) {
            SnmpVarBind binding{};
            binding.name.idLength = static_cast<uint32_t>(names[i].size());
            binding.name.ids = names[i].data();
            binding.value.asnType = ASN_INTEGER;
            binding.value.asnValue.number = values[i];
            bindings.push_back(binding);
        }
        pdu.trapOid.idLength = static_cast<uint32_t>(oid.size());
        pdu.trapOid.ids = oid.data();
        pdu.FallbackIP.stream = source;
        pdu.FallbackIP.length = 4;
        pdu.genericTrap = 2;
        pdu.community.stream = community;
        pdu.community.length = sizeof community;
        pdu.timeStamp = 123456;
        pdu.trap.list = bindings.data();
        pdu.trap.len = static_cast<uint32_t>(bindings.size());
    }
};

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void measure(const char* label, MDSGlobal& module, Trap& trap, long count) {
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = processorSeconds();
    long ok = 0;
    for (long i = 0; i < count; ++i) ok += module.snmp_trap(&trap.pdu) ? 1 : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = processorSeconds() - processorStart;
    std::printf("%-36s %8ld calls in %7.3f s: %9.0f calls per second (%.1f us each, %.1f us of CPU), %ld true\n",
                label, count, seconds, count / seconds, seconds * 1e6 / count, processor * 1e6 / count, ok);
}

// open(O_CREAT|O_EXCL), one write, close, rename: what a record file costs at
// the least. The files are removed afterwards, so the records that follow
// meet the folder as it was.
void measureBareFiles(const char* folder, long count, size_t size) {
    const std::string text(size, 'x');
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    const auto start = std::chrono::steady_clock::now();
    long made = 0;
    for (long i = 0; i < count; ++i) {
        const std::string name = std::string(folder) + "/bare_127.0.0.1_20260101T000000Z_1-" + std::to_string(i) + ".xml";
        const std::string temp = std::string(folder) + "/.bare_127.0.0.1_20260101T000000Z_1-" + std::to_string(i) + ".xml.tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) continue;
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (close(fd) == 0 && written && rename(temp.c_str(), name.c_str()) == 0) {
            ++made;
            names.push_back(name);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-36s %8ld files in %7.3f s: %9.0f files per second (%.1f us each)\n",
                "bare create+write+rename (the limit)", made, seconds, made / seconds, seconds * 1e6 / count);
    for (const std::string& name : names) unlink(name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 20000;
    const char* folder = std::getenv("PELMORA_COLLECT_DIR");
    measureBareFiles(folder != nullptr && *folder != '\0' ? folder : ".", count, 842);  // a linkDown record's size
    MDSGlobal module;
    Trap known({1, 3, 6, 1, 6, 3, 1, 1, 5, 3});                   // linkDown: one record each
    Trap unknown({1, 3, 6, 1, 4, 1, 99999, 0, 1});                // lookup only, no file
    Trap lastRow({1, 3, 6, 1, 3, 94});                            // the catalogue's last row
    measure("linkDown (record written)", module, known, count);
    measure("connUnitStatusChange (last row)", module, lastRow, count);
    measure("unknown OID (no record)", module, unknown, count * 10);
    return 0;
}
