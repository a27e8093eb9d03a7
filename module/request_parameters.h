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
// The flags follow parameters that only the command-line host sends; the
// storage-scanning host never sends them, so its requests keep their output.
struct RequestParameters {
    std::string agent;
    std::string community;
    bool reportOutcomes = false;   // pelmora_outcomes=1: block outcome log lines
    bool noRowLimits = false;      // pelmora_row_limits=none: tables read whole
    bool standardFcProbe = false;  // pelmora_fc_probe=standard: standard FC-MIB switches
};

// The names of those parameters and the values that turn them on.
constexpr char kOutcomesParameter[] = "pelmora_outcomes";
constexpr char kRowLimitsParameter[] = "pelmora_row_limits";
constexpr char kFcProbeParameter[] = "pelmora_fc_probe";

// Reads params[0..count-1] (null entries are skipped) and logs each at the
// trace level. Cuts the "=" of the parameters it takes in place.
RequestParameters readParameters(char** params, int32_t count, const RequestTexts& texts);

// Both agent and community are given.
bool complete(const RequestParameters& request);
