// Block catalogue: counts; every record against the expected list (order,
// name, MIB, entry OID, kind, row limit, column count, the column numbers in
// order, first and last column, index parts, hint set-up, decoder); the shape
// of every OID, column spec and index part; the kept spellings; the scalar
// groups; and the hint set-ups run on their own blocks' column lists.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"
#include "collect/index_decoders.h"
#include "collect/value_formatters.h"
#include "recording_host.h"

namespace {

// One record of the catalogue as the tests expect it. The columns are reduced to the joined text
// of their numbers plus the first and last spec in full, and the index parts to one joined string.
// The hint set-up and decoder are compared as function pointers, so the expectation must name the
// very function the catalogue stores.
struct ExpectedBlock {
    const char* name;
    const char* mib;
    const char* entryOid;
    int kind;
    int rowLimit;
    int ncols;
    // Example: a block whose column numbers are 2, 1, 3, 4, 5, 6, 7 is written "2,1,3-7"; two
    // consecutive numbers stay apart, as in "1,2".
    const char* columnNumbers;  // in list order; "a-b" for a run of three or more
    const char* firstColumn;
    const char* lastColumn;
    const char* indexParts;  // joined by ", "
    HintSetup hintSetup;
    IndexDecoder indexDecoder;
};

// The single management-address record, the block that discovery walks with no collect file. It is
// the only record whose decoder is null, and the well-formedness test exempts it by name for that
// reason.
const ExpectedBlock kMgmtAddrExpected[] = {
    {"MDS_FCS_MGMT_ADDR_ELEMENT", "CISCO-FCS-MIB", ".1.3.6.1.4.1.9.9.297.1.1.12.1", 3, 128,
     1, "3", "fcsMgmtAddr:3", "fcsMgmtAddr:3",
     "fcsMgmtAddrListIndex:1, fcsMgmtAddrIndex:1",
     nullptr, nullptr},
};

// Expected DUZ records in the order of duzBlocks: entry i here is compared with duzBlocks[i], so
// inserting or moving a block in the catalogue means the same change here. None of these records
// has a hint set-up, which a later test also checks.
const ExpectedBlock kDuzExpected[] = {
    {"DUZ_FC_CONN_UNIT", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.6.1", 2, 512,
     31, "1-31", "connUnitId:1", "connUnitVendorID:31",
     "connUnitIndex:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONFIG_MODULES", "FCMIB-EX", ".1.3.6.1.2.1.75.1.1.4.1", 3, 512,
     7, "2,1,3-7", "fcFeModuleDescr:2", "fcFeModuleName:7",
     "fcFeModuleIndexId:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONFIG_FXPORT", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.1.5.1", 3, 512,
     14, "2,1,3-14", "fcFxPortName:2", "fcFxPortHoldTime:14",
     "fcFxPortModuleIndex:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_ERROR_FXPORT", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.3.1.1", 3, 512,
     11, "1,2,4-12", "fcFxPortLinkFailures:1", "fcFxPortOlsOuts:12",
     "fcFxPortErrorModuleIndex:1, fcFxPortErrorFxPortIndex:1",
     nullptr, defaultIndexDecoder},
    {"DUZ_FC_PORT_STATUS", "FIBRE-CHANNEL-FE-MIB", ".1.3.6.1.2.1.75.1.2.1.1", 3, 512,
     4, "1-4", "fcFxPortID:1", "fcFxPortAdminMode:4",
     "fcFxModuleStausIndex:1, fcFxPortStatusIndex:1",
     nullptr, defaultIndexDecoder},
    {"DUZ_FC_PORT_PHYS", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.2.2.1", 3, 512,
     4, "1-4", "fcFxPortPhysAdminStatus:1", "fcFxPortPhysRttov:4",
     "fcFxPortPhysModuleIndex:1, fcFxPortPhysFxPortIndex:1",
     nullptr, defaultIndexDecoder},
    {"DUZ_FC_PORT_LOGIN", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.2.3.1", 3, 512,
     12, "5,6,1-4,7-12", "fcFxPortCosSuppAgreed:5", "fcFxPortBbCreditModel:12",
     "fcFxModuleLoginIndex:1, fcFxPortLoginIndex:1, fcFxPortLoginID:5",
     nullptr, defaultIndexDecoder},
    {"DUZ_FC_ACCT_CLASS2", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.4.2.1", 3, 512,
     7, "1-7", "fcFxPortC2InFrames:1", "fcFxPortC2FrjtFrames:7",
     "fcFxPortC2AcctModuleIndex:1, fcFxPortC2AcctFxPortIndex:1",
     nullptr, defaultIndexDecoder},
    {"DUZ_FC_ACCT_CLASS3", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.4.3.1", 3, 512,
     5, "1-5", "fcFxPortC3InFrames:1", "fcFxPortC3Discards:5",
     "fcFxPortC3AcctModuleIndex:1, fcFxPortC3AcctFxPortIndex:1",
     nullptr, defaultIndexDecoder},
    {"DUZ_FC_CAP_FXPORT", "FCFABRIC-ELEMENT-MIB", ".1.3.6.1.2.1.75.1.5.1.1", 3, 512,
     13, "1-13", "fcFxPortCapFcphVersionHigh:1", "fcFxPortCapHoldTimeMin:13",
     "fcFxPortCapModuleIndex:1, fcFxPortCapFxPortIndex:1",
     nullptr, defaultIndexDecoder},
    {"DUZ_IP_ADDR", "IP-MIB", ".1.3.6.1.2.1.4.20.1", 2, 128,
     4, "2-5", "ipAdEntIfIndex:2", "ipAdEntReasmMaxSize:5",
     "ipAdEntAddr:1",
     nullptr, ipAddressIndexDecoder},
    {"DUZ_FC_CONN_UNIT_PORT_STAT", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.4.5.1", 3, 512,
     50, "1-50", "connUnitPortStatUnitId:1", "connUnitPortStatCountEncodingDisparityErrors:50",
     "connUnitPortStatUnitIndex:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_REVS", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.7.1", 3, 512,
     4, "1-4", "connUnitRevsUnitId:1", "connUnitRevsDescription:4",
     "connUnitRevsUnitId:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_PORT", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.10.1", 3, 512,
     23, "1-23", "connUnitPortUnitId:1", "connUnitPortHWState:23",
     "connUnitModuleIndex:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_LINK", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.12.1", 3, 512,
     14, "1-14", "connUnitLinkUnitId:1", "connUnitLinkCurrIndex:14",
     "connUnitLinkUnitId:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_SENSOR", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.8.1", 3, 512,
     8, "1-8", "connUnitSensorUnitId:1", "connUnitSensorCharacteristic:8",
     "connUnitModuleSensorUnitId:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_ZONE", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.13.1", 3, 4096,
     11, "1-11", "connUnitZoneIndex:1", "connUnitZoneMemberID:11",
     "connUnitZoneId:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_ZONE_ALIAS", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.1.14.1", 3, 1024,
     7, "1-7", "connUnitZoningAliasIndex:1", "connUnitZoningAliasMemberID:7",
     "connUnitZoningAliasId:1",
     nullptr, rawIndexDecoder},
    {"DUZ_FC_CONN_UNIT_SNS", "FIBRE-CHANNEL-MGMT-MIB", ".1.3.6.1.3.94.5.2.1.1", 2, 512,
     15, "1-15", "connUnitSnsId:1", "connUnitSnsSymbolicNodeName:15",
     "connUnitModuleSnsPortIndex:1",
     nullptr, rawIndexDecoder},
};

// Expected MDS records in the stored order of mdsBlocks; the first must stay IP_ADDR_TABLE, which
// a later test pins to mdsBlocks[0]. Exactly twelve of these records name a hint set-up, matching
// the count checked in the hint test and the twelve entries of kBlockHints.
const ExpectedBlock kMdsExpected[] = {
    {"IP_ADDR_TABLE", "RFC1213", ".1.3.6.1.2.1.4.20.1", 2, 128,
     3, "2-4", "ipAdEntIfIndex:2", "ipAdEntBcastAddr:4",
     "ipAdEntAddr:1",
     nullptr, ipAddressIndexDecoder},
    {"MDS_PHYSICAL_ENTITY", "ENTITY-MIB", ".1.3.6.1.2.1.47.1.1.1.1", 2, 1024,
     15, "2-16", "entPhysicalDescr:2", "entPhysicalIsFRU:16",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_FRU_POWER_SUPPLY_VALUE", "CISCO-ENTITY-FRU-CONTROL-MIB", ".1.3.6.1.4.1.9.9.117.1.1.4.1", 2, 128,
     4, "1-4", "cefcFRUTotalSystemCurrent:1", "cefcFRUDrawnInlineCurrent:4",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_FRU_MODULE_ENTRY", "CISCO-ENTITY-FRU-CONTROL-MIB", ".1.3.6.1.4.1.9.9.117.1.2.1.1", 2, 128,
     4, "1-4", "cefcModuleAdminStatus:1", "cefcModuleStatusLastChangeTime:4",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_PHYSICAL_ENTRY", "CISCO-ENTITY-FRU-CONTROL-MIB", ".1.3.6.1.4.1.9.9.117.1.5.1.1", 2, 128,
     1, "1", "cefcPhysicalStatus:1", "cefcPhysicalStatus:1",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_TRUNK_INTERFACE", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.3.1", 3, 256,
     1, "1", "fcTrunkIfOperStatus:1", "fcTrunkIfOperStatus:1",
     "ifIndex:1, vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_FRU_FAN_STATUS", "CISCO-ENTITY-FRU-CONTROL-MIB", ".1.3.6.1.4.1.9.9.117.1.4.1.1", 2, 128,
     1, "1", "cefcFanTrayOperStatus:1", "cefcFanTrayOperStatus:1",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_FRU_POWER_STATUS", "CISCO-ENTITY-FRU-CONTROL-MIB", ".1.3.6.1.4.1.9.9.117.1.1.2.1", 2, 64,
     3, "1-3", "cefcFRUPowerAdminStatus:1", "cefcFRUCurrent:3",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_FRU_POWER_SUPPLY_GROUP", "CISCO-ENTITY-FRU-CONTROL-MIB", ".1.3.6.1.4.1.9.9.117.1.1.1.1", 2, 16,
     4, "1-4", "cefcPowerRedundancyMode:1", "cefcTotalDrawnCurrent:4",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_PHYSICAL_PROCESSOR", "CISCO-ENTITY-EXT-MIB", ".1.3.6.1.4.1.9.9.195.1.1.1", 2, 16,
     3, "1-3", "ceExtProcessorRam:1", "ceExtNVRAMUsed:3",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_CONFIG_REG", "CISCO-ENTITY-EXT-MIB", ".1.3.6.1.4.1.9.9.195.1.2.1", 2, 16,
     4, "1-4", "ceExtConfigRegister:1", "ceExtKickstartImageList:4",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENTITY_SENSOR_VALUE", "CISCO-ENTITY-SENSOR-MIB", ".1.3.6.1.4.1.9.9.91.1.1.1.1", 2, 128,
     7, "1-7", "entSensorType:1", "entSensorValueUpdateRate:7",
     "entPhysicalIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_IF_ENTRY", "IF-MIB", ".1.3.6.1.2.1.2.2.1", 2, 1024,
     15, "2,3,6-11,13-17,19,20", "ifDescr:2", "ifOutErrors:20",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_IF_EXTENSION2", "IF-MIB", ".1.3.6.1.2.1.31.1.1.1", 2, 1024,
     11, "1-5,14-19", "ifName:1", "ifCounterDiscontinuityTime:19",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FC_IF_ENTRY", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.2.1", 2, 1024,
     27, "1-10,15-21,23-28,31-34", "fcIfWwn:1", "fcIfBbScn:34",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FC_IF_LOGIN", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.5.1", 3, 1024,
     11, "2-12", "fcIfNxPortNodeName:2", "fcIfNxClass3SeqDelivAgreed:12",
     "ifIndex:1, vsanIndex:1, fcIfNxLoginIndex:1",
     fcIfLoginHintSetup, defaultIndexDecoder},
    {"MDS_EXCHANGE_LINK_PARAMETERS", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.6.1", 2, 1024,
     14, "1-14", "fcIfElpNbrNodeName:1", "fcIfElpClassFOpenSeq:14",
     "ifIndex:1",
     exchangeLinkParametersHintSetup, defaultIndexDecoder},
    {"MDS_PORT_CAPACITY", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.7.1", 2, 1024,
     18, "1-15,17-19", "fcIfCapFcphVersionHigh:1", "fcIfCapOsmFrmCapable:19",
     "ifIndex:1",
     portCapacityHintSetup, defaultIndexDecoder},
    {"MDS_PORT_CAP_OSM", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.11.1", 2, 1024,
     14, "1-14", "fcIfCapOsmRxBbCreditWriteable:1", "fcIfCapOsmISLRxPerfBufDefault:14",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_PORT_CAP_FRM", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.1.12.1", 2, 1024,
     14, "1-14", "fcIfCapFrmRxBbCreditWriteable:1", "fcIfCapFrmISLRxPerfBufDefault:14",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_PORT_ERRORS", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.2.1.1", 2, 1024,
     30, "1-30", "fcIfLinkFailures:1", "fcIfFramingErrorFrames:30",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_C2_ACCOUNTING", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.2.2.1", 2, 1024,
     5, "5-9", "fcIfC2Discards:5", "fcIfC2PRJTFrames:9",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_C3_ACCOUNTING", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.2.3.1", 2, 1024,
     1, "5", "fcIfC3Discards:5", "fcIfC3Discards:5",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_CF_ACCOUNTING", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.289.1.2.4.1", 2, 1024,
     1, "5", "fcIfCfDiscards:5", "fcIfCfDiscards:5",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_DOMAIN_MANAGER_ENTRY", "CISCO-FC-FE-MIB", ".1.3.6.1.4.1.9.9.302.1.1.1.1", 2, 128,
     26, "1-26", "dmConfigDomainId:1", "dmFcIdPurge:26",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_DOMAIN_MANAGER_INTERFACE", "CISCO-DM-MIB", ".1.3.6.1.4.1.9.9.302.1.1.2.1", 3, 128,
     3, "1-3", "dmIfRcfReject:1", "dmIfRowStatus:3",
     "vsanIndex:1, ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_DOMAIN_MANAGER_AREA", "CISCO-DM-MIB", ".1.3.6.1.4.1.9.9.302.1.2.1.1", 3, 128,
     1, "2", "dmAreaAssignedPortIdList:2", "dmAreaAssignedPortIdList:2",
     "vsanIndex:1, dmAreaAreaId:1",
     domainManagerAreaHintSetup, defaultIndexDecoder},
    {"MDS_DOMAIN_MANAGER_DATABASE", "CISCO-DM-MIB", ".1.3.6.1.4.1.9.9.302.1.2.2.1", 3, 128,
     1, "2", "dmDatabaseSwitchWwn:2", "dmDatabaseSwitchWwn:2",
     "vsanIndex:1, dmDomainId:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FC_ROUTE", "CISCO-FC-ROUTE-MIB", ".1.3.6.1.4.1.9.9.284.1.1.10.1", 3, 128,
     5, "5-9", "fcRouteDomainId:5", "fcRouteRowStatus:9",
     "vsanIndex:1, fcRouteDestAddrId:3, fcRouteDestAddrMask:3, fcRouteProto:1, fcRouteInterface:1",
     nullptr, fcRouteIndexDecoder},
    {"MDS_FC_DISCOVERY_STATUS", "CISCO-FCS-MIB", ".1.3.6.1.4.1.9.9.297.1.1.6.1", 2, 4096,
     2, "1,2", "fcsDiscoveryStatus:1", "fcsDiscoveryCompleteTime:2",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_INTERCONNECT_ELEMENTS", "CISCO-FCS-MIB", ".1.3.6.1.4.1.9.9.297.1.1.11.1", 3, 4096,
     8, "2-9", "fcsIeType:2", "fcsIePortListIndex:9",
     "vsanIndex:1, fcsIeName:8",
     nullptr, interconnectElementIndexDecoder},
    {"MDS_FCS_MGMT_ADDR_LIST", "CISCO-FCS-MIB", ".1.3.6.1.4.1.9.9.297.1.1.12.1", 3, 128,
     3, "3-5", "fcsMgmtAddr:3", "fcsMgmtAddrRowStatus:5",
     "fcsMgmtAddrListIndex:1, fcsMgmtAddrIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FCS_STATS", "CISCO-FCS-MIB", ".1.3.6.1.4.1.9.9.297.1.2.2.1", 3, 4096,
     9, "1-9", "fcsRxGetReqs:1", "fcsRejects:9",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FLASH_DEVICE", "CISCO-FLASH-MIB", ".1.3.6.1.4.1.9.9.10.1.1.2.1", 3, 16,
     7, "2-8", "ciscoFlashDeviceSize:2", "ciscoFlashDeviceDescr:8",
     "ciscoFlashDeviceIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FLASH_DEVICE_PARTITION", "CISCO-FLASH-MIB", ".1.3.6.1.4.1.9.9.10.1.1.4.1.1", 3, 16,
     11, "2-12", "ciscoFlashPartitionStartChip:2", "ciscoFlashPartitionFileNameLength:12",
     "ciscoFlashDeviceIndex:1, ciscoFlashPartitionIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FLASH_FILE_LIST", "CISCO-FLASH-MIB", ".1.3.6.1.4.1.9.9.10.1.1.4.2.1.1", 3, 64,
     4, "2-5", "ciscoFlashFileSize:2", "ciscoFlashFileName:5",
     "ciscoFlashDeviceIndex:1, ciscoFlashPartitionIndex:1, ciscoFlashFileIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_IF_EXTENSION", "CISCO-IF-EXTENSION-MIB", ".1.3.6.1.4.1.9.9.276.1.1.2.1", 2, 1024,
     3, "6-8", "cieIfDhcpMode:6", "cieIfContextName:8",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_IMAGE_STRING", "CISCO-IMAGE-MIB", ".1.3.6.1.4.1.9.9.25.1.1.1", 2, 1024,
     1, "2", "ciscoImageString:2", "ciscoImageString:2",
     "ciscoImageIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_FC_NAME_SERVER", "CISCO-NS-MIB", ".1.3.6.1.4.1.9.9.293.1.1.4.1", 2, 4096,
     13, "2-14", "fcNameServerPortName:2", "fcNameServerFC4Features:14",
     "vsanIndex:1, fcNameServerPortIdentifier:3",
     nameServerHintSetup, nameServerIndexDecoder},
    {"MDS_FC_NAME_SERVER_STATS", "CISCO-NS-MIB", ".1.3.6.1.4.1.9.9.293.1.2.2.1", 2, 4096,
     7, "1-7", "fcNameServerInGetReqs:1", "fcNameServerRejects:7",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_PROCESS_TABLE", "CISCO-PROCESS-MIB", ".1.3.6.1.4.1.9.9.109.1.2.1.1", 3, 512,
     3, "2,5,6", "cpmProcessName:2", "cpmProcessAverageUSecs:6",
     "cpmCPUTotalIndex:1, cpmProcessPID:1",
     nullptr, defaultIndexDecoder},
    {"MDS_VSAN", "CISCO-VSAN-MIB", ".1.3.6.1.4.1.9.9.282.1.1.3.1", 2, 4096,
     8, "2-6,8-10", "vsanName:2", "vsanInterOperValue:10",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_VSAN_INTERFACE", "CISCO-VSAN-MIB", ".1.3.6.1.4.1.9.9.282.1.2.5.1", 2, 1024,
     2, "1,2", "vsanIfVsan:1", "vsanIfDenyList:2",
     "ifIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ZONE_DEFAULT", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.1.1", 2, 4096,
     2, "1,2", "zoneDefaultZoneBehaviour:1", "zoneDefaultZoneReadOnly:2",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ZONE_PROPAGATION", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.2.1", 2, 4096,
     1, "1", "zoneSetPropagationMode:1", "zoneSetPropagationMode:1",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ZONE_SET", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.4.1", 3, 4096,
     4, "2-5", "zoneSetName:2", "zoneSetRowStatus:5",
     "vsanIndex:1, zoneSetIndex:1",
     zoneSetHintSetup, defaultIndexDecoder},
    {"MDS_ZONE", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.7.1", 3, 4096,
     5, "2-6", "zoneName:2", "zoneRowStatus:6",
     "vsanIndex:1, zoneIndex:1",
     zoneHintSetup, defaultIndexDecoder},
    {"MDS_ZONE_ALIAS", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.9.1", 3, 1024,
     3, "2-4", "zoneAliasName:2", "zoneAliasRowStatus:4",
     "vsanIndex:1, zoneAliasIndex:1",
     zoneAliasHintSetup, defaultIndexDecoder},
    {"MDS_ZONE_MEMBER", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.11.1", 3, 1024,
     4, "4-7", "zoneMemberFormat:4", "zoneMemberRowStatus:7",
     "vsanIndex:1, zoneMemberTypeIndex:1, zoneMemberParentIndex:1, zoneMemberIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ENFORCED_ZONE_SET", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.13.1", 2, 128,
     3, "1-3", "zoneEnforcedZoneSetName:1", "zoneEnforcedZoneSetActivateTime:3",
     "vsanIndex:1",
     enforcedZoneSetHintSetup, defaultIndexDecoder},
    {"MDS_ZONE_ENFORCED", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.15.1", 2, 1024,
     4, "1-4", "zoneEnforcedZoneName:1", "zoneEnforcedZoneActivateTime:4",
     "vsanIndex:1, zoneIndex:1",
     zoneEnforcedHintSetup, defaultIndexDecoder},
    {"MDS_ZONE_ENFORCED_ALIAS", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.17.1", 3, 1024,
     2, "1,2", "zoneEnforcedZoneAliasName:1", "zoneEnforcedZoneAliasMemberList:2",
     "vsanIndex:1, zoneAliasIndex:1",
     zoneEnforcedAliasHintSetup, defaultIndexDecoder},
    {"MDS_ZONE_ENFORCED_MEMBER", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.1.19.1", 3, 1024,
     3, "1-3", "zoneEnforcedZoneMemberFormat:1", "zoneEnforcedZoneMemberLunID:3",
     "vsanIndex:1, zoneMemberTypeIndex:1, zoneMemberParentIndex:1, zoneMemberIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_ZONE_STATS", "CISCO-ZS-MIB", ".1.3.6.1.4.1.9.9.294.1.2.2.1", 2, 4096,
     10, "1-10", "zoneTxMergeReqs:1", "zoneTxGS3Rejects:10",
     "vsanIndex:1",
     nullptr, defaultIndexDecoder},
    {"MDS_PORT_CHANNEL", "CISCO-PORT-CHANNEL-MIB", ".1.3.6.1.4.1.9.9.285.1.1.1.1", 2, 128,
     10, "2-11", "ifIndex:2", "portChannelRowStatus:11",
     "portChannelIndex:1",
     portChannelHintSetup, defaultIndexDecoder},
};

// Pairs one compiled block list with its expected records. count comes from the catalogue's
// declared constant and expectedCount from the size of the expected array, so the Counts test can
// report a difference between them on its own.
struct BlockList {
    const char* label;
    const TableBlockDef* blocks;
    int count;
    const ExpectedBlock* expected;
    int expectedCount;
};

// The three lists in the order mgmt, DUZ, MDS. allBlocks and findBlock follow this order, so with
// duplicate names findBlock would return the one from the earlier list; the uniqueness check keeps
// that from mattering.
const BlockList kLists[] = {
    {"management address", mgmtAddrBlocks, kMgmtAddrBlockCount, kMgmtAddrExpected,
     static_cast<int>(std::size(kMgmtAddrExpected))},
    {"DUZ", duzBlocks, kDuzBlockCount, kDuzExpected, static_cast<int>(std::size(kDuzExpected))},
    {"MDS", mdsBlocks, kMdsBlockCount, kMdsExpected, static_cast<int>(std::size(kMdsExpected))},
};

// Flattens the three lists into pointers to the catalogue's own records, not copies, so tests can
// compare a found record's address with an array element such as &mgmtAddrBlocks[0].
std::vector<const TableBlockDef*> allBlocks() {
    std::vector<const TableBlockDef*> blocks;
    for (const BlockList& list : kLists) {
        for (int i = 0; i < list.count; ++i) {
            blocks.push_back(&list.blocks[i]);
        }
    }
    return blocks;
}

// Linear search by exact name across all lists, rebuilding the flattened vector on each call;
// nullptr when no record has the name, which callers check with ASSERT_NE before use.
const TableBlockDef* findBlock(const char* name) {
    for (const TableBlockDef* block : allBlocks()) {
        if (std::strcmp(block->name, name) == 0) {
            return block;
        }
    }
    return nullptr;
}

// The column numbers in list order, joined by ",", with every run of three
// or more consecutive numbers written as "first-last".
std::string joinedColumnNumbers(const TableBlockDef& block) {
    // The number is read with atoi from the text after the first ':' of each spec; a spec with no
    // colon contributes -1, which can never extend a run.
    std::vector<int> numbers;
    for (int i = 0; i < block.ncols; ++i) {
        const char* colon = std::strchr(block.columns[i], ':');
        numbers.push_back(colon != nullptr ? std::atoi(colon + 1) : -1);
    }
    std::string text;
    // Walks the numbers once, grouping each maximal ascending run. Trace for 1-15,17-19: the run
    // from 1 reaches 15, is written "1-15", then 16 is missing and the next run starts at 17 and
    // ends at 19, giving "1-15,17-19".
    for (size_t i = 0; i < numbers.size();) {
        size_t last = i;
        // A run continues only while each number is exactly one above the previous, so a
        // descending pair or a gap ends it.
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) {
            ++last;
        }
        // last - i + 1 is the run length; fewer than three collapses last back to i so the numbers
        // are written singly, e.g. 5,6 becomes "5,6" over two turns of the loop rather than "5-6".
        if (last < i + 2) {
            last = i;  // runs of one or two are written number by number
        }
        // The comma goes before every number except the first one of the whole text.
        text += (text.empty() ? "" : ",") + std::to_string(numbers[i]);
        if (last > i) {
            text += "-" + std::to_string(numbers[last]);
        }
        // Resumes after the run just written, or after the single number when the run was
        // collapsed.
        i = last + 1;
    }
    return text;
}

// Joins the index part specs with ", " in stored order, the form used by the expected records;
// nidx of zero yields an empty string.
std::string joinedIndexParts(const TableBlockDef& block) {
    std::string text;
    for (int i = 0; i < block.nidx; ++i) {
        text += (i > 0 ? ", " : "") + std::string(block.indexParts[i]);
    }
    return text;
}

// Empty text is not digits, which is what makes empty OID components and empty spec numbers fail.
bool isDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Leading ".", then sub-identifiers of digits separated by single dots.
bool isOidText(const std::string& oid) {
    // Rejects "" and a lone "." outright; every component after the leading dot must then be
    // non-empty digits, so ".1.3.6" passes while ".1..3" and ".1.3." fail at their empty
    // component.
    if (oid.size() < 2 || oid[0] != '.') {
        return false;
    }
    size_t position = 1;
    while (true) {
        size_t dot = oid.find('.', position);
        // The component runs to the next dot, or to the end of the text when no dot follows.
        std::string component = oid.substr(position, dot == std::string::npos ? std::string::npos : dot - position);
        if (!isDigits(component)) {
            return false;
        }
        if (dot == std::string::npos) {
            return true;
        }
        position = dot + 1;
    }
}

// "name:number" with a name of letters and digits starting with a letter.
bool isSpec(const std::string& spec, bool positive) {
    // Splits at the first colon, which must exist and not be the first character, so ":3" and
    // "name" both fail.
    size_t colon = spec.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string name = spec.substr(0, colon);
    std::string number = spec.substr(colon + 1);
    // The name must start with a letter and hold only letters and digits; a name with '_' or '-'
    // fails.
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    // The number must be all digits, so a second colon fails; with positive set it must also
    // exceed zero, which column numbers need and index part lengths do not.
    return isDigits(number) && (!positive || std::atoi(number.c_str()) > 0);
}

// Checks each declared count, the real size of each catalogue array, and the size of each expected
// list, so a count constant out of step with its array fails here.
TEST(BlockCatalogue, Counts) {
    EXPECT_EQ(kMgmtAddrBlockCount, 1);
    EXPECT_EQ(kDuzBlockCount, 19);
    EXPECT_EQ(kMdsBlockCount, 55);
    EXPECT_EQ(kScalarGroupCount, 2);
    EXPECT_EQ(std::size(mgmtAddrBlocks), 1u);
    EXPECT_EQ(std::size(duzBlocks), 19u);
    EXPECT_EQ(std::size(mdsBlocks), 55u);
    EXPECT_EQ(std::size(scalarGroups), 2u);
    for (const BlockList& list : kLists) {
        EXPECT_EQ(list.count, list.expectedCount) << list.label;
    }
}

// Compares record i of each list with expectation i, stopping at the shorter of the two so a count
// mismatch never reads past either array; that mismatch is left to the Counts test.
TEST(BlockCatalogue, RecordsInStoredOrder) {
    for (const BlockList& list : kLists) {
        for (int i = 0; i < list.count && i < list.expectedCount; ++i) {
            const TableBlockDef& block = list.blocks[i];
            const ExpectedBlock& want = list.expected[i];
            // Labels failures with the list, the one-based position and the expected name, e.g.
            // "DUZ #4 DUZ_FC_ERROR_FXPORT".
            SCOPED_TRACE(std::string(list.label) + " #" + std::to_string(i + 1) + " " + want.name);
            EXPECT_STREQ(block.name, want.name);
            EXPECT_STREQ(block.mib, want.mib);
            EXPECT_STREQ(block.entryOid, want.entryOid);
            EXPECT_EQ(block.kind, want.kind);
            EXPECT_EQ(block.rowLimit, want.rowLimit);
            // ASSERT rather than EXPECT: columns[ncols - 1] and the joined numbers are read next,
            // and a failed ASSERT returns from the whole test, so later records go unchecked after
            // it.
            ASSERT_EQ(block.ncols, want.ncols);
            ASSERT_NE(block.columns, nullptr);
            EXPECT_STREQ(block.columns[0], want.firstColumn);
            EXPECT_STREQ(block.columns[block.ncols - 1], want.lastColumn);
            // The joined number text carries every column number and its order; the first and last
            // specs above additionally pin the names at both ends.
            EXPECT_EQ(joinedColumnNumbers(block), want.columnNumbers);
            ASSERT_NE(block.indexParts, nullptr);
            EXPECT_EQ(joinedIndexParts(block), want.indexParts);
            EXPECT_EQ(block.hintSetup, want.hintSetup);
            EXPECT_EQ(block.indexDecoder, want.indexDecoder);
        }
    }
}

// Shape checks over every record of all three lists: block names unique across the whole
// catalogue, entry OIDs well formed, kind 2 or 3, and column names unique within one block.
TEST(BlockCatalogue, EveryTextWellFormed) {
    std::set<std::string> names;
    for (const TableBlockDef* block : allBlocks()) {
        SCOPED_TRACE(block->name);
        // insert returns false in .second when the name is already in the set, i.e. a second
        // record under that name.
        EXPECT_TRUE(names.insert(block->name).second) << "duplicate block name";
        EXPECT_TRUE(isOidText(block->entryOid)) << block->entryOid;
        EXPECT_GE(block->kind, 2);
        EXPECT_LE(block->kind, 3);
        // Row limits must be one of these seven values; kNoRowLimit is none of them, so the lifted
        // limit is never stored in the catalogue itself.
        EXPECT_TRUE(std::set<int>({16, 64, 128, 256, 512, 1024, 4096}).count(block->rowLimit)) << block->rowLimit;
        // Both counts are asserted positive before the loops index the column and index part
        // arrays; a zero returns from the whole test.
        ASSERT_GT(block->ncols, 0);
        ASSERT_GT(block->nidx, 0);
        std::set<std::string> columnNames;
        for (int i = 0; i < block->ncols; ++i) {
            const std::string spec = block->columns[i];
            EXPECT_TRUE(isSpec(spec, true)) << spec;
            // The column name is the spec text before its first colon, so two specs of one block
            // with the same name but different numbers still fail.
            EXPECT_TRUE(columnNames.insert(spec.substr(0, spec.find(':'))).second) << "duplicate column " << spec;
        }
        for (int i = 0; i < block->nidx; ++i) {
            // Index parts take positive set to false: their number may be zero, unlike a column
            // number.
            EXPECT_TRUE(isSpec(block->indexParts[i], false)) << block->indexParts[i];
        }
        // Every record that writes rows has a decoder.
        if (std::strcmp(block->name, "MDS_FCS_MGMT_ADDR_ELEMENT") != 0) {
            // Only the management-address element record is exempt, matching its null decoder in
            // kMgmtAddrExpected.
            EXPECT_NE(block->indexDecoder, nullptr);
        }
    }
}

// Pins these texts exactly as the catalogue stores them, so any change to their spelling fails
// here. The second check reads position 5, the sixth spec: with column numbers 1,2,4-12 that is
// column 7.
TEST(BlockCatalogue, SpellingsKeptAsStored) {
    const TableBlockDef* portStatus = findBlock("DUZ_FC_PORT_STATUS");
    ASSERT_NE(portStatus, nullptr);
    EXPECT_STREQ(portStatus->indexParts[0], "fcFxModuleStausIndex:1");

    const TableBlockDef* errors = findBlock("DUZ_FC_ERROR_FXPORT");
    ASSERT_NE(errors, nullptr);
    EXPECT_STREQ(errors->columns[5], "fcFxPortDelimeterErrors:7");

    const TableBlockDef* modules = findBlock("DUZ_FC_CONFIG_MODULES");
    ASSERT_NE(modules, nullptr);
    EXPECT_STREQ(modules->mib, "FCMIB-EX");

    const TableBlockDef* domainManager = findBlock("MDS_DOMAIN_MANAGER_ENTRY");
    ASSERT_NE(domainManager, nullptr);
    EXPECT_STREQ(domainManager->mib, "CISCO-FC-FE-MIB");

    // scalarGroups[1] is the redundancy group; its count is asserted first because positions 8 and
    // 9 are read right after.
    const ScalarGroupDef& redundancy = scalarGroups[1];
    ASSERT_EQ(redundancy.count, 10u);
    EXPECT_STREQ(redundancy.scalars[9].attribute, "RfSupSysStartupConfigOper");
    EXPECT_STREQ(redundancy.scalars[8].attribute, "cRfSupSysRunningConfigOper");
}

// The element block and the list block must share the very same index part array (pointer
// equality, not equal text) and the same entry OID text, and the element must be the record stored
// at mgmtAddrBlocks[0].
TEST(BlockCatalogue, ManagementAddressBlocksShareTheirIndexParts) {
    const TableBlockDef* element = findBlock("MDS_FCS_MGMT_ADDR_ELEMENT");
    const TableBlockDef* list = findBlock("MDS_FCS_MGMT_ADDR_LIST");
    ASSERT_NE(element, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(element->indexParts, list->indexParts);
    EXPECT_EQ(element->nidx, 2);
    EXPECT_STREQ(element->entryOid, list->entryOid);
    EXPECT_EQ(element, &mgmtAddrBlocks[0]);
}

// One entry OID held under two block names with different MIB labels and column counts: columns
// 2-4 in the MDS list and 2-5 in the DUZ list.
TEST(BlockCatalogue, SameTableUnderTwoNames) {
    const TableBlockDef* mds = findBlock("IP_ADDR_TABLE");
    const TableBlockDef* duz = findBlock("DUZ_IP_ADDR");
    ASSERT_NE(mds, nullptr);
    ASSERT_NE(duz, nullptr);
    EXPECT_STREQ(mds->entryOid, duz->entryOid);
    EXPECT_STREQ(mds->mib, "RFC1213");
    EXPECT_STREQ(duz->mib, "IP-MIB");
    EXPECT_EQ(mds->ncols, 3);
    EXPECT_EQ(duz->ncols, 4);
    EXPECT_EQ(mds, &mdsBlocks[0]);
}

// Reads the text after the colon of each index part and compares it as strings, so the lengths
// must match digit for digit; "03" would not equal "3".
TEST(BlockCatalogue, MultiPartIndexLengths) {
    struct Case {
        const char* block;
        std::vector<std::string> lengths;
    };
    const Case cases[] = {
        {"MDS_FC_ROUTE", {"1", "3", "3", "1", "1"}},
        {"MDS_INTERCONNECT_ELEMENTS", {"1", "8"}},
        {"MDS_FC_NAME_SERVER", {"1", "3"}},
        {"DUZ_FC_PORT_LOGIN", {"1", "1", "5"}},
    };
    // Cases cover blocks whose index parts carry a number above one, e.g. MDS_FC_ROUTE with 1, 3,
    // 3, 1 and 1.
    for (const Case& c : cases) {
        const TableBlockDef* block = findBlock(c.block);
        ASSERT_NE(block, nullptr) << c.block;
        std::vector<std::string> lengths;
        for (int i = 0; i < block->nidx; ++i) {
            lengths.push_back(std::strchr(block->indexParts[i], ':') + 1);
        }
        EXPECT_EQ(lengths, c.lengths) << c.block;
    }
}

// Every DUZ record and the management-address record must leave hintSetup null; only MDS records
// carry hint set-ups.
TEST(BlockCatalogue, NoHintSetupOnDuzBlocks) {
    for (int i = 0; i < kDuzBlockCount; ++i) {
        EXPECT_EQ(duzBlocks[i].hintSetup, nullptr) << duzBlocks[i].name;
    }
    EXPECT_EQ(mgmtAddrBlocks[0].hintSetup, nullptr);
}

// Pins both scalar groups by name, MIB label and count, then selected OIDs and attributes by
// position; afterwards every scalar OID must be well formed, end in ".0", and carry a non-empty
// attribute.
TEST(BlockCatalogue, ScalarGroups) {
    const ScalarGroupDef& notifications = scalarGroups[0];
    const ScalarGroupDef& redundancy = scalarGroups[1];
    EXPECT_STREQ(notifications.name, "MDS_NOTIFICATION_ENABLE_STATUS");
    EXPECT_STREQ(notifications.mib, "VARIOUS");
    EXPECT_EQ(notifications.count, 11u);
    EXPECT_STREQ(redundancy.name, "MDS_REDUNDANCY_FRAMEWORK_STATUS");
    EXPECT_STREQ(redundancy.mib, "CISCO-RF-MIB");
    EXPECT_EQ(redundancy.count, 10u);

    // Rows 3 and 4 of the notification group: the RSCN and the name server's
    // reject notification switches, two objects of two MIB modules.
    EXPECT_STREQ(notifications.scalars[2].oid, ".1.3.6.1.4.1.9.9.292.1.1.4.0");
    EXPECT_STREQ(notifications.scalars[3].oid, ".1.3.6.1.4.1.9.9.293.1.1.5.0");
    EXPECT_STREQ(notifications.scalars[2].attribute, "rscnElsRejectReqNotifyEnable");
    EXPECT_STREQ(notifications.scalars[3].attribute, "fcNameServerRejReqNotifyEnable");
    EXPECT_STREQ(notifications.scalars[0].attribute, "cefcMIBEnableStatusNotification");
    EXPECT_STREQ(notifications.scalars[10].oid, ".1.3.6.1.4.1.9.9.302.1.1.3.0");
    EXPECT_STREQ(redundancy.scalars[0].oid, ".1.3.6.1.4.1.9.9.176.1.1.1.0");
    EXPECT_STREQ(redundancy.scalars[7].oid, ".1.3.6.1.4.1.9.9.176.1.2.11.0");

    // The loop runs to each group's own count, so a count larger than its scalar array would read
    // past the array.
    for (const ScalarGroupDef& group : scalarGroups) {
        for (uint32_t i = 0; i < group.count; ++i) {
            const std::string oid = group.scalars[i].oid;
            EXPECT_TRUE(isOidText(oid)) << oid;
            EXPECT_EQ(oid.substr(oid.size() - 2), ".0") << oid;
            EXPECT_GT(std::strlen(group.scalars[i].attribute), 0u);
        }
    }
}

// Each block's hint set-up, run as the walker runs it, registers on the
// positions of its own packed columns.
struct BlockHints {
    // Name looked up with findBlock; the test asserts the record exists and has a hint set-up
    // before running it.
    const char* block;
    std::vector<std::string> columns;  // spec at each registered position
    // Every hint the set-up registers must carry this hint kind and this formatter; FMT_HEX
    // entries expect a null formatter.
    fmthint_t hint;
    valueFormatter_t formatter;
};

// Twelve entries, one per MDS block with a hint set-up. The specs are listed in registration order
// and name positions in the packed column list, not column numbers: in MDS_PORT_CHANNEL, columns
// 2-11, portChannelMemberList:9 sits at position 7.
const BlockHints kBlockHints[] = {
    {"MDS_PORT_CHANNEL", {"portChannelMemberList:9"}, FMT_FORMATTER, portChannelMemberListFormatter},
    {"MDS_EXCHANGE_LINK_PARAMETERS", {"fcIfElpCosSuppAgreed:5"}, FMT_FORMATTER, classOfServiceFormatter},
    {"MDS_PORT_CAPACITY", {"fcIfCapCos:7"}, FMT_FORMATTER, classOfServiceFormatter},
    {"MDS_FC_IF_LOGIN", {"fcIfNxCosSuppAgreed:10"}, FMT_FORMATTER, classOfServiceFormatter},
    {"MDS_ZONE_SET", {"zoneSetZoneList:3"}, FMT_HEX, nullptr},
    {"MDS_ENFORCED_ZONE_SET", {"zoneEnforcedZoneSetZoneList:2"}, FMT_HEX, nullptr},
    {"MDS_ZONE_ALIAS", {"zoneAliasMemberList:3"}, FMT_HEX, nullptr},
    {"MDS_ZONE_ENFORCED_ALIAS", {"zoneEnforcedZoneAliasMemberList:2"}, FMT_HEX, nullptr},
    {"MDS_ZONE", {"zoneMemberList:3", "zoneAliasList:4"}, FMT_HEX, nullptr},
    {"MDS_ZONE_ENFORCED", {"zoneEnforcedZoneMemberList:2", "zoneEnforcedZoneAliasList:3"}, FMT_HEX, nullptr},
    {"MDS_DOMAIN_MANAGER_AREA", {"dmAreaAssignedPortIdList:2"}, FMT_HEX, nullptr},
    {"MDS_FC_NAME_SERVER", {"fcNameServerClassOfSvc:4"}, FMT_HEX, nullptr},
};

// First counts the MDS records with a hint set-up, then runs each listed set-up against one
// session and maps every recorded hint position back to the block's column spec.
TEST(BlockCatalogue, HintSetupsRegisterOnTheirBlocksColumns) {
    int blocksWithHints = 0;
    for (int i = 0; i < kMdsBlockCount; ++i) {
        blocksWithHints += mdsBlocks[i].hintSetup != nullptr;
    }
    EXPECT_EQ(blocksWithHints, 12);

    // One session object is passed to every set-up; each recorded hint must name this same session
    // by address.
    SNMPInt session;
    for (const BlockHints& want : kBlockHints) {
        SCOPED_TRACE(want.block);
        const TableBlockDef* block = findBlock(want.block);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(block->hintSetup, nullptr);
        // Clears what the recording host holds, so only hints registered by this block's set-up
        // are seen.
        clearRecordings();
        block->hintSetup(&session);
        std::vector<std::string> columns;
        for (const RecordedHint& hint : recordedHints()) {
            // Both bounds are asserted before block->columns is indexed with the recorded
            // position; a failure returns from the whole test.
            ASSERT_GE(hint.index, 0);
            ASSERT_LT(hint.index, block->ncols);
            columns.push_back(block->columns[hint.index]);
            EXPECT_EQ(hint.hint, want.hint);
            EXPECT_EQ(hint.formatter, want.formatter);
            EXPECT_EQ(hint.session, &session);
        }
        // Compared in recorded order, so the set-up must register exactly these positions in this
        // order; a set-up that registers nothing yields an empty list and fails.
        EXPECT_EQ(columns, want.columns);
    }
}

}  // namespace
