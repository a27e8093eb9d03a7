// The collection viewer in process: the reader's verdicts on broken and
// foreign input, the value helpers, the model's joins (zoning through
// bitmaps, member tables and aliases; name-server logins; interfaces and
// port channels; FC-management units and ports), the escaping of the page
// and the JSON, and diff rules the end-to-end test does not reach.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <map>
#include <string>
#include <vector>

#include "viewer/admin_forms.h"
#include "viewer/attention.h"
#include "viewer/collection_diff.h"
#include "viewer/collection_file.h"
#include "viewer/xml_input_filter.h"
#include "viewer/html_table.h"
#include "viewer/mib_enums.h"
#include "viewer/model_json.h"
#include "viewer/switch_hardware.h"
#include "viewer/switch_model.h"
#include "viewer/view_page.h"

namespace {

// A small MDS collection in the module's layout: VSAN 10 with two zones, an
// alias, zone sets, the enforced copy, a name server, interfaces and a port
// channel.
const char kMdsFixture[] = R"xml(<MDS_SW ipaddress="127.0.0.1:16100" community="c" wwn="20:00:00:0d:ec:2b:1a:40" switchName="edge-1" >
	<MDS_FIRMWARE firmwareImage="8.4(2c)"  />
	<MDS_PHYSICAL_ENTITY  mib="ENTITY-MIB">
		<ENTRY  entPhysicalIndex="10" entPhysicalDescr="MDS 9148S chassis" entPhysicalClass="3" entPhysicalSerialNum="JAF1" entPhysicalModelName="DS-C9148S"  />
	</MDS_PHYSICAL_ENTITY>
	<MDS_IF_ENTRY  mib="IF-MIB">
		<ENTRY  ifIndex="16777216" ifDescr="fc1/1" ifType="56" ifPhysAddress="20:01:00:0d:ec:2b:1a:40" ifAdminStatus="1" ifOperStatus="1" ifInOctets="5"  />
		<ENTRY  ifIndex="16781312" ifDescr="fc1/2" ifType="56" ifAdminStatus="1" ifOperStatus="2"  />
		<ENTRY  ifIndex="67108864" ifDescr="port-channel 1" ifType="56" ifAdminStatus="1" ifOperStatus="1"  />
	</MDS_IF_ENTRY>
	<MDS_IF_EXTENSION2  mib="IF-MIB">
		<ENTRY  ifIndex="16777216" ifName="fc1/1" ifHighSpeed="8000" ifAlias="host a"  />
	</MDS_IF_EXTENSION2>
	<MDS_FC_IF_ENTRY  mib="CISCO-FC-FE-MIB">
		<ENTRY  ifIndex="16777216" fcIfWwn="20:01:00:0d:ec:2b:1a:40" fcIfOperMode="2" fcIfPortChannelIfIndex="0"  />
		<ENTRY  ifIndex="16781312" fcIfWwn="20:02:00:0d:ec:2b:1a:40" fcIfOperMode="4" fcIfPortChannelIfIndex="67108864" fcIfOperStatusCauseDescr="Link failure"  />
	</MDS_FC_IF_ENTRY>
	<MDS_FC_NAME_SERVER  mib="CISCO-NS-MIB">
		<ENTRY  vsanIndex="10"  fcNameServerPortIdentifier="a:1:0" fcNameServerPortName="21:00:00:e0:8b:00:00:01" fcNameServerNodeName="20:00:00:e0:8b:00:00:01" fcNameServerFC4Type="00:00:01:00" fcNameServerPortType="2" fcNameServerFabricPortName="20:01:00:0d:ec:2b:1a:40"  />
	</MDS_FC_NAME_SERVER>
	<MDS_VSAN  mib="CISCO-VSAN-MIB">
		<ENTRY  vsanIndex="10" vsanName="prod" vsanAdminState="1" vsanOperState="1"  />
	</MDS_VSAN>
	<MDS_ZONE_SET  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneSetIndex="1" zoneSetName="zs_prod" zoneSetZoneList="c0"  />
		<ENTRY  vsanIndex="10"  zoneSetIndex="2" zoneSetName="zs_old" zoneSetZoneList="40"  />
	</MDS_ZONE_SET>
	<MDS_ZONE  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneIndex="1" zoneName="z_host_a" zoneMemberList="c0" zoneAliasList="80"  />
		<ENTRY  vsanIndex="10"  zoneIndex="2" zoneName="z_empty" zoneMemberList="" zoneAliasList=""  />
	</MDS_ZONE>
	<MDS_ZONE_ALIAS  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneAliasIndex="1" zoneAliasName="host&#60;a&#62;" zoneAliasMemberList="80"  />
	</MDS_ZONE_ALIAS>
	<MDS_ZONE_MEMBER  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneMemberFormat="1" zoneMemberID="21:00:00:e0:8b:00:00:01"  />
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="2" zoneMemberFormat="3" zoneMemberID="a:2:0"  />
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="3" zoneMemberFormat="1" zoneMemberID="50:00:00:00:00:00:00:99"  />
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="2"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneMemberFormat="1" zoneMemberID="21:00:00:e0:8b:00:00:01"  />
	</MDS_ZONE_MEMBER>
	<MDS_ENFORCED_ZONE_SET  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10" zoneEnforcedZoneSetName="zs_prod" zoneEnforcedZoneSetZoneList="40" zoneEnforcedZoneSetActivateTime="100"  />
	</MDS_ENFORCED_ZONE_SET>
	<MDS_ZONE_ENFORCED  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneIndex="1" zoneEnforcedZoneName="z_host_a" zoneEnforcedZoneMemberList="80" zoneEnforcedZoneAliasList=""  />
		<ENTRY  vsanIndex="10"  zoneIndex="2" zoneEnforcedZoneName="z_array" zoneEnforcedZoneMemberList="80" zoneEnforcedZoneAliasList=""  />
	</MDS_ZONE_ENFORCED>
	<MDS_ZONE_ENFORCED_MEMBER  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="2"  zoneMemberIndex="1" zoneEnforcedZoneMemberFormat="4" zoneEnforcedZoneMemberID="2002000dec2b1a40"  />
	</MDS_ZONE_ENFORCED_MEMBER>
	<MDS_PORT_CHANNEL  mib="CISCO-PORT-CHANNEL-MIB">
		<ENTRY  portChannelIndex="1" ifIndex="67108864" portChannelAdminChannelMode="1" portChannelOperChannelMode="1" portChannelMemberList="16781312:16777999"  />
	</MDS_PORT_CHANNEL>
<MDS_FAILED_BLOCKS blocks="IP_ADDR_TABLE:MDS_FC_ROUTE:" />
</MDS_SW>
)xml";

// Uses EXPECT rather than ASSERT, so a parse failure is reported and the caller still gets the
// partly filled file back.
CollectionFile parsed(const std::string& text) {
    CollectionFile file;
    std::string error;
    EXPECT_TRUE(parseCollectionText(text, "fixture.xml", file, error)) << error;
    return file;
}

// Every refusal must contain its message and must start with the file name passed in, followed by
// ": " (rfind at position 0 tests for a prefix). Cutting at the z_empty row ends the text inside a
// row. Cutting before the VSAN block ends it after a complete block but without the closing root
// tag. Both cases must say "truncated".
TEST(CollectionFileTest, BrokenOrForeignInputIsRefusedWithAClearMessage) {
    const std::string fixture = kMdsFixture;
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"cut inside a row", fixture.substr(0, fixture.find("zoneName=\"z_empty\"")), "truncated"},
        {"cut after a block", fixture.substr(0, fixture.find("\t<MDS_VSAN ")), "truncated"},
        {"foreign root", "<?xml version=\"1.0\"?><html><body/></html>", "not a collection file: the root element is <html>"},
        {"no element", "", "not a collection file: it holds no XML element"},
        {"plain text", "address,community\n", "not a collection file: it holds no XML element"},
        {"broken attribute", "<MDS_SW wwn=\"20 >\n</MDS_SW>", "not a well-formed collection file"},
    };
    for (const Case& c : cases) {
        CollectionFile file;
        std::string error;
        EXPECT_FALSE(parseCollectionText(c.text, "x.xml", file, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.rfind("x.xml: ", 0), 0u) << c.what << ": " << error;
    }
    CollectionFile file;
    std::string error;
    // loadCollectionFile reads from disk, and a path it cannot open is reported as "cannot read".
    EXPECT_FALSE(loadCollectionFile("/nonexistent/collection.xml", file, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// The kind is the root name without its "_SW" suffix, and the root's attributes form the header.
// Blocks with ENTRY rows go into rows() with their mib attribute. An element without rows, such as
// MDS_FIRMWARE, goes into singles. The colon list of failed blocks, which ends in a colon, gives
// exactly two names. A block that is not in the file gives no rows instead of an error.
TEST(CollectionFileTest, ReadsBlocksSingleElementsAndFailedBlocks) {
    const CollectionFile file = parsed(kMdsFixture);
    EXPECT_EQ(file.kind, "MDS");
    EXPECT_EQ(file.header.get("switchName"), "edge-1");
    EXPECT_EQ(file.rows("MDS_ZONE_MEMBER").size(), 4u);
    EXPECT_EQ(file.blockMibs.at("MDS_ZONE"), "CISCO-ZS-MIB");
    EXPECT_EQ(file.singles.at("MDS_FIRMWARE").get("firmwareImage"), "8.4(2c)");
    EXPECT_EQ(file.rows("MDS_ZONE_ALIAS")[0].get("zoneAliasName"), "host<a>");  // character references resolved
    EXPECT_EQ(file.failedBlocks, (std::vector<std::string>{"IP_ADDR_TABLE", "MDS_FC_ROUTE"}));
    EXPECT_TRUE(file.rows("NO_SUCH_BLOCK").empty());
}

// The reader's input filter: characters XML does not allow become visible
// escapes or U+FFFD, the same wherever the input is cut into parts.
TEST(CollectionFileTest, InputFilterGivesXmlCharactersWhereverTheInputIsCut) {
    // Each case is fed in two parts at every cut position and then finished, and the output must
    // never depend on where the cut fell. Numeric references to control characters and raw control
    // bytes become visible backslash-x text, while tab, newline and CR stay. Each invalid or
    // truncated UTF-8 byte becomes U+FFFD. References to surrogates, 65535 or values past 0x10FFFF
    // become U+FFFD, and so does a raw U+FFFF. Named and ordinary references, an overlong number
    // and a reference cut off at the end are passed on unchanged.
    const struct {
        std::string in, out;
    } cases[] = {
        {"<A b=\"plain &amp; &#60; &#x41;\"/>", "<A b=\"plain &amp; &#60; &#x41;\"/>"},
        {"a&#27;]0;t&#7;b", "a\\x1b]0;t\\x07b"},
        {"&#x1B;[1;31m&#0;", "\\x1b[1;31m\\x00"},
        {"raw\x1b[2J\x07", "raw\\x1b[2J\\x07"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {"bad\xff\xc3\x28", "bad\xef\xbf\xbd\xef\xbf\xbd("},
        {"ok\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "ok\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"&#xD800;&#65535;&#x110000;\xef\xbf\xbf", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"&#99999999999999999999;", "&#99999999999999999999;"},  // too long: the parser's to refuse
        {"cut\xe2\x82", "cut\xef\xbf\xbd\xef\xbf\xbd"},
        {"end&#2", "end&#2"},
    };
    for (const auto& c : cases) {
        // The cut runs from 0 to the full size inclusive, so the cases with an empty first part
        // and an empty last part are covered too.
        for (size_t cut = 0; cut <= c.in.size(); ++cut) {
            XmlInputFilter filter;
            std::string out;
            filter.feed(std::string_view(c.in).substr(0, cut), out);
            filter.feed(std::string_view(c.in).substr(cut), out);
            filter.finish(out);
            EXPECT_EQ(out, c.out) << c.in << " cut at " << cut;
        }
    }
}

// Control characters and invalid UTF-8 in a file are read, not refused; a
// reader that names the blocks it uses keeps only their rows.
TEST(CollectionFileTest, HostileTextIsReadAndOnlyTheBlocksUsedAreKept) {
    // The &#27; reference in the header comes out as backslash-x text and the 0xff byte as U+FFFD.
    // The raw BEL byte in a row attribute is escaped the same way.
    const CollectionFile file = parsed("<MDS_SW switchName=\"sw&#27;[31m\xff\">\n"
                                       "\t<MDS_ZONE  mib=\"CISCO-ZS-MIB\">\n\t\t<ENTRY  zoneName=\"z\x07\" />\n\t</MDS_ZONE>\n"
                                       "</MDS_SW>\n");
    EXPECT_EQ(file.header.get("switchName"), "sw\\x1b[31m\xef\xbf\xbd");
    EXPECT_EQ(file.rows("MDS_ZONE").at(0).get("zoneName"), "z\\x07");

    const std::string path = testing::TempDir() + "/blocks-kept.xml";
    std::ofstream(path) << kMdsFixture;
    CollectionFile kept;
    std::string error;
    int rounds = 0;
    // The loader calls the callback once per round, passing the file as kept so far, and calling
    // rows() on it names a block the caller uses. The condition itself asks for MDS_ZONE, so the
    // expected three rounds fit this sequence: zones only, then zones and their members, then
    // nothing new.
    ASSERT_TRUE(loadCollectionFileFor(path, kept, error, [&](const CollectionFile& f) {
        ++rounds;
        // Asks for the zone members only once it has seen zones, as a model
        // that follows the rows of one block into another does.
        if (!f.rows("MDS_ZONE").empty()) f.rows("MDS_ZONE_MEMBER");
    })) << error;
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(kept.rows("MDS_ZONE_MEMBER").size(), 4u);
    EXPECT_FALSE(kept.rows("MDS_ZONE").empty());
    // A block never asked for is still listed in blocks but holds no rows. Single elements are
    // kept either way.
    EXPECT_TRUE(kept.blocks.at("MDS_ZONE_ALIAS").empty());  // never asked for: listed, no rows
    EXPECT_EQ(kept.singles.at("MDS_FIRMWARE").get("firmwareImage"), "8.4(2c)");
    std::remove(path.c_str());
}

// With n parts expected, normalizeHexId pads colon-separated parts to two lower-case digits, or
// splits 2n plain hex digits into pairs. A wrong part count, a non-hex part or an empty part
// leaves the text unchanged.
TEST(ViewerValuesTest, HexIdentifiersBitmapsFc4TypesUptime) {
    EXPECT_EQ(normalizeHexId("20:0:0:d:ec:2b:1a:40", 8), "20:00:00:0d:ec:2b:1a:40");
    EXPECT_EQ(normalizeHexId("2000000DEC2B1A40", 8), "20:00:00:0d:ec:2b:1a:40");
    EXPECT_EQ(normalizeHexId("ef:1:0", 3), "ef:01:00");
    EXPECT_EQ(normalizeHexId("ef:1:0", 8), "ef:1:0");          // wrong length: unchanged
    EXPECT_EQ(normalizeHexId("fc1/1", 3), "fc1/1");            // not hex: unchanged
    EXPECT_EQ(normalizeHexId("20::00", 3), "20::00");

    // Bits are numbered from 1 at the top bit of the first octet, so "c0:00" gives 1 and 2, and
    // "01:80" gives 8 and then 9, the first bit of the second octet. Empty or non-hex text gives
    // no members.
    EXPECT_EQ(bitmapMembers("c0:00"), (std::vector<int>{1, 2}));
    EXPECT_EQ(bitmapMembers("01:80"), (std::vector<int>{8, 9}));
    EXPECT_EQ(bitmapMembers("ff").size(), 8u);
    EXPECT_TRUE(bitmapMembers("").empty());
    EXPECT_TRUE(bitmapMembers("zz").empty());

    // Named types are joined with ", ". A set bit without a name is shown as "type 0x.." rather
    // than dropped, and empty text gives empty text.
    EXPECT_EQ(fc4TypeNames("00:00:01:00"), "FCP");
    EXPECT_EQ(fc4TypeNames("00:00:01:20:00:00:00:01"), "IP, FCP, GS");
    EXPECT_EQ(fc4TypeNames("00:00:00:02"), "type 0x01");
    EXPECT_EQ(fc4TypeNames(""), "");

    // The value is in hundredths of a second: 9000000 / 100 = 90000 s, which is 1 day plus 3600 s,
    // giving "1d 01:00:00". Non-numeric text is returned unchanged.
    EXPECT_EQ(uptimeText("9000000"), "1d 01:00:00");
    EXPECT_EQ(uptimeText("abc"), "abc");

    // A number the attribute's MIB names becomes its label. An unnamed number, text that is not a
    // number, and an attribute with no label table all come back unchanged.
    EXPECT_EQ(enumLabel("ifOperStatus", "2"), "down");
    EXPECT_EQ(enumLabel("ifType", "56"), "fibreChannel");
    EXPECT_EQ(enumLabel("ifOperStatus", "99"), "99");  // a number the MIB does not name stays
    EXPECT_EQ(enumLabel("ifOperStatus", "up"), "up");
    EXPECT_EQ(enumLabel("noSuchAttribute", "1"), "1");
    EXPECT_TRUE(hasEnumLabels("connUnitPortState"));
}

// Zone 1's member bitmap "c0" selects member rows 1 and 2 of type 1 with parent 1. Its alias
// bitmap "80" selects alias 1, whose type-2 row adds a third member marked viaAlias. The first
// member's WWN matches the name-server login, which supplies the normalized FC-ID "0a:01:00" and
// the alias name. Formats 1, 3 and 4 read as wwn, fcAddr and fwwn.
TEST(SwitchModelTest, ZoningFollowsBitmapsMemberTablesAndAliases) {
    const SwitchModel model = buildSwitchModel(parsed(kMdsFixture));
    ASSERT_EQ(model.zones.size(), 2u);
    const ZoneView& zone = model.zones[0];
    EXPECT_EQ(zone.name, "z_host_a");
    // Members 1 and 2 are in the bitmap, 3 is not; the alias adds its member.
    ASSERT_EQ(zone.members.size(), 3u);
    EXPECT_EQ(zone.members[0].id, "21:00:00:e0:8b:00:00:01");
    EXPECT_EQ(zone.members[0].format, "wwn");
    EXPECT_EQ(zone.members[0].aliases, "host<a>");
    EXPECT_EQ(zone.members[0].fcid, "0a:01:00");
    EXPECT_EQ(zone.members[1].id, "0a:02:00");
    EXPECT_EQ(zone.members[1].format, "fcAddr");
    EXPECT_EQ(zone.members[2].viaAlias, "host<a>");
    EXPECT_TRUE(model.zones[1].members.empty());

    // zs_prod is marked active because the enforced zone set carries its name. Its own bitmap "c0"
    // lists both configured zones.
    ASSERT_EQ(model.zoneSets.size(), 2u);
    EXPECT_EQ(model.zoneSets[0].zones, (std::vector<std::string>{"z_host_a", "z_empty"}));
    EXPECT_TRUE(model.zoneSets[0].active);
    EXPECT_FALSE(model.zoneSets[1].active);
    ASSERT_EQ(model.aliases.size(), 1u);
    EXPECT_EQ(model.aliases[0].members, (std::vector<std::string>{"21:00:00:e0:8b:00:00:01"}));

    // The active zone set holds only the zone its bitmap names.
    ASSERT_EQ(model.activeZoneSets.size(), 1u);
    const ActiveZoneSetView& active = model.activeZoneSets[0];
    EXPECT_EQ(active.name, "zs_prod");
    ASSERT_EQ(active.zones.size(), 1u);
    EXPECT_EQ(active.zones[0].name, "z_array");
    ASSERT_EQ(active.zones[0].members.size(), 1u);
    EXPECT_EQ(active.zones[0].members[0].id, "20:02:00:0d:ec:2b:1a:40");
    EXPECT_EQ(active.zones[0].members[0].format, "fwwn");
}

// Two VSANs whose zoning uses the same indexes and the same zone-set name:
// every join (members to zones, aliases, logins, the active zone set) stays
// within its own VSAN.
const char kTwoVsanFixture[] = R"xml(<MDS_SW ipaddress="127.0.0.1:16100" community="c" wwn="20:00:00:0d:ec:2b:1a:41" switchName="core-2" >
	<MDS_FC_NAME_SERVER  mib="CISCO-NS-MIB">
		<ENTRY  vsanIndex="10"  fcNameServerPortIdentifier="a:1:0" fcNameServerPortName="21:00:00:e0:8b:00:00:01"  />
		<ENTRY  vsanIndex="20"  fcNameServerPortIdentifier="14:1:0" fcNameServerPortName="21:00:00:e0:8b:00:00:02"  />
	</MDS_FC_NAME_SERVER>
	<MDS_ZONE_SET  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneSetIndex="1" zoneSetName="zs" zoneSetZoneList="80"  />
		<ENTRY  vsanIndex="20"  zoneSetIndex="1" zoneSetName="zs" zoneSetZoneList="80"  />
		<ENTRY  vsanIndex="20"  zoneSetIndex="2" zoneSetName="zs_spare" zoneSetZoneList=""  />
	</MDS_ZONE_SET>
	<MDS_ZONE  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneIndex="1" zoneName="z_ten" zoneMemberList="80" zoneAliasList="80"  />
		<ENTRY  vsanIndex="20"  zoneIndex="1" zoneName="z_twenty" zoneMemberList="80" zoneAliasList="80"  />
	</MDS_ZONE>
	<MDS_ZONE_ALIAS  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneAliasIndex="1" zoneAliasName="al_ten" zoneAliasMemberList="80"  />
		<ENTRY  vsanIndex="20"  zoneAliasIndex="1" zoneAliasName="al_twenty" zoneAliasMemberList="80"  />
	</MDS_ZONE_ALIAS>
	<MDS_ZONE_MEMBER  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneMemberFormat="1" zoneMemberID="21:00:00:e0:8b:00:00:01"  />
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="2"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneMemberFormat="1" zoneMemberID="21:00:00:e0:8b:00:00:10"  />
		<ENTRY  vsanIndex="20"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneMemberFormat="1" zoneMemberID="21:00:00:e0:8b:00:00:02"  />
		<ENTRY  vsanIndex="20"  zoneMemberTypeIndex="2"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneMemberFormat="1" zoneMemberID="21:00:00:e0:8b:00:00:20"  />
	</MDS_ZONE_MEMBER>
	<MDS_ENFORCED_ZONE_SET  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10" zoneEnforcedZoneSetName="zs" zoneEnforcedZoneSetZoneList="80"  />
		<ENTRY  vsanIndex="20" zoneEnforcedZoneSetName="zs_spare" zoneEnforcedZoneSetZoneList="80"  />
	</MDS_ENFORCED_ZONE_SET>
	<MDS_ZONE_ENFORCED  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneIndex="1" zoneEnforcedZoneName="z_ten" zoneEnforcedZoneMemberList="80" zoneEnforcedZoneAliasList=""  />
		<ENTRY  vsanIndex="20"  zoneIndex="1" zoneEnforcedZoneName="z_twenty" zoneEnforcedZoneMemberList="80" zoneEnforcedZoneAliasList=""  />
	</MDS_ZONE_ENFORCED>
	<MDS_ZONE_ENFORCED_MEMBER  mib="CISCO-ZS-MIB">
		<ENTRY  vsanIndex="10"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneEnforcedZoneMemberFormat="1" zoneEnforcedZoneMemberID="21:00:00:e0:8b:00:00:01"  />
		<ENTRY  vsanIndex="20"  zoneMemberTypeIndex="1"  zoneMemberParentIndex="1"  zoneMemberIndex="1" zoneEnforcedZoneMemberFormat="1" zoneEnforcedZoneMemberID="21:00:00:e0:8b:00:00:02"  />
	</MDS_ZONE_ENFORCED_MEMBER>
</MDS_SW>
)xml";

// Both VSANs use zone index 1, alias index 1 and member parent 1. Only a join keyed on the VSAN as
// well gives each zone its own members, aliases and name-server FC-IDs. Members reached through an
// alias have no login in either VSAN, so their FC-ID is empty.
TEST(SwitchModelTest, TwoVsansWithEqualIndexesAndNamesStayApart) {
    const SwitchModel model = buildSwitchModel(parsed(kTwoVsanFixture));
    // (VSAN, zone) -> its members as "id via alias @ FC-ID".
    std::map<std::string, std::vector<std::string>> zones;
    for (const ZoneView& zone : model.zones)
        for (const ZoneMemberView& member : zone.members)
            zones[zone.vsan + " " + zone.name].push_back(member.id + " via " + member.viaAlias + " @ " + member.fcid);
    EXPECT_EQ(zones, (std::map<std::string, std::vector<std::string>>{
                         {"10 z_ten", {"21:00:00:e0:8b:00:00:01 via  @ 0a:01:00", "21:00:00:e0:8b:00:00:10 via al_ten @ "}},
                         {"20 z_twenty",
                          {"21:00:00:e0:8b:00:00:02 via  @ 14:01:00", "21:00:00:e0:8b:00:00:20 via al_twenty @ "}}}));
    // The zone set "zs" is active in VSAN 10 only; VSAN 20 enforces zs_spare.
    std::map<std::string, std::string> sets;
    for (const ZoneSetView& set : model.zoneSets) {
        std::string zoneNames;
        for (const std::string& zone : set.zones) zoneNames += zone + " ";
        sets[set.vsan + " " + set.name] = zoneNames + (set.active ? "active" : "inactive");
    }
    // The zone set "zs" exists in both VSANs but is active only where the enforced name matches,
    // which is VSAN 10. zs_spare is active in VSAN 20 even though its configured zone list is
    // empty.
    EXPECT_EQ(sets, (std::map<std::string, std::string>{{"10 zs", "z_ten active"},
                                                        {"20 zs", "z_twenty inactive"},
                                                        {"20 zs_spare", "active"}}));
    std::map<std::string, std::string> active;
    for (const ActiveZoneSetView& set : model.activeZoneSets)
        for (const ZoneView& zone : set.zones)
            for (const ZoneMemberView& member : zone.members)
                active[set.vsan + " " + set.name] += zone.name + ": " + member.id + " ";
    // Each active zone set takes its zones and members from its own VSAN's enforced rows, even
    // though both VSANs' enforced zones use index 1.
    EXPECT_EQ(active, (std::map<std::string, std::string>{{"10 zs", "z_ten: 21:00:00:e0:8b:00:00:01 "},
                                                          {"20 zs_spare", "z_twenty: 21:00:00:e0:8b:00:00:02 "}}));
}

// The name comes from the header, the firmware from the MDS_FIRMWARE single, and model and
// description from the physical entity row. ifHighSpeed 8000 gives "8 Gb/s", and fcIfOperMode 2
// and 4 read as fPort and ePort. fc1/2 names its port channel through fcIfPortChannelIfIndex,
// which is matched to the ifIndex of "port-channel 1".
TEST(SwitchModelTest, InterfacesNameServerPortChannelsAndSummary) {
    const SwitchModel model = buildSwitchModel(parsed(kMdsFixture));
    EXPECT_EQ(model.summary.name, "edge-1");
    EXPECT_EQ(model.summary.firmware, "8.4(2c)");
    EXPECT_EQ(model.summary.model, "DS-C9148S");
    EXPECT_EQ(model.summary.description, "MDS 9148S chassis");
    ASSERT_EQ(model.interfaces.size(), 3u);
    const InterfaceView& first = model.interfaces[0];
    EXPECT_EQ(first.name, "fc1/1");
    EXPECT_EQ(first.type, "fibreChannel");
    EXPECT_EQ(first.operStatus, "up");
    EXPECT_EQ(first.speed, "8 Gb/s");
    EXPECT_EQ(first.mode, "fPort");
    EXPECT_EQ(first.portWwn, "20:01:00:0d:ec:2b:1a:40");
    const InterfaceView& second = model.interfaces[1];
    EXPECT_EQ(second.name, "fc1/2");  // no ifName: the description
    EXPECT_EQ(second.operStatus, "down");
    EXPECT_EQ(second.mode, "ePort");
    EXPECT_EQ(second.portChannel, "port-channel 1");
    EXPECT_EQ(second.statusCause, "Link failure");

    // The login's fabric port name equals fc1/1's fcIfWwn, which is how the name-server entry
    // finds its interface. Its FC-ID is normalized from "a:1:0".
    ASSERT_EQ(model.nameServer.size(), 1u);
    EXPECT_EQ(model.nameServer[0].fcid, "0a:01:00");
    EXPECT_EQ(model.nameServer[0].interface, "fc1/1");
    EXPECT_EQ(model.nameServer[0].fc4Types, "FCP");
    EXPECT_EQ(model.nameServer[0].portType, "nPort");
    EXPECT_EQ(model.nameServer[0].aliases, "host<a>");

    ASSERT_EQ(model.portChannels.size(), 1u);
    EXPECT_EQ(model.portChannels[0].name, "port-channel 1");
    // The colon-separated member list is resolved to interface names where an interface row has
    // that ifIndex. An index without a row stays as "ifIndex N".
    EXPECT_EQ(model.portChannels[0].members, (std::vector<std::string>{"fc1/2", "ifIndex 16777999"}));
    EXPECT_EQ(model.vsans.at(0).operState, "up");
    EXPECT_EQ(model.failedBlocks.size(), 2u);
}

// The same model is built from an FC-management file with rawIndex and wwnIndex rows. The uptime
// 360000 hundredths gives 3600 s, shown as "0d 01:00:00". The port speed 400000 is shown as "4
// Gb/s (400 MB/s)", and the 16-digit WWN comes out colon-separated.
TEST(SwitchModelTest, FcManagementUnitsPortsAndSensors) {
    const CollectionFile file = parsed(R"xml(<DUZ_SW ipaddress="a" community="c" wwn="10:00:00:05:1e:7a:0b:02" switchName="duz-1" >
		<DUZ_SYSTEM_OWNER sysDescr="FC switch" sysUpTime="360000" sysName="duz-1" />
	<DUZ_FC_CONN_UNIT  mib="FIBRE-CHANNEL-MGMT-MIB">
		<ENTRY rawIndex=".16.0" wwnIndex="10:00:00:05:1e:7a:0b:02" connUnitType="4" connUnitState="2" connUnitStatus="3" connUnitProxyMaster="3"  />
	</DUZ_FC_CONN_UNIT>
	<DUZ_FC_CONN_UNIT_PORT  mib="FIBRE-CHANNEL-MGMT-MIB">
		<ENTRY rawIndex=".16.1" wwnIndex="10:00:00:05:1e:7a:0b:02" connUnitPortIndex="1" connUnitPortState="3" connUnitPortSpeed="400000" connUnitPortWwn="2001000000000001"  />
	</DUZ_FC_CONN_UNIT_PORT>
	<DUZ_FC_CONN_UNIT_SENSOR  mib="FIBRE-CHANNEL-MGMT-MIB">
		<ENTRY rawIndex=".16.2" wwnIndex="10:00:00:05:1e:7a:0b:02" connUnitSensorIndex="1" connUnitSensorName="fan 1" connUnitSensorStatus="4"  />
	</DUZ_FC_CONN_UNIT_SENSOR>
</DUZ_SW>
)xml");
    const SwitchModel model = buildSwitchModel(file);
    EXPECT_EQ(model.summary.kind, "DUZ");
    EXPECT_EQ(model.summary.uptime, "0d 01:00:00");
    ASSERT_EQ(model.units.size(), 1u);
    // The unit type is compared against enumLabel, not a literal, and is only required to differ
    // from the raw number.
    EXPECT_EQ(model.units[0].type, enumLabel("connUnitType", "4"));
    EXPECT_NE(model.units[0].type, "4");
    EXPECT_EQ(model.units[0].state, "online");
    ASSERT_EQ(model.ports.size(), 1u);
    EXPECT_EQ(model.ports[0].state, "offline");
    EXPECT_EQ(model.ports[0].speed, "4 Gb/s (400 MB/s)");
    EXPECT_EQ(model.ports[0].wwn, "20:01:00:00:00:00:00:01");
    ASSERT_EQ(model.sensors.size(), 1u);
    EXPECT_EQ(model.sensors[0].status, enumLabel("connUnitSensorStatus", "4"));
}

TEST(ViewerOutputTest, PageAndJsonEscapeWhatTheSwitchSays) {
    std::string text = kMdsFixture;
    // The 19 characters replaced are exactly switchName="edge-1". The reader resolves the
    // &lt;/&gt; references, so the model holds real markup. The page must escape it again, along
    // with the file name and the alias "host<a>", and must contain no "://".
    text.replace(text.find("switchName=\"edge-1\""), 19, "switchName=\"&lt;script&gt;alert(1)&lt;/script&gt;\"");
    const SwitchModel model = buildSwitchModel(parsed(text));
    const std::string page = switchViewPage(model, "a&b.xml");
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("a&amp;b.xml"), std::string::npos);
    EXPECT_NE(page.find("host&lt;a&gt;"), std::string::npos);
    EXPECT_EQ(page.find("://"), std::string::npos);  // nothing loaded from anywhere

    EXPECT_EQ(jsonString("a\"b\\c\n\x01\xc3\xa9"), "\"a\\\"b\\\\c\\n\\u0001\xc3\xa9\"");
    const std::string json = switchModelJson(model);
    EXPECT_NE(json.find("\"name\":\"<script>alert(1)</script>\""), std::string::npos);
    EXPECT_NE(json.find("\"failedBlocks\":[\"IP_ADDR_TABLE\",\"MDS_FC_ROUTE\"]"), std::string::npos);
}

// fcidText turns three-part or six-digit FC-IDs into 0x plus six lower-case hex digits. domainText
// accepts a decimal number or an FC-ID and shows decimal with hex. portModeText upper-cases the
// part before "Port" or "-port". fcPortTypeText names hex codes given with or without 0x. Anything
// these forms do not match comes back unchanged.
TEST(AdminFormsTest, ValuesInTheFormsAdministratorsWrite) {
    struct Case {
        std::string (*format)(const std::string&);
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {fcidText, "61:00:00", "0x610000"},
        {fcidText, "a:1:0", "0x0a0100"},
        {fcidText, "610000", "0x610000"},
        {fcidText, "61:00", "61:00"},        // not an FC-ID: unchanged
        {fcidText, "", ""},
        {domainText, "97", "97 (0x61)"},
        {domainText, "00:00:01", "1 (0x01)"},
        {domainText, "239", "239 (0xef)"},
        {domainText, "-1", "-1"},
        {domainText, "99999999999", "99999999999"},
        {portModeText, "fPort", "F (fPort)"},
        {portModeText, "tePort", "TE (tePort)"},
        {portModeText, "npPort", "NP (npPort)"},
        {portModeText, "f-port", "F (f-port)"},
        {portModeText, "nl-port", "NL (nl-port)"},
        {portModeText, "auto", "auto"},
        {portModeText, "portOperDown", "portOperDown"},
        {portModeText, "Port", "Port"},
        {fcPortTypeText, "01", "N_Port"},
        {fcPortTypeText, "0x81", "F_Port"},
        {fcPortTypeText, "84", "E_Port"},
        {fcPortTypeText, "nPort", "nPort"},
        {fcPortTypeText, "0x", "0x"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.format(c.input), c.expected) << c.input;
    // sensorReading takes type, scale, precision and value. Precision 1 places one decimal, so 425
    // gives 42.5. With scale 8, the value 12000 shows as 12. A scale outside the known range, or a
    // value that is not a number, returns the raw value.
    EXPECT_EQ(sensorReading("8", "9", "0", "42"), "42 \u00b0C");
    EXPECT_EQ(sensorReading("8", "9", "1", "425"), "42.5 \u00b0C");
    EXPECT_EQ(sensorReading("4", "8", "0", "12000"), "12 voltsDC");
    EXPECT_EQ(sensorReading("8", "99", "0", "42"), "42");  // a scale outside the MIB's range: the raw value
    EXPECT_EQ(sensorReading("8", "9", "0", "x"), "x");
}

// A switch with trouble: a port down although enabled, ports with error
// counters, a login whose FC-ID the file holds as text, a failed fan, a
// power supply without a state row, an Ethernet port channel outside the
// port-channel table, the version in the image strings.
const char kTroubleFixture[] = R"xml(<MDS_SW ipaddress="127.0.0.1:16100" community="c" wwn="20:00:00:05:73:c6:f3:40" switchName="n5k" >
	<MDS_FIRMWARE firmwareImage="n5000-uk9.5.0.2.N2.1.bin"  />
	<MDS_IMAGE_STRING  mib="CISCO-IMAGE-MIB">
		<ENTRY  ciscoImageIndex="2" ciscoImageString="CW_IMAGE$n5000-uk9.5.0.2.N2.1.bin$"  />
		<ENTRY  ciscoImageIndex="4" ciscoImageString="CW_VERSION$5.0(2)N2(1)$"  />
	</MDS_IMAGE_STRING>
	<MDS_PHYSICAL_ENTITY  mib="ENTITY-MIB">
		<ENTRY  entPhysicalIndex="534" entPhysicalDescr="Fan Module" entPhysicalClass="7" entPhysicalName="Fan-1"  />
		<ENTRY  entPhysicalIndex="535" entPhysicalDescr="Fan Module" entPhysicalClass="7" entPhysicalName="Fan-2"  />
		<ENTRY  entPhysicalIndex="470" entPhysicalDescr="PowerSupply" entPhysicalClass="6" entPhysicalName="PS-1"  />
		<ENTRY  entPhysicalIndex="21590" entPhysicalDescr="Intake" entPhysicalClass="8" entPhysicalName="Sensor-1"  />
	</MDS_PHYSICAL_ENTITY>
	<MDS_ENTITY_FRU_FAN_STATUS  mib="CISCO-ENTITY-FRU-CONTROL-MIB">
		<ENTRY  entPhysicalIndex="534" cefcFanTrayOperStatus="2"  />
		<ENTRY  entPhysicalIndex="535" cefcFanTrayOperStatus="3"  />
	</MDS_ENTITY_FRU_FAN_STATUS>
	<MDS_ENTITY_SENSOR_VALUE  mib="CISCO-ENTITY-SENSOR-MIB">
		<ENTRY  entPhysicalIndex="21590" entSensorType="8" entSensorScale="9" entSensorPrecision="0" entSensorValue="31" entSensorStatus="1"  />
	</MDS_ENTITY_SENSOR_VALUE>
	<MDS_IF_ENTRY  mib="IF-MIB">
		<ENTRY  ifIndex="16777216" ifDescr="fc1/1" ifType="56" ifAdminStatus="1" ifOperStatus="1" ifInErrors="2" ifOutErrors="0"  />
		<ENTRY  ifIndex="16781312" ifDescr="fc1/2" ifType="56" ifAdminStatus="1" ifOperStatus="2" ifInErrors="0"  />
		<ENTRY  ifIndex="16785408" ifDescr="fc1/3" ifType="56" ifAdminStatus="2" ifOperStatus="2" ifInErrors="0"  />
		<ENTRY  ifIndex="369098752" ifDescr="port-channel1" ifType="53" ifAdminStatus="1" ifOperStatus="1"  />
	</MDS_IF_ENTRY>
	<MDS_FC_IF_ENTRY  mib="CISCO-FC-FE-MIB">
		<ENTRY  ifIndex="16777216" fcIfWwn="20:01:00:05:73:c6:f3:40" fcIfOperMode="2" fcIfPortChannelIfIndex="0"  />
		<ENTRY  ifIndex="16781312" fcIfWwn="20:02:00:05:73:c6:f3:40" fcIfOperMode="14" fcIfPortChannelIfIndex="0" fcIfOperStatusCauseDescr="SFP not present"  />
	</MDS_FC_IF_ENTRY>
	<MDS_PORT_ERRORS  mib="CISCO-FC-FE-MIB">
		<ENTRY  ifIndex="16777216" fcIfLinkFailures="1" fcIfInvalidCrcs="7" fcIfSigLosses="0"  />
		<ENTRY  ifIndex="16781312" fcIfLinkFailures="40" fcIfInvalidCrcs="0"  />
	</MDS_PORT_ERRORS>
	<MDS_FC_IF_LOGIN  mib="CISCO-FC-FE-MIB">
		<ENTRY  ifIndex="16777216"  vsanIndex="10"  fcIfNxLoginIndex="1" fcIfNxPortName="21:00:00:e0:8b:00:00:01" fcIfNxPortAddress="d*&#9;"  />
	</MDS_FC_IF_LOGIN>
	<MDS_FC_NAME_SERVER  mib="CISCO-NS-MIB">
		<ENTRY  vsanIndex="10"  fcNameServerPortIdentifier="64:2a:09" fcNameServerPortName="21:00:00:e0:8b:00:00:01" fcNameServerFabricPortName="20:01:00:05:73:c6:f3:40" fcNameServerFC4Features="00:00:00:00:00:00:00:02"  />
	</MDS_FC_NAME_SERVER>
</MDS_SW>
)xml";

// The firmware version comes from the CW_VERSION image string and the image name from the firmware
// single. With no sysUpTime in the file, the uptime is empty.
TEST(SwitchModelTest, HealthDevicesHardwareAndFirmwareVersion) {
    const SwitchModel model = buildSwitchModel(parsed(kTroubleFixture));
    EXPECT_EQ(model.summary.firmware, "5.0(2)N2(1)");
    EXPECT_EQ(model.summary.firmwareImage, "n5000-uk9.5.0.2.N2.1.bin");
    EXPECT_EQ(model.summary.uptime, "");

    ASSERT_EQ(model.interfaces.size(), 4u);
    const InterfaceView& fc11 = model.interfaces[0];
    // The fc1/1 total is 2 in errors + 7 invalid CRCs + 1 link failure = 10. The zero signal-loss
    // and out-error counters are left out of the list.
    EXPECT_EQ(fc11.errorTotal, 10u);
    ASSERT_EQ(fc11.errors.size(), 3u);  // zero counters left out, largest first
    EXPECT_EQ(fc11.errors[0].counter, "invalid CRCs");
    EXPECT_EQ(errorCountsText(fc11), "invalid CRCs 7, in errors 2, link failures 1");
    ASSERT_EQ(fc11.devices.size(), 1u);
    EXPECT_EQ(fc11.devices[0].portWwn, "21:00:00:e0:8b:00:00:01");
    // The login address is stored as three characters, d, * and tab. These are taken as the octets
    // 0x64, 0x2a and 0x09.
    EXPECT_EQ(fc11.devices[0].fcid, "64:2a:09");  // "d*<tab>" as the octets it stands for
    EXPECT_EQ(fc11.devices[0].role, "initiator");
    // fc1/3 has an ifInErrors value of 0, so its counters count as read. The port-channel row has
    // no counter attributes, so its counters do not.
    EXPECT_TRUE(model.interfaces[2].errorCountersRead);
    EXPECT_EQ(model.interfaces[2].errorTotal, 0u);
    EXPECT_FALSE(model.interfaces[3].errorCountersRead);

    // No MDS_PORT_CHANNEL block exists, so the one channel comes from the interface list. It is
    // flagged with fromChannelTable false.
    ASSERT_EQ(model.portChannels.size(), 1u);  // from the interface list
    EXPECT_EQ(model.portChannels[0].name, "port-channel1");
    EXPECT_FALSE(model.portChannels[0].fromChannelTable);

    ASSERT_EQ(model.hardware.size(), 4u);
    std::vector<std::string> states;
    for (const HardwareView& part : model.hardware) states.push_back(part.kind + " " + part.name + ": " + part.state + (part.failed ? " FAILED" : ""));
    // Fan status 2 reads as up and 3 as down and failed. The power supply has no status row and
    // reads as not in this file. Sensor status 1 reads as ok.
    EXPECT_EQ(states, (std::vector<std::string>{"fan Fan-1: up", "fan Fan-2: down FAILED", "power supply PS-1: state not in this file",
                                                "sensor Sensor-1: ok"}));

    std::vector<std::string> items;
    for (const AttentionItem& item : attentionItems(model)) items.push_back(item.kind + " " + item.subject);
    // fc1/3 is down but disabled: not listed. Errors worst first.
    EXPECT_EQ(items, (std::vector<std::string>{"port down fc1/2", "port errors fc1/2", "port errors fc1/1", "hardware Fan-2"}));
}

// Plain decimal values become JSON numbers, list fields become arrays, and a missing counter
// becomes null. "010" has a leading zero, so it stays a string.
TEST(ViewerOutputTest, JsonHoldsNumbersAsNumbersAndListsAsLists) {
    const std::string json = switchModelJson(buildSwitchModel(parsed(kMdsFixture)));
    for (const char* expected : {"\"ifIndex\":16777216", "\"vsan\":10,", "\"aliases\":[\"host<a>\"]", "\"fc4Types\":[\"FCP\"]",
                                 "\"members\":[\"fc1/2\",\"ifIndex 16777999\"]", "\"inOctets\":5,", "\"inErrors\":null"})
        EXPECT_NE(json.find(expected), std::string::npos) << expected;
    std::string odd = kMdsFixture;
    const std::string vsan = "vsanIndex=\"10\" vsanName";
    odd.replace(odd.find(vsan), vsan.size(), "vsanIndex=\"010\" vsanName");
    EXPECT_NE(switchModelJson(buildSwitchModel(parsed(odd))).find("\"id\":\"010\""), std::string::npos);  // not a plain number: kept as text
    const std::string trouble = switchModelJson(buildSwitchModel(parsed(kTroubleFixture)));
    EXPECT_NE(trouble.find("\"errorTotal\":10,\"errors\":[{\"counter\":\"invalid CRCs\",\"count\":7}"), std::string::npos);
    // The port-channel interface has no counters, so its errorTotal is null rather than 0.
    EXPECT_NE(trouble.find("\"errorTotal\":null"), std::string::npos);
}

// The attention section must come before the interfaces section. The FC-ID and port mode cells use
// the fcidText and portModeText forms. An empty uptime leaves out the uptime row entirely.
TEST(ViewerOutputTest, PageOpensWithAttentionAndShowsAdminForms) {
    const std::string page = switchViewPage(buildSwitchModel(parsed(kTroubleFixture)), "t.xml");
    const size_t attention = page.find("<section id=\"attention\">");
    ASSERT_NE(attention, std::string::npos);
    EXPECT_LT(attention, page.find("<section id=\"interfaces\">"));
    EXPECT_NE(page.find("<td data-field=\"deviceFcid\">0x642a09</td>"), std::string::npos);
    EXPECT_NE(page.find("<td data-field=\"mode\">F (fPort)</td>"), std::string::npos);
    EXPECT_EQ(page.find("data-field=\"uptime\""), std::string::npos);  // no uptime in the file: no row
    const std::string healthy = switchViewPage(buildSwitchModel(parsed(kMdsFixture)), "h.xml", {});
    EXPECT_NE(healthy.find("Nothing needs attention"), std::string::npos);
}

// Moving the z_host_a row after z_empty changes only row order. The diff pairs rows by their
// identity, so it reports no change.
TEST(CollectionDiffTest, RowsAreMatchedByIdentityNotPosition) {
    std::string reordered = kMdsFixture;
    // The two zones swapped: no change.
    const std::string first = "\t\t<ENTRY  vsanIndex=\"10\"  zoneIndex=\"1\" zoneName=\"z_host_a\" zoneMemberList=\"c0\" zoneAliasList=\"80\"  />\n";
    const size_t at = reordered.find(first);
    ASSERT_NE(at, std::string::npos);
    reordered.erase(at, first.size());
    reordered.insert(reordered.find("\t</MDS_ZONE>"), first);
    EXPECT_TRUE(diffCollections(parsed(kMdsFixture), parsed(reordered), true).empty());
}

// The 33 characters replaced are exactly the zs_prod enforced name. Moving the alias's only member
// row to type index 9 takes it out of the alias. That one loss shows twice: as a member removed
// from the zone through the alias, and as a member removed from the alias itself.
TEST(CollectionDiffTest, AliasMembershipAndActivationAreZoningChanges) {
    std::string changed = kMdsFixture;
    // The zone set activated in VSAN 10 is another one; the alias loses its member.
    changed.replace(changed.find("zoneEnforcedZoneSetName=\"zs_prod\""), 33, "zoneEnforcedZoneSetName=\"zs_old\"");
    const std::string aliasMember = "zoneMemberTypeIndex=\"2\"";
    changed.replace(changed.find(aliasMember), aliasMember.size(), "zoneMemberTypeIndex=\"9\"");
    const std::vector<Change> changes = diffCollections(parsed(kMdsFixture), parsed(changed), false);
    std::vector<std::string> lines;
    for (const Change& c : changes) lines.push_back(c.group + "|" + c.subject + "|" + c.what + "|" + c.before + "|" + c.after);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "zoning|active zone set (VSAN 10)|zone set activated|zs_prod|zs_old",
                         "zoning|zone z_host_a (VSAN 10)|member 21:00:00:e0:8b:00:00:01 (alias host<a>) removed||",
                         "zoning|alias host<a> (VSAN 10)|member 21:00:00:e0:8b:00:00:01 removed||",
                     }))
        << testing::PrintToString(lines);
}

}  // namespace
