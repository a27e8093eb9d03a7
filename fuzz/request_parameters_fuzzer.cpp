// Request parameters: the texts a host hands to Configuration and Discovery
// ("address=...", "read_community=...", anything else, null entries), read
// by the module's parameter parsing. For an input that names both an agent
// and a community, the switch header is written with them and a sysName from
// the input, as a configuration run writes it. The document must be
// well-formed XML whatever bytes the parameters hold. (Whole runs with
// hostile texts are tests/collect/hostile_values_test.cpp: a run walks 75
// blocks and would slow the fuzzer a hundredfold.)
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "collect/switch_header.h"
#include "fuzz/fuzz_support.h"
#include "hostapi/collect_file.h"
#include "module/request_parameters.h"
#include "switch/mds_int.h"

namespace {

constexpr RequestTexts kTexts = {"parameter %s", "community %s", "agent %s", "ignoring %s", "touchedfile=%d"};

const char* const kNames[] = {"address=", "read_community=", "address2=", "read_community==", "x="};

// Writable copies of the parameters; a null entry where the input says so.
class ParameterList {
public:
    explicit ParameterList(const std::vector<std::string>& texts, const std::vector<bool>& nulls) {
        _storage = texts;
        for (size_t i = 0; i < _storage.size(); ++i) _pointers.push_back(nulls[i] ? nullptr : _storage[i].data());
    }
    char** data() { return _pointers.data(); }
    int32_t count() const { return static_cast<int32_t>(_pointers.size()); }

private:
    std::vector<std::string> _storage;
    std::vector<char*> _pointers;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietModule();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> texts;
    std::vector<bool> nulls;
    const size_t count = input.ConsumeIntegralInRange<size_t>(0, 6);
    for (size_t i = 0; i < count; ++i) {
        std::string text = input.ConsumeBool() ? input.PickValueInArray(kNames) : "";
        text += input.ConsumeRandomLengthString(80);
        texts.push_back(text.substr(0, text.find('\0')));  // C texts end at their first NUL
        nulls.push_back(input.ConsumeIntegralInRange<int>(0, 15) == 0);
    }

    ParameterList parsed(texts, nulls);
    const RequestParameters request = readParameters(parsed.data(), parsed.count(), kTexts);
    // A value ends at the next "=": neither text can hold one.
    if (request.agent.find('=') != std::string::npos || request.community.find('=') != std::string::npos) std::abort();
    if (!complete(request)) return 0;

    MDSInt sw(request.agent.c_str(), request.community.c_str(), 10, 3);
    const std::string switchName = input.ConsumeRandomLengthString(64);
    CollectFile file("cisco", "3.3.0.0", true, nullptr, request.agent.c_str(), nullptr, 0);
    const char* element = input.ConsumeBool() ? "MDS_SW" : "DUZ_SW";
    writeSwitchStart(&file, element, sw, switchName);
    file.printCollect("</%s>\n", element);
    file.closeCollect();
    requireWellFormedDocuments();
    return 0;
}
