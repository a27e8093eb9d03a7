// Helpers for the tests of `pelmora fleet`: small simulated MDS switches,
// looks at the output and at a fleet's worker processes, and a run on a
// pseudo-terminal. Files and processes come from the shared test support.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/test_files.h"
#include "support/test_process.h"

// The `pelmora` of this build.
std::string pelmoraPath();

// An snmprec text of a small MDS switch: system group, WWN (its last octet
// `wwnByte`), one row of IP_ADDR_TABLE (the first block walked), three VSAN
// rows (a block walked late) and the fabric management addresses
// "snmp://ENDPOINT/eth-ip" of `fabric` (for discovery). About 120 requests.
std::string smallSwitchRecording(const std::string& sysName, int wwnByte, const std::vector<std::string>& fabric = {});

// Rows (ENTRY elements) a collection of smallSwitchRecording writes.
constexpr int kSmallSwitchRows = 4;

// The line of `text` that contains `part` ("" when none).
std::string lineWith(const std::string& text, const std::string& part);
// The summary table's row of the switch at `address` ("" when none): the
// row starts with the address and a blank, progress lines do not.
std::string summaryRow(const std::string& text, const std::string& address);

// The processes whose parent is `parent`, with their command lines
// (arguments joined by blanks).
struct ChildProcess {
    pid_t pid;
    std::string commandLine;
};
std::vector<ChildProcess> childrenOf(pid_t parent);
bool processExists(pid_t pid);

// Runs argv on a pseudo-terminal of `columns` columns (40 rows) until it
// ends: what it drew on the screen and its exit status (-1 when it did not
// exit normally).
struct TerminalRun {
    std::string screen;
    int exitStatus = -1;
};
TerminalRun runOnTerminal(std::vector<std::string> argv, int columns);
