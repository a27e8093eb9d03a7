// Labels of enumerated values, generated from the MIB modules into
// mib_enums.inc (tools/gen_mib_enums.py): what "ifOperStatus" 2 or
// "fcIfOperMode" 4 means.
#pragma once

#include <string>

// The MIB label of `value` for the attribute `key` ("down" for ifOperStatus
// "2"). A value without a label (not a number, or a number the MIB module
// does not name) comes back unchanged, so nothing is ever hidden.
std::string enumLabel(const std::string& key, const std::string& value);

// True when the generated table has labels for `key`.
bool hasEnumLabels(const std::string& key);
