#include "module/request_parameters.h"

#include <cstring>

#include "hostapi/log.h"

namespace {

constexpr int kLogTrace = 1000;
constexpr int kCategory = 2;

constexpr char kCommunityName[] = "read_community";
constexpr char kAddressName[] = "address";

template <size_t N>
bool startsWith(const char* text, const char (&name)[N]) {
    return std::strncmp(text, name, N - 1) == 0;
}

// Cuts "name=value" in place the way strtok with the delimiter "=" does on
// its first two calls: the "=" ending the name and the "=" ending the value
// become NUL; "=" characters in front of the value are skipped. Returns the
// value, or the empty text when there is none (a bare name, or name and "=").
// Unlike strtok it keeps no hidden state between calls.
const char* cutValue(char* text) {
    char* cursor = text + std::strcspn(text, "=");  // end of the name
    if (*cursor == '\0') return "";
    *cursor++ = '\0';
    cursor += std::strspn(cursor, "=");
    if (*cursor == '\0') return "";
    char* value = cursor;
    cursor += std::strcspn(cursor, "=");
    if (*cursor != '\0') *cursor = '\0';
    return value;
}

// "NAME=VALUE" with exactly this name and value (the text is not cut).
bool isSetting(const char* text, const char* name, const char* value) {
    const size_t length = std::strlen(name);
    return std::strncmp(text, name, length) == 0 && text[length] == '=' && std::strcmp(text + length + 1, value) == 0;
}

// The command-line host's own parameters; false for any other text.
bool readHostOnlySetting(const char* param, RequestParameters& result) {
    struct Setting {
        const char* name;
        const char* value;
        bool RequestParameters::*flag;
    };
    static constexpr Setting kSettings[] = {
        {kOutcomesParameter, "1", &RequestParameters::reportOutcomes},
        {kRowLimitsParameter, "none", &RequestParameters::noRowLimits},
        {kFcProbeParameter, "standard", &RequestParameters::standardFcProbe},
    };
    for (const Setting& setting : kSettings) {
        if (!isSetting(param, setting.name, setting.value)) continue;
        result.*setting.flag = true;
        return true;
    }
    return false;
}

}  // namespace

RequestParameters readParameters(char** params, int32_t count, const RequestTexts& texts) {
    RequestParameters result;
    if (params == nullptr) return result;
    for (int32_t i = 0; i < count; ++i) {
        char* param = params[i];
        if (param == nullptr) continue;
        logMessage(kLogTrace, kCategory, texts.parameter, param);
        // read_community is tested first; both tests compare a prefix only,
        // so address2=... counts as an address.
        if (startsWith(param, kCommunityName)) {
            result.community = cutValue(param);
            logMessage(kLogTrace, kCategory, texts.community, result.community.c_str());
        } else if (startsWith(param, kAddressName)) {
            result.agent = cutValue(param);
            logMessage(kLogTrace, kCategory, texts.agent, result.agent.c_str());
        } else if (!readHostOnlySetting(param, result)) {
            logMessage(kLogTrace, kCategory, texts.ignoring, param);
        }
    }
    return result;
}

bool complete(const RequestParameters& request) { return !request.agent.empty() && !request.community.empty(); }
