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
        } else {
            logMessage(kLogTrace, kCategory, texts.ignoring, param);
        }
    }
    return result;
}

bool complete(const RequestParameters& request) { return !request.agent.empty() && !request.community.empty(); }
