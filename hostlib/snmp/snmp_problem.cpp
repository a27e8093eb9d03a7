/*
 * Holds the latest reported SNMP problem in one process-wide string behind a mutex: reporting
 * replaces it, reading copies it, clearing empties it.
 */
#include "hostlib/snmp/snmp_problem.h"

#include <mutex>

#include "hostapi/log.h"

namespace {

constexpr int kHostCategory = 1;

std::mutex& problemLock() {
    static std::mutex lock;
    return lock;
}

std::string& problemText() {
    static std::string text;
    return text;
}

}  // namespace

void reportSnmpProblem(const std::string& text) {
    // Logging happens outside the lock; only the stored text is guarded.
    logMessage(3000, kHostCategory, "SNMP: %s\n", text.c_str());
    std::lock_guard<std::mutex> guard(problemLock());
    problemText() = text;
}

std::string lastSnmpProblem() {
    std::lock_guard<std::mutex> guard(problemLock());
    return problemText();
}

void clearSnmpProblem() {
    std::lock_guard<std::mutex> guard(problemLock());
    problemText().clear();
}
