// The start tag of a collection's root element (MDS_SW or DUZ_SW): the
// switch's address, community, WWN and sysName as attributes.
#pragma once

#include <string>

class CollectFile;
class MDSInt;

// Address, community and sysName are escaped: a sysName holding a quotation
// mark or "<" must not break the file's markup, nor one holding an ESC or a
// byte 0xff (written in hex form then, module/printable_text.h).
void writeSwitchStart(CollectFile* file, const char* element, MDSInt& sw, const std::string& switchName);
