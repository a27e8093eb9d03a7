// Trap conversion: the module's SnmpTrap entry point with TrapPdu records
// built from the input, as a host could hand them over: notification OIDs of
// the catalogue and random ones, every value type (and unknown tags), null
// arrays with non-zero lengths, long OIDs and values up to 64 KB. Every
// record the module keeps must be well-formed XML.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hostapi/module_api.h"
#include "hostapi/trap_pdu.h"
#include "traps/trap_catalogue.h"

extern "C" bool Init();
extern "C" bool SnmpTrap(TrapPdu* pdu);

namespace {

const unsigned char kTypes[] = {
    ASN_INTEGER,   ASN_OCTETSTRING, ASN_NULL,       ASN_OBJECTIDENTIFIER, ASN_IPADDRESS,
    ASN_COUNTER32, ASN_GAUGE32,     ASN_TIMETICKS,  ASN_OPAQUE,           ASN_COUNTER64,
    SNMP_EXCEPTION_NOSUCHOBJECT,    SNMP_EXCEPTION_NOSUCHINSTANCE,        SNMP_EXCEPTION_ENDOFMIBVIEW,
};

// Long values and OIDs cost the most per input (a 64 KB value is a 192 KB
// hex text to write and parse): only an input whose first byte allows it
// gets them, one field in sixteen, so the fuzzer keeps its speed.
const size_t kHugeLengths[] = {255, 256, 4096, 65535, 65536};
constexpr int kChoices = 16;
bool hugeAllowed = false;

// Storage the record's pointers lead into; lives for one input.
struct Storage {
    std::deque<std::vector<uint32_t>> oids;
    std::deque<std::vector<unsigned char>> octets;
};

std::vector<uint32_t> catalogueOid(const char* dotted) {
    std::vector<uint32_t> ids;
    const char* cursor = dotted;
    while (*cursor == '.') {
        ids.push_back(static_cast<uint32_t>(std::strtoul(cursor + 1, const_cast<char**>(&cursor), 10)));
    }
    return ids;
}

AsnObjectIdentifier makeOid(FuzzedDataProvider& input, Storage& storage, bool catalogueFirst) {
    AsnObjectIdentifier oid{};
    const int choice = input.ConsumeIntegralInRange<int>(0, kChoices - 1);
    switch (catalogueFirst && choice >= kChoices / 2 ? 4 : choice) {
    case 0:  // a null array that claims a length
        oid.idLength = input.ConsumeIntegral<uint32_t>();
        return oid;
    case 1: {  // long: up to 1024 sub-identifiers, all the same
        const size_t length = input.ConsumeIntegralInRange<size_t>(0, hugeAllowed ? 1024 : 160);
        std::vector<uint32_t>& ids = storage.oids.emplace_back(length, input.ConsumeIntegral<uint32_t>());
        oid.idLength = static_cast<uint32_t>(ids.size());
        oid.ids = ids.empty() ? nullptr : ids.data();
        return oid;
    }
    case 4: {  // a catalogue notification, perhaps with a tail
        std::vector<uint32_t>& ids =
            storage.oids.emplace_back(catalogueOid(trapList[input.ConsumeIntegralInRange<int>(0, kTrapCount - 1)].trapOid));
        const size_t tail = input.ConsumeIntegralInRange<size_t>(0, 2) == 0 ? 1 : 0;
        for (size_t i = 0; i < tail; ++i) ids.push_back(input.ConsumeIntegral<uint32_t>());
        oid.idLength = static_cast<uint32_t>(ids.size());
        oid.ids = ids.data();
        return oid;
    }
    default: {  // random sub-identifiers from the input
        std::vector<uint32_t>& ids = storage.oids.emplace_back();
        const size_t count = input.ConsumeIntegralInRange<size_t>(0, 40);
        for (size_t i = 0; i < count; ++i) ids.push_back(input.ConsumeIntegral<uint32_t>());
        oid.idLength = static_cast<uint32_t>(ids.size());
        oid.ids = ids.empty() ? nullptr : ids.data();
        return oid;
    }
    }
}

AsnOctetString makeOctets(FuzzedDataProvider& input, Storage& storage) {
    AsnOctetString octets{};
    switch (input.ConsumeIntegralInRange<int>(0, kChoices - 1)) {
    case 0:  // a null stream that claims a length
        octets.length = input.ConsumeIntegral<uint32_t>();
        return octets;
    case 1: {  // huge: up to 64 KB of one byte
        const size_t length = hugeAllowed ? input.PickValueInArray(kHugeLengths) : 255;
        std::vector<unsigned char>& bytes = storage.octets.emplace_back(length, input.ConsumeIntegral<unsigned char>());
        octets.stream = bytes.empty() ? nullptr : bytes.data();
        octets.length = static_cast<uint32_t>(bytes.size());
        return octets;
    }
    default: {
        std::vector<unsigned char>& bytes =
            storage.octets.emplace_back(input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<size_t>(0, 64)));
        octets.stream = bytes.empty() ? nullptr : bytes.data();
        octets.length = static_cast<uint32_t>(bytes.size());
        return octets;
    }
    }
}

SnmpVarBind makeBinding(FuzzedDataProvider& input, Storage& storage) {
    SnmpVarBind binding{};
    binding.name = makeOid(input, storage, false);
    AsnAny& value = binding.value;
    value.asnType = input.ConsumeBool() ? input.PickValueInArray(kTypes) : input.ConsumeIntegral<unsigned char>();
    // Whatever the type, the union gets bytes: a reader that trusts the
    // wrong member meets a wild pointer.
    switch (value.asnType) {
    case ASN_OCTETSTRING:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
        value.asnValue.string = makeOctets(input, storage);
        break;
    case ASN_OBJECTIDENTIFIER:
        value.asnValue.object = makeOid(input, storage, false);
        break;
    default:
        value.asnValue.counter64 = input.ConsumeIntegral<uint64_t>();
        break;
    }
    return binding;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    hugeAllowed = data[0] == 0xff;
    FuzzedDataProvider input(data + 1, size - 1);
    Storage storage;
    TrapPdu pdu{};
    pdu.trapOid = makeOid(input, storage, true);
    pdu.AgentIP = makeOctets(input, storage);
    pdu.FallbackIP = makeOctets(input, storage);
    pdu.genericTrap = input.ConsumeIntegral<int32_t>();
    pdu.specificTrap = input.ConsumeIntegral<int32_t>();
    pdu.community = makeOctets(input, storage);
    pdu.timeStamp = input.ConsumeIntegral<uint32_t>();

    std::vector<SnmpVarBind> bindings;
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, 16);
    for (size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) bindings.push_back(makeBinding(input, storage));
    if (bindings.empty() && input.ConsumeBool()) {
        pdu.trap.len = input.ConsumeIntegral<uint32_t>();  // a null list that claims a length
    } else {
        pdu.trap.list = bindings.empty() ? nullptr : bindings.data();
        pdu.trap.len = static_cast<uint32_t>(bindings.size());
    }

    SnmpTrap(&pdu);
    requireWellFormedDocuments();
    return 0;
}
