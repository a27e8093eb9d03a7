// Texts the module writes into a file itself (switch header, formatter
// texts, trap record address and community) come from the switch or the
// trap sender. A text with any byte outside printable ASCII, TAB, LF and CR
// would make the file ill-formed XML, so it is written in the SNMP library's
// hex form instead: lowercase hex pairs joined by ":". Printable texts stay
// exactly as they are.
#pragma once

#include <string>

// True when every byte is printable ASCII (0x20..0x7e), TAB, LF or CR.
bool isPrintableText(const std::string& text);

// The text itself when printable, else its hex form ("1b:41:ff").
std::string printableOrHex(const std::string& text);

// The text as an attribute value of a collection file: its hex form when it
// is not printable, else the text with & < > " escaped (module/xml_escape.h).
std::string xmlAttributeText(const std::string& text);
