/*
 * Writes the start tag of the given root element from the switch's agent address, community, WWN
 * ("unknown" when empty) and the given switch name.
 */
#include "collect/switch_header.h"

#include "module/collect_print.h"
#include "module/printable_text.h"
#include "switch/mds_int.h"

void writeSwitchStart(CollectFile* file, const char* element, MDSInt& sw, const std::string& switchName) {
    const std::string wwn = sw._wwn.empty() ? "unknown" : sw._wwn;
    collectPrint(file, "<%s ipaddress=\"%s\" community=\"%s\" wwn=\"%s\" switchName=\"%s\" >\n", element,
                 xmlAttributeText(sw._agent).c_str(), xmlAttributeText(sw._community).c_str(), wwn.c_str(),
                 xmlAttributeText(switchName).c_str());
}
