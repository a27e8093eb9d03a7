// The parameters of a configuration or discovery request: the host hands
// over writable "name=value" texts, and the module takes the agent address
// and the read community from them.
#pragma once

#include <cstdint>
#include <string>

// The log texts of one request kind; configuration and discovery differ only
// in these. Each holds one %s (the parameter, the community or the agent).
struct RequestTexts {
    const char* parameter;
    const char* community;
    const char* agent;
    const char* ignoring;
    const char* touchedfile;  // %d: 1 when the request wrote its result
};

// Agent and community of one request: the last of each parameter wins.
struct RequestParameters {
    std::string agent;
    std::string community;
};

// Reads params[0..count-1] (null entries are skipped) and logs each at the
// trace level. Cuts the "=" of the parameters it takes in place.
RequestParameters readParameters(char** params, int32_t count, const RequestTexts& texts);

// Both agent and community are given.
bool complete(const RequestParameters& request);
