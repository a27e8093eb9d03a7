// The block catalogue data: the management-address record used by discovery,
// the DUZ list, the MDS list and the two scalar groups, in stored order.
// The order of the lists and of the columns within a block is the order of
// the output. Names are kept exactly as the switches' collection files have
// always carried them, misspellings included ("fcFxModuleStausIndex",
// "fcFxPortDelimeterErrors", "RfSupSysStartupConfigOper", "FCMIB-EX").
//
// Namespace-scope const arrays have internal linkage; the column lists that
// the hint set-ups search are declared in hint_setups.h and shared from here.
#include <iterator>

#include "collect/block_catalogue.h"
#include "collect/hint_setups.h"
#include "collect/index_decoders.h"
#include "collect/value_formatters.h"

// A list and its element count, taken from the array itself.
#define WITH_COUNT(list) list, static_cast<int32_t>(std::size(list))

// Index part lists ("name:length") shared by several blocks; read-only.
const char* const fcsMgmtAddrIndexParts[] = {
    "fcsMgmtAddrListIndex:1", "fcsMgmtAddrIndex:1",
};
// Index part list for the two blocks on the IP address entry .1.3.6.1.2.1.4.20.1, DUZ_IP_ADDR and
// IP_ADDR_TABLE. Both pair it with ipAddressIndexDecoder rather than defaultIndexDecoder, so that
// decoder is the one that receives this list. The address itself is carried only here, because
// column 1 is in neither block's column list.
const char* const ipAddressIndexParts[] = {
    "ipAdEntAddr:1",
};
// Shared by ten MDS blocks keyed by a physical entity: MDS_PHYSICAL_ENTITY and the FRU-control,
// entity-extension and entity-sensor blocks. All ten use defaultIndexDecoder. Editing this list
// changes the index attributes of all ten at once.
const char* const entPhysicalIndexParts[] = {
    "entPhysicalIndex:1",
};
// Single-part index shared by thirteen MDS blocks, all with defaultIndexDecoder: the IF-MIB entry
// and extension, the FC interface entry, exchange link parameters, the three port capability
// blocks, port errors, the three accounting blocks, the interface extension and the VSAN
// interface. The trunk, login and domain-manager interface blocks keep their own multi-part lists
// that contain ifIndex.
const char* const ifIndexParts[] = {
    "ifIndex:1",
};
// Single-part index shared by nine MDS blocks: the domain-manager entry, discovery status, FCS
// stats, name-server stats, VSAN, zone default, zone propagation, enforced zone set and zone
// stats. Each of these pairs it with defaultIndexDecoder.
const char* const vsanIndexParts[] = {
    "vsanIndex:1",
};
// Two one-length parts, shared by MDS_ZONE and MDS_ZONE_ENFORCED. Their lengths add up to two, so
// a row's instance suffix such as ".1.3" has one sub-identifier per part.
const char* const zoneIndexParts[] = {
    "vsanIndex:1", "zoneIndex:1",
};
// Shared by MDS_ZONE_ALIAS and MDS_ZONE_ENFORCED_ALIAS. Both pass it to defaultIndexDecoder in the
// same vsan-then-alias order.
const char* const zoneAliasIndexParts[] = {
    "vsanIndex:1", "zoneAliasIndex:1",
};
// Four one-length parts, so their lengths sum to 4 suffix sub-identifiers. Shared by
// MDS_ZONE_MEMBER and MDS_ZONE_ENFORCED_MEMBER, neither of which has a hint set-up.
const char* const zoneMemberIndexParts[] = {
    "vsanIndex:1", "zoneMemberTypeIndex:1", "zoneMemberParentIndex:1", "zoneMemberIndex:1",
};

// Per block: its column list ("name:number", in attribute order; the first
// spec is the column a walk follows) and, unless shared, its index parts.

// Management-address record.
const char* const mdsFcsMgmtAddrElementColumns[] = {
    "fcsMgmtAddr:3",
};

// DUZ list.
const char* const duzFcConnUnitColumns[] = {
    "connUnitId:1", "connUnitGlobalId:2", "connUnitType:3", "connUnitNumPorts:4", "connUnitState:5",
    "connUnitStatus:6", "connUnitProduct:7", "connUnitSn:8", "connUnitUpTime:9", "connUnitUrl:10",
    "connUnitDomainId:11", "connUnitProxyMaster:12", "connUnitPrincipal:13", "connUnitNumSensors:14",
    "connUnitStatusChangeTime:15", "connUnitConfigurationChangeTime:16", "connUnitNumRevs:17",
    "connUnitNumZones:18", "connUnitModuleId:19", "connUnitName:20", "connUnitInfo:21", "connUnitControl:22",
    "connUnitContact:23", "connUnitLocation:24", "connUnitEventFilter:25", "connUnitNumEvents:26",
    "connUnitMaxEvents:27", "connUnitEventCurrID:28", "connUnitFabricID:29", "connUnitNumLinks:30",
    "connUnitVendorID:31",
};
// Index part of DUZ_FC_CONN_UNIT, which is decoded by rawIndexDecoder. The column list above it
// has 31 specs numbered 1 to 31 with no gaps, so connUnitId:1 is both the walked column and the
// first attribute.
const char* const duzFcConnUnitIndexParts[] = {
    "connUnitIndex:1",
};

// The first spec is fcFeModuleDescr:2, not the index column 1. The walk of DUZ_FC_CONFIG_MODULES
// therefore follows column 2, and fcFeModuleIndex comes second in the attributes. Swapping the two
// entries would change both the column walked and the output order.
const char* const duzFcConfigModulesColumns[] = {
    "fcFeModuleDescr:2", "fcFeModuleIndex:1", "fcFeModuleObjectID:3", "fcFeModuleOperStatus:4",
    "fcFeModuleLastChange:5", "fcFeModuleFxPortCapacity:6", "fcFeModuleName:7",
};
// Its one part is named fcFeModuleIndexId, which differs from the fcFeModuleIndex column spec. The
// block hands it to rawIndexDecoder.
const char* const duzFcConfigModulesIndexParts[] = {
    "fcFeModuleIndexId:1",
};

// As in the modules block, the walk follows fcFxPortName:2 and index column 1 comes second. The 14
// specs cover columns 1 to 14.
const char* const duzFcConfigFxportColumns[] = {
    "fcFxPortName:2", "fcFxPortIndex:1", "fcFxPortFcphVersionHigh:3", "fcFxPortFcphVersionLow:4",
    "fcFxPortBbCredit:5", "fcFxPortRxBufSize:6", "fcFxPortRatov:7", "fcFxPortEdtov:8",
    "fcFxPortCosSupported:9", "fcFxPortIntermixSupported:10", "fcFxPortStackedConnMode:11",
    "fcFxPortClass2SeqDeliv:12", "fcFxPortClass3SeqDeliv:13", "fcFxPortHoldTime:14",
};
// A single part read by rawIndexDecoder. The next six Fx-port blocks differ: they use two-part
// lists with defaultIndexDecoder.
const char* const duzFcConfigFxportIndexParts[] = {
    "fcFxPortModuleIndex:1",
};

// Eleven specs, with column 3 not listed. Each column is named by the number in its spec, not by
// its place in the list: "fcFxPortPrimSeqProtoErrors:4" sits third but is column 4.
const char* const duzFcErrorFxportColumns[] = {
    "fcFxPortLinkFailures:1", "fcFxPortSyncLosses:2", "fcFxPortPrimSeqProtoErrors:4",
    "fcFxPortInvalidTxWords:5", "fcFxPortInvalidCrcs:6", "fcFxPortDelimeterErrors:7",
    "fcFxPortAddressIdErrors:8", "fcFxPortLinkResetIns:9", "fcFxPortLinkResetOuts:10", "fcFxPortOlsIns:11",
    "fcFxPortOlsOuts:12",
};
// Two one-length parts, module then port. From DUZ_FC_ERROR_FXPORT through DUZ_FC_CAP_FXPORT, the
// DUZ blocks switch from rawIndexDecoder to defaultIndexDecoder.
const char* const duzFcErrorFxportIndexParts[] = {
    "fcFxPortErrorModuleIndex:1", "fcFxPortErrorFxPortIndex:1",
};

// Four specs, columns 1 to 4 in numeric order. The walk of DUZ_FC_PORT_STATUS follows
// fcFxPortID:1.
const char* const duzFcPortStatusColumns[] = {
    "fcFxPortID:1", "fcFxPortBbCreditAvailable:2", "fcFxPortOperMode:3", "fcFxPortAdminMode:4",
};
// Two parts, module then port, read by defaultIndexDecoder. The first name is written exactly as
// spelled, so correcting it would change the attribute in the output.
const char* const duzFcPortStatusIndexParts[] = {
    "fcFxModuleStausIndex:1", "fcFxPortStatusIndex:1",
};

// Columns 1 to 4 in numeric order. The walk of DUZ_FC_PORT_PHYS follows the admin status column.
const char* const duzFcPortPhysColumns[] = {
    "fcFxPortPhysAdminStatus:1", "fcFxPortPhysOperStatus:2", "fcFxPortPhysLastChange:3",
    "fcFxPortPhysRttov:4",
};
// Module and port parts, one sub-identifier each, for DUZ_FC_PORT_PHYS.
const char* const duzFcPortPhysIndexParts[] = {
    "fcFxPortPhysModuleIndex:1", "fcFxPortPhysFxPortIndex:1",
};

// The first spec is fcFxPortCosSuppAgreed:5, so the walk follows column 5. Attributes come out in
// column order 5, 6, 1, 2, 3, 4, 7 through 12. Moving an entry changes both the order and, for the
// first entry, the walked column.
const char* const duzFcPortLoginColumns[] = {
    "fcFxPortCosSuppAgreed:5", "fcFxPortIntermixSuppAgreed:6", "fcFxPortNxLoginIndex:1",
    "fcFxPortFcphVersionAgreed:2", "fcFxPortNxPortBbCredit:3", "fcFxPortNxPortRxDataFieldSize:4",
    "fcFxPortStackedConnModeAgreed:7", "fcFxPortClass2SeqDelivAgreed:8", "fcFxPortClass3SeqDelivAgreed:9",
    "fcFxPortNxPortName:10", "fcFxPortConnectedNxPort:11", "fcFxPortBbCreditModel:12",
};
// Three parts with lengths 1, 1 and 5. A login row's instance suffix therefore spans 1+1+5 = 7
// sub-identifiers before defaultIndexDecoder splits it.
const char* const duzFcPortLoginIndexParts[] = {
    "fcFxModuleLoginIndex:1", "fcFxPortLoginIndex:1", "fcFxPortLoginID:5",
};

// Seven class-2 accounting specs, columns 1 to 7, for DUZ_FC_ACCT_CLASS2.
const char* const duzFcAcctClass2Columns[] = {
    "fcFxPortC2InFrames:1", "fcFxPortC2OutFrames:2", "fcFxPortC2InOctets:3", "fcFxPortC2OutOctets:4",
    "fcFxPortC2Discards:5", "fcFxPortC2FbsyFrames:6", "fcFxPortC2FrjtFrames:7",
};
// Module and port parts for the class-2 accounting block.
const char* const duzFcAcctClass2IndexParts[] = {
    "fcFxPortC2AcctModuleIndex:1", "fcFxPortC2AcctFxPortIndex:1",
};

// Five class-3 specs, columns 1 to 5. They match the first five class-2 names with C3 in place of
// C2.
const char* const duzFcAcctClass3Columns[] = {
    "fcFxPortC3InFrames:1", "fcFxPortC3OutFrames:2", "fcFxPortC3InOctets:3", "fcFxPortC3OutOctets:4",
    "fcFxPortC3Discards:5",
};
// Module and port parts for the class-3 accounting block.
const char* const duzFcAcctClass3IndexParts[] = {
    "fcFxPortC3AcctModuleIndex:1", "fcFxPortC3AcctFxPortIndex:1",
};

// Thirteen capability specs, columns 1 to 13 without gaps, for DUZ_FC_CAP_FXPORT.
const char* const duzFcCapFxportColumns[] = {
    "fcFxPortCapFcphVersionHigh:1", "fcFxPortCapFcphVersionLow:2", "fcFxPortCapBbCreditMax:3",
    "fcFxPortCapBbCreditMin:4", "fcFxPortCapRxDataFieldSizeMax:5", "fcFxPortCapRxDataFieldSizeMin:6",
    "fcFxPortCapCos:7", "fcFxPortCapIntermix:8", "fcFxPortCapStackedConnMode:9",
    "fcFxPortCapClass2SeqDeliv:10", "fcFxPortCapClass3SeqDeliv:11", "fcFxPortCapHoldTimeMax:12",
    "fcFxPortCapHoldTimeMin:13",
};
// Index of DUZ_FC_CAP_FXPORT, the last DUZ block decoded by defaultIndexDecoder. The remaining DUZ
// blocks use ipAddressIndexDecoder or rawIndexDecoder.
const char* const duzFcCapFxportIndexParts[] = {
    "fcFxPortCapModuleIndex:1", "fcFxPortCapFxPortIndex:1",
};

// Four specs, columns 2 to 5, with no index list of its own; the shared ipAddressIndexParts is
// used. IP_ADDR_TABLE in the MDS list walks the same entry OID but stops at column 4. Only DUZ
// output therefore carries ipAdEntReasmMaxSize.
const char* const duzIpAddrColumns[] = {
    "ipAdEntIfIndex:2", "ipAdEntNetMask:3", "ipAdEntBcastAddr:4", "ipAdEntReasmMaxSize:5",
};

// Fifty specs, columns 1 to 50, the longest DUZ column list. Its block keeps the DUZ default row
// limit of 512.
const char* const duzFcConnUnitPortStatColumns[] = {
    "connUnitPortStatUnitId:1", "connUnitPortStatIndex:2", "connUnitPortStatCountError:3",
    "connUnitPortStatCountTxObjects:4", "connUnitPortStatCountRxObjects:5",
    "connUnitPortStatCountTxElements:6", "connUnitPortStatCountRxElements:7",
    "connUnitPortStatCountBBCreditZero:8", "connUnitPortStatCountInputBufferFull:9",
    "connUnitPortStatCountFBSYFrames:10", "connUnitPortStatCountPBSYFrames:11",
    "connUnitPortStatCountFRJTFrames:12", "connUnitPortStatCountPRJTFrames:13",
    "connUnitPortStatCountClass1RxFrames:14", "connUnitPortStatCountClass1TxFrames:15",
    "connUnitPortStatCountClass1FBSYFrames:16", "connUnitPortStatCountClass1PBSYFrames:17",
    "connUnitPortStatCountClass1FRJTFrames:18", "connUnitPortStatCountClass1PRJTFrames:19",
    "connUnitPortStatCountClass2RxFrames:20", "connUnitPortStatCountClass2TxFrames:21",
    "connUnitPortStatCountClass2FBSYFrames:22", "connUnitPortStatCountClass2PBSYFrames:23",
    "connUnitPortStatCountClass2FRJTFrames:24", "connUnitPortStatCountClass2PRJTFrames:25",
    "connUnitPortStatCountClass3RxFrames:26", "connUnitPortStatCountClass3TxFrames:27",
    "connUnitPortStatCountClass3Discards:28", "connUnitPortStatCountClassRxMulticastObjects:29",
    "connUnitPortStatCountTxMulticastObjects:30", "connUnitPortStatCountRxBroadcastObjects:31",
    "connUnitPortStatCountTxBroadcastObjects:32", "connUnitPortStatCountRxLinkResets:33",
    "connUnitPortStatCountTxLinkResets:34", "connUnitPortStatCountNumberLinkResets:35",
    "connUnitPortStatCountRxOfflineSequences:36", "connUnitPortStatCountTxOfflineSequences:37",
    "connUnitPortStatCountNumberOfflineSequences:38", "connUnitPortStatCountLinkFailure:39",
    "connUnitPortStatCountInvalidCRC:40", "connUnitPortStatCountInvalidTxWords:41",
    "connUnitPortStatCountPrimitiveSequenceProtocolErrors:42", "connUnitPortStatCountLossofSignal:43",
    "connUnitPortStatCountLossofSynchronization:44", "connUnitPortStatCountInvalidOrderedSets:45",
    "connUnitPortStatCountFramesTooLong:46", "connUnitPortStatCountFramesTruncated:47",
    "connUnitPortStatCountAddressErrors:48", "connUnitPortStatCountDelimiterErrors:49",
    "connUnitPortStatCountEncodingDisparityErrors:50",
};
// Single part for DUZ_FC_CONN_UNIT_PORT_STAT, read by rawIndexDecoder.
const char* const duzFcConnUnitPortStatIndexParts[] = {
    "connUnitPortStatUnitIndex:1",
};

// Four specs, columns 1 to 4. The walk of DUZ_FC_CONN_UNIT_REVS follows connUnitRevsUnitId:1.
const char* const duzFcConnUnitRevsColumns[] = {
    "connUnitRevsUnitId:1", "connUnitRevsIndex:2", "connUnitRevsRevId:3", "connUnitRevsDescription:4",
};
// The index part has the same name as the first column spec, connUnitRevsUnitId. The block passes
// this list to rawIndexDecoder.
const char* const duzFcConnUnitRevsIndexParts[] = {
    "connUnitRevsUnitId:1",
};

// Twenty-three specs, columns 1 to 23, for DUZ_FC_CONN_UNIT_PORT.
const char* const duzFcConnUnitPortColumns[] = {
    "connUnitPortUnitId:1", "connUnitPortIndex:2", "connUnitPortType:3", "connUnitPortFCClassCap:4",
    "connUnitPortFCClassOp:5", "connUnitPortState:6", "connUnitPortStatus:7", "connUnitPortTransmitterType:8",
    "connUnitPortModuleType:9", "connUnitPortWwn:10", "connUnitPortFCId:11", "connUnitPortSn:12",
    "connUnitPortRevision:13", "connUnitPortVendor:14", "connUnitPortSpeed:15", "connUnitPortControl:16",
    "connUnitPortName:17", "connUnitPortPhysicalNumber:18", "connUnitPortStateObject:19",
    "connUnitPortProtocolCap:20", "connUnitPortProtocolOp:21", "connUnitPortNodeWwn:22",
    "connUnitPortHWState:23",
};
// Single part named connUnitModuleIndex for the connectivity-unit port block, read by
// rawIndexDecoder.
const char* const duzFcConnUnitPortIndexParts[] = {
    "connUnitModuleIndex:1",
};

// Fourteen link specs, columns 1 to 14. The X and Y pairs keep their suffixes in the attribute
// names.
const char* const duzFcConnUnitLinkColumns[] = {
    "connUnitLinkUnitId:1", "connUnitLinkIndex:2", "connUnitLinkNodeIdX:3", "connUnitLinkPortNumberX:4",
    "connUnitLinkPortWwnX:5", "connUnitLinkNodeIdY:6", "connUnitLinkPortNumberY:7", "connUnitLinkPortWwnY:8",
    "connUnitLinkAgentAddressY:9", "connUnitLinkAgentAddressTypeY:10", "connUnitLinkAgentPortY:11",
    "connUnitLinkUnitTypeY:12", "connUnitLinkConnIdY:13", "connUnitLinkCurrIndex:14",
};
// As with the revisions block, the index part shares its name with column 1, connUnitLinkUnitId.
const char* const duzFcConnUnitLinkIndexParts[] = {
    "connUnitLinkUnitId:1",
};

// Eight sensor specs, columns 1 to 8, for DUZ_FC_CONN_UNIT_SENSOR.
const char* const duzFcConnUnitSensorColumns[] = {
    "connUnitSensorUnitId:1", "connUnitSensorIndex:2", "connUnitSensorName:3", "connUnitSensorStatus:4",
    "connUnitSensorInfo:5", "connUnitSensorMessage:6", "connUnitSensorType:7",
    "connUnitSensorCharacteristic:8",
};
// Single part for the sensor block, read by rawIndexDecoder.
const char* const duzFcConnUnitSensorIndexParts[] = {
    "connUnitModuleSensorUnitId:1",
};

// Eleven zone specs, columns 1 to 11. DUZ_FC_CONN_UNIT_ZONE has the highest DUZ row limit, 4096.
const char* const duzFcConnUnitZoneColumns[] = {
    "connUnitZoneIndex:1", "connUnitZoneMemberIndex:2", "connUnitZoneSetName:3", "connUnitZoneSetNumZones:4",
    "connUnitZoneName:5", "connUnitZoneCapabilities:6", "connUnitZoneEnforcementState:7",
    "connUnitZoneAttributeBlock:8", "connUnitZoneNumMembers:9", "connUnitZoneMemberIdType:10",
    "connUnitZoneMemberID:11",
};
// Single part for the zone block, read by rawIndexDecoder.
const char* const duzFcConnUnitZoneIndexParts[] = {
    "connUnitZoneId:1",
};

// Seven alias specs, columns 1 to 7. The alias block's row limit is 1024.
const char* const duzFcConnUnitZoneAliasColumns[] = {
    "connUnitZoningAliasIndex:1", "connUnitZoningAliasMemberIndex:2", "connUnitZoningAliasNumAliases:3",
    "connUnitZoningAliasName:4", "connUnitZoningAliasNumMembers:5", "connUnitZoningAliasMemberIdType:6",
    "connUnitZoningAliasMemberID:7",
};
// Single part for the zone alias block.
const char* const duzFcConnUnitZoneAliasIndexParts[] = {
    "connUnitZoningAliasId:1",
};

// Fifteen name-server specs, columns 1 to 15. DUZ_FC_CONN_UNIT_SNS is one of only three kind-2
// records in the DUZ list.
const char* const duzFcConnUnitSnsColumns[] = {
    "connUnitSnsId:1", "connUnitSnsPortIndex:2", "connUnitSnsPortIdentifier:3", "connUnitSnsPortName:4",
    "connUnitSnsNodeName:5", "connUnitSnsClassOfSvc:6", "connUnitSnsNodeIPAddress:7",
    "connUnitSnsProcAssoc:8", "connUnitSnsFC4Type:9", "connUnitSnsPortType:10", "connUnitSnsPortIPAddress:11",
    "connUnitSnsFabricPortName:12", "connUnitSnsHardAddress:13", "connUnitSnsSymbolicPortName:14",
    "connUnitSnsSymbolicNodeName:15",
};
// Single part for the SNS block, read by rawIndexDecoder.
const char* const duzFcConnUnitSnsIndexParts[] = {
    "connUnitModuleSnsPortIndex:1",
};

// MDS list.
const char* const ipAddrTableColumns[] = {
    "ipAdEntIfIndex:2", "ipAdEntNetMask:3", "ipAdEntBcastAddr:4",
};

// Fifteen specs, columns 2 to 16. Column 1 is not listed; the row's entity index comes from
// entPhysicalIndexParts instead. The walk follows entPhysicalDescr:2, and the block allows up to
// 1024 rows.
const char* const mdsPhysicalEntityColumns[] = {
    "entPhysicalDescr:2", "entPhysicalVendorType:3", "entPhysicalContainedIn:4", "entPhysicalClass:5",
    "entPhysicalParentRelPos:6", "entPhysicalName:7", "entPhysicalHardwareRev:8", "entPhysicalFirmwareRev:9",
    "entPhysicalSoftwareRev:10", "entPhysicalSerialNum:11", "entPhysicalMfgName:12",
    "entPhysicalModelName:13", "entPhysicalAlias:14", "entPhysicalAssetID:15", "entPhysicalIsFRU:16",
};

// Four specs, columns 1 to 4. The block uses the shared entPhysicalIndexParts and a row limit of
// 128.
const char* const mdsEntityFruPowerSupplyValueColumns[] = {
    "cefcFRUTotalSystemCurrent:1", "cefcFRUDrawnSystemCurrent:2", "cefcFRUTotalInlineCurrent:3",
    "cefcFRUDrawnInlineCurrent:4",
};

// Module status specs, columns 1 to 4, keyed by entity index.
const char* const mdsEntityFruModuleEntryColumns[] = {
    "cefcModuleAdminStatus:1", "cefcModuleOperStatus:2", "cefcModuleResetReason:3",
    "cefcModuleStatusLastChangeTime:4",
};

// A single spec, so the walked column is also the block's only column attribute.
const char* const mdsEntityPhysicalEntryColumns[] = {
    "cefcPhysicalStatus:1",
};

// Single trunk status column, walked for each row of MDS_TRUNK_INTERFACE.
const char* const mdsTrunkInterfaceColumns[] = {
    "fcTrunkIfOperStatus:1",
};
// Parts in the order ifIndex then vsanIndex. The domain-manager interface list uses vsanIndex then
// ifIndex, so the two lists are not interchangeable even though they name the same parts.
const char* const mdsTrunkInterfaceIndexParts[] = {
    "ifIndex:1", "vsanIndex:1",
};

// Single fan-tray status column, keyed by entity index.
const char* const mdsEntityFruFanStatusColumns[] = {
    "cefcFanTrayOperStatus:1",
};

// Three power specs. This block's row limit is 64.
const char* const mdsEntityFruPowerStatusColumns[] = {
    "cefcFRUPowerAdminStatus:1", "cefcFRUPowerOperStatus:2", "cefcFRUCurrent:3",
};

// Four power-group specs, with a row limit of 16.
const char* const mdsEntityFruPowerSupplyGroupColumns[] = {
    "cefcPowerRedundancyMode:1", "cefcPowerUnits:2", "cefcTotalAvailableCurrent:3", "cefcTotalDrawnCurrent:4",
};

// Three processor memory specs, with a row limit of 16.
const char* const mdsEntityPhysicalProcessorColumns[] = {
    "ceExtProcessorRam:1", "ceExtNVRAMSize:2", "ceExtNVRAMUsed:3",
};

// Four configuration-register and boot-image specs, keyed by entity index.
const char* const mdsEntityConfigRegColumns[] = {
    "ceExtConfigRegister:1", "ceExtConfigRegNext:2", "ceExtSysBootImageList:3", "ceExtKickstartImageList:4",
};

// Seven sensor specs, columns 1 to 7, for MDS_ENTITY_SENSOR_VALUE.
const char* const mdsEntitySensorValueColumns[] = {
    "entSensorType:1", "entSensorScale:2", "entSensorPrecision:3", "entSensorValue:4", "entSensorStatus:5",
    "entSensorValueTimeStamp:6", "entSensorValueUpdateRate:7",
};

// Fifteen specs. Columns 1, 4, 5, 12 and 18 are absent, so their values are not attributes of
// MDS_IF_ENTRY. The walk follows ifDescr:2.
const char* const mdsIfEntryColumns[] = {
    "ifDescr:2", "ifType:3", "ifPhysAddress:6", "ifAdminStatus:7", "ifOperStatus:8", "ifLastChange:9",
    "ifInOctets:10", "ifInUcastPkts:11", "ifInDiscards:13", "ifInErrors:14", "ifInUnknownProtos:15",
    "ifOutOctets:16", "ifOutUcastPkts:17", "ifOutDiscards:19", "ifOutErrors:20",
};

// Eleven specs: columns 1 to 5, then 14 to 19. Columns 6 to 13 are not listed.
const char* const mdsIfExtension2Columns[] = {
    "ifName:1", "ifInMulticastPkts:2", "ifInBroadcastPkts:3", "ifOutMulticastPkts:4", "ifOutBroadcastPkts:5",
    "ifLinkUpDownTrapEnable:14", "ifHighSpeed:15", "ifPromiscuousMode:16", "ifConnectorPresent:17",
    "ifAlias:18", "ifCounterDiscontinuityTime:19",
};

// Twenty-seven specs, with columns 11 to 14, 22, 29 and 30 not listed. The walk follows fcIfWwn:1.
const char* const mdsFcIfEntryColumns[] = {
    "fcIfWwn:1", "fcIfAdminMode:2", "fcIfOperMode:3", "fcIfAdminSpeed:4", "fcIfBeaconMode:5",
    "fcIfPortChannelIfIndex:6", "fcIfOperStatusCause:7", "fcIfOperStatusCauseDescr:8", "fcIfAdminTrunkMode:9",
    "fcIfOperTrunkMode:10", "fcIfBbCreditModel:15", "fcIfHoldTime:16", "fcIfTransmitterType:17",
    "fcIfConnectorType:18", "fcIfSerialNo:19", "fcIfRevision:20", "fcIfVendor:21", "fcIfPartNumber:23",
    "fcIfAdminRxBbCredit:24", "fcIfAdminRxBbCreditModeISL:25", "fcIfAdminRxBbCreditModeFx:26",
    "fcIfOperRxBbCredit:27", "fcIfRxDataFieldSize:28", "fcIfPortRateMode:31", "fcIfAdminRxPerfBuffer:32",
    "fcIfOperRxPerfBuffer:33", "fcIfBbScn:34",
};

// Eleven specs, columns 2 to 12. MDS_FC_IF_LOGIN also has fcIfLoginHintSetup, which registers
// format hints and formatters on the session before a row is fetched.
const char* const mdsFcIfLoginColumns[] = {
    "fcIfNxPortNodeName:2", "fcIfNxPortName:3", "fcIfNxPortAddress:4", "fcIfNxFcphVersionAgreed:5",
    "fcIfNxRxBbCredit:6", "fcIfNxTxBbCredit:7", "fcIfNxClass2RxDataFieldSize:8",
    "fcIfNxClass3RxDataFieldSize:9", "fcIfNxCosSuppAgreed:10", "fcIfNxClass2SeqDelivAgreed:11",
    "fcIfNxClass3SeqDelivAgreed:12",
};
// Three one-length parts: interface, VSAN and login index, in that order.
const char* const mdsFcIfLoginIndexParts[] = {
    "ifIndex:1", "vsanIndex:1", "fcIfNxLoginIndex:1",
};

// Fourteen specs, columns 1 to 14. The block pairs them with exchangeLinkParametersHintSetup and
// the shared ifIndexParts.
const char* const mdsExchangeLinkParametersColumns[] = {
    "fcIfElpNbrNodeName:1", "fcIfElpNbrPortName:2", "fcIfElpRxBbCredit:3", "fcIfElpTxBbCredit:4",
    "fcIfElpCosSuppAgreed:5", "fcIfElpClass2SeqDelivAgreed:6", "fcIfElpClass2RxDataFieldSize:7",
    "fcIfElpClass3SeqDelivAgreed:8", "fcIfElpClass3RxDataFieldSize:9", "fcIfElpClassFXII:10",
    "fcIfElpClassFRxDataFieldSize:11", "fcIfElpClassFConcurrentSeq:12", "fcIfElpClassFEndToEndCredit:13",
    "fcIfElpClassFOpenSeq:14",
};

// Eighteen specs, with column 16 not listed. The block has portCapacityHintSetup.
const char* const mdsPortCapacityColumns[] = {
    "fcIfCapFcphVersionHigh:1", "fcIfCapFcphVersionLow:2", "fcIfCapRxBbCreditMax:3", "fcIfCapRxBbCreditMin:4",
    "fcIfCapRxDataFieldSizeMax:5", "fcIfCapRxDataFieldSizeMin:6", "fcIfCapCos:7", "fcIfCapClass2SeqDeliv:8",
    "fcIfCapClass3SeqDeliv:9", "fcIfCapHoldTimeMax:10", "fcIfCapHoldTimeMin:11", "fcIfCapISLRxBbCreditMax:12",
    "fcIfCapISLRxBbCreditMin:13", "fcIfCapRxBbCreditWriteable:14", "fcIfCapRxBbCreditDefault:15",
    "fcIfCapBbScnCapable:17", "fcIfCapBbScnMax:18", "fcIfCapOsmFrmCapable:19",
};

// Fourteen specs, columns 1 to 14. No hint set-up is attached to this block.
const char* const mdsPortCapOsmColumns[] = {
    "fcIfCapOsmRxBbCreditWriteable:1", "fcIfCapOsmRxBbCreditMax:2", "fcIfCapOsmRxBbCreditMin:3",
    "fcIfCapOsmRxBbCreditDefault:4", "fcIfCapOsmISLRxBbCreditMax:5", "fcIfCapOsmISLRxBbCreditMin:6",
    "fcIfCapOsmISLRxBbCreditDefault:7", "fcIfCapOsmRxPerfBufWriteable:8", "fcIfCapOsmRxPerfBufMax:9",
    "fcIfCapOsmRxPerfBufMin:10", "fcIfCapOsmRxPerfBufDefault:11", "fcIfCapOsmISLRxPerfBufMax:12",
    "fcIfCapOsmISLRxPerfBufMin:13", "fcIfCapOsmISLRxPerfBufDefault:14",
};

// Same shape as the OSM list, with Frm in each name. Columns 1 to 14, no hint set-up.
const char* const mdsPortCapFrmColumns[] = {
    "fcIfCapFrmRxBbCreditWriteable:1", "fcIfCapFrmRxBbCreditMax:2", "fcIfCapFrmRxBbCreditMin:3",
    "fcIfCapFrmRxBbCreditDefault:4", "fcIfCapFrmISLRxBbCreditMax:5", "fcIfCapFrmISLRxBbCreditMin:6",
    "fcIfCapFrmISLRxBbCreditDefault:7", "fcIfCapFrmRxPerfBufWriteable:8", "fcIfCapFrmRxPerfBufMax:9",
    "fcIfCapFrmRxPerfBufMin:10", "fcIfCapFrmRxPerfBufDefault:11", "fcIfCapFrmISLRxPerfBufMax:12",
    "fcIfCapFrmISLRxPerfBufMin:13", "fcIfCapFrmISLRxPerfBufDefault:14",
};

// Thirty error specs, columns 1 to 30 without gaps.
const char* const mdsPortErrorsColumns[] = {
    "fcIfLinkFailures:1", "fcIfSyncLosses:2", "fcIfSigLosses:3", "fcIfPrimSeqProtoErrors:4",
    "fcIfInvalidTxWords:5", "fcIfInvalidCrcs:6", "fcIfDelimiterErrors:7", "fcIfAddressIdErrors:8",
    "fcIfLinkResetIns:9", "fcIfLinkResetOuts:10", "fcIfOlsIns:11", "fcIfOlsOuts:12", "fcIfRuntFramesIn:13",
    "fcIfJabberFramesIn:14", "fcIfTxWaitCount:15", "fcIfFramesTooLong:16", "fcIfFramesTooShort:17",
    "fcIfLRRIn:18", "fcIfLRROut:19", "fcIfNOSIn:20", "fcIfNOSOut:21", "fcIfFragFrames:22",
    "fcIfEOFaFrames:23", "fcIfUnknownClassFrames:24", "fcIf8b10bDisparityErrors:25", "fcIfFramesDiscard:26",
    "fcIfELPFailures:27", "fcIfBBCreditTransistionFromZero:28", "fcIfEISLFramesDiscard:29",
    "fcIfFramingErrorFrames:30",
};

// Only columns 5 to 9 of the class-2 accounting entry. The frame and octet counters are not
// collected here.
const char* const mdsC2AccountingColumns[] = {
    "fcIfC2Discards:5", "fcIfC2FbsyFrames:6", "fcIfC2FrjtFrames:7", "fcIfC2PBSYFrames:8",
    "fcIfC2PRJTFrames:9",
};

// A single spec, column 5, which is both walked and written.
const char* const mdsC3AccountingColumns[] = {
    "fcIfC3Discards:5",
};

// A single spec, column 5, as for class 3.
const char* const mdsCfAccountingColumns[] = {
    "fcIfCfDiscards:5",
};

// Twenty-six specs, columns 1 to 26, keyed by VSAN alone. The row limit is 128.
const char* const mdsDomainManagerEntryColumns[] = {
    "dmConfigDomainId:1", "dmConfigDomainIdType:2", "dmEnable:3", "dmAutoReconfigure:4",
    "dmContiguousAllocation:5", "dmPriority:6", "dmRestart:7", "dmFabricName:8", "dmPrincipalSwitchWwn:9",
    "dmLocalSwitchWwn:10", "dmAssignedAreaIdList:11", "dmFcIdsGranted:12", "dmFcIdsRecovered:13",
    "dmFreeFcIds:14", "dmAssignedFcIds:15", "dmReservedFcIds:16", "dmRunningPriority:17",
    "dmPrincSwRunningPriority:18", "dmState:19", "dmPrincipalSwitchSelections:20", "dmBuildFabrics:21",
    "dmFabricReconfigures:22", "dmDomainId:23", "dmLocalPrincipalSwitchSelctns:24", "dmFcIdPersistency:25",
    "dmFcIdPurge:26",
};

// Three specs, columns 1 to 3, keyed by the two-part list below.
const char* const mdsDomainManagerInterfaceColumns[] = {
    "dmIfRcfReject:1", "dmIfRole:2", "dmIfRowStatus:3",
};
// VSAN first, then interface. This is the reverse of mdsTrunkInterfaceIndexParts.
const char* const mdsDomainManagerInterfaceIndexParts[] = {
    "vsanIndex:1", "ifIndex:1",
};

// A single spec, column 2. The block attaches domainManagerAreaHintSetup.
const char* const mdsDomainManagerAreaColumns[] = {
    "dmAreaAssignedPortIdList:2",
};
// Two parts, VSAN and area ID, one sub-identifier each.
const char* const mdsDomainManagerAreaIndexParts[] = {
    "vsanIndex:1", "dmAreaAreaId:1",
};

// A single spec, column 2, for MDS_DOMAIN_MANAGER_DATABASE.
const char* const mdsDomainManagerDatabaseColumns[] = {
    "dmDatabaseSwitchWwn:2",
};
// Two parts, VSAN and domain ID.
const char* const mdsDomainManagerDatabaseIndexParts[] = {
    "vsanIndex:1", "dmDomainId:1",
};

// Five specs, columns 5 to 9. The numbers 1 to 4 do not appear as columns; the route key is named
// only by the index parts below.
const char* const mdsFcRouteColumns[] = {
    "fcRouteDomainId:5", "fcRouteMetric:6", "fcRouteType:7", "fcRoutePermanent:8", "fcRouteRowStatus:9",
};
// Lengths 1, 3, 3, 1 and 1, so a route row's suffix spans 1+3+3+1+1 = 9 sub-identifiers. The block
// has its own fcRouteIndexDecoder rather than the default.
const char* const mdsFcRouteIndexParts[] = {
    "vsanIndex:1", "fcRouteDestAddrId:3", "fcRouteDestAddrMask:3", "fcRouteProto:1", "fcRouteInterface:1",
};

// Two specs, columns 1 and 2, keyed by VSAN, with a row limit of 4096.
const char* const mdsFcDiscoveryStatusColumns[] = {
    "fcsDiscoveryStatus:1", "fcsDiscoveryCompleteTime:2",
};

// Eight specs, columns 2 to 9. The walk follows fcsIeType:2.
const char* const mdsInterconnectElementsColumns[] = {
    "fcsIeType:2", "fcsIeDomainId:3", "fcsIeMgmtId:4", "fcsIeFabricName:5", "fcsIeLogicalName:6",
    "fcsIeMgmtAddrListIndex:7", "fcsIeInfoList:8", "fcsIePortListIndex:9",
};
// Lengths 1 and 8, so an element row's suffix spans 1+8 = 9 sub-identifiers. The block uses
// interconnectElementIndexDecoder.
const char* const mdsInterconnectElementsIndexParts[] = {
    "vsanIndex:1", "fcsIeName:8",
};

// Same entry OID and fcsMgmtAddrIndexParts as the management-address record, which lists only
// fcsMgmtAddr:3 and has a null decoder. This MDS block adds columns 4 and 5 and uses
// defaultIndexDecoder.
const char* const mdsFcsMgmtAddrListColumns[] = {
    "fcsMgmtAddr:3", "fcsMgmtAddrConfigSource:4", "fcsMgmtAddrRowStatus:5",
};

// Nine request and RSCN counter specs, columns 1 to 9.
const char* const mdsFcsStatsColumns[] = {
    "fcsRxGetReqs:1", "fcsTxGetReqs:2", "fcsRxRegReqs:3", "fcsTxRegReqs:4", "fcsRxDeregReqs:5",
    "fcsTxDeregReqs:6", "fcsTxRscns:7", "fcsRxRscns:8", "fcsRejects:9",
};

// Seven specs, columns 2 to 8. The flash device block's row limit is 16.
const char* const mdsFlashDeviceColumns[] = {
    "ciscoFlashDeviceSize:2", "ciscoFlashDeviceMinPartitionSize:3", "ciscoFlashDeviceMaxPartitions:4",
    "ciscoFlashDevicePartitions:5", "ciscoFlashDeviceChipCount:6", "ciscoFlashDeviceName:7",
    "ciscoFlashDeviceDescr:8",
};
// Single part for the flash device block.
const char* const mdsFlashDeviceIndexParts[] = {
    "ciscoFlashDeviceIndex:1",
};

// Eleven specs, columns 2 to 12, for MDS_FLASH_DEVICE_PARTITION.
const char* const mdsFlashDevicePartitionColumns[] = {
    "ciscoFlashPartitionStartChip:2", "ciscoFlashPartitionEndChip:3", "ciscoFlashPartitionSize:4",
    "ciscoFlashPartitionFreeSpace:5", "ciscoFlashPartitionFileCount:6",
    "ciscoFlashPartitionChecksumAlgorithm:7", "ciscoFlashPartitionStatus:8",
    "ciscoFlashPartitionUpgradeMethod:9", "ciscoFlashPartitionName:10", "ciscoFlashPartitionNeedErasure:11",
    "ciscoFlashPartitionFileNameLength:12",
};
// Device then partition index, one sub-identifier each.
const char* const mdsFlashDevicePartitionIndexParts[] = {
    "ciscoFlashDeviceIndex:1", "ciscoFlashPartitionIndex:1",
};

// Four specs, columns 2 to 5.
const char* const mdsFlashFileListColumns[] = {
    "ciscoFlashFileSize:2", "ciscoFlashFileChecksum:3", "ciscoFlashFileStatus:4", "ciscoFlashFileName:5",
};
// Device, partition and file index: three one-length parts. The row limit is 64.
const char* const mdsFlashFileListIndexParts[] = {
    "ciscoFlashDeviceIndex:1", "ciscoFlashPartitionIndex:1", "ciscoFlashFileIndex:1",
};

// Three specs, columns 6 to 8. Columns 1 to 5 are not listed.
const char* const mdsIfExtensionColumns[] = {
    "cieIfDhcpMode:6", "cieIfMtu:7", "cieIfContextName:8",
};

// A single spec, column 2.
const char* const mdsImageStringColumns[] = {
    "ciscoImageString:2",
};
// Single part for the image string block.
const char* const mdsImageStringIndexParts[] = {
    "ciscoImageIndex:1",
};

// Thirteen specs, columns 2 to 14. MDS_FC_NAME_SERVER is the only block in either list that has
// both a hint set-up and a decoder other than defaultIndexDecoder (nameServerHintSetup,
// nameServerIndexDecoder).
const char* const mdsFcNameServerColumns[] = {
    "fcNameServerPortName:2", "fcNameServerNodeName:3", "fcNameServerClassOfSvc:4",
    "fcNameServerNodeIpAddress:5", "fcNameServerProcAssoc:6", "fcNameServerFC4Type:7",
    "fcNameServerPortType:8", "fcNameServerPortIpAddress:9", "fcNameServerFabricPortName:10",
    "fcNameServerHardAddress:11", "fcNameServerSymbolicPortName:12", "fcNameServerSymbolicNodeName:13",
    "fcNameServerFC4Features:14",
};
// Lengths 1 and 3, so a row's suffix spans 1+3 = 4 sub-identifiers.
const char* const mdsFcNameServerIndexParts[] = {
    "vsanIndex:1", "fcNameServerPortIdentifier:3",
};

// Seven counter specs, columns 1 to 7, keyed by VSAN.
const char* const mdsFcNameServerStatsColumns[] = {
    "fcNameServerInGetReqs:1", "fcNameServerOutGetReqs:2", "fcNameServerInRegReqs:3",
    "fcNameServerInDeRegReqs:4", "fcNameServerInRscns:5", "fcNameServerOutRscns:6", "fcNameServerRejects:7",
};

// Three specs: columns 2, 5 and 6.
const char* const mdsProcessTableColumns[] = {
    "cpmProcessName:2", "cpmProcessTimeCreated:5", "cpmProcessAverageUSecs:6",
};
// Two one-length parts. The block is kind 3 with a row limit of 512.
const char* const mdsProcessTableIndexParts[] = {
    "cpmCPUTotalIndex:1", "cpmProcessPID:1",
};

// Eight specs; column 7 is not listed. The walk follows vsanName:2.
const char* const mdsVsanColumns[] = {
    "vsanName:2", "vsanMediaType:3", "vsanAdminState:4", "vsanMtu:5", "vsanLoadBalancingType:6",
    "vsanOperState:8", "vsanRowStatus:9", "vsanInterOperValue:10",
};

// Two specs, keyed by the shared ifIndexParts rather than by VSAN.
const char* const mdsVsanInterfaceColumns[] = {
    "vsanIfVsan:1", "vsanIfDenyList:2",
};

// Two specs, columns 1 and 2, keyed by VSAN.
const char* const mdsZoneDefaultColumns[] = {
    "zoneDefaultZoneBehaviour:1", "zoneDefaultZoneReadOnly:2",
};

// A single spec, keyed by VSAN.
const char* const mdsZonePropagationColumns[] = {
    "zoneSetPropagationMode:1",
};

// Four specs, columns 2 to 5. The block has zoneSetHintSetup.
const char* const mdsZoneSetColumns[] = {
    "zoneSetName:2", "zoneSetZoneList:3", "zoneSetLastChange:4", "zoneSetRowStatus:5",
};
// VSAN then zone-set index.
const char* const mdsZoneSetIndexParts[] = {
    "vsanIndex:1", "zoneSetIndex:1",
};

// Five specs, columns 2 to 6. The block uses the shared zoneIndexParts and zoneHintSetup.
const char* const mdsZoneColumns[] = {
    "zoneName:2", "zoneMemberList:3", "zoneAliasList:4", "zoneLastChange:5", "zoneRowStatus:6",
};

// Three specs, columns 2 to 4, with zoneAliasHintSetup.
const char* const mdsZoneAliasColumns[] = {
    "zoneAliasName:2", "zoneAliasMemberList:3", "zoneAliasRowStatus:4",
};

// Four specs, columns 4 to 7; columns 1 to 3 are not listed. The block uses the shared four-part
// zoneMemberIndexParts.
const char* const mdsZoneMemberColumns[] = {
    "zoneMemberFormat:4", "zoneMemberID:5", "zoneMemberLunID:6", "zoneMemberRowStatus:7",
};

// Three specs, columns 1 to 3, keyed by VSAN alone, with enforcedZoneSetHintSetup and a row limit
// of 128.
const char* const mdsEnforcedZoneSetColumns[] = {
    "zoneEnforcedZoneSetName:1", "zoneEnforcedZoneSetZoneList:2", "zoneEnforcedZoneSetActivateTime:3",
};

// Four specs, columns 1 to 4. The block shares zoneIndexParts with MDS_ZONE and has
// zoneEnforcedHintSetup.
const char* const mdsZoneEnforcedColumns[] = {
    "zoneEnforcedZoneName:1", "zoneEnforcedZoneMemberList:2", "zoneEnforcedZoneAliasList:3",
    "zoneEnforcedZoneActivateTime:4",
};

// Two specs, with zoneEnforcedAliasHintSetup.
const char* const mdsZoneEnforcedAliasColumns[] = {
    "zoneEnforcedZoneAliasName:1", "zoneEnforcedZoneAliasMemberList:2",
};

// Three specs, columns 1 to 3, with the four-part member index.
const char* const mdsZoneEnforcedMemberColumns[] = {
    "zoneEnforcedZoneMemberFormat:1", "zoneEnforcedZoneMemberID:2", "zoneEnforcedZoneMemberLunID:3",
};

// Ten merge and change counter specs, columns 1 to 10.
const char* const mdsZoneStatsColumns[] = {
    "zoneTxMergeReqs:1", "zoneRxMergeAccepts:2", "zoneRxMergeReqs:3", "zoneTxMergeAccepts:4",
    "zoneTxChangeReqs:5", "zoneRxChangeAccepts:6", "zoneRxChangeReqs:7", "zoneTxChangeAccepts:8",
    "zoneRxGS3Reqs:9", "zoneTxGS3Rejects:10",
};

// The first spec is a column named ifIndex, numbered 2 in this entry, so the walk follows column
// 2. It is separate from the index parts, whose single part is portChannelIndex.
const char* const mdsPortChannelColumns[] = {
    "ifIndex:2", "portChannelAdminChannelMode:3", "portChannelOperChannelMode:4", "portChannelAddType:5",
    "portChannelLastActionStatus:6", "portChannelLastActionStatusCause:7", "portChannelLastActionTime:8",
    "portChannelMemberList:9", "portChannelCreationTime:10", "portChannelRowStatus:11",
};
// Single part for MDS_PORT_CHANNEL, the last MDS block. The block attaches portChannelHintSetup.
const char* const mdsPortChannelIndexParts[] = {
    "portChannelIndex:1",
};

// Fields: mib, kind, entryOid, name, columns, ncols, indexParts, nidx,
// rowLimit, hintSetup, indexDecoder.
const TableBlockDef mgmtAddrBlocks[kMgmtAddrBlockCount] = {
    {"CISCO-FCS-MIB", 3, ".1.3.6.1.4.1.9.9.297.1.1.12.1", "MDS_FCS_MGMT_ADDR_ELEMENT",
     WITH_COUNT(mdsFcsMgmtAddrElementColumns), WITH_COUNT(fcsMgmtAddrIndexParts),
     128, nullptr, nullptr},
};

// The bound is kDuzBlockCount. An extra initializer fails to compile, and a missing one leaves a
// value-initialized record whose kind 0 is outside 2..3. Three records are kind 2 (CONN_UNIT,
// IP_ADDR, SNS) and the other sixteen are kind 3. No DUZ record has a hint set-up.
const TableBlockDef duzBlocks[kDuzBlockCount] = {
    {"FIBRE-CHANNEL-MGMT-MIB", 2, ".1.3.6.1.3.94.1.6.1", "DUZ_FC_CONN_UNIT",
     WITH_COUNT(duzFcConnUnitColumns), WITH_COUNT(duzFcConnUnitIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FCMIB-EX", 3, ".1.3.6.1.2.1.75.1.1.4.1", "DUZ_FC_CONFIG_MODULES",
     WITH_COUNT(duzFcConfigModulesColumns), WITH_COUNT(duzFcConfigModulesIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.1.5.1", "DUZ_FC_CONFIG_FXPORT",
     WITH_COUNT(duzFcConfigFxportColumns), WITH_COUNT(duzFcConfigFxportIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.3.1.1", "DUZ_FC_ERROR_FXPORT",
     WITH_COUNT(duzFcErrorFxportColumns), WITH_COUNT(duzFcErrorFxportIndexParts),
     512, nullptr, defaultIndexDecoder},
    {"FIBRE-CHANNEL-FE-MIB", 3, ".1.3.6.1.2.1.75.1.2.1.1", "DUZ_FC_PORT_STATUS",
     WITH_COUNT(duzFcPortStatusColumns), WITH_COUNT(duzFcPortStatusIndexParts),
     512, nullptr, defaultIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.2.2.1", "DUZ_FC_PORT_PHYS",
     WITH_COUNT(duzFcPortPhysColumns), WITH_COUNT(duzFcPortPhysIndexParts),
     512, nullptr, defaultIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.2.3.1", "DUZ_FC_PORT_LOGIN",
     WITH_COUNT(duzFcPortLoginColumns), WITH_COUNT(duzFcPortLoginIndexParts),
     512, nullptr, defaultIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.4.2.1", "DUZ_FC_ACCT_CLASS2",
     WITH_COUNT(duzFcAcctClass2Columns), WITH_COUNT(duzFcAcctClass2IndexParts),
     512, nullptr, defaultIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.4.3.1", "DUZ_FC_ACCT_CLASS3",
     WITH_COUNT(duzFcAcctClass3Columns), WITH_COUNT(duzFcAcctClass3IndexParts),
     512, nullptr, defaultIndexDecoder},
    {"FCFABRIC-ELEMENT-MIB", 3, ".1.3.6.1.2.1.75.1.5.1.1", "DUZ_FC_CAP_FXPORT",
     WITH_COUNT(duzFcCapFxportColumns), WITH_COUNT(duzFcCapFxportIndexParts),
     512, nullptr, defaultIndexDecoder},
    {"IP-MIB", 2, ".1.3.6.1.2.1.4.20.1", "DUZ_IP_ADDR",
     WITH_COUNT(duzIpAddrColumns), WITH_COUNT(ipAddressIndexParts),
     128, nullptr, ipAddressIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.4.5.1", "DUZ_FC_CONN_UNIT_PORT_STAT",
     WITH_COUNT(duzFcConnUnitPortStatColumns), WITH_COUNT(duzFcConnUnitPortStatIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.1.7.1", "DUZ_FC_CONN_UNIT_REVS",
     WITH_COUNT(duzFcConnUnitRevsColumns), WITH_COUNT(duzFcConnUnitRevsIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.1.10.1", "DUZ_FC_CONN_UNIT_PORT",
     WITH_COUNT(duzFcConnUnitPortColumns), WITH_COUNT(duzFcConnUnitPortIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.1.12.1", "DUZ_FC_CONN_UNIT_LINK",
     WITH_COUNT(duzFcConnUnitLinkColumns), WITH_COUNT(duzFcConnUnitLinkIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.1.8.1", "DUZ_FC_CONN_UNIT_SENSOR",
     WITH_COUNT(duzFcConnUnitSensorColumns), WITH_COUNT(duzFcConnUnitSensorIndexParts),
     512, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.1.13.1", "DUZ_FC_CONN_UNIT_ZONE",
     WITH_COUNT(duzFcConnUnitZoneColumns), WITH_COUNT(duzFcConnUnitZoneIndexParts),
     4096, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 3, ".1.3.6.1.3.94.1.14.1", "DUZ_FC_CONN_UNIT_ZONE_ALIAS",
     WITH_COUNT(duzFcConnUnitZoneAliasColumns), WITH_COUNT(duzFcConnUnitZoneAliasIndexParts),
     1024, nullptr, rawIndexDecoder},
    {"FIBRE-CHANNEL-MGMT-MIB", 2, ".1.3.6.1.3.94.5.2.1.1", "DUZ_FC_CONN_UNIT_SNS",
     WITH_COUNT(duzFcConnUnitSnsColumns), WITH_COUNT(duzFcConnUnitSnsIndexParts),
     512, nullptr, rawIndexDecoder},
};

// Bounded by kMdsBlockCount, with the same initializer-count rule as the DUZ list. The record
// order here is the output order, starting with IP_ADDR_TABLE and ending with MDS_PORT_CHANNEL.
const TableBlockDef mdsBlocks[kMdsBlockCount] = {
    {"RFC1213", 2, ".1.3.6.1.2.1.4.20.1", "IP_ADDR_TABLE",
     WITH_COUNT(ipAddrTableColumns), WITH_COUNT(ipAddressIndexParts),
     128, nullptr, ipAddressIndexDecoder},
    {"ENTITY-MIB", 2, ".1.3.6.1.2.1.47.1.1.1.1", "MDS_PHYSICAL_ENTITY",
     WITH_COUNT(mdsPhysicalEntityColumns), WITH_COUNT(entPhysicalIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", 2, ".1.3.6.1.4.1.9.9.117.1.1.4.1", "MDS_ENTITY_FRU_POWER_SUPPLY_VALUE",
     WITH_COUNT(mdsEntityFruPowerSupplyValueColumns), WITH_COUNT(entPhysicalIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", 2, ".1.3.6.1.4.1.9.9.117.1.2.1.1", "MDS_ENTITY_FRU_MODULE_ENTRY",
     WITH_COUNT(mdsEntityFruModuleEntryColumns), WITH_COUNT(entPhysicalIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", 2, ".1.3.6.1.4.1.9.9.117.1.5.1.1", "MDS_ENTITY_PHYSICAL_ENTRY",
     WITH_COUNT(mdsEntityPhysicalEntryColumns), WITH_COUNT(entPhysicalIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 3, ".1.3.6.1.4.1.9.9.289.1.1.3.1", "MDS_TRUNK_INTERFACE",
     WITH_COUNT(mdsTrunkInterfaceColumns), WITH_COUNT(mdsTrunkInterfaceIndexParts),
     256, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", 2, ".1.3.6.1.4.1.9.9.117.1.4.1.1", "MDS_ENTITY_FRU_FAN_STATUS",
     WITH_COUNT(mdsEntityFruFanStatusColumns), WITH_COUNT(entPhysicalIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", 2, ".1.3.6.1.4.1.9.9.117.1.1.2.1", "MDS_ENTITY_FRU_POWER_STATUS",
     WITH_COUNT(mdsEntityFruPowerStatusColumns), WITH_COUNT(entPhysicalIndexParts),
     64, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", 2, ".1.3.6.1.4.1.9.9.117.1.1.1.1", "MDS_ENTITY_FRU_POWER_SUPPLY_GROUP",
     WITH_COUNT(mdsEntityFruPowerSupplyGroupColumns), WITH_COUNT(entPhysicalIndexParts),
     16, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-EXT-MIB", 2, ".1.3.6.1.4.1.9.9.195.1.1.1", "MDS_ENTITY_PHYSICAL_PROCESSOR",
     WITH_COUNT(mdsEntityPhysicalProcessorColumns), WITH_COUNT(entPhysicalIndexParts),
     16, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-EXT-MIB", 2, ".1.3.6.1.4.1.9.9.195.1.2.1", "MDS_ENTITY_CONFIG_REG",
     WITH_COUNT(mdsEntityConfigRegColumns), WITH_COUNT(entPhysicalIndexParts),
     16, nullptr, defaultIndexDecoder},
    {"CISCO-ENTITY-SENSOR-MIB", 2, ".1.3.6.1.4.1.9.9.91.1.1.1.1", "MDS_ENTITY_SENSOR_VALUE",
     WITH_COUNT(mdsEntitySensorValueColumns), WITH_COUNT(entPhysicalIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"IF-MIB", 2, ".1.3.6.1.2.1.2.2.1", "MDS_IF_ENTRY",
     WITH_COUNT(mdsIfEntryColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"IF-MIB", 2, ".1.3.6.1.2.1.31.1.1.1", "MDS_IF_EXTENSION2",
     WITH_COUNT(mdsIfExtension2Columns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.1.2.1", "MDS_FC_IF_ENTRY",
     WITH_COUNT(mdsFcIfEntryColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 3, ".1.3.6.1.4.1.9.9.289.1.1.5.1", "MDS_FC_IF_LOGIN",
     WITH_COUNT(mdsFcIfLoginColumns), WITH_COUNT(mdsFcIfLoginIndexParts),
     1024, fcIfLoginHintSetup, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.1.6.1", "MDS_EXCHANGE_LINK_PARAMETERS",
     WITH_COUNT(mdsExchangeLinkParametersColumns), WITH_COUNT(ifIndexParts),
     1024, exchangeLinkParametersHintSetup, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.1.7.1", "MDS_PORT_CAPACITY",
     WITH_COUNT(mdsPortCapacityColumns), WITH_COUNT(ifIndexParts),
     1024, portCapacityHintSetup, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.1.11.1", "MDS_PORT_CAP_OSM",
     WITH_COUNT(mdsPortCapOsmColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.1.12.1", "MDS_PORT_CAP_FRM",
     WITH_COUNT(mdsPortCapFrmColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.2.1.1", "MDS_PORT_ERRORS",
     WITH_COUNT(mdsPortErrorsColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.2.2.1", "MDS_C2_ACCOUNTING",
     WITH_COUNT(mdsC2AccountingColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.2.3.1", "MDS_C3_ACCOUNTING",
     WITH_COUNT(mdsC3AccountingColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.289.1.2.4.1", "MDS_CF_ACCOUNTING",
     WITH_COUNT(mdsCfAccountingColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-FC-FE-MIB", 2, ".1.3.6.1.4.1.9.9.302.1.1.1.1", "MDS_DOMAIN_MANAGER_ENTRY",
     WITH_COUNT(mdsDomainManagerEntryColumns), WITH_COUNT(vsanIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-DM-MIB", 3, ".1.3.6.1.4.1.9.9.302.1.1.2.1", "MDS_DOMAIN_MANAGER_INTERFACE",
     WITH_COUNT(mdsDomainManagerInterfaceColumns), WITH_COUNT(mdsDomainManagerInterfaceIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-DM-MIB", 3, ".1.3.6.1.4.1.9.9.302.1.2.1.1", "MDS_DOMAIN_MANAGER_AREA",
     WITH_COUNT(mdsDomainManagerAreaColumns), WITH_COUNT(mdsDomainManagerAreaIndexParts),
     128, domainManagerAreaHintSetup, defaultIndexDecoder},
    {"CISCO-DM-MIB", 3, ".1.3.6.1.4.1.9.9.302.1.2.2.1", "MDS_DOMAIN_MANAGER_DATABASE",
     WITH_COUNT(mdsDomainManagerDatabaseColumns), WITH_COUNT(mdsDomainManagerDatabaseIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-FC-ROUTE-MIB", 3, ".1.3.6.1.4.1.9.9.284.1.1.10.1", "MDS_FC_ROUTE",
     WITH_COUNT(mdsFcRouteColumns), WITH_COUNT(mdsFcRouteIndexParts),
     128, nullptr, fcRouteIndexDecoder},
    {"CISCO-FCS-MIB", 2, ".1.3.6.1.4.1.9.9.297.1.1.6.1", "MDS_FC_DISCOVERY_STATUS",
     WITH_COUNT(mdsFcDiscoveryStatusColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-FCS-MIB", 3, ".1.3.6.1.4.1.9.9.297.1.1.11.1", "MDS_INTERCONNECT_ELEMENTS",
     WITH_COUNT(mdsInterconnectElementsColumns), WITH_COUNT(mdsInterconnectElementsIndexParts),
     4096, nullptr, interconnectElementIndexDecoder},
    {"CISCO-FCS-MIB", 3, ".1.3.6.1.4.1.9.9.297.1.1.12.1", "MDS_FCS_MGMT_ADDR_LIST",
     WITH_COUNT(mdsFcsMgmtAddrListColumns), WITH_COUNT(fcsMgmtAddrIndexParts),
     128, nullptr, defaultIndexDecoder},
    {"CISCO-FCS-MIB", 3, ".1.3.6.1.4.1.9.9.297.1.2.2.1", "MDS_FCS_STATS",
     WITH_COUNT(mdsFcsStatsColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-FLASH-MIB", 3, ".1.3.6.1.4.1.9.9.10.1.1.2.1", "MDS_FLASH_DEVICE",
     WITH_COUNT(mdsFlashDeviceColumns), WITH_COUNT(mdsFlashDeviceIndexParts),
     16, nullptr, defaultIndexDecoder},
    {"CISCO-FLASH-MIB", 3, ".1.3.6.1.4.1.9.9.10.1.1.4.1.1", "MDS_FLASH_DEVICE_PARTITION",
     WITH_COUNT(mdsFlashDevicePartitionColumns), WITH_COUNT(mdsFlashDevicePartitionIndexParts),
     16, nullptr, defaultIndexDecoder},
    {"CISCO-FLASH-MIB", 3, ".1.3.6.1.4.1.9.9.10.1.1.4.2.1.1", "MDS_FLASH_FILE_LIST",
     WITH_COUNT(mdsFlashFileListColumns), WITH_COUNT(mdsFlashFileListIndexParts),
     64, nullptr, defaultIndexDecoder},
    {"CISCO-IF-EXTENSION-MIB", 2, ".1.3.6.1.4.1.9.9.276.1.1.2.1", "MDS_IF_EXTENSION",
     WITH_COUNT(mdsIfExtensionColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-IMAGE-MIB", 2, ".1.3.6.1.4.1.9.9.25.1.1.1", "MDS_IMAGE_STRING",
     WITH_COUNT(mdsImageStringColumns), WITH_COUNT(mdsImageStringIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-NS-MIB", 2, ".1.3.6.1.4.1.9.9.293.1.1.4.1", "MDS_FC_NAME_SERVER",
     WITH_COUNT(mdsFcNameServerColumns), WITH_COUNT(mdsFcNameServerIndexParts),
     4096, nameServerHintSetup, nameServerIndexDecoder},
    {"CISCO-NS-MIB", 2, ".1.3.6.1.4.1.9.9.293.1.2.2.1", "MDS_FC_NAME_SERVER_STATS",
     WITH_COUNT(mdsFcNameServerStatsColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-PROCESS-MIB", 3, ".1.3.6.1.4.1.9.9.109.1.2.1.1", "MDS_PROCESS_TABLE",
     WITH_COUNT(mdsProcessTableColumns), WITH_COUNT(mdsProcessTableIndexParts),
     512, nullptr, defaultIndexDecoder},
    {"CISCO-VSAN-MIB", 2, ".1.3.6.1.4.1.9.9.282.1.1.3.1", "MDS_VSAN",
     WITH_COUNT(mdsVsanColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-VSAN-MIB", 2, ".1.3.6.1.4.1.9.9.282.1.2.5.1", "MDS_VSAN_INTERFACE",
     WITH_COUNT(mdsVsanInterfaceColumns), WITH_COUNT(ifIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 2, ".1.3.6.1.4.1.9.9.294.1.1.1.1", "MDS_ZONE_DEFAULT",
     WITH_COUNT(mdsZoneDefaultColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 2, ".1.3.6.1.4.1.9.9.294.1.1.2.1", "MDS_ZONE_PROPAGATION",
     WITH_COUNT(mdsZonePropagationColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 3, ".1.3.6.1.4.1.9.9.294.1.1.4.1", "MDS_ZONE_SET",
     WITH_COUNT(mdsZoneSetColumns), WITH_COUNT(mdsZoneSetIndexParts),
     4096, zoneSetHintSetup, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 3, ".1.3.6.1.4.1.9.9.294.1.1.7.1", "MDS_ZONE",
     WITH_COUNT(mdsZoneColumns), WITH_COUNT(zoneIndexParts),
     4096, zoneHintSetup, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 3, ".1.3.6.1.4.1.9.9.294.1.1.9.1", "MDS_ZONE_ALIAS",
     WITH_COUNT(mdsZoneAliasColumns), WITH_COUNT(zoneAliasIndexParts),
     1024, zoneAliasHintSetup, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 3, ".1.3.6.1.4.1.9.9.294.1.1.11.1", "MDS_ZONE_MEMBER",
     WITH_COUNT(mdsZoneMemberColumns), WITH_COUNT(zoneMemberIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 2, ".1.3.6.1.4.1.9.9.294.1.1.13.1", "MDS_ENFORCED_ZONE_SET",
     WITH_COUNT(mdsEnforcedZoneSetColumns), WITH_COUNT(vsanIndexParts),
     128, enforcedZoneSetHintSetup, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 2, ".1.3.6.1.4.1.9.9.294.1.1.15.1", "MDS_ZONE_ENFORCED",
     WITH_COUNT(mdsZoneEnforcedColumns), WITH_COUNT(zoneIndexParts),
     1024, zoneEnforcedHintSetup, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 3, ".1.3.6.1.4.1.9.9.294.1.1.17.1", "MDS_ZONE_ENFORCED_ALIAS",
     WITH_COUNT(mdsZoneEnforcedAliasColumns), WITH_COUNT(zoneAliasIndexParts),
     1024, zoneEnforcedAliasHintSetup, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 3, ".1.3.6.1.4.1.9.9.294.1.1.19.1", "MDS_ZONE_ENFORCED_MEMBER",
     WITH_COUNT(mdsZoneEnforcedMemberColumns), WITH_COUNT(zoneMemberIndexParts),
     1024, nullptr, defaultIndexDecoder},
    {"CISCO-ZS-MIB", 2, ".1.3.6.1.4.1.9.9.294.1.2.2.1", "MDS_ZONE_STATS",
     WITH_COUNT(mdsZoneStatsColumns), WITH_COUNT(vsanIndexParts),
     4096, nullptr, defaultIndexDecoder},
    {"CISCO-PORT-CHANNEL-MIB", 2, ".1.3.6.1.4.1.9.9.285.1.1.1.1", "MDS_PORT_CHANNEL",
     WITH_COUNT(mdsPortChannelColumns), WITH_COUNT(mdsPortChannelIndexParts),
     128, portChannelHintSetup, defaultIndexDecoder},
};

// Scalar groups: instance OID, attribute name.
const ScalarDef mdsNotificationEnableStatusScalars[] = {
    {".1.3.6.1.4.1.9.9.117.1.3.1.0", "cefcMIBEnableStatusNotification"},
    {".1.3.6.1.4.1.9.9.292.1.1.3.0", "rscnIlsRejectReqNotifyEnable"},
    {".1.3.6.1.4.1.9.9.292.1.1.4.0", "rscnElsRejectReqNotifyEnable"},
    {".1.3.6.1.4.1.9.9.293.1.1.5.0", "fcNameServerRejReqNotifyEnable"},
    {".1.3.6.1.4.1.9.9.294.1.1.26.0", "zoneServiceReqRejNotifyEnable"},
    {".1.3.6.1.4.1.9.9.294.1.1.27.0", "zoneMergeFailureNotifyEnable"},
    {".1.3.6.1.4.1.9.9.294.1.1.28.0", "zoneMergeSuccessNotifyEnable"},
    {".1.3.6.1.4.1.9.9.294.1.1.29.0", "zoneDefZoneBehvrChngNotifyEnable"},
    {".1.3.6.1.4.1.9.9.297.1.1.20.0", "fcsReqRejNotifyEnable"},
    {".1.3.6.1.4.1.9.9.297.1.1.21.0", "fcsDiscoveryCompleteNotifyEnable"},
    {".1.3.6.1.4.1.9.9.302.1.1.3.0", "dmReConfFabricChangeNotifyEnable"},
};

// Ten instance OIDs, each ending in ".0": seven under .1.3.6.1.4.1.9.9.176.1.1 (skipping .5), one
// under .176.1.2 and two under .198.1.1. Attribute names are written as spelled.
const ScalarDef mdsRedundancyFrameworkStatusScalars[] = {
    {".1.3.6.1.4.1.9.9.176.1.1.1.0", "cRFStatusUnitId"},
    {".1.3.6.1.4.1.9.9.176.1.1.2.0", "cRFStatusUnitState"},
    {".1.3.6.1.4.1.9.9.176.1.1.3.0", "cRFStatusPeerUnitId"},
    {".1.3.6.1.4.1.9.9.176.1.1.4.0", "cRFStatusPeerUnitState"},
    {".1.3.6.1.4.1.9.9.176.1.1.6.0", "cRFStatusDuplexMode"},
    {".1.3.6.1.4.1.9.9.176.1.1.7.0", "cRFStatusManualSwactInhibit"},
    {".1.3.6.1.4.1.9.9.176.1.1.8.0", "cRFStatusLastSwactReasonCode"},
    {".1.3.6.1.4.1.9.9.176.1.2.11.0", "cRFCfgAdminAction"},
    {".1.3.6.1.4.1.9.9.198.1.1.6.0", "cRfSupSysRunningConfigOper"},
    {".1.3.6.1.4.1.9.9.198.1.1.9.0", "RfSupSysStartupConfigOper"},
};

// Each count is taken with std::size and cast to uint32_t to match ScalarGroupDef::count, so
// adding a scalar needs no count edit. The first group's eleven OIDs span several subtrees and
// carry the label "VARIOUS".
const ScalarGroupDef scalarGroups[kScalarGroupCount] = {
    {"MDS_NOTIFICATION_ENABLE_STATUS", "VARIOUS", mdsNotificationEnableStatusScalars,
     static_cast<uint32_t>(std::size(mdsNotificationEnableStatusScalars))},
    {"MDS_REDUNDANCY_FRAMEWORK_STATUS", "CISCO-RF-MIB", mdsRedundancyFrameworkStatusScalars,
     static_cast<uint32_t>(std::size(mdsRedundancyFrameworkStatusScalars))},
};
