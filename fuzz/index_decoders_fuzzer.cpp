// Index decoders: every decoder with the index parts of every catalogue block
// and instance suffixes as a walker makes them from a returned OID (dotted
// decimal sub-identifiers), including the shapes an agent should not send:
// missing and surplus components, empty ones between dots, trailing dots,
// numbers past 32 bits. The attributes must make a well-formed element.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"
#include "collect/index_decoders.h"
#include "fuzz/fuzz_support.h"

namespace {

const IndexDecoder kDecoders[] = {
    defaultIndexDecoder,    ipAddressIndexDecoder,           fcRouteIndexDecoder,
    nameServerIndexDecoder, interconnectElementIndexDecoder, rawIndexDecoder,
};

const TableBlockDef& pickBlock(FuzzedDataProvider& input) {
    const int index = input.ConsumeIntegralInRange<int>(0, kMdsBlockCount + kDuzBlockCount - 1);
    return index < kMdsBlockCount ? mdsBlocks[index] : duzBlocks[index - kMdsBlockCount];
}

std::string makeSuffix(FuzzedDataProvider& input) {
    std::string suffix;
    const size_t components = input.ConsumeIntegralInRange<size_t>(0, 40);
    for (size_t i = 0; i < components; ++i) {
        suffix += '.';
        switch (input.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:  // empty component: ".."
            break;
        case 1:  // past 32 bits
            suffix += std::to_string(input.ConsumeIntegral<uint64_t>());
            break;
        case 2:
            suffix += std::to_string(input.ConsumeIntegral<uint32_t>());
            break;
        default:  // octets of an address or a name
            suffix += std::to_string(input.ConsumeIntegral<uint8_t>());
            break;
        }
    }
    if (input.ConsumeBool()) suffix += std::string(input.ConsumeIntegralInRange<size_t>(1, 3), '.');
    return suffix;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const TableBlockDef& block = pickBlock(input);
    const bool ownDecoder = input.ConsumeBool() && block.indexDecoder != nullptr;
    const IndexDecoder decoder = ownDecoder ? block.indexDecoder : input.PickValueInArray(kDecoders);
    const std::string suffix = makeSuffix(input);

    std::string attributes;
    decoder(block.indexParts, block.nidx, suffix, attributes);
    const std::string element = "<ROW " + attributes + "/>";
    if (!wellFormedXml(element)) {
        std::fprintf(stderr, "%s: suffix %s gives an ill-formed element:\n%s\n", block.name, suffix.c_str(),
                     element.c_str());
        std::abort();
    }
    return 0;
}
