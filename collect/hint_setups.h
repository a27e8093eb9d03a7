// The hint set-ups' view of the catalogue: the column lists of the twelve
// blocks whose packed columns get a format hint (defined with the rest of the
// catalogue data), and the column search every set-up uses.
#pragma once

extern const char* const mdsFcIfLoginColumns[11];  // MDS_FC_IF_LOGIN
extern const char* const mdsExchangeLinkParametersColumns[14];  // MDS_EXCHANGE_LINK_PARAMETERS
extern const char* const mdsPortCapacityColumns[18];  // MDS_PORT_CAPACITY
extern const char* const mdsDomainManagerAreaColumns[1];  // MDS_DOMAIN_MANAGER_AREA
extern const char* const mdsFcNameServerColumns[13];  // MDS_FC_NAME_SERVER
extern const char* const mdsZoneSetColumns[4];  // MDS_ZONE_SET
extern const char* const mdsZoneColumns[5];  // MDS_ZONE
extern const char* const mdsZoneAliasColumns[3];  // MDS_ZONE_ALIAS
extern const char* const mdsEnforcedZoneSetColumns[3];  // MDS_ENFORCED_ZONE_SET
extern const char* const mdsZoneEnforcedColumns[4];  // MDS_ZONE_ENFORCED
extern const char* const mdsZoneEnforcedAliasColumns[2];  // MDS_ZONE_ENFORCED_ALIAS
extern const char* const mdsPortChannelColumns[10];  // MDS_PORT_CHANNEL

// Position of the first column spec whose leading characters equal name (a
// prefix match against the whole spec, so "zoneName" finds "zoneName:2"), or
// -1 when no spec in columns[0..ncols-1] matches.
int hintPosition(const char* const* columns, int ncols, const char* name);
