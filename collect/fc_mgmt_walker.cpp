// _fc_mgmt_table_walker: the DUZ blocks of a switch that answers only the
// FC-management MIBs. Such an agent may describe several connectivity units
// and FC-element modules; most blocks keep only the rows of the unit that
// reports itself proxy master (selected while DUZ_FC_CONN_UNIT is walked).
// Every column of a written row is fetched by its own GET.
#include <array>
#include <string_view>

#include "collect/walk_steps.h"
#include "hostapi/snmp_access.h"
#include "module/collect_print.h"
#include "module/console.h"
#include "switch/binding_list.h"
#include "switch/mds_int.h"

int32_t selectedUnitPosition = 0;
std::string selectedUnitId;

namespace {

enum class RowFilter { None, Unit, PortName, Module };

struct FilteredBlock {
    std::string_view name;
    RowFilter filter;
};

// Which rows each block keeps. DUZ_FC_CONN_UNIT_EVENTS has no catalogue entry
// but is recognised should one be added.
constexpr std::array<FilteredBlock, 15> kFilteredBlocks = {{
    {"DUZ_FC_CONN_UNIT_PORT_STAT", RowFilter::Unit},
    {"DUZ_FC_CONN_UNIT_REVS", RowFilter::Unit},
    {"DUZ_FC_CONN_UNIT_PORT", RowFilter::Unit},
    {"DUZ_FC_CONN_UNIT_EVENTS", RowFilter::Unit},
    {"DUZ_FC_CONN_UNIT_LINK", RowFilter::Unit},
    {"DUZ_FC_CONN_UNIT_SENSOR", RowFilter::Unit},
    {"DUZ_FC_CONN_UNIT_SNS", RowFilter::Unit},
    {"DUZ_FC_CONFIG_FXPORT", RowFilter::PortName},
    {"DUZ_FC_ERROR_FXPORT", RowFilter::Module},
    {"DUZ_FC_PORT_STATUS", RowFilter::Module},
    {"DUZ_FC_PORT_PHYS", RowFilter::Module},
    {"DUZ_FC_PORT_LOGIN", RowFilter::Module},
    {"DUZ_FC_ACCT_CLASS2", RowFilter::Module},
    {"DUZ_FC_ACCT_CLASS3", RowFilter::Module},
    {"DUZ_FC_CAP_FXPORT", RowFilter::Module},
}};

// Unit-id columns that the unit filter compares with selectedUnitId.
constexpr std::array<std::string_view, 7> kUnitIdColumns = {
    "connUnitSnsId",      "connUnitRevsUnitId", "connUnitSensorUnitId",  "connUnitPortUnitId",
    "connUnitLinkUnitId", "connUnitEventUnitId", "connUnitPortStatUnitId"};

// Index attributes (as defaultIndexDecoder writes them) that carry the
// module index of the fcFx tables.
constexpr std::array<std::string_view, 7> kModuleIndexAttributes = {
    "fcFxPortErrorModuleIndex=", "fcFxPortC2AcctModuleIndex=", "fcFxModuleStausIndex=",
    "fcFxPortPhysModuleIndex=",  "fcFxPortC3AcctModuleIndex=", "fcFxModuleLoginIndex=",
    "fcFxPortCapModuleIndex="};

constexpr std::string_view kConnUnitBlock = "DUZ_FC_CONN_UNIT";
constexpr std::string_view kModulesBlock = "DUZ_FC_CONFIG_MODULES";
constexpr std::string_view kPortNameColumn = "fcFxPortName";

// The port name's characters 5..15 name the unit the port belongs to.
constexpr size_t kPortUnitStart = 5;
constexpr size_t kPortUnitLength = 11;

// Failed GETNEXT attempts allowed on top of the needed ones while skipping to
// the selected module row; an agent that stops answering ends the block.
constexpr int kModuleSkipSpareAttempts = 3;

RowFilter filterOf(const std::string& name) {
    for (const FilteredBlock& block : kFilteredBlocks)
        if (name == block.name) return block.filter;
    return RowFilter::None;
}

bool isUnitIdColumn(const std::string& column) {
    for (std::string_view unitId : kUnitIdColumns)
        if (column == unitId) return true;
    return false;
}

// GETs one column of the row and returns its text as _stringValue reads it.
std::string columnText(MDSInt& sw, SNMPInt* session, const std::string& entryOid, const char* spec,
                       const std::string& instance) {
    BindingList column(session, 1);
    if (!column) return std::string();
    session->add_oid(0, (columnOid(entryOid, spec) + instance).c_str());
    session->get_oids();
    return sw._stringValue(session);
}

bool unitMatches(MDSInt& sw, SNMPInt* session, const std::string& entryOid, const char* const* columns,
                 const std::string& instance) {
    if (!isUnitIdColumn(columnName(columns[0]))) return true;
    return columnText(sw, session, entryOid, columns[0], instance) == selectedUnitId;
}

bool portMatches(MDSInt& sw, SNMPInt* session, const std::string& entryOid, const char* const* columns, int ncols,
                 const std::string& instance) {
    for (int k = 0; k < ncols; ++k) {
        if (columnName(columns[k]) != kPortNameColumn) continue;
        const std::string portName = columnText(sw, session, entryOid, columns[k], instance);
        // A name too short to hold a unit part belongs to no unit.
        if (portName.size() < kPortUnitStart) return false;
        return selectedUnitId.find(portName.substr(kPortUnitStart, kPortUnitLength)) != std::string::npos;
    }
    return true;
}

bool moduleMatches(const std::string& attributes) {
    if (selectedUnitPosition == 0) return true;
    // The closing quote makes the match exact: module 1 is not module 10.
    const std::string value = "\"" + std::to_string(selectedUnitPosition) + "\"";
    for (std::string_view attribute : kModuleIndexAttributes)
        if (attributes.find(std::string(attribute) + value) != std::string::npos) return true;
    return false;
}

// Moves the binding from the first module row on to the selected one: the
// GETNEXT has to succeed selectedUnitPosition - 1 times. False when the agent
// failed too often to get there.
bool skipToSelectedModule(SNMPInt* session) {
    int needed = selectedUnitPosition - 1;
    int spare = kModuleSkipSpareAttempts + selectedUnitPosition;
    while (needed > 0) {
        if (session->get_next_oids())
            --needed;
        else if (--spare <= 0)
            return false;
    }
    return true;
}

}  // namespace

bool MDSInt::_fc_mgmt_table_walker(CollectFile* file, SNMPInt* session, const char* const* columns, int ncols,
                                   std::string entryOid, std::string name, std::string mib, int rowLimit,
                                   int nidx, const char* const* indexParts, HintSetup hintSetup,
                                   IndexDecoder indexDecoder) {
    consolePrint(".");
    if (session == nullptr || columns == nullptr || ncols <= 0) {
        consolePrint(".");
        _appendFailedBlock(name);
        return false;
    }
    const std::string prefix = columnOid(entryOid, columns[0]);
    const RowFilter filter = filterOf(name);
    const bool modulesBlock = name == kModulesBlock;
    std::string instance;
    bool opened = false;
    bool firstRow = false;
    bool skipDone = false;
    bool failed = false;
    bool selectedRowRead = false;
    int rows = 0;
    _walkEnd = WalkEnd::TableEnd;
    _walkRows = 0;

    if (name == kConnUnitBlock) {
        selectedUnitPosition = _proxyMasterUnit(session);
        selectedUnitId = _connUnitId(session, selectedUnitPosition);
    }

    for (; rows < rowLimit; ++rows) {
        const auto moduleSkip = [&] {
            if (!modulesBlock || selectedUnitPosition < 2 || skipDone) return true;
            skipDone = true;
            return skipToSelectedModule(session);
        };
        if (!nextRowInstance(session, _agent, name, prefix, instance, moduleSkip, failed)) break;

        {
            BindingList rowList(session, 0);
            session->setOutputModeXml();
            if (hintSetup != nullptr) hintSetup(session);
        }
        if (openBlock(file, name, mib, opened)) firstRow = true;

        std::string attributes;
        if (indexDecoder != nullptr) indexDecoder(indexParts, nidx, instance, attributes);
        bool write = true;
        if (filter == RowFilter::Unit) write = unitMatches(*this, session, entryOid, columns, instance);
        if (filter == RowFilter::PortName) write = portMatches(*this, session, entryOid, columns, ncols, instance);
        if (filter == RowFilter::Module && write) write = moduleMatches(attributes);

        if (write) {
            collectPrint(file, "\t\t<ENTRY %s", attributes.c_str());
            writeColumnsOneByOne(file, session, entryOid, columns, ncols, instance);
            collectPrint(file, " />\n");
        }
        // With a selected unit the module table holds one row of interest.
        if (modulesBlock && selectedUnitPosition >= 1) {
            selectedRowRead = true;
            break;
        }
        if (firstRow) {
            consolePrint(".");
            firstRow = false;
        }
    }

    _walkRows = selectedRowRead ? rows + 1 : rows;
    _walkEnd = failed ? WalkEnd::RequestFailed : WalkEnd::TableEnd;
    if (rows >= rowLimit) _endAtLimit(session, prefix, instance);
    return _endBlock(file, name, opened);
}
