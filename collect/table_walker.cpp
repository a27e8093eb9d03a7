// _mds_table_walker: reads one table block of an MDS switch and writes it as
// one block element with an ENTRY element per row.
//
// Two passes over the same table. The row pass asks for all columns of a row
// in one GET; a row that lacks a column makes that GET fail and ends the pass.
// When the row pass wrote nothing (or the block is one of four whose tables
// are known to have holes) the hole-tolerant pass fetches every column of
// every row on its own. A block that yields nothing in either pass is named
// in _failed_blocks.
#include <array>
#include <string_view>

#include "collect/walk_steps.h"
#include "hostapi/log.h"
#include "hostapi/snmp_access.h"
#include "module/collect_print.h"
#include "module/console.h"
#include "switch/binding_list.h"
#include "switch/mds_int.h"

namespace {

constexpr int kCategory = 2;

// Tables whose rows are known to lack columns: the row pass is skipped.
constexpr std::array<std::string_view, 4> kHoleTables = {
    "MDS_FC_IF_ENTRY", "MDS_PROCESS_TABLE", "MDS_PORT_CAP_FRM", "MDS_ZONE_ENFORCED_MEMBER"};

bool isHoleTable(const std::string& name) {
    for (std::string_view hole : kHoleTables)
        if (name == hole) return true;
    return false;
}

std::string startInstance(int nidx) {
    std::string start;
    for (int i = 0; i < nidx; ++i) start += ".0";
    return start;
}

void writeIndex(CollectFile* file, IndexDecoder decoder, const char* const* indexParts, int nidx,
                const std::string& instance) {
    std::string attributes;
    if (decoder != nullptr) decoder(indexParts, nidx, instance, attributes);
    collectPrint(file, "%s", attributes.c_str());
}

}  // namespace

bool MDSInt::_mds_table_walker(CollectFile* file, SNMPInt* session, const char* const* columns, int ncols,
                               std::string entryOid, std::string name, std::string mib, int rowLimit, int nidx,
                               const char* const* indexParts, HintSetup hintSetup, IndexDecoder indexDecoder) {
    if (session == nullptr || columns == nullptr || ncols <= 0) {
        _appendFailedBlock(name);
        return false;
    }
    const std::string prefix = columnOid(entryOid, columns[0]);
    const std::string start = startInstance(nidx);
    bool opened = false;
    _walkEnd = WalkEnd::TableEnd;
    _walkRows = 0;

    if (!isHoleTable(name)) {
        std::string instance = start;
        WalkEnd end = WalkEnd::TableEnd;
        int rows = 0;
        for (; rows < rowLimit;) {
            const std::string request = prefix + instance;
            logMessage(1000, kCategory, "> MDSInt::_mds_table_walker oidstr is %s\n", request.c_str());

            BindingList next(session, 1);
            if (!next) {
                end = WalkEnd::RequestFailed;
                break;
            }
            session->add_oid(0, request.c_str());
            if (!session->get_next_oids()) {
                logMessage(3000, kCategory, "> MDSInt::getTableWithHolesMultiIndex %s  get_next_oids failed %s\n",
                           name.c_str(), request.c_str());
                end = WalkEnd::RequestFailed;
                break;
            }
            const std::string returned = returnedOid(session);
            if (!underPrefix(returned, prefix)) break;
            instance = returned.substr(prefix.size());
            next.release();

            BindingList row(session, ncols);
            if (!row) {
                end = WalkEnd::RequestFailed;
                break;
            }
            session->setOutputModeXml();
            for (int k = 0; k < ncols; ++k) {
                const std::string number = columnNumber(columns[k]);
                const std::string oid = entryOid + "." + number + instance;
                logMessage(1000, kCategory, "> MDSInt::_mds_table_walker table current_index is %s\n",
                           instance.c_str());
                logMessage(1000, kCategory, "> MDSInt::_mds_table_walker table %s %s %s %s\n", oid.c_str(),
                           entryOid.c_str(), number.c_str(), instance.c_str());
                session->add_oid(columnName(columns[k]).c_str(), k, oid.c_str());
            }
            if (hintSetup != nullptr) hintSetup(session);
            // A row that lacks a column ends the pass as a failed request
            // does: the hole-tolerant pass then reads the table.
            if (!session->get_oids()) {
                end = WalkEnd::RequestFailed;
                break;
            }

            openBlock(file, name, mib, opened);
            if (_discoveryMode) {
                _parseIPAddr(session);
            } else {
                collectPrint(file, "\t\t<ENTRY ");
                writeIndex(file, indexDecoder, indexParts, nidx, instance);
                session->write_oids_fmtd(file, false);
                collectPrint(file, " />\n");
            }
            ++rows;
        }
        if (opened) {
            _walkRows = rows;
            _walkEnd = end;
            if (rows >= rowLimit) _endAtLimit(session, prefix, instance);
            collectPrint(file, "\t</%s>\n", name.c_str());
            return true;
        }
    }
    return _getTableWithHolesMultiIndex(file, session, columns, ncols, entryOid, name, mib, prefix, start,
                                        rowLimit, nidx, indexParts, hintSetup, indexDecoder);
}

bool MDSInt::_getTableWithHolesMultiIndex(CollectFile* file, SNMPInt* session, const char* const* columns,
                                          int ncols, const std::string& entryOid, const std::string& name,
                                          const std::string& mib, const std::string& prefix,
                                          const std::string& start, int rowLimit, int nidx,
                                          const char* const* indexParts, HintSetup hintSetup,
                                          IndexDecoder indexDecoder) {
    std::string instance = start;
    bool opened = false;
    bool firstRow = false;
    bool failed = false;
    int rows = 0;
    for (; rows < rowLimit; ++rows) {
        if (!nextRowInstance(session, _agent, name, prefix, instance, [] { return true; }, failed)) break;

        // The row's own (empty) binding list carries the block's hints and is
        // what discovery sees; each column is then fetched by itself.
        BindingList rowList(session, 0);
        session->setOutputModeXml();
        if (hintSetup != nullptr) hintSetup(session);
        if (openBlock(file, name, mib, opened)) firstRow = true;
        if (_discoveryMode) {
            _parseIPAddr(session);
            rowList.release();
        } else {
            collectPrint(file, "\t\t<ENTRY ");
            writeIndex(file, indexDecoder, indexParts, nidx, instance);
            rowList.release();
            writeColumnsOneByOne(file, session, entryOid, columns, ncols, instance);
            collectPrint(file, " />\n");
        }
        if (firstRow) {
            consolePrint(".");
            firstRow = false;
        }
    }
    _walkRows = rows;
    _walkEnd = failed ? WalkEnd::RequestFailed : WalkEnd::TableEnd;
    if (rows >= rowLimit) _endAtLimit(session, prefix, instance);
    return _endBlock(file, name, opened);
}
