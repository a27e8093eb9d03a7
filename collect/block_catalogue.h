// The block catalogue: what the module collects from a switch. Static data
// only (block_catalogue_data.cpp), read by the walkers and the configuration
// run in stored order; the order of lists and columns decides the output.
#pragma once

#include <cstdint>
#include <string>

class SNMPInt;

// Turns a row's instance suffix (".1.5") into the row's index attributes.
typedef void (*IndexDecoder)(const char* const* indexParts, int nidx, std::string suffix,
                             std::string& attributes);
// Registers format hints and value formatters on the session before a row
// is fetched.
typedef void (*HintSetup)(SNMPInt* session);

struct TableBlockDef {
    const char* mib;
    int32_t kind;             // 2 or 3; only records in 2..3 are walked
    const char* entryOid;     // ".1.3.6.1.2.1.2.2.1"
    const char* name;         // element name
    const char* const* columns;  // "ifDescr:2", ...; the first is followed
    int32_t ncols;
    const char* const* indexParts;  // "vsanIndex:1", ...
    int32_t nidx;
    int32_t rowLimit;
    HintSetup hintSetup;        // may be null
    IndexDecoder indexDecoder;  // null only for the management-address record
};

struct ScalarDef {
    const char* oid;        // instance OID with ".0"
    const char* attribute;
};

struct ScalarGroupDef {
    const char* name;
    const char* mib;  // kept, written nowhere
    const ScalarDef* scalars;
    uint32_t count;
};

constexpr int kMgmtAddrBlockCount = 1;
constexpr int kDuzBlockCount = 19;
constexpr int kMdsBlockCount = 55;
constexpr int kScalarGroupCount = 2;

extern const TableBlockDef mgmtAddrBlocks[kMgmtAddrBlockCount];  // MDS_FCS_MGMT_ADDR_ELEMENT
extern const TableBlockDef duzBlocks[kDuzBlockCount];
extern const TableBlockDef mdsBlocks[kMdsBlockCount];
extern const ScalarGroupDef scalarGroups[kScalarGroupCount];
