// The trap catalogue: the 63 notifications the module turns into trap
// records, in lookup order. Names, OIDs and parameter names are written by
// hand and must stay exact ("cHcAlarmFallingThrsholdValStatus" is the MIB
// module's own spelling of that object, not a typo here). The description
// texts come from the generated trap_descriptions.inc; its generator,
// tools/gen_trap_descriptions.py, reads the (mib, trapName) pairs of the
// rows below, so this file is the only list of notifications.
#include "traps/trap_catalogue.h"

namespace {

#include "traps/trap_descriptions.inc"

// The arrays below are in the unnamed namespace, so their names have internal linkage and are
// reached only through the paramNames pointer of their row in trapList. They have static storage,
// so those pointers stay valid for the whole program even though trapList itself is visible to
// other files. A one-name array like this one gives trapExpectedParameters 1 through PARAMS.
const char* const kCcmSmtpServerFailNotifParams[] = {"ccmSmtpServersPort"};
// Six names here, so PARAMS computes 6 pointer sizes divided by 1 pointer size, giving 6 for this
// row's trapExpectedParameters. Adding or dropping a name changes that count with no other edit.
// PARAMS needs a real array: given a pointer, sizeof would yield the ratio of pointer to element
// size instead of the name count.
const char* const kCcCopyCompletionParams[] = {"ccCopyServerAddress", "ccCopyFileName", "ccCopyState", "ccCopyTimeStarted", "ccCopyTimeCompleted", "ccCopyFailCause"};
// Same two names as kDmNewPrincipalSwitchNotifyParams, but a separate array, so editing one row's
// list leaves the other unchanged. The same holds for the other identical pairs below: trunk down
// and up, FRU inserted and removed, and the two WWN shortage/available pairs.
const char* const kDmDomainIdNotAssignedNotifyParams[] = {"notifyVsanIndex", "cffFcFeElementName"};
const char* const kDmNewPrincipalSwitchNotifyParams[] = {"notifyVsanIndex", "cffFcFeElementName"};
// The fabric-change row expects only the VSAN index (count 1), while the two rows above also carry
// the element name (count 2).
const char* const kDmFabricChangeNotifyParams[] = {"notifyVsanIndex"};
const char* const kCefcModuleStatusChangeParams[] = {"cefcModuleOperStatus", "cefcModuleStatusLastChangeTime"};
const char* const kCefcPowerStatusChangeParams[] = {"cefcFRUPowerOperStatus", "cefcFRUPowerAdminStatus"};
const char* const kCefcFRUInsertedParams[] = {"entPhysicalContainedIn"};
const char* const kCefcFRURemovedParams[] = {"entPhysicalContainedIn"};
// Five entPhysical and cefc objects, so this row expects 5. The names come from more than one MIB
// module, so each string must match the object's own module spelling, not the trap's.
const char* const kCefcUnrecognizedFRUParams[] = {"entPhysicalClass", "entPhysicalVendorType", "entPhysicalName", "entPhysicalModelName", "cefcPhysicalStatus"};
const char* const kCefcFanTrayStatusChangeParams[] = {"cefcFanTrayOperStatus"};
const char* const kEntSensorThresholdNotificationParams[] = {"entSensorThresholdValue", "entSensorValue"};
const char* const kCiscoExtScsiLunDiscDoneNotifyParams[] = {"ciscoExtScsiLunDiscStatus"};
// Identical to the trunk-up list on the next line; both rows therefore expect 3.
const char* const kFcTrunkIfDownNotifyParams[] = {"fcTrunkIfOperStatus", "fcTrunkIfOperStatusCause", "fcTrunkIfOperStatusCauseDescr"};
const char* const kFcTrunkIfUpNotifyParams[] = {"fcTrunkIfOperStatus", "fcTrunkIfOperStatusCause", "fcTrunkIfOperStatusCauseDescr"};
// Four names, the last two being a reason code and its explanation, so this row expects 4.
const char* const kFcIfElpRejectParams[] = {"fcIfElpNbrNodeName", "fcIfElpNbrPortName", "fcIfElpRejectReasonCode", "fcIfElpRejectReasonCodeExpl"};
const char* const kFcPingCompletionNotifyParams[] = {"fcPingAddress", "fcPingTxPackets", "fcPingRxPackets"};
const char* const kFcsReqRejNotifyParams[] = {"fcsRejReasonCode", "fcsRejReasonCodeExplanation"};
const char* const kFcsDiscoveryCompleteNotifyParams[] = {"fcsVsanDiscoveryName"};
const char* const kFcTraceRouteCompletionNotifyParams[] = {"fcTraceRouteTargetAddr", "fcTraceRouteOperStatus"};
const char* const kCiscoFlashCopyCompletionTrapParams[] = {"ciscoFlashCopyStatus"};
const char* const kCiscoFlashPartitioningCompletionTrapParams[] = {"ciscoFlashPartitioningStatus"};
const char* const kCiscoFlashMiscOpCompletionTrapParams[] = {"ciscoFlashMiscOpStatus"};
const char* const kCiscoFlashDeviceChangeTrapParams[] = {"ciscoFlashDeviceIndex"};
// Six names mixing ifIndex and notifyVsanIndex with fspf objects. Along with
// kCcCopyCompletionParams this is one of the two six-name lists.
const char* const kFspfNbrStateChangeNotifyParams[] = {"ifIndex", "notifyVsanIndex", "fspfDomainId", "fspfIfNbrDomainId", "fspfIfNbrState", "fspfIfPrevNbrState"};
// Eight names: this list and the falling one below are the longest in the catalogue, so these are
// the only two rows whose trapExpectedParameters reaches 8.
const char* const kCHcRisingAlarmParams[] = {"cHcAlarmVariable", "cHcAlarmSampleType", "cHcAlarmAbsValue", "cHcAlarmValueStatus", "cHcAlarmRisingThreshAbsValueLo", "cHcAlarmRisingThreshAbsValueHi", "cHcAlarmRisingThresholdValStatus", "cHcAlarmRisingEventIndex"};
// Shares its first four names with the rising list above and differs only in the last four, which
// are the falling threshold halves, status and event index.
const char* const kCHcFallingAlarmParams[] = {"cHcAlarmVariable", "cHcAlarmSampleType", "cHcAlarmAbsValue", "cHcAlarmValueStatus", "cHcAlarmFallingThreshAbsValueLo", "cHcAlarmFallingThreshAbsValueHi", "cHcAlarmFallingThrsholdValStatus", "cHcAlarmFallingEventIndex"};
// Mirrors the initiator list below with Tgt and Intr swapped. Both have five names and expect 5.
const char* const kCIscsiTgtLoginFailureParams[] = {"cIscsiTgtLoginFailures", "cIscsiTgtLastFailureType", "cIscsiTgtLastIntrFailureName", "cIscsiTgtLastIntrFailureAddrType", "cIscsiTgtLastIntrFailureAddr"};
const char* const kCIscsiIntrLoginFailureParams[] = {"cIscsiIntrLoginFailures", "cIscsiIntrLastFailureType", "cIscsiIntrLastTgtFailureName", "cIscsiIntrLastTgtFailureAddrType", "cIscsiIntrLastTgtFailureAddr"};
// Three session-failure names, so this row expects 3, unlike the five of the two login-failure
// rows above.
const char* const kCIscsiInstSessionFailureParams[] = {"cIscsiInstSsnFailures", "cIscsiInstLastSsnFailureType", "cIscsiInstLastSsnRmtNodeName"};
const char* const kFcNameServerRejectRegNotifyParams[] = {"fcNameServerPortName", "fcNameServerRejectReasonCode", "fcNameServerRejReasonCodeExp"};
const char* const kFcNameServerDatabaseFullParams[] = {"notifyVsanIndex"};
// sysUpTime sits second, between two cRFStatus objects, so a list can interleave objects from
// different modules. This row expects 3.
const char* const kCiscoRFSwactNotifParams[] = {"cRFStatusUnitId", "sysUpTime", "cRFStatusLastSwactReasonCode"};
// Four names, so the progression row expects 4, one more than the switchover row above.
const char* const kCiscoRFProgressionNotifParams[] = {"cRFStatusUnitId", "cRFStatusUnitState", "cRFStatusPeerUnitId", "cRFStatusPeerUnitState"};
// Differs from the ILS list below only in the first name (Els versus Ils reason code). Both expect
// 2.
const char* const kRscnElsRejectReqNotifyParams[] = {"rscnElsRejReasonCode", "rscnNotifyFcId"};
const char* const kRscnIlsRejectReqNotifyParams[] = {"rscnIlsRejReasonCode", "rscnNotifyFcId"};
const char* const kCiscoScsiTgtDevStatusChangedParams[] = {"ciscoScsiTgtDeviceStatus"};
const char* const kCiscoScsiLuStatusChangedParams[] = {"ciscoScsiLuStatus"};
// Five clogHist names, so the syslog row expects 5.
const char* const kClogMessageGeneratedParams[] = {"clogHistFacility", "clogHistSeverity", "clogHistMsgName", "clogHistMsgText", "clogHistTimestamp"};
const char* const kCseHaRestartNotifyParams[] = {"cseHaRestartReason", "cseHaRestartService", "cseHaRestartStateless"};
const char* const kCiscoSystemClockChangedParams[] = {"csyClockDateAndTime"};
// The create row expects 2 (index and ifName), while the delete row below expects only 1, so
// paired notifications do not always share a count.
const char* const kVirtualNwIfCreateEntryNotifyParams[] = {"virtualNwIfIndex", "ifName"};
const char* const kVirtualNwIfDeleteEntryNotifyParams[] = {"virtualNwIfIndex"};
const char* const kVsanStatusChangeParams[] = {"notifyVsanIndex", "vsanAdminState", "vsanOperState"};
// The four WWN manager lists each hold one name, and the two lists of a shortage/available pair
// are identical.
const char* const kWwnmType1WwnShortageNotifyParams[] = {"wwnmType1AvailableWwns"};
const char* const kWwnmType1WwnAvailableNotifyParams[] = {"wwnmType1AvailableWwns"};
const char* const kWwnmTypeOtherWwnShortageNotifyParams[] = {"wwnmTypeOtherAvailableWwns"};
const char* const kWwnmTypeOtherWwnAvailableNotifyParams[] = {"wwnmTypeOtherAvailableWwns"};
// Four names, so the zone request-reject row expects 4.
const char* const kZoneServiceReqRejNotifyParams[] = {"zoneMemberFormat", "zoneMemberID", "zoneServiceRejReasonCode", "zoneServiceRejReasonCodeExp"};
// Differs from the merge-success list below only in its second name (Failure versus Success VSAN
// number). Both expect 2.
const char* const kZoneMergeFailureNotifyParams[] = {"ifIndex", "zoneMergeFailureVSANNum"};
const char* const kZoneMergeSuccessNotifyParams[] = {"ifIndex", "zoneMergeSuccessVSANNum"};
const char* const kZoneDefZoneBehaviourChngNotifyParams[] = {"zoneDefaultZoneBehaviour"};
// linkDown and linkUp share their first three names and differ only in the fourth,
// fcIfOperStatusCause here and fcIfOperMode below. Each row expects 4.
const char* const kLinkDownParams[] = {"ifIndex", "ifAdminStatus", "ifOperStatus", "fcIfOperStatusCause"};
const char* const kLinkUpParams[] = {"ifIndex", "ifAdminStatus", "ifOperStatus", "fcIfOperMode"};
// The RMON rising and falling lists differ only in their last name, the rising or falling
// threshold. Each row expects 5.
const char* const kRisingAlarmParams[] = {"alarmIndex", "alarmVariable", "alarmSampleType", "alarmValue", "alarmRisingThreshold"};
const char* const kFallingAlarmParams[] = {"alarmIndex", "alarmVariable", "alarmSampleType", "alarmValue", "alarmFallingThreshold"};
// The new-master row expects 1, and the auth-failure row below expects 2.
const char* const kVrrpTrapNewMasterParams[] = {"vrrpOperMasterIpAddr"};
const char* const kVrrpTrapAuthFailureParams[] = {"vrrpTrapPacketSrc", "vrrpTrapAuthErrorType"};
// Two names for the last row of trapList, which comes after the VRRP-MIB rows rather than next to
// the other modules' rows.
const char* const kConnUnitStatusChangeParams[] = {"connUnitStatus", "connUnitState"};

}  // namespace

// One row per line: {mib, trapName, trapOid, paramNames, trapExpectedParameters, description}.
// The count is computed from the names so the two cannot disagree.
#define PARAMS(array) array, static_cast<uint32_t>(sizeof(array) / sizeof(array[0]))
// C++ has no zero-length arrays, so a notification without parameters cannot go through PARAMS.
// NO_PARAMS supplies the null pointer and the count 0 that the header documents for that case.
// Four rows use it: entConfigChange, coldStart, warmStart and authenticationFailure. For these,
// reading paramNames[0] would dereference null, so readers must check the count first.
#define NO_PARAMS nullptr, 0u

// The bound is kTrapCount from the header, not deduced from the rows. A 64th row fails to compile.
// Dropping a row without lowering kTrapCount still compiles but leaves the last entry zero-filled,
// with null strings and count 0. Each row's description names a kDescription_<trapName> symbol
// that must exist in the included trap_descriptions.inc, or the row will not compile.
const TrapDef trapList[kTrapCount] = {
    {"CISCO-CALLHOME-MIB", "ccmSmtpServerFailNotif", ".1.3.6.1.4.1.9.9.300.0.1", PARAMS(kCcmSmtpServerFailNotifParams), kDescription_ccmSmtpServerFailNotif},
    {"CISCO-CONFIG-COPY-MIB", "ccCopyCompletion", ".1.3.6.1.4.1.9.9.96.2.1.1", PARAMS(kCcCopyCompletionParams), kDescription_ccCopyCompletion},
    {"CISCO-DM-MIB", "dmDomainIdNotAssignedNotify", ".1.3.6.1.4.1.9.9.302.1.3.0.1", PARAMS(kDmDomainIdNotAssignedNotifyParams), kDescription_dmDomainIdNotAssignedNotify},
    {"CISCO-DM-MIB", "dmNewPrincipalSwitchNotify", ".1.3.6.1.4.1.9.9.302.1.3.0.2", PARAMS(kDmNewPrincipalSwitchNotifyParams), kDescription_dmNewPrincipalSwitchNotify},
    {"CISCO-DM-MIB", "dmFabricChangeNotify", ".1.3.6.1.4.1.9.9.302.1.3.0.3", PARAMS(kDmFabricChangeNotifyParams), kDescription_dmFabricChangeNotify},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", "cefcModuleStatusChange", ".1.3.6.1.4.1.9.9.117.2.0.1", PARAMS(kCefcModuleStatusChangeParams), kDescription_cefcModuleStatusChange},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", "cefcPowerStatusChange", ".1.3.6.1.4.1.9.9.117.2.0.2", PARAMS(kCefcPowerStatusChangeParams), kDescription_cefcPowerStatusChange},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", "cefcFRUInserted", ".1.3.6.1.4.1.9.9.117.2.0.3", PARAMS(kCefcFRUInsertedParams), kDescription_cefcFRUInserted},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", "cefcFRURemoved", ".1.3.6.1.4.1.9.9.117.2.0.4", PARAMS(kCefcFRURemovedParams), kDescription_cefcFRURemoved},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", "cefcUnrecognizedFRU", ".1.3.6.1.4.1.9.9.117.2.0.5", PARAMS(kCefcUnrecognizedFRUParams), kDescription_cefcUnrecognizedFRU},
    {"CISCO-ENTITY-FRU-CONTROL-MIB", "cefcFanTrayStatusChange", ".1.3.6.1.4.1.9.9.117.2.0.6", PARAMS(kCefcFanTrayStatusChangeParams), kDescription_cefcFanTrayStatusChange},
    {"CISCO-ENTITY-SENSOR-MIB", "entSensorThresholdNotification", ".1.3.6.1.4.1.9.9.91.2.0.1", PARAMS(kEntSensorThresholdNotificationParams), kDescription_entSensorThresholdNotification},
    {"CISCO-EXT-SCSI-MIB", "ciscoExtScsiLunDiscDoneNotify", ".1.3.6.1.4.1.9.9.299.1.2.0.1", PARAMS(kCiscoExtScsiLunDiscDoneNotifyParams), kDescription_ciscoExtScsiLunDiscDoneNotify},
    {"CISCO-FC-FE-MIB", "fcTrunkIfDownNotify", ".1.3.6.1.4.1.9.9.289.1.3.0.1", PARAMS(kFcTrunkIfDownNotifyParams), kDescription_fcTrunkIfDownNotify},
    {"CISCO-FC-FE-MIB", "fcTrunkIfUpNotify", ".1.3.6.1.4.1.9.9.289.1.3.0.2", PARAMS(kFcTrunkIfUpNotifyParams), kDescription_fcTrunkIfUpNotify},
    {"CISCO-FC-FE-MIB", "fcIfElpReject", ".1.3.6.1.4.1.9.9.289.1.3.0.3", PARAMS(kFcIfElpRejectParams), kDescription_fcIfElpReject},
    {"CISCO-FCPING-MIB", "fcPingCompletionNotify", ".1.3.6.1.4.1.9.9.295.1.3.0.1", PARAMS(kFcPingCompletionNotifyParams), kDescription_fcPingCompletionNotify},
    {"CISCO-FCS-MIB", "fcsReqRejNotify", ".1.3.6.1.4.1.9.9.297.1.4.0.1", PARAMS(kFcsReqRejNotifyParams), kDescription_fcsReqRejNotify},
    {"CISCO-FCS-MIB", "fcsDiscoveryCompleteNotify", ".1.3.6.1.4.1.9.9.297.1.4.0.2", PARAMS(kFcsDiscoveryCompleteNotifyParams), kDescription_fcsDiscoveryCompleteNotify},
    {"CISCO-FCTRACEROUTE-MIB", "fcTraceRouteCompletionNotify", ".1.3.6.1.4.1.9.9.296.1.3.0.1", PARAMS(kFcTraceRouteCompletionNotifyParams), kDescription_fcTraceRouteCompletionNotify},
    {"CISCO-FLASH-MIB", "ciscoFlashCopyCompletionTrap", ".1.3.6.1.4.1.9.9.10.1.3.0.1", PARAMS(kCiscoFlashCopyCompletionTrapParams), kDescription_ciscoFlashCopyCompletionTrap},
    {"CISCO-FLASH-MIB", "ciscoFlashPartitioningCompletionTrap", ".1.3.6.1.4.1.9.9.10.1.3.0.2", PARAMS(kCiscoFlashPartitioningCompletionTrapParams), kDescription_ciscoFlashPartitioningCompletionTrap},
    {"CISCO-FLASH-MIB", "ciscoFlashMiscOpCompletionTrap", ".1.3.6.1.4.1.9.9.10.1.3.0.3", PARAMS(kCiscoFlashMiscOpCompletionTrapParams), kDescription_ciscoFlashMiscOpCompletionTrap},
    {"CISCO-FLASH-MIB", "ciscoFlashDeviceChangeTrap", ".1.3.6.1.4.1.9.9.10.1.3.0.4", PARAMS(kCiscoFlashDeviceChangeTrapParams), kDescription_ciscoFlashDeviceChangeTrap},
    {"CISCO-FSPF-MIB", "fspfNbrStateChangeNotify", ".1.3.6.1.4.1.9.9.287.3.0.1", PARAMS(kFspfNbrStateChangeNotifyParams), kDescription_fspfNbrStateChangeNotify},
    {"CISCO-HC-ALARM-MIB", "cHcRisingAlarm", ".1.3.6.1.4.1.9.10.93.2.0.1", PARAMS(kCHcRisingAlarmParams), kDescription_cHcRisingAlarm},
    {"CISCO-HC-ALARM-MIB", "cHcFallingAlarm", ".1.3.6.1.4.1.9.10.93.2.0.2", PARAMS(kCHcFallingAlarmParams), kDescription_cHcFallingAlarm},
    {"CISCO-ISCSI-MIB", "cIscsiTgtLoginFailure", ".1.3.6.1.4.1.9.10.94.2.0.1", PARAMS(kCIscsiTgtLoginFailureParams), kDescription_cIscsiTgtLoginFailure},
    {"CISCO-ISCSI-MIB", "cIscsiIntrLoginFailure", ".1.3.6.1.4.1.9.10.94.2.0.2", PARAMS(kCIscsiIntrLoginFailureParams), kDescription_cIscsiIntrLoginFailure},
    {"CISCO-ISCSI-MIB", "cIscsiInstSessionFailure", ".1.3.6.1.4.1.9.10.94.2.0.3", PARAMS(kCIscsiInstSessionFailureParams), kDescription_cIscsiInstSessionFailure},
    {"CISCO-NS-MIB", "fcNameServerRejectRegNotify", ".1.3.6.1.4.1.9.9.293.1.4.0.1", PARAMS(kFcNameServerRejectRegNotifyParams), kDescription_fcNameServerRejectRegNotify},
    {"CISCO-NS-MIB", "fcNameServerDatabaseFull", ".1.3.6.1.4.1.9.9.293.1.4.0.2", PARAMS(kFcNameServerDatabaseFullParams), kDescription_fcNameServerDatabaseFull},
    {"CISCO-RF-MIB", "ciscoRFSwactNotif", ".1.3.6.1.4.1.9.9.176.2.0.1", PARAMS(kCiscoRFSwactNotifParams), kDescription_ciscoRFSwactNotif},
    {"CISCO-RF-MIB", "ciscoRFProgressionNotif", ".1.3.6.1.4.1.9.9.176.2.0.2", PARAMS(kCiscoRFProgressionNotifParams), kDescription_ciscoRFProgressionNotif},
    {"CISCO-RSCN-MIB", "rscnElsRejectReqNotify", ".1.3.6.1.4.1.9.9.292.1.4.0.1", PARAMS(kRscnElsRejectReqNotifyParams), kDescription_rscnElsRejectReqNotify},
    {"CISCO-RSCN-MIB", "rscnIlsRejectReqNotify", ".1.3.6.1.4.1.9.9.292.1.4.0.2", PARAMS(kRscnIlsRejectReqNotifyParams), kDescription_rscnIlsRejectReqNotify},
    {"CISCO-SCSI-MIB", "ciscoScsiTgtDevStatusChanged", ".1.3.6.1.4.1.9.10.95.2.0.1", PARAMS(kCiscoScsiTgtDevStatusChangedParams), kDescription_ciscoScsiTgtDevStatusChanged},
    {"CISCO-SCSI-MIB", "ciscoScsiLuStatusChanged", ".1.3.6.1.4.1.9.10.95.2.0.2", PARAMS(kCiscoScsiLuStatusChangedParams), kDescription_ciscoScsiLuStatusChanged},
    {"CISCO-SYSLOG-MIB", "clogMessageGenerated", ".1.3.6.1.4.1.9.9.41.2.0.1", PARAMS(kClogMessageGeneratedParams), kDescription_clogMessageGenerated},
    {"CISCO-SYSTEM-EXT-MIB", "cseHaRestartNotify", ".1.3.6.1.4.1.9.9.305.1.3.5.0.1", PARAMS(kCseHaRestartNotifyParams), kDescription_cseHaRestartNotify},
    {"CISCO-SYSTEM-MIB", "ciscoSystemClockChanged", ".1.3.6.1.4.1.9.9.131.2.0.1", PARAMS(kCiscoSystemClockChangedParams), kDescription_ciscoSystemClockChanged},
    {"CISCO-VIRTUAL-NW-IF-MIB", "virtualNwIfCreateEntryNotify", ".1.3.6.1.4.1.9.9.290.1.3.0.1", PARAMS(kVirtualNwIfCreateEntryNotifyParams), kDescription_virtualNwIfCreateEntryNotify},
    {"CISCO-VIRTUAL-NW-IF-MIB", "virtualNwIfDeleteEntryNotify", ".1.3.6.1.4.1.9.9.290.1.3.0.2", PARAMS(kVirtualNwIfDeleteEntryNotifyParams), kDescription_virtualNwIfDeleteEntryNotify},
    {"CISCO-VSAN-MIB", "vsanStatusChange", ".1.3.6.1.4.1.9.9.282.1.3.0.1", PARAMS(kVsanStatusChangeParams), kDescription_vsanStatusChange},
    {"CISCO-WWNMGR-MIB", "wwnmType1WwnShortageNotify", ".1.3.6.1.4.1.9.9.286.1.2.1.0.1", PARAMS(kWwnmType1WwnShortageNotifyParams), kDescription_wwnmType1WwnShortageNotify},
    {"CISCO-WWNMGR-MIB", "wwnmType1WwnAvailableNotify", ".1.3.6.1.4.1.9.9.286.1.2.1.0.2", PARAMS(kWwnmType1WwnAvailableNotifyParams), kDescription_wwnmType1WwnAvailableNotify},
    {"CISCO-WWNMGR-MIB", "wwnmTypeOtherWwnShortageNotify", ".1.3.6.1.4.1.9.9.286.1.2.1.0.3", PARAMS(kWwnmTypeOtherWwnShortageNotifyParams), kDescription_wwnmTypeOtherWwnShortageNotify},
    {"CISCO-WWNMGR-MIB", "wwnmTypeOtherWwnAvailableNotify", ".1.3.6.1.4.1.9.9.286.1.2.1.0.4", PARAMS(kWwnmTypeOtherWwnAvailableNotifyParams), kDescription_wwnmTypeOtherWwnAvailableNotify},
    {"CISCO-ZS-MIB", "zoneServiceReqRejNotify", ".1.3.6.1.4.1.9.9.294.1.4.0.1", PARAMS(kZoneServiceReqRejNotifyParams), kDescription_zoneServiceReqRejNotify},
    {"CISCO-ZS-MIB", "zoneMergeFailureNotify", ".1.3.6.1.4.1.9.9.294.1.4.0.2", PARAMS(kZoneMergeFailureNotifyParams), kDescription_zoneMergeFailureNotify},
    {"CISCO-ZS-MIB", "zoneMergeSuccessNotify", ".1.3.6.1.4.1.9.9.294.1.4.0.3", PARAMS(kZoneMergeSuccessNotifyParams), kDescription_zoneMergeSuccessNotify},
    {"CISCO-ZS-MIB", "zoneDefZoneBehaviourChngNotify", ".1.3.6.1.4.1.9.9.294.1.4.0.4", PARAMS(kZoneDefZoneBehaviourChngNotifyParams), kDescription_zoneDefZoneBehaviourChngNotify},
    {"ENTITY-MIB", "entConfigChange", ".1.3.6.1.2.1.47.2.0.1", NO_PARAMS, kDescription_entConfigChange},
    {"IF-MIB", "linkDown", ".1.3.6.1.6.3.1.1.5.3", PARAMS(kLinkDownParams), kDescription_linkDown},
    {"IF-MIB", "linkUp", ".1.3.6.1.6.3.1.1.5.4", PARAMS(kLinkUpParams), kDescription_linkUp},
    {"RMON-MIB", "risingAlarm", ".1.3.6.1.2.1.16.0.1", PARAMS(kRisingAlarmParams), kDescription_risingAlarm},
    {"RMON-MIB", "fallingAlarm", ".1.3.6.1.2.1.16.0.2", PARAMS(kFallingAlarmParams), kDescription_fallingAlarm},
    {"SNMPv2-MIB", "coldStart", ".1.3.6.1.6.3.1.1.5.1", NO_PARAMS, kDescription_coldStart},
    {"SNMPv2-MIB", "warmStart", ".1.3.6.1.6.3.1.1.5.2", NO_PARAMS, kDescription_warmStart},
    {"SNMPv2-MIB", "authenticationFailure", ".1.3.6.1.6.3.1.1.5.5", NO_PARAMS, kDescription_authenticationFailure},
    {"VRRP-MIB", "vrrpTrapNewMaster", ".1.3.6.1.2.1.68.0.1", PARAMS(kVrrpTrapNewMasterParams), kDescription_vrrpTrapNewMaster},
    {"VRRP-MIB", "vrrpTrapAuthFailure", ".1.3.6.1.2.1.68.0.2", PARAMS(kVrrpTrapAuthFailureParams), kDescription_vrrpTrapAuthFailure},
    {"FCMGMT-MIB", "connUnitStatusChange", ".1.3.6.1.3.94", PARAMS(kConnUnitStatusChangeParams), kDescription_connUnitStatusChange},
};
