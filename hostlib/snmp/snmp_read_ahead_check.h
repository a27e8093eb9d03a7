// The check a GETBULK answer passes before the read-ahead layer keeps any of
// it: the answer must be what a GETBULK (non-repeaters 0) from `columns` with
// `repetitions` asks for, as far as the answer itself can show it.
//
// - At most repetitions x columns bindings; binding k belongs to column
//   k mod columns, and each column's bindings follow from its requested OID
//   one after the other.
// - Each binding lies after the one before it in its column (the requested
//   OID for the first), and it is the successor: no other object the answer
//   names lies between the two. An agent that puts bindings out of order or
//   rotates the columns names, somewhere in the answer, an object it skipped.
// - An exception (endOfMibView, or noSuchObject / noSuchInstance, which a
//   GETBULK should never give) ends its own column: what follows in that
//   column is not looked at, the other columns are.
//
// Anything else rejects the whole answer. Which bindings end a column is left
// to the caller (the same rule: the first exception).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostlib/snmp/snmp_transport.h"

bool bulkAnswerUsable(const std::vector<std::vector<uint32_t>>& columns, int repetitions,
                      const std::vector<TransportBinding>& bindings);
