// MDSInt: the switch session object of one configuration or discovery
// request. It keeps what the module learns about the switch (kind, WWN), the
// two numbers every SNMP open of the request receives, and the list of blocks
// that yielded nothing. Its methods are spread over switch/ (session reads,
// connection test, discovery) and collect/ (configuration run, walkers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"

class CollectFile;
class SNMPInt;

// How the last table walk ended, for the outcome report of the command-line
// host: at the table's end, on a request that failed, or at the row limit
// (Cut when the switch held more rows).
enum class WalkEnd { TableEnd, RequestFailed, Limit, Cut };

// The most rows a walk reads when the command-line host lifts the row
// limits: far above any switch, but a bound for an agent that never ends.
constexpr int32_t kNoRowLimit = 10000000;

enum SwitchKind : int32_t {
    SWITCH_KIND_NONE = 0,
    SWITCH_KIND_MDS = 1,  // Cisco MIBs, root element MDS_SW
    SWITCH_KIND_DUZ = 2,  // FC-management MIBs only, root element DUZ_SW
};

// The session of a running discovery; released exactly once, by discovery
// itself or by the destructor of the MDSInt whose discovery ended early.
extern SNMPInt* discoverySession;

// Unit selection of the FC-management walker, shared by the DUZ blocks of a
// run (set while DUZ_FC_CONN_UNIT is walked).
extern int32_t selectedUnitPosition;
extern std::string selectedUnitId;

class MDSInt {
public:
    static constexpr size_t kFailedBlocksSize = 8192;  // terminator included

    MDSInt(const char* agent, const char* community, int32_t openLong, int32_t openInt);
    ~MDSInt();
    MDSInt(const MDSInt&) = delete;
    MDSInt& operator=(const MDSInt&) = delete;

    bool configuration(CollectFile* file);
    bool discovery();

    bool _test_snmp_connection(SNMPInt* session, std::string& wwnOut);
    bool _test_snmp_connection(SNMPInt* session);
    std::string _mds_switchname(SNMPInt* session);
    std::string _mds_switchdescr(SNMPInt* session);
    int32_t _proxyMasterUnit(SNMPInt* session);
    std::string _connUnitId(SNMPInt* session, int32_t position);
    std::string _stringValue(SNMPInt* session);
    static std::string hexByte(unsigned value);

    bool _mds_table_walker(CollectFile* file, SNMPInt* session, const char* const* columns, int ncols,
                           std::string entryOid, std::string name, std::string mib, int rowLimit, int nidx,
                           const char* const* indexParts, HintSetup hintSetup, IndexDecoder indexDecoder);
    bool _fc_mgmt_table_walker(CollectFile* file, SNMPInt* session, const char* const* columns, int ncols,
                               std::string entryOid, std::string name, std::string mib, int rowLimit,
                               int nidx, const char* const* indexParts, HintSetup hintSetup,
                               IndexDecoder indexDecoder);
    void _parseIPAddr(SNMPInt* session);
    void _verifyDiscoveredIP();

    // Appends name + ":" to _failed_blocks; an append that would not fit is
    // dropped whole.
    void _appendFailedBlock(const std::string& name);

    // End of a walk that fetched columns one by one: the closing dot, then the
    // closing tag of an opened block, or the name in _failed_blocks.
    bool _endBlock(CollectFile* file, const std::string& name, bool opened);

    std::string _agent;
    std::string _community;
    std::string _wwn;
    SwitchKind _kind = SWITCH_KIND_NONE;
    std::vector<std::string> _discovered;
    bool _discoveryMode = false;
    int32_t _state = 0;
    int32_t _openLong = 0;
    int32_t _openInt = 0;
    char _failed_blocks[kFailedBlocksSize] = {};

    // Settings of the command-line host (module/request_parameters.h).
    bool _reportOutcomes = false;
    bool _noRowLimits = false;
    bool _standardFcProbe = false;
    // Set by every table walk: how it ended and how many rows it read.
    WalkEnd _walkEnd = WalkEnd::TableEnd;
    long _walkRows = 0;
    // Type of the first connectivity unit when the standard FC-management
    // probe found a device that is not a switch (0: none seen).
    int32_t _connUnitType = 0;
    // A probe of the connection test got an answer (noSuchObject counts).
    bool _probeAnswered = false;

    // At a row limit: under the outcome report, one more GETNEXT tells Cut
    // from Limit; otherwise no request is added.
    void _endAtLimit(SNMPInt* session, const std::string& prefix, const std::string& instance);

private:
    bool _standardFcProbeFinds(SNMPInt* session, std::string& wwn);
    std::string _systemRead(SNMPInt* session, const char* oid);
    bool _getTableWithHolesMultiIndex(CollectFile* file, SNMPInt* session, const char* const* columns,
                                      int ncols, const std::string& entryOid, const std::string& name,
                                      const std::string& mib, const std::string& prefix,
                                      const std::string& start, int rowLimit, int nidx,
                                      const char* const* indexParts, HintSetup hintSetup,
                                      IndexDecoder indexDecoder);
};
