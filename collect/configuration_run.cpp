// MDSInt::configuration: one switch into one collection file. Opens its own
// session, lets the connection test decide the kind, and writes the MDS_SW
// or DUZ_SW document with console progress for the operator.
#include <memory>
#include <new>

#include "collect/block_catalogue.h"
#include "collect/block_outcome.h"
#include "collect/switch_header.h"
#include "collect/value_formatters.h"
#include "hostapi/log.h"
#include "hostapi/snmp_access.h"
#include "module/collect_print.h"
#include "module/console.h"
#include "switch/binding_list.h"
#include "switch/mds_int.h"

namespace {

constexpr int kCategory = 2;

using TableWalker = bool (MDSInt::*)(CollectFile*, SNMPInt*, const char* const*, int, std::string, std::string,
                                     std::string, int, int, const char* const*, HintSetup, IndexDecoder);

// An attribute's position in its array becomes its binding index through addAttributes.
struct Attribute {
    const char* name;
    const char* oid;
};

// Seven entries, which must match the seven-slot BindingList in writeDuzHeader.
constexpr Attribute kDuzSystemGroup[] = {
    {"sysDescr", ".1.3.6.1.2.1.1.1.0"},   {"sysObjectID", ".1.3.6.1.2.1.1.2.0"},
    {"sysUpTime", ".1.3.6.1.2.1.1.3.0"},  {"sysContact", ".1.3.6.1.2.1.1.4.0"},
    {"sysName", ".1.3.6.1.2.1.1.5.0"},    {"sysLocation", ".1.3.6.1.2.1.1.6.0"},
    {"sysServices", ".1.3.6.1.2.1.1.7.0"},
};

// Three entries, matching the three-slot BindingList in writeDuzHeader.
constexpr Attribute kDuzFcGeneral[] = {
    {"fcFeFabricName", ".1.3.6.1.2.1.75.1.1.1.0"},
    {"fcFeElementName", ".1.3.6.1.2.1.75.1.1.2.0"},
    {"fcFeModuleCapacity", ".1.3.6.1.2.1.75.1.1.3.0"},
};

constexpr const char* kFirmwareImageOid = ".1.3.6.1.4.1.9.9.25.1.1.1.2.2";

template <size_t N>
void addAttributes(SNMPInt* session, const Attribute (&attributes)[N]) {
    for (size_t i = 0; i < N; ++i) session->add_oid(attributes[i].name, static_cast<int>(i), attributes[i].oid);
}

// Prints every catalogue block's name, but only kinds 2 and 3 are walked and reported. The start
// and end reports bracket each walk because reportBlockEnd reads what the walker left in sw. The
// walker's return value is not used here; a failed walk shows up through the walker's own state.
void walkBlocks(MDSInt& sw, CollectFile* file, SNMPInt* session, const TableBlockDef* blocks, int count,
                       TableWalker walker) {
    for (int i = 0; i < count; ++i) {
        const TableBlockDef& block = blocks[i];
        logMessage(1000, kCategory, "> MDSInt::_mds_table_walker table %s\n", block.name);
        consolePrint("\n%s", block.name);
        if (block.kind < 2 || block.kind > 3) continue;
        reportBlockStart(sw, block.name);
        (sw.*walker)(file, session, block.columns, block.ncols, block.entryOid, block.name, block.mib,
                     sw._noRowLimits ? kNoRowLimit : block.rowLimit, block.nidx, block.indexParts,
                     block.hintSetup, block.indexDecoder);
        reportBlockEnd(sw, block.name);
    }
}

// A failed GET still writes the element with firmwareImage="unknown". Only a binding list that
// cannot be set up leaves the element out.
void writeFirmware(CollectFile* file, SNMPInt* session) {
    BindingList bindings(session, 1);
    if (!bindings) return;
    session->setOutputModeXml();
    session->add_oid("firmwareImage", 0, kFirmwareImageOid);
    session->format_hint(0, FMT_FORMATTER, firmwareFormatter);
    if (session->get_oids()) {
        collectPrint(file, "\t<MDS_FIRMWARE ");
        session->write_oids_fmtd(file, false);
        collectPrint(file, " />\n");
    } else {
        collectPrint(file, "\t<MDS_FIRMWARE firmwareImage=\"unknown\" />\n");
    }
}

// Reads the whole group with one GET. On failure, the group name goes to the failed-blocks list
// that configuration writes at the end. If the binding list fails, nothing is reported or
// recorded.
void writeScalarGroup(MDSInt& sw, CollectFile* file, SNMPInt* session, const ScalarGroupDef& group) {
    BindingList bindings(session, static_cast<int>(group.count));
    if (!bindings) return;
    reportBlockStart(sw, group.name);
    session->setOutputModeXml();
    for (uint32_t i = 0; i < group.count; ++i)
        session->add_oid(group.scalars[i].attribute, static_cast<int>(i), group.scalars[i].oid);
    const bool read = session->get_oids();
    if (read) {
        collectPrint(file, "\t<%s ", group.name);
        session->write_oids_fmtd(file, false);
        collectPrint(file, " />\n");
    } else {
        sw._appendFailedBlock(group.name);
    }
    reportSingleRead(sw, group.name, read);
}

// When the session is not connected, only the console name is printed and no DUZ_SW start is
// written. This matches configuration closing </DUZ_SW> only when connected.
void writeDuzHeader(MDSInt& sw, CollectFile* file, SNMPInt* session) {
    consolePrint("\nDUZ_SYSTEM_OWNER");
    if (!session->connected()) return;
    consolePrint(".");
    writeSwitchStart(file, "DUZ_SW", sw, sw._mds_switchname(session));

    // The if-initializer limits the seven-slot list to this block, so it is gone before the
    // three-slot list below is made. A failed system GET omits the element without recording a
    // failed block.
    if (BindingList system(session, 7); system) {
        session->setOutputModeXml();
        addAttributes(session, kDuzSystemGroup);
        consolePrint(".");
        if (session->get_oids()) {
            collectPrint(file, "\t\t<DUZ_SYSTEM_OWNER ");
            session->write_oids_fmtd(file, false);
            consolePrint(".");
            collectPrint(file, "/>\n");
        }
    }

    consolePrint("\nDUZ_FC_CONFIG_GENERAL");
    consolePrint(".");
    BindingList general(session, 3);
    if (!general) return;
    session->setOutputModeXml();
    addAttributes(session, kDuzFcGeneral);
    consolePrint(".");
    if (session->get_oids()) {
        collectPrint(file, "<DUZ_FC_CONFIG_GENERAL ");
        session->write_oids_fmtd(file, false);
        consolePrint(".");
        collectPrint(file, "/>\n");
    }
}

}  // namespace

bool MDSInt::configuration(CollectFile* file) {
    logMessage(1000, kCategory, "> MDSInt::configuration (entry point): \n");
    // With nothrow, a failed allocation returns false instead of throwing.
    std::unique_ptr<SNMPInt> session(new (std::nothrow) SNMPInt);
    if (!session) return false;
    _discoveryMode = false;
    if (!session->open(_agent.c_str(), _community.c_str(), _openInt, _openLong)) return false;
    // Empties the failed-blocks list so names from an earlier run are not written again.
    _failed_blocks[0] = '\0';

    if (!_test_snmp_connection(session.get()) || (_kind != SWITCH_KIND_MDS && _kind != SWITCH_KIND_DUZ)) {
        // Runs before close because the report may issue its own GET on this session.
        reportUnsupportedDevice(*this, session.get());
        session->close();
        return false;
    }

    consolePrint("\nSystem Name : %s [%s]", _mds_switchname(session.get()).c_str(), _agent.c_str());
    consolePrint("\nDescription : %s", _mds_switchdescr(session.get()).c_str());
    consolePrint("\nCollecting...\n");

    if (_kind == SWITCH_KIND_MDS) {
        // The start element is written only when connected, the same condition that guards the
        // closing tag.
        if (session->connected()) writeSwitchStart(file, "MDS_SW", *this, _mds_switchname(session.get()));
        writeFirmware(file, session.get());
        walkBlocks(*this, file, session.get(), mdsBlocks, kMdsBlockCount, &MDSInt::_mds_table_walker);
        for (const ScalarGroupDef& group : scalarGroups) writeScalarGroup(*this, file, session.get(), group);
        // The failed-blocks element appears only when at least one name was appended.
        if (_failed_blocks[0] != '\0') collectPrint(file, "<MDS_FAILED_BLOCKS blocks=\"%s\" />\n", _failed_blocks);
        if (session->connected()) collectPrint(file, "</MDS_SW>\n");
    } else {
        writeDuzHeader(*this, file, session.get());
        walkBlocks(*this, file, session.get(), duzBlocks, kDuzBlockCount, &MDSInt::_fc_mgmt_table_walker);
        if (_failed_blocks[0] != '\0') collectPrint(file, "<DUZ_FAILED_BLOCKS blocks=\"%s\" />\n", _failed_blocks);
        if (session->connected()) collectPrint(file, "</DUZ_SW>\n");
    }

    // Success is printed and true returned even when blocks failed; those failures are recorded in
    // the file's FAILED_BLOCKS element.
    consolePrint("\nCollection has been done successfully!!!\n");
    session->close();
    return true;
}
