// The switch model as JSON (`pelmora view --json`), for scripts and jq:
// one object with the summary and one array per section, field names as in
// switch_model.h.
#pragma once

#include <string>

#include "viewer/switch_model.h"

std::string switchModelJson(const SwitchModel& model);

// `text` as a JSON string literal, quotes included.
std::string jsonString(const std::string& text);
