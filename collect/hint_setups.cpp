// Hint set-ups: before a row is fetched, register a format hint (and a value
// formatter where the module renders the value itself) on the positions of
// the block's packed columns. Position i is the i-th column of the block's
// list, so each set-up searches the catalogue's own column list by name.
//
// MDS_ZONE_ENFORCED searches its actual column names, zoneEnforcedZoneMemberList
// and zoneEnforcedZoneAliasList, so its member and alias lists are written in
// hex like those of MDS_ZONE and of every other zone list.
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "collect/hint_setups.h"
#include "collect/value_formatters.h"
#include "hostapi/snmp_access.h"

namespace {

struct HintRule {
    const char* column;  // column name searched
    fmthint_t hint;
    valueFormatter_t formatter;  // only with FMT_FORMATTER
};

constexpr HintRule hex(const char* column) { return {column, FMT_HEX, nullptr}; }
constexpr HintRule formatted(const char* column, valueFormatter_t formatter) {
    return {column, FMT_FORMATTER, formatter};
}

// Each rule searches from position 0; a rule that finds no column registers
// nothing.
template <size_t N>
void applyHints(SNMPInt* session, const char* const (&columns)[N], std::initializer_list<HintRule> rules) {
    if (session == nullptr) {
        return;
    }
    for (const HintRule& rule : rules) {
        const int position = hintPosition(columns, static_cast<int>(N), rule.column);
        if (position >= 0) {
            session->format_hint(position, rule.hint, rule.formatter);
        }
    }
}

}  // namespace

int hintPosition(const char* const* columns, int ncols, const char* name) {
    if (columns == nullptr || name == nullptr) {
        return -1;
    }
    const size_t length = std::strlen(name);
    for (int i = 0; i < ncols; ++i) {
        // An entry shorter than the name stops at its terminator and differs.
        if (columns[i] != nullptr && std::strncmp(columns[i], name, length) == 0) {
            return i;
        }
    }
    return -1;
}

void portChannelHintSetup(SNMPInt* session) {
    applyHints(session, mdsPortChannelColumns, {formatted("portChannelMemberList", portChannelMemberListFormatter)});
}

void exchangeLinkParametersHintSetup(SNMPInt* session) {
    applyHints(session, mdsExchangeLinkParametersColumns,
               {formatted("fcIfElpCosSuppAgreed", classOfServiceFormatter)});
}

void portCapacityHintSetup(SNMPInt* session) {
    applyHints(session, mdsPortCapacityColumns, {formatted("fcIfCapCos", classOfServiceFormatter)});
}

void fcIfLoginHintSetup(SNMPInt* session) {
    applyHints(session, mdsFcIfLoginColumns, {formatted("fcIfNxCosSuppAgreed", classOfServiceFormatter)});
}

void zoneSetHintSetup(SNMPInt* session) {
    applyHints(session, mdsZoneSetColumns, {hex("zoneSetZoneList")});
}

void enforcedZoneSetHintSetup(SNMPInt* session) {
    applyHints(session, mdsEnforcedZoneSetColumns, {hex("zoneEnforcedZoneSetZoneList")});
}

void zoneAliasHintSetup(SNMPInt* session) {
    applyHints(session, mdsZoneAliasColumns, {hex("zoneAliasMemberList")});
}

void zoneEnforcedAliasHintSetup(SNMPInt* session) {
    applyHints(session, mdsZoneEnforcedAliasColumns, {hex("zoneEnforcedZoneAliasMemberList")});
}

void zoneHintSetup(SNMPInt* session) {
    applyHints(session, mdsZoneColumns, {hex("zoneMemberList"), hex("zoneAliasList")});
}

void zoneEnforcedHintSetup(SNMPInt* session) {
    applyHints(session, mdsZoneEnforcedColumns,
               {hex("zoneEnforcedZoneMemberList"), hex("zoneEnforcedZoneAliasList")});
}

void domainManagerAreaHintSetup(SNMPInt* session) {
    applyHints(session, mdsDomainManagerAreaColumns, {hex("dmAreaAssignedPortIdList")});
}

// The name server's class of service is written in hex, not through
// classOfServiceFormatter.
void nameServerHintSetup(SNMPInt* session) {
    applyHints(session, mdsFcNameServerColumns, {hex("fcNameServerClassOfSvc")});
}
