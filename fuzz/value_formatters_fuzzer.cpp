// Value formatters: the firmware, port-channel member-list and
// class-of-service formatters with values of every type (and unknown tags),
// first called directly, then through the SNMP library as a collection run
// uses them (format hints on a GET from a scripted agent, written with
// write_oids_fmtd). A formatter's text must be printable; the written
// element must be well-formed XML.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "collect/value_formatters.h"
#include "fuzz/fuzz_support.h"
#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "module/printable_text.h"
#include "support/scripted_agent.h"

namespace {

// Tags a value may carry. pickType chooses from these half the time and takes an arbitrary byte
// otherwise, so unknown tags reach the formatters as well.
const unsigned char kTypes[] = {
    ASN_INTEGER,   ASN_OCTETSTRING, ASN_NULL,       ASN_OBJECTIDENTIFIER, ASN_IPADDRESS,
    ASN_COUNTER32, ASN_GAUGE32,     ASN_TIMETICKS,  ASN_OPAQUE,           ASN_COUNTER64,
    SNMP_EXCEPTION_NOSUCHOBJECT,    SNMP_EXCEPTION_NOSUCHINSTANCE,        SNMP_EXCEPTION_ENDOFMIBVIEW,
};

// One formatted column: the attribute name written to the XML, the instance OID in dotted form
// with a leading dot, and the formatter registered for it.
struct Column {
    const char* name;
    const char* oid;  // instance OID
    valueFormatter_t formatter;
};

// Position here is the binding index in callThroughLibrary: index i gets kColumns[i]'s name, OID
// and formatter. That loop runs to 3, matching the three entries.
const Column kColumns[] = {
    {"firmwareImage", ".1.3.6.1.4.1.9.9.25.1.1.1.2.2", firmwareFormatter},
    {"portChannelMemberList", ".1.3.6.1.4.1.9.9.291.1.2.1.9.1", portChannelMemberListFormatter},
    {"fcIfElpCosSuppAgreed", ".1.3.6.1.4.1.9.9.289.1.2.4.1.5.1", classOfServiceFormatter},
};

// The same address keys the scripted agent, opens the session and names the collection file.
constexpr const char* kAgent = "127.0.0.1";

unsigned char pickType(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.PickValueInArray(kTypes) : input.ConsumeIntegral<unsigned char>();
}

// The offending text goes to stderr before aborting, so the crash report shows it.
void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
    std::abort();
}

// Direct call: the union holds whatever the input says, as a careless
// host library could hand it over.
void callDirectly(FuzzedDataProvider& input) {
    // One buffer of up to 600 bytes serves as the octet string and, read four bytes at a time, as
    // the sub-identifiers. 600 bytes would give 150 words, so the count is capped at 128, and a
    // trailing 1 to 3 bytes are left out of the ids.
    std::vector<unsigned char> bytes = input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<size_t>(0, 600));
    std::vector<uint32_t> ids;
    for (size_t i = 0; i + 4 <= bytes.size() && ids.size() < 128; i += 4) {
        uint32_t id = 0;
        std::memcpy(&id, bytes.data() + i, 4);
        ids.push_back(id);
    }
    // Only the union member matching the tag is filled. Integer types and unknown tags take the
    // default branch, which writes 8 bytes into counter64.
    SnmpVarBind variable{};
    variable.value.asnType = pickType(input);
    switch (variable.value.asnType) {
    case ASN_OCTETSTRING:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
        variable.value.asnValue.string.stream = bytes.empty() ? nullptr : bytes.data();
        variable.value.asnValue.string.length = static_cast<uint32_t>(bytes.size());
        break;
    case ASN_OBJECTIDENTIFIER:
        variable.value.asnValue.object.ids = ids.empty() ? nullptr : ids.data();
        variable.value.asnValue.object.idLength = static_cast<uint32_t>(ids.size());
        break;
    default:
        variable.value.asnValue.counter64 = input.ConsumeIntegral<uint64_t>();
        break;
    }
    for (const Column& column : kColumns) {
        // A formatter returns malloc'd text or null. The text is copied before free, so the
        // printable check reads memory the fuzzer owns.
        char* text = column.formatter(&variable);
        if (text == nullptr) continue;
        const std::string result = text;
        std::free(text);
        if (!isPrintableText(result)) fail("formatter text is not printable", result);
    }
}

// Through the library: one GET of the three columns with their formatters.
void callThroughLibrary(FuzzedDataProvider& input) {
    // Clears the agents of the previous input, so each run sees only the three objects set below.
    scripted::reset();
    scripted::Agent& agent = scripted::agent(kAgent);
    for (const Column& column : kColumns) {
        scripted::Object object;
        object.type = pickType(input);
        object.integer = input.ConsumeIntegral<int64_t>();
        object.counter64 = input.ConsumeIntegral<uint64_t>();
        object.octets = input.ConsumeRandomLengthString(300);
        const size_t idCount = input.ConsumeIntegralInRange<size_t>(0, 130);
        for (size_t i = 0; i < idCount; ++i) object.objectId.push_back(input.ConsumeIntegral<uint32_t>());
        std::vector<uint32_t> oid;
        // strtoul moves cursor past the digits, and the loop ends at the terminating NUL; for
        // example, ".1.3" yields {1, 3}.
        for (const char* cursor = column.oid; *cursor == '.';)
            oid.push_back(static_cast<uint32_t>(std::strtoul(cursor + 1, const_cast<char**>(&cursor), 10)));
        // Stored under the parsed instance OID, so a GET of that column returns this object.
        agent.objects[oid] = object;
    }

    SNMPInt session;
    // Opened with no retries and a one-second timeout. If opening fails, the function returns
    // before any file is made.
    if (!session.open(kAgent, "public", 0, 1)) return;
    CollectFile file("cisco", "3.3.0.0", true, nullptr, kAgent, nullptr, 0);
    file.printCollect("<MDS_SW>\n\t<ROW ");
    // init_vbnds comes first and format_hint follows add_oid, as the header's order asks; hints
    // set before add_oid would be dropped.
    session.init_vbnds(3);
    session.setOutputModeXml();
    for (int i = 0; i < 3; ++i) {
        session.add_oid(kColumns[i].name, i, kColumns[i].oid);
        session.format_hint(i, FMT_FORMATTER, kColumns[i].formatter);
    }
    // Values are written only after a successful GET. The closing text below is written either
    // way, so the element is always closed.
    if (session.get_oids()) session.write_oids_fmtd(&file, false);
    session.free_vbnds();
    session.close();
    file.printCollect("/>\n</MDS_SW>\n");
    // closeCollect gives the file its final name before the well-formedness check runs.
    file.closeCollect();
    requireWellFormedDocuments();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The first consumed bit picks one of the two paths for the whole input.
    if (input.ConsumeBool())
        callDirectly(input);
    else
        callThroughLibrary(input);
    return 0;
}
