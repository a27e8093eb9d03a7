// What `pelmora collect` (and each fleet worker, which runs it) learns about
// one collection beyond the module's bool: the module's outcome report is
// taken from the log into a completeness record, which is kept beside the
// collection file; a collection that failed or is incomplete is told in one
// line a person can act on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewer/collection_record.h"

// Exit statuses of collect; fleet and discover use the same numbers.
constexpr int kExitComplete = 0;
constexpr int kExitFailed = 1;      // no file was written
constexpr int kExitIncomplete = 4;  // the file is kept, but blocks are missing or cut

// The parameters only pelmora sends, after the host's own ones.
std::vector<std::string> pelmoraOnlyParameters(bool noRowLimits);

// Watches one configuration request from start to end: the outcome report,
// the record beside the kept file, and the "waiting" line on a terminal.
class CollectionWatch {
public:
    explicit CollectionWatch(std::string address);
    ~CollectionWatch();
    CollectionWatch(const CollectionWatch&) = delete;
    CollectionWatch& operator=(const CollectionWatch&) = delete;

    // After the request: the record of the kept file (null when none).
    const CollectionRecord* record() const;
    // Why a request that kept no file failed, in one line without the
    // "pelmora: " prefix; ends with "no file was written", except for an
    // SNMP problem (SNMPv3 rejection, refused credentials), said as it is.
    std::string failureLine() const;

    // After a discovery request that read the fabric's management
    // addresses: how many hosts they named and how many answered as
    // switches (none when the module did not get that far).
    struct DiscoveredSwitches {
        long listed = 0;
        long answered = 0;
    };
    std::optional<DiscoveredSwitches> discoveredSwitches() const;

    struct State;

private:
    State* _state;
};
