// Request parameters: the texts a host hands to Configuration and Discovery
// ("address=...", "read_community=...", anything else, null entries), read
// by the module's parameter parsing; then, for an input that names both an
// agent and a community, a whole configuration through the Configuration
// entry point against a scripted switch at that address, so the agent and
// community texts reach the collection file's header. The file must be
// well-formed XML whatever bytes the parameters hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "module/request_parameters.h"
#include "support/scripted_agent.h"

extern "C" bool Init();
extern "C" bool Configuration(char** params, int32_t count);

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
    Init();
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
    if (!complete(request)) return 0;

    // A switch at the agent the parameters name, answering the MDS probe and
    // sysName. After the header it stops answering: three timeouts in a row
    // silence the session, so the rest of the run costs no requests.
    scripted::reset();
    scripted::Agent& agent = scripted::agent(request.agent);
    agent.set("1.3.6.1.4.1.9.9.289.1.1.1.0", "4x", "2000000530001abf");
    agent.set("1.3.6.1.2.1.1.5.0", "4", "switch");
    agent.failFromRequest = 5;  // probe, sysName, sysDescr, sysName answer
    ParameterList handed(texts, nulls);
    Configuration(handed.data(), handed.count());
    requireWellFormedDocuments();
    return 0;
}
