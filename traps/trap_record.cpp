// The trap record writer. The record's literals are the format its readers
// parse, byte for byte; only the values change from trap to trap.
#include "traps/trap_record.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "hostapi/collect_file.h"
#include "hostapi/log.h"
#include "hostapi/snmp_access.h"
#include "module/printable_text.h"
#include "module/xml_escape.h"

namespace {

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using MallocText = std::unique_ptr<char, FreeText>;

void writeParameter(CollectFile& file, const SnmpVarBind& binding, const char* name) {
    MallocText value(asnValueToStr(&binding.value));
    std::string text = value ? value.get() : "";
    xmlEscape(text);
    file.printCollect("\t\t<TRAP_PARAMETER type=\"%s\" %s=\"%s\" />\n", asnTypeToStr(&binding.value),
                      name, text.c_str());
}

// The FC-management trap names the port in the last sub-identifier of its
// first binding's name. Without such a binding there is nothing to show and
// the element is left out; the record itself is still written.
void writeSpecialParameter(CollectFile& file, const TrapPdu& pdu) {
    if (pdu.trap.len == 0 || pdu.trap.list == nullptr) return;
    const AsnObjectIdentifier& name = pdu.trap.list[0].name;
    if (name.idLength == 0 || name.ids == nullptr) return;
    file.printCollect("\t\t<TRAP_PARAMETER type=\"special\" ifIndex=\"%d\" />\n",
                      static_cast<int>(name.ids[name.idLength - 1]));
}

}  // namespace

void writeTrapRecord(const TrapDef& row, const TrapPdu& pdu, const std::string& oidText,
                     const std::string& address, const std::string& community) {
    CollectFile file("cisco", "3.3.0.0", true, nullptr, address.c_str(), nullptr, 0);
    logMessage(1000, 2, "MDSGlobal::snmp_trap - trapList %s\n", row.trapOid);

    file.printCollect("<MDS_SW ipaddress=\"%s\" community=\"%s\" wwn=\"%s\" >\n",
                      xmlAttributeText(address).c_str(), xmlAttributeText(community).c_str(), "unknown");
    // timeStamp is TimeTicks, an unsigned count: after about 248 days of
    // uptime it no longer fits a signed number.
    file.printCollect(
        "\t<MDS_SW_TRAP  trapOid=\"%s\" genericTrap=\"%d\" specificTrap=\"%d\" timeStamp=\"%u\" "
        "trapLen=\"%d\" trapName=\"%s\" trapExpectedParameters=\"%d\" mib=\"%s\" >\n",
        oidText.c_str(), static_cast<int>(pdu.genericTrap), static_cast<int>(pdu.specificTrap),
        static_cast<unsigned>(pdu.timeStamp), static_cast<int>(pdu.trap.len), row.trapName,
        static_cast<int>(row.trapExpectedParameters), row.mib);
    file.printCollect("\t\t<MDS_TRAP_DESCRIPTION>\n%s\n\t\t</MDS_TRAP_DESCRIPTION>\n", row.description);

    // Bindings pair with the row's names by position; those beyond the
    // names the row knows are not written.
    const uint32_t bindings = pdu.trap.list != nullptr ? pdu.trap.len : 0;
    for (uint32_t i = 0; i < bindings && i < row.trapExpectedParameters; ++i) {
        writeParameter(file, pdu.trap.list[i], row.paramNames[i]);
    }
    if (std::strcmp(row.trapName, "connUnitStatusChange") == 0) writeSpecialParameter(file, pdu);

    file.printCollect("\t</MDS_SW_TRAP>\n");
    file.printCollect("</MDS_SW>\n");
    file.closeCollect();
}
