// An independent model of a DUZ configuration run, used as the oracle of
// the DUZ tests: the agent is read from snmprec text and answers GET and
// GETNEXT from it in numeric OID order; values are rendered as the SNMP
// access library documents its rendering; and the FC-management rules (unit
// selection, module row, unit, port-name and module filters, row limits,
// empty elements, failed blocks, console dots) are applied to that data to
// give the document and console text a run must produce.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collect/block_catalogue.h"

namespace duz {

using Oid = std::vector<uint32_t>;

Oid parseOid(const std::string& dotted);  // leading "." optional
std::string oidText(const Oid& oid);      // with a leading "."
bool oidUnder(const Oid& oid, const Oid& prefix);

struct AgentObject {
    std::string tag;    // "2", "4", "6", "64", "65", ... (hex marker removed)
    std::string value;  // octets for 4 and 64 (hex decoded), the text otherwise
};

class AgentModel {
public:
    bool loadText(const std::string& text);  // false when a line could not be read
    bool loadFile(const std::string& path);

    const AgentObject* get(const Oid& oid) const;   // null when absent
    // The first object after `oid` (GETNEXT); null past the end of the agent.
    const std::pair<const Oid, AgentObject>* next(const Oid& oid) const;
    // Instances (the sub-identifiers after `prefix`) of the objects under it.
    std::vector<Oid> instancesUnder(const Oid& prefix) const;

    // The value as the library renders it, before XML escaping.
    static std::string render(const AgentObject& object);
    // The value as val_oid(i, int&) reads it: false for non-integer types.
    static bool integerValue(const AgentObject& object, int& value);

private:
    std::map<Oid, AgentObject> _objects;
};

// The library's escaping of attribute values in XML output mode.
std::string escapeAttribute(const std::string& text);

struct ExpectedBlock {
    std::string name;
    bool reached = false;               // a row was reached: the element is written
    std::vector<std::string> entries;   // "\t\t<ENTRY ... />\n", in order
    std::string element;                // the whole element; empty when not reached
    std::string dots;                   // console dots of the walk
};

struct ExpectedRun {
    int32_t position = 0;     // selectedUnitPosition
    std::string unitId;       // selectedUnitId
    std::vector<ExpectedBlock> blocks;  // DUZ list order
    std::string failed;       // the blocks attribute of DUZ_FAILED_BLOCKS
    std::string document;     // the whole collection file
    std::string console;      // everything printed on standard output
};

// What MDSInt::configuration writes for a DUZ agent served at `endpoint`
// under `community`. The agent must answer the DUZ probe and not the MDS one.
ExpectedRun expectDuzRun(const AgentModel& agent, const std::string& endpoint, const std::string& community);

// One block walked with a given unit selection (the state the
// DUZ_FC_CONN_UNIT walk leaves behind).
ExpectedBlock expectDuzBlock(const AgentModel& agent, const TableBlockDef& block, int32_t position,
                             const std::string& unitId);

}  // namespace duz
