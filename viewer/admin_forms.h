// Values in the forms SAN administrators write them: FC-IDs as 0x610000,
// domain IDs in decimal and hex, port modes as F / E / TE / NP beside the
// MIB label, FC-GS port type codes in words.
#pragma once

#include <string>

// "61:00:00" -> "0x610000"; text that is not a 3-octet FC-ID comes back unchanged.
std::string fcidText(const std::string& fcid);
// "97" -> "97 (0x61)"; "00:00:01" (a 3-octet domain field) -> "1 (0x01)";
// other text unchanged.
std::string domainText(const std::string& domain);
// "fPort" -> "F (fPort)", "tePort" -> "TE (tePort)", "npPort" -> "NP
// (npPort)", "f-port" -> "F (f-port)"; a label without a short form comes back unchanged.
std::string portModeText(const std::string& label);
// FC-GS port type codes of a name-server entry ("01", "0x81", "129") ->
// "N_Port", "F_Port"; other values unchanged.
std::string fcPortTypeText(const std::string& code);
