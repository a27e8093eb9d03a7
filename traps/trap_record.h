// The trap record writer: one known trap becomes one collection file
// holding an MDS_SW element with its MDS_SW_TRAP element.
#pragma once

#include <string>

#include "hostapi/trap_pdu.h"
#include "traps/trap_catalogue.h"

// Creates the record's collection file, writes the record of `row` for `pdu`
// and always keeps the file. oidText, address and community are the working
// texts of the trap (traps/trap_texts.h); the address names the file, and
// address and community are escaped where they become attribute values (hex
// form when they hold bytes that are not printable).
void writeTrapRecord(const TrapDef& row, const TrapPdu& pdu, const std::string& oidText,
                     const std::string& address, const std::string& community);
