// Index decoders: the attribute text each decoder makes from a row's
// instance suffix, for the real shapes of the catalogue's indexes and for
// suffixes an agent should not send (missing, surplus, huge components,
// runs of dots). Index part lists live on the heap with their exact length,
// so a decoder that reads past the list fails under AddressSanitizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/block_catalogue.h"  // IndexDecoder
#include "collect/index_decoders.h"

namespace {

// One table row: the decoder under test, the index part list it is handed, the instance suffix
// after the column, and the exact attribute text it must produce.
struct DecoderCase {
    const char* label;
    IndexDecoder decoder;
    // Each entry is "name:count"; the attribute name is the text up to the first colon, or the
    // whole entry when there is none. In these fixtures the count matches how many suffix
    // components that position takes in the expected text, e.g. fcRouteDestAddrId:3 takes 239.1.0.
    std::vector<const char*> parts;
    std::string suffix;
    // Compared byte for byte: most decoders write each attribute as a space, name="value" and a
    // space, so neighbours are two spaces apart. rawIndexDecoder's text starts with no leading
    // space.
    std::string expected;
};

// Part lists shared by several cases. kRoute's counts 1+3+3+1+1 add up to the nine components of
// the full route suffix.
const std::vector<const char*> kZone = {"vsanIndex:1", "zoneIndex:1"};
const std::vector<const char*> kIp = {"ipAdEntAddr:1"};
const std::vector<const char*> kRoute = {"vsanIndex:1", "fcRouteDestAddrId:3", "fcRouteDestAddrMask:3",
                                         "fcRouteProto:1", "fcRouteInterface:1"};
const std::vector<const char*> kNameServer = {"vsanIndex:1", "fcNameServerPortIdentifier:3"};
const std::vector<const char*> kInterconnect = {"vsanIndex:1", "fcsIeName:8"};
const std::vector<const char*> kConnUnit = {"connUnitIndex:1"};

// Full decoding of .1.239.1.0.255.255.0.2.16777216: vsanIndex takes 1, the address 239.1.0 prints
// as hex ef:1:0 without zero padding, and the mask 255.255.0 as ff:ff:0. The protocol and the
// interface stay decimal. Three cases with different suffixes must all give this text.
const std::string kRouteAll =
    R"( vsanIndex="1"  fcRouteDestAddrId="ef:1:0"  fcRouteDestAddrMask="ff:ff:0"  fcRouteProto="2" )"
    R"( fcRouteInterface="16777216" )";

// Rules the table fixes: the default decoder copies component text verbatim and writes no
// attribute where no component remains. The fixed-layout decoders print 0 for missing components
// and treat a run of dots as one separator. Numbers become 32-bit signed: 4294967295 gives -1,
// 2147483648 gives -2147483648, 4294967296 gives 0, and anything past 64 bits saturates to -1. Hex
// positions keep only the low 8 bits, so 256 gives 0 and 511 gives ff, while the same 256 in a
// decimal position stays 256.
const DecoderCase kCases[] = {
    // defaultIndexDecoder
    {"default two parts", defaultIndexDecoder, kZone, ".1.5", R"( vsanIndex="1"  zoneIndex="5" )"},
    {"default 3.7", defaultIndexDecoder, kZone, ".3.7", R"( vsanIndex="3"  zoneIndex="7" )"},
    {"default one part", defaultIndexDecoder, {"ifIndex:1"}, ".83886080", R"( ifIndex="83886080" )"},
    {"default keeps text verbatim", defaultIndexDecoder, kZone, ".007.5", R"( vsanIndex="007"  zoneIndex="5" )"},
    {"default keeps huge component verbatim", defaultIndexDecoder, kZone, ".99999999999999999999.4294967296",
     R"( vsanIndex="99999999999999999999"  zoneIndex="4294967296" )"},
    {"default empty component between dots", defaultIndexDecoder, {"a:1", "b:1", "c:1"}, ".3..7",
     R"( a="3"  b=""  c="7" )"},
    {"default trailing dot adds nothing", defaultIndexDecoder, kZone, ".3.7.", R"( vsanIndex="3"  zoneIndex="7" )"},
    {"default trailing dot after one part", defaultIndexDecoder, kZone, ".3.", R"( vsanIndex="3" )"},
    {"default only the dot", defaultIndexDecoder, kZone, ".", ""},
    {"default empty suffix", defaultIndexDecoder, kZone, "", ""},
    {"default two dots", defaultIndexDecoder, kZone, "..", R"( vsanIndex="" )"},
    {"default run of dots", defaultIndexDecoder, kZone, "....", R"( vsanIndex=""  zoneIndex="" )"},
    {"default missing component", defaultIndexDecoder, kZone, ".1", R"( vsanIndex="1" )"},
    {"default surplus components dropped", defaultIndexDecoder, kZone, ".1.5.9.12",
     R"( vsanIndex="1"  zoneIndex="5" )"},
    {"default no index parts", defaultIndexDecoder, {}, ".1.5", ""},
    {"default part without colon", defaultIndexDecoder, {"vsanIndex", "zoneIndex:1"}, ".2.4",
     R"( vsanIndex="2"  zoneIndex="4" )"},
    {"default name up to the first colon", defaultIndexDecoder, {"a:1:2"}, ".9", R"( a="9" )"},
    {"default four parts", defaultIndexDecoder,
     {"vsanIndex:1", "zoneMemberTypeIndex:1", "zoneMemberParentIndex:1", "zoneMemberIndex:1"}, ".1.2.3.4",
     R"( vsanIndex="1"  zoneMemberTypeIndex="2"  zoneMemberParentIndex="3"  zoneMemberIndex="4" )"},
    {"default text searched by the DUZ filter", defaultIndexDecoder,
     {"fcFxPortErrorModuleIndex:1", "fcFxPortErrorFxPortIndex:1"}, ".1.12",
     R"( fcFxPortErrorModuleIndex="1"  fcFxPortErrorFxPortIndex="12" )"},

    // ipAddressIndexDecoder
    {"ip address", ipAddressIndexDecoder, kIp, ".10.0.0.1", R"( ipAdEntAddr="10.0.0.1" )"},
    {"ip decimal not masked", ipAddressIndexDecoder, kIp, ".256.1.2.3", R"( ipAdEntAddr="256.1.2.3" )"},
    {"ip missing components print 0", ipAddressIndexDecoder, kIp, ".10.0", R"( ipAdEntAddr="10.0.0.0" )"},
    {"ip surplus components dropped", ipAddressIndexDecoder, kIp, ".10.0.0.1.7.8", R"( ipAdEntAddr="10.0.0.1" )"},
    {"ip runs of dots are one separator", ipAddressIndexDecoder, kIp, "...10...0.0..1..",
     R"( ipAdEntAddr="10.0.0.1" )"},
    {"ip only the dot", ipAddressIndexDecoder, kIp, ".", R"( ipAdEntAddr="0.0.0.0" )"},
    {"ip empty suffix", ipAddressIndexDecoder, kIp, "", R"( ipAdEntAddr="0.0.0.0" )"},
    {"ip 2^32-1 wraps to -1", ipAddressIndexDecoder, kIp, ".4294967295.2147483648.4294967296.1",
     R"( ipAdEntAddr="-1.-2147483648.0.1" )"},
    {"ip beyond 64 bits saturates", ipAddressIndexDecoder, kIp, ".123456789012345678901234567890.1.1.1",
     R"( ipAdEntAddr="-1.1.1.1" )"},
    {"ip component without digits is 0", ipAddressIndexDecoder, kIp, ".x.12y.3.4", R"( ipAdEntAddr="0.12.3.4" )"},
    {"ip part without colon", ipAddressIndexDecoder, {"ipAdEntAddr"}, ".1.2.3.4", R"( ipAdEntAddr="1.2.3.4" )"},
    {"ip without index part writes nothing", ipAddressIndexDecoder, {}, ".1.2.3.4", ""},

    // fcRouteIndexDecoder
    {"route", fcRouteIndexDecoder, kRoute, ".1.239.1.0.255.255.0.2.16777216", kRouteAll},
    {"route 256 masked in hex, kept in decimal", fcRouteIndexDecoder, kRoute, ".256.256.1.2.3.4.511.256.7",
     R"( vsanIndex="256"  fcRouteDestAddrId="0:1:2"  fcRouteDestAddrMask="3:4:ff"  fcRouteProto="256" )"
     R"( fcRouteInterface="7" )"},
    {"route 2^32-1", fcRouteIndexDecoder, kRoute, ".4294967295.4294967295.0.0.0.0.0.4294967295.0",
     R"( vsanIndex="-1"  fcRouteDestAddrId="ff:0:0"  fcRouteDestAddrMask="0:0:0"  fcRouteProto="-1" )"
     R"( fcRouteInterface="0" )"},
    {"route missing components print 0", fcRouteIndexDecoder, kRoute, ".1.239",
     R"( vsanIndex="1"  fcRouteDestAddrId="ef:0:0"  fcRouteDestAddrMask="0:0:0"  fcRouteProto="0" )"
     R"( fcRouteInterface="0" )"},
    {"route surplus components dropped", fcRouteIndexDecoder, kRoute, ".1.239.1.0.255.255.0.2.16777216.5.6",
     kRouteAll},
    {"route runs of dots", fcRouteIndexDecoder, kRoute, ".1..239.1.0...255.255.0.2.16777216.", kRouteAll},
    {"route short part list", fcRouteIndexDecoder, {"vsanIndex:1", "fcRouteDestAddrId:3"},
     ".1.239.1.0.255.255.0.2.16777216", R"( vsanIndex="1"  fcRouteDestAddrId="ef:1:0" )"},

    // nameServerIndexDecoder
    {"name server", nameServerIndexDecoder, kNameServer, ".1.10.2.3",
     R"( vsanIndex="1"  fcNameServerPortIdentifier="a:2:3" )"},
    {"name server FC-ID ef:1:0", nameServerIndexDecoder, kNameServer, ".4094.239.1.0",
     R"( vsanIndex="4094"  fcNameServerPortIdentifier="ef:1:0" )"},
    {"name server missing components", nameServerIndexDecoder, kNameServer, ".1",
     R"( vsanIndex="1"  fcNameServerPortIdentifier="0:0:0" )"},
    {"name server surplus dropped", nameServerIndexDecoder, kNameServer, ".1.10.2.3.4",
     R"( vsanIndex="1"  fcNameServerPortIdentifier="a:2:3" )"},
    {"name server only the dot", nameServerIndexDecoder, kNameServer, ".",
     R"( vsanIndex="0"  fcNameServerPortIdentifier="0:0:0" )"},

    // interconnectElementIndexDecoder
    {"interconnect", interconnectElementIndexDecoder, kInterconnect, ".1.16.0.0.5.48.1.2.3",
     R"( vsanIndex="1"  fcsIeName="10:0:0:5:30:1:2:3" )"},
    {"interconnect 255 and 5", interconnectElementIndexDecoder, kInterconnect, ".2.255.5.0.0.0.0.0.256",
     R"( vsanIndex="2"  fcsIeName="ff:5:0:0:0:0:0:0" )"},
    {"interconnect missing components", interconnectElementIndexDecoder, kInterconnect, ".1.32",
     R"( vsanIndex="1"  fcsIeName="20:0:0:0:0:0:0:0" )"},
    {"interconnect surplus dropped", interconnectElementIndexDecoder, kInterconnect, ".1.16.0.0.5.48.1.2.3.99",
     R"( vsanIndex="1"  fcsIeName="10:0:0:5:30:1:2:3" )"},

    // rawIndexDecoder
    {"raw unit identifier", rawIndexDecoder, kConnUnit, ".16.0.0.192.221.0.149.134.0.0.0.0.0.0.0.0.3",
     R"(rawIndex=".16.0.0.192.221.0.149.134.0.0.0.0.0.0.0.0.3" wwnIndex="10:00:00:c0:dd:00:95:86" )"},
    {"raw 255 and 5", rawIndexDecoder, kConnUnit, ".255.5.1.2.3.4.5.6",
     R"(rawIndex=".255.5.1.2.3.4.5.6" wwnIndex="ff:05:01:02:03:04:05:06" )"},
    {"raw masks to 8 bits", rawIndexDecoder, kConnUnit, ".256.4294967295.0.0.0.0.0.0",
     R"(rawIndex=".256.4294967295.0.0.0.0.0.0" wwnIndex="00:ff:00:00:00:00:00:00" )"},
    {"raw module index only", rawIndexDecoder, {"fcFeModuleIndexId:1"}, ".7",
     R"(rawIndex=".7" wwnIndex="07:00:00:00:00:00:00:00" )"},
    {"raw module and port index", rawIndexDecoder, {"fcFxPortModuleIndex:1"}, ".1.2",
     R"(rawIndex=".1.2" wwnIndex="01:02:00:00:00:00:00:00" )"},
    {"raw only the dot", rawIndexDecoder, kConnUnit, ".", R"(rawIndex="." wwnIndex="00:00:00:00:00:00:00:00" )"},
    {"raw runs of dots kept in rawIndex", rawIndexDecoder, kConnUnit, ".1..2.",
     R"(rawIndex=".1..2." wwnIndex="01:02:00:00:00:00:00:00" )"},
    {"raw without index parts", rawIndexDecoder, {}, ".1.2.3.4.5.6.7.8",
     R"(rawIndex=".1.2.3.4.5.6.7.8" wwnIndex="01:02:03:04:05:06:07:08" )"},
};

// Copies the part list to an exact-length heap array so that a read past its end is caught. An
// empty list is passed as nullptr with count 0, so a decoder that dereferences it anyway fails.
// initial preloads the output string.
std::string decode(const DecoderCase& c, std::string initial = "") {
    // An exact-length heap copy of the list: reading past it is caught.
    const char** parts = c.parts.empty() ? nullptr : new const char*[c.parts.size()];
    // Only the pointers are copied; the names are string literals that outlive the call.
    for (size_t i = 0; i < c.parts.size(); ++i) {
        parts[i] = c.parts[i];
    }
    std::string attributes = std::move(initial);
    // The decoder writes into attributes by reference; the count is narrowed to int because that
    // is the parameter type it takes.
    c.decoder(parts, static_cast<int>(c.parts.size()), c.suffix, attributes);
    // With an empty list parts is nullptr, and delete[] on nullptr does nothing.
    delete[] parts;
    return attributes;
}

TEST(IndexDecoders, TableOfCases) {
    for (const DecoderCase& c : kCases) {
        // The label and the suffix go into the failure message, because one expected text is
        // shared by several suffixes.
        EXPECT_EQ(decode(c), c.expected) << c.label << " suffix " << c.suffix;
    }
}

// Every case is run again with "stale text" already in the output. Equality shows that each
// decoder replaces what it is given rather than appending to it, including the cases whose
// expected text is empty.
TEST(IndexDecoders, ReplaceTheTextTheyAreGiven) {
    for (const DecoderCase& c : kCases) {
        EXPECT_EQ(decode(c, "stale text"), c.expected) << c.label;
    }
}

// A suffix far longer than any index: the parse stays bounded and the fixed
// positions still come from the first components.
TEST(IndexDecoders, VeryLongSuffix) {
    // Five thousand components cycling through 1 to 256 (i % 256 + 1): i=0 gives 1, i=255 gives
    // 256 and i=256 gives 1 again. So the first components are .1.2.3…
    std::string suffix;
    for (int i = 0; i < 5000; ++i) {
        suffix += "." + std::to_string(i % 256 + 1);
    }
    EXPECT_EQ(decode({"", ipAddressIndexDecoder, kIp, suffix, ""}), R"( ipAdEntAddr="1.2.3.4" )");
    // vsanIndex takes the first component; fcsIeName takes the next eight, 2 to 9, whose hex form
    // is the same digits.
    EXPECT_EQ(decode({"", interconnectElementIndexDecoder, kInterconnect, suffix, ""}),
              R"( vsanIndex="1"  fcsIeName="2:3:4:5:6:7:8:9" )");
    // rawIndexDecoder copies the whole suffix into rawIndex. It formats only the first eight
    // components as two-digit hex for wwnIndex.
    EXPECT_EQ(decode({"", rawIndexDecoder, kConnUnit, suffix, ""}),
              "rawIndex=\"" + suffix + R"(" wwnIndex="01:02:03:04:05:06:07:08" )");
    // The default decoder stops after its two named positions, however many components follow.
    EXPECT_EQ(decode({"", defaultIndexDecoder, kZone, suffix, ""}), R"( vsanIndex="1"  zoneIndex="2" )");
}

// A component with thousands of digits saturates instead of overflowing.
TEST(IndexDecoders, ComponentWithThousandsOfDigits) {
    // Each of the two 4000-digit components saturates. As vsanIndex it prints as -1; as the first
    // FC-ID byte it is masked to ff, and 2 and 3 fill the rest of the identifier.
    const std::string huge(4000, '9');
    EXPECT_EQ(decode({"", nameServerIndexDecoder, kNameServer, "." + huge + "." + huge + ".2.3", ""}),
              R"( vsanIndex="-1"  fcNameServerPortIdentifier="ff:2:3" )");
}

}  // namespace
