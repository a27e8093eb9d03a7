// Value formatters for packed octet-string columns, and the hint set-ups of
// the blocks that carry them. A formatter returns a malloc'd text or null;
// the SNMP access library owns and frees it.
#pragma once

class SNMPInt;
struct SnmpVarBind;

char* firmwareFormatter(SnmpVarBind* variable);
char* portChannelMemberListFormatter(SnmpVarBind* variable);
char* classOfServiceFormatter(SnmpVarBind* variable);

void portChannelHintSetup(SNMPInt* session);
void exchangeLinkParametersHintSetup(SNMPInt* session);
void portCapacityHintSetup(SNMPInt* session);
void fcIfLoginHintSetup(SNMPInt* session);
void zoneSetHintSetup(SNMPInt* session);
void enforcedZoneSetHintSetup(SNMPInt* session);
void zoneAliasHintSetup(SNMPInt* session);
void zoneEnforcedAliasHintSetup(SNMPInt* session);
void zoneHintSetup(SNMPInt* session);
void zoneEnforcedHintSetup(SNMPInt* session);
void domainManagerAreaHintSetup(SNMPInt* session);
void nameServerHintSetup(SNMPInt* session);
